// The character select's frame: its input, its boxes and the requests it waits for.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/input/ime_edit.h"
#include "app/input/input.h"
#include "app/program/program_loop.h"
#include "app/program/program_state.h"
#include "app/program/scene_hooks.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "net/login_session.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/core/clock.h"
#include "platform/ime/ime.h"
#include "platform/input/input_device.h"
#include "platform/window/main_window_handle.h"
#include "state/char_select.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/skill_bonus.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/char_select.h"
#include "ui/lobby/lobby_wait.h"

namespace {

constexpr int32_t kMsgNoSelection = 5062;
constexpr int32_t kMsgNoFreeSlot = 5063;
constexpr int32_t kMsgConfirmDelete = 5064;
constexpr int32_t kMsgMarked = 10092;
constexpr int32_t kMsgRestored = 10094;
constexpr int32_t kMsgNoCharacterLeft = 10098;
constexpr int32_t kMsgNewName = 10090;
constexpr int32_t kMsgConfirmName = 10091;
constexpr int32_t kMsgNameShort = 5039;
constexpr int32_t kMsgNameCharacters = 5040;
constexpr int32_t kMsgNameBanned = 5042;
constexpr int32_t kMsgNameForbidden = 5043;
constexpr int32_t kMsgNameTaken = 5041;
constexpr int32_t kMsgNameRefused = 5046;
constexpr int32_t kMsgServerUnreachable = 10076;
constexpr const char* kWaitError = "Data Receving Error";

// A missing network object counts as a quit, so a loop that tests this ends instead of reading
// through a null pointer.
bool QuitSet() {
    return g_pNetWork == nullptr || g_pNetWork->m_QuitFlag != 0;
}

}  // namespace

// Gives a pointer into the shared slot array, so a write through it changes the slot itself. It is
// null without network state or when the index lies outside 0 to kSlots - 1. A non-null result can
// still be an empty slot, so code that needs a character also tests charId.
CHARSELECT_SLOT* CCharacterSelect::SelectedSlot() {
    if (g_pNetWork == nullptr || m_nSelectedSlot < 0 || m_nSelectedSlot >= kSlots) {
        return nullptr;
    }
    return &g_pNetWork->m_CharSlots[m_nSelectedSlot];
}

// A slot counts when it has an id and flags[1] is not 1, the mark RequestDelete sets and
// RequestRestore clears. An account whose characters are all marked therefore has no live one.
bool CCharacterSelect::AnyLiveCharacter() const {
    if (g_pNetWork == nullptr) {
        return false;
    }
    return std::any_of(std::begin(g_pNetWork->m_CharSlots), std::end(g_pNetWork->m_CharSlots),
                       [](const CHARSELECT_SLOT& s) { return s.charId != 0 && s.flags[1] != 1; });
}

// Only the buttons' highlight goes; m_nSelectedSlot stays, so SelectedSlot still answers with the
// earlier slot.
void CCharacterSelect::ClearSlotSelection() {
    for (CButton& b : m_SlotButtons) {
        b.m_bSelected = 0;
    }
}

// Takes the member pointer by reference and deletes the box it held before storing the new one, so
// opening over an open box replaces it.
void CCharacterSelect::OpenBox(ModalMessageBox*& box, int32_t type, int32_t messageId, bool yellow,
                               bool enterConfirms) {
    ModalMessageBox::Delete(box);
    box = new ModalMessageBox(type, yellow ? 0 : 255, LobbyText(messageId).c_str(), 0);
    box->m_bEnterEnabled = enterConfirms ? 1 : 0;
}

// The null test keeps a box that is already open from being rebuilt under the player.
void CCharacterSelect::OpenNoCharacterBoxIfNeeded() {
    if (m_pNoCharacterBox == nullptr && !AnyLiveCharacter()) {
        OpenBox(m_pNoCharacterBox, 1, kMsgNoCharacterLeft, true, true);
    }
}

// The buffer that CheckNewName reads and the input method's edit are emptied together, so neither
// carries a refused name into the next try.
void CCharacterSelect::ResetNameEdit() {
    std::fill(std::begin(m_NewName), std::end(m_NewName), u'\0');
    g_Input.m_IMEEdit.Reset();
}

// Enters stage 0 of the rename, where a name is typed. ServeRenameBox also comes back here from
// stage 1, and the fresh box then replaces the confirmation held in the same pointer. Enter is off
// in the box because stage 0 uses that key to switch the typing focus.
void CCharacterSelect::OpenRenameBox() {
    OpenBox(m_pRenameBox, 1, kMsgNewName, false, false);
    // The name is typed through the input method: it is attached to the game window again.
    plat::Ime().StartTextInput(MainWindowHandle());
    ResetNameEdit();
    m_bNameFocus = 1;
    m_nRenameStage = 0;
    // An Enter already held does not count as a press in the box.
    m_bEnterLatch = plat::InputSystem().IsKeyDownNow(kKeyEnter);
}

// Run calls this every frame before the buttons are updated. Without a selected slot the start and
// delete buttons keep their last state, which is why ServeButtons checks the slot again after a
// press.
void CCharacterSelect::SetButtonStates() {
    if (const CHARSELECT_SLOT* slot = SelectedSlot()) {
        m_StartButton.m_bEnabled = slot->flags[0] != 1 && slot->flags[1] != 1 ? 1 : 0;
        m_DeleteButton.m_bEnabled = slot->flags[1] != 1 ? 1 : 0;
    }
    for (int i = 0; i < kSlots; ++i) {
        m_SlotButtons[i].m_bEnabled =
            g_pNetWork != nullptr && g_pNetWork->m_CharSlots[i].charId != 0 ? 1 : 0;
    }
}

// Serves one frame and lets one receiver have the input: the option sheet, then the boxes in a
// fixed order, then the buttons. The message box comes before the rename box, so an error about a
// typed name is closed before typing goes on. The result is kStay unless the screen is to be left.
int CCharacterSelect::Run() {
    ApplyLights();
    SetButtonStates();
    UpdateCamera();
    g_Input.Update();
    if (m_pPreview) {
        m_pPreview->Update(plat::Milliseconds());
    }
    // A result of 1 uses up the frame, so the boxes and buttons behind the sheet do not react to
    // the same input.
    if (m_bOptionShown != 0 && m_pOptionSheet && m_pOptionSheet->Update() == 1) {
        return kStay;
    }
    if (m_pMessageBox != nullptr) {
        return ServeMessageBox();
    }
    if (m_pRestoreBox != nullptr) {
        return ServeRestoreBox();
    }
    if (m_pNoCharacterBox != nullptr) {
        return ServeNoCharacterBox();
    }
    if (m_pRenameBox != nullptr) {
        return ServeRenameBox();
    }
    return ServeButtons();
}

int CCharacterSelect::ServeMessageBox() {
    const int result = m_pMessageBox->Update();
    if (result == 0) {
        return kStay;
    }
    // The type is read before the box is deleted, since the answer is only acted on afterwards.
    const bool question = m_pMessageBox->m_nType == 1;
    ModalMessageBox::Delete(m_pMessageBox);
    // This runs before the delete request, so a last character being deleted still counts as live
    // here. Confirming marks it and opens a notice; closing that notice comes through here again,
    // finds no live character and opens the box.
    OpenNoCharacterBoxIfNeeded();
    // A type 1 box here is the delete question from ServeButtons; the notices are type 0 and need
    // no action. The selection is looked up again because the box stayed open over many frames.
    if (question && result == 1 && SelectedSlot() != nullptr) {
        RequestDelete();
    }
    return kStay;
}

// An answer of 1 sends the restore request. An answer of 2 leaves the character marked, so the
// check for a live character is made again and the highlight is dropped.
int CCharacterSelect::ServeRestoreBox() {
    const int result = m_pRestoreBox->Update();
    if (result == 0) {
        return kStay;
    }
    ModalMessageBox::Delete(m_pRestoreBox);
    if (result == 1 && SelectedSlot() != nullptr) {
        RequestRestore();
    } else if (result == 2) {
        OpenNoCharacterBoxIfNeeded();
        ClearSlotSelection();
    }
    return kStay;
}

int CCharacterSelect::ServeNoCharacterBox() {
    const int result = m_pNoCharacterBox->Update();
    if (result == 0) {
        return kStay;
    }
    ModalMessageBox::Delete(m_pNoCharacterBox);
    // Agreeing leaves for the faction choice, and the slots are first put back to their default
    // values so that no marked character is carried along. Another answer keeps the player here
    // with nothing highlighted.
    if (result == 1) {
        if (g_pNetWork != nullptr) {
            std::fill(std::begin(g_pNetWork->m_CharSlots), std::end(g_pNetWork->m_CharSlots),
                      CHARSELECT_SLOT{});
        }
        return kBackToFaction;
    }
    ClearSlotSelection();
    return kStay;
}

// Handles at most one press per frame, asking the slots first, then start, create, delete and
// option.
int CCharacterSelect::ServeButtons() {
    const int32_t w = g_nScreenWidth, h = g_nScreenHeight;
    for (int i = 0; i < kSlots; ++i) {
        CButton& button = m_SlotButtons[i];
        if (button.m_bSelected != 0) {
            continue;
        }
        const plat::math::Vec2 at = SlotOrigin(i);
        if (button.Update(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)) == 0) {
            continue;
        }
        // The old highlight is cleared before the new one is set; the other way round would also
        // wipe the button just pressed.
        ClearSlotSelection();
        button.m_bSelected = 1;
        if (g_pNetWork != nullptr && g_pNetWork->m_CharSlots[i].charId != 0) {
            m_nSelectedSlot = i;
            ShowSlotCharacter(i);
        }
        return kStay;
    }
    // The anchor is three quarters across and at the bottom edge: on a 1920 by 1080 screen it is
    // (1440, 1080) before the offset. The other three buttons share the anchor (480, 810).
    const bool start = m_StartButton.Update(w - w / 4 + static_cast<int32_t>(m_vStartOffset.x),
                                            h + static_cast<int32_t>(m_vStartOffset.y)) != 0;
    // A double click takes the same road as the start button. Its flag is cleared at once so that
    // it acts only once.
    if (start || m_bDoubleClicked) {
        m_bDoubleClicked = false;
        const CHARSELECT_SLOT* slot = SelectedSlot();
        if (slot == nullptr || slot->charId == 0) {
            OpenBox(m_pMessageBox, 0, kMsgNoSelection, false, true);
        } else if (slot->flags[0] == 1) {
            // A character whose flags[0] is 1 needs a new name before it can enter, so the rename
            // box opens instead. One marked by flags[1] falls through and nothing is sent.
            OpenRenameBox();
        } else if (slot->flags[1] != 1) {
            return RequestEnterGame();
        }
        return kStay;
    }
    if (m_CreateButton.Update(w / 4 + static_cast<int32_t>(m_vCreateOffset.x),
                              h - h / 4 + static_cast<int32_t>(m_vCreateOffset.y)) != 0) {
        // The first empty slot is reported inside the return code: with slots 0 and 1 taken and
        // slot 2 empty, the result is kCreateFirst + 2. Without network state the loop does not
        // run and the player is told that no slot is free.
        for (int i = 0; g_pNetWork != nullptr && i < kSlots; ++i) {
            if (g_pNetWork->m_CharSlots[i].charId == 0) {
                ClearSlotSelection();
                return kCreateFirst + i;
            }
        }
        OpenBox(m_pMessageBox, 0, kMsgNoFreeSlot, false, true);
        return kStay;
    }
    if (m_DeleteButton.Update(w / 4 + static_cast<int32_t>(m_vDeleteOffset.x),
                              h - h / 4 + static_cast<int32_t>(m_vDeleteOffset.y)) != 0) {
        const CHARSELECT_SLOT* slot = SelectedSlot();
        if (slot == nullptr || slot->charId == 0) {
            OpenBox(m_pMessageBox, 0, kMsgNoSelection, false, true);
        } else {
            // Nothing is sent yet: ServeMessageBox makes the request when this box returns 1.
            // Enter is off, so the question is not answered by that key.
            OpenBox(m_pMessageBox, 1, kMsgConfirmDelete, true, false);
        }
        return kStay;
    }
    if (m_OptionButton.Update(w / 4 + static_cast<int32_t>(m_vOptionOffset.x),
                              h - h / 4 + static_cast<int32_t>(m_vOptionOffset.y)) != 0) {
        m_bOptionShown = m_bOptionShown != 0 ? 0 : 1;
        // Each opening reloads the sheet and centres it for the current screen size; a sheet 400
        // wide on a 1920 screen starts at 960 - 200 = 760.
        if (m_bOptionShown != 0 && m_pOptionSheet) {
            m_pOptionSheet->Reload();
            m_pOptionSheet->MoveTo(w / 2 - m_pOptionSheet->Width() / 2,
                                   h / 2 - m_pOptionSheet->Height() / 2);
        }
    }
    return kStay;
}

// ---- Delete and restore ----

// Sends a request about the selected character and waits for the reply naming it; the slot
// when it came, null when there was no selection, the wait was quit or it timed out (said so).
CHARSELECT_SLOT* CCharacterSelect::AskAboutSelected(int (*send)(uint32_t id)) {
    CHARSELECT_SLOT* slot = SelectedSlot();
    CNetWork* net = g_pNetWork;
    if (slot == nullptr || net == nullptr) {
        return nullptr;
    }
    const uint32_t id = slot->charId;
    // Cleared before sending, so a reply state left by an earlier request cannot end the wait
    // below.
    net->m_ReplyState = 0;
    send(id);
    // The reply has to name the same id as well, so an answer about another character does not
    // count.
    const LobbyWait wait =
        WaitForLobbyReply([net, id] { return net->m_ReplyState != 0 && net->m_CurrentId == id; });
    if (wait == LobbyWait::TimedOut) {
        ShowLobbyText(kWaitError);
    }
    return wait == LobbyWait::Done ? slot : nullptr;
}

void CCharacterSelect::RequestDelete() {
    CHARSELECT_SLOT* slot = AskAboutSelected(&SendCharSelect_Op0103);
    if (slot == nullptr) {
        return;
    }
    m_pPreview.reset();
    // The mark is set only after the reply came. The character keeps its slot and id, which is
    // what lets it be restored later.
    slot->flags[1] = 1;
    // An index of -1 makes SelectedSlot null, so start and delete report a missing selection until
    // another slot is picked.
    m_nSelectedSlot = -1;
    OpenBox(m_pMessageBox, 0, kMsgMarked, false, true);
    ClearSlotSelection();
}

void CCharacterSelect::RequestRestore() {
    CHARSELECT_SLOT* slot = AskAboutSelected(&SendCharSelect_Op010F);
    if (slot == nullptr) {
        return;
    }
    // The selection and its preview stay, unlike after a delete; only the preview's transparency
    // changes.
    if (m_pPreview) {
        m_pPreview->SetTransparency(0);
    }
    slot->flags[1] = 0;
    // The same rule as in SetButtonStates with flags[1] now 0: a character that still needs a new
    // name does not get the start button.
    m_StartButton.m_bEnabled = slot->flags[0] != 1 ? 1 : 0;
    OpenBox(m_pMessageBox, 0, kMsgRestored, false, true);
}

// ---- Rename ----

bool CCharacterSelect::CheckNewName() {
    const std::u16string name(m_NewName, std::char_traits<char16_t>::length(m_NewName));
    // Length is counted in UTF-16 units up to the terminator. "Ab" and " Abc" are both refused
    // with the same message, while "Abc" goes on to the next check.
    if (name.size() < 3 || name[0] == u' ') {
        OpenBox(m_pMessageBox, 0, kMsgNameShort, false, true);
        return false;
    }
    if (!IsValidNameW(name.c_str())) {
        OpenBox(m_pMessageBox, 0, kMsgNameCharacters, false, true);
        return false;
    }
    // Game masters skip the word filter, but not the length and character checks above.
    if (g_GameData.m_IsGameMaster != 0) {
        return true;
    }
    const auto& filter = GetLobbyHooks().filterName;
    if (!filter) {
        return true;
    }
    // The filter works on a copy because it may rewrite its argument. Result 4 shows that
    // rewritten text in the message, and m_NewName stays as typed.
    std::u16string output = name;
    const int result = filter(output);
    switch (result) {
        case 0:
            return true;
        case 1:
        case 2:
            OpenBox(m_pMessageBox, 0, kMsgNameBanned, false, true);
            return false;
        case 4: {
            ModalMessageBox::Delete(m_pMessageBox);
            const std::string text = LobbyTextWith(kMsgNameForbidden, output);
            m_pMessageBox = new ModalMessageBox(0, 255, text.c_str(), 0);
            return false;
        }
        default:
            return false;
    }
}

// One pointer holds two boxes in turn: the name entry at stage 0 and the confirmation at stage 1.
// An accepted name moves to stage 1, and only a yes there sends the request.
int CCharacterSelect::ServeRenameBox() {
    const int result = m_pRenameBox->Update();
    if (m_nRenameStage == 0) {
        const bool down = plat::InputSystem().IsKeyDownNow(kKeyEnter);
        // Enter acts on the frame it goes down, not while held, because the latch keeps the
        // previous frame's state. Each press switches the typing focus, and gaining focus starts
        // with an empty edit.
        if (down && !m_bEnterLatch) {
            if (m_bNameFocus == 0) {
                g_Input.m_IMEEdit.Reset();
            }
            m_bNameFocus = m_bNameFocus != 0 ? 0 : 1;
        }
        m_bEnterLatch = down;
        if (result == 1) {
            if (CheckNewName()) {
                ModalMessageBox::Delete(m_pRenameBox);
                m_pRenameBox = new ModalMessageBox(
                    1, 255, LobbyTextWith(kMsgConfirmName, m_NewName).c_str(), 0);
                m_pRenameBox->m_bEnterEnabled = 0;
                m_nRenameStage = 1;
            } else {
                // CheckNewName may have opened a message box by now. Run serves that one first,
                // and the rename box waits at stage 0 with an empty name.
                ResetNameEdit();
                m_bNameFocus = 1;
            }
        } else if (result == 2) {
            ModalMessageBox::Delete(m_pRenameBox);
        }
        return kStay;
    }
    if (result == 0) {
        return kStay;
    }
    if (result == 1 && SelectedSlot() != nullptr) {
        // On success RequestRename has already deleted the box, so returning here keeps the code
        // below from opening it again.
        if (RequestRename()) {
            return kStay;
        }
    }
    // Refused, unanswered or cancelled: the player types again.
    OpenRenameBox();
    return kStay;
}

bool CCharacterSelect::RequestRename() {
    CHARSELECT_SLOT* slot = SelectedSlot();
    CNetWork* net = g_pNetWork;
    if (slot == nullptr || net == nullptr) {
        return false;
    }
    char name[kNameLength] = {};
    WideToAnsi(name, sizeof name, m_NewName);
    // The last byte is forced to zero, so the strlen below ends inside the buffer whatever the
    // conversion wrote.
    name[kNameLength - 1] = '\0';
    net->m_ReplyState = 0;
    SendCharSelect_Op010E(slot->charId, name);
    // Unlike AskAboutSelected, this wait takes the first nonzero state without comparing an id;
    // the value then tells the outcome.
    const LobbyWait wait = WaitForLobbyReply([net] { return net->m_ReplyState != 0; });
    if (wait == LobbyWait::TimedOut) {
        ShowLobbyText(kWaitError);
    }
    if (wait != LobbyWait::Done) {
        return false;
    }
    switch (net->m_ReplyState) {
        case 1:
            // The slot keeps its name terminated before the two flag bytes.
            std::memset(slot->name, 0, sizeof slot->name);
            std::memcpy(slot->name, name, std::min(std::strlen(name), sizeof slot->name - 1));
            // The need for a new name is over, so the next start enters the game instead of
            // opening the rename box.
            slot->flags[0] = 0;
            ModalMessageBox::Delete(m_pRenameBox);
            return true;
        case 2:
            OpenBox(m_pMessageBox, 0, kMsgNameRefused, false, true);
            return false;
        case 3:
            OpenBox(m_pMessageBox, 0, kMsgNameTaken, false, true);
            return false;
        default:
            return false;
    }
}

// ---- Entering the game ----

int CCharacterSelect::RequestEnterGame() {
    CHARSELECT_SLOT* slot = SelectedSlot();
    CNetWork* net = g_pNetWork;
    if (slot == nullptr || net == nullptr) {
        return kStay;
    }
    m_bDoubleClicked = false;
    const uint32_t id = slot->charId;
    SendCharSelect_Op0120(id);
    // Cleared between the two sends, so what ends the loop below is a state set after this point.
    net->m_ReplyState = 0;
    SendCharSelect_Op0104(id);

    CGameData& game = g_GameData;
    game.m_CharId = id;
    // The seconds are stored first because SplitWorldTime works on the same structure.
    game.m_WorldTime.seconds = slot->value;
    SplitWorldTime(game.m_WorldTime);
    game.m_Level = slot->level;
    game.m_Race = slot->bytes[0];
    game.m_Mode = slot->bytes[1];
    game.m_Hair = slot->bytes[2];
    game.m_Face = slot->bytes[3];
    game.m_Size = slot->bytes[4];
    game.m_Job = slot->bytes[5];
    game.m_Sex = slot->bytes[6];
    // values[0] is the map and values[1] to values[6] are the six stats, hence the offset of one
    // in the copy. The loading screen chooses its picture by m_MapId.
    game.m_MapId = slot->values[0];
    std::copy_n(slot->values + 1, 6, game.m_Stat);
    game.m_SelectedCharacter = *slot;
    // Comes after the level, race and job are filled in, since it is handed the whole game state.
    AddLearnableSkills(game);

    const uint32_t start = plat::Milliseconds();
    // The loop is written out here because it must also watch for a move to another server while
    // it waits for the reply.
    while (!QuitSet()) {
        if (InGameTransition == 6 && !MoveToOtherServer()) {
            return kStay;
        }
        PumpOneMessageOrWait(5);
        if (net->m_ReplyState != 0 && net->m_CurrentId == id) {
            break;
        }
        // The start time is not renewed after a server move, so the move counts against the same
        // limit. The unsigned difference stays right when the millisecond counter wraps.
        if (plat::Milliseconds() - start > kLobbyWaitMs) {
            ShowLobbyText(kWaitError);
            return kStay;
        }
    }
    RenderFacePortrait();
    return kEnterGame;
}

// Replaces the connection in the middle of RequestEnterGame's wait. On success the wait goes on
// against the new server; on failure the player stays in character select.
bool CCharacterSelect::MoveToOtherServer() {
    CNetWork* net = g_pNetWork;
    CloseServerSocket();
    const uint32_t start = plat::Milliseconds();
    // A fixed pause between closing and connecting, with window messages still handled so the
    // program keeps responding.
    while (plat::Milliseconds() - start < kServerMoveWaitMs) {
        PumpOneMessageOrWait(5);
    }
    const uint8_t* a = net->m_GameServerAddr;
    char address[16];
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    if (ConnectServer(address, kOtherServerPort) != 0) {
        ShowLobbyMessage(kMsgServerUnreachable);
        InGameTransition = 0;
        return false;
    }
    net->m_ReplyState = 0;
    EnterGameServer(net->m_AccountId, net->m_SessionValue);
    // Leaving the value 6 keeps the waiting loop from starting the move again on its next pass.
    InGameTransition = 1;
    g_GameData.ResetForServerChange(true, GetLobbyHooks().clearAuctionLists);
    if (const auto& sounds = GetSceneHooks().clearWorldSounds) {
        sounds();
    }
    g_SceneState = kSceneZoneChange;
    return true;
}
