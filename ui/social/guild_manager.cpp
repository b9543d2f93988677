/*
 * Shows guild services on an information page and an upgrade page, and lets higher grades request
 * an upgrade. UpgradeRowOf turns a row into its current and next records plus the conditions for
 * buying; the arrow, the click and the row text all use that result, so they agree. A click stores
 * the next record in m_pPending and opens a box, and Update sends the request once the box is
 * answered with 1. Pages are built and released in pairs, and the etin tally is restarted with
 * each Draw.
 */
#include "ui/social/guild_manager.h"

#include <cstdio>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "net/requests/party_guild_requests.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/guild_window.h"

namespace {

constexpr int32_t kRowX = 28, kUpgradeTop = 71;
constexpr int32_t kArrowX = 234, kArrowHit = 22, kArrowSize = 32;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kMsgUpgradeTalk = 8022;
constexpr int32_t kMsgConfirmUpgrade = 8049;
constexpr int32_t kMsgLevelWord = 5211;
constexpr int32_t kMsgRanking = 8019;
constexpr int32_t kMsgCost = 8048;
constexpr int32_t kMsgEtinWord = 8021;

}  // namespace

// The position must be settled before the close button is created from it. The own ranking is read
// here and later compared with each upgrade's rank limit.
CGuildManager::CGuildManager() {
    ApplyLayout();
    CentreGuildWindow(*this, kWidth, kHeight);
    CreateGuildCloseButton(m_CloseButton, m_nX, m_nY, 311, 9);
    RefreshServices();
    m_OwnRanking = OwnGuildRanking();
    SendGuild_QueryEtin();
}

CGuildManager::~CGuildManager() {
    m_pBox.reset();
    ReleaseAll();
}

void CGuildManager::Place(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    Open();
}

// Any grade enables the information entry, but only grades 1 and 2 enable the upgrade entry: grade
// 3 sees the first and not the second. Without a grade both remain off.
void CGuildManager::Open() {
    PostEntryState(1, false);
    PostEntryState(2, false);
    uint8_t grade = 0;
    if (OwnGuildMemberGrade(grade)) {
        PostEntryState(1, true);
        if (grade == 1 || grade == 2) {
            PostEntryState(2, true);
        }
    }
    if (m_nPage == kUpgradePage) {
        BuildUpgradePage();
    } else {
        BuildInfoPage();
    }
    Update();
}

void CGuildManager::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind != kGuildEntryChosen) {
        return;
    }
    if (notice.value1 == 1) {
        PlayInterfaceSound(kSoundIdButton);
        if (m_nPage == kUpgradePage) {
            ReleaseUpgradePage();
        } else {
            ReleaseInfoPage();
        }
        m_nPage = kInfoPage;
        BuildInfoPage();
    } else if (notice.value1 == 2) {
        // The grade is read again instead of relying on the entry having been enabled in Open,
        // because it may have changed since then.
        uint8_t grade = 0;
        if (OwnGuildMemberGrade(grade) && (grade == 1 || grade == 2)) {
            SwitchPage(kUpgradePage);
        }
    }
}

void CGuildManager::SwitchPage(int32_t page) {
    PlayInterfaceSound(kSoundIdButton);
    // The old page has to be released while m_nPage still names it. Only the upgrade page's
    // release also drops the arrow texture.
    if (m_nPage == kUpgradePage) {
        ReleaseUpgradePage();
    } else if (m_nPage == kInfoPage) {
        ReleaseInfoPage();
    }
    m_nPage = page;
    if (page == kUpgradePage) {
        BuildUpgradePage();
    } else if (page == kInfoPage) {
        BuildInfoPage();
    }
}

void CGuildManager::AddPageImages(const char* title) {
    m_PageImages.Add("Guild/guild_manager_service", 0, 0, 0);
    m_PageImages.Add(title, 44, 8, 1);
    m_PageImages.Add("Guild/text/guild_manager_point_01", -34, 40, 1);
    m_PageImages.Add("Guild/text/guild_manager_point_02", 116, 40, 1);
    m_PageImages.Add("Guild/text/guild_manager_service_info_01", 0, 428, 1);
}

void CGuildManager::BuildUpgradePage() {
    AddPageImages("Guild/text/guild_manager_service_MainTitle");
    m_Rows.LoadTextures("guild_manager_service.tga");
    // The sheet is 128 by 32: four arrow cells of 32 side by side, from which ArrowCellOf picks
    // one.
    m_Arrow.Load("data/interface", "Common/button/uparrow.tga", 128, 32);
    PostTalkText(kMsgUpgradeTalk);
}

void CGuildManager::BuildInfoPage() {
    AddPageImages("Guild/text/guild_manager_service_info_MainTitle");
    m_Rows.LoadTextures("guild_manager_service_info.tga");
    // The talk text follows the selected row and comes from the level 0 record of its kind,
    // whatever level the guild has reached. If there is no such record, no text is posted.
    const GUILD_NPC_DATA& entry = m_Rows.Entry(GuildServiceSlotOfRow(m_Rows.m_SelectedRow));
    if (const GUILD_HOUSE_DATA* record = GuildHouseRecord(entry.kind, 0)) {
        PostTalkText(Description(*record));
    }
}

void CGuildManager::ReleaseUpgradePage() {
    m_Rows.ReleaseTextures();
    m_Arrow.Release();
    m_PageImages.Clear();
}

void CGuildManager::ReleaseInfoPage() {
    m_Rows.ReleaseTextures();
    m_PageImages.Clear();
}

// Releases both pages without looking at m_nPage, so the destructor and the close path need not
// know which one is showing.
void CGuildManager::ReleaseAll() {
    ReleaseUpgradePage();
    ReleaseInfoPage();
}

// Collects what decides an upgrade. For an entry at level 2 with a limit of 3, current is the
// level 2 record, next is level 3 and belowLimit is true. Either pointer can be null when no
// record exists, so callers must check before using it.
CGuildManager::UpgradeRow CGuildManager::UpgradeRowOf(int row) const {
    const int slot = GuildServiceSlotOfRow(row);
    const GUILD_NPC_DATA& entry = m_Rows.Entry(slot);
    UpgradeRow state;
    state.current = GuildHouseRecord(entry.kind, entry.level);
    state.next = GuildHouseRecord(entry.kind, entry.level + 1);
    state.belowLimit = entry.level < kGuildServiceSlotTable[slot].levelLimit;
    // Cost and rank can be tested only against an existing next record. A lower ranking number is
    // better: with a rank limit of 10, a guild ranked 5 qualifies and one ranked 12 does not.
    if (state.next != nullptr) {
        state.affordable = UpgradeCost(*state.next) <= m_Etin.available;
        state.ranked = state.next->rankLimit >= m_OwnRanking;
    }
    return state;
}

// The clickable square reaches 22 from the arrow's corner, edges included, although the sprite is
// drawn 32 wide. With the window at x = 100 it spans 362 to 384. Row position must be computed as
// in DrawUpgradeRows, or clicks miss the picture.
bool CGuildManager::MouseOnArrow(int row) const {
    const int32_t bx = m_nX + kRowX, ry = m_nY + kUpgradeTop + kGuildServiceRowStep * row;
    const int32_t mx = MouseX(), my = MouseY();
    return mx >= bx + kArrowX && mx <= bx + kArrowX + kArrowHit && my >= ry &&
           my <= ry + kArrowHit;
}

int32_t CGuildManager::ArrowCellOf(int row) const {
    // A row that is not open shows the off cell even under the mouse; hover and pressed matter
    // only for an open one.
    if (!UpgradeRowOf(row).Open()) {
        return kArrowOff;
    }
    if (!MouseOnArrow(row)) {
        return kArrowNormal;
    }
    return g_Input.m_nLButton != kButtonUp ? kArrowPressed : kArrowHover;
}

// Only a fresh press counts, so a held button does not open the box again. The first open row
// under the mouse ends the search.
int CGuildManager::UpdateUpgradeRows() {
    if (!FreshLeftPress()) {
        return 0;
    }
    for (int row = 0; row < kGuildServiceRows; ++row) {
        const UpgradeRow state = UpgradeRowOf(row);
        if (!state.Open() || !MouseOnArrow(row)) {
            continue;
        }
        m_pPending = state.next;
        // The cost goes into ParamV before the message is fetched, so a text that uses the
        // parameter shows this row's price.
        g_MsgParams.ParamV = UpgradeCost(*state.next);
        m_pBox = std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgConfirmUpgrade), 0);
        PlayInterfaceSound(kSoundIdButton);
        return 1;
    }
    return 0;
}

int CGuildManager::Update() {
    if (m_pBox) {
        const int answer = m_pBox->Update();
        if (answer == 1 && m_pPending != nullptr) {
            // The request carries the next record's kind and level, that is, the level being
            // bought. The level is not raised locally here; the rows are refreshed on later calls,
            // once the box is gone.
            SendGuild_Op0D25(m_pPending->kind, m_pPending->level);
        }
        if (answer == 1 || answer == 2) {
            m_pBox.reset();
        }
        return 1;
    }
    RefreshServices();
    if (m_nPage == kUpgradePage && UpdateUpgradeRows() != 0) {
        return 1;
    }
    if (m_nPage == kInfoPage) {
        m_Rows.ClickInfoRow(m_nX, m_nY);
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        // A closing call still processes the drag, then releases the textures and returns 2.
        // Otherwise the result is 1 for input used and 0 for none.
        ProcessDrag();
        ReleaseAll();
        return 2;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

void CGuildManager::DrawUpgradeRows() {
    CRenderDevice& device = CRenderDevice::Get();
    const float cell = 1.0f / 4.0f;
    for (int row = 0; row < kGuildServiceRows; ++row) {
        const UpgradeRow state = UpgradeRowOf(row);
        // A row needs both records: upkeep comes from the current one, and the icon, level and
        // cost from the next. Rows lacking either are left blank, but keep their place because
        // positions follow the row index.
        if (state.current == nullptr || state.next == nullptr) {
            continue;
        }
        const GuildServiceSlot& slot = kGuildServiceSlotTable[GuildServiceSlotOfRow(row)];
        const int32_t bx = m_nX + kRowX, ry = m_nY + kUpgradeTop + kGuildServiceRowStep * row;
        m_Etin.AddUpkeep(Upkeep(*state.current));
        const int32_t arrow = ArrowCellOf(row);
        // Each cell takes a quarter of the texture width, so cell value 2 would use the range 0.5
        // to 0.75.
        m_Arrow.DrawRegion(static_cast<float>(bx + kArrowX), static_cast<float>(ry), kArrowSize,
                           kArrowSize, cell * static_cast<float>(arrow),
                           cell * static_cast<float>(arrow + 1), 0.0f, 1.0f, kWhite);
        // Dimming means that the level could still rise but cost or rank stands in the way. A row
        // at its limit keeps a bright icon and gets no requirement lines below.
        const bool dimmed = state.belowLimit && !(state.affordable && state.ranked);
        m_Rows.DrawIcon(*state.next, bx, ry + 5, dimmed ? kGuildServiceDimmed : kWhite);
        char line[256] = {};
        // The shown level is one above the stored one: a next record of level 1 is printed as 2.
        std::snprintf(line, sizeof line, "%s %s%d", GetMsg(slot.nameMessage),
                      GetMsg(kMsgLevelWord), state.next->level + 1);
        device.DrawTextBold(bx + 42, ry + 5, kWhite, line);
        if (!state.belowLimit) {
            continue;
        }
        // The line buffer is reused, so each text is drawn before the next is formatted. Rank and
        // cost are coloured separately, which shows the player which of them fails.
        std::snprintf(line, sizeof line, "%s %d", GetMsg(kMsgRanking), state.next->rankLimit);
        device.DrawTextSmall(bx + 42, ry + 24, state.ranked ? kWhite : kGuildServiceRefused, line);
        std::snprintf(line, sizeof line, "%s %d %s", GetMsg(kMsgCost), UpgradeCost(*state.next),
                      GetMsg(kMsgEtinWord));
        device.DrawTextSmall(bx + 127, ry + 24, state.affordable ? kWhite : kGuildServiceRefused,
                             line);
    }
}

void CGuildManager::Draw() {
    m_PageImages.Draw(m_nX, m_nY);
    // Begin must precede the rows, because they add their upkeep to the tally while being drawn;
    // Finish and the tally's own Draw follow on both pages.
    m_Etin.Begin();
    if (m_nPage == kUpgradePage) {
        DrawUpgradeRows();
    } else if (m_nPage == kInfoPage) {
        m_Rows.DrawInfoRows(m_nX, m_nY, m_OwnRanking, m_Etin, 127, false);
    }
    m_Etin.Finish();
    m_Etin.Draw(m_nX, m_nY);
    m_CloseButton.DrawAt(m_nX, m_nY);
    if (m_pBox) {
        m_pBox->Draw();
    }
}
