// A world of its own for the control step: the own player (id 1, country 0) at the origin
// facing +z, entities added by hand, a keyboard whose keys the test presses, a fake clock, the
// requests recorded, the chat log read back and the windows seam faked. The movement steps that
// come with the own player's movement are recorded by name in the order they run.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/input/input.h"
#include "app/input/input_hooks.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "tests/net/recording_transport.h"
#include "tests/support/fake_clock.h"
#include "world/input/input_state.h"
#include "world/input/world_windows.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

namespace world_input_test {

using plat::math::Vec3;

// The world with its movement steps and stop sends recorded.
class StepWorld : public CWorldMgr {
public:
    // Grows over all frames of a test; a test that checks a later frame on its own clears it
    // first.
    std::vector<std::string> steps;

    // None of these overrides calls the base class, so a frame leaves the player where the test
    // put it and changes only what the control step itself does.
    void UpdateLadderClimb() override { steps.push_back("ladder"); }
    void UpdateStepAndFacing() override { steps.push_back("step"); }
    void RunWhileTyping() override { steps.push_back("typing-run"); }
    void StepMovementKeys() override { steps.push_back("keys"); }
    void ChoosePlayerMotion() override { steps.push_back("motion"); }
    void StartPendingJump() override { steps.push_back("jump"); }
    void StepPlayerPhysics() override { steps.push_back("physics"); }
    void FollowCamera() override { steps.push_back("follow"); }
    void CheckNpcDialogueDistance() override { steps.push_back("npc-distance"); }
    void CheckAreaBoxesAndLadders() override { steps.push_back("areas"); }
    void UpdateCamera(int) override { steps.push_back("camera"); }
    // Only the name is kept, so a stop shows up in steps and never among the recorded requests.
    void SendMoveStop() override { steps.push_back("move-stop"); }

    // Counts over everything recorded since steps was last cleared, not just the last frame.
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& s : steps) {
            n += s == name ? 1 : 0;
        }
        return n;
    }
};

// The windows, with what the world asked of them.
class FakeWindows : public IWorldWindows {
public:
    // The answers below are set by the test before a frame; their defaults describe a screen with
    // no shop or dialogue open and no gate found.
    int32_t subState = 0;
    bool shopUnderMouse = false;
    bool shopShown = false;
    bool dialogueShown = false;
    int32_t gateGroup = -1;
    bool rivalMasters = false;
    // One text per request with its arguments, such as "row 1" or "gate 0 7", in the order they
    // came.
    std::vector<std::string> calls;

    int32_t SceneSubState() override { return subState; }
    bool ShopUnderMouse(int32_t, int32_t) override { return shopUnderMouse; }
    bool ShopShown() override { return shopShown; }
    bool DialogueWindowShown() override { return dialogueShown; }
    void OpenDialogueWindow() override { calls.push_back("dialogue"); }
    void SetPartyRow(int32_t row) override { calls.push_back("row " + std::to_string(row)); }
    void OpenPlayerMenu(uint32_t id) override { calls.push_back("menu " + std::to_string(id)); }
    // Both arguments are ignored: each lookup gets the group the test chose.
    int32_t FindGateGroup(uint8_t, uint16_t) override { return gateGroup; }
    void OpenGateDialog(int32_t slot, uint32_t npcId) override {
        calls.push_back("gate " + std::to_string(slot) + " " + std::to_string(npcId));
    }
    bool AreRivalGuildMasters(uint32_t, uint32_t) override { return rivalMasters; }
};

// Builds one small world per test and hooks the globals that the control step reads to this
// object's own members: clock, keyboard and windows. TearDown has to undo each of those hooks,
// since the globals outlive the fixture. A new global that points into the fixture, or that a test
// changes, needs its reset there too.
class WorldInputTest : public ::testing::Test {
protected:
    static constexpr uint32_t kMe = 1;

    void SetUp() override {
        ResetSettings();
        plat::SetClock(&clock_);
        // Starts well above zero, so a time stamp of zero lies 100 seconds back.
        clock_.SetMilliseconds(100000);
        CreateChatLog();
        // An inactive application ends the frame before any step runs, so the hook has to answer
        // true for the other tests to reach their code.
        GetInputHooks().isApplicationActive = [] { return true; };
        g_Input.m_pKeyboard = &keyboard_;
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_fFrameElapsedTime = 0.1f;
        SetWorldWindows(&windows_);
        auto me = std::make_unique<CCharacter>();
        me->objectId = kMe;
        me->ownPlayer = 1;
        me->country = 0;
        me->direction[2] = 1.0f;
        me->stepLength = 0.5f;
        // The world takes over the object; me_ is a plain pointer that stays usable only while the
        // world keeps the character.
        me_ = world_.AddCharacter(std::move(me));
        world_.myCharacter = me_;
        // The player's id and country are held both in the character and in g_GameData, and the
        // two have to agree.
        g_GameData.m_CharId = kMe;
        g_GameData.m_CharCountry = 0;
        g_GameData.m_TargetKind = kTargetMonster;
    }

    void TearDown() override {
        world_.myCharacter = nullptr;
        // keyboard_ dies with the fixture, so the global input must let go of it here.
        g_Input.m_pKeyboard = nullptr;
        g_Input.m_nLButton = kButtonUp;
        g_Input.m_nRButton = kButtonUp;
        ResetInputHooks();
        SetWorldWindows(nullptr);
        DestroyChatLog();
        g_GameData.RestoreDefaults();
        ResetWorldInputState();
        g_nAutoAction = 0;
        g_bAutoRun = 0;
        g_bTextInputActive = 0;
        g_PlayerMovement = SPlayerMovement{};
        // clock_ is a member as well, so the global clock must not keep pointing at it after the
        // test.
        plat::SetClock(nullptr);
        ResetSettings();
    }

    // The tests hand the new entry straight to the party list or the party map and keep no pointer
    // of their own.
    static PARTY_DATA* Member(uint32_t id) {
        auto* member = new PARTY_DATA;
        member->memberId = id;
        return member;
    }
    // The own player is of country 0, so country 1 makes an enemy and 0 a friend. The character is
    // made visible and otherwise keeps its defaults; a test sets stealth, state or motionLock on
    // the returned pointer.
    CCharacter* AddPlayer(uint32_t id, Vec3 p, uint8_t country) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->country = country;
        c->visible = 1;
        c->position[0] = p.x;
        c->position[1] = p.y;
        c->position[2] = p.z;
        return world_.AddCharacter(std::move(c));
    }
    // The monster is marked as in view, with a fixed height of 2, so that a test needs to give
    // only its id and place.
    CMonster* AddMonster(uint32_t id, Vec3 p, float width = 1.0f) {
        auto m = std::make_unique<CMonster>();
        m->objectId = id;
        m->position = p;
        m->width = width;
        m->height = 2.0f;
        m->inView = 1;
        return world_.AddMonster(std::move(m));
    }
    CItem* AddItem(uint32_t id, Vec3 p) {
        auto item = std::make_unique<CItem>();
        item->objectId = id;
        item->position = p;
        return world_.AddItem(std::move(item), 0);
    }
    CNpc* AddNpc(uint32_t id, Vec3 p) {
        auto npc = std::make_unique<CNpc>();
        npc->objectId = id;
        npc->position = p;
        npc->inView = 1;
        npc->titleHeight = 2.0f;
        npc->type = 1;
        npc->typeId = 7;
        return world_.AddNpc(std::move(npc));
    }
    // Goes to the world's corpses rather than its characters, and is not marked visible as
    // AddPlayer's are.
    CCharacter* AddCorpse(uint32_t id, Vec3 p) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->position[0] = p.x;
        c->position[1] = p.y;
        c->position[2] = p.z;
        return world_.AddCorpse(std::move(c));
    }
    void Place(CCharacter& c, Vec3 p) {
        c.position[0] = p.x;
        c.position[1] = p.y;
        c.position[2] = p.z;
    }

    // The key is down in this frame (pressed, as the previous snapshot is clear).
    void Press(int key) { keyboard_.m_State[keyboard_.m_nCurrent][static_cast<size_t>(key)] = 0x80; }
    void ReleaseKeys() { keyboard_.Clear(); }

    // One control frame, the keys released afterwards.
    int Frame(bool windowTookInput = false) {
        const int result = world_.HandleMouseInput(windowTookInput);
        // Keys and buttons last one frame, so the next Press counts as a new one. A test of a held
        // key calls HandleMouseInput directly and fills the previous snapshot itself.
        ReleaseKeys();
        g_Input.m_nLButton = kButtonUp;
        g_Input.m_nRButton = kButtonUp;
        return result;
    }

    // Chat lines added since the last call, as text and type.
    std::vector<std::pair<std::string, int32_t>> NewChatLines() {
        std::vector<std::pair<std::string, int32_t>> lines;
        CChatLog* log = GetChatLog();
        // Each list has its own count of lines already handed out, so a message is reported once
        // for every list it was added to.
        for (size_t list = 0; list < log->m_Lines.size(); ++list) {
            for (int32_t i = seen_[list]; i < log->m_nLineCount[list]; ++i) {
                // New lines are read from the front of the list: with 3 lines seen and 5 there
                // now, i runs over 3 and 4 and the entries read are 0 and 1.
                const ChatLine& line = log->m_Lines[list][static_cast<size_t>(i - seen_[list])];
                // The copy to narrow characters keeps ASCII text as it is, which is enough for the
                // message texts compared here.
                const std::u16string wide(line.text);
                lines.emplace_back(std::string(wide.begin(), wide.end()), line.type);
            }
            seen_[list] = log->m_nLineCount[list];
        }
        return lines;
    }
    // Whether a line of the message (its text "GetMsg Error <id>" without a table) was added.
    bool Said(int32_t id, int32_t type) {
        const std::string text = "GetMsg Error " + std::to_string(id);
        // Takes all new lines, including those that do not match, so a second call sees only what
        // was added after this one. Text and type must match on the same line.
        for (const auto& [line, lineType] : NewChatLines()) {
            if (line.find(text) != std::string::npos && lineType == type) {
                return true;
            }
        }
        return false;
    }

public:
    // Reached from the table cases' set-up functions too.
    plat::FakeClock clock_;
    SKeyboardDevice keyboard_;
    FakeWindows windows_;
    // Declared after the clock, the keyboard and the windows, so it is destroyed before them.
    StepWorld world_;
    CCharacter* me_ = nullptr;
    // TakeHex hands over the requests recorded since its last call, so a test can check one frame
    // after another.
    RecordingTransport transport_;

protected:
    // Line counts at the last NewChatLines call, one per chat list; they start at zero, so the
    // first call returns every line.
    std::array<int32_t, kChatListCount> seen_{};
};

}  // namespace world_input_test
