#pragma once
// The item work windows' buttons whose texture stacks the four states from top to bottom, a
// quarter of its height each (the close buttons, the fusion buttons).

#include <cstdint>

#include "ui/framework/window/button.h"

void CreateQuarterStateButton(CButton& button, int32_t parentX, int32_t parentY, int32_t x,
                              int32_t y, int32_t width, int32_t height, const char* caption,
                              const char* image);
