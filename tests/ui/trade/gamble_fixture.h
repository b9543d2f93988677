#pragma once
// The gamble area over a window harness, on a device fixture of the test's choice: the record
// device on a 1024 x 768 screen (GambleTest, the board's origin at (156, 91)) or OpenGL on the
// 1000 x 800 test window; an archive with the gamble files of tests/support/gamble_files.h, the
// group-50 sounds on the recording sound device, and answers written straight into the reply
// record.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_pool.h"
#include "effect/effect_list.h"
#include "state/handlers/gamble_reply.h"
#include "tables/tables_hooks.h"
#include "tests/support/gamble_files.h"
#include "tests/support/hex.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/trade/gamble.h"
#include "world/entity/monster.h"

namespace ui_test {

template <class Fixture, int32_t kScreenWidth, int32_t kScreenHeight>
class GambleScene : public Fixture {
protected:
    static constexpr int32_t kOriginX = kScreenWidth / 2 - 356;
    static constexpr auto kOriginY = static_cast<int32_t>(kScreenHeight / 2.0f - 292.5f);
    static constexpr float kFrame = 0.05f;

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        velmor::test::AddGambleImages(writer, 0xFF00FF00u, 0xFFFF0000u);
        velmor::test::AddGambleDealerFiles(writer);
    }

    void SetUp() override {
        Fixture::SetUp();
        h_ = std::make_unique<velmor::test::WindowHarness>();
        g_nScreenWidth = kScreenWidth;
        g_nScreenHeight = kScreenHeight;
        GetTablesHooks().LoadEffectData = [](CEffectData& effect) {
            return LoadEffectFile(effect);
        };
        g_GambleReply = {};
        g_GambleTable = {};
        g_GambleReply.amount = 100;  // the bet unit the gambler window left
        g_GambleReply.dealerRow = 0;
        g_GameData.m_Money = 10000;
        g_GameData.m_CharCountry = 0;
    }
    void TearDown() override {
        gamble_.reset();
        ResetModelListsForTests();
        ResetEffectListForTests();
        GetTablesHooks().LoadEffectData = {};
        g_GambleReply = {};
        g_GambleTable = {};
        g_fFrameElapsedTime = 0.0f;
        h_.reset();
        Fixture::TearDown();
    }

    // Builds the scene and runs its opening fade-in.
    void Open() {
        gamble_ = std::make_unique<CGamble>();
        ASSERT_TRUE(gamble_->Build());
        Settle();
    }
    // One frame: the input, the update and, on 1, the render. The update's result.
    int Run(float seconds = kFrame) {
        g_fFrameElapsedTime = seconds;
        const int result = gamble_->Update();
        if (result == 1) {
            gamble_->Render();
        }
        return result;
    }
    int Idle(float seconds = kFrame) {
        h_->Idle();
        return Run(seconds);
    }
    // Idle frames until a running fade is over (at most 200).
    void Settle() {
        for (int i = 0; i < 200 && gamble_->FadeState() != -1; ++i) {
            Idle();
        }
        ASSERT_EQ(gamble_->FadeState(), -1);
    }
    // Idle frames for `seconds`.
    void Wait(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            Idle();
        }
    }
    // A click on a button of the active row.
    void Press(const CButton& button) {
        h_->Frame(button.m_nX + 20, button.m_nY + 10, kButtonPressed, kButtonUp);
        Run();
        h_->Frame(button.m_nX + 20, button.m_nY + 10, kButtonReleased, kButtonPressed);
        Run();
    }
    void PressSlot(int32_t button) { Press(gamble_->SlotButtonAt(button)); }
    void PressCard(int32_t button) { Press(gamble_->CardButtonAt(button)); }

    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : h_->TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }

    // Answers, as the handlers leave them.
    void Answer(int32_t kind, uint8_t result = 0, uint32_t first = 0, uint32_t second = 0) {
        g_GambleReply.kind = kind;
        g_GambleReply.valueA = result;
        g_GambleReply.amount = first;
        g_GambleReply.secondAmount = second;
    }
    void Bet(uint32_t stake, uint32_t money) {
        PressSlot(CGamble::kBet);
        Answer(2, 1, stake, money);
        Idle();
    }
    // A deal answered with the nine faces; settles the reveal into the result.
    void Deal(const std::array<uint8_t, 9>& faces, bool won, uint32_t amount, bool noRebet) {
        PressSlot(CGamble::kDeal);
        Answer(3, 1, amount);
        std::copy(faces.begin(), faces.end(), g_GambleReply.symbols);
        g_GambleReply.valueC = won ? 1 : 0;
        g_GambleReply.valueB = noRebet ? 1 : 0;
        Idle();
    }
    // Frames until the state is `state` (at most 400); true when it got there.
    bool RunUntilState(int32_t state) {
        for (int i = 0; i < 400; ++i) {
            if (gamble_->State() == state && gamble_->FadeState() == -1) {
                return true;
            }
            Idle();
        }
        return false;
    }
    // Plays of sound `index` of group 50 so far.
    size_t Playing(uint32_t index) {
        CSoundSampleSet* set =
            g_SoundManager.GetIdPool().Find(SoundId(CGamble::kSoundGroup, index));
        return set != nullptr ? set->GetPlayingCount() : 0;
    }

    std::unique_ptr<velmor::test::WindowHarness> h_;
    std::unique_ptr<CGamble> gamble_;
};

using GambleTest = GambleScene<UiTest, 1024, 768>;

}  // namespace ui_test
