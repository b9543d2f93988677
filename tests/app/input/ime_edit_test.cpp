#include "app/input/ime_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "app/settings/settings.h"
#include "platform/core/code_page.h"
#include "platform/ime/ime.h"

namespace {

// Every character 10 pixels wide; a scripted input method that records cancellations.
class IMEEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetIme(&ime_);
        IMEEditHooks hooks;
        hooks.measure = [](std::u16string_view text) {
            return static_cast<int32_t>(text.size()) * 10;
        };
        SetIMEEditHooks(std::move(hooks));
        edit_.m_hWnd = plat::WindowHandle{7};
    }
    void TearDown() override {
        SetIMEEditHooks({});
        plat::SetIme(nullptr);
        g_Settings.LOGIN.LANGUAGE = 0;
    }
    void Type(const std::string& text) {
        for (char c : text) {
            edit_.OnChar(static_cast<uint8_t>(c));
        }
    }

    plat::ScriptedIme ime_;
    CIMEEdit edit_;
};

TEST_F(IMEEditTest, TypedTextKeepsToTheMaximumLength) {
    Type("abcdefghijklmnopqrst");
    ASSERT_EQ(edit_.GetText().size(), 20u);
    Type("u");
    EXPECT_EQ(edit_.GetText(), u"abcdefghijklmnopqrst");
    edit_.OnComposition(u"\uAC00", 1);
    EXPECT_TRUE(edit_.GetCompositionText().empty());
    ASSERT_EQ(ime_.cancelled.size(), 1u);
    EXPECT_EQ(ime_.cancelled[0], plat::WindowHandle{7});
    // A committed result is cut to the limit too.
    edit_.m_nMaxLength = 21;
    edit_.OnResult(u"xyz");
    EXPECT_EQ(edit_.GetText().size(), 21u);
}

TEST_F(IMEEditTest, ControlCharactersBackspaceAndApostrophe) {
    edit_.OnChar(8);  // nothing to remove
    EXPECT_TRUE(edit_.GetText().empty());
    Type("ab\t\r'c");
    EXPECT_EQ(edit_.GetText(), u"abc");
    edit_.OnChar(8);
    EXPECT_EQ(edit_.GetText(), u"ab");
    edit_.m_bAllowApostrophe = 1;
    Type("'");
    EXPECT_EQ(edit_.GetText(), u"ab'");
    plat::SetAnsiCodePage(1252);
    edit_.OnChar(0xE4);
    EXPECT_EQ(edit_.GetText(), u"ab'\u00E4");
    plat::ResetAnsiCodePage();
}

TEST_F(IMEEditTest, DigitsOnlyFromTheFlagOrTheHandlerHook) {
    edit_.m_bDigitsOnly = 1;
    Type("a1b2");
    edit_.OnComposition(u"\uAC00", 1);
    edit_.OnResult(u"\uAC00");
    EXPECT_EQ(edit_.GetText(), u"12");
    EXPECT_TRUE(edit_.GetCompositionText().empty());

    edit_.m_bDigitsOnly = 0;
    bool handlerDigits = true;
    IMEEditHooks hooks;
    hooks.digitsOnly = [&] { return handlerDigits; };
    SetIMEEditHooks(std::move(hooks));
    Type("x3");
    EXPECT_EQ(edit_.GetText(), u"123");
    handlerDigits = false;
    Type("x");
    EXPECT_EQ(edit_.GetText(), u"123x");
}

TEST_F(IMEEditTest, HangulCompositionAndResult) {
    Type("ab");
    edit_.OnComposition(u"\uD55C", 1);
    EXPECT_EQ(edit_.GetCompositionText(), u"\uD55C");
    edit_.OnResult(u"\uD55C'");  // syllable with an apostrophe: only the syllable
    EXPECT_EQ(edit_.GetText(), u"ab\uD55C");
    edit_.m_bAllowApostrophe = 1;
    edit_.OnResult(u"\uD55C'");
    EXPECT_EQ(edit_.GetText(), u"ab\uD55C\uD55C'");

    // A Korean composition that would pass the limit is dropped and cancelled.
    edit_.m_nMaxLength = 5;
    edit_.OnComposition(u"\uAC00", 1);
    EXPECT_TRUE(edit_.GetCompositionText().empty());
    EXPECT_EQ(ime_.cancelled.size(), 1u);
}

TEST_F(IMEEditTest, ResetClearsEverythingAndCancels) {
    Type("abc");
    edit_.OnComposition(u"\u304B", 1);
    edit_.m_Reading = u"ka";
    edit_.m_nScrollOffset = 2;
    edit_.m_bNoScrolling = 1;
    edit_.m_bCandidatesOpen = 1;
    edit_.Reset();
    EXPECT_TRUE(edit_.GetText().empty());
    EXPECT_TRUE(edit_.GetCompositionText().empty());
    EXPECT_FALSE(edit_.HasContent());
    EXPECT_EQ(edit_.m_nScrollOffset, 0);
    EXPECT_EQ(edit_.m_bNoScrolling, 0);
    EXPECT_EQ(edit_.m_bCandidatesOpen, 0);
    EXPECT_EQ(ime_.cancelled.size(), 1u);
}

TEST_F(IMEEditTest, CompositionCopyStaysInsideTheCallersBuffer) {
    edit_.OnComposition(u"\u304B\u304D\u304F", 3);
    char16_t small[3] = {u'x', u'x', u'x'};
    EXPECT_EQ(edit_.GetComposition(small, 3), 3);
    EXPECT_EQ(std::u16string(small), u"\u304B\u304D");
    char16_t large[8];
    EXPECT_EQ(edit_.GetComposition(large, 8), 3);
    EXPECT_EQ(std::u16string(large), u"\u304B\u304D\u304F");
}

TEST_F(IMEEditTest, ScrollOffsetIsTheSmallestThatFits) {
    edit_.m_nWidthLimit = 50;
    edit_.m_nMaxLength = 100;
    struct Case {
        std::u16string text;
        int32_t offset;
    };
    for (const Case& c : {Case{u"abc", 0}, Case{u"abcde", 0}, Case{u"abcdefgh", 3}, Case{u"", 0}}) {
        edit_.SetText(c.text);
        EXPECT_EQ(edit_.m_nScrollOffset, c.offset);
        EXPECT_EQ(edit_.GetVisibleText(), c.text.substr(static_cast<size_t>(c.offset)));
    }
    edit_.SetText(u"abcdefgh");
    edit_.SetText(u"ab");  // shorter again: back to 0
    EXPECT_EQ(edit_.UpdateScrollOffset(), 0);
    edit_.m_bNoScrolling = 1;
    edit_.m_nScrollOffset = 1;
    edit_.SetText(u"abcdefgh");
    EXPECT_EQ(edit_.m_nScrollOffset, 1);
}

TEST(IsValidName, ByLanguage) {
    struct Case {
        const char* name;
        bool german, other;
    };
    const Case cases[] = {
        {"", true, true},         {"Rhea42", true, true},        {"Rhea Moon", true, false},
        {"a-b.c_d", true, false}, {"M\xFC\x6Cler", true, false}, {"\xDF", true, false},
        {"Rh!ea", false, false},  {"\xE9", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Settings.LOGIN.LANGUAGE = 1;
        EXPECT_EQ(IsValidNameA(c.name), c.german);
        g_Settings.LOGIN.LANGUAGE = 0;
        EXPECT_EQ(IsValidNameA(c.name), c.other);
    }
    g_Settings.LOGIN.LANGUAGE = 1;
    EXPECT_TRUE(IsValidNameW(u"Rhea Moon"));
    EXPECT_FALSE(IsValidNameW(u"M\u00FCller"));  // umlauts only in the ANSI form
    g_Settings.LOGIN.LANGUAGE = 0;
    EXPECT_FALSE(IsValidNameW(u"Rhea Moon"));
    EXPECT_TRUE(IsValidNameW(u""));
}

}  // namespace
