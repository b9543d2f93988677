#pragma once
// One monster of the monster table, keyed by monster id.

#include <cstdint>

struct MONSTER_INFO {
    const char* name;  // the text table's string; never owned
    uint16_t image;
    uint16_t level;  // a level of 1000 is stored as 1 (see levelwas1000)
    uint8_t ai;
    uint32_t hp;
    uint8_t day;
    uint8_t size;
    uint8_t attrib;
    uint32_t normaltime;
    uint8_t normalstep;
    uint32_t chasetime;
    uint8_t chasestep;
    // Each attack's type comes before its animation, while the file lists the animation first.
    uint8_t attacktype1;
    uint8_t attackani1;
    uint8_t attacktype2;
    uint8_t attackani2;
    uint8_t attacktype3;
    uint8_t attackani3;
    uint8_t attackplus3;
    uint16_t questitem;
    uint8_t colortype;
    uint16_t colorhue;
    uint8_t colorsaturation;
    uint8_t colorlight;
    // Pet sizes, from the pet size list when it has a row for this monster.
    uint8_t haspetsize;
    float DyeingSize;
    float PointShopSize;
    float ParticleEffectSize;
    float EffectSize3D;    // "3DEffectSize"
    float EffectHeight3D;  // "3DEffectHeight"
    uint32_t levelwas1000;
};
