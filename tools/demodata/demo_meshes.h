#pragma once
// The demo's simple shapes: boxes for the skinned meshes of the characters' parts, the monsters
// and the NPCs, their motions, and one-colour textures for them.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/writers/model_file_writer.h"

namespace velmor::demo {

// One face of a box: its outward normal and its four corners, counter-clockwise seen from
// outside, the first at texture corner (0, 1).
struct BoxFace {
    test::Float3 normal;
    std::array<test::Float3, 4> corners;
};
std::array<BoxFace, 6> BoxFaces(test::Float3 lo, test::Float3 hi);

// The two triangles of a face whose four corners were just appended from vertex `first` on, in
// the corners' order (0 1 2, 0 2 3).
inline void AppendFaceTriangles(std::vector<std::array<uint16_t, 3>>& triangles, uint16_t first) {
    const auto second = static_cast<uint16_t>(first + 1);
    const auto third = static_cast<uint16_t>(first + 2);
    const auto fourth = static_cast<uint16_t>(first + 3);
    triangles.push_back({first, second, third});
    triangles.push_back({first, third, fourth});
}

// Appends a box from `lo` to `hi` (six faces, each with its own normal, facing out) to the mesh;
// a vertex above `splitY` rides on bone 1, the others on bone 0.
void AppendBox(test::MeshFileSpec& mesh, test::Float3 lo, test::Float3 hi, float splitY = 1e9f);

// A motion of a box on two bones (the root at the ground, the upper body on it) over `frames`
// frames, back at rest on the last one: the root rocks about x (`rock` degrees at the middle
// frame) and lifts (`lift`); the upper body leans `lean` degrees at the middle frame. A death's
// root falls over and stays down.
std::vector<uint8_t> BoxMotion(float rock, float lift, float lean, bool falls, int32_t frames);

// A 4 x 4 A8R8G8B8 DDS of one colour (0xAARRGGBB).
std::vector<uint8_t> SolidDds(uint32_t argb);

}  // namespace velmor::demo
