// Where the floating numbers' digit texture sits in a test archive (below data/).
#pragma once

#include "tools/writers/digit_texture_writer.h"

namespace effect_test {

inline constexpr const char* kDigitsArchivePath = "interface/Common/count2.TGA";

}  // namespace effect_test
