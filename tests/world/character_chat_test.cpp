// Speech balloons and shop signs on the recording device: what Say keeps and replaces, the
// balloon's height, time and the settings that hide it, the box and text it draws, and the shop
// sign's colours and its garbled title for another faction.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "app/render/render_device.h"
#include "app/render/text_texture.h"
#include "app/settings/settings.h"
#include "tests/world/entity_fixture.h"
#include "world/entity/character.h"
#include "world/entity/character_chat.h"
#include "world/world_name_tags.h"

namespace world_test {
namespace {

using plat::gfx::Color;
using plat::gfx::RecordedDraw;

// One screen quad as drawn: its corners, colour and depth, and whether it had a texture.
struct ChatQuad {
    float left, top, right, bottom;
    Color colour;
    float depth;
    bool textured;
};

class CharacterChatTest : public EntityTest {
protected:
    void SetUp() override {
        EntityTest::SetUp();
        LoadLists();
        GameStateBuilder(g_GameData).MonsterRows({Row(7)});
        CRenderDevice& rd = CRenderDevice::Get();
        rd.SetDefaultView();
        rd.SetDefaultProjection();
        c_.position[0] = 0.0f;
        c_.position[1] = 0.0f;
        c_.position[2] = 8.0f;
    }
    void TearDown() override {
        g_Settings.USER.TALK_BALLOON = 1;
        g_Settings.m_bInterfaceVisible = 1;
        // The character's models come from the lists the fixture frees: it goes first.
        character_.reset();
        EntityTest::TearDown();
    }

    std::vector<ChatQuad> Quads(size_t mark) const {
        std::vector<ChatQuad> out;
        for (const RecordedDraw& d : device_->Draws(mark)) {
            if (d.vertexCount < 4) {
                continue;
            }
            out.push_back({d.Position(0).x, d.Position(0).y, d.Position(2).x, d.Position(2).y,
                           d.Diffuse(0), d.Position(0).z, d.textures[0] != 0});
        }
        return out;
    }

    std::optional<CCharacter> character_{std::in_place};
    CCharacter& c_ = *character_;
};

TEST_F(CharacterChatTest, SayKeepsOneBalloonForFiveSeconds) {
    c_.Say(u"");
    c_.Say(nullptr);
    EXPECT_EQ(c_.chat, nullptr);

    c_.Say(u"hello");
    ASSERT_NE(c_.chat, nullptr);
    ASSERT_NE(c_.chat->textTexture, nullptr);
    EXPECT_EQ(c_.chatTime, 5.0f);
    EXPECT_EQ(c_.chat->height, 1.5f);
    const int shortWidth = c_.chat->textTexture->width;

    Frame(2.0f);
    c_.UpdateBalloon();
    EXPECT_FLOAT_EQ(c_.chatTime, 3.0f);
    c_.Say(u"");  // an empty line keeps the balloon
    EXPECT_FLOAT_EQ(c_.chatTime, 3.0f);
    c_.Say(u"a much longer line");
    EXPECT_EQ(c_.chatTime, 5.0f) << "the second line gets its full time";
    EXPECT_GT(c_.chat->textTexture->width, shortWidth);

    // Hidden balloons keep their time; with the interface hidden the time runs.
    g_Settings.USER.TALK_BALLOON = 0;
    c_.UpdateBalloon();
    EXPECT_EQ(c_.chatTime, 5.0f);
    g_Settings.USER.TALK_BALLOON = 1;
    g_Settings.m_bInterfaceVisible = 0;
    const size_t mark = device_->Mark();
    c_.UpdateBalloon();
    EXPECT_TRUE(Quads(mark).empty());
    EXPECT_FLOAT_EQ(c_.chatTime, 3.0f);
    g_Settings.m_bInterfaceVisible = 1;

    Frame(3.5f);
    c_.UpdateBalloon();
    EXPECT_EQ(c_.chat, nullptr);

    // In a shape the balloon floats at 0.9 of its height.
    c_.SetShapeModel(7, 0);
    c_.shapeModel->height = 4.0f;
    c_.Say(u"grr");
    EXPECT_FLOAT_EQ(c_.chat->height, 3.6f);
}

TEST_F(CharacterChatTest, TheBalloonIsADarkBoxWithWhiteTextOverTheHead) {
    c_.Say(u"hello there");
    const int w = c_.chat->textTexture->width;
    const plat::math::Vec3 s = CRenderDevice::Get().ProjectToScreen({0.0f, 1.5f, 8.0f});
    const int x = static_cast<int>(s.x);
    const int y = static_cast<int>(s.y);
    const size_t mark = device_->Mark();
    Frame(0.1f);
    c_.UpdateBalloon();
    const std::vector<ChatQuad> quads = Quads(mark);
    ASSERT_EQ(quads.size(), 2u);
    const ChatQuad& box = quads[0];
    EXPECT_FALSE(box.textured);
    EXPECT_EQ(box.colour, kBalloonBoxColour);
    const float left = static_cast<float>(x - w / 2 - 10) - 0.5f;
    EXPECT_FLOAT_EQ(box.left, left);
    EXPECT_FLOAT_EQ(box.right, left + static_cast<float>(w + 20));
    EXPECT_FLOAT_EQ(box.top, static_cast<float>(y) - 10.5f);
    EXPECT_FLOAT_EQ(box.bottom, static_cast<float>(y) + 19.5f);
    EXPECT_FLOAT_EQ(box.depth, s.z);
    const ChatQuad& text = quads[1];
    EXPECT_TRUE(text.textured);
    EXPECT_EQ(text.colour, kBalloonTextColour);
    EXPECT_FLOAT_EQ(text.left, static_cast<float>(x - w / 2) - 0.5f);
    EXPECT_FLOAT_EQ(text.top, static_cast<float>(y) - 0.5f);
}

TEST_F(CharacterChatTest, AShopSignOfAnotherFactionIsGarbledExceptOnMapFortyTwo) {
    g_GameData.m_CharCountry = 1;
    const char16_t* title = u"Fine swords";
    const auto width = [&](uint8_t country) {
        std::unique_ptr<TextTexture> t = MakeSignTexture(country, title);
        return t ? t->width : -1;
    };
    const int own = width(1);
    ASSERT_GT(own, 0);
    // Garbled titles are made of other characters: another faction's title is drawn differently.
    g_GameData.m_MapId = 3;
    std::unique_ptr<TextTexture> garbled = MakeSignTexture(2, title);
    ASSERT_NE(garbled, nullptr);
    EXPECT_NE(garbled->width, own);
    g_GameData.m_MapId = 42;
    EXPECT_EQ(width(2), own);
    EXPECT_EQ(MakeSignTexture(1, nullptr), nullptr);

    std::unique_ptr<TextTexture> sign = MakeSignTexture(1, title);
    size_t mark = device_->Mark();
    DrawSign(sign.get(), 100, 80, 0.25f);
    std::vector<ChatQuad> quads = Quads(mark);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].colour, kSignBoxColour);
    EXPECT_FLOAT_EQ(quads[0].left, static_cast<float>(100 - own / 2 - 10) - 0.5f);
    EXPECT_FLOAT_EQ(quads[0].top, 69.5f);
    EXPECT_FLOAT_EQ(quads[0].depth, 0.25f);
    EXPECT_EQ(quads[1].colour, kSignTextColour);

    mark = device_->Mark();
    DrawSign(nullptr, 100, 80, 0.25f);
    g_Settings.m_bInterfaceVisible = 0;
    DrawSign(sign.get(), 100, 80, 0.25f);
    EXPECT_TRUE(Quads(mark).empty());
}

}  // namespace
}  // namespace world_test
