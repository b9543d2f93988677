// The gamble area's build and frame on the record device: the pictures, the dealer chosen by the
// faction and the table, the sounds with their buffers, a failed build, the cards and lines of
// the board and the orbit camera's limits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "model/monster_data.h"
#include "platform/math/vector.h"
#include "tests/ui/trade/gamble_fixture.h"
#include "world/entity/npc.h"

namespace {

using ui_test::GambleTest;

// A textured quad of the frame: its texture and rectangle.
struct Quad {
    uint32_t texture;
    float left, top, width, height;
};

class GambleDrawTest : public GambleTest {
protected:
    std::vector<Quad> Frame() {
        Mark();
        gamble_->Render();
        std::vector<Quad> quads;
        for (const plat::gfx::RecordedDraw& d : Draws()) {
            if (d.vertexCount != 4) {
                continue;
            }
            const auto a = d.Position(0);
            const auto c = d.Position(2);
            // Screen quads sit half a pixel up and left of their pixels.
            quads.push_back({d.textures[0], a.x + 0.5f, a.y + 0.5f, c.x - a.x, c.y - a.y});
        }
        return quads;
    }
    static std::vector<Quad> With(const std::vector<Quad>& quads, const CSpriteImage& image) {
        std::vector<Quad> out;
        for (const Quad& q : quads) {
            if (image.m_pTexture && q.texture == image.m_pTexture->Id()) {
                out.push_back(q);
            }
        }
        return out;
    }
};

TEST_F(GambleDrawTest, TheDealerFileFollowsTheFactionAndTheTable) {
    struct Case {
        int32_t row;
        uint8_t faction;
        int32_t models;  // list n holds n + 1 models
        float offset;
    };
    for (const Case c :
         {Case{0, 0, 2, 0.0f}, Case{1, 0, 3, -0.01f}, Case{5, 0, 3, -0.01f}, Case{1, 1, 3, 0.18f},
          Case{6, 1, 4, 0.0f}, Case{2, 0, 4, 0.04f}, Case{3, 1, 5, 0.003f}, Case{4, 0, 6, 0.02f}}) {
        SCOPED_TRACE(c.row * 10 + c.faction);
        g_GambleReply.dealerRow = c.row;
        g_GameData.m_CharCountry = c.faction;
        Open();
        EXPECT_EQ(StripModelList().m_nCount, c.models);
        const CNpc& dealer = *gamble_->Dealer();
        EXPECT_EQ(dealer.position.x, 14.35f);
        EXPECT_EQ(dealer.position.y, 0.45f);
        EXPECT_EQ(dealer.position.z, 13.4f);
        EXPECT_EQ(dealer.facing.z, -1.0f);
        EXPECT_EQ(dealer.model, StripModelList().GetModel(0));
        EXPECT_FLOAT_EQ(gamble_->LookAt().y, 0.45f + 1.0f + c.offset);
        gamble_.reset();
        ResetModelListsForTests();
        ResetEffectListForTests();
    }
}

TEST_F(GambleDrawTest, TheSoundsArePreloadedWithTheirBuffers) {
    for (const int tier : {0, 1}) {
        SCOPED_TRACE(tier);
        g_Settings.m_nMemoryTier = tier;
        Open();
        const uint32_t buffers[] = {3, 3, 2, 2, 2, tier != 0 ? 10u : 3u, 2};
        for (uint32_t i = 0; i < 7; ++i) {
            CSoundSampleSet* set = g_SoundManager.GetIdPool().Find(SoundId(50, i));
            ASSERT_NE(set, nullptr) << i;
            EXPECT_EQ(set->GetBufferCount(), buffers[i]) << i;
        }
        gamble_.reset();
        EXPECT_EQ(g_SoundManager.GetIdPool().Find(SoundId(50, 0)), nullptr)
            << "the scene takes its sounds with it";
        ResetModelListsForTests();
        ResetEffectListForTests();
    }
    g_Settings.m_nMemoryTier = 0;
}

class GambleMissingFaceTest : public GambleTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        velmor::test::AddGambleDealerFiles(writer);
        writer.AddFile("interface/gamecard/game_card0.tga",
                       velmor::test::WriteTga(8, 8, velmor::test::SolidTexels(8, 8, 0xFFFFFFFF)));
    }
};

TEST_F(GambleMissingFaceTest, AFailedBuildSkipsTheRestAndFramesStillRun) {
    gamble_ = std::make_unique<CGamble>();
    EXPECT_FALSE(gamble_->Build());
    EXPECT_EQ(gamble_->Dealer(), nullptr);
    EXPECT_EQ(g_SoundManager.GetIdPool().Find(SoundId(50, 0)), nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Idle(), 1);
    }
    h_->clock.Advance(40000);
    Idle();
}

TEST_F(GambleDrawTest, TheBoardDrawsItsCardsAndLitLines) {
    Open();
    Bet(200, 9800);  // lines 0 (middle row) and 1 (top row)
    Deal({0, 1, 2, 7, 7, 7, 40, 3, 4}, true, 600, false);
    ASSERT_TRUE(RunUntilState(0));
    ASSERT_TRUE(gamble_->LineWon(0));
    ASSERT_FALSE(gamble_->LineWon(1));
    const std::vector<Quad> quads = Frame();

    // Won line 0's pieces in the won picture, bought line 1's in the other.
    const auto won = With(quads, gamble_->LinePicture(true));
    ASSERT_EQ(won.size(), 3u);
    EXPECT_EQ(won[0].left, kOriginX + 364.0f);
    EXPECT_EQ(won[0].top, kOriginY + 292.0f);
    EXPECT_EQ(won[0].width, 64.0f);
    const auto bought = With(quads, gamble_->LinePicture(false));
    ASSERT_EQ(bought.size(), 3u);
    EXPECT_EQ(bought[2].left, kOriginX + 593.0f);
    EXPECT_EQ(bought[2].top, kOriginY + 162.0f);

    // Face-up cards in their faces, 80 x 120 around their centres.
    for (int card : {0, 3, 8}) {
        SCOPED_TRACE(card);
        const int face = gamble_->CardAt(card).face;
        // Cards 3, 4 and 5 share their face: the quad is the one around this card's centre.
        const auto drawn = With(quads, gamble_->FacePicture(face));
        const auto at = std::find_if(drawn.begin(), drawn.end(), [&](const Quad& q) {
            return std::fabs(q.left + q.width / 2.0f - gamble_->SlotCardCentreX(card)) < 0.01f &&
                   std::fabs(q.top + q.height / 2.0f - gamble_->SlotCardCentreY(card)) < 0.01f;
        });
        ASSERT_NE(at, drawn.end()) << testing::PrintToString(drawn.size());
        EXPECT_NEAR(at->width, 80.0f, 0.01f);
        EXPECT_NEAR(at->height, 120.0f, 0.01f);
    }
    // Face 40 has no picture: card 6 shows the back.
    const auto backs = With(quads, gamble_->BackPicture());
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_NEAR(backs[0].left + 40.0f, gamble_->SlotCardCentreX(6), 0.01f);
}

TEST_F(GambleDrawTest, AHiddenInterfaceDrawsNoBoard) {
    Open();
    h_->Frame(-100, -100, kButtonUp, kButtonUp, {0x01});
    Run();
    ASSERT_FALSE(gamble_->UiVisible());
    for (const Quad& q : Frame()) {
        EXPECT_NE(q.texture, gamble_->BackPicture().m_pTexture->Id());
    }
}

TEST_F(GambleDrawTest, TheOrbitKeepsItsDistanceElevationAndHeight) {
    Open();
    const plat::math::Vec3 at = gamble_->LookAt();
    for (const uint8_t key : {uint8_t{0xC8}, uint8_t{0xD0}, uint8_t{0x4B}}) {
        SCOPED_TRACE(key);
        for (int i = 0; i < 200; ++i) {
            h_->Frame(-100, -100, kButtonUp, kButtonUp, {key});
            Run(0.05f);
        }
        // The eye eases toward its goal on the orbit, cutting inside it while the key turns the
        // goal: the limits hold once it has caught up.
        for (int i = 0; i < 100; ++i) {
            h_->Frame(-100, -100, kButtonUp, kButtonUp, {});
            Run(0.05f);
        }
        const plat::math::Vec3 offset = gamble_->Eye() - at;
        const float distance = plat::math::Length(offset);
        EXPECT_GE(distance, 2.1f - 0.01f);
        EXPECT_LE(distance, 6.0f + 0.01f);
        EXPECT_LE(std::fabs(offset.y / distance), 0.99f + 0.001f);
        EXPECT_GE(gamble_->Eye().y, 0.8f - 0.001f);
    }
}

}  // namespace
