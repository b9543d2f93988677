#pragma once
// The effect file (EFT, EF2, EF3): the 3DE models and textures an effect needs, its particle
// templates and its effects, each effect a list of (template, start delay) entries.
//
// Layout (little-endian; a string is an int32 byte count, the terminating zero included, then
// the bytes, used up to the first zero; counts are int32):
//   3 bytes magic "EFT", "EF2" or "EF3" (EF2 is laid out as EFT; EF3 adds two template fields)
//   model count, that many 3DE file names (data/Effect/3DE)
//   texture count, that many texture file names (data/Effect/DDS)
//   template count, that many templates: a name (skipped), then
//     10 int32: re-randomise velocity x, y, z; emit forever; destination blend; swirl axis;
//               source blend; loop; model index; model path mode
//     8 float:  frame interval; rate maximum; life maximum; rate minimum; life minimum;
//               emission time; swirl speed; reserved
//     5 x 3 float: emission box; gravity; emission centre; velocity minimum; velocity maximum
//     int32 billboard mode, int32 gravity on, int32 attractor on, 3 float attractor point,
//     float attractor strength, int32 random spin speed, int32 spin on, float spin speed,
//     int32 spin axis, [EF3: int32 mesh depth writes, int32 ground projection],
//     colour keys (count, then r g b a time), speed keys (count, then factor time), size keys
//     (count, then minimum maximum time), int32 mirrored tiling, int32 start-angle axis, int32
//     start angle minimum, int32 start angle maximum, texture frames (count, then int32 indices)
//   effect count, that many effects: a name (skipped), an entry count and that many entries
//     (int32 template index, float start delay)
//
// A string longer than 255 bytes, a negative count or a count whose records cannot fit in the
// bytes left makes the file damaged, as does a file that ends early.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effect/particle_data.h"
#include "tables/excelxml/effect_data.h"

class qzByteReader;

// Room for a string of the file, its terminator included.
inline constexpr int32_t kEffectFileStringSize = 256;

enum class EffectFileKind { Eft, Ef2, Ef3 };

struct SEffectFileContents {
    EffectFileKind kind = EffectFileKind::Eft;
    std::vector<std::string> models;
    std::vector<std::string> textures;
    std::vector<std::unique_ptr<CParticleData>> templates;
    std::vector<std::vector<EFFECT_ENTRY>> effects;
};

// Reads a whole effect file. False, with the reader's failure recorded, for a wrong magic or a
// damaged file; out is then incomplete.
bool ReadEffectFile(qzByteReader& source, SEffectFileContents& out);
