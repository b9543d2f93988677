// The character select screen: loading its scene, the layout and what each slot shows, the
// buttons and their states, the preview and the order of the drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "shell/program_hooks.h"
#include "platform/core/clock.h"
#include "platform/math/matrix.h"
#include "state/char_select.h"
#include "tests/support/epoch_calendar_clock.h"
#include "tests/ui/lobby/char_select_fixture.h"
#include "world/entity/character.h"
#include "world/entity/character_lobby.h"

namespace lobby_test {
namespace {

// A line matches when it contains the part anywhere, so callers may give a whole line or just a
// piece of it. With no lines the answer is false.
bool Has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Runs the load once per faction. Values 0 and 2 share one world and 1 has its own, while the
// camera, light and shader constants must come out the same for all three.
TEST_F(CharSelectTest, LoadSceneSetsTheCameraLightsAndTheSelectWorldOfTheFaction) {
    struct Case {
        uint8_t faction;
        const char* world;
    };
    for (const Case c :
         {Case{0, "select_A.wld"}, Case{2, "select_A.wld"}, Case{1, "select_B.wld"}}) {
        SCOPED_TRACE(c.world);
        // The old screen has to go before the faction changes, so that Screen() below loads
        // afresh. The log is cleared too, because exactly one world line is expected for each
        // case.
        m_screen.reset();
        m_log.clear();
        g_GameData.m_Country = c.faction;
        const size_t mark = Device()->Mark();
        Screen();
        EXPECT_EQ(m_log, std::vector<std::string>{std::string("world ") + c.world + " lobby 1"});
        // The world line in the log carries lobby 1, while the flag reads 0 again here. Left at 1,
        // it would reach whatever loads models next.
        EXPECT_EQ(lobbyModelLoad, 0) << "restored after the load";
        EXPECT_FLOAT_EQ(g_fAniStep, 0.02f);

        plat::gfx::IDevice* d = Rd().GetDevice();
        EXPECT_EQ(d->GetRenderState(plat::gfx::RenderState::Ambient), 0xFFCCCCCCu);
        plat::gfx::Light light;
        ASSERT_EQ(d->GetLight(1, light), plat::gfx::Result::Ok);
        // The light's values and its enable state are kept apart in the device, so both are
        // checked.
        EXPECT_TRUE(d->GetLightEnable(1));
        EXPECT_FLOAT_EQ(light.direction.x, -0.513f);
        EXPECT_FLOAT_EQ(light.direction.y, -1.0f);
        EXPECT_FLOAT_EQ(light.direction.z, 0.858f);
        EXPECT_FLOAT_EQ(Rd().m_vLightDir.z, 0.858f);
        // The angle 0.785398 is a quarter of pi, or 45 degrees, and 1.25 is the aspect of a 1280 x
        // 1024 picture. The planes stand at 0.1 and 400.
        const plat::math::Matrix expected =
            plat::math::MatrixPerspectiveFovLH(0.785398f, 1.25f, 0.1f, 400.0f);
        const plat::math::Matrix projection = d->GetTransform(plat::gfx::TransformType::Projection);
        // Both matrices are copied into vectors of 16 floats, so they are compared exactly and a
        // failure prints the numbers.
        EXPECT_EQ(std::vector<float>(&projection.m[0][0], &projection.m[0][0] + 16),
                  std::vector<float>(&expected.m[0][0], &expected.m[0][0] + 16));
        EXPECT_FLOAT_EQ(Rd().m_vEyePt.x, 275.03f);
        EXPECT_FLOAT_EQ(Rd().m_vEyePt.y, 1.957f);
        EXPECT_FLOAT_EQ(Rd().m_vEyePt.z, 180.196f);
        const std::vector<std::string> lines = Device()->Lines(mark);
        EXPECT_TRUE(Has(lines, "vsconst c0 (1,0,0,765.01)"));
        EXPECT_TRUE(Has(lines, "(1,1,1,1) (0.8,0.8,0.8,1) (1,1,1,20)")) << "c7, c8, c9";
    }
}

// One screen goes through three loads: a wait that runs out, a load that skips the wait, and a
// world that fails. The state set for each part carries over to the next unless it is changed
// here.
TEST_F(CharSelectTest, LoadSceneWaitsForTheFiveSlotsOrGivesUp) {
    // Four described: the wait runs out by the clock, which moves a second at every reading.
    AdvancingClock clock;
    plat::SetClock(&clock);
    // Slot 4 stays undescribed, so the wait cannot end by the slots and has to end by time.
    for (int i = 0; i < 4; ++i) {
        m_net.m_CharSlots[i].filled = 1;
    }
    // Made by hand, since the result of LoadScene is itself what is checked.
    m_screen = std::make_unique<CCharacterSelect>();
    EXPECT_FALSE(m_screen->LoadScene());
    EXPECT_EQ(m_modal, std::vector<std::string>{"Character Data Receving Error"});
    EXPECT_TRUE(m_log.empty()) << "no world loaded";

    // Back from creation (reply value 5): no wait at all, and the value becomes 0.
    m_modal.clear();
    // Slot 4 is still missing here, so the load can succeed only if the wait is skipped.
    m_net.m_ReplyState = 5;
    EXPECT_TRUE(m_screen->LoadScene());
    EXPECT_EQ(m_net.m_ReplyState, 0);
    EXPECT_TRUE(m_modal.empty());
    // The clock is a local of this test, so its pointer must be taken out before the test returns.
    plat::SetClock(nullptr);

    // A world that does not load ends the screen.
    m_worldLoads = false;
    // With the slots described the wait cannot be the cause, which leaves the failed world as the
    // reason for the false.
    DescribeAll();
    EXPECT_FALSE(m_screen->LoadScene());
}

// Draws one frame with slots 0 and 2 occupied and checks the quads and text lines against
// positions worked out from the screen size.
TEST_F(CharSelectTest, SlotsButtonsAndTextsStandAtTheirPlaces) {
    Occupy(0, 101, "Aldric", 0, 7);
    Occupy(2, 103, "Cara", 6, 12);  // a job with no image and no name
    // This is 90061 seconds, one each of day, hour, minute and second. The text must read 01 : 01
    // : 01; a plain count of hours would give 25.
    g_GameData.m_ShutdownSeconds = 86400 + 3600 + 60 + 1;
    CCharacterSelect& screen = Screen();
    screen.Run();
    // Ties each button's image to its texture name, so the recorded quads can be found by name
    // below. A button without a texture is named "?", which matches none of the expected names.
    for (int i = 0; i < CCharacterSelect::kSlots; ++i) {
        Name(screen.m_SlotButtons[i].m_pTexture ? screen.m_SlotButtons[i].m_pTexture->m_Image
                                                : CSpriteImage{},
             screen.m_SlotButtons[i].m_pTexture ? screen.m_SlotButtons[i].m_pTexture->m_strName
                                                : "?");
    }
    Name(screen.m_StartButton.m_pTexture->m_Image, "start");

    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    const size_t mark = Device()->Mark();
    screen.Render();
    Device()->EndScene();

    const std::vector<Quad> quads = Quads(mark);
    const auto find = [&](const std::string& name, float x, float y) {
        return std::any_of(quads.begin(), quads.end(), [&](const Quad& q) {
            // The name need only begin with the given text, which lets names be given without
            // their ending, but the position must match exactly.
            return q.name.rfind(name, 0) == 0 && q.x == x && q.y == y;
        });
    };
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0], (Quad{"CharacterSelect/selectBG.tga", 0, 0, kW, kH}))
        << "the background first";
    // The left edge shared by the five slots; at a width of 1280 it is 320 - 215 = 105.
    const float slotX = kW / 4 - 215;
    EXPECT_TRUE(find("CharacterSelect/button/selectBtn_FI.tga", slotX, kH / 2 - 352));
    EXPECT_TRUE(find("CharacterSelect/button/selectBtn_disable.tga", slotX, kH / 2 - 225));
    EXPECT_TRUE(find("CharacterSelect/button/selectBtn_disable.tga", slotX, kH / 2 + 158));
    // Empty slots 1, 3 and 4 show the image at (40, 43); the occupied ones do not.
    for (int i : {1, 3, 4}) {
        EXPECT_TRUE(find("CharacterSelect/text/selectBtn_disable_01", slotX + 40,
                         kH / 2 + CCharacterSelect::kSlotY[i] + 43))
            << i;
    }
    // The counterpart of the loop above: slot 0 is occupied, so the same image must be missing at
    // its place.
    EXPECT_FALSE(find("CharacterSelect/text/selectBtn_disable_01", slotX + 40, kH / 2 - 352 + 43));
    EXPECT_TRUE(find("start", kW - kW / 4 - 184, kH - 89));

    const std::vector<std::string> text = TextLinesFrom(mark);
    const int x0 = kW / 4 - 215, y0 = kH / 2 - 352;
    EXPECT_TRUE(Has(text, Line("default", kW / 4 + 90, kH / 2 - 53, 0xFFFFFFFF, "01 : 01 : 01")));
    EXPECT_TRUE(Has(text, Line("default", x0 + 69, y0 + 16, 0xFF7AD4F9, "Aldric")));
    EXPECT_TRUE(Has(text, Line("default", x0 + 20, y0 + 16, 0xFFDEDEDE, "Lv. 7")));
    // "Fighter" is 7 glyphs of 7 pixels: its right edge at 298.
    EXPECT_TRUE(Has(text, Line("default", x0 + 298 - 49, y0 + 16, 0xFFDEDEDE, "Fighter")));
    EXPECT_TRUE(Has(text, "\"Map : ")) << "the map line";
    EXPECT_TRUE(Has(text, Line("default", x0 + 27, y0 + 78, 0xFFDEDEDE, "Mode : Hard")));
    // The top of slot 2, whose job 6 has no name: its level is still written.
    const int y2 = kH / 2 - 97;
    EXPECT_TRUE(Has(text, Line("default", x0 + 20, y2 + 16, 0xFFDEDEDE, "Lv. 12")));
    // Each name is counted with its quotes, as a whole text. Fighter appears once, for slot 0. If
    // job 6 fell back to one of these names, that count would be one too high, for example 2 for
    // Fighter.
    for (const char* job : {"Fighter", "Defender", "Ranger", "Archer", "Mage", "Priest"}) {
        EXPECT_EQ(std::count_if(text.begin(), text.end(),
                                [&](const std::string& l) {
                                    return l.find(std::string("\"") + job + "\"") !=
                                           std::string::npos;
                                }),
                  std::string(job) == "Fighter" ? 1 : 0)
            << "job 6 has no name: " << job;
    }
}

// The job names depend on the faction as well as on the job: job 3 under faction 1 must read
// Hunter. The faction is set before the screen is made.
TEST_F(CharSelectTest, FuryTakesItsOwnJobNames) {
    Occupy(0, 101, "Aldric", 3);
    g_GameData.m_Country = 1;
    CCharacterSelect& screen = Screen();
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    const size_t mark = Device()->Mark();
    screen.Render();
    Device()->EndScene();
    EXPECT_TRUE(Has(TextLinesFrom(mark), "\"Hunter\""));
}

// A slot described while the screen stands reaches its button through the program's hook.
TEST_F(CharSelectTest, ADescribedSlotGivesItsButtonTheJobImage) {
    CCharacterSelect& screen = Screen();
    // Looks the texture up again at each call, so the same lambda serves before and after the
    // change.
    const auto image = [&screen](int i) {
        return screen.m_SlotButtons[i].m_pTexture ? screen.m_SlotButtons[i].m_pTexture->m_strName
                                                  : std::string("none");
    };
    // Shows that the slot starts with the disabled image; otherwise the check at the end would
    // prove nothing.
    ASSERT_EQ(image(2), "CharacterSelect/button/selectBtn_disable.tga");
    InstallProgramHooks();
    Occupy(2, 103, "Cora", 0);
    // The first pair of brackets fetches the installed function and the second runs it. It has to
    // run after Occupy, since it reads the slot data as it stands.
    CharSelectButtonsHook()();
    EXPECT_EQ(image(2), "CharacterSelect/button/selectBtn_FI.tga");
    // The hooks belong to the whole program and would otherwise stay installed for later tests.
    ResetProgramHooks();
}

TEST_F(CharSelectTest, ButtonStatesFollowTheSlotsAndTheirMarks) {
    Occupy(0, 101, "Aldric", 0);
    Occupy(1, 102, "Bryn", 1);
    Occupy(3, 104, "Dane", 2);
    m_net.m_CharSlots[1].flags[0] = 1;  // must take a new name
    m_net.m_CharSlots[3].flags[1] = 1;  // marked for deletion
    CCharacterSelect& screen = Screen();
    // A frame with the pointer in the corner and no button down: it updates the button states
    // without clicking anything.
    Frame(0, 0, false);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(screen.m_SlotButtons[i].m_bEnabled, m_net.m_CharSlots[i].charId != 0) << i;
    }
    struct Case {
        int slot;
        uint8_t start, del;
    };
    // A plain character can be started and deleted. One that needs a new name can be deleted but
    // not started, and one marked for deletion allows neither.
    for (const Case c : {Case{0, 1, 1}, Case{1, 0, 1}, Case{3, 0, 0}}) {
        SCOPED_TRACE(c.slot);
        // The selection is set directly because a click on a marked slot would also open its
        // rename or restore box.
        screen.m_nSelectedSlot = c.slot;
        Frame(0, 0, false);
        EXPECT_EQ(screen.m_StartButton.m_bEnabled, c.start);
        EXPECT_EQ(screen.m_DeleteButton.m_bEnabled, c.del);
    }
}

// With slots 0 and 1 taken there is room, and the click returns 7. With all five taken it returns
// 2, and the box with message 5063 stands on the screen.
TEST_F(CharSelectTest, CreateGoesToTheFirstFreeSlotOrSaysThereIsNone) {
    Occupy(0, 101, "Aldric", 0);
    Occupy(1, 102, "Bryn", 1);
    EXPECT_EQ(ClickCreate(), 7);
    // Drops the screen built for two characters, so the next click meets one built from the full
    // set of slots.
    m_screen.reset();
    for (int i = 0; i < 5; ++i) {
        Occupy(i, 101 + i, "X", 0);
    }
    EXPECT_EQ(ClickCreate(), 2);
    EXPECT_EQ(BoxText(Screen().m_pMessageBox), "m5063");
}

// An occupied slot is not enough: nothing has been clicked, so there is no selection. Both buttons
// must then show the message and send nothing to the server.
TEST_F(CharSelectTest, StartOrDeleteWithoutASelectedCharacterSays5062) {
    Occupy(0, 101, "Aldric", 0);
    EXPECT_EQ(ClickStart(), 2);
    EXPECT_EQ(BoxText(Screen().m_pMessageBox), "m5062");
    // The first box is closed and seen to be gone, so the text read after the Delete click must
    // come from a new box.
    ClickInfoOk();
    ASSERT_EQ(Screen().m_pMessageBox, nullptr);
    EXPECT_EQ(ClickDelete(), 2);
    EXPECT_EQ(BoxText(Screen().m_pMessageBox), "m5062");
    EXPECT_TRUE(s_sent.empty());
}

// Follows the selection through three clicks: an empty slot, a plain character and one marked for
// deletion. The last two each build a preview from their slot's data.
TEST_F(CharSelectTest, AClickOnAnOccupiedSlotSelectsItAndBuildsThePreview) {
    Occupy(0, 101, "Aldric", 0);
    Occupy(2, 103, "Cara", 4);
    m_net.m_CharSlots[2].flags[1] = 1;
    CCharacterSelect& screen = Screen();
    ClickSlot(1);  // empty: no selection
    EXPECT_EQ(screen.m_nSelectedSlot, -1);
    EXPECT_EQ(m_preview, nullptr);

    ClickSlot(0);
    EXPECT_EQ(screen.m_nSelectedSlot, 0);
    EXPECT_EQ(screen.m_SlotButtons[0].m_bSelected, 1);
    // Stops the test here if no preview was built, since the lines below read through the pointer.
    ASSERT_NE(m_preview, nullptr);
    EXPECT_EQ(m_preview->id, 101u);
    EXPECT_EQ(m_preview->transparency, 0);
    EXPECT_EQ(m_preview->builtWhileLoading, 1);
    EXPECT_FLOAT_EQ(m_preview->position.x, 271.602f);
    EXPECT_FLOAT_EQ(m_preview->position.y, 0.906f);
    // The depth has a wider tolerance than the other coordinates, a thousandth, which leaves room
    // for float rounding at this size.
    EXPECT_NEAR(m_preview->position.z, 179.570f, 1e-3f);
    EXPECT_FLOAT_EQ(m_preview->facing.x, 1.301f);
    EXPECT_FLOAT_EQ(m_preview->facing.z, 0.233f);
    EXPECT_EQ(m_preview->motion, 19);

    // A slot marked for deletion: translucent, and the restore box asks.
    ClickSlot(2);
    EXPECT_EQ(m_preview->id, 103u);
    EXPECT_EQ(m_preview->transparency, 2);
    EXPECT_EQ(BoxText(screen.m_pRestoreBox), "m10093");
}

// The first half checks the order of the parts drawn for a selected character. The second removes
// the hooks for characters and worlds and expects selecting and drawing to go on without them.
TEST_F(CharSelectTest, RenderDrawsInItsOrderAndWorksWithoutAPreviewFactory) {
    Occupy(0, 101, "Aldric", 0);
    CCharacterSelect& screen = Screen();
    ClickSlot(0);
    // Drops what the world load and the selection have logged, so that the list below holds the
    // drawing alone.
    m_log.clear();
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    const size_t mark = Device()->Mark();
    screen.Render();
    Device()->EndScene();
    EXPECT_EQ(m_log, (std::vector<std::string>{"preview", "shadow", "weapons", "bones"}));
    EXPECT_TRUE(Has(Device()->Lines(mark), "vsconst c8 (0.8,0.8,0.8,1)"));

    // The screen is released first and the pointer cleared with it, as the preview it named goes
    // with the screen. The hooks are then emptied before a new screen is made.
    m_screen.reset();
    m_preview = nullptr;
    GetLobbyHooks().createCharacter = nullptr;
    GetLobbyHooks().loadWorld = nullptr;
    ClickSlot(0);
    EXPECT_EQ(Screen().m_nSelectedSlot, 0);
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    Screen().Render();
    Device()->EndScene();
}

TEST_F(CharSelectTest, TheWorldsCharacterStandsBehindThePreview) {
    ILobbyCharacter* real = nullptr;
    GetLobbyHooks().createCharacter = [&real] {
        std::unique_ptr<ILobbyCharacter> c = MakeLobbyCharacter();
        // A plain pointer is kept for looking, while ownership goes to the caller. It is good only
        // as long as the screen keeps this preview.
        real = c.get();
        return c;
    };
    Occupy(0, 101, "Aldric", 2);
    CCharacterSelect& screen = Screen();
    ClickSlot(0);
    ASSERT_NE(real, nullptr);
    const CCharacter& body = *LobbyCharacterBody(*real);
    EXPECT_EQ(body.objectId, 101u);
    EXPECT_EQ(body.name, "Aldric");
    EXPECT_EQ(body.race, 1);
    EXPECT_EQ(body.job, 2);
    EXPECT_EQ(body.loadNow, 1);
    EXPECT_EQ(body.appearanceReady, 1);
    EXPECT_FLOAT_EQ(body.position[0], 271.602f);
    EXPECT_FLOAT_EQ(body.direction[0], 1.301f);
    EXPECT_EQ(body.nextMotion, 19) << "the select pose";
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    screen.Render();
    Device()->EndScene();
    // Releases the screen, and the character with it, while the fixture still stands.
    m_screen.reset();
}

// The test goes by the pointer's place and the selection together: the same corner counts once
// slot 0 is selected, but not before.
TEST_F(CharSelectTest, ADoubleClickCountsOnlyInsideTheSelectedSlot) {
    Occupy(0, 101, "Aldric", 0);
    CCharacterSelect& screen = Screen();
    const int32_t left = kW / 4 - 215, top = kH / 2 - 352;
    m_pointer.position = {left, top};
    // Moving the pointer changes nothing by itself; the screen sees the new position after the
    // input has been updated.
    g_Input.Update();
    EXPECT_FALSE(screen.IsMouseOnSelectedSlot()) << "nothing selected";
    ClickSlot(0);
    struct Case {
        int32_t x, y;
        bool inside;
    };
    // The edges belong to the slot. Rows 0 to 104 count, so at a height of 1024, where the top is
    // 160, row 264 is inside and 265 is outside.
    for (const Case c : {Case{left, top, true}, Case{left + 301, top + 104, true},
                         Case{left - 1, top, false}, Case{left, top + 105, false}}) {
        m_pointer.position = {c.x, c.y};
        g_Input.Update();
        EXPECT_EQ(screen.IsMouseOnSelectedSlot(), c.inside) << c.x << "," << c.y;
    }
}

TEST_F(CharSelectTest, OptionTogglesTheSheetCentred) {
    struct Sheet final : ILobbyOptionSheet {
        int Update() override { return 0; }
        void Draw() override {}
        void Reload() override { ++reloads; }
        void MoveTo(int32_t px, int32_t py) override { x = px, y = py; }
        int32_t Width() const override { return 400; }
        int32_t Height() const override { return 300; }
        int reloads = 0;
        int32_t x = 0, y = 0;
    };
    Sheet* sheet = nullptr;
    // The hook must be set before Screen(), because the sheet is already expected to exist once
    // the screen is made. The screen owns it, and the plain pointer only watches.
    GetLobbyHooks().createOptionSheet = [&] {
        auto s = std::make_unique<Sheet>();
        sheet = s.get();
        return s;
    };
    Occupy(0, 101, "Aldric", 0);
    CCharacterSelect& screen = Screen();
    ASSERT_NE(sheet, nullptr);
    ClickOption();
    EXPECT_EQ(screen.m_bOptionShown, 1);
    EXPECT_EQ(sheet->reloads, 1);
    // Centring takes half the sheet from half the screen: 400 / 2 = 200 across and 300 / 2 = 150
    // down.
    EXPECT_EQ(sheet->x, kW / 2 - 200);
    EXPECT_EQ(sheet->y, kH / 2 - 150);
    ClickOption();
    EXPECT_EQ(screen.m_bOptionShown, 0);
}

// The name typed into the rename box is the committed text and the composition together; it is
// cut to the name buffer with its terminator, however long the composition runs.
TEST_F(CharSelectTest, TheNewNameIsCutToTwentyCharacters) {
    Occupy(0, 101, "Aldric", 0);
    // The mark for a new name makes the click on the slot open the rename box with the focus in
    // its name field.
    m_net.m_CharSlots[0].flags[0] = 1;
    CCharacterSelect& screen = Screen();
    ClickSlot(0);
    ASSERT_NE(screen.m_pRenameBox, nullptr);
    ASSERT_EQ(screen.m_bNameFocus, 1);
    // The committed text fills its limit of 13 exactly and the composition adds 17, 30 in all. The
    // cut at 20 keeps the first 7 of the composition, n to t.
    g_Input.m_IMEEdit.m_nMaxLength = 13;
    g_Input.m_IMEEdit.SetText(u"Abcdefghijklm");
    g_Input.m_IMEEdit.m_Composition = u"nopqrstuvwxyzABCD";
    ASSERT_EQ(Device()->BeginScene(), Result::Ok);
    // The name is read after a Render, with no other call between setting the text and checking
    // it.
    screen.Render();
    Device()->EndScene();
    EXPECT_EQ(std::u16string(screen.m_NewName).size(), 20u);
    EXPECT_EQ(std::u16string(screen.m_NewName), u"Abcdefghijklmnopqrst");
    // The terminator sits at index 20, so the buffer needs 21 places for 20 characters.
    EXPECT_EQ(screen.m_NewName[20], u'\0');
}

}  // namespace
}  // namespace lobby_test
