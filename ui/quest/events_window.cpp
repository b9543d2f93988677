/*
 * Turns row clicks, button presses and server notices into one shared selection and at most one
 * pending request. A click on a row looks the event up and fills the title, zones, rewards and
 * detail text that drawing then reads. A button press only stores the kind of request and opens a
 * message box; the request goes out when that box is answered with OK. Sending changes no list
 * here: joined records are added and removed when the notices arrive. Both lists are fetched again
 * for each frame step and each drawing, so no row index is kept between frames.
 */
#include "ui/quest/events_window.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/render/render_device.h"
#include "app/settings/country.h"
#include "net/requests/chat_social_requests.h"
#include "scene/world/world_areas.h"
#include "state/chat_lines.h"
#include "state/event_store.h"
#include "state/game_data.h"
#include "tables/text/safe_format.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/quest/event_view.h"
#include "ui/quest/option_page.h"
#include "ui/quest/quest_objectives.h"

namespace EventSystem {
namespace {

// Loading and saving must use the same two keys, or a saved position is not found again.
constexpr const char* kPosX = "SHEET_EVENT_POS_X";
constexpr const char* kPosY = "SHEET_EVENT_POS_Y";
// Row hit boxes of the first row (left, top, right, bottom); rows lie kRowStep apart.
constexpr int32_t kOpenRow[4] = {14, 75, 210, 106};
// Like the open row, this box is relative to the window's corner, so the mouse position has to be
// made relative before it is tested.
constexpr int32_t kJoinedRow[4] = {290, 75, 380, 106};
constexpr int32_t kOpenTextX = 30, kJoinedTextX = 280, kRowTextY = 78;
constexpr int32_t kOpenMarkX = 25, kJoinedMarkX = 265, kMarkY = 68;
constexpr int32_t kTitleX = 58, kTitleY = 299;
constexpr int32_t kRewardX = 280, kRewardY = 300, kRewardStep = 40, kRewardColumns = 3;
constexpr int32_t kIconSize = 32;
constexpr size_t kTitleMax = 127;
constexpr uint32_t kTitleColour = 0xFFFFD700;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// An answer of 0 means the box is still open; other answers than this one close it without
// sending.
constexpr int32_t kBoxOk = 1;
// Chat lines of the event answers: the system lines (type 5, colour 36) and the warning that
// the event is gone (type 13, colour 33).
constexpr int32_t kNoticeChat = 5, kNoticeColour = 36;
constexpr int32_t kWarningChat = 13, kWarningColour = 33;
// Texts of the second message table.
constexpr int32_t kMsgJoin = 22, kMsgLeave = 23, kMsgClaim = 24;
constexpr int32_t kMsgConfirmJoin = 25, kMsgAlreadyJoined = 26, kMsgConfirmLeave = 27;
constexpr int32_t kMsgNotJoined = 28, kMsgConfirmClaim = 29;
constexpr int32_t kMsgJoined = 17, kMsgEnded = 18, kMsgLeft = 20, kMsgGone = 34;
constexpr int32_t kMsgOpenName = 33, kMsgOpenValues = 47;
// Each objective text comes in two forms, one with room for the zone list and one without. The
// number of arguments passed must fit the form chosen.
constexpr int32_t kMsgCounterZones = 5, kMsgCounter = 41;
constexpr int32_t kMsgMonsterZones = 7, kMsgMonster = 42;
constexpr int32_t kMsgItemZones = 8, kMsgItem = 43;

// The buffer is zeroed and its full size is passed on, so the conversion knows its limit in wide
// characters, not in bytes.
void ChatLine(const std::string& text, int32_t colour, int32_t type) {
    char16_t wide[kFormattedMessageBytes * 2] = {};
    AnsiToWide(wide, std::size(wide), text.c_str());
    AddTextChatLine(wide, colour, type);
}

// Takes window-relative coordinates and counts all four edges as inside. For the open list, row 0
// covers y 75 to 106 and row 1 covers 125 to 156, so a press at 110 falls between them and hits
// nothing.
bool InRow(int32_t x, int32_t y, const int32_t (&box)[4], int32_t row) {
    const int32_t dy = CSheetEvent::kRowStep * row;
    return x >= box[0] && x <= box[2] && y >= box[1] + dy && y <= box[3] + dy;
}

// Gives null for an unknown monster. The range check comes before the cast because the cast would
// wrap: id 65537 would become 1 and name another monster.
const char* MonsterName(uint32_t id) {
    const MONSTER_INFO* monster =
        id <= UINT16_MAX ? g_GameData.m_DataFile.GetMonsterInfo(static_cast<uint16_t>(id))
                         : nullptr;
    return monster != nullptr ? monster->name : nullptr;
}

}  // namespace

// The default place is the right edge of the screen; a saved position may replace it. Clamping
// comes after loading, since a position saved on a larger screen could lie outside this one. The
// detail text is created last of these, as it takes the final window position.
CSheetEvent::CSheetEvent() {
    m_strName = "SheetEvent";
    ApplyLayout();
    m_nWidth = kSize;
    m_nHeight = kSize;
    m_nX = g_nScreenWidth - kSize;
    m_nY = 0;
    LoadSettings();
    ClampToScreen();
    m_bShown = 0;
    m_Detail.Create(m_nX, m_nY, 24, 331, 210, kDetailLines, 255);
    // The callback holds a bare pointer to this window. That works because the window owns the
    // tracker, so the tracker is gone once the window is.
    m_pTracker = std::make_unique<CEventMini>([this] { ClearSelection(); });
    m_pTracker->m_Flags |= CEventMini::kListOpen;
    m_pTracker->Update();
    m_pTracker->Refresh();
    m_pTracker->CreateButtons();
    m_pTracker->LoadIcons();
}

// The message box is a raw pointer owned by the window, so it has to be deleted by hand.
CSheetEvent::~CSheetEvent() {
    ModalMessageBox::Delete(m_pMessageBox);
    ReleaseResources();
}

void CSheetEvent::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
}

void CSheetEvent::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
}

// Can run again on a window that is already built: both Open and the first shown frame call it.
// The background list is therefore emptied before its sprite is added, and the mark is loaded only
// when it is not there yet.
void CSheetEvent::Build() {
    m_Background.Clear();
    m_Background.Add(("EventSystem/Window/Events_" + GetCountryCode()).c_str(), 0, 0, 0);
    if (!m_Mark.IsLoaded()) {
        m_Mark.Load("data/interface", "EventSystem/Mark.tga", 412, 57);
    }
    m_JoinButton.CreateDesign(26, 20, 469, 80, GetNewMsg(kMsgJoin), 0);
    m_LeaveButton.CreateDesign(26, 130, 469, 80, GetNewMsg(kMsgLeave), 0);
    m_ClaimButton.CreateDesign(26, 390, 469, 100, GetNewMsg(kMsgClaim), 0);
    // Their click sounds only when they do something (below).
    for (CButton* button : {&m_JoinButton, &m_LeaveButton, &m_ClaimButton}) {
        button->m_bClickSound = 0;
    }
    // Claiming starts disabled with each build and is enabled by one of the two claimable notices.
    m_ClaimButton.m_bEnabled = 0;
    CreateQuestScrollBar(m_OpenBar, m_nX, m_nY, 242.0f, 51.0f, 199.0f);
    CreateQuestScrollBar(m_JoinedBar, m_nX, m_nY, 482.0f, 51.0f, 199.0f);
    CreateQuestScrollBar(m_DetailBar, m_nX, m_nY, 242.0f, 280.0f, 160.0f);
    BUTTON_STATE_RECT rows[CButton::kStateCount];
    OptionButtonRows(rows);
    m_CloseButton.CreateFromUV(22, m_nX, m_nY, 477, 9, 22, nullptr, "Common/button/close.tga",
                               kButtonPush, rows);
    m_Detail.Update(m_nX, m_nY);
    m_bBuilt = true;
}

// Clearing the built flag is what makes the next shown frame load everything again. The tracker is
// left alone, as it goes on working while the window is closed.
void CSheetEvent::ReleaseResources() {
    m_Background.Clear();
    m_Mark.Release();
    for (CButton* button : {&m_JoinButton, &m_LeaveButton, &m_ClaimButton, &m_CloseButton}) {
        button->ReleaseTextures();
    }
    ReleaseQuestScrollBar(m_OpenBar);
    ReleaseQuestScrollBar(m_JoinedBar);
    ReleaseQuestScrollBar(m_DetailBar);
    m_ZoneIds.clear();
    m_Rewards.clear();
    m_bBuilt = false;
}

void CSheetEvent::EnsureTracker() {
    if (!m_pTracker) {
        m_pTracker = std::make_unique<CEventMini>([this] { ClearSelection(); });
    }
}

// The first value of a notice is the event id. Only the "left" notice also uses the second value,
// as the second id of the joined record.
void CSheetEvent::OnNotice(SLOT_NOTICE notice) {
    const auto eventId = static_cast<uint32_t>(notice.value1);
    switch (notice.kind) {
        case kNoticeClaimable:
        case kNoticeClaimableAgain:
            m_ClaimButton.m_bEnabled = 1;
            break;
        case kNoticeLeft: {
            // The record is removed before the event data is looked at, so it goes even when the
            // event is no longer known. The chat line needs both: a record that was really removed
            // and a name to print.
            const bool removed = RemoveJoinedEvent(eventId, static_cast<uint32_t>(notice.value2));
            const EVENT_INFO* info = FindEventInfo(g_GameData, eventId);
            if (removed && info != nullptr) {
                ChatLine(FormatMessageWithText(GetNewMsg(kMsgLeft), info->name), kNoticeColour,
                         kNoticeChat);
            }
            m_ClaimButton.m_bEnabled = 0;
            break;
        }
        case kNoticeJoined: {
            const EVENT_INFO* info = FindEventInfo(g_GameData, eventId);
            // The event data must be checked first, since the second id, kind and value of the new
            // record come from it. If the record is not added, the tracker, the area objects and
            // the chat stay untouched.
            if (info == nullptr ||
                !AddJoinedEvent(eventId, SecondId(*info), info->kind, info->byteValue)) {
                break;
            }
            if (!m_pTracker) {
                EnsureTracker();
                m_pTracker->m_CurrentEvent = eventId;
                m_pTracker->Reset();
            }
            m_pTracker->ToggleEventExpanded(eventId);
            RebuildEventAreaObjects();
            ChatLine(GetNewMsg(kMsgJoined), kNoticeColour, kNoticeChat);
            break;
        }
        case kNoticeEnded: {
            const EVENT_INFO* info = FindEventInfo(g_GameData, eventId);
            // Here the second id comes from the event data instead of the notice, so an unknown
            // event removes nothing and prints nothing.
            if (info != nullptr && RemoveJoinedEvent(eventId, SecondId(*info))) {
                ChatLine(GetNewMsg(kMsgEnded), kNoticeColour, kNoticeChat);
            }
            break;
        }
        default:
            break;
    }
}

// Replaces the whole selection and rebuilds the detail text. The lookup stands before the first
// change, so an unknown id leaves the earlier selection as it was.
void CSheetEvent::SelectEvent(uint32_t eventId) {
    const EVENT_INFO* info = FindEventInfo(g_GameData, eventId);
    if (info == nullptr) {
        return;
    }
    m_ZoneIds.clear();
    m_Rewards.clear();
    m_Title = info->name.substr(0, kTitleMax);
    m_SelectedEvent = eventId;
    m_SelectedKind = info->kind;
    m_SelectedValue = TargetCount(*info);
    m_ZoneIds = ZoneIds(*info);
    for (const auto& [item, count] : info->keyValues) {
        m_Rewards.push_back({item, count});
    }
    // Joins the map names with commas: zones A and B give "A, B", and a single zone gets no comma.
    std::string zones;
    for (const uint32_t zone : m_ZoneIds) {
        zones += (zones.empty() ? "" : ", ") + g_GameData.GetMapName(zone);
    }
    // Decides for all entries below which form of the text is used and whether the zones are
    // passed as the last argument.
    const bool withZones = !m_ZoneIds.empty();
    m_Detail.Clear();
    const auto entry = [&](int32_t message, MessageArgument count, MessageArgument name) {
        const std::string line =
            withZones ? FormatMessageWithArguments(GetNewMsg(message), {count, name, zones})
                      : FormatMessageWithArguments(GetNewMsg(message), {count, name});
        // Each entry stands on its line with two empty lines below it.
        m_Detail.SetText((line + "\n\n\n").c_str());
    };
    switch (info->kind) {
        case kKindMonsters:
            for (const EventObjective& objective : Objectives(*info)) {
                // An objective on an unknown monster gets no line, so the text may show fewer
                // entries than the event has objectives.
                if (const char* name = MonsterName(objective.key)) {
                    entry(withZones ? kMsgMonsterZones : kMsgMonster, objective.target, name);
                }
            }
            break;
        case kKindItems:
            for (const EventObjective& objective : Objectives(*info)) {
                // For item events the objective key is a packed item id, which has to be split
                // into type and type id before the lookup.
                const PackedItem packed = UnpackItemId(objective.key);
                if (const ITEM_INFO* item =
                        g_GameData.m_DataFile.GetItemInfo(packed.type, packed.typeId)) {
                    entry(withZones ? kMsgItemZones : kMsgItem, objective.target, item->name);
                }
            }
            break;
        // A counter event has no list of targets, only the one count stored above, so it makes a
        // single entry without a name.
        case kKindCounter: {
            const std::string line =
                withZones ? FormatMessageWithArguments(GetNewMsg(kMsgCounterZones),
                                                       {m_SelectedValue, zones})
                          : FormatMessageWithArguments(GetNewMsg(kMsgCounter), {m_SelectedValue});
            m_Detail.SetText((line + "\n\n\n").c_str());
            break;
        }
        default:
            break;
    }
    // The range needs the finished text, as it reads the line count. Going back to the top keeps a
    // short text from opening at the scroll position of a longer one.
    m_DetailBar.SetRange(kDetailLines, static_cast<float>(m_Detail.m_nLineCount));
    m_DetailBar.m_fPosition = 0.0f;
}

// Also called by the tracker through the callback given to it. An event id of 0 stands for
// "nothing selected", and the buttons and the message box test for it.
void CSheetEvent::ClearSelection() {
    m_SelectedEvent = 0;
    m_Detail.Clear();
    m_Title.clear();
}

// Events of other kinds than monsters and items count as done at once, as does an event whose
// objective list is empty, since all_of is true for an empty range.
bool CSheetEvent::IsEventDone(uint32_t eventId) {
    const EventRecord* record = FindJoinedEvent(eventId);
    const EVENT_INFO* info = FindEventInfo(g_GameData, eventId);
    if (record == nullptr) {
        return true;
    }
    if (info == nullptr || (info->kind != kKindMonsters && info->kind != kKindItems)) {
        return true;
    }
    const std::vector<EventObjective> objectives = Objectives(*info);
    return std::all_of(objectives.begin(), objectives.end(), [&](const EventObjective& o) {
        return MonsterName(o.key) == nullptr || ObjectiveReached(*record, o);
    });
}

// Sends for the event selected at the moment of the answer. The pending kind must still be set
// here, so the caller resets it only afterwards.
void CSheetEvent::SendPending(const EVENT_INFO& info) {
    const uint32_t character = g_GameData.m_CharId;
    const uint32_t second = SecondId(info);
    switch (m_Pending) {
        case kPendingJoin:
            SendEvent_Start(character, m_SelectedEvent, second);
            break;
        case kPendingLeave:
            SendEvent_Leave(character, m_SelectedEvent, second);
            break;
        case kPendingClaim:
            SendEvent_OpE107(character, m_SelectedEvent, second);
            break;
        default:
            break;
    }
}

// Returns 1 in each case, so while a box is open neither the lists nor the buttons nor the tracker
// get input.
int CSheetEvent::UpdateMessageBox() {
    const int answer = m_pMessageBox->Update();
    if (answer == 0) {
        return 1;
    }
    // An information box leaves no request pending: its OK sends nothing.
    if (answer == kBoxOk && m_SelectedEvent != 0 && m_Pending != kPendingNone) {
        // The event is looked up again because it may have disappeared while the box was waiting
        // for an answer. Then a warning is printed and nothing is sent.
        if (const EVENT_INFO* info = FindEventInfo(g_GameData, m_SelectedEvent)) {
            SendPending(*info);
        } else {
            ChatLine(GetNewMsg(kMsgGone), kWarningColour, kWarningChat);
        }
    }
    m_Pending = kPendingNone;
    ModalMessageBox::Delete(m_pMessageBox);
    return 1;
}

// Rounds to the nearest whole row: position 1.4 starts at row 1 and 1.5 at row 2. Hit testing and
// drawing both use it, so the row that is clicked is the row that is seen.
int32_t CSheetEvent::FirstRow(const CScrollBar& bar) const {
    return std::max(0, static_cast<int32_t>(std::lround(bar.m_fPosition)));
}

// Returns 1 once a press has hit a row. Rows past the end of the list are not tested: with five
// events and first row 3, only rows 0 and 1 can be hit.
int CSheetEvent::UpdateLists() {
    if (!FreshLeftPress()) {
        return 0;
    }
    const int32_t mx = MouseX() - m_nX;
    const int32_t my = MouseY() - m_nY;
    const auto joined = JoinedWithInfo();
    const int32_t firstJoined = FirstRow(m_JoinedBar);
    for (int32_t row = 0;
         row < kVisibleRows && firstJoined + row < static_cast<int32_t>(joined.size()); ++row) {
        if (InRow(mx, my, kJoinedRow, row)) {
            const EventRecord& record = *joined[static_cast<size_t>(firstJoined + row)].first;
            PlayInterfaceSound(kSoundIdButton);
            SelectEvent(record.eventId);
            // Only a row of the joined list can send this request; a press on an open event merely
            // selects it.
            if (IsEventDone(record.eventId)) {
                SendEvent_OpE109(g_GameData.m_CharId, record.eventId, record.entryId);
            }
            m_SelectedList = kJoinedList;
            return 1;
        }
    }
    const auto open = OpenEvents();
    const int32_t firstOpen = FirstRow(m_OpenBar);
    for (int32_t row = 0; row < kVisibleRows && firstOpen + row < static_cast<int32_t>(open.size());
         ++row) {
        if (InRow(mx, my, kOpenRow, row)) {
            PlayInterfaceSound(kSoundIdButton);
            SelectEvent(open[static_cast<size_t>(firstOpen + row)]->eventId);
            m_SelectedList = kOpenList;
            return 1;
        }
    }
    return 0;
}

// Any earlier box is deleted first, so there is one box at most and the pending kind belongs to
// it.
void CSheetEvent::Confirm(uint8_t pending, int32_t message) {
    ModalMessageBox::Delete(m_pMessageBox);
    m_Pending = pending;
    m_pMessageBox = new ModalMessageBox(1, 255, GetNewMsg(message), 0);
}

void CSheetEvent::Inform(int32_t message) {
    ModalMessageBox::Delete(m_pMessageBox);
    m_Pending = kPendingNone;
    m_pMessageBox = new ModalMessageBox(0, 255, GetNewMsg(message), 0);
}

// Takes at most one button per frame: once one reports a press, the later ones are not updated.
// The claim button is skipped while disabled, so it cannot report a press then.
int CSheetEvent::UpdateButtons() {
    const bool join = m_JoinButton.Update(m_nX, m_nY) != 0;
    const bool leave = !join && m_LeaveButton.Update(m_nX, m_nY) != 0;
    const bool claim =
        !join && !leave && m_ClaimButton.m_bEnabled != 0 && m_ClaimButton.Update(m_nX, m_nY) != 0;
    // Without a selected event a press ends here, with no box and no sound.
    if (m_SelectedEvent == 0 || (!join && !leave && !claim)) {
        return 0;
    }
    const bool joined = IsEventJoined(m_SelectedEvent);
    const bool known = FindEventInfo(g_GameData, m_SelectedEvent) != nullptr;
    if (join) {
        if (joined) {
            Inform(kMsgAlreadyJoined);
        } else if (known) {
            Confirm(kPendingJoin, kMsgConfirmJoin);
        }
    } else if (leave) {
        if (!joined) {
            Inform(kMsgNotJoined);
        } else if (known) {
            Confirm(kPendingLeave, kMsgConfirmLeave);
        }
    } else if (!joined || !known) {
        // A claim needs an event that is both joined and known. Otherwise the press is dropped
        // before the sound, while join and leave explain themselves with an information box.
        return 0;
    } else {
        Confirm(kPendingClaim, kMsgConfirmClaim);
    }
    PlayInterfaceSound(kSoundIdButton);
    return 1;
}

// The order decides who gets the mouse: an open message box first, then the tracker, the scroll
// bars, the lists, the buttons, the close button and last the dragging of the window. Each step
// that takes the input ends the frame. The running events are refreshed before all of them, even
// while hidden, so that later steps work on the current lists.
int CSheetEvent::Update() {
    RefreshRunningEvents();
    if (m_bShown == 0) {
        return m_pTracker ? m_pTracker->Update() : 0;
    }
    if (m_pMessageBox != nullptr) {
        return UpdateMessageBox();
    }
    if (m_pTracker && m_pTracker->Update() != 0) {
        return 1;
    }
    if (!m_bBuilt) {
        Build();
    }
    const auto joinedCount = static_cast<float>(JoinedWithInfo().size());
    // Set anew each frame, before the bars are updated, because events can come and go while the
    // window is open.
    m_OpenBar.SetRange(kVisibleRows, static_cast<float>(OpenEvents().size()));
    m_JoinedBar.SetRange(kVisibleRows, joinedCount);
    m_OpenBar.SetWheelArea(m_nX + 12, m_nY + 48, 240, 240, 120.0f, 0);
    m_JoinedBar.SetWheelArea(m_nX + 256, m_nY + 48, 400, 240, 120.0f, 0);
    m_DetailBar.SetWheelArea(m_nX + 12, m_nY + 260, 470, 390, 120.0f, 0);
    m_Detail.Update(m_nX, m_nY);
    if (m_OpenBar.Update(m_nX, m_nY) != 0 || m_JoinedBar.Update(m_nX, m_nY) != 0 ||
        m_DetailBar.Update(m_nX, m_nY) != 0) {
        return 1;
    }
    m_Detail.m_nFirstLine = std::max(0, static_cast<int32_t>(m_DetailBar.m_fPosition));
    if (UpdateLists() != 0 || UpdateButtons() != 0) {
        return 1;
    }
    // Returns at once, as the textures of the controls have just been released. The tracker keeps
    // running through the hidden branch above.
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        m_bShown = 0;
        ReleaseResources();
        return 1;
    }
    // A press on a control that did nothing, such as the disabled claim button, must stop here, or
    // it would start dragging the window.
    if (FreshLeftPress() && (m_CloseButton.HitTest(1) != 0 || m_JoinButton.HitTest(1) != 0 ||
                             m_LeaveButton.HitTest(1) != 0 || m_ClaimButton.HitTest(1) != 0 ||
                             m_OpenBar.IsBarClicked() != 0 || m_JoinedBar.IsBarClicked() != 0 ||
                             m_DetailBar.IsBarClicked() != 0)) {
        return 1;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

// Walks the rows with the same first row and the same limits as the hit test in UpdateLists;
// change both together.
void CSheetEvent::DrawLists() {
    CRenderDevice& device = CRenderDevice::Get();
    const int32_t mx = MouseX() - m_nX;
    const int32_t my = MouseY() - m_nY;
    // Selected text is white even under the mouse, as that test comes first. Otherwise a hovered
    // row is lighter than the rest.
    const auto shade = [&](uint32_t eventId, const int32_t(&box)[4], int32_t row) {
        if (eventId == m_SelectedEvent) {
            return plat::gfx::Color{0xFFFFFFFF};
        }
        return InRow(mx, my, box, row) ? plat::gfx::Color{0xFFAAAAAA}
                                       : plat::gfx::Color{0xFF828078};
    };
    const auto joined = JoinedWithInfo();
    const int32_t firstJoined = FirstRow(m_JoinedBar);
    for (int32_t row = 0;
         row < kVisibleRows && firstJoined + row < static_cast<int32_t>(joined.size()); ++row) {
        const EVENT_INFO& info = *joined[static_cast<size_t>(firstJoined + row)].second;
        const int32_t dy = kRowStep * row;
        device.DrawTextBold(m_nX + kJoinedTextX, m_nY + kRowTextY + dy,
                            shade(info.eventId, kJoinedRow, row), info.name.c_str());
        // The colour depends on the event id alone, but the mark also needs the list in which the
        // event was picked.
        if (m_SelectedList == kJoinedList && info.eventId == m_SelectedEvent) {
            m_Mark.Draw(m_nX + kJoinedMarkX, m_nY + kMarkY + dy);
        }
    }
    const auto open = OpenEvents();
    const int32_t firstOpen = FirstRow(m_OpenBar);
    for (int32_t row = 0; row < kVisibleRows && firstOpen + row < static_cast<int32_t>(open.size());
         ++row) {
        const EVENT_INFO& info = *open[static_cast<size_t>(firstOpen + row)];
        const int32_t dy = kRowStep * row;
        const plat::gfx::Color colour = shade(info.eventId, kOpenRow, row);
        device.DrawString(m_nX + kOpenTextX, m_nY + kRowTextY + dy, colour,
                          FormatMessageWithText(GetNewMsg(kMsgOpenName), info.name).c_str());
        // The second line of an open row, 10 pixels below the name, in the same colour and with
        // the first two values of the event.
        device.DrawString(
            m_nX + kOpenTextX, m_nY + kRowTextY + 10 + dy, colour,
            FormatMessageWithArguments(GetNewMsg(kMsgOpenValues), {info.values[0], info.values[1]})
                .c_str());
        if (m_SelectedList == kOpenList && info.eventId == m_SelectedEvent) {
            m_Mark.Draw(m_nX + kOpenMarkX, m_nY + kMarkY + dy);
        }
    }
}

// The tooltip is drawn after the loop, so icons that come later cannot cover it.
void CSheetEvent::DrawRewards() {
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    const RewardEntry* hovered = nullptr;
    for (size_t i = 0; i < m_Rewards.size(); ++i) {
        const RewardEntry& reward = m_Rewards[i];
        const PackedItem item = UnpackItemId(reward.packedItem);
        // Fills rows of three from the left: reward 4 gets column 1 and row 1, so it lies at 320,
        // 340 in the window.
        const int32_t x = m_nX + kRewardX + kRewardStep * static_cast<int32_t>(i % kRewardColumns);
        const int32_t y = m_nY + kRewardY + kRewardStep * static_cast<int32_t>(i / kRewardColumns);
        DrawIconWithCount(kWhite, x, y, item.type, item.typeId, static_cast<int32_t>(reward.count),
                          0, 1);
        // The right and lower edges do not count. With icons of 32 pixels in steps of 40 there is
        // a gap of 8, so one reward at most is hovered.
        if (mx >= x && mx < x + kIconSize && my >= y && my < y + kIconSize) {
            hovered = &reward;
        }
    }
    if (hovered != nullptr) {
        const PackedItem item = UnpackItemId(hovered->packedItem);
        m_ToolTip.m_byItemType = item.type;
        m_ToolTip.m_byItemTypeId = static_cast<uint8_t>(item.typeId);
        m_ToolTip.m_bShown = 1;
        ShowItemTooltip(&m_ToolTip, 0, 255, 255, -1, 0, nullptr);
    }
}

// Later calls lie on top: the tracker is drawn over the window, and the message box over both. A
// box that is still open stays undrawn while the window is hidden.
void CSheetEvent::Draw() {
    if (m_bShown != 0) {
        m_Background.Draw(m_nX, m_nY);
        m_JoinButton.DrawAt(m_nX, m_nY);
        m_LeaveButton.DrawAt(m_nX, m_nY);
        m_ClaimButton.DrawAt(m_nX, m_nY);
        DrawLists();
        m_OpenBar.Draw(m_nX, m_nY);
        m_JoinedBar.Draw(m_nX, m_nY);
        m_CloseButton.DrawAt(m_nX, m_nY);
        if (!m_Title.empty()) {
            CRenderDevice::Get().DrawString(m_nX + kTitleX, m_nY + kTitleY, kTitleColour,
                                            m_Title.c_str());
        }
        m_Detail.Draw(m_nX, m_nY, 0);
        m_DetailBar.Draw(m_nX, m_nY);
        DrawRewards();
    }
    if (m_pTracker) {
        m_pTracker->Draw();
    }
    if (m_bShown != 0 && m_pMessageBox != nullptr) {
        m_pMessageBox->Draw();
    }
}

}  // namespace EventSystem
