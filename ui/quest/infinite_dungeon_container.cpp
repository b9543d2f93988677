/*
 * Handles the way into an infinite dungeon: it stores the groups of entries, lists one group's
 * entries with reward tooltips, checks for the ticket and exchanges the enter messages. SetGroups
 * fills m_Groups, OpenEnterDialog builds rows from it, and SelectEntry records a choice that
 * SendEnterRequest sends. OnEnterAnswer then looks up the floors in the same table and sends them
 * on, and OnEntered marks the run as begun. Group and entry indices therefore have to mean the
 * same thing in the table, the row tags and the messages. Tooltips live outside the view tree, so
 * drawing, input and hiding are passed to them by hand.
 */
#include "ui/quest/infinite_dungeon_container.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "net/requests/world_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/safe_format.h"
#include "tables/text/system_message.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_icon.h"
#include "ui/framework/view/ui_list_box.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_text_view.h"
#include "ui/framework/view/view_find.h"
#include "ui/framework/view/view_move_command.h"
#include "ui/quest/infinite_dungeon_container_views.h"
#include "ui/quest/infinite_dungeon_listeners.h"

namespace {

using infinite_dungeon::HideView;
using infinite_dungeon::ShowView;

constexpr int32_t kMsgEntryFloors = 10304;
constexpr int32_t kMsgItemRewardTip = 10307;
constexpr int32_t kMsgAmountRewardTip = 10338;
constexpr int32_t kMsgEntered = 10313;
constexpr uint32_t kEnteredShownMs = 1000;
constexpr int32_t kChatDungeon = 5;
// Refusals of the enter request by result 2, 3, 4 and 5.
constexpr int32_t kEnterRefusals[] = {10311, 10312, 10310, 10321};
// A floor number that stands for none; an entry is refused when both its floors hold it.
constexpr uint16_t kNoFloor = 0xFFFF;

// The entry row: its size, the part that takes the mouse, and its children.
constexpr UI_RECT kRowArea{0.0f, 0.0f, 245.0f, 49.0f};
constexpr UI_RECT kRowMouseArea{40.0f, 0.0f, 240.0f, 49.0f};
constexpr int32_t kRowIconX = 10, kRowIconY = 9;
constexpr UI_RECT kRowNameArea{54.0f, 11.0f, 180.0f, 16.0f};
constexpr UI_RECT kRowFloorsArea{54.0f, 31.0f, 180.0f, 16.0f};
// The reward tooltip of a row.
constexpr UI_RECT kTipArea{0.0f, 0.0f, 184.0f, 196.0f};
constexpr float kTipOpacity = 0.3f;
constexpr UI_RECT kTipTextArea{10.0f, 20.0f, 140.0f, 60.0f};
constexpr int32_t kTipIconX = 150, kTipIconY = 10;
constexpr float kTipInset = 20.0f;
// Ticket bags.
constexpr int kFirstTicketBag = 1;
constexpr int kLastTicketBag = 5;

// Wire offsets of one group record.
constexpr size_t kWireNpcType = 0, kWireNpcTypeId = 1, kWireEntryCount = 3;
// Each field is an array of seven, one element per entry: ticket types fill bytes 4 to 10, ticket
// type ids 11 to 17, and the two-byte first floors 18 to 31. The last array, the reward values,
// ends with byte 73.
constexpr size_t kWireTicketType = 4, kWireTicketTypeId = 11, kWireFirstFloor = 18;
constexpr size_t kWireLastFloor = 32, kWireRewardKind = 46, kWireRewardItemType = 53;
constexpr size_t kWireRewardValue = 60;

// Reads the low byte first, so the bytes 0x34 0x12 give 0x1234. The caller must make sure that
// both bytes exist.
uint16_t U16At(const uint8_t* bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// Packs both indices into one number, used as the row's tag and as the key of its tooltip. Group
// 2, entry 3 becomes 515, and SelectEntry takes it apart again. The entry must stay below 256 or
// it would run into the group.
int32_t RowId(int32_t group, int32_t entry) {
    return group << 8 | entry;
}

// Gives the view a new listener that reports to the owner. A null view is skipped, so a control
// that was not found does not stop the others from being bound.
template <typename Listener, typename View>
void Listen(View* view, CUI_InfiniteCompContainer* owner) {
    if (view != nullptr) {
        auto* listener = new Listener(owner);
        view->SetMouseListener(listener);
        listener->Release();  // the view holds it now
    }
}

void Draggable(CUI_View* view) {
    if (view != nullptr) {
        auto* listener = new ViewMoveCommand();
        view->SetMouseListener(listener);
        listener->Release();
    }
}

CUI_TextView* NewText(const UI_RECT& area, const std::string& text, const char* name) {
    auto* view = new CUI_TextView(area, text.c_str(), UI_UV{});
    if (name != nullptr) {
        view->SetName(name);
    }
    return view;
}

// Returns an empty string for an unknown or nameless item and never null, because the callers turn
// the result into a std::string, which must not be built from null.
const char* ItemName(uint8_t type, uint8_t typeId) {
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(type, typeId);
    return info != nullptr && info->name != nullptr ? info->name : "";
}

}  // namespace

CUI_InfiniteCompContainer::CUI_InfiniteCompContainer() = default;

CUI_InfiniteCompContainer::~CUI_InfiniteCompContainer() {
    m_Tooltips.clear();
    if (m_pConfirmListener != nullptr) {
        // The shared message box may still hold it: it then lives on there, pointing nowhere.
        m_pConfirmListener->ForgetOwner();
        // Gives up only this object's own reference, so the listener is not deleted while someone
        // else still holds one.
        m_pConfirmListener->Release();
        m_pConfirmListener = nullptr;
    }
}

// The order matters: views are looked up before listeners are attached, because the attaching
// helpers skip null pointers and would leave the buttons without any response.
CUI_View* CUI_InfiniteCompContainer::BindViews() {
    CUI_View* root = RootView();
    SetVisible(0);
    BindNamedViews();
    AttachListeners();
    // Made once and kept, so a second binding does not create another listener and lose the
    // reference to the first.
    if (m_pConfirmListener == nullptr) {
        UI_Manager* manager = UI_Manager::GetInstance();
        m_pConfirmListener = new InfiniteNotCompConfirmOkListener(
            manager != nullptr ? manager->GetMessageBox() : nullptr, this);
    }
    SendInfiniteDungeon_Op0234();
    // No run yet: none of its panels (tracker, banners) may come up with the entry dialog.
    ResetState(true);
    HideAllPanels();
    CloseDialogs();
    return root;
}

void CUI_InfiniteCompContainer::BindNamedViews() {
    CUI_View* root = RootView();
    m_pEnterBackground = FindViewAs<CUI_View>(root, "Enter_Group_Background");
    m_pEnterList = FindViewAs<CUI_ListBox>(root, "Enter_Listbox_2");
    m_pEnterOk = FindViewAs<CUI_Button>(root, "Enter_Ok_Btn");
    m_pEnterCancel = FindViewAs<CUI_Button>(root, "Enter_Cancel_Btn");
    m_pCompBackground = FindViewAs<CUI_View>(root, "Comp_Group_Background");
    m_pCompList = FindViewAs<CUI_ListBox>(root, "Comp_Listbox");
    m_pCompOk = FindViewAs<CUI_Button>(root, "Comp_Ok_Btn");
    m_pCompCancel = FindViewAs<CUI_Button>(root, "Comp_Cancel_Btn");
    m_pConfirmBackground = FindViewAs<CUI_View>(root, "Confirm_Group_Background");
    m_pConfirmText = FindViewAs<CUI_TextView>(root, "Confirm_Text");
    m_pConfirmCancel = FindViewAs<CUI_Button>(root, "Confirm_Cancel_Btn");
    m_pOutOk = FindViewAs<CUI_Button>(root, "Out_Ok_Btn");
    m_pClearBackground = FindViewAs<CUI_View>(root, "Clear_Group_Background");
    m_pClearStageNum = {FindViewAs<CUI_View>(root, "Clear_Stage_Num0"),
                        FindViewAs<CUI_View>(root, "Clear_Stage_Num1")};
    m_pClearTime = {FindViewAs<CUI_View>(root, "Clear_Stage_Time0"),
                    FindViewAs<CUI_View>(root, "Clear_Stage_Time1"),
                    FindViewAs<CUI_View>(root, "Clear_Stage_Time2"),
                    FindViewAs<CUI_View>(root, "Clear_Stage_Time3")};
    m_pGoalText = {FindViewAs<CUI_TextView>(root, "Clear_Goal_Text_0"),
                   FindViewAs<CUI_TextView>(root, "Clear_Goal_Text_1"),
                   FindViewAs<CUI_TextView>(root, "Clear_Goal_Text_2")};
    m_pClearTextBackground = FindViewAs<CUI_View>(root, "ClearText_Group_Background");
    m_pClearTextMain = FindViewAs<CUI_TextView>(root, "ClearText_Main_Text");
    m_pClearTextInfo = FindViewAs<CUI_TextView>(root, "ClearText_Info_Text");
    m_pStageStart = FindViewAs<CUI_View>(root, "Stage_Start");
    m_pStartStageNum = {FindViewAs<CUI_View>(root, "Start_Stage_Num0"),
                        FindViewAs<CUI_View>(root, "Start_Stage_Num1")};
    m_pClearSuccess = FindViewAs<CUI_View>(root, "Clear_Success");
    m_pClearFailed = FindViewAs<CUI_View>(root, "Clear_Failed");
    m_pAllClear = FindViewAs<CUI_View>(root, "AllClear_Success");
    m_pAllClearText = FindViewAs<CUI_TextView>(root, "AllClear_Success_Text");
    for (CUI_TextView* line : m_pGoalText) {
        HideView(line);
    }
    HideView(m_pClearTextBackground);
    HideView(m_pAllClearText);
}

void CUI_InfiniteCompContainer::AttachListeners() {
    Listen<InfiniteEnterOkListener>(m_pEnterOk, this);
    Listen<InfiniteEnterCancelListener>(m_pEnterCancel, this);
    // The confirm dialog's cancel button shares the listener class of the entry dialog's cancel
    // button.
    Listen<InfiniteEnterCancelListener>(m_pConfirmCancel, this);
    Listen<InfiniteNextEnterOkListener>(m_pCompOk, this);
    Listen<InfiniteNextEnterOnlyExpListener>(m_pCompCancel, this);
    Listen<InfiniteOutOkListener>(m_pOutOk, this);
    Draggable(m_pCompBackground);
    Draggable(m_pClearBackground);
    if (m_pCompList != nullptr) {
        auto* listener = new InfiniteCompListValueChangeListener(this);
        m_pCompList->SetValueListener(listener);
        listener->Release();
    }
}

// A full reset also forgets the floors and that the player is inside; otherwise those four values
// survive while the rest of the run's state is cleared.
void CUI_InfiniteCompContainer::ResetState(bool full) {
    if (full) {
        m_CurrentFloor = 0;
        m_FirstFloor = 0;
        m_LastFloor = 0;
        m_Inside = 0;
    }
    m_RewardKind = 0;
    m_RewardItemType = 0;
    m_RewardValue = 0;
    // This alone is enough to block SendEnterRequest, which needs both an entry and a group.
    // m_SelectedGroup keeps its last value.
    m_SelectedEntry = kNone;
    m_SpecialScale = 1.0f;
    m_KillPoints = 0;
    m_Elapsed = 0;
    m_Running = 0;
    m_GoalComplete = {};
    m_HasTimeLimit = 0;
    m_GoalCount = 0;
    m_GoalKind = {};
    m_GoalProgress = {};
    m_GoalA = {};
    m_GoalB = {};
    m_GoalC = {};
    m_Outline = {0, 0, 50, 0};
    m_LeaveRequested = 0;
    m_EndPending = 0;
    m_Cleared = 0;
    m_Failed = 0;
    m_ResultNew = 0;
    m_ResultTime = 0;
    m_BannerStart = 0;
    m_PendingRevive = -1;
    m_BannerShown = 0;
    m_SelectedRewardRow = -1;
    m_LeaveVariant = -1;
}

// Hides the whole container, and with it the entry dialog, whose own flag is left as it was.
void CUI_InfiniteCompContainer::CloseDialogs() {
    HideView(m_pCompBackground);
    HideView(m_pConfirmBackground);
    SetVisible(0);
}

// Unlike CloseDialogs, this leaves the container visible, so its other panels stay on screen and
// RunFrame goes on being called from ProcessInput.
void CUI_InfiniteCompContainer::CancelDialogs() {
    HideView(m_pEnterBackground);
    HideView(m_pConfirmBackground);
    HideView(m_pCompBackground);
}

// Replaces the stored list. Null records count as an empty list, and groups beyond kGroupCapacity
// are dropped. The buffer must hold a full record for each group that is stored, since its length
// is not known here.
void CUI_InfiniteCompContainer::SetGroups(uint16_t listValue, uint16_t count,
                                          const uint8_t* records) {
    const uint16_t stored =
        records != nullptr ? std::min<uint16_t>(count, kGroupCapacity) : uint16_t{0};
    m_GroupCount = stored;
    m_ListValue = listValue;
    for (uint16_t index = 0; index < stored; ++index) {
        const uint8_t* wire = records + size_t{index} * kInfiniteGroupWireBytes;
        INFINITE_GROUP_DATA group;
        group.npcType = wire[kWireNpcType];
        group.npcTypeId = U16At(wire, kWireNpcTypeId);
        // The arrays have room for seven entries whatever the count claims.
        group.entryCount = std::min<uint8_t>(wire[kWireEntryCount], INFINITE_GROUP_DATA::kEntries);
        for (size_t entry = 0; entry < group.entryCount; ++entry) {
            group.ticketType[entry] = wire[kWireTicketType + entry];
            group.ticketTypeId[entry] = wire[kWireTicketTypeId + entry];
            // Two-byte arrays advance by 2 per entry: the first floor of entry 3 is at byte 18 + 6
            // = 24 of the record.
            group.firstFloor[entry] = U16At(wire, kWireFirstFloor + 2 * entry);
            group.lastFloor[entry] = U16At(wire, kWireLastFloor + 2 * entry);
            group.rewardKind[entry] = wire[kWireRewardKind + entry];
            group.rewardItemType[entry] = wire[kWireRewardItemType + entry];
            group.rewardValue[entry] = U16At(wire, kWireRewardValue + 2 * entry);
        }
        m_Groups[index] = group;
    }
    // The run is reset: its tracker and banners go with it.
    ResetState(true);
    HideAllPanels();
    CloseDialogs();
}

// Gives the index of the first group stored for this gate, or -1, which OpenEnterDialog turns
// away.
int32_t CUI_InfiniteCompContainer::FindGateGroup(uint8_t npcType, uint16_t npcTypeId) const {
    for (int32_t index = 0; index < m_GroupCount && index < kGroupCapacity; ++index) {
        if (m_Groups[index].npcType == npcType && m_Groups[index].npcTypeId == npcTypeId) {
            return index;
        }
    }
    return -1;
}

void CUI_InfiniteCompContainer::OpenEnterDialog(int32_t group, uint32_t gateNpcId) {
    if (group < 0 || group >= kGroupCapacity) {
        return;
    }
    // Kept until SendEnterRequest, which has to name the gate along with the chosen group and
    // entry.
    m_GateNpcId = gateNpcId;
    if (m_pEnterList != nullptr) {
        m_pEnterList->ClearItems();
        for (int32_t entry = 0; entry < m_Groups[group].entryCount; ++entry) {
            BuildEntryRow(group, entry);
        }
        // Layout waits until all rows are in the list, so it is done once for the whole group.
        m_pEnterList->UpdateLayout();
        m_pEnterList->UpdateRowVisibility();
    }
    if (m_pEnterOk != nullptr) {
        // Stays off until SelectEntry finds a ticket for the chosen row.
        m_pEnterOk->SetEnable(0);
    }
    ShowView(m_pEnterBackground);
    SetVisible(1);
}

// Builds one line of the entry list: the ticket's icon, its name and the floor range. The caller
// has already checked that m_pEnterList is not null.
void CUI_InfiniteCompContainer::BuildEntryRow(int32_t group, int32_t entry) {
    const INFINITE_GROUP_DATA& data = m_Groups[group];
    auto* row = new CUI_View(kRowArea, UI_UV{}, nullptr);
    row->m_bEmpty = 1;
    row->m_Collision = kRowMouseArea;
    // The tag is the row's only link to its data: ShowEntryTooltip uses it to find the panel.
    row->m_nTag = RowId(group, entry);
    Listen<InfiniteToolTipListener>(row, this);
    row->AddChild(
        new CUI_ItemIcon(kRowIconX, kRowIconY, data.ticketType[entry], data.ticketTypeId[entry], 0),
        0);
    CUI_TextView* name =
        NewText(kRowNameArea, ItemName(data.ticketType[entry], data.ticketTypeId[entry]), nullptr);
    // Floors are stored from 0 and shown from 1, so a stored range of 0 to 9 reads as 1 to 10.
    CUI_TextView* floors =
        NewText(kRowFloorsArea,
                FormatMessageWithArguments(GetMsg(kMsgEntryFloors),
                                           {data.firstFloor[entry] + 1, data.lastFloor[entry] + 1}),
                nullptr);
    for (CUI_TextView* text : {name, floors}) {
        // The labels lie over the row and must not take the mouse, or the row's tooltip listener
        // would miss it there.
        text->m_bTakesInput = 0;
        row->AddChild(text, 0);
    }
    char rowName[16];
    std::snprintf(rowName, sizeof rowName, "Dugen_%d", entry);
    // A row the list turns down still belongs to this method, so it is deleted here, and no
    // tooltip is made for it.
    if (!m_pEnterList->AddItem(row, rowName)) {
        delete row;
        return;
    }
    BuildEntryTooltip(group, entry);
}

// Makes the hidden reward panel for one row. m_Tooltips owns it and it has no parent view, so it
// can reach beyond the list's edges.
void CUI_InfiniteCompContainer::BuildEntryTooltip(int32_t group, int32_t entry) {
    const int32_t id = RowId(group, entry);
    if (m_Tooltips.count(id) != 0) {
        return;
    }
    const INFINITE_GROUP_DATA& data = m_Groups[group];
    auto panel = std::make_unique<CUI_View>(kTipArea, UI_UV{}, nullptr);
    panel->SetColor(0x00000000);
    panel->m_Transform.opacity = kTipOpacity;
    panel->m_bVisible = 0;
    const int first = data.firstFloor[entry] + 1;
    const int last = data.lastFloor[entry] + 1;
    std::string text;
    // For reward kind 1 the value's low byte is the item's type id: 0x0105 gives 5. For kind 2 the
    // whole value is an amount. The icon is made in either case but shown only for kind 1; other
    // kinds leave the text empty too.
    auto* icon = new CUI_ItemIcon(kTipIconX, kTipIconY, data.rewardItemType[entry],
                                  static_cast<uint8_t>(data.rewardValue[entry] & 0xFF), 0);
    icon->SetName("ToolTipItemIcon");
    icon->m_bVisible = 0;
    if (data.rewardKind[entry] == 1) {
        text = FormatMessageWithArguments(GetMsg(kMsgItemRewardTip), {first, last});
        icon->m_bVisible = 1;
    } else if (data.rewardKind[entry] == 2) {
        text = FormatMessageWithArguments(GetMsg(kMsgAmountRewardTip),
                                          {first, last, int32_t{data.rewardValue[entry]}});
    }
    CUI_TextView* tip = NewText(kTipTextArea, text, "ToolTipText");
    tip->m_bMultiLine = 1;
    // The constructor received the text before the multi-line flag was on, so it is set again with
    // the flag in force.
    tip->SetText(text.c_str());
    panel->AddChild(tip, 0);
    panel->AddChild(icon, 0);
    m_Tooltips[id] = std::move(panel);
}

// Puts the panel's corner 20 pixels inside the row's lower right corner, cut to whole pixels. A
// row of 245 x 49 at (100, 200) gives (325, 229).
void CUI_InfiniteCompContainer::PlaceEntryTooltip(CUI_View* panel, const CUI_View* row) {
    panel->m_Area.x =
        static_cast<float>(static_cast<int32_t>(row->m_Absolute.x + row->m_Area.width - kTipInset));
    panel->m_Area.y = static_cast<float>(
        static_cast<int32_t>(row->m_Absolute.y + row->m_Area.height - kTipInset));
    // The panel has no parent to lay it out, so its new place is worked through here, before it is
    // shown.
    CUI_View::LayoutChanged();
    panel->UpdateLayout();
    panel->UpdateTransformTree();
}

void CUI_InfiniteCompContainer::ShowEntryTooltip(CUI_View* row, bool shown) {
    if (row == nullptr) {
        return;
    }
    // A row without a panel is left alone: the search adds nothing to the map, which the []
    // operator would do.
    const auto found = m_Tooltips.find(row->m_nTag);
    if (found == m_Tooltips.end()) {
        return;
    }
    CUI_View* panel = found->second.get();
    if (shown) {
        PlaceEntryTooltip(panel, row);
        ShowView(panel);
    } else {
        HideView(panel);
    }
}

// Accepts a row only if the player carries its ticket. The old choice is cleared first, so a bad
// row id or a missing ticket ends with no entry chosen and the OK button off. Row id 515 means
// group 2, entry 3; a negative id gives a negative group and fails the range test.
void CUI_InfiniteCompContainer::SelectEntry(int32_t rowId) {
    m_SelectedEntry = kNone;
    const int32_t group = rowId >> 8;
    const int32_t entry = rowId & 0xFF;
    if (group >= 0 && group < m_GroupCount && group < kGroupCapacity &&
        entry < m_Groups[group].entryCount) {
        const INFINITE_GROUP_DATA& data = m_Groups[group];
        // The break below leaves only the inner loop, so the test on m_SelectedEntry is what ends
        // the search through the bags.
        for (int bag = kFirstTicketBag; bag <= kLastTicketBag && m_SelectedEntry == kNone; ++bag) {
            for (const ITEM_DATA& item : g_GameData.m_Bags[bag]) {
                if (item.type == data.ticketType[entry] &&
                    item.typeId == data.ticketTypeId[entry]) {
                    m_SelectedEntry = static_cast<uint8_t>(entry);
                    m_SelectedGroup = static_cast<uint8_t>(group);
                    break;
                }
            }
        }
    }
    if (m_pEnterOk != nullptr) {
        m_pEnterOk->SetEnable(m_SelectedEntry != kNone && m_SelectedGroup != kNone ? 1 : 0);
    }
}

// The dialogs close whether or not anything is sent; without a valid choice nothing goes out. The
// choice itself is kept, while the reward fields are cleared for the coming run.
void CUI_InfiniteCompContainer::SendEnterRequest() {
    CloseDialogs();
    if (m_SelectedEntry != kNone && m_SelectedGroup != kNone) {
        SendInfiniteDungeon_Op0236(g_GameData.m_CharId, m_SelectedGroup, m_GateNpcId,
                                   m_SelectedEntry);
    }
    m_RewardKind = 0;
    m_RewardItemType = 0;
    m_RewardValue = 0;
}

// Results 2 to 5 are refusals and index the message table from 0, so result 3 prints message
// 10312. Result 1 goes on to the floors, and any other value is ignored.
void CUI_InfiniteCompContainer::OnEnterAnswer(uint8_t result, uint8_t group, uint8_t entry) {
    if (result >= 2 && result <= 5) {
        AddSystemChatLine(kEnterRefusals[result - 2], kChatDungeon, kChatDungeon);
        return;
    }
    // An answer naming a gate or entry the list does not hold changes nothing.
    if (result != 1 || group >= m_GroupCount || group >= kGroupCapacity ||
        entry >= m_Groups[group].entryCount) {
        return;
    }
    const uint16_t first = m_Groups[group].firstFloor[entry];
    const uint16_t last = m_Groups[group].lastFloor[entry];
    // One missing floor alone does not stop the entry; both have to be absent.
    if (first == kNoFloor && last == kNoFloor) {
        return;
    }
    // The floors are stored before the next message goes out, and the run starts at the first of
    // them.
    m_FirstFloor = first;
    m_CurrentFloor = first;
    m_LastFloor = last;
    SendInfiniteDungeon_Op0237(g_GameData.m_CharId, first, last);
}

// Begins the run with a one-second message. Goal and time limit data left from an earlier floor
// are cleared, and the panels stay hidden until something shows them again.
void CUI_InfiniteCompContainer::OnEntered() {
    g_GameData.ShowTimedMessage(GetMsg(kMsgEntered), kEnteredShownMs);
    m_Inside = 1;
    m_GoalComplete = {};
    m_HasTimeLimit = 0;
    HideAllPanels();
}

// The tooltips are not children of the container, so hiding it would otherwise leave an open one
// marked visible.
void CUI_InfiniteCompContainer::OnHide() {
    for (auto& [id, panel] : m_Tooltips) {
        HideView(panel.get());
    }
}

uint8_t CUI_InfiniteCompContainer::Draw(CUI_Renderer* renderer) {
    if (CUI_ViewContainer::Draw(renderer) == 0) {
        return 0;
    }
    // Tooltips are drawn after the container's own views, so they lie on top of the rows. If the
    // container draws nothing, they are skipped as well.
    for (auto& [id, panel] : m_Tooltips) {
        if (panel->m_bVisible != 0) {
            panel->Draw(renderer, 1.0f);
        }
    }
    return 1;
}

uint8_t CUI_InfiniteCompContainer::ProcessInput(uint8_t reset) {
    // The frame step runs before the input and only while the container is visible, so a hidden
    // container does not advance the run's display.
    if (m_bVisible != 0) {
        RunFrame();
    }
    if (CUI_ViewContainer::ProcessInput(reset) == 0) {
        return 0;
    }
    for (auto& [id, panel] : m_Tooltips) {
        if (panel->m_bVisible != 0) {
            // Positions are brought up to date first, so the input is tested against the place
            // where the panel now stands.
            panel->UpdateTransformTree();
            panel->ProcessInput(reset);
        }
    }
    return 1;
}
