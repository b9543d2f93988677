// The game master's petition form drawn by the OpenGL backend on the render fixture's
// 1000 x 800 screen: its black square, grey band and buttons, checked by pixel probes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/quest/gm_petition_form.h"

namespace render_test {
namespace {

using velmor::test::Picture;

constexpr Color kFormGrey = 0xFF555555;

class PetitionFormGlTest : public UiGlTest {};

TEST_F(PetitionFormGlTest, ThePetitionFormsSquareBandAndButtonsStandAroundTheScreensCentre) {
    USER_QUQUE petition;
    petition.id = 1;
    const std::u16string text(57, u'x');
    petition.text = new char16_t[text.size() + 1]{};
    std::copy(text.begin(), text.end(), petition.text);
    Picture picture;
    {
        CGMInterFaceForm form(petition);
        picture = Frame([&] { form.Draw(); }, kClear);
    }
    ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth * kHeight));
    const int32_t cx = kWidth / 2, cy = kHeight / 2;
    struct Probe {
        int32_t x, y;
        Color want;
    };
    const Probe probes[] = {
        {cx - 190, cy - 190, kFormGrey},                                  // the band
        {cx + 195, cy - 105, kFormGrey},                                  // its lower right
        {cx - 195, cy - 95, kBlack},                                      // the square under it
        {cx + 195, cy + 195, kBlack},                                     // its lower right
        {CGMInterFaceForm::ButtonLeft(0) + 5, cy + 150 + 35, kFormGrey},  // the first button
        {CGMInterFaceForm::ButtonLeft(3) + 75, cy + 150 + 5, kFormGrey},  // the last button
        {cx - 205, cy, kClear},
        {cx, cy + 205, kClear},
        {cx, cy - 205, kClear},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(At(picture, p.x, p.y), p.want)
            << p.x << "," << p.y << " " << std::hex << At(picture, p.x, p.y);
    }
}

}  // namespace
}  // namespace render_test
