/*
 * Checks the whole path from the INI files and command line words to the global settings. A test
 * writes a file into its own temporary folder, calls ReadAllSettings on that folder and compares
 * g_Settings, g_BillingSettings or GetViewDistance with the expected result. Because these globals
 * outlive a single read, loops over several cases call ResetSettings before each one. Many tests
 * pin down the difference between a missing key, an empty value and a value that is present but
 * not understood, since these often end differently.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/settings/billing_settings.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"
#include "tests/support/report_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/writers/ini_writer.h"

namespace {

using velmor::test::IniWriter;
using velmor::test::TempDir;

// Base for the tests that read files. The reset in SetUp gives a known start, and the one in
// TearDown keeps the values read here from reaching tests that run later in the same process.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override { ResetSettings(); }

    // Writes CONFIG.INI into the test's program folder and reads every setting.
    void ReadConfig(const IniWriter& config, std::vector<std::string> words = {"start"}) {
        // The file has to exist before the read, because ReadAllSettings receives just the folder
        // and finds CONFIG.INI in it. The default words hold no login address, which would be the
        // second word.
        config.WriteTo(m_dir, "CONFIG.INI");
        ReadAllSettings(words, m_dir.Path());
    }
    void ReadVideo(std::string_view key, std::string_view value) {
        ReadConfig(IniWriter().Section("VIDEO").Key(key, value));
    }

    // GoogleTest builds a new fixture object for each test, so a file written by one test is not
    // seen by the next. Reads within one test share this folder.
    TempDir m_dir;
};

TEST_F(SettingsFileTest, MissingFilesGiveEveryDefault) {
    // Declared before the read so that it is in place while the files are looked for; the empty
    // summary then shows that missing files are not reported as a problem.
    velmor::test::ReportCapture reports;
    ReadAllSettings(std::vector<std::string>{"start"}, m_dir.Path());
    EXPECT_TRUE(reports.Summary().empty());

    EXPECT_EQ(g_Settings.ConfigIniPath, m_dir.Path() + "/CONFIG.INI");
    // A freshly built Settings serves as the reference for the two key tables below, whose numbers
    // are spelled out in TheDefaultKeyTable.
    const Settings defaults;
    EXPECT_EQ(g_Settings.TUTORIAL.MOUSE, 1);
    EXPECT_EQ(g_Settings.TUTORIAL.ITEM, 1);
    EXPECT_EQ(g_Settings.VIDEO.FULLSCREEN, 1);
    EXPECT_EQ(g_Settings.VIDEO.SIZE_X, 1280);
    EXPECT_EQ(g_Settings.VIDEO.SIZE_Y, 1024);
    // Layout and aspect are derived values: they are what the default size of 1280x1024 selects.
    EXPECT_EQ(g_Settings.m_nScreenLayout, 2);
    EXPECT_EQ(g_Settings.m_fAspect, 1.25f);
    EXPECT_EQ(g_Settings.VIDEO.COLOR, 1);
    EXPECT_EQ(g_Settings.VIDEO.GLOW_LEVEL, 2);
    EXPECT_EQ(g_Settings.VIDEO.GAMMA, 2);
    EXPECT_EQ(g_Settings.VIDEO.RANGE, 1);
    EXPECT_EQ(g_Settings.VIDEO.TEXTURE, 2);
    EXPECT_EQ(g_Settings.m_nTextureSizeLimit, -1);
    EXPECT_EQ(g_Settings.VIDEO.SHADOW, 1);
    EXPECT_EQ(g_Settings.VIDEO.WATER, 0);
    EXPECT_EQ(g_Settings.VIDEO.CLOAK, 1);
    EXPECT_EQ(g_Settings.VIDEO.HELMET, 1);
    EXPECT_EQ(g_Settings.VIDEO.WEAPONEFF, 1);
    EXPECT_EQ(g_Settings.VIDEO.REDUCEEFF, 1.0f);
    EXPECT_EQ(g_Settings.VIDEO.SKILLWNDLOCK, 0);
    EXPECT_EQ(g_Settings.VIDEO.GUILDCLOAK, 0);
    EXPECT_EQ(g_Settings.SOUND.VOL_BGM, 6);
    // The stored level is 6, while the derived volume is 0, the loudest of the values these tests
    // expect. Lower levels give negative numbers.
    EXPECT_EQ(g_Settings.m_nBgmVolume, 0);
    EXPECT_EQ(g_Settings.m_nEffectVolume, 0);
    EXPECT_EQ(g_Settings.m_nWorldVolume, 0);
    EXPECT_EQ(g_Settings.SOUND.DANGER_DETECT, 1);
    EXPECT_EQ(g_Settings.USER.USE_MOUSE, 1);
    EXPECT_EQ(g_Settings.USER.INV_MOUSE, 0);
    EXPECT_EQ(g_Settings.USER.MOUSE_SENSITIVITY, 3);
    EXPECT_EQ(g_Settings.USER.SHOW_INTERFACE, 1);
    EXPECT_EQ(g_Settings.m_bInterfaceVisible, 1);
    EXPECT_EQ(g_Settings.USER.REJECT_TRADE, 0);
    EXPECT_EQ(g_Settings.USER.HIDE_DAMAGE, 0);
    EXPECT_EQ(g_Settings.ADVANCED.TARGET, 0);
    EXPECT_EQ(g_Settings.ADVANCED.MAPEFFECTS, 1);
    EXPECT_EQ(g_Settings.ADVANCED.ASYNCLOAD, 0);
    EXPECT_EQ(g_Settings.ADVANCED.ANIMATIONS, 0);
    for (int n = 0; n < kKeyBindingCount; ++n) {
        EXPECT_EQ(g_Settings.OPTION.KEY[n], defaults.OPTION.KEY[n]) << "KEY" << n;
    }
    for (int n = 0; n < kAddKeyBindingCount; ++n) {
        EXPECT_EQ(g_Settings.OPTION.ADD_KEY[n], defaults.OPTION.ADD_KEY[n]) << "ADD_KEY" << n;
    }
    EXPECT_EQ(g_Settings.LOGIN.LANGUAGE, 0);
    EXPECT_EQ(g_BillingSettings.BASE_ADDRESS, "") << "no billing page unless the file names one";
    EXPECT_EQ(g_BillingSettings.ACCOUNT_ADDRESS, "");
    EXPECT_EQ(g_Settings.m_LoginServerAddress, "0.0.0.0");
    // The fog runs from the distance of kind 1 to that of kind 2, which are 200 and 300 at the
    // default range level 1.
    EXPECT_EQ(g_Settings.m_fFogStart, 200);
    EXPECT_EQ(g_Settings.m_fFogEnd, 300);
    EXPECT_EQ(g_Settings.m_bFogEasing, 0);
    EXPECT_EQ(g_Settings.m_fNearPlane, 0.1f);
    EXPECT_EQ(FindChatColor(g_Settings.m_ChatTextColors, "CHAT_CHATTO_STRING_COLOR").red, 202);
    EXPECT_EQ(FindChatColor(g_Settings.m_ChatNameColors, "CHAT_ADMIN_NAME_COLOR").green, 8);
}

TEST_F(SettingsFileTest, TheDefaultKeyTable) {
    // The numbers are written out here on purpose: other tests compare against a default Settings
    // object and would not notice a changed default.
    const Settings defaults;
    EXPECT_EQ(
        (std::vector<int32_t>(std::begin(defaults.OPTION.KEY), std::end(defaults.OPTION.KEY))),
        (std::vector<int32_t>{30, 17, 16, 15, 52, 32, 31, 18, 17, 57,
                              20, 37, 22, 24, 47, 23, 48, 34, 50, 1}));
    EXPECT_EQ((std::vector<int32_t>(std::begin(defaults.OPTION.ADD_KEY),
                                    std::end(defaults.OPTION.ADD_KEY))),
              (std::vector<int32_t>{79, 80, 81, 75, 76, 77, 71, 72, 73, 82}));
}

TEST_F(SettingsFileTest, AnUnreadableOrMalformedFileGivesTheDefaults) {
    velmor::test::ReportCapture reports;
    // A folder where the file should be cannot be read as a file.
    m_dir.Write("CONFIG.INI/inside", "x");
    ReadAllSettings(std::vector<std::string>{"start"}, m_dir.Path());
    EXPECT_EQ(g_Settings.VIDEO.SHADOW, 1);
    EXPECT_EQ(g_Settings.VIDEO.SIZE_X, 1280);

    // A second folder is needed because CONFIG.INI in m_dir is already a directory.
    TempDir other;
    std::string junk(5000, '\0');
    for (size_t i = 0; i < junk.size(); ++i) {
        // Since 251 is prime and does not divide 131, the bytes run through all values from 0 to
        // 250 before repeating, including zero bytes and line breaks. The text added after them
        // brings an unclosed section, lines without a key name, an empty section name and a key
        // without an equals sign.
        junk[i] = static_cast<char>((i * 131) % 251);
    }
    other.Write("CONFIG.INI", junk + "\r\n[VIDEO\r\n=\r\n==\r\n[]\r\nSHADOW\r\n");
    ResetSettings();
    ReadAllSettings(std::vector<std::string>{"start"}, other.Path());
    EXPECT_EQ(g_Settings.VIDEO.SHADOW, 1);
    EXPECT_EQ(g_Settings.VIDEO.GAMMA, 2);
    EXPECT_TRUE(reports.Summary().empty());
}

// A missing or empty value gives the default of the switch, which is on for SHADOW and off for
// WATER. Any other text listed here turns it on unless it is exactly FALSE in capitals, so WATER=0
// gives 1 and SHADOW=false stays 1.
TEST_F(SettingsFileTest, SwitchForms) {
    const struct {
        const char* key;
        const char* value;  // nullptr: the key is missing
        int32_t expected;
    } cases[] = {
        {"SHADOW", "FALSE", 0}, {"SHADOW", "false", 1}, {"SHADOW", "False", 1}, {"SHADOW", "no", 1},
        {"SHADOW", "TRUE", 1},  {"SHADOW", "", 1},      {"SHADOW", nullptr, 1}, {"WATER", "", 0},
        {"WATER", nullptr, 0},  {"WATER", "0", 1},      {"WATER", "FALSE", 0},
    };
    for (const auto& c : cases) {
        ResetSettings();
        IniWriter config;
        config.Section("VIDEO");
        if (c.value) {
            config.Key(c.key, c.value);
        }
        ReadConfig(config);
        const int32_t actual =
            std::string(c.key) == "SHADOW" ? g_Settings.VIDEO.SHADOW : g_Settings.VIDEO.WATER;
        EXPECT_EQ(actual, c.expected) << c.key << "=" << (c.value ? c.value : "(missing)");
    }
}

// Leading blanks are skipped and reading stops at the first character that is not part of the
// number, so 12abc gives 12. Text without a number gives 0 and not the default; just the empty
// value falls back to 2. Negative numbers are stored unchanged for this key.
TEST_F(SettingsFileTest, NumberFormsAndNames) {
    const struct {
        const char* value;
        int32_t expected;
    } cases[] = {{"12abc", 12}, {"abc", 0}, {" 7", 7}, {"", 2}, {"-3", -3}};
    for (const auto& c : cases) {
        ResetSettings();
        ReadVideo("GAMMA", c.value);
        EXPECT_EQ(g_Settings.VIDEO.GAMMA, c.expected) << "GAMMA=" << c.value;
    }
    // Section and key names match in any letter case, as the profile functions do.
    ResetSettings();
    ReadConfig(IniWriter().Section("video").Key("gamma", "4"));
    EXPECT_EQ(g_Settings.VIDEO.GAMMA, 4);
}

TEST_F(SettingsFileTest, ValuesAreCutAt259Characters) {
    // The language digit inside the first 259 characters is read; one further on is cut off.
    ReadConfig(IniWriter().Section("LOGIN").Key("LANGUAGE", std::string(258, '0') + "3"));
    // 258 zeros and the digit make exactly 259 characters, so the 3 is kept and the number reads
    // as 3.
    EXPECT_EQ(g_Settings.LOGIN.LANGUAGE, 3);
    ResetSettings();
    ReadConfig(IniWriter().Section("LOGIN").Key("LANGUAGE", std::string(259, '0') + "3"));
    // With 259 zeros the digit is character 260. The cut leaves zeros alone, and the value is 0.
    EXPECT_EQ(g_Settings.LOGIN.LANGUAGE, 0);
}

TEST_F(SettingsFileTest, TheBillingAddressesAreReadAsWritten) {
    ReadConfig(IniWriter()
                   .Section("BILLING")
                   .Key("BASE_ADDRESS", "https://billing.example/")
                   .Key("ACCOUNT_ADDRESS", "https://account.example/"));
    EXPECT_EQ(g_BillingSettings.BASE_ADDRESS, "https://billing.example/");
    EXPECT_EQ(g_BillingSettings.ACCOUNT_ADDRESS, "https://account.example/");
}

// SIZE_X and SIZE_Y are written back after the layout is chosen, so the settings hold the size in
// use and not the one in the file: 800x600 is stored as 1024x768.
TEST_F(SettingsFileTest, ScreenSizePicksLayout) {
    const struct {
        const char* x;
        const char* y;
        int32_t width, height, layout;
        float aspect;
    } cases[] = {
        {"800", "600", 1024, 768, 1, 1.25f},    {"800", "500", 800, 500, 1, 1.25f},
        {"1280", "1024", 1280, 1024, 2, 1.25f}, {"1920", "1080", 1920, 1080, 11, 1.7777778f},
        {"1366", "768", 1366, 768, 1, 1.25f},   {"1280", "720", 1280, 720, 6, 1.7777778f},
    };
    for (const auto& c : cases) {
        ResetSettings();
        ReadConfig(IniWriter().Section("VIDEO").Key("SIZE_X", c.x).Key("SIZE_Y", c.y));
        EXPECT_EQ(g_Settings.VIDEO.SIZE_X, c.width) << c.x << "x" << c.y;
        EXPECT_EQ(g_Settings.VIDEO.SIZE_Y, c.height) << c.x << "x" << c.y;
        EXPECT_EQ(g_Settings.m_nScreenLayout, c.layout) << c.x << "x" << c.y;
        EXPECT_EQ(g_Settings.m_fAspect, c.aspect) << c.x << "x" << c.y;
    }
}

// The words are matched in capitals. An unknown word such as ULTRA or high shares level 0 with LOW
// but gets a limit of 0 instead of 64, so the level alone does not tell the two apart. An empty
// value counts as missing and gives HIGH.
TEST_F(SettingsFileTest, TextureLevels) {
    const struct {
        const char* value;  // nullptr: missing
        int32_t level, limit;
    } cases[] = {
        {nullptr, 2, -1}, {"HIGH", 2, -1}, {"MIDDLE", 1, 128}, {"LOW", 0, 64},
        {"ULTRA", 0, 0},  {"high", 0, 0},  {"", 2, -1},
    };
    for (const auto& c : cases) {
        ResetSettings();
        IniWriter config;
        config.Section("VIDEO");
        if (c.value) {
            config.Key("TEXTURE", c.value);
        }
        ReadConfig(config);
        EXPECT_EQ(g_Settings.VIDEO.TEXTURE, c.level) << (c.value ? c.value : "(missing)");
        EXPECT_EQ(g_Settings.m_nTextureSizeLimit, c.limit) << (c.value ? c.value : "(missing)");
    }
}

// An unknown word stores level 0, yet the distances are not those of LOW. They equal the HIGH row
// except for kinds 6 and 8, which are 90 instead of 100. Code that needs the distances must
// therefore ask GetViewDistance and not work them out from VIDEO.RANGE.
TEST_F(SettingsFileTest, RangeLevelsSetDistancesAndTheFogStart) {
    // Distances of kinds 0, 1, 2, 4, 5, 6, 8 and then kind 7.
    const struct {
        const char* value;  // nullptr: missing
        int32_t level;
        std::array<float, 8> distances;
    } cases[] = {
        {nullptr, 1, {300, 200, 300, 250, 100, 80, 80, 10}},
        {"MIDDLE", 1, {300, 200, 300, 250, 100, 80, 80, 10}},
        {"HIGH", 2, {400, 200, 400, 350, 150, 100, 100, 10}},
        {"LOW", 0, {200, 150, 200, 200, 80, 60, 60, 10}},
        {"ULTRA", 0, {400, 200, 400, 350, 150, 90, 90, 10}},
        {"low", 0, {400, 200, 400, 350, 150, 90, 90, 10}},
    };
    for (const auto& c : cases) {
        ResetSettings();
        IniWriter config;
        config.Section("VIDEO");
        if (c.value) {
            config.Key("RANGE", c.value);
        }
        ReadConfig(config);
        const char* name = c.value ? c.value : "(missing)";
        EXPECT_EQ(g_Settings.VIDEO.RANGE, c.level) << name;
        // This order matches the distances array. Kind 3 is left out because it is 400 for all the
        // cases, and it is checked on its own after the loop.
        const int kinds[] = {0, 1, 2, 4, 5, 6, 8, 7};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(GetViewDistance(kinds[i]), c.distances[i]) << name << " kind " << kinds[i];
        }
        EXPECT_EQ(GetViewDistance(3), 400) << name;
        // Entries 1 and 2 of the array belong to kinds 1 and 2, so LOW gives fog from 150 to 200.
        EXPECT_EQ(g_Settings.m_fFogStart, c.distances[1]) << name;
        EXPECT_EQ(g_Settings.m_fFogEnd, c.distances[2]) << name;
    }
}

// Glow values 3 and 5 both become 1, while 2, 0 and -1 are stored as given. For COLOR the number
// is read first and then compared with 16, so 16bit also turns 32-bit colour off; other numbers,
// even 0, leave it on.
TEST_F(SettingsFileTest, GlowAndColourDepth) {
    const struct {
        const char* value;
        int32_t glow;
    } glows[] = {{"5", 1}, {"3", 1}, {"2", 2}, {"0", 0}, {"-1", -1}, {"", 2}};
    for (const auto& c : glows) {
        ResetSettings();
        ReadVideo("GLOW_LEVEL", c.value);
        EXPECT_EQ(g_Settings.VIDEO.GLOW_LEVEL, c.glow) << "GLOW_LEVEL=" << c.value;
    }
    const struct {
        const char* value;
        int32_t color32;
    } colours[] = {{"16", 0}, {"32", 1}, {"24", 1}, {"0", 1}, {"16bit", 0}, {"", 1}};
    for (const auto& c : colours) {
        ResetSettings();
        ReadVideo("COLOR", c.value);
        EXPECT_EQ(g_Settings.VIDEO.COLOR, c.color32) << "COLOR=" << c.value;
    }
}

TEST_F(SettingsFileTest, VolumesAndOtherSections) {
    ReadConfig(IniWriter()
                   .Section("SOUND")
                   .Key("VOL_BGM", "5")
                   .Key("VOL_EFFECT", "0")
                   .Key("VOL_WORLD", "1")
                   .Key("VOICE_NPC", "FALSE")
                   .Section("USER")
                   .Key("MOUSE_SENSITIVITY", "7")
                   .Key("SHOW_INTERFACE", "FALSE")
                   .Key("HIDE_DAMAGE", "TRUE")
                   .Section("ADVANCED")
                   .Key("PPROCESSING", "TRUE")
                   .Key("TARGET", "2")
                   .Key("WINGS", "FALSE")
                   .Key("ANIMATIONS", "3")
                   .Section("TUTORIAL")
                   .Key("QUEST", "FALSE")
                   .Section("VIDEO")
                   .Key("REDUCEEFF", "0.5")
                   .Key("FULLSCREEN", "FALSE"));
    EXPECT_EQ(g_Settings.SOUND.VOL_BGM, 5);
    // The results fit -5000 * (6 - level) / 6 with the fraction dropped: level 5 gives -833 and
    // level 1 gives -4166. Level 0 leaves this line and gives -10000 instead of -5000.
    EXPECT_EQ(g_Settings.m_nBgmVolume, -833);
    EXPECT_EQ(g_Settings.m_nEffectVolume, -10000);
    EXPECT_EQ(g_Settings.m_nWorldVolume, -4166);
    EXPECT_EQ(g_Settings.SOUND.VOICE_NPC, 0);
    // VOICE_CHAR is not in the file, so it shows that writing one key of a section leaves its
    // neighbours at their defaults. TUTORIAL.MOVE below does the same.
    EXPECT_EQ(g_Settings.SOUND.VOICE_CHAR, 1);
    EXPECT_EQ(g_Settings.USER.MOUSE_SENSITIVITY, 7);
    EXPECT_EQ(g_Settings.USER.SHOW_INTERFACE, 0);
    EXPECT_EQ(g_Settings.m_bInterfaceVisible, 0);
    EXPECT_EQ(g_Settings.USER.HIDE_DAMAGE, 1);
    // The file says TRUE, yet the setting stays 0, so this switch cannot be turned on from
    // CONFIG.INI.
    EXPECT_EQ(g_Settings.ADVANCED.PPROCESSING, 0);
    EXPECT_EQ(g_Settings.ADVANCED.TARGET, 2);
    EXPECT_EQ(g_Settings.ADVANCED.WINGS, 0);
    EXPECT_EQ(g_Settings.ADVANCED.ANIMATIONS, 3);
    EXPECT_EQ(g_Settings.TUTORIAL.QUEST, 0);
    EXPECT_EQ(g_Settings.TUTORIAL.MOVE, 1);
    EXPECT_EQ(g_Settings.VIDEO.REDUCEEFF, 0.5f);
    EXPECT_EQ(g_Settings.VIDEO.FULLSCREEN, 0);
}

// Code 46 is refused in both tables and the slot takes its own default, 15 for KEY3 and 82 for
// ADD_KEY9. The empty KEY19 and the missing KEY1 also end at their defaults. KEY20 and ADD_KEY10
// lie one past the last slot of their tables, which end at 19 and 9.
TEST_F(SettingsFileTest, KeyBindings) {
    ReadConfig(IniWriter()
                   .Section("OPTION")
                   .Key("KEY3", "46")
                   .Key("KEY0", "44")
                   .Key("KEY19", "")
                   .Key("ADD_KEY9", "46")
                   .Key("ADD_KEY0", "2")
                   .Key("KEY20", "9")
                   .Key("ADD_KEY10", "9"));
    EXPECT_EQ(g_Settings.OPTION.KEY[3], 15);
    EXPECT_EQ(g_Settings.OPTION.KEY[0], 44);
    EXPECT_EQ(g_Settings.OPTION.KEY[19], 1);
    EXPECT_EQ(g_Settings.OPTION.KEY[1], 17);
    EXPECT_EQ(g_Settings.OPTION.ADD_KEY[9], 82);
    EXPECT_EQ(g_Settings.OPTION.ADD_KEY[0], 2);
}

// Codes 0 to 255 form the accepted range, so both ends are tested with their neighbours: 255 and 0
// are stored, while 256 and -1 are replaced. The replacement is the default of the same slot, not
// one common value, as 16 for KEY2 and 52 for KEY4 show.
TEST_F(SettingsFileTest, KeyCodesNoKeyboardRecordHoldsTakeTheSlotDefault) {
    ReadConfig(IniWriter()
                   .Section("OPTION")
                   .Key("KEY2", "256")
                   .Key("KEY4", "-1")
                   .Key("KEY6", "255")
                   .Key("KEY7", "0")
                   .Key("ADD_KEY1", "100000")
                   .Key("ADD_KEY2", "-7"));
    EXPECT_EQ(g_Settings.OPTION.KEY[2], 16);
    EXPECT_EQ(g_Settings.OPTION.KEY[4], 52);
    EXPECT_EQ(g_Settings.OPTION.KEY[6], 255) << "the last code of the record is a key";
    EXPECT_EQ(g_Settings.OPTION.KEY[7], 0);
    EXPECT_EQ(g_Settings.OPTION.ADD_KEY[1], 80);
    EXPECT_EQ(g_Settings.OPTION.ADD_KEY[2], 81);
}

// No reset stands between the reads, because the point is what survives from one to the next. A
// missing key leaves the earlier language 5 in place, whereas a key that is present but not a
// number overwrites it with 0.
TEST_F(SettingsFileTest, LanguageIsReadOnlyWhenPresent) {
    g_Settings.LOGIN.LANGUAGE = 5;  // the value of the early start-up read
    ReadConfig(IniWriter().Section("VIDEO").Key("GAMMA", "2"));
    EXPECT_EQ(g_Settings.LOGIN.LANGUAGE, 5);
    ReadConfig(IniWriter().Section("LOGIN").Key("LANGUAGE", "3"));
    EXPECT_EQ(g_Settings.LOGIN.LANGUAGE, 3);
    ReadConfig(IniWriter().Section("LOGIN").Key("LANGUAGE", "x"));
    EXPECT_EQ(g_Settings.LOGIN.LANGUAGE, 0);
}

TEST_F(SettingsFileTest, StartupLanguageRead) {
    const std::string path =
        IniWriter().Section("LOGIN").Key("LANGUAGE", "2").WriteTo(m_dir, "c.ini");
    ReadStartupLanguage(path);
    EXPECT_EQ(g_Settings.LOGIN.LANGUAGE, 2);
    ReadStartupLanguage(m_dir / "missing.ini");
    // Unlike ReadAllSettings, this read does not keep the earlier value: without a file the 2 from
    // the first call becomes 0.
    EXPECT_EQ(g_Settings.LOGIN.LANGUAGE, 0);
}

// The address is the second word; the first is skipped and a third does not change it. The longest
// dotted address has 15 characters and is accepted, while the entries with 16 and 4000 characters
// fall back to 0.0.0.0.
TEST_F(SettingsFileTest, LoginAddressFromTheCommandLine) {
    const struct {
        std::vector<std::string> words;
        const char* address;
    } cases[] = {
        {{}, "0.0.0.0"},
        {{"start"}, "0.0.0.0"},
        {{"start", "10.0.0.1"}, "10.0.0.1"},
        {{"start", "255.255.255.255"}, "255.255.255.255"},
        {{"start", "255.255.255.2550"}, "0.0.0.0"},
        {{"start", std::string(4000, '9')}, "0.0.0.0"},
        {{"start", "10.0.0.2", "token"}, "10.0.0.2"},
    };
    for (const auto& c : cases) {
        ResetSettings();
        ReadConfig(IniWriter(), c.words);
        // The address is shortened in the failure message so that the 4000-character case does not
        // flood the log.
        EXPECT_EQ(g_Settings.m_LoginServerAddress, c.address)
            << (c.words.size() > 1 ? c.words[1].substr(0, 20) : "(no address)");
    }
}

// The lock can stand in two sections. A nonempty value under VIDEO wins, even when it is FALSE and
// USER says TRUE. A missing or empty one lets the USER value decide, and without either the lock
// is 0.
TEST_F(SettingsFileTest, SkillWindowLockAndGuildCloakAreKept) {
    const struct {
        const char* videoLock;  // nullptr: missing
        const char* userLock;
        int32_t lock;
    } locks[] = {
        {nullptr, "TRUE", 1}, {nullptr, "FALSE", 0}, {nullptr, nullptr, 0},
        {"TRUE", nullptr, 1}, {"FALSE", "TRUE", 0},  {"", "TRUE", 1},
    };
    for (const auto& c : locks) {
        ResetSettings();
        IniWriter config;
        config.Section("VIDEO");
        if (c.videoLock) {
            config.Key("SKILLWNDLOCK", c.videoLock);
        }
        config.Section("USER");
        if (c.userLock) {
            config.Key("SKILLWNDLOCK", c.userLock);
        }
        ReadConfig(config);
        EXPECT_EQ(g_Settings.VIDEO.SKILLWNDLOCK, c.lock)
            << "[VIDEO] " << (c.videoLock ? c.videoLock : "(missing)") << " [USER] "
            << (c.userLock ? c.userLock : "(missing)");
    }
    // The cloak switch has a single source, the VIDEO section, and is off when the key is missing
    // or empty.
    const struct {
        const char* value;
        int32_t cloak;
    } cloaks[] = {{"TRUE", 1}, {"FALSE", 0}, {"", 0}, {nullptr, 0}};
    for (const auto& c : cloaks) {
        ResetSettings();
        IniWriter config;
        config.Section("VIDEO");
        if (c.value) {
            config.Key("GUILDCLOAK", c.value);
        }
        ReadConfig(config);
        EXPECT_EQ(g_Settings.VIDEO.GUILDCLOAK, c.cloak) << (c.value ? c.value : "(missing)");
    }
}

TEST_F(SettingsFileTest, ConfigFileInAnotherLetterCaseIsThePlayersFile) {
    const std::string path =
        IniWriter().Section("VIDEO").Key("GAMMA", "4").WriteTo(m_dir, "config.ini");
    ReadAllSettings(std::vector<std::string>{"start"}, m_dir.Path());
    // The stored path must carry the name found in the folder, config.ini, and not the usual
    // capitals, so that later use of the path reaches the same file.
    EXPECT_EQ(g_Settings.ConfigIniPath, path);
    EXPECT_EQ(g_Settings.VIDEO.GAMMA, 4);
}

// Keys in the colour file differ from those in the lists. Under CHAT_STRING_COLOR,
// CHAT_PARTY_COLOR_R fills the red part of CHAT_PARTY_STRING_COLOR, while name keys contain NAME
// and just add the channel letter. Each channel is read separately, so one that is missing keeps
// its default.
TEST_F(SettingsFileTest, ChatColoursFromTheColourFile) {
    IniWriter()
        .Section("CHAT_STRING_COLOR")
        .Key("CHAT_PARTY_COLOR_R", "300")
        .Key("CHAT_GUILD_COLOR_B", "-1")
        .Key("CHAT_TRADE_COLOR_G", "abc")
        .Section("CHAT_NAME_COLOR")
        .Key("CHAT_SHOUT_NAME_COLOR_G", "7")
        .Key("CHAT_PARTY_COLOR_R", "1")
        .WriteTo(m_dir, "GRADE_COLOR.INI");
    ReadAllSettings(std::vector<std::string>{"start"}, m_dir.Path());

    const ChatColorList& text = g_Settings.m_ChatTextColors;
    const ChatColorList& name = g_Settings.m_ChatNameColors;
    ASSERT_EQ(text.size(), 8u);
    ASSERT_EQ(name.size(), 8u);
    const ChatColorEntry& party = FindChatColor(text, "CHAT_PARTY_STRING_COLOR");
    EXPECT_EQ(party.red, 44);  // the low 8 bits of 300
    EXPECT_EQ(party.green, 255);
    EXPECT_EQ(party.blue, 153);
    // The low 8 bits of -1 are all set, which gives 255.
    EXPECT_EQ(FindChatColor(text, "CHAT_GUILD_STRING_COLOR").blue, 255);
    // Text without a number reads as 0 and replaces the default, as in CONFIG.INI.
    EXPECT_EQ(FindChatColor(text, "CHAT_TRADE_STRING_COLOR").green, 0);
    const ChatColorEntry& shout = FindChatColor(name, "CHAT_SHOUT_NAME_COLOR");
    EXPECT_EQ(shout.red, 229);
    EXPECT_EQ(shout.green, 7);
    EXPECT_EQ(shout.blue, 255);
    // A text key under the name section is not a name colour.
    EXPECT_EQ(FindChatColor(name, "CHAT_PARTY_NAME_COLOR").red, 40);
    EXPECT_THROW(FindChatColor(text, "CHAT_PARTY_NAME_COLOR"), std::out_of_range);
}

}  // namespace
