/*
 * Checks how a locale name is judged Korean and how the system input method derives its answer
 * from the environment. LocaleVariables isolates the second test from the variables of the machine
 * it runs on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ime/ime.h"

namespace plat {
namespace {

TEST(InputLanguageTest, OnlyKoreanLocaleNamesAreKorean) {
    struct Case {
        const char* locale;
        bool korean;
    };
    // Only the whole language part counts: "kok_IN" begins with the same two letters but is
    // another language. Empty, too short and null names are answered with false.
    const Case cases[] = {
        {"ko_KR.UTF-8", true}, {"ko_KR", true},  {"ko", true},         {"ko.eucKR", true},
        {"ko@latin", true},    {"kok_IN", false}, {"en_US.UTF-8", false}, {"C", false},
        {"", false},           {"k", false},     {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocaleIsKorean(c.locale), c.korean) << (c.locale ? c.locale : "null");
    }
}

// Sets the locale variables for one test and puts them back.
class LocaleVariables {
public:
    LocaleVariables() {
        for (int i = 0; i < 3; ++i) {
            if (const char* v = std::getenv(kNames[i])) {
                // The value is copied before unsetenv, which may invalidate the pointer from
                // getenv.
                m_saved[i] = v;
            }
            unsetenv(kNames[i]);
        }
    }
    ~LocaleVariables() {
        for (int i = 0; i < 3; ++i) {
            // The optional tells a variable that was not set from one that was set but empty, so
            // each goes back to what it was.
            if (m_saved[i]) {
                setenv(kNames[i], m_saved[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};

private:
    std::optional<std::string> m_saved[3];
};

TEST(InputLanguageTest, TheSystemInputLanguageFollowsTheLocaleAndIsNotKoreanByDefault) {
    LocaleVariables variables;
    // One object is asked throughout, so its answer must follow the environment at each call and
    // not be remembered.
    IIme& ime = Ime();
    EXPECT_FALSE(ime.InputLanguageIsKorean());
    setenv("LANG", "ko_KR.UTF-8", 1);
    EXPECT_TRUE(ime.InputLanguageIsKorean());
    // LC_ALL decides over LANG, and an empty one does not count.
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_FALSE(ime.InputLanguageIsKorean());
    setenv("LC_ALL", "", 1);
    EXPECT_TRUE(ime.InputLanguageIsKorean());

    // LANG still names Korean here, so the scripted input method does not look at the environment.
    ScriptedIme scripted;
    EXPECT_FALSE(scripted.InputLanguageIsKorean());
}

}  // namespace
}  // namespace plat
