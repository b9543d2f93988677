/*
 * Turns a flexible-vertex-format code into byte offsets by walking the fields in their fixed
 * memory order and adding each one's size to a running offset. A code that fails the opening
 * checks yields the default layout, with valid false and the offsets at -1.
 */
#include "platform/gfx/vertex_layout.h"

namespace plat::gfx {

FvfLayout DescribeFvf(uint32_t fvf) {
    FvfLayout layout;
    const uint32_t position = fvf & fvf::PositionMask;
    const uint32_t texCount = (fvf & fvf::TexMask) >> fvf::TexShift;
    if ((fvf & ~fvf::KnownBits) != 0 || position == 0 || position == fvf::PositionMask ||
        texCount > 8 || ((fvf & fvf::XyzRhw) != 0 && (fvf & fvf::Normal) != 0)) {
        return layout;
    }
    uint32_t offset = 0;
    layout.position = 0;
    layout.pretransformed = (fvf & fvf::XyzRhw) != 0;
    offset += layout.pretransformed ? 16 : 12;
    if (fvf & fvf::Normal) {
        layout.normal = static_cast<int32_t>(offset);
        offset += 12;
    }
    if (fvf & fvf::PSize) {
        layout.pointSize = static_cast<int32_t>(offset);
        offset += 4;
    }
    if (fvf & fvf::Diffuse) {
        layout.diffuse = static_cast<int32_t>(offset);
        offset += 4;
    }
    if (fvf & fvf::Specular) {
        layout.specular = static_cast<int32_t>(offset);
        offset += 4;
    }
    layout.texCount = texCount;
    for (uint32_t i = 0; i < texCount; ++i) {
        layout.texCoord[i] = static_cast<int32_t>(offset);
        // A coordinate set takes two floats. Position, normal, diffuse and one set give offsets 0,
        // 12, 24 and 28 and a stride of 36.
        offset += 8;
    }
    layout.stride = offset;
    layout.valid = true;
    return layout;
}

}  // namespace plat::gfx
