// The status sheet's drawing and the values it derives for it.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/item_data.h"
#include "state/item_types.h"
#include "tables/datafile/item_info.h"
#include "tables/text/message_words.h"
#include "tables/text/system_message.h"
#include "ui/character/sheet_status.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/modal_message_box.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace status_sheet {

namespace {

// Draws the status sheet and derives the values it shows. The functions in status_sheet turn game
// state into numbers, message ids or texts; the window methods below place them relative to the
// sheet's origin. Draw paints from back to front: background, bars and emblem, buttons, texts,
// tooltips, then the weights panel and the message box on top. GetMsg hands out a shared buffer,
// so code that needs two messages must copy or print the first before it reads the second.
constexpr uint32_t kKillThresholds[] = {
    1,      50,     300,    1000,   5000,   10000,  20000,  30000,  40000,  50000,  70000,
    90000,  110000, 130000, 150000, 200000, 250000, 300000, 350000, 400000, 450000, 500000,
    550000, 600000, 650000, 700000, 750000, 800000, 850000, 900000, 1000000};
// First index the faction, second the job: faction 1 with job 0 gives 5047.
constexpr int32_t kJobNames[2][6] = {{5050, 5051, 5056, 5057, 5058, 5052},
                                     {5047, 5048, 5053, 5049, 5054, 5055}};
constexpr uint8_t kLapisType = 30;
constexpr int kArmourCell = 1;

const char* Msg(int32_t id) {
    const char* text = GetMsg(id);
    return text != nullptr ? text : "";
}

const ITEM_INFO* ItemInfo(uint8_t type, int32_t typeId) {
    return g_GameData.m_DataFile.GetItemInfo(type, typeId);
}

}  // namespace

int32_t BaseValue(int stat) {
    // The sheet's stats 4 and 5 are swapped in the game state, so stat 4 reads m_Stat[5].
    return g_GameData.m_Stat[kStateIndex[stat]];
}

int32_t BonusValue(int stat) {
    const CGameData& game = g_GameData;
    // The two sources use different orders and need separate index tables: for stat 1 the
    // equipment bonus is entry 1, the server bonus entry 4.
    return game.m_EquipStatBonus[kStateIndex[stat]] +
           static_cast<int32_t>(game.m_StatusValues[kServerBonusIndex[stat]]);
}

std::string BonusText(int32_t bonus) {
    if (bonus == 0) {
        return {};
    }
    // Widened to 64 bits before the sign changes, because the lowest 32-bit value has no positive
    // counterpart. A bonus of -2 becomes " - 2".
    const int64_t magnitude = bonus < 0 ? -static_cast<int64_t>(bonus) : bonus;
    return (bonus > 0 ? " + " : " - ") + std::to_string(magnitude);
}

int32_t KillRank(uint32_t kills) {
    int32_t rank = -1;
    for (size_t r = 0; r < std::size(kKillThresholds); ++r) {
        // The thresholds rise, so the last one that matches is the highest rank reached: 320 kills
        // pass 1, 50 and 300 and give rank 2. With 0 kills the result stays -1.
        if (kills >= kKillThresholds[r]) {
            rank = static_cast<int32_t>(r);
        }
    }
    return rank;
}

std::string KillRankText(int32_t rank) {
    if (rank < 0) {
        return {};
    }
    // The top rank has a title of its own, without a prefix.
    if (rank == 30) {
        return Msg(5404);
    }
    const bool low = rank < 15;
    // Each message is read before the next one overwrites the shared buffer.
    std::string text = Msg(low ? 5450 : 5451);
    text += ' ';
    // Both halves share the same fifteen titles and differ by the prefix: rank 0 and rank 15 both
    // read message 5389, rank 14 reads 5403.
    text += Msg((low ? 5389 : 5374) + rank);
    return text;
}

std::string ExperienceText(uint32_t tenths) {
    char text[32];
    // The zero is appended as text, so the value cannot overflow: 125 becomes "1250" before the
    // separators go in. A plain 0 must stay "0", not "00".
    std::snprintf(text, sizeof text, tenths != 0 ? "%u0" : "%u", tenths);
    InsertThousandsSeparators(text, sizeof text);
    return text;
}

int32_t JobNameMessage(int32_t faction, int32_t job) {
    // Checked before the table is indexed. The result 0 means no name, and DrawTexts then draws
    // none.
    if (faction < 0 || faction > 1 || job < 0 || job > 5) {
        return 0;
    }
    return kJobNames[faction][job];
}

int32_t GameModeMessage(int32_t mode) {
    return mode >= 0 && mode <= 3 ? 470 + mode : 0;
}

int32_t AttackSpeedMessage(int32_t grade) {
    if (grade < 0) {
        return 0;
    }
    // Grades 0 to 8 map to 5271 to 5279, and anything higher shares 5280.
    return grade <= 8 ? 5271 + grade : 5280;
}

int32_t MoveSpeedMessage(bool riding, int32_t rideKind, int32_t grade) {
    if (riding) {
        if (rideKind == 0) {
            return 5279;
        }
        // Mounts of kind 1 to 10 share one text; other kinds return 0 and show nothing.
        return rideKind > 0 && rideKind <= 10 ? 5280 : 0;
    }
    constexpr int32_t kGrades[5] = {5273, 5274, 5276, 5278, 5279};
    // On foot the table is uneven, so grade 2 gives 5276. A grade outside 0 to 4, negative ones
    // included, gives 5282.
    return grade >= 0 && grade <= 4 ? kGrades[grade] : 5282;
}

uint8_t DefenceGrade() {
    CGameData& game = g_GameData;
    bool shielded = false;
    int32_t fromSkill = -1;
    // The whole set is searched before deciding, because skill 109 overrides the others wherever
    // it stands in the order.
    for (const auto& [key, effect] : game.m_SetSkills) {
        if (effect == nullptr) {
            continue;
        }
        if (effect->skillId == 109) {
            shielded = true;
        } else if (effect->skillId >= 762 && effect->skillId <= 765) {
            // Skills 762 to 765 become grades 1 to 4.
            fromSkill = effect->skillId - 761;
        }
    }
    if (shielded) {
        return 0;
    }
    if (fromSkill > 0) {
        return static_cast<uint8_t>(fromSkill);
    }
    const ITEM_DATA& armour = game.m_Bags[0][kArmourCell];
    const ITEM_INFO* info = ItemInfo(armour.type, armour.typeId);
    // Armour without a table record, as with an empty slot, starts at grade 0.
    uint8_t grade = info != nullptr ? info->attrib : 0;
    for (const int32_t code : armour.lapis) {
        if (code == 0) {
            continue;
        }
        const ITEM_INFO* lapis = ItemInfo(kLapisType, code);
        const uint8_t attribute = lapis != nullptr ? lapis->attrib : 0;
        // A neutral grade takes over the lapis attribute, and an equal one changes nothing. A
        // different one cancels the grade: armour of attribute 1 with a single lapis of attribute
        // 2 ends at 0.
        if (grade == 0) {
            grade = attribute;
        } else if (attribute != 0 && attribute != grade) {
            grade = 0;
        }
    }
    return grade;
}

int32_t FirstAttackBase() {
    const CGameData& game = g_GameData;
    const uint8_t group = GetItemTypeGroup(game.m_Bags[0][kWeaponSlot].type);
    const bool second = group == 11 || group == 13 || group == 14;
    return game.m_EquipAttackBase[second ? 1 : 0];
}

}  // namespace status_sheet

using namespace status_sheet;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00;

CRenderDevice& Device() {
    return CRenderDevice::Get();
}

// Right end at x.
void RightText(int32_t x, int32_t y, uint32_t color, const std::string& text) {
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    if (!text.empty()) {
        Device().DrawTextColor(x - GetTextWidth(text.c_str()), y, color, "%s", text.c_str());
    }
}

int32_t BoldWidth(const std::string& text) {
    TextExtent extent;
    // The name and level are drawn in the bold font, so their width has to be measured in it too.
    Device().MeasureText(static_cast<int>(text.size()), text.c_str(), &extent, kFontBold);
    return extent.width;
}

void RightMessage(int32_t x, int32_t y, int32_t id) {
    // The lookup functions return 0 for no text, so callers can pass their result on unchecked.
    if (id != 0) {
        if (const char* text = GetMsg(id)) {
            RightText(x, y, kWhite, text);
        }
    }
}

}  // namespace

void CSheetStatusWindow::DrawStat(int stat) {
    const int32_t x = m_nX + kAnchor[stat][0];
    const int32_t y = m_nY + kAnchor[stat][1];
    const std::string bonus = BonusText(BonusValue(stat));
    const int32_t bonusWidth = bonus.empty() ? 0 : GetTextWidth(bonus.c_str());
    RightText(x, y, kYellow, bonus);
    // The value ends where the bonus begins and already includes the pending points: base 20, 3
    // pending and a bonus of 5 read "23 + 5". Without a bonus the value itself ends at the anchor.
    RightText(x - bonusWidth, y, kWhite, std::to_string(BaseValue(stat) + m_Pending[stat]));
}

void CSheetStatusWindow::DrawTexts() {
    CGameData& game = g_GameData;
    const CCharacter* own = g_WorldMgr.myCharacter;
    CRenderDevice& device = Device();
    const int32_t x = m_nX;
    const int32_t y = m_nY;

    // The leading spaces are part of the measured width and make the gap to the level, whose right
    // end meets nameLeft. Without a character the spaces alone remain and the level still finds
    // its place.
    const std::string name = "    " + (own != nullptr ? own->name : std::string());
    const int32_t nameLeft = x + 312 - BoldWidth(name);
    device.DrawTextBoldOutlined(nameLeft, y + 56, kWhite, name.c_str());
    const std::string level = "Lv." + std::to_string(game.m_Level);
    device.DrawTextBoldOutlined(nameLeft - BoldWidth(level), y + 56, 0xFFE0D664, level.c_str());

    if (own != nullptr) {
        if (const int32_t job = JobNameMessage(game.m_CharCountry, own->job); job != 0) {
            if (const char* text = GetMsg(job)) {
                device.DrawTextColor(x + 45 - GetTextWidth(text) / 2, y + 120, kWhite, "%s", text);
            }
        }
    }
    RightMessage(x + 309, y + 80, GameModeMessage(game.m_Mode));
    RightText(x + 309, y + 103, kWhite, KillRankText(KillRank(game.m_RecordCounts[0])));
    // Progress is counted from the start of the current level: with start 1000, experience 1500
    // and next level 3000, the texts are built from 500 and 2000. The subtraction is unsigned, so
    // the start must not exceed the other two.
    const uint32_t start = game.m_ExpPrev;
    RightText(x + 309, y + 123, kWhite,
              ExperienceText(game.m_Exp - start) + " / " + ExperienceText(game.m_ExpNext - start));
    for (int stat = 0; stat < kStats; ++stat) {
        DrawStat(stat);
    }
    const char* points = GetMsg(480);
    // This is the sheet's own count, which drops as points become pending, not the value in the
    // game state.
    RightText(x + 289, y + 253, kWhite,
              std::to_string(m_FreePoints) + " " + (points != nullptr ? points : ""));

    if (own != nullptr) {
        const uint32_t maxima[3] = {own->maxHp, own->maxMp, own->maxSp};
        const int32_t rows[3] = {318, 337, 357};
        for (int i = 0; i < 3; ++i) {
            RightText(x + 166, y + rows[i], kWhite, std::to_string(maxima[i]));
        }
    }
    char grade[kGradeTextBytes] = {};
    FormatGradeText(grade, DefenceGrade());
    RightText(x + 166, y + 376, kWhite, grade);

    int32_t combat[kStats];
    for (int i = 0; i < kStats; ++i) {
        // The first six status values are the stat bonuses used by BonusValue; the combat values
        // follow them as entries 6 to 11.
        combat[i] = static_cast<int32_t>(game.m_StatusValues[kStats + i]);
    }
    const int32_t first = FirstAttackBase();
    // Both ends of the range add to the same base: base 50 with 10 and 20 reads "60 - 70".
    RightText(x + 305, y + 318, kWhite,
              std::to_string(first + combat[0]) + " - " + std::to_string(first + combat[1]));
    const int32_t second = game.m_EquipAttackBase[2];
    RightText(x + 305, y + 337, kWhite,
              std::to_string(second + combat[2]) + " - " + std::to_string(second + combat[3]));
    RightText(x + 305, y + 357, kWhite, std::to_string(game.m_EquipDefenceBase[0] + combat[4]));
    RightText(x + 305, y + 376, kWhite, std::to_string(game.m_EquipDefenceBase[2] + combat[5]));

    if (own != nullptr) {
        RightMessage(x + 206, y + 404, AttackSpeedMessage(own->attackSpeed));
        RightMessage(x + 206, y + 425,
                     MoveSpeedMessage(own->mountKind != 0, own->mountStyle, own->moveSpeed));
    }
    // The four counters fill a grid of two columns and two rows, left to right. The first is also
    // the counter behind the kill rank.
    const int32_t counterX[4] = {154, 305, 154, 305};
    const int32_t counterY[4] = {461, 461, 480, 480};
    for (int i = 0; i < 4; ++i) {
        RightText(x + counterX[i], y + counterY[i], kWhite, std::to_string(game.m_RecordCounts[i]));
    }
}

void CSheetStatusWindow::DrawStatTooltip() {
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    for (int stat = 0; stat < kStats; ++stat) {
        const int32_t ax = m_nX + kAnchor[stat][0];
        const int32_t ay = m_nY + kAnchor[stat][1];
        // The area reaches from 120 pixels left of the anchor to the anchor itself; for stat 0
        // that is x 7 to 127 and y 182 to 204. Rows are 22 pixels apart, so neighbours share one
        // line, and the lower stat number wins it.
        if (mx < ax - 120 || mx > ax || my < ay - 2 || my > ay + 20) {
            continue;
        }
        const char* text = GetMsg(kTooltip[stat]);
        if (text == nullptr) {
            return;
        }
        const int32_t width = GetTextWidth(text);
        // The box ends near the cursor and extends to the left; the clamp keeps its left edge on
        // the screen when the text is wider than the room there.
        DrawFrameBox(0, 16, std::max(0, mx - width), my - 18, width + 3, kWhite);
        Device().DrawTextColor(std::max(0, mx - width) + 5, my - 11, kWhite, "%s", text);
        return;
    }
}

void CSheetStatusWindow::DrawWeightsTooltip() {
    CButton& button = m_Buttons[16];
    // Shown over the automatic distribution button, since these are the weights that Distribute
    // will use.
    if (button.m_bEnabled == 0 || button.HitTest(0) == 0) {
        return;
    }
    const int32_t mx = g_Cursor.m_nX + 32;
    const int32_t my = g_Cursor.m_nY;
    // The height is one 15 pixel row for each of the six stats, matching the step of the lines
    // below.
    DrawFrameBox(0, 6 * 15, mx, my, 100, kWhite);
    for (int stat = 0; stat < kStats; ++stat) {
        const char* label = GetMsg(kLabel[stat]);
        char line[300];
        std::snprintf(line, sizeof line, "%s %d", label != nullptr ? label : "",
                      g_GameData.m_StatusSheetValues[stat]);
        Device().DrawTextColor(mx + 5, my + 5 + 15 * stat, kWhite, "%s", line);
    }
}

void CSheetStatusWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Background.Draw(m_nX, m_nY);
    if (const CCharacter* own = g_WorldMgr.myCharacter) {
        const uint32_t values[3][2] = {
            {own->hp, own->maxHp}, {own->mp, own->maxMp}, {own->sp, own->maxSp}};
        const int32_t rows[3] = {318, 337, 357};
        for (int i = 0; i < 3; ++i) {
            const uint32_t maximum = values[i][1];
            // An unknown maximum would divide by zero, so that bar is left out.
            if (maximum == 0) {
                continue;
            }
            // The value is capped at the maximum so that a bar cannot grow past its 102 pixels.
            // With 150 of 200 the share is 0.75, and 76.5 is cut to 76.
            const double share =
                static_cast<double>(std::min(values[i][0], maximum)) / static_cast<double>(maximum);
            const auto width = static_cast<float>(static_cast<int32_t>(share * 102.0));
            // The bar image is cut into quarters, and the three rows use the second, third and
            // fourth: row 0 takes 0.25 to 0.5.
            const float top = 0.25f * static_cast<float>(i + 1);
            m_Graph.DrawRegion(m_nX + 70, m_nY + rows[i], width, 0.0f, 0.0f, top, top + 0.25f);
        }
        // The test keeps the index inside the six loaded emblems; another job draws none.
        if (own->job < 6) {
            m_JobEmblems[own->job].Draw(m_nX + 20, m_nY + 53);
        }
    }
    for (CButton& button : m_Buttons) {
        button.DrawAt(m_nX, m_nY);
    }
    DrawTexts();
    DrawStatTooltip();
    DrawWeightsTooltip();
    if (m_pPanel != nullptr) {
        m_pPanel->Draw();
    }
    // Drawn last, so the box lies over the panel as well; Update also gives it the input first.
    if (m_pMessageBox != nullptr) {
        m_pMessageBox->Draw();
    }
}
