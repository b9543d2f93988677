// The change-of-look window on the record device at 1280 x 1024: its construction, the arrows
// over a fake own character with part-list counts, the confirmation and the 0x0226 request, and
// the look given back however the window closes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "net/requests/request_record.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/math/matrix.h"
#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "tables/text/system_message.h"
#include "tests/support/picture_compare.h"
#include "tests/ui/lobby/lobby_fixture.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/char_chg_sex.h"
#include "ui/lobby/lobby_wait.h"
#include "world/entity/lobby_character.h"

namespace lobby_test {
namespace {

// The own character: its look, and the calls the window makes on it.
class LookCharacter final : public ILobbyCharacter {
public:
    // These bodies are empty because the tests watch the window through Look, ApplyAppearance,
    // SetPartModel and RenderPreview alone.
    void BuildFromSlot(const CHARSELECT_SLOT&) override {}
    void SetTransparency(int32_t) override {}
    int32_t Transparency() const override { return 0; }
    void Place(const plat::math::Vec3&, const plat::math::Vec3&) override {}
    void PlaySelectPose() override {}
    void Update(uint32_t) override {}
    void Render() override {}
    void RenderGroundShadow() override {}
    void RenderWeaponEffects() override {}
    void RenderBoneEffects() override {}
    void RenderPortraitPose() override {}

    // Hands out the fixture's own copy, so the window edits it in place and a test reads the
    // result straight from m_own.look.
    LobbyCharacterLook* Look() override { return &look; }
    // Rebuilding takes the face and hair parts from the stored bytes again.
    void ApplyAppearance() override {
        look.facePart = look.face;
        look.hairPart = look.hair;
        // The values are written down as they stand at the moment of the call. That makes order
        // visible: "helmet 0" proves that the helmet was taken off before the rebuild, not after
        // it.
        calls.push_back("apply helmet " + std::to_string(look.helmetType) + " hair " +
                        std::to_string(look.hair) + " face " + std::to_string(look.face) +
                        " height " + std::to_string(look.height) + " sex " +
                        std::to_string(look.sex));
    }
    // Part 4 is the face and part 5 the hair. Unlike ApplyAppearance, this leaves facePart and
    // hairPart as the window set them.
    void SetPartModel(int32_t part) override { calls.push_back("part " + std::to_string(part)); }
    // What the device stood at while the preview was drawn.
    void RenderPreview(int32_t size) override {
        calls.push_back("preview " + std::to_string(size));
        // The state has to be copied here, during the call, since the window puts the matrices and
        // the scissor test back before Draw returns. Without a device just the size is logged.
        if (plat::gfx::IDevice* d = CRenderDevice::Get().GetDevice()) {
            world = d->GetTransform(plat::gfx::TransformType::World);
            view = d->GetTransform(plat::gfx::TransformType::View);
            projection = d->GetTransform(plat::gfx::TransformType::Projection);
            scissor = d->GetScissorRect();
            scissorOn = d->GetRenderState(plat::gfx::RenderState::ScissorTestEnable);
            if (paint) {
                PaintScreen(*d);
            }
        }
    }
    // A quad over the whole screen in one colour, whatever the transforms.
    static void PaintScreen(plat::gfx::IDevice& d) {
        // The member order has to match the vertex format set below: a position with rhw, then the
        // colour. Such vertices are already in screen space, so the preview's scale and projection
        // cannot move or shrink the quad.
        struct V {
            float x, y, z, rhw;
            uint32_t color;
        };
        // The half-pixel shift puts the edges between pixel centres: with a width of 1000 the quad
        // runs from -0.5 to 999.5 and covers columns 0 to 999.
        const float w = static_cast<float>(g_nScreenWidth), h = static_cast<float>(g_nScreenHeight);
        const uint32_t c = 0xFF00FF00;
        const V quad[4] = {{-0.5f, -0.5f, 0, 1, c},
                           {w - 0.5f, -0.5f, 0, 1, c},
                           {-0.5f, h - 0.5f, 0, 1, c},
                           {w - 0.5f, h - 0.5f, 0, 1, c}};
        // Texture, depth test and blending are switched off so the plain vertex colour reaches the
        // target. The scissor state is left alone on purpose: it is what has to crop the quad.
        d.SetTexture(0, nullptr);
        d.SetRenderState(plat::gfx::RenderState::ZEnable, 0u);
        d.SetRenderState(plat::gfx::RenderState::AlphaBlendEnable, false);
        d.SetTextureStageState(0, plat::gfx::StageState::ColorOp,
                               static_cast<uint32_t>(plat::gfx::TextureOp::SelectArg1));
        d.SetTextureStageState(0, plat::gfx::StageState::ColorArg1, plat::gfx::tex_arg::Diffuse);
        d.SetTextureStageState(0, plat::gfx::StageState::AlphaOp,
                               static_cast<uint32_t>(plat::gfx::TextureOp::SelectArg1));
        d.SetTextureStageState(0, plat::gfx::StageState::AlphaArg1, plat::gfx::tex_arg::Diffuse);
        d.SetFVF(plat::gfx::fvf::XyzRhw | plat::gfx::fvf::Diffuse);
        // Four vertices of a strip make the two triangles.
        d.DrawPrimitiveUP(plat::gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(V));
    }

    LobbyCharacterLook look;
    std::vector<std::string> calls;
    // Filled by RenderPreview; without a preview they keep their initial values.
    plat::math::Matrix world, view, projection;
    plat::gfx::Rect scissor;
    uint32_t scissorOn = 0;
    // Set by the OpenGL fixture. On the record device the extra quad would add an event that no
    // test asks for.
    bool paint = false;
    // Not the change-of-look window's nor the creation screen's preview.
    LobbyPreviewBytes* PreviewBytes() override { return nullptr; }
    bool IsAnimationReady() const override { return true; }
    float ReferenceBoneHeight() const override { return 0.0f; }
    bool RenderAttachments() override { return false; }
    void ReleaseWeapons() override {}
    void SetPreviewWeapons(const int32_t (&)[6]) override {}
    void RequestDressMotion() override {}
};

// Opens the window over m_own, with the lobby hooks and the request transport replaced by
// recorders. Update answers 0 when the frame is left to others, 1 when the window took it and 2
// when it wants to close. Closing by answer and destroying are separate steps: the look is given
// back when m_window is destroyed, so tests check the two apart.
class CharChgSexTest : public LobbyTest {
protected:
    static constexpr int32_t kW = 1280, kH = 1024;
    static constexpr uint32_t kOwnId = 7001;
    // At 1280 x 1024 this is (106, 212): 1280 / 12 rounds down to 106, and 512 - 300 is 212.
    static constexpr int32_t kWinX = kW / 12, kWinY = kH / 2 - 300;

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        for (const char* name :
             {"interface/ChangeFaceSex/ch_face.tga",
              "interface/ChangeFaceSex/text/MainTitle_USA.tga",
              "interface/ChangeFaceSex/text/01_USA.tga", "interface/ChangeFaceSex/text/02_USA.tga",
              "interface/ChangeFaceSex/face_select.tga", "interface/ChangeFaceSex/sex_button.tga",
              "interface/ChangeFaceSex/arrow_button.tga", "interface/Common/button/close.tga",
              "interface/Button/Design0.tga"}) {
            // The small size does not matter for the layout: the window still has to measure 256 x
            // 512 and its sex buttons 55 x 55.
            writer.AddFile(name, Tga(32, 32));
        }
    }

    void SetUp() override {
        LobbyTest::SetUp();
        // Set before a window exists, because the constructor derives its position from the screen
        // size.
        g_nScreenWidth = kW;
        g_nScreenHeight = kH;
        ResetLobbyHooks();
        // The list is static and would otherwise carry requests over from the test before.
        s_sent.clear();
        SetRequestTransport(&Capture);
        g_GameData.m_CharId = kOwnId;
        // The stored bytes (hair, face) and the parts on show (hairPart, facePart) start out
        // equal. Arrows change the parts alone, so a rebuild can be told from an arrow by whether
        // the two agree again.
        m_own.look = {.hair = 2,
                      .face = 1,
                      .height = 2,
                      .sex = 0,
                      .race = 1,
                      .armourVariant = 1,
                      .helmetType = 9,
                      .facePart = 1,
                      .hairPart = 2};
        GetLobbyHooks().findCharacter = [this](uint32_t id) -> ILobbyCharacter* {
            // Clearing m_present makes the character vanish at any moment, even under an open
            // window.
            return id == kOwnId && m_present ? &m_own : nullptr;
        };
        GetLobbyHooks().partModelCount = [this](uint8_t race, uint8_t sex, uint8_t variant,
                                                int32_t part) {
            // Keeps the arguments as well, so a test can tell a count that was never asked for
            // from one that was unusable.
            m_countAsked.push_back({race, sex, variant, static_cast<uint8_t>(part)});
            return part == CCharacterChgSex::kPartFace ? m_faces : m_hairs;
        };
    }
    void TearDown() override {
        // The window goes first: its destructor looks up the character through the hooks and
        // rebuilds it, so the hooks must still be in place.
        m_window.reset();
        DestroyChatLog();
        SetRequestTransport(nullptr);
        ResetLobbyHooks();
        LobbyTest::TearDown();
    }

    // The four values are hair, face, height and sex, the look that comes back on closing. The
    // constructor's own rebuild is dropped from the log. Reset m_window before opening another
    // one: the assignment builds the new window before it destroys the old, whose destructor would
    // then put the helmet back on and overwrite the look under the new window.
    CCharacterChgSex& Open(int32_t allowed) {
        m_window = std::make_unique<CCharacterChgSex>(allowed);
        m_window->SetAppearance(2, 1, 2, 0);
        m_own.calls.clear();
        return *m_window;
    }
    // A left press and release on a point; the window's answer to the release frame.
    int Click(int32_t x, int32_t y) {
        ui_test::MouseFrame(x, y, kButtonPressed, kButtonUp);
        m_window->Update();
        ui_test::MouseFrame(x, y, kButtonReleased, kButtonHeld);
        const int answer = m_window->Update();
        // Leaves the mouse at rest without an Update, so the release is not seen again by the next
        // frame.
        ui_test::MouseFrame(x, y, kButtonUp, kButtonReleased);
        return answer;
    }
    // A quiet frame first places the buttons (a new box's among them), then the click.
    int ClickButton(const CButton& b) {
        Idle();
        // The position is read after the quiet frame, since a button has no valid place before its
        // first Update. Two pixels in from the corner is inside it.
        return Click(b.m_nX + 2, b.m_nY + 2);
    }
    int Idle() {
        // The point (5, 5) is left of and above the window, so the answer shows the window's state
        // alone: 0 normally, 1 while a confirmation is open.
        ui_test::MouseFrame(5, 5, kButtonUp, kButtonUp);
        return m_window->Update();
    }

    // Static, with a static list, because the transport is a plain function that gets no pointer
    // to the fixture. The record starts with the request number, low byte first.
    static int Capture(const uint8_t* record, size_t length) {
        s_sent.emplace_back(record, record + length);
        return static_cast<int>(length) + 2;
    }

    LookCharacter m_own;
    bool m_present = true;
    // Counts, not last indexes: faces run from 0 to 3 and hair from 0 to 5.
    int32_t m_faces = 4, m_hairs = 6;
    std::vector<std::vector<uint8_t>> m_countAsked;
    std::unique_ptr<CCharacterChgSex> m_window;
    static inline std::vector<std::vector<uint8_t>> s_sent;
};

// The sex on the character decides which button is marked, while the argument decides whether both
// can be used. The two are independent, so the female button is marked even when neither reacts.
TEST_F(CharChgSexTest, ConstructionPlacesTheWindowTakesOffTheHelmetAndMarksTheSex) {
    for (const int32_t allowed : {0, 1}) {
        SCOPED_TRACE(allowed);
        m_own.look = {.hair = 2, .face = 1, .height = 2, .sex = 1, .helmetType = 9};
        m_own.calls.clear();
        m_window = std::make_unique<CCharacterChgSex>(allowed);
        CCharacterChgSex& w = *m_window;
        EXPECT_EQ(w.m_nX, kW / 12);
        EXPECT_EQ(w.m_nY, kH / 2 - 300);
        EXPECT_EQ(w.m_nWidth, 256);
        EXPECT_EQ(w.m_nHeight, 512);
        EXPECT_EQ(w.m_bShown, 1);
        EXPECT_EQ(w.m_SavedHelmet, 9);
        EXPECT_EQ(m_own.look.helmetType, 0);
        EXPECT_EQ(m_own.calls,
                  (std::vector<std::string>{"apply helmet 0 hair 2 face 1 height 2 sex 1"}));
        EXPECT_EQ(w.m_Male.m_bEnabled, allowed);
        EXPECT_EQ(w.m_Female.m_bEnabled, allowed);
        EXPECT_EQ(w.m_Male.m_bSelected, 0);
        EXPECT_EQ(w.m_Female.m_bSelected, 1);
        ASSERT_EQ(w.m_Background.m_Entries.size(), 4u);
        const std::pair<const char*, std::pair<int, int>> images[] = {
            {"ch_face.tga", {0, 0}},
            {"text/MainTitle_USA.tga", {0, 6}},
            {"text/01_USA.tga", {-43, 244}},
            {"text/02_USA.tga", {-43, 317}}};
        // The images are drawn in list order, so the index matters: the title and texts come after
        // the panel they lie on. Names are matched in part because the stored name may carry a
        // folder in front.
        for (size_t i = 0; i < 4; ++i) {
            const SpriteEntry& e = w.m_Background.m_Entries[i];
            EXPECT_NE(e.sprite->m_strName.find(images[i].first), std::string::npos)
                << e.sprite->m_strName;
            EXPECT_EQ(std::make_pair(e.x, e.y), images[i].second);
        }
        // The layout: close at (227, 2), the sex buttons 55 x 55 at (101, 243) and (164, 243).
        EXPECT_EQ(w.m_Close.m_nX, w.m_nX + 227);
        EXPECT_EQ(w.m_Close.m_nY, w.m_nY + 2);
        EXPECT_EQ(w.m_Male.m_nX, w.m_nX + 101);
        EXPECT_EQ(w.m_Female.m_nX, w.m_nX + 164);
        EXPECT_EQ(w.m_Female.m_nY, w.m_nY + 243);
        EXPECT_EQ(w.m_Male.m_nDrawWidth, 55);
        EXPECT_EQ(w.m_Male.m_nDrawHeight, 55);
        // Destroyed here so that giving back the old look happens before the next round sets
        // m_own.look.
        m_window.reset();
    }
}

// The character is missing from the start, so the constructor has nothing to take a helmet from,
// the first Update answers 2, and the destructor has nothing to restore.
TEST_F(CharChgSexTest, WithoutAnOwnCharacterTheWindowClosesAtOnce) {
    m_present = false;
    CCharacterChgSex& w = Open(1);
    EXPECT_EQ(w.Update(), 2);
    EXPECT_EQ(m_own.look.helmetType, 9) << "nothing touched";
    m_window.reset();
    EXPECT_TRUE(m_own.calls.empty());
}

// One row of the arrow table, with the button and the value it changes given as member pointers.
// Either part or height is set and the other is null; the test picks the field by that.
struct ArrowCase {
    const char* name;
    CButton CCharacterChgSex::*button;
    uint32_t LobbyCharacterLook::*part;  // null: the height
    uint8_t LobbyCharacterLook::*height;
    uint32_t from;
    uint32_t to;
    const char* call;  // "" when nothing is reloaded
};

// With 4 faces, - at 0 gives 3 and + at 3 gives 0. An index beyond the list does not count down: -
// at 9 goes to the last face, 3, not to 8. Heights have a fixed range of 0 to 4 and need no list.
TEST_F(CharChgSexTest, ArrowsStepAndWrapWithinThePartLists) {
    using W = CCharacterChgSex;
    using L = LobbyCharacterLook;
    const ArrowCase cases[] = {
        {"face - at 0", &W::m_FaceMinus, &L::facePart, nullptr, 0, 3, "part 4"},
        {"face + at 3", &W::m_FacePlus, &L::facePart, nullptr, 3, 0, "part 4"},
        {"face + at 1", &W::m_FacePlus, &L::facePart, nullptr, 1, 2, "part 4"},
        {"face - beyond the list", &W::m_FaceMinus, &L::facePart, nullptr, 9, 3, "part 4"},
        {"hair + at 5", &W::m_HairPlus, &L::hairPart, nullptr, 5, 0, "part 5"},
        {"hair - at 0", &W::m_HairMinus, &L::hairPart, nullptr, 0, 5, "part 5"},
        {"hair - at 3", &W::m_HairMinus, &L::hairPart, nullptr, 3, 2, "part 5"},
        {"height - at 0", &W::m_HeightMinus, nullptr, &L::height, 0, 4, ""},
        {"height + at 4", &W::m_HeightPlus, nullptr, &L::height, 4, 0, ""},
        {"height + at 2", &W::m_HeightPlus, nullptr, &L::height, 2, 3, ""},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened with the sex change forbidden: the arrows have to work regardless.
        CCharacterChgSex& w = Open(0);
        if (c.part != nullptr) {
            m_own.look.*c.part = c.from;
        } else {
            m_own.look.*c.height = static_cast<uint8_t>(c.from);
        }
        m_countAsked.clear();
        EXPECT_EQ(ClickButton(w.*c.button), 1);
        const uint32_t now = c.part != nullptr ? m_own.look.*c.part : m_own.look.*c.height;
        EXPECT_EQ(now, c.to);
        // An arrow reloads its single part, and the height reloads nothing. A full rebuild would
        // copy the stored bytes over the parts and undo the step just made.
        EXPECT_EQ(m_own.calls,
                  c.call[0] != '\0' ? std::vector<std::string>{c.call} : std::vector<std::string>{})
            << "no rebuild for any arrow";
        if (c.part != nullptr) {
            // One click asks for the count once, for race 1, sex 0 and variant 1, with the part
            // number last.
            ASSERT_EQ(m_countAsked.size(), 1u);
            EXPECT_EQ(
                m_countAsked[0],
                (std::vector<uint8_t>{1, 0, 1, c.part == &L::facePart ? uint8_t{4} : uint8_t{5}}));
        }
        m_window.reset();
    }
}

// Two kinds of obstacle. A count of zero or less is asked for and then rejected, since there is no
// index to step to. A race of 4, a sex of 2 or a variant of 2 lies outside the lists, so the hook
// is not even called.
TEST_F(CharChgSexTest, FaceAndHairArrowsAreInertWithoutAUsablePartList) {
    struct Case {
        const char* name;
        int32_t faces;
        uint8_t race, sex, variant;
        bool asked;
    };
    const Case cases[] = {
        {"count 0", 0, 1, 0, 1, true},    {"negative count", -3, 1, 0, 1, true},
        {"race 4", 4, 4, 0, 1, false},    {"sex 2", 4, 1, 2, 1, false},
        {"variant 2", 4, 1, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_faces = m_hairs = c.faces;
        CCharacterChgSex& w = Open(0);
        m_own.look.race = c.race;
        m_own.look.sex = c.sex;
        m_own.look.armourVariant = c.variant;
        m_own.look.facePart = 0;
        m_own.look.hairPart = 0;
        m_countAsked.clear();
        for (CButton* b : {&w.m_FaceMinus, &w.m_FacePlus, &w.m_HairMinus, &w.m_HairPlus}) {
            // The click still counts as taken; it just has no effect on the look.
            EXPECT_EQ(ClickButton(*b), 1);
        }
        EXPECT_EQ(m_own.look.facePart, 0u);
        EXPECT_EQ(m_own.look.hairPart, 0u);
        EXPECT_TRUE(m_own.calls.empty());
        EXPECT_EQ(m_countAsked.empty(), !c.asked);
        // The height does not depend on the part lists.
        EXPECT_EQ(ClickButton(w.m_HeightPlus), 1);
        EXPECT_EQ(m_own.look.height, 3);
        m_own.look.height = 2;
        m_window.reset();
    }
    // With no count hook at all the arrows do nothing either.
    GetLobbyHooks().partModelCount = nullptr;
    // The last case left variant 2 behind, and closing gives back the helmet, hair, face, height
    // and sex but not this. With valid values again, the absent hook is what stops the arrow.
    m_own.look.race = 1;
    m_own.look.sex = 0;
    m_own.look.armourVariant = 1;
    CCharacterChgSex& w = Open(0);
    EXPECT_EQ(ClickButton(w.m_HairMinus), 1);
    // It was 0 in the loop; destroying the last window rebuilt the character, which copied the
    // stored hair 2 into the part.
    EXPECT_EQ(m_own.look.hairPart, 2u) << "the rebuilt hair stays";
    EXPECT_TRUE(m_own.calls.empty());
}

// Changing the sex rebuilds the character and so discards face and hair chosen by arrow: parts 3
// and 5 fall back to the stored 1 and 2. A click on the sex already selected must not rebuild, or
// it would lose those choices for nothing.
TEST_F(CharChgSexTest, TheOtherSexRebuildsFromTheStoredBytesOnlyWhenAllowed) {
    {
        CCharacterChgSex& w = Open(1);
        m_own.look.facePart = 3;
        m_own.look.hairPart = 5;
        EXPECT_EQ(ClickButton(w.m_Female), 1);
        EXPECT_EQ(m_own.look.sex, 1);
        EXPECT_EQ(w.m_Female.m_bSelected, 1);
        EXPECT_EQ(w.m_Male.m_bSelected, 0);
        EXPECT_EQ(m_own.look.facePart, 1u) << "face from the stored byte";
        EXPECT_EQ(m_own.look.hairPart, 2u) << "hair from the stored byte";
        EXPECT_EQ(m_own.calls,
                  (std::vector<std::string>{"apply helmet 0 hair 2 face 1 height 2 sex 1"}));
        m_own.calls.clear();
        EXPECT_EQ(ClickButton(w.m_Female), 1);
        EXPECT_TRUE(m_own.calls.empty()) << "the selected sex does not react";
        EXPECT_EQ(ClickButton(w.m_Male), 1);
        EXPECT_EQ(m_own.look.sex, 0);
        EXPECT_EQ(w.m_Male.m_bSelected, 1);
        m_window.reset();
    }
    m_own.look.sex = 0;
    // A disabled button leaves the sex, the marks and the call log as they were, though the window
    // still takes the click.
    CCharacterChgSex& w = Open(0);
    EXPECT_EQ(ClickButton(w.m_Female), 1);
    EXPECT_EQ(m_own.look.sex, 0);
    EXPECT_EQ(w.m_Female.m_bSelected, 0);
    EXPECT_EQ(w.m_Male.m_bSelected, 1);
    EXPECT_TRUE(m_own.calls.empty());
}

TEST_F(CharChgSexTest, CloseAndCancelCloseTheWindowAndTheLookComesBack) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel" : "close");
        CCharacterChgSex& w = Open(1);
        EXPECT_EQ(ClickButton(w.m_HeightPlus), 1);
        EXPECT_EQ(ClickButton(w.m_Female), 1);
        // Pressed after the sex change, because the rebuild would have taken this step back. It
        // leaves the hair part at 3 for the closing to undo.
        EXPECT_EQ(ClickButton(w.m_HairPlus), 1);
        EXPECT_EQ(ClickButton(cancel ? w.m_Cancel : w.m_Close), 2);
        // Cleared between the answer 2 and the destruction, so the one rebuild found below belongs
        // to the destructor.
        m_own.calls.clear();
        m_window.reset();
        EXPECT_EQ(m_own.calls,
                  (std::vector<std::string>{"apply helmet 9 hair 2 face 1 height 2 sex 0"}));
        EXPECT_EQ(m_own.look.hairPart, 2u);
        EXPECT_EQ(m_own.look.facePart, 1u);
    }
    EXPECT_TRUE(s_sent.empty());
}

// While open, the window takes presses anywhere on the screen, so nothing beneath it reacts.
// Frames without a press are let through.
TEST_F(CharChgSexTest, EveryPressOnScreenIsTakenAndADragMovesTheWindow) {
    CCharacterChgSex& w = Open(1);
    EXPECT_EQ(Idle(), 0);
    ui_test::MouseFrame(1200, 900, kButtonPressed, kButtonUp);
    EXPECT_EQ(w.Update(), 1) << "a press far outside the window";
    ui_test::MouseFrame(1200, 900, kButtonUp, kButtonReleased);
    EXPECT_EQ(w.Update(), 0);

    // A press on the window's empty area and a move drag it.
    const int32_t x0 = w.m_nX, y0 = w.m_nY;
    ui_test::MouseFrame(x0 + 60, y0 + 150, kButtonPressed, kButtonUp);
    EXPECT_EQ(w.Update(), 1);
    ui_test::MouseFrame(x0 + 90, y0 + 170, kButtonHeld, kButtonPressed);
    EXPECT_EQ(w.Update(), 1);
    // The window moves by the distance the mouse went: from +60 to +90 is 30 across, from +150 to
    // +170 is 20 down.
    EXPECT_EQ(w.m_nX, x0 + 30);
    EXPECT_EQ(w.m_nY, y0 + 20);
}

// Puts an item at the pending place, bag 2, slot 13. Ok refuses to go on when that place is empty,
// so the confirmation needs it.
class CharChgSexOkTest : public CharChgSexTest {
protected:
    void SetUp() override {
        CharChgSexTest::SetUp();
        g_GameData.m_PendingItemBag = 2;
        g_GameData.m_PendingItemSlot = 13;
        g_GameData.m_Bags[2][13].typeId = 44;
        g_GameData.m_Bags[2][13].type = 1;
    }
    // Answers the open box, with m_First as its OK and m_Second as its Cancel. A failed assertion
    // here leaves just this helper; m_boxAnswer then stays at -1, which no expected answer equals.
    void AnswerBox(bool ok) {
        ASSERT_NE(m_window->m_pConfirmBox, nullptr);
        const CButton& b =
            ok ? m_window->m_pConfirmBox->m_First : m_window->m_pConfirmBox->m_Second;
        m_boxAnswer = ClickButton(b);
    }
    int m_boxAnswer = -1;
};

// The hair goes from 2 to 3, the face from 1 to 0 and the height from 2 to 3. The sex change
// resets hair to 2 and face to 1 but keeps the height, and the last arrow makes the hair 3 again.
TEST_F(CharChgSexOkTest, ConfirmedOkSendsTheChangeAndTheCloseRestoresTheLook) {
    CCharacterChgSex& w = Open(1);
    EXPECT_EQ(ClickButton(w.m_HairPlus), 1);
    EXPECT_EQ(ClickButton(w.m_FaceMinus), 1);
    EXPECT_EQ(ClickButton(w.m_HeightPlus), 1);
    EXPECT_EQ(ClickButton(w.m_Female), 1);  // rebuilds: hair 2, face 1 again
    EXPECT_EQ(ClickButton(w.m_HairPlus), 1);
    EXPECT_EQ(ClickButton(w.m_Ok), 1);
    ASSERT_NE(w.m_pConfirmBox, nullptr);
    EXPECT_EQ(w.m_pConfirmBox->m_nType, 1);
    EXPECT_TRUE(s_sent.empty()) << "nothing before the confirmation";
    AnswerBox(true);
    EXPECT_EQ(m_boxAnswer, 2);
    EXPECT_EQ(w.m_pConfirmBox, nullptr);
    ASSERT_EQ(s_sent.size(), 1u);
    // After the request number come bag 2, slot 13, hair 3, face 1, height 3 and sex 1. Hair and
    // face are the parts on show, not the stored bytes.
    EXPECT_EQ(s_sent[0], (std::vector<uint8_t>{0x26, 0x02, 2, 13, 3, 1, 3, 1}));

    m_own.calls.clear();
    // With 0 on the character, the 9 in the rebuild has to come from the helmet the window saved.
    // The look goes back even after a confirmed change, so the new values live on in the request
    // alone.
    m_own.look.helmetType = 0;
    m_window.reset();
    EXPECT_EQ(m_own.calls,
              (std::vector<std::string>{"apply helmet 9 hair 2 face 1 height 2 sex 0"}));
}

// Cancel ends the box, not the window: the answer is 1, the height stays at the edited 1, and the
// quiet frame answers 0 again because no box is left to take it.
TEST_F(CharChgSexOkTest, CancelOfTheBoxKeepsTheWindowWithTheEditedValues) {
    CCharacterChgSex& w = Open(1);
    EXPECT_EQ(ClickButton(w.m_HeightMinus), 1);
    EXPECT_EQ(ClickButton(w.m_Ok), 1);
    AnswerBox(false);
    EXPECT_EQ(m_boxAnswer, 1);
    EXPECT_EQ(w.m_pConfirmBox, nullptr);
    EXPECT_EQ(m_own.look.height, 1);
    EXPECT_TRUE(s_sent.empty());
    EXPECT_EQ(Idle(), 0);
}

TEST_F(CharChgSexOkTest, ASecondOkReplacesTheOpenBox) {
    CCharacterChgSex& w = Open(1);
    EXPECT_EQ(ClickButton(w.m_Ok), 1);
    // Checked for null and not compared with the later pointer: a new box may be given the address
    // of the one just freed.
    const ModalMessageBox* first = w.m_pConfirmBox;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ClickButton(w.m_Ok), 1) << "the window's buttons stay active under the box";
    ASSERT_NE(w.m_pConfirmBox, nullptr);
    EXPECT_EQ(Idle(), 1) << "an open box takes the frame";
    AnswerBox(true);
    // Two presses of Ok still lead to one request, so the replaced box sent nothing of its own.
    EXPECT_EQ(s_sent.size(), 1u);
}

// The pending place is checked when Ok is pressed, and its limits come before the lookup: bag 6
// and slot 24 lie just past the last valid ones and must not be read. The window then closes with
// 2 straight away, without a box.
TEST_F(CharChgSexOkTest, OkWithTheItemGoneWritesMessage239AndClosesWithoutARequest) {
    struct Case {
        const char* name;
        uint8_t bag, slot;
    };
    const Case cases[] = {
        {"empty slot", 2, 14}, {"bag out of range", 6, 0}, {"slot out of range", 0, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateChatLog();
        SystemMessages().Set(239, u"The item is gone");
        g_GameData.m_PendingItemBag = c.bag;
        g_GameData.m_PendingItemSlot = c.slot;
        CCharacterChgSex& w = Open(1);
        EXPECT_EQ(ClickButton(w.m_Ok), 2);
        EXPECT_EQ(w.m_pConfirmBox, nullptr);
        EXPECT_TRUE(s_sent.empty());
        bool found = false;
        // The line may be in any of the log's lists, so all are searched. A list with a line count
        // of 0 is passed over, since its first entry holds no message.
        for (size_t list = 0; list < GetChatLog()->m_Lines.size(); ++list) {
            if (GetChatLog()->m_nLineCount[list] > 0 &&
                std::u16string(GetChatLog()->m_Lines[list][0].text) == u"The item is gone") {
                EXPECT_EQ(GetChatLog()->m_Lines[list][0].type, 5);
                found = true;
            }
        }
        EXPECT_TRUE(found);
        m_own.calls.clear();
        m_window.reset();
        EXPECT_EQ(m_own.calls,
                  (std::vector<std::string>{"apply helmet 9 hair 2 face 1 height 2 sex 0"}));
    }
}

// Draws between BeginScene and EndScene on the record device. The label texts end in a space
// because the number is appended to them directly.
class CharChgSexDrawTest : public CharChgSexTest {
protected:
    void SetUp() override {
        CharChgSexTest::SetUp();
        SystemMessages().Set(5438, u"Hair ");
        SystemMessages().Set(5439, u"Face ");
        SystemMessages().Set(5440, u"Height ");
        ASSERT_EQ(Device()->BeginScene(), plat::gfx::Result::Ok);
        // The window manager draws windows in the screen states.
        Rd().SetRenderStates2D();
    }
    void TearDown() override {
        Device()->EndScene();
        CharChgSexTest::TearDown();
    }
    // Compares element by element with a tolerance of 0.00001. For entries of 128 and more,
    // neighbouring floats lie further apart than that, so large offsets and scales have to match
    // exactly.
    static bool Near(const plat::math::Matrix& a, const plat::math::Matrix& b) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (std::abs(a.m[r][c] - b.m[r][c]) > 1e-5f) {
                    return false;
                }
            }
        }
        return true;
    }
};

// The numbers on screen count from 1 while the look counts from 0: hair part 4 reads "Hair 5",
// face part 0 reads "Face 1".
TEST_F(CharChgSexDrawTest, RowsShowTheValuesOnTheirBackgrounds) {
    CCharacterChgSex& w = Open(1);
    m_own.look.hairPart = 4;
    m_own.look.facePart = 0;
    m_own.look.height = 3;
    // Labels the texture so its quads can be picked out of the recording; just what is drawn after
    // the mark is looked at.
    Name(w.m_RowBackground, "row");
    const size_t mark = Device()->Mark();
    w.Draw();
    std::vector<Quad> rows;
    for (const Quad& q : Quads(mark)) {
        if (q.name == "row") {
            rows.push_back(q);
        }
    }
    // The rows start at (102, 318) in the window and follow 33 apart, one more than their height
    // of 32.
    const float x = static_cast<float>(w.m_nX + 102), y = static_cast<float>(w.m_nY + 318);
    EXPECT_EQ(rows, (std::vector<Quad>{{"row", x, y, 128, 32},
                                       {"row", x, y + 33, 128, 32},
                                       {"row", x, y + 66, 128, 32}}));
    std::vector<std::string> texts;
    for (const std::string& line : TextLinesFrom(mark)) {
        for (const char* want : {"\"Hair 5\"", "\"Face 1\"", "\"Height 4\""}) {
            if (line.find(want) != std::string::npos) {
                texts.push_back(want);
            }
        }
    }
    // Texts are collected in drawing order, so this also checks that hair, face and height come in
    // that order and once each.
    EXPECT_EQ(texts, (std::vector<std::string>{"\"Hair 5\"", "\"Face 1\"", "\"Height 4\""}));
    // The window draws fogless, blended, texture times diffuse colour and alpha.
    plat::gfx::IDevice* d = Rd().GetDevice();
    EXPECT_EQ(d->GetRenderState(plat::gfx::RenderState::FogEnable), 0u);
    EXPECT_EQ(d->GetRenderState(plat::gfx::RenderState::AlphaBlendEnable), 1u);
    for (const auto op : {plat::gfx::StageState::ColorOp, plat::gfx::StageState::AlphaOp}) {
        EXPECT_EQ(d->GetTextureStageState(0, op),
                  static_cast<uint32_t>(plat::gfx::TextureOp::Modulate));
    }
}

TEST_F(CharChgSexDrawTest, ThePreviewIsDrawnThroughTheScissorAndTheMatricesComeBack) {
    struct Case {
        uint8_t race, sex;
        float x, y, scale;  // x and y from the window origin and the screen height
    };
    // The preview's y axis points up from the bottom of the screen, so the window's top edge is at
    // 1024 - 212 = 812. For race 0, sex 0 the view offset is then 106 + 150 = 256 across and 812 -
    // 930 = -118 up.
    const int32_t wx = kWinX, up = kH - kWinY;
    const Case cases[] = {
        {0, 0, wx + 150.0f, up - 930.0f, 500}, {0, 1, wx + 150.0f, up - 900.0f, 500},
        {1, 0, wx + 125.0f, up - 930.0f, 500}, {1, 1, wx + 125.0f, up - 900.0f, 500},
        {2, 0, wx + 125.0f, up - 910.0f, 500}, {2, 1, wx + 125.0f, up - 880.0f, 500},
        {3, 0, wx + 135.0f, up - 930.0f, 430}, {3, 1, wx + 105.0f, up - 880.0f, 430},
    };
    plat::gfx::IDevice* d = Rd().GetDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "race " << int{c.race} << " sex " << int{c.sex});
        CCharacterChgSex& w = Open(1);
        m_own.look.race = c.race;
        m_own.look.sex = c.sex;
        // Three different matrices, so that one restored in the place of another would be noticed.
        const plat::math::Matrix before[3] = {plat::math::MatrixTranslation(1, 2, 3),
                                              plat::math::MatrixScaling(2, 2, 2),
                                              plat::math::MatrixTranslation(-4, 5, 6)};
        Rd().SetWorld(before[0]);
        // View and projection are kept twice, in the render device's members and on the graphics
        // device. Both copies are set here and both are checked afterwards, as later drawing may
        // read either.
        Rd().m_matView = before[1];
        Rd().m_matProjection = before[2];
        d->SetTransform(plat::gfx::TransformType::View, before[1]);
        d->SetTransform(plat::gfx::TransformType::Projection, before[2]);
        w.Draw();
        EXPECT_EQ(m_own.calls, (std::vector<std::string>{"preview 30"}));
        EXPECT_TRUE(Near(m_own.world, plat::math::MatrixScaling(c.scale, c.scale, c.scale)));
        // The depth of 150 lies between the projection's near plane at 1 and far plane at 400.
        EXPECT_TRUE(Near(m_own.view, plat::math::MatrixTranslation(c.x, c.y, 150.0f)));
        EXPECT_TRUE(
            Near(m_own.projection, plat::math::MatrixOrthoOffCenterLH(0, kW, 0, kH, 1.0f, 400.0f)));
        // At the start position this is 121 to 346 across and 0 to 439 down: the top is the
        // screen's edge, not the window's.
        EXPECT_EQ(m_own.scissor, (plat::gfx::Rect{w.m_nX + 15, 0, w.m_nX + 240, w.m_nY + 227}));
        EXPECT_EQ(m_own.scissorOn, 1u);
        EXPECT_EQ(d->GetRenderState(plat::gfx::RenderState::ScissorTestEnable), 0u)
            << "the scissor is on for the preview only";
        EXPECT_TRUE(Near(d->GetTransform(plat::gfx::TransformType::World), before[0]));
        EXPECT_TRUE(Near(d->GetTransform(plat::gfx::TransformType::View), before[1]));
        EXPECT_TRUE(Near(d->GetTransform(plat::gfx::TransformType::Projection), before[2]));
        EXPECT_TRUE(Near(Rd().m_matView, before[1]));
        EXPECT_TRUE(Near(Rd().m_matProjection, before[2]));
        m_window.reset();
    }
}

TEST_F(CharChgSexDrawTest, WithoutAnOwnCharacterNoPreviewAndNoScissor) {
    CCharacterChgSex& w = Open(1);
    // The character disappears after the window was built, so Draw has to look it up afresh and
    // skip both the preview and the scissor around it.
    m_present = false;
    const size_t mark = Device()->Mark();
    w.Draw();
    EXPECT_TRUE(m_own.calls.empty());
    for (const auto& e : Device()->Events(mark)) {
        EXPECT_NE(e.kind, plat::gfx::EventKind::Scissor) << e.text;
    }
}

// One frame through OpenGL (the offscreen video driver): a preview that paints the whole screen
// green shows only inside the scissor rectangle; around it the window's red background stays.
class CharChgSexGlTest : public CharChgSexTest {
protected:
    static constexpr uint32_t kGreen = 0xFF00FF00, kRed = 0xFFFF0000;

    // Added after the base files under the same name, so that the panel is red. At 256 x 512 it
    // fills the whole window and gives the probes around the preview a known colour.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        CharChgSexTest::AddArchiveFiles(writer);
        writer.AddFile("interface/ChangeFaceSex/ch_face.tga",
                       velmor::test::WriteTga(256, 512, velmor::test::SolidTexels(256, 512, kRed)));
    }
    void SetUp() override {
        CharChgSexTest::SetUp();
        // The base fixture has already set up the record device. It has to be reset before the
        // OpenGL backend is put in and a new device is made with it.
        Rd().ResetForTests();
        backend_ = Ref<RecordBackend>::Adopt(MakeGlBackend());
        // A fatal failure in SetUp keeps the test body from running, so nothing draws without a
        // context.
        ASSERT_TRUE(backend_) << "no OpenGL 3.3 core context (SDL_VIDEODRIVER=offscreen?)";
        CreateDevice();
        g_nScreenWidth = 1000;
        g_nScreenHeight = 800;
        m_own.paint = true;
    }
};

// On the 1000 x 800 screen the window stands at (83, 100), which makes the rectangle 98 to 323
// across and 0 to 327 down. The preview paints the full screen, so each boundary seen here is the
// work of the scissor.
TEST_F(CharChgSexGlTest, ThePreviewColoursOnlyThePixelsInsideTheScissorRectangle) {
    CCharacterChgSex& w = Open(1);
    plat::gfx::IDevice* d = Rd().GetDevice();
    ASSERT_EQ(
        d->Clear({}, plat::gfx::clear::Target | plat::gfx::clear::ZBuffer, 0xFF000000, 1.0f, 0),
        plat::gfx::Result::Ok);
    ASSERT_EQ(d->BeginScene(), plat::gfx::Result::Ok);
    Rd().SetRenderStates2D();
    w.Draw();
    d->EndScene();
    ASSERT_EQ(m_own.calls, (std::vector<std::string>{"preview 30"}));

    const velmor::test::Picture picture = velmor::test::ReadRenderTarget(*d);
    const auto at = [&](int32_t x, int32_t y) {
        // Rows follow one another from the top, 1000 pixels each, which is the screen width set in
        // SetUp.
        return picture[static_cast<size_t>(y) * 1000 + static_cast<size_t>(x)];
    };
    const int32_t left = w.m_nX + 15, right = w.m_nX + 240, bottom = w.m_nY + 227;
    const int32_t midY = w.m_nY + 100;
    // Left and top belong to the rectangle, right and bottom do not: column 322 is the last green
    // one and 323 is red again.
    EXPECT_EQ(at(left, midY), kGreen);
    EXPECT_EQ(at(right - 1, midY), kGreen);
    EXPECT_EQ(at(w.m_nX + 100, bottom - 1), kGreen);
    EXPECT_EQ(at(w.m_nX + 100, 0), kGreen) << "the rectangle reaches the top of the screen";
    EXPECT_EQ(at(left - 1, midY), kRed);
    EXPECT_EQ(at(right, midY), kRed);
    EXPECT_EQ(at(w.m_nX + 100, bottom), kRed);
    EXPECT_EQ(at(w.m_nX + 5, w.m_nY + 400), kRed);
    // 300 is beyond the window's width of 256, so neither the panel nor the cropped preview
    // reaches it.
    EXPECT_EQ(at(w.m_nX + 300, midY), 0xFF000000u) << "outside the window nothing was drawn";
}

}  // namespace
}  // namespace lobby_test
