// The game master's petition form: the choice of action, the requests of "done", the forward's
// name stage and its cancel, the IME's limits, the click sound and what the form shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/code_page.h"
#include "tests/support/hex.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/quest/gm_petition_form.h"

namespace ui_test {
namespace {

using velmor::test::ToHex;

// The four bytes differ so that their order shows: the requests below carry this id as 04 03 02
// 01, low byte first.
constexpr uint32_t kPetitionId = 0x01020304;
// 2024-03-07 09:05:00.
constexpr uint32_t kDate = 24u << 26 | 3u << 22 | 7u << 17 | 9u << 12 | 5u << 6;

// Each test builds its own form from the petition filled in here, drives it through the harness
// and compares the requests the harness collected.
class PetitionFormTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // This puts the screen's centre at 512, 384, from which the click points and text
        // positions below are worked out.
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        petition.id = 7;
        petition.value1 = kPetitionId;
        petition.value2 = kDate;
        std::snprintf(petition.name, sizeof(petition.name), "Asker");
        // One character more than a line holds, so drawing has to break the text into 56 and 1.
        const std::u16string text(57, u'x');
        // The braces zero the whole array, so the element after the 57 copied characters stays as
        // the terminator.
        petition.text = new char16_t[text.size() + 1]{};
        std::copy(text.begin(), text.end(), petition.text);
    }

    // A click on button i (0..3) of the form; the result of its press frame.
    int32_t ClickButton(CGMInterFaceForm& form, int32_t i) {
        // The point lies 40 px right of the button's left edge at y = 384 + 170 = 554.
        return h
            .Press(CGMInterFaceForm::ButtonLeft(i) + 40, 768 / 2 + 170,
                   [&] { return form.Update(); })
            .first;
    }
    // Goes to bytes and back, so the spaces that set the fields apart drop out before the
    // comparison with Sent().
    static std::string Hex(const std::string& spaced) {
        return ToHex(velmor::test::FromHex(spaced));
    }
    // Reading empties the harness's list, so a later call returns just what was sent since this
    // one.
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : h.TakeRequests()) {
            out.push_back(ToHex(record));
        }
        return out;
    }

    velmor::test::WindowHarness h;
    USER_QUQUE petition;
};

TEST_F(PetitionFormTest, DoneWithNothingTypedSendsTheTerminatorAlone) {
    CGMInterFaceForm form(petition);
    EXPECT_EQ(ClickButton(form, 1), 1);  // answer
    EXPECT_EQ(form.m_nAction, CGMInterFaceForm::kAnswer);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ClickButton(form, 0), 1) << "only the third and fourth buttons remain";
    EXPECT_EQ(ClickButton(form, 2), 0);
    // The fields are the code, the action 02, the id, a 16-bit count and the text. The count
    // includes the terminator, so an empty text gives 1 and a single zero unit.
    EXPECT_EQ(Sent(), (std::vector<std::string>{Hex("02f2 02 04030201 0100 0000")}));
}

TEST_F(PetitionFormTest, TypedTextGoesWithHoldAndDelete) {
    // Button 2 plays two parts: on a fresh form it chooses an action, and once an action is chosen
    // it is "done". A new form for each round starts again from the choice.
    for (const int32_t button : {0, 2}) {
        CGMInterFaceForm form(petition);
        ClickButton(form, button);
        g_Input.m_IMEEdit.SetText(u"ok");
        EXPECT_EQ(ClickButton(form, 2), 0);
        const std::string action = button == 0 ? "01" : "03";
        EXPECT_EQ(
            Sent(),
            (std::vector<std::string>{Hex("02f2 " + action + " 04030201 0300 6f00 6b00 0000")}));
    }
}

TEST_F(PetitionFormTest, ForwardAsksForTheNameThenSendsItInItsField) {
    CGMInterFaceForm form(petition);
    ClickButton(form, 3);
    g_Input.m_IMEEdit.SetText(u"see");
    // A frame without a click lets Update run in the new stage before its length limit is read.
    h.Idle();
    form.Update();
    EXPECT_EQ(g_Input.m_IMEEdit.m_nMaxLength, 1000);
    EXPECT_EQ(ClickButton(form, 2), 1) << "\"enter name\" opens the name stage";
    EXPECT_EQ(form.m_nNameStage, 1);
    EXPECT_TRUE(g_Input.m_IMEEdit.GetText().empty());
    EXPECT_EQ(form.m_Text, u"see") << "the text keeps what was typed";
    h.Idle();
    form.Update();
    EXPECT_EQ(g_Input.m_IMEEdit.m_nMaxLength, 20);
    g_Input.m_IMEEdit.SetText(u"GmBob");
    EXPECT_EQ(ClickButton(form, 2), 0);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // This request has no action byte. The name fills 21 bytes, 5 letters and 16 zeros, which
    // leaves room for a terminator after the 20 characters the IME allows.
    EXPECT_EQ(sent[0], Hex("03f2 04030201 476d426f62 00000000000000000000000000000000"
                           "0400 7300 6500 6500 0000"));
    // Two hex digits make a byte: 2 for the code, 4 for the id, 21 for the name and 2 for the
    // count give 29, then four 16-bit units for "see" and its terminator.
    EXPECT_EQ(sent[0].size() / 2, 29u + 2 * 4);
}

TEST_F(PetitionFormTest, CancelInTheNameStageGoesBackToTheFourButtons) {
    CGMInterFaceForm form(petition);
    ClickButton(form, 3);
    ClickButton(form, 2);
    g_Input.m_IMEEdit.SetText(u"Gm");
    EXPECT_EQ(ClickButton(form, 3), 1);
    EXPECT_EQ(form.m_nAction, CGMInterFaceForm::kNone);
    EXPECT_EQ(form.m_nNameStage, 0);
    EXPECT_TRUE(g_Input.m_IMEEdit.GetText().empty());
    EXPECT_TRUE(Sent().empty());
    // Discards the plays counted so far, so the next count covers one click.
    h.SoundPlays();
    ClickButton(form, 1);
    EXPECT_EQ(h.SoundPlays(), 1) << "every button click plays the click sound";
    h.Click(10, 10, [&] { return form.Update(); });
    EXPECT_EQ(h.SoundPlays(), 0) << "outside the buttons nothing";
}

TEST_F(PetitionFormTest, ShowsThePetitionInLinesOfFiftySixAndItsDate) {
    EXPECT_EQ(CGMInterFaceForm::DateLine(kDate), u"날  짜: 2024-03-07 09:05:00");
    CGMInterFaceForm form(petition);
    Mark();
    mark_ = Device()->Mark();
    form.Draw();
    const std::string full = plat::Utf16ToUtf8(std::u16string(56, u'x'));
    std::vector<std::string> petitionLines;
    for (const std::string& line : TextLines()) {
        // Keeps the lines whose quoted text starts with x, which leaves out the form's labels and
        // date.
        if (line.find("\"x") != std::string::npos) {
            petitionLines.push_back(line);
        }
    }
    ASSERT_EQ(petitionLines.size(), 2u);
    // The second line stands 15 px below the first, at the same left edge.
    EXPECT_EQ(petitionLines[0], Line("default", 512 - 170, 384 - 60, 0xFFFFFFFF, full));
    EXPECT_EQ(petitionLines[1], Line("default", 512 - 170, 384 - 45, 0xFFFFFFFF, "x"));
}

}  // namespace
}  // namespace ui_test
