// The world tests' archive with two effect files: "three.EFT" (effect 0: templates 0, 1, 2 at
// 0.1, 0.2 and 0.4 s; effect 1: template 1 at 0.5 s) loaded at rows 20, 231 and 244, and
// "world.EFT" for the world's own row 1 (effect 0: templates 0 and 1 at 0.1 and 0.2 s; effect 1:
// template 0, then a template the file lacks, then template 1). Named records, settings and the
// game state go back after each test.
#pragma once

#include <cctype>
#include <memory>
#include <string>

#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/world/world_fixture.h"

namespace world_test {

class WorldEffectsTest : public WorldTest {
protected:
    static constexpr int kRow = 20;

    void SetUp() override {
        EffectFileSpec three;
        three.templates = {EffectTemplateSpec{}, EffectTemplateSpec{}, EffectTemplateSpec{}};
        three.effects = {MakeEffect("burst", {{0, 0.1f}, {1, 0.2f}, {2, 0.4f}}),
                         MakeEffect("tail", {{1, 0.5f}})};
        AddEffectFile("three.EFT", three);
        EffectFileSpec world;
        world.templates = {EffectTemplateSpec{}, EffectTemplateSpec{}};
        world.effects = {MakeEffect("fire", {{0, 0.1f}, {1, 0.2f}}),
                         MakeEffect("broken", {{0, 0.3f}, {7, 0.0f}, {1, 0.0f}})};
        AddEffectFile("world.EFT", world);
        AddWorldFiles();
        WorldTest::SetUp();
        for (int row : {kRow, 231, 244}) {
            ASSERT_EQ(EffectList[row].LoadFile("three.EFT", "data/Effect"), 1);
        }
    }

    void TearDown() override {
        g_ExcelXmlData.Reset();
        g_GameData.RestoreDefaults();
        WorldTest::TearDown();
    }

    // More archive files of a test, before the archive is mounted.
    virtual void AddWorldFiles() {}

    // A named effect record over three.EFT with its two offsets.
    static void AddNamedEffect(const std::string& name, Vec3 user, Vec3 mob = {}) {
        std::string key = name;
        for (char& c : key) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EffectEntry& entry = g_ExcelXmlData.m_EffectNames[key];
        entry.UserXpos = user.x;
        entry.UserYpos = user.y;
        entry.UserZpos = user.z;
        entry.MobXpos = mob.x;
        entry.MobYpos = mob.y;
        entry.MobZpos = mob.z;
        entry.effect = std::make_unique<CEffectData>();
        ASSERT_EQ(entry.effect->LoadFile("three.EFT", "data/Effect"), 1);
    }

    std::vector<CParticleSystem*> Effects() {
        std::vector<CParticleSystem*> out;
        for (CParticleSystem* e : World().effects) {
            out.push_back(e);
        }
        return out;
    }
};

}  // namespace world_test
