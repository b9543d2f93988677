/*
 * Keeps two lists of reminder buttons and turns a click on one into a notice that shows the
 * matching window. Notices reach OnNotice, which adds a button to one list or removes a kind from
 * both. Update tests the column before the row, and Draw uses the same place functions, so the
 * picture and the click area stay aligned. Places are worked out from the list index and the
 * current screen size on each call, so when an entry goes, the later ones close the gap.
 */
#include "ui/quest/guide_ui.h"

#include <algorithm>
#include <string>

#include "app/render/render_device.h"
#include "app/settings/country.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/ui_draw.h"

namespace {

constexpr int32_t kRight = 251;
constexpr int32_t kBottom = 242;
// Also the height of one state in the button image, so changing it for the spacing alone would
// shift the image rectangles too.
constexpr int32_t kColumnStep = 64;
constexpr int32_t kRowStep = 256;
// Notice 12 with value 1 shows its target: 0 the status window, 2 the skill window.
constexpr int32_t kNoticeShow = 12;
constexpr int32_t kStatusWindow = 0;
constexpr int32_t kSkillWindow = 2;

}  // namespace

CGuideUI::CGuideUI() {
    m_strName = "GuideUI";
    m_bShown = 1;
}

// On a 1024 x 768 screen entry 0 sits at (773, 526) and entry 1 at (773, 462). Entry 0 of the row
// list has the same place as entry 0 here.
void CGuideUI::ColumnPlace(int32_t index, int32_t& x, int32_t& y) {
    x = g_nScreenWidth - kRight;
    y = g_nScreenHeight - kBottom - kColumnStep * index;
}

void CGuideUI::RowPlace(int32_t index, int32_t& x, int32_t& y) {
    x = g_nScreenWidth - kRight - kRowStep * index;
    y = g_nScreenHeight - kBottom;
}

void CGuideUI::CreateGuideButton(std::vector<GuideEntry>& list, int32_t kind) {
    if (kind != kStatusUp && kind != kSkillUp) {
        return;
    }
    const std::string image = AppendCountrySuffix(
        kind == kStatusUp ? "Etc/button/levelup_statusup" : "Etc/button/levelup_skillup", ".tga");
    // Four states of 64 rows each, stacked down the 256 x 256 image.
    int32_t pixels[CButton::kStateCount][4];
    for (int state = 0; state < CButton::kStateCount; ++state) {
        // States past the fourth have no rows of their own in the image and reuse the top ones.
        const int32_t top = kColumnStep * (state < 4 ? state : 0);
        pixels[state][0] = 0;
        pixels[state][1] = top;
        pixels[state][2] = kButtonWidth;
        pixels[state][3] = top + kButtonHeight;
    }
    GuideEntry entry;
    entry.kind = kind;
    entry.button = std::make_unique<CButton>();
    entry.button->CreateFromRects(0, 0, 0, 0, kButtonWidth, kButtonHeight, kButtonWidth,
                                  kButtonHeight, image.c_str(), 256.0f, 256.0f, pixels);
    list.push_back(std::move(entry));
}

// The notice names a kind but no list, so both are searched, and every entry of that kind goes,
// including those waiting beyond the shown five.
void CGuideUI::RemoveGuideButtons(int32_t kind) {
    for (std::vector<GuideEntry>* list : {&m_Column, &m_Row}) {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [kind](const GuideEntry& e) { return e.kind == kind; }),
                    list->end());
    }
}

void CGuideUI::OnGuideButton(int32_t kind) {
    PushSlotNotice(kind == kStatusUp ? kStatusWindow : kSkillWindow, kNoticeShow, 1, 0, 0, 0);
}

void CGuideUI::OnNotice(SLOT_NOTICE notice) {
    switch (notice.kind) {
        case kNoticeAddColumn:
            CreateGuideButton(m_Column, notice.value1);
            break;
        case kNoticeAddRow:
            CreateGuideButton(m_Row, notice.value1);
            break;
        case kNoticeRemove:
            RemoveGuideButtons(notice.value1);
            break;
        default:
            break;
    }
}

// Returns 1 when a button was clicked or the mouse is over one, which also keeps Update from going
// on to the row list. Entries after the fifth wait unseen until an earlier one goes.
int CGuideUI::UpdateList(std::vector<GuideEntry>& list, bool column) {
    const int32_t shown = std::min<int32_t>(static_cast<int32_t>(list.size()), kShownPerList);
    for (int32_t i = 0; i < shown; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        (column ? ColumnPlace : RowPlace)(i, x, y);
        GuideEntry& entry = list[static_cast<size_t>(i)];
        if (entry.button->Update(x, y) != 0) {
            OnGuideButton(entry.kind);
            // The erase shifts the list and invalidates the entry reference, so the kind is used
            // before it and the loop must end here.
            list.erase(list.begin() + i);
            return 1;
        }
        const int32_t mx = MouseX();
        const int32_t my = MouseY();
        if (mx >= x && mx < x + kButtonWidth && my >= y && my < y + kButtonHeight) {
            return 1;
        }
    }
    return 0;
}

int CGuideUI::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    if (UpdateList(m_Column, true) != 0) {
        return 1;
    }
    return UpdateList(m_Row, false);
}

void CGuideUI::Draw() {
    if (m_bShown == 0) {
        return;
    }
    for (const bool column : {true, false}) {
        std::vector<GuideEntry>& list = column ? m_Column : m_Row;
        const int32_t shown = std::min<int32_t>(static_cast<int32_t>(list.size()), kShownPerList);
        for (int32_t i = 0; i < shown; ++i) {
            int32_t x = 0;
            int32_t y = 0;
            (column ? ColumnPlace : RowPlace)(i, x, y);
            list[static_cast<size_t>(i)].button->DrawAt(x, y);
        }
    }
}
