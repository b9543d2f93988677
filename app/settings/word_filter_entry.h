#pragma once
// The word filter's entry record and its maker (CWordFilter::MakeEntry) live with the filter.

#include "app/settings/word_filter.h"
