// Drawing the skill sheet: the page's entries with their raise buttons and requirements, the
// page and point texts, the buttons, the tooltip and the dragged icon.

#include <cstdio>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "state/game_data.h"
#include "state/skill_stats.h"
#include "tables/datafile/skill_info.h"
#include "tables/text/system_message.h"
#include "ui/character/sheet_controls.h"
#include "ui/character/sheet_skill.h"
#include "ui/character/slot_effect.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/skill_tooltip.h"
#include "ui/framework/window/slot_overlays.h"

namespace {

// Paints the skill sheet and, while painting, works out what the cursor is over. Draw paints the
// background and passes the page's entries to DrawEntry, which looks up a skill with its table
// record and paints icon, raise button, name and requirements. DrawEntry also fills m_ToolTip,
// which Draw clears before the loop and shows after the buttons, so that no later entry covers it.
// The drag fields are shared with the click code: Draw zeroes the drag timer once the cursor
// leaves the pressed cell, and from then on the icon follows the cursor.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kNotLearnedIcon = 0xFF404040;
constexpr uint32_t kShort = 0xFFFF6464;
// The war mode in which the sheet stays closed.
constexpr int32_t kHidingMode = 3;

// An empty string replaces a null message, because the texts go through %s, where a null pointer
// is undefined behaviour.
const char* Msg(int32_t id) {
    const char* text = GetMsg(id);
    return text != nullptr ? text : "";
}

// The two requirement texts of a skill level at the cell origin.
void DrawRequirements(const SKILL_INFO& info, int32_t x, int32_t y) {
    CRenderDevice& device = CRenderDevice::Get();
    const CGameData& game = g_GameData;
    char text[600];
    // Each message goes through its own buffer before the next one is read.
    std::string first = Msg(5249);
    std::snprintf(text, sizeof text, "%s : %s %2d", first.c_str(), Msg(5065), info.level);
    // A requirement that is just met counts as met: at level 20 a skill asking for 20 is drawn
    // white, one asking for 21 in kShort.
    device.DrawTextSmall(x + 64, y + 104, game.m_Level >= info.level ? kWhite : kShort, text);
    std::snprintf(text, sizeof text, "%s %2d", Msg(480), info.point);
    device.DrawTextSmall(x + 162, y + 104,
                         PlayerProgress().skillPoints >= info.point ? kWhite : kShort, text);
}

}  // namespace

// entry picks the cell on the page and index the skill in m_Skills. A negative or too large index
// leaves the cell without content.
void CSheetSkillWindow::DrawEntry(int32_t entry, int32_t index) {
    const CGameData& game = g_GameData;
    const SKILL_DATA* skill =
        index >= 0 && static_cast<size_t>(index) < game.m_Skills.Size()
            ? game.m_Skills[static_cast<size_t>(index)]
            : nullptr;
    const SKILL_INFO* info =
        skill != nullptr ? game.m_DataFile.GetSkillInfo(skill->skillId, skill->level) : nullptr;
    // One test covers both cases, an empty entry and a skill level without a table record. Past
    // this point skill is not null either, since info is only looked up through it.
    if (info == nullptr) {
        return;
    }
    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    int32_t x = 0;
    int32_t y = 0;
    CellOrigin(entry, x, y);
    // Number 255 marks a skill that is listed but not learned; UseDraggedSkill tests for the same
    // value.
    const bool learned = skill->number != 255;

    bool known = true;
    const bool allowed = RaiseAllowed(*skill, known);
    // The button image holds four frames side by side: 0 idle, 1 under the cursor, 2 pressed, 3
    // not available. State 2 gives u = 0.5, so the strip from 0.5 to 0.75 is drawn.
    int state = 3;
    if (allowed && skill->level < kTopLevel) {
        // The area that reacts is 23 by 23 pixels with both edges included, smaller than the 32 by
        // 32 image drawn below.
        const bool over = mx >= x + 213 && mx <= x + 235 && my >= y + 91 && my <= y + 113;
        state = over ? (sheet::LeftDown() ? 2 : 1) : 0;
    }
    const float u = 0.25f * static_cast<float>(state);
    m_RaiseImage.DrawRegion(static_cast<float>(x + 213), static_cast<float>(y + 91), 32.0f, 32.0f,
                            u, u + 0.25f, 0.0f, 1.0f, kWhite);

    const int32_t iconX = x + 19;
    const int32_t iconY = y + 84;
    if (learned) {
        DrawSkillIcon(skill->skillId, skill->level, kWhite, iconX, iconY);
        // The overlay and the slot effect come after the icon because they are painted over it.
        if (skill->reuseTime != 0) {
            DrawCooldownOverlay(skill->reuseTime, iconX, iconY, skill->reuseLeft);
        }
        if (const CSlotEffect* effects = CurrentSlotEffect()) {
            effects->DrawSkillEffect(skill->skillId, iconX, iconY);
        }
    } else {
        DrawSkillIcon(skill->skillId, skill->level, kNotLearnedIcon, iconX, iconY);
    }

    CRenderDevice::Get().DrawTextBold(x + 64, y + 88, kWhite, info->name != nullptr ? info->name : "");
    if (!learned) {
        DrawRequirements(*info, x, y);
    } else if (skill->level < kTopLevel) {
        // A learned skill shows what its next level asks for: at level 3 the record of level 4 is
        // read. An unlearned one shows the record of its own level.
        const SKILL_INFO* next =
            game.m_DataFile.GetSkillInfo(skill->skillId, static_cast<uint8_t>(skill->level + 1));
        if (next != nullptr && next->level != 0) {
            DrawRequirements(*next, x, y);
        }
    }

    const bool onIcon = sheet::InCell(mx, my, iconX, iconY);
    if (onIcon || (mx >= x + 64 && mx <= x + 254 && my >= y + 84 && my <= y + 116)) {
        // Only a mark is set here; Draw shows the tooltip later, after the buttons and the message
        // box.
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_wSkillId = skill->skillId;
        m_ToolTip.m_bySkillLevel = skill->level;
    }
    // The highlight needs a running drag timer and a non-zero use type, as UseDraggedSkill does:
    // an icon that a click cannot use does not light up.
    if (onIcon && learned && info->typeeffect != 0 && m_fDragTimer > 0.0f && sheet::LeftDown()) {
        DrawColorRect(sheet::kPressHighlight, iconX, iconY, 32, 32);
    }
}

void CSheetSkillWindow::Draw() {
    if (m_bShown == 0 || m_bActive == 0) {
        return;
    }
    if (g_GameData.m_WarMode == kHidingMode) {
        // The sheet is closed, not just skipped for a frame, so it does not come back by itself
        // when the mode changes.
        m_bShown = 0;
        return;
    }
    m_Background.Draw(m_nX, m_nY);
    // DrawEntry sets this flag but does not clear it, so without the reset the tooltip would stay
    // after the cursor has left.
    m_ToolTip.m_bShown = 0;
    for (int32_t e = 0; e < kEntriesPerPage; ++e) {
        DrawEntry(e, m_Entries[static_cast<size_t>(e)]);
    }
    CRenderDevice& device = CRenderDevice::Get();
    // Pages count from 0 inside and from 1 on screen: page 0 with last page 4 reads "1 / 5".
    device.DrawTextColor(m_nX + 242, m_nY + 593, kWhite, "%d / %d", m_Page[m_Tab] + 1,
                         m_LastPage[m_Tab] + 1);
    device.DrawTextColor(m_nX + 24, m_nY + 602, kWhite, "%3d %s", PlayerProgress().skillPoints,
                         Msg(480));
    for (int32_t t = 0; t < kTabs; ++t) {
        m_TabButtons[t].m_bSelected = t == m_Tab ? 1 : 0;
        m_TabButtons[t].DrawAt(m_nX, m_nY);
    }
    m_Prev.DrawAt(m_nX, m_nY);
    m_Next.DrawAt(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    if (m_pMessageBox != nullptr) {
        m_pMessageBox->Draw();
    }

    const int32_t mx = g_Cursor.m_nX;
    const int32_t my = g_Cursor.m_nY;
    // Without a drag the tooltip is the last thing to paint; during a drag it is left out.
    if (m_DragSkill == sheet::kNone) {
        if (m_ToolTip.m_bShown != 0) {
            ShowSkillTooltip(m_ToolTip);
        }
        return;
    }
    if (!sheet::InCell(mx, my, m_DragCellX, m_DragCellY)) {
        // Leaving the cell turns the press into a drag at once. UseDraggedSkill returns early on a
        // zero timer, so such a press no longer uses the skill.
        m_fDragTimer = 0.0f;
    }
    // While the timer runs, the press may still be a click, and no dragged icon is drawn.
    if (m_fDragTimer > 0.0f) {
        return;
    }
    // The dragged index is checked on every draw, because the skill list may have become shorter
    // since the press.
    const SKILL_DATA* dragged =
        m_DragSkill < g_GameData.m_Skills.Size() ? g_GameData.m_Skills[m_DragSkill] : nullptr;
    if (dragged != nullptr) {
        // Half of the 32 pixel icon is taken off both ways to centre it on the cursor.
        DrawSkillIcon(dragged->skillId, dragged->level, sheet::kDraggedIcon, mx - 16, my - 16);
    }
}
