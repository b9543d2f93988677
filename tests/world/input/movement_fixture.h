// The own player alone in a bare world (flat open ground at height 0, so standing height 0.9),
// a scripted keyboard and mouse, a fake clock and the frame time in the test's hands, and every
// request recorded. The world input's globals, the game state and the settings go back to their
// start after each test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "scene/render/camera.h"
#include "state/game_data.h"
#include "tests/net/recording_transport.h"
#include "tests/support/fake_clock.h"
#include "ui/framework/window/scroll_bar.h"
#include "world/input/movement.h"
#include "world/world_input.h"
#include "world/world_mgr.h"

namespace movement_test {

using plat::math::Vec3;

// DirectInput codes of the default bindings and fixed keys.
inline constexpr int kA = 30, kW = 17, kQ = 16, kD = 32, kS = 31, kE = 18, kSpace = 57;
inline constexpr int kHome = 199, kUp = 200, kPageUp = 201, kLeft = 203, kRight = 205;
inline constexpr int kDown = 208, kPageDown = 209;

// How near a position, height or angle must come to the one a test expects.
inline constexpr float kNear = 1e-4f;

inline Vec3 At(const float (&v)[3]) {
    return {v[0], v[1], v[2]};
}
inline void Put(float (&out)[3], const Vec3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

class MovementTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.1f;
    static constexpr float kStand = 0.9f;  // body centre over flat ground

    void SetUp() override {
        savedCamera_ = g_Camera;
        plat::SetClock(&clock_);
        clock_.SetMilliseconds(100000);
        plat::ResetRand();
        ResetSettings();
        g_fFrameElapsedTime = kDt;
        g_Input.m_pKeyboard = &keyboard_;
        g_Input.m_pMouse = &mouse_;
        g_Input.m_nRButton = kButtonUp;
        g_nRightDragX = g_nRightDragY = 0;
        g_nInputSensitivity = 3;
        g_bWheelTaken = 0;
        g_PlayerMovement = {};
        g_MoveSync = {};
        g_nAutoAction = 0;
        g_bAutoRun = 0;
        g_bTextInputActive = 0;
        g_GameData.RestoreDefaults();

        auto character = std::make_unique<CCharacter>();
        character->objectId = 1;
        character->ownPlayer = 1;
        character->kind = 2;
        player_ = g_WorldMgr.AddCharacter(std::move(character));
        ASSERT_NE(player_, nullptr);
        g_WorldMgr.myCharacter = player_;
        g_WorldMgr.worldSize = 1024;
        g_WorldMgr.moveState = 0;
        Place({100.0f, kStand, 100.0f});
        Face({0.0f, 0.0f, 1.0f});
        player_->running = 1;
        player_->motion = 0;
        player_->state = 0;
        player_->onObject = 0;
        g_PlayerMovement.frameStart = Position();
        // The camera 5 behind the player looking along +z.
        g_WorldMgr.camera.m_vTargetLookAt = {100.0f, kStand + 0.5f, 100.0f};
        g_WorldMgr.camera.m_vTargetEye = {100.0f, kStand + 2.0f, 95.0f};
    }

    void TearDown() override {
        ClearWorldObjectListsForTest();
        ResetWorldMgrForTests();
        ResetWorldInputHooks();
        g_GameData.RestoreDefaults();
        g_Input.m_pKeyboard = nullptr;
        g_Input.m_pMouse = nullptr;
        g_Input.m_nRButton = kButtonUp;
        g_nRightDragX = g_nRightDragY = 0;
        g_bWheelTaken = 0;
        g_PlayerMovement = {};
        g_MoveSync = {};
        g_nAutoAction = 0;
        g_bAutoRun = 0;
        g_bTextInputActive = 0;
        ResetSettings();
        plat::ResetRand();
        plat::SetClock(nullptr);
        g_Camera = savedCamera_;  // the game scene's step moves the scene camera
    }

    // Defined by the tests that load world objects.
    virtual void ClearWorldObjectListsForTest() {}

    void Place(const Vec3& p) { Put(player_->position, p); }
    void Face(const Vec3& f) {
        Put(player_->direction, f);
        Put(player_->moveDirection, f);
    }
    Vec3 Position() const { return At(player_->position); }

    // A new input frame with exactly these keys down (the last frame's keys become the previous
    // snapshot, so a key left out is released now).
    void Keys(std::initializer_list<int> down) {
        std::swap(keyboard_.m_nCurrent, keyboard_.m_nPrevious);
        plat::KeyboardSnapshot& now = keyboard_.m_State[static_cast<size_t>(keyboard_.m_nCurrent)];
        now.fill(0);
        for (int key : down) {
            now[static_cast<size_t>(key)] = plat::kKeyDownBit;
        }
    }
    // A new mouse frame: movement, wheel and the buttons down.
    void Mouse(int32_t dx, int32_t dy, int32_t wheel, std::initializer_list<int> buttons = {}) {
        std::swap(mouse_.m_nCurrent, mouse_.m_nPrevious);
        plat::MouseSnapshot& now = mouse_.m_State[static_cast<size_t>(mouse_.m_nCurrent)];
        now = {};
        now.x = dx;
        now.y = dy;
        now.wheel = wheel;
        for (int b : buttons) {
            now.buttons[static_cast<size_t>(b)] = plat::kKeyDownBit;
        }
    }

    // The movement steps of one control frame in their order, then the clock moves on.
    void MoveFrame() {
        CWorldMgr& w = g_WorldMgr;
        w.UpdateStepAndFacing();
        w.RunWhileTyping();
        w.StepMovementKeys();
        w.ChoosePlayerMotion();
        w.StartPendingJump();
        w.StepPlayerPhysics();
        w.FollowCamera();
        w.CheckNpcDialogueDistance();
        w.CheckAreaBoxesAndLadders();
        clock_.Advance(static_cast<uint64_t>(g_fFrameElapsedTime * 1000.0f + 0.5f));
    }

    // The requests sent since the last call, as hex.
    std::vector<std::string> Sent() { return transport_.TakeHex(); }
    // Only the requests with this opcode (its four hex digits, little-endian first byte first).
    std::vector<std::string> SentWith(const std::string& opcodeHex) {
        std::vector<std::string> out;
        for (const std::string& r : transport_.TakeHex()) {
            if (r.rfind(opcodeHex, 0) == 0) {
                out.push_back(r);
            }
        }
        return out;
    }

    plat::FakeClock clock_;
    SKeyboardDevice keyboard_;
    SMouseDevice mouse_;
    RecordingTransport transport_;
    CCharacter* player_ = nullptr;
    SCamera savedCamera_;
};

}  // namespace movement_test
