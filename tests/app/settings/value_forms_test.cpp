/*
 * Pins how setting texts become switches, numbers and floats. Each converter takes a default,
 * which counts only for an empty text: unreadable text gives 0 for numbers and floats, and 1 for
 * switches.
 */
#include "app/settings/value_forms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SwitchCase {
    const char* text;
    int32_t defaultValue;
    int32_t expected;
};

TEST(SettingsValueForms, OnlyExactFalseTurnsASwitchOff) {
    // The match is exact, so lower case or a trailing space leaves the switch on. The defaults
    // mostly oppose the expected value, to show that the text decided.
    const SwitchCase cases[] = {
        {"FALSE", 1, 0}, {"false", 1, 1},  {"False", 0, 1}, {"no", 0, 1}, {"0", 0, 1},
        {"TRUE", 0, 1},  {"FALSE ", 1, 1}, {"", 1, 1},      {"", 0, 0},
    };
    for (const SwitchCase& c : cases) {
        EXPECT_EQ(SwitchFromText(c.text, c.defaultValue), c.expected)
            << "text \"" << c.text << "\" default " << c.defaultValue;
    }
}

struct NumberCase {
    const char* text;
    int32_t expected;
};

TEST(SettingsValueForms, NumbersReadLikeAtoi) {
    const NumberCase cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"  \t-7", -7},
        {"+15", 15},
        {"- 5", 0},
        {"0x10", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const NumberCase& c : cases) {
        // 99 is no expected result, so "abc" giving 0 shows the default unused. Values beyond
        // int32_t stop at its limits.
        EXPECT_EQ(NumberFromText(c.text, 99), c.expected) << "text \"" << c.text << "\"";
    }
    EXPECT_EQ(NumberFromText("", 1280), 1280);
}

TEST(SettingsValueForms, FloatsReadLikeAtof) {
    EXPECT_FLOAT_EQ(FloatFromText("0.5", 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(FloatFromText(" 2.25xyz", 1.0f), 2.25f);
    EXPECT_FLOAT_EQ(FloatFromText("abc", 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(FloatFromText("", 1.0f), 1.0f);
}

}  // namespace
