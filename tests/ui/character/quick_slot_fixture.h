#pragma once
// The slot windows over a window harness: a 1024 x 768 screen, CONFIG.INI in a folder of the
// test's own, the item and skill rows the tests use, the own character on demand and helpers
// that read entries and decode the requests sent.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tests/support/tactics_zone_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_harness.h"
#include "ui/item/inventory_links.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/tactics_zones.h"
#include "world/world_mgr.h"

namespace character_test {

using Bytes = std::vector<std::vector<uint8_t>>;

// Item types by their group: a helmet (cell 0), a one- and a two-handed weapon (cell 5), a shield
// (6), a ring (9, 10), a bracelet (11, 12), a mount (13), a potion (group 25) and a lapis (30,
// neither worn nor consumed).
inline constexpr uint8_t kHelmet = 66, kSword = 45, kGreatSword = 46, kShield = 69, kRing = 37,
                         kBracelet = 97, kMount = 42, kPotion = 38, kLapis = 98;

// Skills: 20 plain (no target), 21 aimed (target type 3), 22 area (effect 5), 23 cast on a
// player (target type 3, effect 2), 24 form change 100, 25 form change 101, 26 form change 7,
// 27 not usable from a slot (effect 0), 28 a zone skill (effect 2), 616 the return to town.
inline constexpr uint16_t kPlain = 20, kAimed = 21, kArea = 22, kOnPlayer = 23, kForm100 = 24,
                          kForm101 = 25, kFormOther = 26, kPassive = 27, kZoneSkill = 28,
                          kReturn = 616;

class SlotWindowTest : public testing::Test {
protected:
    void SetUp() override {
        m_harness = std::make_unique<velmor::test::WindowHarness>();
        m_dir = std::make_unique<velmor::test::TempDir>();
        g_Settings.ConfigIniPath = *m_dir / "CONFIG.INI";
        g_Settings.VIDEO.SIZE_X = 1024;
        g_Settings.VIDEO.SIZE_Y = 768;
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_Settings.VIDEO.SKILLWNDLOCK = 0;
        g_Settings.LOGIN.LANGUAGE = 0;
        g_Settings.OPTION = OptionSettings{};
        NoRight();
        const auto usable = [](uint8_t type, uint8_t typeId, velmor::test::NamedRow more = {}) {
            velmor::test::NamedRow row = {
                {"itemtype", type}, {"itemtypeid", typeId}, {"attackfighter", 1}, {"count", 1}};
            for (const auto& [column, value] : more) {
                row[column] = value;
            }
            return row;
        };
        H().Game().ItemRows({
            usable(kHelmet, 1), usable(kSword, 1), usable(kGreatSword, 1), usable(kShield, 1),
            usable(kRing, 1), usable(kBracelet, 1), usable(kMount, 1, {{"special", 1}}),
            usable(kMount, 2, {{"grow", 3}, {"special", 1}}), usable(kPotion, 1, {{"count", 10}}),
            usable(kPotion, 2, {{"count", 10}}), usable(kLapis, 1),
            usable(44, 147, {{"range", kAimed}}), usable(kHelmet, 9, {{"level", 200}}),
        });
        g_GameData.m_DataFile.EditItemInfo(kHelmet, 9)->name = "Crown";
        const auto skill = [](uint16_t id, velmor::test::NamedRow more) {
            velmor::test::NamedRow row = {{"id", id}, {"skilllevel", 1}, {"typeeffect", 1}};
            for (const auto& [column, value] : more) {
                row[column] = value;
            }
            return row;
        };
        H().Game().SkillRows({
            skill(kPlain, {}),
            skill(kAimed, {{"targettype", 3}}),
            skill(kArea, {{"typeeffect", 5}}),
            skill(kOnPlayer, {{"targettype", 3}, {"typeeffect", 2}}),
            skill(kForm100, {{"type", 90}, {"targettype", 2}, {"changetype", 100}}),
            skill(kForm101, {{"type", 90}, {"targettype", 2}, {"changetype", 101}}),
            skill(kFormOther, {{"type", 90}, {"targettype", 2}, {"changetype", 7}}),
            skill(kPassive, {{"typeeffect", 0}}),
            skill(kZoneSkill, {{"typeeffect", 2}}),
            skill(kReturn, {}),
        });
        // The skill list: index i holds the skill of kSkillOrder[i], skill number i + 1.
        for (size_t i = 0; i < std::size(kSkillOrder); ++i) {
            H().Game().Skill(kSkillOrder[i], 1, static_cast<uint8_t>(i + 1));
        }
        H().Idle();
    }
    void TearDown() override {
        g_WorldMgr.myCharacter = nullptr;
        g_WorldMgr.tacticsZones.clear();
        g_WorldMgr.noMountZone = 0;
        m_own.reset();
        m_target.reset();
        ResetInventoryHooks();
        NoRight();
        g_Settings.VIDEO.SKILLWNDLOCK = 0;
        g_Settings.LOGIN.LANGUAGE = 0;
        m_harness.reset();
        m_dir.reset();
    }

    static constexpr uint16_t kSkillOrder[] = {kPlain,    kAimed,    kArea,      kOnPlayer,
                                               kForm100,  kForm101,  kFormOther, kPassive,
                                               kZoneSkill, kReturn};
    // The skill list index of a skill.
    static uint16_t IndexOf(uint16_t skill) {
        for (size_t i = 0; i < std::size(kSkillOrder); ++i) {
            if (kSkillOrder[i] == skill) {
                return static_cast<uint16_t>(i);
            }
        }
        return 255;
    }

    velmor::test::WindowHarness& H() { return *m_harness; }
    const velmor::test::TempDir& Dir() { return *m_dir; }

    // The own character, alive and standing, with a player target.
    CCharacter& Own() {
        if (!m_own) {
            m_own = std::make_unique<CCharacter>();
            m_own->objectId = 7;
            m_own->targetId = 0x01020304;
            g_WorldMgr.myCharacter = m_own.get();
        }
        return *m_own;
    }
    // A tactics zone of a kind around the origin on the current map.
    static void AddTacticsZone(uint8_t kind) { velmor::test::AddTacticsZoneAroundOrigin(kind); }

    static void NoRight() { g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp; }
    static void RightPress() {
        g_Input.m_nRButton = kButtonPressed;
        g_Input.m_nPrevRButton = kButtonUp;
    }

    static QUICKSLOT_DATA& Main(int page, int slot) {
        return g_GameData.m_QuickSlots[page * kQuickSlotsPerPage + slot];
    }
    static void Put(QUICKSLOT_DATA& entry, uint8_t kind, uint16_t reference) {
        entry.used = 1;
        entry.kind = kind;
        entry.reference = reference;
    }
    // "used kind reference".
    static std::string Describe(const QUICKSLOT_DATA& e) {
        return std::to_string(e.used) + " " + std::to_string(e.kind) + " " +
               std::to_string(e.reference);
    }

    std::vector<int32_t> ChatIds() { return H().TakeChatIds(); }

    // Requests: the skill use (0x0511 or 0x0517) and the item move to the equipment.
    static std::vector<uint8_t> SkillBytes(uint16_t opcode, uint8_t number, uint32_t target) {
        return {static_cast<uint8_t>(opcode & 0xFF), static_cast<uint8_t>(opcode >> 8), number,
                static_cast<uint8_t>(target), static_cast<uint8_t>(target >> 8),
                static_cast<uint8_t>(target >> 16), static_cast<uint8_t>(target >> 24)};
    }
    static std::vector<uint8_t> MoveBytes(uint8_t bag, uint8_t slot, uint8_t cell) {
        return {0x04, 0x02, bag, slot, 0, cell, 0, 0, 0, 0, 0, 0, 0, 0};
    }

    std::unique_ptr<velmor::test::WindowHarness> m_harness;
    std::unique_ptr<velmor::test::TempDir> m_dir;
    std::unique_ptr<CCharacter> m_own;
    std::unique_ptr<CCharacter> m_target;
};

}  // namespace character_test
