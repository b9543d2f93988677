// The one file of this program that replaces the global operator new and delete.
#include "tests/support/counting_new.h"
