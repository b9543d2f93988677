#pragma once
// DrawColorRect: a solid screen rectangle in one ARGB colour, drawn from the vertex colour alone
// (texture stage 0 selects the diffuse colour and alpha); stage 0 is set back to modulate the
// texture with the current colour afterwards. Blending is the caller's 2D state. Used for the
// input method's boxes, press highlights and icon covers.

#include <cstdint>

#include "platform/gfx/types.h"

void DrawColorRect(plat::gfx::Color color, int32_t x, int32_t y, int32_t width, int32_t height);
