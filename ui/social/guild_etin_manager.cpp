/*
 * Drives a guild NPC's window whose pages are chosen through entries. A chosen entry arrives in
 * OnNotice, which switches the page or opens the confirm box; Update then polls the boxes, the
 * current page's controls and the close button, and Draw paints that same page. Page resources are
 * loaded by the Build methods and dropped together by ReleasePage, so a switch releases before it
 * builds. While the confirm box exists, Update returns before it reaches anything else, and
 * m_bPurchase tells which request a positive answer leads to.
 */
#include "ui/social/guild_etin_manager.h"

#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "net/requests/party_guild_requests.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/social/guild_window.h"

namespace {

constexpr int32_t kMsgTalk = 8031;
constexpr int32_t kMsgBuyHouse = 8032;
constexpr int32_t kMsgItemRequest = 8033;
constexpr int32_t kMsgNoItem = 8051;
constexpr int32_t kCaptionBuy = 12063;
constexpr int32_t kSortY = 56, kFirstRowY = 91;
constexpr int32_t kInfoLine3X = 172;
constexpr float kInfoRowsVisible = 9.0f, kInfoRowsTotal = 8.0f;
constexpr float kRankingRowsVisible = 12.0f;

// The search starts at bag 1, so items in bag 0 do not count. It stops at the first match and
// ignores how many there are.
bool HoldsItemOfType(uint8_t type) {
    for (int bag = 1; bag < kBagCount; ++bag) {
        for (const ITEM_DATA& item : g_GameData.m_Bags[bag]) {
            if (item.type == type) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Centring comes before the close button, which is created from m_nX and m_nY. No page is built
// here; that waits for Open, which Place also runs.
CEtinManager::CEtinManager() {
    ApplyLayout();
    CentreGuildWindow(*this, kWidth, kHeight);
    CreateGuildCloseButton(m_CloseButton, m_nX, m_nY, 311, 9);
    PostTalkText(kMsgTalk);
    RefreshServices();
    m_OwnRanking = OwnGuildRanking();
    SendGuild_QueryEtin();
}

CEtinManager::~CEtinManager() {
    m_pConfirm.reset();
    m_pNotice.reset();
    ReleasePage();
}

// The scroll bars and sort buttons are created from the window position, so the position is set
// before Open builds the page.
void CEtinManager::Place(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    Open();
}

// Entries 1, 2 and 4 are switched off first and then granted by grade, so a lost right does not
// linger. Grade 1 gets all three, another grade gets 2 and 4, and without a grade all three stay
// off. Entry 3 is not touched.
void CEtinManager::Open() {
    PostEntryState(1, false);
    PostEntryState(2, false);
    PostEntryState(4, false);
    uint8_t grade = 0;
    if (OwnGuildMemberGrade(grade)) {
        PostEntryState(2, true);
        PostEntryState(4, true);
        if (grade == 1) {
            PostEntryState(1, true);
        }
    }
    if (m_nPage == kRankingPage) {
        BuildRankingPage();
    } else if (m_nPage == kInfoPage) {
        BuildInfoPage();
    }
    Update();
}

void CEtinManager::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind != kGuildEntryChosen) {
        return;
    }
    switch (notice.value1) {
        case 1:
            m_bPurchase = 1;
            SwitchPage(kBuyPage);
            break;
        case 2:
            SwitchPage(kInfoPage);
            break;
        case 3:
            SwitchPage(kRankingPage);
            break;
        case 4:
            m_bPurchase = 0;
            // A confirm box that is already open stays as it is. This entry leaves the page
            // unchanged.
            if (!m_pConfirm) {
                OpenConfirm(kMsgItemRequest);
            }
            break;
        default:
            break;
    }
}

// Choosing the page already shown also releases and rebuilds it. The release does not depend on
// m_nPage, but it must precede the build, which fills the same image list and rows.
void CEtinManager::SwitchPage(int32_t page) {
    PlayInterfaceSound(kSoundIdButton);
    ReleasePage();
    m_nPage = page;
    switch (page) {
        case kRankingPage:
            BuildRankingPage();
            break;
        case kInfoPage:
            BuildInfoPage();
            break;
        case kBuyPage:
            BuildBuyPage();
            break;
        default:
            break;
    }
}

// Covers the resources of all three pages, whichever one is current, so callers need not know what
// was built. A new page's textures must be added here too.
void CEtinManager::ReleasePage() {
    m_PageImages.Clear();
    for (CButton& button : m_SortButtons) {
        button.ReleaseTextures();
    }
    m_BuyButton.ReleaseTextures();
    m_Rows.ReleaseTextures();
}

void CEtinManager::BuildRankingPage() {
    m_PageImages.Add("Guild/guild_manager_list", 0, 0, 0);
    m_PageImages.Add("Guild/text/guild_master_MainTitie", 109, 8, 1);
    CreateGuildSortButtons(m_SortButtons, m_nX, m_nY, kSortY);
    CreateGuildListScrollBar(m_RankingScroll, m_nX, m_nY, 312, 82, 365);
    m_RankingScroll.SetWheelArea(m_nX + 270, m_nY + 94, 286, 533, 120.0f, 0);
}

void CEtinManager::BuildInfoPage() {
    m_PageImages.Add("Guild/guild_manager_service_info", 0, 0, 0);
    m_PageImages.Add("Guild/text/guild_manager_service_info_MainTitle", 44, 8, 1);
    m_PageImages.Add("Guild/text/guild_manager_point_01", -34, 40, 1);
    m_PageImages.Add("Guild/text/guild_manager_point_02", 116, 40, 1);
    m_PageImages.Add("Guild/text/guild_manager_service_info_01", 0, 428, 1);
    m_Rows.LoadTextures("guild_manager_service_info.tga");
    CreateGuildListScrollBar(m_InfoScroll, m_nX, m_nY, 314, 67, 358);
    m_InfoScroll.SetWheelArea(m_nX + 19, m_nY + 76, 286, 500, 120.0f, 0);
    // Eight entries in nine visible rows: the bar never moves.
    m_InfoScroll.SetRange(kInfoRowsVisible, kInfoRowsTotal);
}

void CEtinManager::BuildBuyPage() {
    m_PageImages.Add("Guild/guild_manager_buy_house", 0, 0, 0);
    m_PageImages.Add("Guild/text/guild_manager_buy_house_MainTitle", 109, 8, 1);
    m_PageImages.Add("Guild/text/guild_manager_buy_house_01", 12, 52, 1);
    m_BuyButton.CreateDesign(28, 120, 383, 88, GetMsg(kCaptionBuy), 0);
}

void CEtinManager::OpenConfirm(int32_t message) {
    m_pConfirm = std::make_unique<ModalMessageBox>(1, 255, GetMsg(message), 0);
}

// The item check applies only to the request, not to the purchase, and looks at the bags at the
// moment of the answer. If the item is missing, nothing is sent and a notice opens instead, unless
// one is already up.
void CEtinManager::AnswerConfirm() {
    const uint32_t npc = g_GameData.m_NpcId;
    if (m_bPurchase != 0) {
        SendGuild_EtinOp0D34(npc);
    } else if (HoldsItemOfType(kRequestItemType)) {
        SendGuild_EtinOp0D35(npc);
    } else if (!m_pNotice) {
        m_pNotice = std::make_unique<ModalMessageBox>(0, 255, GetMsg(kMsgNoItem), 0);
    }
}

// Returns 2 when the window is to close, 1 when it has used the input and 0 otherwise.
int CEtinManager::Update() {
    if (m_pConfirm) {
        const int answer = m_pConfirm->Update();
        if (answer == 1) {
            AnswerConfirm();
        }
        // The answer is handled before the box is destroyed. Answers 1 and 2 both close it, any
        // other value keeps it open, and in each case the rest of the window is skipped for this
        // call.
        if (answer == 1 || answer == 2) {
            m_pConfirm.reset();
        }
        return 1;
    }
    // Unlike the confirm box, the notice does not block: the page and the close button are still
    // updated below it.
    if (m_pNotice && m_pNotice->Update() != 0) {
        m_pNotice.reset();
    }
    RefreshServices();
    if (m_nPage == kRankingPage) {
        // The range is set again on each pass because the number of guilds in the map can change
        // while the page is open.
        m_RankingScroll.SetRange(kRankingRowsVisible,
                                 static_cast<float>(g_GameData.m_GuildRankMap.Size()));
        if (m_RankingScroll.Update(m_nX, m_nY) != 0) {
            return 1;
        }
        if (ClickedGuildSortButton(m_SortButtons, m_nX, m_nY) != 0) {
            return 1;
        }
    } else if (m_nPage == kInfoPage) {
        m_InfoScroll.Update(m_nX, m_nY);
        m_Rows.ClickInfoRow(m_nX, m_nY);
    } else if (m_nPage == kBuyPage) {
        if (m_BuyButton.Update(m_nX, m_nY) != 0 && !m_pConfirm) {
            OpenConfirm(kMsgBuyHouse);
        }
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        // The drag is still processed on the closing call, before the page's resources go and 2 is
        // returned.
        ProcessDrag();
        ReleasePage();
        return 2;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

void CEtinManager::DrawRankingRows() {
    CRenderDevice& device = CRenderDevice::Get();
    const auto ranked = static_cast<uint8_t>(g_GameData.m_GuildRankedCount);
    ForEachGuildRow(m_RankingScroll.m_fPosition, m_nY + kFirstRowY,
                    [&](const GUILD_DATA2& guild, int32_t rowY) {
                        // Guilds placed beyond the ranked count show dashes instead of rank and
                        // points: with 10 ranked, number 10 prints its figures and number 11 does
                        // not. Their names are drawn either way.
                        if (guild.ranking > ranked) {
                            device.PrintTextRGB(m_nX + 23, rowY, 255, 255, 255, " - ");
                            device.PrintTextRGB(m_nX + 164, rowY, 255, 255, 255, " - ");
                        } else {
                            device.PrintTextRGB(m_nX + 23, rowY, 255, 255, 255, "%3d",
                                                guild.ranking);
                            device.PrintTextRGB(m_nX + 164, rowY, 255, 255, 255, "%d",
                                                guild.points);
                        }
                        // The guild data holds ANSI names while the draw call takes wide text, so
                        // both are converted into bounded, zeroed buffers for each row.
                        char16_t name[26] = {};
                        char16_t master[22] = {};
                        AnsiToWide(name, std::size(name), guild.name);
                        AnsiToWide(master, std::size(master), guild.secondName);
                        device.DrawStringRGBW(m_nX + 54, rowY, 255, 255, 255, name);
                        device.DrawStringRGBW(m_nX + 229, rowY, 255, 255, 255, master);
                    });
}

void CEtinManager::Draw() {
    m_PageImages.Draw(m_nX, m_nY);
    if (m_nPage == kRankingPage) {
        for (CButton& button : m_SortButtons) {
            button.DrawAt(m_nX, m_nY);
        }
        DrawRankingRows();
        m_RankingScroll.Draw(m_nX, m_nY);
    } else if (m_nPage == kInfoPage) {
        // The tally is passed to the row drawing between Begin and Finish, so its own Draw has to
        // come after both.
        m_Etin.Begin();
        m_Rows.DrawInfoRows(m_nX, m_nY, m_OwnRanking, m_Etin, kInfoLine3X, true);
        m_Etin.Finish();
        m_InfoScroll.Draw(m_nX, m_nY);
        m_Etin.Draw(m_nX, m_nY);
    } else if (m_nPage == kBuyPage) {
        m_BuyButton.DrawAt(m_nX, m_nY);
    }
    m_CloseButton.DrawAt(m_nX, m_nY);
    // The boxes are drawn last so that they lie over the page and the close button.
    if (m_pConfirm) {
        m_pConfirm->Draw();
    }
    if (m_pNotice) {
        m_pNotice->Draw();
    }
}
