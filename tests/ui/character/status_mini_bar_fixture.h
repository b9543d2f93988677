/*
 * Puts the globals the minibars read into a known state and offers helpers that fill the world and
 * read back what was drawn. SetUp keeps the previous screen size before overwriting it, and
 * TearDown puts it back. Own, Player, Monster and Npc move a new entity into g_WorldMgr and note
 * its id; TearDown erases by those ids, so an entity added some other way needs its own clean-up.
 * A test then draws a bar and uses Quads to turn the recorded vertices into pixel rectangles it
 * can compare.
 */
#pragma once
// The minibars on the record device: a fake clock, a 1024 x 768 screen, a fresh game state,
// CONFIG.INI in the test's folder, the own character in the world (optional), and an archive
// to which a test adds its data files. Everything put into the world is taken out again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tests/support/fake_clock.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tools/writers/ini_writer.h"
#include "ui/character/status_mini_bar.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/entity/npc.h"
#include "world/world_mgr.h"

namespace ui_test {

class MinibarTest : public UiTest {
protected:
    static constexpr uint32_t kOwnId = 500;

    void SetUp() override {
        UiTest::SetUp();
        ResetSettings();
        // Set after ResetSettings, so that the reset cannot replace the path, and after the base
        // SetUp.
        g_Settings.ConfigIniPath = m_dir.Path() + "/CONFIG.INI";
        plat::SetClock(&m_clock);
        m_clock.SetMilliseconds(100000);
        m_screen[0] = g_nScreenWidth;
        m_screen[1] = g_nScreenHeight;
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_GameData.RestoreDefaults();
        g_GameData.m_CharId = kOwnId;
        // With no time elapsed, animations that step by frame time stand still until a test sets a
        // value. This also drops the 0.5 a previous test may have left.
        g_fFrameElapsedTime = 0.0f;
    }
    void TearDown() override {
        for (uint32_t id : m_characters) {
            g_WorldMgr.characters.Erase(id);
        }
        for (uint32_t id : m_monsters) {
            g_WorldMgr.monsters.Erase(id);
        }
        for (uint32_t id : m_npcs) {
            g_WorldMgr.npcs.Erase(id);
        }
        // This plain pointer refers to a character the world map held, so it must not outlive the
        // erase above.
        g_WorldMgr.myCharacter = nullptr;
        ResetMiniBarHooks();
        g_GameData.RestoreDefaults();
        g_nScreenWidth = m_screen[0];
        g_nScreenHeight = m_screen[1];
        // The global clock points at a member of this fixture, so it has to be detached before the
        // fixture goes away.
        plat::SetClock(nullptr);
        ResetSettings();
        UiTest::TearDown();
    }

    // The own character, in the player map under the player's id.
    CCharacter& Own(uint32_t hp = 100, uint32_t maxHp = 100) {
        auto character = std::make_unique<CCharacter>();
        character->objectId = kOwnId;
        character->ownPlayer = 1;
        character->name = "Hero";
        character->hp = hp;
        character->maxHp = maxHp;
        character->mp = character->maxMp = 50;
        character->sp = character->maxSp = 40;
        // The map takes over the character; the returned pointer is what myCharacter and the test
        // use to change it later.
        CCharacter* own = g_WorldMgr.AddCharacter(std::move(character));
        g_WorldMgr.myCharacter = own;
        m_characters.push_back(kOwnId);
        return *own;
    }
    CCharacter& Player(uint32_t id) {
        auto character = std::make_unique<CCharacter>();
        character->objectId = id;
        m_characters.push_back(id);
        return *g_WorldMgr.AddCharacter(std::move(character));
    }
    CMonster& Monster(uint32_t id, int32_t hp, int32_t maxHp) {
        auto monster = std::make_unique<CMonster>();
        monster->objectId = id;
        monster->hp = hp;
        monster->maxHp = maxHp;
        m_monsters.push_back(id);
        return *g_WorldMgr.AddMonster(std::move(monster));
    }
    CNpc& Npc(uint32_t id) {
        auto npc = std::make_unique<CNpc>();
        npc->objectId = id;
        m_npcs.push_back(id);
        return *g_WorldMgr.AddNpc(std::move(npc));
    }
    static void AddText(VelmorAsset::ArchiveWriter& writer, const std::string& name,
                        const std::string& text) {
        writer.AddFile(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    static void AddImage(VelmorAsset::ArchiveWriter& writer, const std::string& name, int w, int h,
                         uint32_t colour = 0xFFFFFFFF) {
        writer.AddFile(name, velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, colour)));
    }
    // The quads drawn since the mark, as (left, top, width, height) in whole pixels.
    struct Quad {
        float left, top, width, height;
        float u0, u1;
        plat::gfx::Color color;
    };
    // Corners 0 and 2 are taken as top left and bottom right. Recorded positions lie half a pixel
    // up and left of the pixel grid, so 61.5 reads back as 62. A draw yields one entry, from its
    // first four vertices, and shorter draws are skipped.
    std::vector<Quad> Quads() {
        std::vector<Quad> out;
        for (const RecordedDraw& d : Draws()) {
            if (d.vertexCount < 4) {
                continue;
            }
            const float left = d.Position(0).x + 0.5f;
            const float top = d.Position(0).y + 0.5f;
            out.push_back({left, top, d.Position(2).x + 0.5f - left, d.Position(2).y + 0.5f - top,
                           d.TexCoord(0).x, d.TexCoord(2).x, d.Diffuse(0)});
        }
        return out;
    }

    plat::FakeClock m_clock;
    int32_t m_screen[2] = {};
    // Ids to erase in TearDown. A test that erases an entity itself also clears its list.
    std::vector<uint32_t> m_characters, m_monsters, m_npcs;
};

}  // namespace ui_test
