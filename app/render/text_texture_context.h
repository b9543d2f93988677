#pragma once
// The working surfaces that rendering a text into a texture borrows: a render target and a
// system-memory surface while a text is drawn, two more slots that stay empty, and the
// surfaces' format. The render device owns one.

#include "platform/gfx/resources.h"

struct CTextTextureContext {
    plat::gfx::Ref<plat::gfx::ISurface> surfaces[4];
    plat::gfx::Format format = plat::gfx::Format::X8R8G8B8;
};
