/*
 * Runs the point shop: goods sorted into tabs, a list of past purchases, a preview figure, and the
 * dialogs that buy goods or send them as a present. Build places the window, creates its controls
 * and fills the tabs; Update then handles the preview, an open dialog, scrolling, presses and
 * buttons in that order, and most steps end the frame once they take the input. m_nPage and
 * m_nSelected decide which goods the dialogs act on, read through SelectedGoods. Purchases and
 * presents leave as requests carrying the product code.
 */
#include "ui/trade/point_shop.h"

#include <algorithm>
#include <cstdio>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "net/requests/chat_social_requests.h"
#include "platform/ime/ime.h"
#include "platform/window/main_window_handle.h"
#include "state/game_data.h"
#include "state/handlers/misc_feedback.h"
#include "state/item_types.h"
#include "state/item_use.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/trade/billing_page.h"
#include "ui/trade/entry_field.h"
#include "ui/trade/point_shop_preview.h"
#include "ui/trade/storage_window.h"

namespace {

// Goods of this category, and the one product with this code, are left out of the tabs.
constexpr uint32_t kHiddenCategory = 99;
constexpr const char* kHiddenCode = "Ch_restore0001";
constexpr int32_t kCompanionTab = 4;  // tab 5 on screen
constexpr int32_t kMsgBuy = 822, kMsgGiftName = 825, kMsgGiftConfirm = 826;
constexpr uint32_t kClickSound = 30;
constexpr int32_t kGerman = 1;
// Maps where presents and the store are not offered.
constexpr uint16_t kNoGiftMapFirst = 100, kNoGiftMapLast = 120;
// The wire's name and code fields hold 20 bytes and a terminator.
constexpr size_t kWireText = 21;

bool IsOneOf(uint8_t value, std::initializer_list<uint8_t> list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The race rule admits the player: rules 0, 1, 3 and 4 one race each, 2 and 5 one faction each.
bool RuleAdmits(uint8_t rule, uint8_t race, uint8_t faction) {
    switch (rule) {
        case 0:
        case 1:
        case 3:
            return race == rule;
        // Rule 2 is taken by a faction, so race 2 is asked for by rule 4.
        case 4:
            return race == 2;
        case 2:
            return faction == 0;
        case 5:
            return faction == 1;
        // Rules above 5 admit everyone.
        default:
            return true;
    }
}

// Goods can hold several items; only the first decides who may use them. Null when the first id is
// 0.
const ITEM_INFO* FirstItem(const ITEM_SELL_INFO& goods) {
    return goods.ItemID[0] != 0 ? g_GameData.m_DataFile.GetItemInfoById(goods.ItemID[0]) : nullptr;
}

// The product code as the wire carries it: at most 20 bytes and the terminator.
void WireCode(const ITEM_SELL_INFO& goods, char (&out)[kWireText]) {
    const size_t n = std::min(goods.code.size(), kWireText - 1);
    std::copy_n(goods.code.data(), n, out);
    out[n] = '\0';
}

bool InNoGiftMap() {
    return g_GameData.m_MapId >= kNoGiftMapFirst && g_GameData.m_MapId <= kNoGiftMapLast;
}

void TurnButtonRects(int32_t column, int32_t width, int32_t height, int32_t top,
                     int32_t (&pixels)[CButton::kStateCount][4]) {
    for (int s = 0; s < CButton::kStateCount; ++s) {
        // States past the fourth reuse the fourth row. For a height of 40 and top 0 the rows start
        // at 0, 40, 80 and 120.
        const int32_t row = std::min(s, 3);
        pixels[s][0] = column;
        pixels[s][1] = top + row * height;
        pixels[s][2] = column + width;
        pixels[s][3] = top + (row + 1) * height;
    }
}

}  // namespace

// A price in BuyCost wins. When it is 0, the price comes from the per-server list by the chosen
// server's index, and an index past that list gives 0.
uint32_t GoodsPrice(const ITEM_SELL_INFO& goods) {
    if (goods.BuyCost != 0) {
        return goods.BuyCost;
    }
    const uint32_t index = g_GameData.m_ServerSelectResult;
    return index < goods.Multi_BuyCost.size() ? goods.Multi_BuyCost[index] : 0;
}

CPointShopWindow::CPointShopWindow() {
    m_strName = "PointShop";
    SetCurrentLayout();
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_nPage = 0;
    m_nSelected = -1;
}

// An unfinished name entry is ended first, or the text focus and text input would stay on after
// the window is gone.
CPointShopWindow::~CPointShopWindow() {
    if (m_bNameEntry != 0) {
        EndNameEntry();
    }
    m_pGiftBox.reset();
    m_pBuyBox.reset();
    m_pPreview.reset();
    ReleaseResources();
}

// Offsets from the window's corner. Goods boxes are 245 wide every 262 pixels and 50 high every
// 68, which leaves gaps of 17 and 18 pixels.
void CPointShopWindow::SetCurrentLayout() {
    m_fCloseX = 741;
    m_fCloseY = 11;
    m_fTabX = 209;
    m_fTabY = 49;
    m_fTabWidth = 88;
    m_fTabHeight = 31;
    m_fGoodsX = 225;
    m_fGoodsY = 98;
    m_fGoodsWidth = 245;
    m_fColumnStep = 262;
    m_fRowStep = 68;
    m_fCellHeight = 50;
    m_fIconX = 234;
    m_fIconY = 107;
    m_fNameX = 282;
    m_fNameY = 111;
    m_fPastX = 122;
    m_fPastY = 530;
    m_fBarX = 745;
    m_fBarY = 98;
    m_fBarHeight = 390;
}

void CPointShopWindow::ReleaseResources() {
    for (CButton* button : {&m_Close, &m_Buy, &m_Gift, &m_CloseCaption, &m_Store, &m_Past,
                            &m_Charge, &m_PreviewReset}) {
        button->ReleaseTextures();
    }
    for (CButton& button : m_Turn) {
        button.ReleaseTextures();
    }
    m_TabImage.Release();
    m_Sprites.Clear();
}

// Replaces the whole sprite list; the list of past purchases has its own set, so changing between
// the two means calling the matching method.
void CPointShopWindow::ShowShopSprites() {
    m_Sprites.Clear();
    m_Sprites.Add("PointShop/Bg", 0, 0, 0);
    m_Sprites.Add("PointShop/text/MainTitle", 261, 12, 0);
    m_Sprites.Add("PointShop/text/01", 0, 49, 0);
    m_Sprites.Add("PointShop/text/02", 15, 156, 0);
    m_Sprites.Add("PointShop/text/03", 15, 454, 0);
}

void CPointShopWindow::ShowPastSprites() {
    m_Sprites.Clear();
    m_Sprites.Add("PointShop/Past", 0, 0, 0);
    m_Sprites.Add("PointShop/text/past_01", 232, 89, 0);
    m_Sprites.Add("PointShop/text/past_02", 514, 89, 0);
    m_Sprites.Add("PointShop/text/past_03", 627, 89, 0);
}

// The order matters: the position comes first because buttons and scroll bars are created from it,
// and the goods are filled in before the scroll ranges are worked out from their number.
void CPointShopWindow::Build() {
    ShowShopSprites();
    m_nX = g_nScreenWidth / 2 - kWidth / 2;
    m_nY = g_nScreenHeight / 2 - kHeight / 2;
    m_TabImage.Load("data/interface", "PointShop/menu.tga", 128, 64);
    CreateButtons();
    CreateScrollBars();
    FillGoods();
    for (int32_t tab = 0; tab < kTabs; ++tab) {
        // Adding 1 before dividing by the two columns rounds up, so 7 goods take 4 rows.
        const float rows = static_cast<float>((m_Goods[tab].size() + 1) / kColumns);
        m_ScrollBars[tab].SetRange(static_cast<float>(kRows), rows);
    }
    // Past purchases take one row each, not two to a row.
    m_ScrollBars[kPastPage].SetRange(static_cast<float>(kPastRows),
                                     static_cast<float>(g_GameData.m_PointLog.Size()));
    m_pPreview = std::make_unique<CPointShopPreview>();
    m_pPreview->ResetFigure();
    m_pPreview->ResetCompanion();
}

void CPointShopWindow::CreateButtons() {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    CloseButtonRects(rects);
    m_Close.CreateFromUV(22, m_nX, m_nY, static_cast<int32_t>(m_fCloseX),
                         static_cast<int32_t>(m_fCloseY), 22, nullptr, "Common/button/close4.tga",
                         kButtonPush, rects);
    m_Buy.CreateDesign(28, 455, 530, 88, GetMsg(12052), 1);
    m_Gift.CreateDesign(28, 547, 530, 88, GetMsg(12053), 1);
    m_CloseCaption.CreateDesign(28, 675, 530, 88, GetMsg(12005), 1);
    m_Store.CreateDesign(28, 10, 530, 108, GetMsg(12093), 1);
    m_Past.CreateDesign(28, static_cast<int32_t>(m_fPastX), static_cast<int32_t>(m_fPastY), 108,
                        GetMsg(12092), 1);
    m_Charge.CreateDesign(28, 117, 475, 88, GetMsg(12054), 1);
    m_PreviewReset.CreateDesign(22, 131, 155, 71, GetMsg(12010), 1);
    // The navigation image: the two arrows (57 x 40) side by side, the two small buttons
    // (18 x 18) beside them; rows are the button states.
    static constexpr struct {
        int32_t x, y, width, height, column, top;
    } kTurns[4] = {{14, 389, 57, 40, 0, 0},
                   {136, 389, 57, 40, 57, 0},
                   {84, 410, 18, 18, 114, 0},
                   {106, 410, 18, 18, 132, 0}};
    // The order of this table must match the turn actions in Update: left, right, reset, still.
    for (int i = 0; i < 4; ++i) {
        int32_t pixels[CButton::kStateCount][4];
        TurnButtonRects(kTurns[i].column, kTurns[i].width, kTurns[i].height, kTurns[i].top, pixels);
        m_Turn[i].CreateFromRects(m_nX, m_nY, kTurns[i].x, kTurns[i].y, kTurns[i].width,
                                  kTurns[i].height, kTurns[i].width, kTurns[i].height,
                                  "Common/button/character_navi.tga", 256.0f, 256.0f, pixels);
    }
}

// One bar per page, indexed by m_nPage, so each tab keeps its own scroll position. The two
// 19-pixel arrow buttons are taken off the height to leave the thumb's track.
void CPointShopWindow::CreateScrollBars() {
    for (CScrollBar& bar : m_ScrollBars) {
        bar.CreateVertical(m_nX, m_nY, m_fBarX, m_fBarY, 13.0f, m_fBarHeight, 19.0f, 19.0f, 0.0f,
                           19.0f, 13.0f, m_fBarHeight - 38.0f,
                           StripScrollBarImages("Common/scrollbar2.tga"), 32.0f, 19.0f, 1);
        bar.m_nPixelsPerUnit = static_cast<int32_t>(m_fRowStep);
        // The wheel works anywhere over the window.
        bar.SetWheelArea(0, 0, kWidth, kHeight, 120.0f, 0);
    }
}

// Goes by ascending id rather than by the table's own order, so ids set the display order; gaps in
// the ids are skipped.
void CPointShopWindow::FillGoods() {
    for (auto& tab : m_Goods) {
        tab.clear();
    }
    const auto& table = g_GameData.m_DataFile.Goods();
    const int32_t count = g_GameData.m_DataFile.GetGoodsCount();
    for (int32_t id = 1; id <= count; ++id) {
        const auto found = table.find(id);
        if (found == table.end()) {
            continue;
        }
        const ITEM_SELL_INFO& goods = found->second;
        // Type 0 has to be dropped here: the unsigned subtraction below would wrap it to a huge
        // tab index.
        if (goods.type == kHiddenCategory || goods.code == kHiddenCode || goods.type == 0) {
            continue;
        }
        // Type 1 goes to tab 0, and types above kTabs gather in the last tab.
        const uint32_t tab = std::min<uint32_t>(goods.type, kTabs) - 1;
        // Goods beyond the tab's limit are left out without notice. The tab stores pointers into
        // the goods table, so they hold only as long as that table is not changed.
        if (m_Goods[tab].size() < static_cast<size_t>(kGoodsPerTab)) {
            m_Goods[tab].push_back(&goods);
        }
    }
}

// Each failed test overwrites the one before, so the last failure is reported: a player who is too
// low in level and also has the wrong job gets kJob. Changing the order of the tests changes the
// reason given.
int32_t CPointShopWindow::GetGoodsRestriction(const ITEM_INFO& item) const {
    const CGameData& game = g_GameData;
    int32_t result = kUsable;
    if (game.m_Level < item.level) {
        result = kLevel;
    }
    // The mode is compared only on tabs 3 and 4, counted from 0.
    if ((m_nPage == 3 || m_nPage == kCompanionTab) && !ModeAllows(item.grow, game.m_Mode)) {
        result = kMode;
    }
    if (!RuleAdmits(item.country, game.m_Race, game.m_Country)) {
        result = kRace;
    }
    // This group skips the sex and job tests, so only level, mode and race can restrict it.
    if (GetItemTypeGroup(item.itemtype) == 30) {
        return result;
    }
    // Special 64 needs sex 0 and special 65 needs sex 1; item type 95 is exempt from both.
    if (item.itemtype != 95 &&
        ((item.special == 64 && game.m_Sex != 0) || (item.special == 65 && game.m_Sex != 1))) {
        result = kSex;
    }
    // These types have no job test; the result so far stands.
    if (IsOneOf(item.itemtype, {25, 27, 28, 29, 43, 94, 95, 100})) {
        return result;
    }
    if (!JobAllows(item, game.m_Job)) {
        result = kJob;
    }
    return result;
}

// Goods without a known first item count as usable.
int32_t CPointShopWindow::GoodsRestriction(const ITEM_SELL_INFO& goods) const {
    const ITEM_INFO* item = FirstItem(goods);
    return item != nullptr ? GetGoodsRestriction(*item) : kUsable;
}

void CPointShopWindow::TryOnGoods(const ITEM_SELL_INFO& goods) {
    if (m_pPreview) {
        m_pPreview->TryOn(goods, m_nPage == kCompanionTab);
    }
}

// m_nSelected is an index into the whole tab, not a cell on screen, so it survives scrolling. Null
// on the page of past purchases, which has no goods; the dialogs rely on that check before they
// send anything.
const ITEM_SELL_INFO* CPointShopWindow::SelectedGoods() const {
    if (m_nPage >= kTabs || m_nSelected < 0 ||
        m_nSelected >= static_cast<int32_t>(m_Goods[m_nPage].size())) {
        return nullptr;
    }
    return m_Goods[m_nPage][static_cast<size_t>(m_nSelected)];
}

// The fraction of a row is dropped: a position of 2.7 starts at row 2, so at goods 4. A negative
// position counts as 0.
int32_t CPointShopWindow::FirstVisibleGoods() const {
    const float position = m_ScrollBars[m_nPage].m_fPosition;
    return static_cast<int32_t>(position < 0.0f ? 0.0f : position) * kColumns;
}

// Gives the cell on screen, 0 at the top left and 1 to its right, or -1 in the gaps. The caller
// adds the scroll offset and checks that goods exist there.
int32_t CPointShopWindow::GoodsCellAtMouse() const {
    for (int32_t cell = 0; cell < kColumns * kRows; ++cell) {
        const int32_t left = m_nX + static_cast<int32_t>(m_fGoodsX + m_fColumnStep * (cell % 2));
        const int32_t top = m_nY + static_cast<int32_t>(m_fGoodsY + m_fRowStep * (cell / 2));
        if (MouseInBox(left, top, left + static_cast<int32_t>(m_fGoodsWidth),
                       top + static_cast<int32_t>(m_fCellHeight))) {
            return cell;
        }
    }
    return -1;
}

// Empties the shared edit, so a name that is still needed must be copied out before this is
// called.
void CPointShopWindow::EndNameEntry() {
    m_bNameEntry = 0;
    g_bTextInputActive = 0;
    plat::Ime().StopTextInput(MainWindowHandle());
    g_Input.m_IMEEdit.Reset();
}

// Starts the first of two steps: m_bNameEntry set means the box is asking for the name. The old
// name is cleared, and the chat line gives up its focus before the shared edit is taken.
void CPointShopWindow::OpenGiftBox() {
    g_bChatInputActive = 0;
    m_pGiftBox = std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgGiftName), 0);
    m_GiftName[0] = u'\0';
    m_bNameConfirmed = 0;
    m_bNameEntry = 1;
    plat::Ime().StartTextInput(MainWindowHandle());
    g_Input.m_IMEEdit.Reset();
    SetUpEntryEdit(kNameLength, false);
    g_bTextInputActive = 1;
}

void CPointShopWindow::SendGift() {
    const ITEM_SELL_INFO* goods = SelectedGoods();
    // Without goods, a product code or a name nothing is sent, though the box closes all the same.
    if (goods == nullptr || goods->code.empty() || m_GiftName[0] == u'\0') {
        return;
    }
    char code[kWireText];
    WireCode(*goods, code);
    // The name field holds 20 bytes and a terminator; a longer name is cut there.
    char name[kWireText] = {};
    // Leaves four bytes for each wide character, so the conversion has room before the cut to 20
    // bytes.
    char converted[4 * (kNameLength + 1)] = {};
    WideToAnsi(converted, sizeof converted, m_GiftName);
    std::copy_n(converted, kWireText - 1, name);
    name[kWireText - 1] = '\0';
    SendPointShop_Op2603(code, name);
    SwallowEntryEnter();
}

// The same pointer holds two boxes in turn: the first asks for the name, the second asks to
// confirm. An answer of 1 goes on, and any other non-zero answer closes the box and drops the
// present.
int CPointShopWindow::RunGiftBox() {
    const int answer = m_pGiftBox->Update();
    if (m_bNameEntry != 0) {
        if (answer == 1) {
            // Has to come before EndNameEntry, which empties the edit.
            CopyEntryText(m_GiftName, kNameLength + 1);
            m_bNameConfirmed = 1;
            EndNameEntry();
            const ITEM_SELL_INFO* goods = SelectedGoods();
            // The product name is set as a message parameter before the confirmation text is
            // fetched.
            misc::SetParamB(goods != nullptr && goods->ProductName ? goods->ProductName : "");
            // The new box replaces the first one. With m_bNameEntry now 0, its answer is handled
            // by the second half of this method.
            m_pGiftBox = std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgGiftConfirm), 0);
        } else if (answer != 0) {
            EndNameEntry();
            m_pGiftBox.reset();
        }
        return 0;
    }
    if (answer == 1 && m_bNameConfirmed != 0) {
        SendGift();
    }
    if (answer != 0) {
        m_bNameConfirmed = 0;
        m_pGiftBox.reset();
    }
    return 0;
}

// The goods are looked up when the answer arrives. Update handles no tab or goods press while the
// box is open, so they are still the ones it was opened for.
int CPointShopWindow::RunBuyBox() {
    const int answer = m_pBuyBox->Update();
    if (answer == 1) {
        if (const ITEM_SELL_INFO* goods = SelectedGoods();
            goods != nullptr && !goods->code.empty()) {
            char code[kWireText];
            WireCode(*goods, code);
            SendPointShop_Op2602(code);
        }
    }
    if (answer != 0) {
        m_pBuyBox.reset();
    }
    return 0;
}

// Gives 0 when the press was on the tabs and -1 when it was not, so the caller can try the goods
// next.
int CPointShopWindow::PressOnTab() {
    const int32_t left = m_nX + static_cast<int32_t>(m_fTabX);
    const int32_t top = m_nY + static_cast<int32_t>(m_fTabY);
    const int32_t width = static_cast<int32_t>(m_fTabWidth);
    if (!MouseInBox(left, top, left + width * kTabs, top + static_cast<int32_t>(m_fTabHeight))) {
        return -1;
    }
    // 200 pixels into the strip gives 200 / 88 = 2, the third tab. The limit keeps a mouse on the
    // strip's right edge in the last tab.
    const int32_t tab = std::min((g_Cursor.m_nX - left) / width, kTabs - 1);
    PlayInterfaceSound(kClickSound);
    // Past purchases use another background, so the shop's sprites must be put back before a tab
    // is shown.
    if (m_nPage == kPastPage) {
        ShowShopSprites();
    }
    // Pressing the current tab keeps its selection; a change clears it, as the index belongs to
    // one tab's list.
    if (tab != m_nPage) {
        m_nPage = tab;
        m_nSelected = -1;
        if (m_pPreview) {
            m_pPreview->SetTurn(CPointShopPreview::kStill);
            if (tab == kCompanionTab) {
                m_pPreview->ResetCompanion();
            }
        }
    }
    return 0;
}

int CPointShopWindow::PressOnGoods() {
    if (m_nPage >= kTabs) {
        return -1;
    }
    const int32_t cell = GoodsCellAtMouse();
    // With the bar at row 3, cell 1 stands for goods 3 * 2 + 1 = 7. The size check below rejects
    // empty cells after the last goods.
    const int32_t index = cell < 0 ? -1 : FirstVisibleGoods() + cell;
    if (index < 0 || index >= static_cast<int32_t>(m_Goods[m_nPage].size())) {
        return -1;
    }
    m_nSelected = index;
    // With the German setting a turning figure goes on turning when goods are selected.
    if (g_Settings.LOGIN.LANGUAGE != kGerman && m_pPreview) {
        m_pPreview->SetTurn(CPointShopPreview::kStill);
    }
    const ITEM_SELL_INFO& goods = *m_Goods[m_nPage][static_cast<size_t>(index)];
    // Goods the player cannot use are still selected; they are just not put on the figure.
    if (GoodsRestriction(goods) == kUsable) {
        TryOnGoods(goods);
    }
    PlayInterfaceSound(kClickSound);
    return 0;
}

// Runs after the presses and before the buttons are updated, so a selection made in this frame
// already counts. Buying needs a selection, a present also a map outside the closed range, and the
// store only the map.
void CPointShopWindow::EnableButtons() {
    const bool selected = SelectedGoods() != nullptr;
    m_Buy.m_bEnabled = selected ? 1 : 0;
    m_Gift.m_bEnabled = selected && !InNoGiftMap() ? 1 : 0;
    m_Store.m_bEnabled = InNoGiftMap() ? 0 : 1;
}

// Gives 1 to close the window, 2 to open the store of bought goods, else 0.
int CPointShopWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    // Handled before the dialogs, so the figure still turns and can be reset while a box is open.
    if (m_pPreview) {
        if (m_PreviewReset.Update(m_nX, m_nY) != 0) {
            m_pPreview->ResetFigure();
            m_pPreview->ResetCompanion();
        }
        static constexpr int32_t kTurns[4] = {
            CPointShopPreview::kTurnLeft, CPointShopPreview::kTurnRight,
            CPointShopPreview::kTurnReset, CPointShopPreview::kStill};
        for (int i = 0; i < 4; ++i) {
            if (m_Turn[i].Update(m_nX, m_nY) != 0) {
                m_pPreview->SetTurn(kTurns[i]);
            }
        }
        m_pPreview->Step(g_fFrameElapsedTime);
    }
    // An open dialog takes the rest of the frame, which keeps the page and the selection as they
    // were when it opened.
    if (m_pGiftBox) {
        return RunGiftBox();
    }
    if (m_pBuyBox) {
        return RunBuyBox();
    }
    const int scrolled = PageScrollBar().Update(m_nX, m_nY);
    // A wheel turn or thumb drag ends the frame, so the same mouse input does not also select
    // goods.
    if ((scrolled & (kScrollWheel | kScrollThumbDrag)) != 0) {
        return 0;
    }
    if (StorageFreshLeft()) {
        // Goods are tried only when the press missed the tabs. A press that hits neither runs on
        // to the buttons.
        if (PressOnTab() == 0 || PressOnGoods() == 0) {
            return 0;
        }
    }
    EnableButtons();
    if (m_Close.Update(m_nX, m_nY) != 0 || m_CloseCaption.Update(m_nX, m_nY) != 0) {
        return 1;
    }
    if (m_Buy.Update(m_nX, m_nY) != 0) {
        if (const ITEM_SELL_INFO* goods = SelectedGoods()) {
            // Set before GetMsg fetches the question, which is to name the product. A missing name
            // becomes an empty text.
            misc::SetParamB(goods->ProductName != nullptr ? goods->ProductName : "");
            m_pBuyBox = std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgBuy), 0);
        }
        return 0;
    }
    if (m_Gift.Update(m_nX, m_nY) != 0) {
        if (SelectedGoods() != nullptr && !m_pGiftBox) {
            OpenGiftBox();
        }
        return 0;
    }
    if (m_Past.Update(m_nX, m_nY) != 0) {
        if (m_nPage != kPastPage) {
            ShowPastSprites();
            m_nPage = kPastPage;
            m_nSelected = -1;
            // The range is taken again because the log may have grown since Build measured it.
            m_ScrollBars[kPastPage].SetRange(static_cast<float>(kPastRows),
                                             static_cast<float>(g_GameData.m_PointLog.Size()));
        }
        return 0;
    }
    if (m_Charge.Update(m_nX, m_nY) != 0) {
        OpenBillingPage(g_Settings.LOGIN.LANGUAGE);
        return 0;
    }
    if (m_Store.Update(m_nX, m_nY) != 0) {
        return 2;
    }
    return 0;
}
