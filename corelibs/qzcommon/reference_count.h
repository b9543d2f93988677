// The use count shared meshes, textures and models keep: the last reference frees what the
// object holds, a release with none held does nothing.
#pragma once

namespace qz {

// Drops one reference; the last one calls release() and leaves the count at 0. Gives the
// references left.
template <typename Count, typename Release>
Count DropReference(Count& count, Release&& release) {
    if (count <= 0) {
        return 0;
    }
    if (count == 1) {
        release();
        count = 0;
        return 0;
    }
    return --count;
}

}  // namespace qz
