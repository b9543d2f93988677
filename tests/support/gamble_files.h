#pragma once
// The gamble area's files in an archive: the 23 card faces, the card back and two tarot cards,
// the board images (the two line-piece pictures in the given colours, the rest clear), the
// dealer's effect file with one particle template, and one strip model list per dealer file
// (list n of each faction holding n + 1 models, so the count tells which file was read).
// Header only: tests, fuzz targets and benchmarks share it.

#include <cstdint>
#include <cstdio>
#include <string>

#include "asset/archive_writer.h"
#include "tools/writers/effect_file_writer.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/monster_list_writer.h"

namespace velmor::test {

inline constexpr int kGambleFaces = 23;

// Colours of the card pictures: face n, the back and a tarot card.
inline uint32_t GambleFaceColour(int face) {
    return 0xFF000000u | static_cast<uint32_t>(face * 10 + 5) << 16 | 0x00FF;
}
inline constexpr uint32_t kGambleBackColour = 0xFF102030u;
inline constexpr uint32_t kGambleTarotColour = 0xFFF0E0D0u;

// The pictures in one colour each.
inline void AddGambleImages(VelmorAsset::ArchiveWriter& writer, uint32_t lineColour,
                            uint32_t wonLineColour) {
    for (int face = 0; face < kGambleFaces; ++face) {
        char name[64];
        std::snprintf(name, sizeof name, "interface/gamecard/game_card%d.tga", face);
        writer.AddFile(name, WriteTga(128, 128, SolidTexels(128, 128, GambleFaceColour(face))));
    }
    writer.AddFile("interface/tarocard/tarocard22.tga",
                   WriteTga(256, 256, SolidTexels(256, 256, kGambleBackColour)));
    for (int card : {3, 7}) {
        writer.AddFile("interface/tarocard/tarocard" + std::to_string(card) + ".tga",
                       WriteTga(256, 256, SolidTexels(256, 256, kGambleTarotColour)));
    }
    const auto clear = [](uint32_t w, uint32_t h) {
        return WriteTga(w, h, SolidTexels(w, h, 0x00000000));
    };
    writer.AddFile("interface/Gamble/slotmain.tga", clear(1024, 1024));
    writer.AddFile("interface/Gamble/cardmain.tga", clear(1024, 1024));
    writer.AddFile("interface/Gamble/batno.tga", clear(256, 256));
    writer.AddFile("interface/Gamble/batline.tga",
                   WriteTga(256, 128, SolidTexels(256, 128, lineColour)));
    writer.AddFile("interface/Gamble/batline2.tga",
                   WriteTga(256, 128, SolidTexels(256, 128, wonLineColour)));
    writer.AddFile("interface/Gamble/slotbutton.tga", clear(1024, 256));
    writer.AddFile("interface/Gamble/cardbutton.tga", clear(512, 256));
}

// The dealer's files: list n of each faction holds n + 1 models; one effect of one template.
inline void AddGambleDealerFiles(VelmorAsset::ArchiveWriter& writer) {
    for (const char* faction : {"L", "F"}) {
        for (int n = 1; n <= 5; ++n) {
            MonsterListSpec list;
            for (int m = 0; m < n + 1; ++m) {
                MonsterRecordSpec record;
                record.name = "dealer" + std::to_string(m);
                list.records.push_back(record);
            }
            char name[64];
            std::snprintf(name, sizeof name, "Strip/Strip_%s_0%d.MON", faction, n);
            writer.AddFile(name, WriteMonsterList(list));
        }
    }
    EffectFileSpec effect;
    EffectTemplateSpec sparkle;
    sparkle.emitForever = 0;
    sparkle.emitTime = 0.5f;
    sparkle.lifeMax = sparkle.lifeMin = 0.5f;
    effect.templates.push_back(sparkle);
    effect.effects.push_back(MakeEffect("dealer", {{0, 0.0f}}));
    writer.AddFile("Effect/Strip_npc.EFT", WriteEffectFile(effect));
}

}  // namespace velmor::test
