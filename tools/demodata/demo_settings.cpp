// The demo's settings files (CONFIG.INI, qzConfig.cfg), the loading screen's tips and the
// button caption styles.

#include <string>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/font_style_writer.h"
#include "tools/writers/ini_writer.h"
#include "tools/writers/utf16_text_writer.h"

namespace velmor::demo {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The settings at their start-up defaults, but English, a 1024 x 768 window, the reflective water
// on (the practice zone has a lake) and the world entry's notice pop-up turned off (the demo has
// no notice to show, and the pop-up would hold every input the pilot gives).
std::string ConfigIni() {
    test::IniWriter ini;
    ini.Section("LOGIN").Key("LANGUAGE", "4");
    ini.Section("INTERFACE").Key("LOGIN_ID_SAVE", "FALSE").Key("SHOW_MESSAGE_NOTICE", "FALSE");
    // The revolver bar beside the potion slots rather than over their right end; the invasion
    // alert away from the middle of the screen, where the player's tags stand.
    ini.Section("INTERFACE_" + std::to_string(kScreenWidth) + "X" + std::to_string(kScreenHeight))
        .Key("REVOLVERSLOT_POS_X", std::to_string(kDemoRevolverX))
        .Key("REVOLVERSLOT_POS_Y", std::to_string(kDemoRevolverY))
        .Key("ATTACK_ALERT_POS_X", std::to_string(kDemoAlertX))
        .Key("ATTACK_ALERT_POS_Y", std::to_string(kDemoAlertY));
    ini.Section("VIDEO")
        .Key("FULLSCREEN", "FALSE")
        .Key("SIZE_X", std::to_string(kScreenWidth))
        .Key("SIZE_Y", std::to_string(kScreenHeight))
        .Key("COLOR", "32")
        .Key("GLOW_LEVEL", "2")
        .Key("GAMMA", "2")
        .Key("RANGE", "MIDDLE")
        .Key("TEXTURE", "HIGH")
        .Key("SHADOW", "TRUE")
        .Key("WATER", "TRUE")
        .Key("CLOAK", "TRUE")
        .Key("HELMET", "TRUE")
        .Key("WEAPONEFF", "TRUE")
        .Key("REDUCEEFF", "1.0")
        .Key("SKILLWNDLOCK", "FALSE");
    ini.Section("SOUND")
        .Key("VOL_BGM", "6")
        .Key("VOL_EFFECT", "6")
        .Key("VOL_WORLD", "6")
        .Key("VOICE_CHAR", "TRUE")
        .Key("VOICE_NPC", "TRUE")
        .Key("DANGER_DETECT", "TRUE");
    ini.Section("USER")
        .Key("USE_MOUSE", "TRUE")
        .Key("INV_MOUSE", "FALSE")
        .Key("INV_MOUSE_UPDOWN", "FALSE")
        .Key("MOUSE_SENSITIVITY", "3")
        .Key("MY_NAME", "TRUE")
        .Key("USER_NAME", "TRUE")
        .Key("MONSTER_NAME", "TRUE")
        .Key("USE_FILTER", "TRUE")
        .Key("SHOW_INTERFACE", "TRUE")
        .Key("REJECT_FIGHT", "FALSE")
        .Key("REJECT_PARTY", "FALSE")
        .Key("WARNING_MSG", "TRUE")
        .Key("REJECT_TRADE", "FALSE")
        .Key("UI_REOPEN", "TRUE")
        .Key("SCREEN_SWING", "TRUE")
        .Key("TALK_BALLOON", "TRUE")
        .Key("HIDE_DAMAGE", "FALSE");
    ini.Section("ADVANCED")
        .Key("TARGET", "0")
        .Key("MAPEFFECTS", "TRUE")
        .Key("ASYNCLOAD", "FALSE")
        .Key("WINGS", "TRUE")
        .Key("PETS", "TRUE")
        .Key("COSTUMES", "TRUE")
        .Key("EFFECTS", "TRUE")
        .Key("PROJECTILES", "TRUE")
        .Key("TOPGUILD", "TRUE")
        .Key("ANIMATIONS", "0");
    // The demo player has seen the tutorial tips: none stands over the world the road clicks in.
    ini.Section("TUTORIAL")
        .Key("MOUSE", "FALSE")
        .Key("MOVE", "FALSE")
        .Key("SKILL", "FALSE")
        .Key("QUEST", "FALSE")
        .Key("LEVELUP", "FALSE")
        .Key("ITEM", "FALSE");
    // The map: the merchant is an armour seller (function type 2), whose marks (check 10) are
    // off on a fresh start; the demo shows them on the map board and the radar.
    ini.Section("MapFilterState").Key("FILTER_CHECK_10", "TRUE");
    // The demo character's chat tabs: every line, and the party's (its chat, flag 3, and its
    // notices, flag 12; the flags stand in the order 1 to 6, 15, 7 to 14).
    ini.Section(kDemoCharacterName)
        .Key("TAB_COUNT_K", "2")
        .Key("CHAT_GROUP1_FILTER_K", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1")
        .Key("TAB_NAME_1", kDemoAllTabName)
        .Key("CHAT_GROUP2_FILTER_K", "0 0 1 0 0 0 0 0 0 0 0 0 1 0 0")
        .Key("TAB_NAME_2", kDemoPartyTabName);
    return ini.Text();
}

// The framework's configuration: the assets come from the archive; the key and signature the
// demo tables are made with.
std::string FrameworkConfig() {
    return "# Velmor demo data: the demo tables' data key and signature (not the game's)\r\n"
           "[framework]\r\n"
           "SAH=1\r\n"
           "DataKey=" +
           std::string(kDataKeyHex) + "\r\nDataSignature=" + std::string(kDataSignature) + "\r\n";
}

// The loading screen's tips, one shown at a time.
constexpr const char16_t* kTips[] = {
    u"Click the ground to walk there; click a monster to attack it until it falls.",
    u"Put a healing draught on a potion slot and press its key when your health runs low.",
    u"Trader Maren sells supplies by the road; Hunter Bram has work for a good hunter.",
    u"A critical hit strikes twice as hard. Even the best blow misses now and then.",
    u"The map board shows the zone and where you stand; the radar shows who is near.",
    u"Press Esc to close a window, or to open the options when none is open.",
};

// Button caption styles. Kind 0 (every design button) draws its caption centred on the button:
// style 0 normally, 1 under the mouse, 2 pressed, 7 selected and 10 disabled. The others are the
// windows' own: 3 a label starting at its point (the mail box's labels and rows, the trackers'
// objectives, the message boxes' texts), 4 a value ending at its point (the mail box's details),
// 5 and 8 white outlined and centred (the chat tabs, the radar's clock, the status bars), 6 and 9
// white from their point (the trackers' names).
std::string FontStyleSet() {
    const std::vector<test::FontStyleRow> styles = {
        {"14", "700", "0", "0", "255", "255", "255", "0", "0", "0"},
        {"14", "700", "0", "0", "255", "232", "150", "0", "0", "0"},
        {"14", "700", "0", "0", "200", "200", "200", "0", "0", "0"},
        {"14", "400", "1", "0", "255", "255", "255", "0", "0", "0"},
        {"14", "400", "2", "0", "240", "214", "140", "0", "0", "0"},
        {"14", "700", "0", "1", "255", "255", "255", "0", "0", "0"},
        {"14", "700", "1", "0", "255", "255", "255", "0", "0", "0"},
        {"14", "400", "0", "0", "255", "255", "255", "0", "0", "0"},
        {"14", "700", "0", "1", "255", "255", "255", "0", "0", "0"},
        {"14", "700", "1", "0", "255", "255", "255", "0", "0", "0"},
        {"14", "700", "0", "0", "128", "128", "128", "0", "0", "0"},
    };
    return test::WriteFontStyleSet(styles, {{"0", "1", "2", "7", "10"}});
}

}  // namespace

void AddSettings(DemoData& data) {
    data.folderFiles.push_back({"CONFIG.INI", Bytes(ConfigIni())});
    data.folderFiles.push_back({"qzConfig.cfg", Bytes(FrameworkConfig())});
    std::vector<std::u16string> tips(std::begin(kTips), std::end(kTips));
    data.folderFiles.push_back(
        {"Tip/Tip_USA.txt", Bytes(test::Utf16LeBytes(test::JoinLines(tips, u"\n")))});
    data.archiveFiles.push_back({"ExcelXml/FontStyleSet.xml", Bytes(FontStyleSet())});
}

}  // namespace velmor::demo
