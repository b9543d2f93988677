/*
 * Copies one item and turns its title, tooltip lines and description into one scrolling label.
 * ShowItem fills the label in a single pass: the tooltip builder is handed the line writer, which
 * passes lines back to the view found through Current, and WriteTooltipLine adds them below the
 * title. Update then carries the scroll bar's position into the label, and Draw paints the result
 * with the lapis sockets on top. The constructor builds the view and makes it the current one, so
 * the builder's callbacks need no pointer of their own.
 */
#include "ui/item/item_detailed_view.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "state/game_data.h"
#include "state/item_types.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/item/item_detail_text.h"
#include "ui/item/item_expiry.h"

namespace {

constexpr float kBarX = 229, kBarY = 92, kBarWidth = 13, kBarHeight = 268, kBarArrow = 13;
constexpr int32_t kTooltipMode = 11;
constexpr float kWheelDivisor = 120.0f;
// Item type groups that show no sockets, whatever socket count their table entry holds.
constexpr uint8_t kNoSocketGroups[] = {30, 95, 27, 28, 29};

// Not an owner: the constructor sets it and the destructor clears it.
CItemDetailedView* g_pCurrentDetailView = nullptr;

// The tooltip builder's lines go to the current view; nothing while there is none.
class DetailViewLineWriter final : public ITooltipLineWriter {
public:
    void WriteLine(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint32_t /*flags*/,
                   int32_t line, const char* text) override {
        if (CItemDetailedView* view = CItemDetailedView::Current()) {
            view->WriteTooltipLine(x, y, r, g, b, line, text);
        }
    }
};

DetailViewLineWriter& LineWriter() {
    static DetailViewLineWriter writer;
    return writer;
}

}  // namespace

CItemDetailedView::CItemDetailedView() {
    Build();
    m_bShown = 0;
    g_pCurrentDetailView = this;
}

CItemDetailedView::~CItemDetailedView() {
    ReleaseResources();
    // A newer view may have taken the pointer already; clearing it unconditionally would cut that
    // view off from the tooltip builder.
    if (g_pCurrentDetailView == this) {
        g_pCurrentDetailView = nullptr;
    }
}

CItemDetailedView* CItemDetailedView::Current() {
    return g_pCurrentDetailView;
}

void CItemDetailedView::Build() {
    BuildFrame("Detailview/Bg", "Detailview/text/MainTitle");
    m_pToolTip = std::make_unique<CToolTip>();
    m_pScrollBar = std::make_unique<CScrollBar>();
    m_pScrollBar->CreateVertical(m_nX, m_nY, kBarX, kBarY, kBarWidth, kBarHeight, kBarArrow,
                                 kBarArrow, 0.0f, kBarArrow, kBarWidth, kBarHeight - 2 * kBarArrow,
                                 StripScrollBarImages("Common/scrollbar.tga"), 4.0f, 4.0f, 1);
}

// Once the tooltip and the scroll bar are gone, ShowItem, Update and Draw return early, so the
// object may outlive its resources.
void CItemDetailedView::ReleaseResources() {
    m_pText.reset();
    m_pScrollBar.reset();
    m_pToolTip.reset();
    m_pClose.reset();
    DropCopies();
}

void CItemDetailedView::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind == kShowItemNotice) {
        ShowItem(notice.value1, notice.value2, notice.value3);
    } else if (notice.kind == kExpiryNoticeKind) {
        OnExpiryNotice(notice);
    }
}

void CItemDetailedView::OnExpiryNotice(const SLOT_NOTICE& notice) {
    ShowItemExpiryNotice(notice.value1, notice.value2, notice.value3, notice.value4);
}

void CItemDetailedView::ShowItem(int32_t kind, int32_t a, int32_t b) {
    if (kind == kDetailFromNothing) {
        return;
    }
    DropCopies();
    // With 0 as the last id, a first tooltip line of id 0 continues the current text line, while
    // another id starts a new one.
    m_nLastLineId = 0;
    ITEM_DATA item;
    if (!m_pToolTip || !m_pScrollBar || !CopyItemDetailSource(kind, a, b, item) ||
        !TakeCopies(item)) {
        return;
    }

    CStaticText& text = *m_pText;
    PrepareItemText(text);
    AddItemTitleLines(text, *m_pItem, *m_pItemInfo);
    NextItemTextLine(text);

    // The builder gets this tooltip marked as shown and naming the item. It is switched off again
    // right after, because the same object later serves the socket tooltips.
    m_pToolTip->m_bShown = 1;
    m_pToolTip->m_byItemType = m_pItem->type;
    m_pToolTip->m_byItemTypeId = m_pItem->typeId;
    ShowItemTooltip(*m_pToolTip, 0, 0, 0, -1, kTooltipMode, &LineWriter());
    m_pToolTip->m_bShown = 0;

    NextItemTextLine(text, 2);
    AppendWrappedItemText(text, m_pItemInfo->text);
    text.m_nFirstLine = 0;
    text.m_nLineLimit = kItemTextLines;
    // Each new item starts at the top. The range waits until title, tooltip lines and description
    // are in, since they all add to the line count.
    m_pScrollBar->m_fPosition = 0.0f;
    m_pScrollBar->SetRange(static_cast<float>(kItemTextLines),
                           static_cast<float>(text.m_nLineCount));
    m_bShown = 1;
}

void CItemDetailedView::WriteTooltipLine(int32_t x, int32_t /*y*/, uint8_t red, uint8_t green,
                                         uint8_t blue, int32_t lineId, const char* text) {
    if (!m_pText) {
        return;
    }
    std::string line = text != nullptr ? text : "";
    // Longer text is cut to its first 259 bytes; a null text has become an empty run, which can
    // still move to a new line.
    if (line.size() > kLineBytes) {
        line.resize(kLineBytes);
    }
    // Id -1 takes a new line even after another -1. For the ids 4, 4, -1, -1 following 0, the
    // label moves down three times: the two 4s share a line and both -1s get their own.
    if (lineId != m_nLastLineId || lineId == -1) {
        NextItemTextLine(*m_pText);
        m_nLastLineId = lineId;
    }
    // The builder's x includes the origin that detailViewPlace stored: with origin 100, x 112
    // lands 12 pixels into the label.
    AddItemTextRun(*m_pText, x - m_LineOrigin[0], {red, green, blue}, line.c_str());
}

int32_t CItemDetailedView::GetShownLapisCode(int32_t index) {
    const CItemDetailedView* view = Current();
    if (view == nullptr || view->m_pItem == nullptr || index < 0 || index >= kSockets) {
        return 0;
    }
    return view->m_pItem->lapis[index];
}

int32_t CItemDetailedView::SocketCount() const {
    if (!HasItem()) {
        return 0;
    }
    const uint8_t group = GetItemTypeGroup(m_pItem->type);
    if (std::find(std::begin(kNoSocketGroups), std::end(kNoSocketGroups), group) !=
        std::end(kNoSocketGroups)) {
        return 0;
    }
    // The socket count is a table byte; an item holds six codes at most.
    return std::min<int32_t>(m_pItemInfo->slot, kSockets);
}

int CItemDetailedView::Update() {
    if (!Active() || !m_pScrollBar) {
        return 0;
    }
    if (CloseClicked()) {
        return 1;
    }
    m_pScrollBar->SetWheelArea(0, 0, m_nWidth, m_nHeight, kWheelDivisor, 0);
    const int scrolled = m_pScrollBar->Update(m_nX, m_nY);
    m_pText->m_nFirstLine = static_cast<int32_t>(m_pScrollBar->m_fPosition);
    if (scrolled != 0) {
        return 1;
    }
    return FinishUpdate();
}

void CItemDetailedView::Draw() {
    if (!Active() || !m_pScrollBar) {
        return;
    }
    DrawFrame();
    m_pText->Draw(m_nX, m_nY, 0);
    m_pScrollBar->Draw(m_nX, m_nY);
    DrawSockets();
}

void CItemDetailedView::DrawSockets() {
    DrawItemLapisSockets(*m_pItem, SocketCount(), m_nX + kSocketX, m_nY + kSocketY, *m_pToolTip);
}

void InstallItemDetailTooltipSources() {
    ItemTooltipSources& sources = GetItemTooltipSources();
    // The callbacks look the view up on each call instead of capturing it, so they stay valid when
    // the view is destroyed or made anew.
    sources.detailViewItem = []() -> const ITEM_DATA* {
        const CItemDetailedView* view = CItemDetailedView::Current();
        return view != nullptr ? view->ShownItem() : nullptr;
    };
    sources.detailViewLapis = &CItemDetailedView::GetShownLapisCode;
    sources.detailViewPlace = [](int32_t x) {
        if (CItemDetailedView* view = CItemDetailedView::Current()) {
            view->m_LineOrigin[0] = x;
        }
    };
}
