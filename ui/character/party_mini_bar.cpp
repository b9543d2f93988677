/*
 * Draws frames for the party members and turns mouse presses on them into a selection, a target
 * and a result code for the caller. Update stores the pressed row in m_nSelected, while
 * m_nLastReported holds the row last told to the caller, so that a change is reported once. Draw
 * highlights m_nSelected and, for each member shown, passes the list from CollectPartyIcons to
 * DrawPartyIcons. The player's own row takes its values from the live character where there is
 * one, not from the party list. m_ToolTip is cleared before the rows, filled by a hovered buff and
 * shown after them.
 */
#include "ui/character/party_mini_bar.h"

#include <algorithm>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "state/game_data.h"
#include "state/skill_bonus.h"
#include "state/skill_icons.h"
#include "tables/excelxml/excel_xml_data.h"
#include "ui/character/status_mini_bar_gauge.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/skill_tooltip.h"
#include "ui/framework/window/slot_overlays.h"
#include "ui/framework/window/window_manager.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr const char* kFolder = "data/interface";
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint8_t kTargetKindPlayer = 2;

bool Pressed(int32_t state) {
    return state == kButtonPressed;
}

struct ICON_SETTINGS {
    int32_t perLine = 1;
    int32_t sizes[6] = {};  // buff and status size for one, two and three rows
    uint32_t blink = 0x00FFFFFF;
};

ICON_SETTINGS IconSettings() {
    ICON_SETTINGS s;
    if (const CWindowManager* windows = WindowManager()) {
        s.perLine = windows->m_nMaxIconCountInLine;
        std::copy(std::begin(windows->m_PartyIconSizes), std::end(windows->m_PartyIconSizes),
                  s.sizes);
        s.blink = windows->m_dwDebuffColor;
    }
    // perLine is a divisor in RowsFor and in the slot arithmetic of DrawPartyIcons, so zero or a
    // negative setting becomes 1.
    if (s.perLine <= 0) {
        s.perLine = 1;
    }
    return s;
}

// Rounds up, so a part-filled line counts as a row: 7 icons at 5 per line give (7 + 4) / 5 = 2.
int32_t RowsFor(int32_t count, int32_t perLine) {
    return count == 0 ? 0 : (count + perLine - 1) / perLine;
}

// Both edges count, so a point on the seam of two touching icons is inside both.
bool Inside(int32_t mx, int32_t my, int32_t x, int32_t y, int32_t size) {
    return mx >= x && mx <= x + size && my >= y && my <= y + size;
}

}  // namespace

// ClampToScreen comes last so that a stored position is checked too. The height is left to Update,
// which derives it from the member count.
CPartyMiniBar::CPartyMiniBar() {
    m_strName = "PartyMiniBar";
    m_nX = 100;
    m_nY = 100;
    m_nWidth = 165;
    m_bShown = 1;
    ApplyLayout();
    m_Frame.Load(kFolder, "Statusminibar/party.tga", 256, 128);
    m_HpGauge.Load(kFolder, "Statusminibar/partyHP.tga", 128, 32);
    m_MpGauge.Load(kFolder, "Statusminibar/partyMP.tga", 128, 8);
    m_SpGauge.Load(kFolder, "Statusminibar/partySP.tga", 128, 8);
    m_JobIcons.Load(kFolder, "Statusminibar/party_icon.tga", 256, 32);
    LoadSettings();
    ClampToScreen();
}

CPartyMiniBar::~CPartyMiniBar() {
    SaveSettings();
}

// Offsets from the top left corner of a member's row; Draw adds them to fx and fy.
void CPartyMiniBar::SetCurrentLayout() {
    m_Layout.hp = {33, 3};
    m_Layout.mp = {33, 21};
    m_Layout.sp = {33, 27};
    m_Layout.name = {66, 6};
    m_Layout.level = {42, 6};
}

void CPartyMiniBar::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
}

void CPartyMiniBar::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
}

// Rows start 52 pixels apart but take y offsets 0 to 50, so offset 51 hits none. With m_nY at 100,
// y 150 is row 0, y 151 gives -1 and y 152 is row 1.
int32_t CPartyMiniBar::RowAt(int32_t x, int32_t y, int32_t members) const {
    if (x < m_nX || x > m_nX + kHitWidth) {
        return -1;
    }
    for (int32_t i = 0; i < members; ++i) {
        const int32_t top = m_nY + kRowStep * i;
        if (y >= top && y <= top + kRowHit) {
            return i;
        }
    }
    return -1;
}

bool CPartyMiniBar::IsMouseOverBar() const {
    const auto members = static_cast<int32_t>(g_GameData.m_PartyList.Size());
    const bool buttonDown = g_Input.m_nLButton != kButtonUp || g_Input.m_nRButton != kButtonUp;
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    return buttonDown && members > 0 && mx >= m_nX && mx <= m_nX + 150 && my >= m_nY &&
           my <= m_nY + 42 * members;
}

int CPartyMiniBar::Update() {
    CGameData& game = g_GameData;
    // Being out of a party drops the selection but keeps m_nLastReported, so a later Update in a
    // party can still return 3 for the cleared row.
    if (game.m_InParty == 0) {
        m_nSelected = -1;
        return 0;
    }
    const auto members = static_cast<int32_t>(game.m_PartyList.Size());
    m_nHeight = members * kRowStep;
    ProcessDrag();
    const auto count = static_cast<uint8_t>(members);
    // A row index only fits the list it was picked from, so a new member count clears it. Without
    // a press in the same frame, the comparison with m_nLastReported below then returns 3 if a row
    // had been reported.
    if (count != m_nLastMemberCount) {
        m_nSelected = -1;
        m_nLastMemberCount = count;
    }
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    const bool left = Pressed(g_Input.m_nLButton);
    const bool right = Pressed(g_Input.m_nRButton);
    const bool overBar =
        mx >= m_nX && mx <= m_nX + kHitWidth && my >= m_nY && my <= m_nY + kRowStep * members;
    if (left || right) {
        // A left press that misses the rows clears the selection, while a right press that misses
        // keeps the earlier one. As overBar includes the gaps between rows, a right press in a gap
        // acts on the row chosen before.
        const int32_t previous = m_nSelected;
        m_nSelected = RowAt(mx, my, members);
        if (right && m_nSelected < 0) {
            m_nSelected = previous;
        }
        if (m_nSelected >= 0) {
            if (const PARTY_DATA* member = game.m_PartyList.GetAt(static_cast<size_t>(m_nSelected))) {
                // The target is kept both in the player's character and in the game data. Without
                // a character only the game data is set.
                if (CCharacter* own = g_WorldMgr.myCharacter) {
                    own->targetId = member->memberId;
                    own->targetKind = kTargetKindPlayer;
                }
                game.SetTarget(kTargetKindPlayer, member->memberId);
            }
            if (right && overBar) {
                // Recording the row here keeps the next Update from returning 3 for the same
                // selection.
                m_nLastReported = m_nSelected;
                return 2;
            }
        }
    }
    // Tested before the release, so a change not yet reported wins over result 1.
    if (m_nSelected != m_nLastReported) {
        m_nLastReported = m_nSelected;
        return 3;
    }
    if (g_Input.m_nLButton == kButtonReleased && overBar) {
        return 1;
    }
    return 0;
}

// The set and both counters belong to the caller and run on across the calls for one member, so
// the orders follow the sequence of calls. A repeated kind uses up no number: kinds 4, 4, 7 give
// status orders 100 and 101 when the counter starts at 100.
void CPartyMiniBar::CollectBuffIcon(uint16_t skillId, uint8_t level,
                                    std::vector<PARTY_ICON>& icons, std::set<int32_t>& shownKinds,
                                    int32_t& buffOrder, int32_t& statusOrder) {
    const SKILL_INFO* info = LookUpSkill(g_GameData, level, skillId);
    if (info == nullptr) {
        return;
    }
    const int32_t kind = GetSkillEffectKind(*info);
    if (kind == kNoStatusIcon) {
        if (g_ExcelXmlData.m_VisiblePartyBufSkills.count(skillId) != 0) {
            icons.push_back({skillId, level, buffOrder++, kNoStatusIcon});
        }
        return;
    }
    if (shownKinds.insert(kind).second) {
        icons.push_back({skillId, level, statusOrder++, kind});
    }
}

// Job 1, for example, maps to cell 5; values from 6 up fall back to cell 0.
int32_t CPartyMiniBar::JobIconCell(uint8_t job) {
    static constexpr int32_t kCells[6] = {2, 5, 1, 0, 3, 4};
    return job < 6 ? kCells[job] : 0;
}

// The first match wins, so a dead leader gets the dead colour and a selected leader the selected
// one.
uint32_t CPartyMiniBar::NameColor(bool dead, bool selected, bool leader) {
    if (dead) {
        return 0xA49D9D;
    }
    if (selected) {
        return 0xFFF4D4;
    }
    if (leader) {
        return 0xD6BCF7;
    }
    return 0xEDEDE3;
}

// The u range grows with the drawn width, so an image 128 pixels wide is cropped and not squeezed.
// A fill of 53 pixels draws u 0 to 53 / 128, about 0.414.
void DrawPartyGauge(const CSpriteImage& image, int32_t x, int32_t y, uint32_t current,
                    uint32_t maximum, int32_t full, float height, float v1,
                    plat::gfx::Color color) {
    const int32_t width = GaugeFillWidth(current, maximum, full);
    image.DrawRegion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                     height, 0.0f, static_cast<float>(width) / 128.0f, 0.0f, v1, color);
}

// A fresh set and fresh counters on each call keep the members apart. DrawPartyIcons splits the
// two groups by order alone, which relies on buff orders staying below kStatusOrderBase.
std::vector<PARTY_ICON> CollectPartyIcons(const PARTY_DATA& member, bool self) {
    std::vector<PARTY_ICON> icons;
    std::set<int32_t> kinds;
    int32_t buffOrder = 0;
    int32_t statusOrder = CPartyMiniBar::kStatusOrderBase;
    if (self) {
        for (const auto& [key, effect] : g_GameData.m_SetSkills) {
            if (effect != nullptr) {
                CPartyMiniBar::CollectBuffIcon(effect->skillId, effect->level, icons, kinds,
                                               buffOrder, statusOrder);
            }
        }
    } else {
        for (const PARTY_BUFF* buff : member.buffs) {
            if (buff != nullptr) {
                CPartyMiniBar::CollectBuffIcon(buff->skillId, buff->level, icons, kinds,
                                               buffOrder, statusOrder);
            }
        }
    }
    return icons;
}

void DrawPartyIcons(const std::vector<PARTY_ICON>& icons, int32_t frameX, int32_t frameY,
                    CToolTip& hovered) {
    const ICON_SETTINGS s = IconSettings();
    // These point into `icons`, which must stay unchanged while they are in use.
    std::vector<const PARTY_ICON*> buffs, statuses;
    for (const PARTY_ICON& icon : icons) {
        (icon.order < CPartyMiniBar::kStatusOrderBase ? buffs : statuses).push_back(&icon);
    }
    std::stable_sort(buffs.begin(), buffs.end(),
                     [](const PARTY_ICON* a, const PARTY_ICON* b) { return a->order < b->order; });
    std::stable_sort(statuses.begin(), statuses.end(),
                     [](const PARTY_ICON* a, const PARTY_ICON* b) { return a->order < b->order; });
    const int32_t buffRows = RowsFor(static_cast<int32_t>(buffs.size()), s.perLine);
    const int32_t statusRows = RowsFor(static_cast<int32_t>(statuses.size()), s.perLine);
    const int32_t rows = buffRows + statusRows;
    // Sizes come in pairs, buff then status. Two rows use sizes[2] and sizes[3], three use
    // sizes[4] and sizes[5]; any other total uses the first pair.
    const int32_t set = rows == 2 ? 1 : rows == 3 ? 2 : 0;
    const int32_t b = s.sizes[set * 2];
    const int32_t st = s.sizes[set * 2 + 1];
    // Centres the block 17 pixels below the frame's top, without counting the 2 pixel gaps. One
    // buff row of size 16 starts at frameY + 17 - 8 = frameY + 9.
    const int32_t top = frameY + 17 - (statusRows * st + buffRows * b) / 2;
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;

    for (size_t i = 0; i < buffs.size(); ++i) {
        // With perLine 5, icon 7 lands in column 2 of row 1.
        const auto j = static_cast<int32_t>(i) % s.perLine;
        const auto row = static_cast<int32_t>(i) / s.perLine;
        const int32_t x = frameX + 146 + j * (b + 2);
        const int32_t y = top + row * b + 2 * row;
        DrawSkillIconScaled(buffs[i]->skillId, buffs[i]->level, x, y, b, b);
        if (Inside(mx, my, x, y, b)) {
            hovered.m_bShown = 1;
            hovered.m_wSkillId = buffs[i]->skillId;
            hovered.m_bySkillLevel = buffs[i]->level;
        }
    }
    bool statusHovered = false;
    int32_t hoveredKind = 0, hoveredX = 0, hoveredY = 0;
    const int32_t below = buffs.empty() ? 0 : buffRows * b;
    for (size_t i = 0; i < statuses.size(); ++i) {
        const int32_t kind = statuses[i]->statusKind;
        // The slot is worked out from i, so a skipped icon leaves its place empty.
        if (kind < 0) {
            continue;
        }
        const auto j = static_cast<int32_t>(i) % s.perLine;
        const auto row = static_cast<int32_t>(i) / s.perLine;
        const int32_t x = frameX + 144 + j * st;
        const int32_t y = top + row * st + 2 * row + 2 + below;
        const auto column = static_cast<float>(kind % 8);
        const auto line = static_cast<float>(kind / 8);
        g_IconImages.debuffs.DrawRegion(static_cast<float>(x), static_cast<float>(y),
                                        static_cast<float>(st), static_cast<float>(st),
                                        column / 8.0f, (column + 1.0f) / 8.0f, line / 2.0f,
                                        (line + 1.0f) / 2.0f, kWhite);
        DrawColorRect(s.blink, x, y, st, st);
        if (Inside(mx, my, x, y, st)) {
            statusHovered = true;
            hoveredKind = kind;
            hoveredX = x + st;
            hoveredY = y - st;
        }
    }
    // Shown after the loop so that later icons of this member are not drawn over the tip. If two
    // icons share the mouse position, the later one has set the values.
    if (statusHovered) {
        ShowStatusTooltip(hoveredKind, hoveredX, hoveredY);
    }
}

void CPartyMiniBar::Draw() {
    CGameData& game = g_GameData;
    if (game.m_InParty == 0) {
        return;
    }
    m_ToolTip.m_bShown = 0;
    CRenderDevice& rd = CRenderDevice::Get();
    const CCharacter* own = g_WorldMgr.myCharacter;
    for (size_t i = 0; i < game.m_PartyList.Size(); ++i) {
        PARTY_DATA* member = game.m_PartyList.GetAt(i);
        if (member == nullptr) {
            continue;
        }
        const int32_t fx = m_nX;
        // Taken from the list index, as in RowAt, so a null entry leaves a blank row and clicks
        // still match the frames below it.
        const int32_t fy = m_nY + kRowStep * static_cast<int32_t>(i);
        const bool selected = static_cast<int32_t>(i) == m_nSelected;
        // The upper half of the image is the ordinary frame, the lower half the selected one.
        m_Frame.DrawRegion(static_cast<float>(fx), static_cast<float>(fy), 256.0f, 64.0f, 0.0f,
                           1.0f, selected ? 0.5f : 0.0f, selected ? 1.0f : 0.5f, kWhite);

        const bool self = member->memberId == game.m_CharId;
        const bool dead = self ? (own != nullptr && own->hp == 0) : member->hp == 0;
        const uint32_t color =
            NameColor(dead, selected, member->memberId == game.m_PartyLeaderId);

        // own is read only for the player's row, so the gauges are left out just when that row has
        // no character.
        const bool gauges = !self || own != nullptr;
        if (gauges) {
            const uint32_t hp = self ? own->hp : member->hp;
            const uint32_t maxHp = self ? own->maxHp : member->maxHP;
            const uint32_t mp = self ? own->mp : member->mp;
            const uint32_t maxMp = self ? own->maxMp : member->maxMP;
            const uint32_t sp = self ? own->sp : member->sp;
            const uint32_t maxSp = self ? own->maxSp : member->maxSP;
            const auto draw = [&](const CSpriteImage& image, const POINT& at, uint32_t current,
                                  uint32_t maximum, float height, float v1) {
                DrawPartyGauge(image, fx + at.x, fy + at.y, current, maximum, kGaugeLength, height,
                               v1);
            };
            // The last argument is the drawn height over the image height: 18 / 32 = 0.5625 for HP
            // and 6 / 8 = 0.75 for the other two.
            draw(m_HpGauge, m_Layout.hp, hp, maxHp, 18.0f, 0.5625f);
            draw(m_MpGauge, m_Layout.mp, mp, maxMp, 6.0f, 0.75f);
            draw(m_SpGauge, m_Layout.sp, sp, maxSp, 6.0f, 0.75f);
        }

        // Each cast keeps the low 8 bits, so 0xD6BCF7 splits into 0xD6, 0xBC and 0xF7.
        const auto red = static_cast<uint8_t>(color >> 16);
        const auto green = static_cast<uint8_t>(color >> 8);
        const auto blue = static_cast<uint8_t>(color);
        const int32_t level = self ? static_cast<int32_t>(game.m_Level) : member->level;
        rd.DrawTextRGB(fx + m_Layout.level.x, fy + m_Layout.level.y, red, green, blue, "%3d",
                       level);
        const std::string name = self && own != nullptr ? own->name : std::string(member->name);
        rd.DrawTextRGB(fx + m_Layout.name.x, fy + m_Layout.name.y, red, green, blue, "%s",
                       name.c_str());

        DrawPartyIcons(CollectPartyIcons(*member, self), fx, fy, m_ToolTip);

        const uint8_t job = self ? (own != nullptr ? own->job : 0) : member->job;
        // A cell is 32 of the strip's 256 pixels wide, so cell 2 covers u 0.25 to 0.375.
        const auto cell = static_cast<float>(self && own == nullptr ? 2 : JobIconCell(job));
        m_JobIcons.DrawRegion(static_cast<float>(fx + 3), static_cast<float>(fy + 3), 32.0f,
                              32.0f, cell * 32.0f / 256.0f, (cell + 1.0f) * 32.0f / 256.0f, 0.0f,
                              1.0f, kWhite);
    }
    ShowSkillTooltipAtMouse(m_ToolTip);
}
