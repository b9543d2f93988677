/*
 * Runs a paged help window with text, picture, scroll bar and buttons. The kind picks a row of
 * kKinds, from which the constructor loads the page texts. Page turns go through PageChanged,
 * which saves the page, swaps the picture and refreshes the text through ShowPage. Update gives an
 * open confirm box the whole frame, otherwise it serves scroll bar, buttons and dragging in that
 * order, and it returns 2 when the tip is to end.
 */
#include "ui/quest/tutorial_tip.h"

#include <algorithm>
#include <cstdio>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/option_page.h"
#include "ui/quest/quest_objectives.h"

namespace {

// The index is the kind, so the order is fixed, and the first six rows must match the flags in
// KindFlag. Message ranges follow one another: MOUSE has 5 pages, 4009 to 4013, and MOVE starts at
// 4014. Rows with a null key are not written to the settings file.
constexpr TutorialKind kKinds[] = {
    {"MOUSE", 4009, 5, 4003}, {"MOVE", 4014, 11, 4004},   {"SKILL", 4025, 6, 4005},
    {"QUEST", 4031, 7, 4006}, {"LEVELUP", 4038, 5, 4007}, {"ITEM", 4043, 6, 4008},
    {nullptr, 0, 0, 0},       {nullptr, 4059, 4, 4063},   {nullptr, 4066, 4, 4063},
};
constexpr uint32_t kTipLevels[] = {20, 40, 60, 70, 80};
// One text per entry of kTipLevels: 4049 to 4053 for faction 0, 4054 to 4058 otherwise. A sixth
// level would make faction 0 run into 4054.
constexpr int32_t kLevelTexts[2] = {4049, 4054};
constexpr int32_t kMsgClose = 4000, kMsgNext = 4001, kMsgPrevious = 4002;
constexpr int32_t kBoxFirst = 1;
constexpr uint32_t kKeyHighlight = 0x80FFFFFF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kCell = 64;
constexpr int32_t kKeyCell = 32;
constexpr int32_t kPictureY = 236;
constexpr int32_t kMouseX = 96;

const char* kMouse = "Tutorial/mouse.tga";
const char* kKeyboard = "Tutorial/Tuto_keyboard.tga";

// The settings block's flag of a once-shown kind.
int32_t* KindFlag(int32_t kind) {
    TutorialSettings& tips = g_Settings.TUTORIAL;
    int32_t* flags[] = {&tips.MOUSE, &tips.MOVE,    &tips.SKILL,
                        &tips.QUEST, &tips.LEVELUP, &tips.ITEM};
    return kind >= 0 && kind < 6 ? flags[kind] : nullptr;
}

}  // namespace

const TutorialKind* FindTutorialKind(int32_t kind) {
    return kind >= 0 && kind < static_cast<int32_t>(std::size(kKinds)) ? &kKinds[kind] : nullptr;
}

int32_t CTutorialTip::LevelTipMessage(int32_t faction, uint32_t level) {
    // The level must match exactly. Level 60 is at index 2, which gives 4051 for faction 0 and
    // 4056 for any other; level 50 gives 0, which the constructor turns into an empty page.
    const auto* at = std::find(std::begin(kTipLevels), std::end(kTipLevels), level);
    if (at == std::end(kTipLevels)) {
        return 0;
    }
    return kLevelTexts[faction == 0 ? 0 : 1] + static_cast<int32_t>(at - std::begin(kTipLevels));
}

std::string CTutorialTip::LevelTipPicture(int32_t faction, uint32_t level) {
    char name[64];
    std::snprintf(name, sizeof name, "Tip%d_%uLvUp.tga", faction, level);
    return name;
}

CTutorialTip::CTutorialTip(int32_t kind) : CTutorial(kind) {
    m_strName = "Tutorial";
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_nX = g_nScreenWidth / 2 - 256;
    m_nY = g_nScreenHeight / 2 - 212;
    m_bShown = 1;
    m_Background.Add("Tutorial/Bg", 0, 0, 0);
    m_Background.Add("Tutorial/text/MainTitle", 64, 9, 0);
    BUTTON_STATE_RECT rows[CButton::kStateCount];
    OptionButtonRows(rows);
    m_CloseButton.CreateFromUV(22, m_nX, m_nY, 225, 3, 22, nullptr, "Common/button/close.tga",
                               kButtonPush, rows);
    m_Text.Create(m_nX, m_nY, 25, 59, 200, kVisibleLines, 255);
    m_Text.m_nLineHeight = kLineHeight;
    CreateQuestScrollBar(m_ScrollBar, m_nX, m_nY, 231.0f, 50.0f, 315.0f);

    const TutorialKind* info = FindTutorialKind(kind);
    m_nPageCount = info != nullptr ? std::min(info->pageCount, kMaxPages) : 0;
    for (int32_t page = 0; page < m_nPageCount; ++page) {
        std::string text = GetMsg(info->firstPage + page);
        if (text.size() >= kPageBytes) {
            text.resize(kPageBytes - 1);
        }
        m_Pages.push_back(std::move(text));
    }
    if (kind == kLevelTip) {
        const int32_t faction = g_GameData.m_CharCountry;
        const int32_t message = LevelTipMessage(faction, g_GameData.m_Level);
        // This page is added without raising m_nPageCount. If the kind's row has no pages of its
        // own, the count stays 0, so NextPage refuses and Close ends the tip without asking.
        m_Pages.emplace_back(message != 0 ? GetMsg(message) : "");
        m_LevelPicture.Load("data/interface", LevelTipPicture(faction, g_GameData.m_Level).c_str(),
                            0, 0);
        m_bLeftHidden = true;
        m_RightButton.CreateDesign(28, 90, 380, 68, GetMsg(kMsgClose), 0);
    } else {
        m_LeftButton.CreateDesign(28, 32, 380, 68, GetMsg(kMsgClose), 0);
        m_RightButton.CreateDesign(28, 156, 380, 68, GetMsg(kMsgNext), 0);
    }
    // Kinds 7 and 8 are absent because their first page has no picture; LoadPageIllustration loads
    // theirs on page turns. The second slot is filled for kind 1 alone.
    if (kind == 0) {
        m_Illustrations[0].Load("data/interface", kMouse, 0, 0);
    } else if (kind == 1) {
        m_Illustrations[0].Load("data/interface", kKeyboard, 0, 0);
        m_Illustrations[1].Load("data/interface", "Tutorial/keyboardRed.tga", 0, 0);
    }
    // ShowPage comes before Update, which needs the line count of the text. Calling it directly
    // instead of PageChanged leaves the settings flag untouched on opening.
    ShowPage();
    Update();
    g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, "ui_news001.wav", CSoundManager::kRange2D);
}

CTutorialTip::~CTutorialTip() {
    ModalMessageBox::Delete(m_pConfirmBox);
    m_Background.Clear();
    for (CSpriteImage& image : m_Illustrations) {
        image.Release();
    }
    m_LevelPicture.Release();
    ReleaseQuestScrollBar(m_ScrollBar);
}

// Starts the page at its top line; an index out of range leaves the text empty. Both buttons can
// mean close: of five pages, page 0 shows close and next, page 4 previous and close. These
// captions must stay in step with PrevPage and NextPage.
void CTutorialTip::ShowPage() {
    m_Text.Clear();
    if (m_nPage >= 0 && m_nPage < static_cast<int32_t>(m_Pages.size())) {
        m_Text.SetText(m_Pages[static_cast<size_t>(m_nPage)].c_str());
    }
    m_ScrollBar.SetRange(kVisibleLines, static_cast<float>(m_Text.m_nLineCount));
    m_ScrollBar.m_fPosition = 0.0f;
    if (m_nKind != kLevelTip) {
        m_LeftButton.SetCaption(GetMsg(m_nPage == 0 ? kMsgClose : kMsgPrevious), 0);
        m_RightButton.SetCaption(GetMsg(m_nPage + 1 >= m_nPageCount ? kMsgClose : kMsgNext), 0);
    }
}

void CTutorialTip::LoadPageIllustration() {
    const char* picture = nullptr;
    if (m_nKind == 7) {
        picture = m_nPage == 1 ? kMouse : (m_nPage == 2 || m_nPage == 3 ? kKeyboard : nullptr);
    } else if (m_nKind == 8) {
        picture = m_nPage == 1   ? "Tutorial/PvpZoneIcon.tga"
                  : m_nPage == 2 ? "Tutorial/PvpZoneIcon2.tga"
                                 : nullptr;
    }
    // Released even when the new page has no picture, so that DrawIllustration's IsLoaded tests do
    // not find the previous page's.
    m_Illustrations[0].Release();
    if (picture != nullptr) {
        m_Illustrations[0].Load("data/interface", picture, 0, 0);
    }
}

void CTutorialTip::PageChanged() {
    // For kinds 0 to 5 the flag in memory holds the index of the page turned to; MarkSeen later
    // sets it to 0 and writes the file.
    if (int32_t* flag = KindFlag(m_nKind)) {
        *flag = m_nPage;
    }
    if (m_nKind == 7 || m_nKind == 8) {
        LoadPageIllustration();
    }
    ShowPage();
}

// On the first page the left button means close, so this asks by itself. NextPage merely returns
// false at the last page and leaves the closing to Update.
bool CTutorialTip::PrevPage() {
    if (m_nPage - 1 < 0) {
        m_nPage = 0;
        AskClose();
        return false;
    }
    --m_nPage;
    PageChanged();
    return true;
}

bool CTutorialTip::NextPage() {
    if (m_nPage + 1 >= m_nPageCount) {
        return false;
    }
    ++m_nPage;
    PageChanged();
    return true;
}

bool CTutorialTip::AskClose() {
    const TutorialKind* info = FindTutorialKind(m_nKind);
    if (info == nullptr || info->closeMessage == 0) {
        return false;
    }
    // An earlier box is deleted first, so that at most one exists and its pointer is not lost.
    ModalMessageBox::Delete(m_pConfirmBox);
    m_pConfirmBox = new ModalMessageBox(1, 255, GetMsg(info->closeMessage), 0);
    return true;
}

void CTutorialTip::MarkSeen() {
    const TutorialKind* info = FindTutorialKind(m_nKind);
    int32_t* flag = KindFlag(m_nKind);
    if (info == nullptr || info->key == nullptr || flag == nullptr) {
        return;
    }
    *flag = 0;
    plat::IniWriteString(g_Settings.ConfigIniPath, "TUTORIAL", info->key, "FALSE");
}

// The close of the close button (and of the right button on the last page): a tip without
// pages ends at once, the others ask first.
int CTutorialTip::Close() {
    if (m_nPageCount == 0) {
        return 2;
    }
    AskClose();
    return 1;
}

int CTutorialTip::Update() {
    // While the box is open nothing else is updated. Answer 0 means no choice yet, 1 marks the tip
    // as seen and ends it, and anything else removes the box and keeps the tip on its page.
    if (m_pConfirmBox != nullptr) {
        const int answer = m_pConfirmBox->Update();
        if (answer == 0) {
            return 1;
        }
        ModalMessageBox::Delete(m_pConfirmBox);
        if (answer == kBoxFirst) {
            MarkSeen();
            return 2;
        }
        return 1;
    }
    m_ScrollBar.SetRange(kVisibleLines, static_cast<float>(m_Text.m_nLineCount));
    m_ScrollBar.SetWheelArea(m_nX, m_nY, kWidth, kHeight, 120.0f, 0);
    m_Text.Update(m_nX, m_nY);
    if (m_ScrollBar.Update(m_nX, m_nY) != 0) {
        m_Text.m_nFirstLine = std::max(0, static_cast<int32_t>(m_ScrollBar.m_fPosition));
        return 0;
    }
    m_Text.m_nFirstLine = std::max(0, static_cast<int32_t>(m_ScrollBar.m_fPosition));
    if (!m_bLeftHidden && m_LeftButton.Update(m_nX, m_nY) != 0) {
        PrevPage();
        return 1;
    }
    if (m_RightButton.Update(m_nX, m_nY) != 0) {
        return NextPage() ? 1 : Close();
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        return Close();
    }
    if (FreshLeftPress()) {
        const int32_t mx = MouseX() - m_nX;
        const int32_t my = MouseY() - m_nY;
        // A press on the bar's column or on a button returns before ProcessDrag, where it could
        // start moving the window.
        const bool inBarColumn = mx >= 228 && mx <= 239 && my >= 49 && my <= 364;
        if (inBarColumn || m_CloseButton.HitTest(1) != 0 || m_RightButton.HitTest(1) != 0 ||
            (!m_bLeftHidden && m_LeftButton.HitTest(1) != 0)) {
            return 1;
        }
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

TutorialCell CTutorialTip::MouseCell(int32_t page, bool highlighted) const {
    const CSpriteImage& picture = m_Illustrations[0];
    TutorialCell cell;
    if (picture.m_fWidth <= 0.0f || picture.m_fHeight <= 0.0f) {
        return cell;
    }
    // Cells of 64 x 64 in a row per page; the marked form of each lies in the row below.
    const auto columns = std::max(1, static_cast<int32_t>(picture.m_fWidth) / kCell);
    // Pages wrap over the columns. A 256 x 128 picture has 4, so page 5 takes column 1: u 0.25 to
    // 0.5, with v 0 to 0.5 plain and 0.5 to 1 highlighted. The minimum of one column keeps the
    // modulo valid for a picture narrower than 64.
    const int32_t column = std::max(0, page) % columns;
    const int32_t row = highlighted ? 1 : 0;
    cell.tu0 = static_cast<float>(column * kCell) / picture.m_fWidth;
    cell.tu1 = static_cast<float>((column + 1) * kCell) / picture.m_fWidth;
    cell.tv0 = std::min(1.0f, static_cast<float>(row * kCell) / picture.m_fHeight);
    cell.tv1 = std::min(1.0f, static_cast<float>((row + 1) * kCell) / picture.m_fHeight);
    return cell;
}

// Four key cells around the window's centre: one at y 236 and three below it at y 268; in the
// highlighted half the page's key is drawn again in the marked picture.
void CTutorialTip::DrawKeyCells(bool highlighted) {
    const CSpriteImage& keys = m_Illustrations[0];
    if (!keys.IsLoaded() || keys.m_fWidth <= 0.0f || keys.m_fHeight <= 0.0f) {
        return;
    }
    const int32_t centre = m_nX + kWidth / 2;
    const struct {
        int32_t x, y;
    } places[] = {{centre - kKeyCell / 2, m_nY + kPictureY},
                  {centre - kKeyCell * 3 / 2, m_nY + kPictureY + kKeyCell},
                  {centre - kKeyCell / 2, m_nY + kPictureY + kKeyCell},
                  {centre + kKeyCell / 2, m_nY + kPictureY + kKeyCell}};
    // In a picture 128 wide each key is a quarter: key 2 takes u 0.5 to 0.75.
    const float cellU = kKeyCell / keys.m_fWidth;
    const float cellV = std::min(1.0f, kKeyCell / keys.m_fHeight);
    for (int32_t i = 0; i < 4; ++i) {
        keys.DrawRegion(static_cast<float>(places[i].x), static_cast<float>(places[i].y), kKeyCell,
                        kKeyCell, cellU * static_cast<float>(i), cellU * static_cast<float>(i + 1),
                        0.0f, cellV, kWhite);
    }
    // The marked key repeats every four pages, so page 5 marks key 1. Kind 7 has no second
    // picture, and its highlight is drawn from the plain keys.
    const int32_t marked = std::max(0, m_nPage) % 4;
    const CSpriteImage& red = m_Illustrations[1].IsLoaded() ? m_Illustrations[1] : keys;
    if (highlighted) {
        red.DrawRegion(static_cast<float>(places[marked].x), static_cast<float>(places[marked].y),
                       kKeyCell, kKeyCell, cellU * static_cast<float>(marked),
                       cellU * static_cast<float>(marked + 1), 0.0f, cellV, kKeyHighlight);
    }
}

void CTutorialTip::DrawIllustration() {
    const bool highlighted = m_fBlinkTimer > 0.5f;
    const CSpriteImage& picture = m_Illustrations[0];
    const auto mouse = [&] {
        if (picture.IsLoaded()) {
            const TutorialCell cell = MouseCell(m_nPage, highlighted);
            picture.DrawRegion(static_cast<float>(m_nX + kMouseX),
                               static_cast<float>(m_nY + kPictureY), kCell, kCell, cell.tu0,
                               cell.tu1, cell.tv0, cell.tv1, kWhite);
        }
    };
    switch (m_nKind) {
        case 0:
            mouse();
            break;
        case 1:
            DrawKeyCells(highlighted);
            break;
        case kLevelTip:
            if (m_LevelPicture.IsLoaded()) {
                m_LevelPicture.Draw(m_nX + kWidth, m_nY);
            }
            break;
        case 7:
            // The page tests repeat those in LoadPageIllustration, since slot 0 is meant for the
            // mouse picture on page 1 and the keyboard on pages 2 and 3.
            if (m_nPage == 1) {
                mouse();
            } else if ((m_nPage == 2 || m_nPage == 3) && picture.IsLoaded()) {
                DrawKeyCells(highlighted);
                // A 128 x 32 strip below the keys, 300 from the window's top, cut from the
                // picture's second 32 lines: v 0.5 to 1 when it is 64 high.
                picture.DrawRegion(static_cast<float>(m_nX + kWidth / 2 - 64),
                                   static_cast<float>(m_nY + kPictureY + 2 * kKeyCell), 128,
                                   kKeyCell, 0.0f, std::min(1.0f, 128 / picture.m_fWidth),
                                   std::min(1.0f, kKeyCell / picture.m_fHeight),
                                   std::min(1.0f, 2 * kKeyCell / picture.m_fHeight), kWhite);
            }
            break;
        case 8:
            if (m_nPage == 1 && picture.IsLoaded()) {
                picture.DrawRegion(static_cast<float>(m_nX + 13), static_cast<float>(m_nY + 200),
                                   256, 128, 0, 1, 0, 1, kWhite);
            } else if (m_nPage == 2 && picture.IsLoaded()) {
                picture.DrawRegion(static_cast<float>(m_nX + 80), static_cast<float>(m_nY + 140),
                                   128, 256, 0, 1, 0, 1, kWhite);
            }
            break;
        default:
            break;
    }
}

void CTutorialTip::Draw() {
    // The timer runs from 0 to 1 and starts over, and DrawIllustration highlights while it is
    // above 0.5. It is set to 0 rather than reduced by 1, so a long frame leaves no remainder
    // behind.
    m_fBlinkTimer += g_fFrameElapsedTime;
    if (m_fBlinkTimer > 1.0f) {
        m_fBlinkTimer = 0.0f;
    }
    m_Background.Draw(m_nX, m_nY);
    m_Text.Draw(m_nX, m_nY, 0);
    m_ScrollBar.Draw(m_nX, m_nY);
    m_CloseButton.DrawAt(m_nX, m_nY);
    if (!m_bLeftHidden) {
        m_LeftButton.DrawAt(m_nX, m_nY);
    }
    m_RightButton.DrawAt(m_nX, m_nY);
    DrawIllustration();
    // Drawn last so that it lies over the tip.
    if (m_pConfirmBox != nullptr) {
        m_pConfirmBox->Draw();
    }
}
