// The creation screen's name check (0x0119) and creation request (0x0102), each waiting for the
// server's reply inside the frame.
#include <cstring>
#include <string>

#include "app/input/ime_edit.h"
#include "net/requests/login_requests.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/char_make.h"
#include "ui/lobby/lobby_wait.h"

namespace {

constexpr int32_t kMsgNameShort = 5039;
constexpr int32_t kMsgNameCharacters = 5040;
constexpr int32_t kMsgNameBanned = 5042;
constexpr int32_t kMsgNameForbidden = 5043;
constexpr int32_t kMsgNameFree = 5580;
constexpr int32_t kMsgNameRefused = 5046;
constexpr int32_t kMsgCreateRefused = 5500;
constexpr int32_t kMsgNoMode = 5045;
constexpr int32_t kMsgNotChecked = 5581;
constexpr const char* kWaitError = "data receving error";
// The reply code that tells the character select its slots are already described.
constexpr int32_t kBackFromCreation = 5;

// Matches the two letters anywhere in the name, in all four case combinations, not just at the
// start. "Sigma" therefore counts as a hit.
bool HoldsGameMasterMark(const std::u16string& name) {
    for (const char16_t* mark : {u"GM", u"gm", u"Gm", u"gM"}) {
        if (name.find(mark) != std::u16string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Both requests convert the name here, so the server is asked to create exactly the bytes it
// checked. The buffer's kNameLength includes the terminator, and the last byte is forced to zero
// in case the conversion fills it.
std::string CCharacterMake::NameForRequest() const {
    char name[kNameLength] = {};
    WideToAnsi(name, sizeof name, m_Name);
    name[kNameLength - 1] = '\0';
    return name;
}

// Runs the local tests first, then the optional word filter, and asks the server only if all of
// them pass. Only reply 1 stores the name and sets kFlagNameChecked, which RequestCreate demands.
void CCharacterMake::CheckName() {
    const std::u16string name(m_Name, std::char_traits<char16_t>::length(m_Name));
    bool accepted = false;
    // Length is counted in UTF-16 units. A leading space gives the same message as a name of fewer
    // than three units.
    if (name.size() < 3 || name[0] == u' ') {
        OpenBox(kMsgNameShort);
    } else if (!IsValidNameW(name.c_str())) {
        OpenBox(kMsgNameCharacters);
    } else {
        const auto& filterOn = GetLobbyHooks().wordFilterOn;
        int filtered = 0;
        // The hook is optional. If it is unset or answers false, the whole filter is skipped,
        // including the test for the game master mark.
        if (filterOn && filterOn()) {
            if (HoldsGameMasterMark(name)) {
                OpenBox(kMsgNameBanned);
                filtered = 1;
            } else if (const auto& filter = GetLobbyHooks().filterName) {
                // The filter takes its argument by reference and may rewrite it, so it works on a
                // copy. Code 4 shows that copy in the message, while name keeps what was typed.
                // Any nonzero code stops the request.
                std::u16string output = name;
                filtered = filter(output);
                if (filtered == 1 || filtered == 2) {
                    OpenBox(kMsgNameBanned);
                } else if (filtered == 4) {
                    OpenBoxText(LobbyTextWith(kMsgNameForbidden, output));
                }
            }
        }
        CNetWork* net = g_pNetWork;
        if (filtered == 0 && net != nullptr) {
            // Cleared before sending, because the wait ends as soon as the state is nonzero and an
            // old reply would end it at once.
            net->m_ReplyState = 0;
            SendCharCreate_CheckName(NameForRequest().c_str());
            switch (WaitForLobbyReply([net] { return net->m_ReplyState != 0; })) {
                case LobbyWait::Quit:
                    return;
                case LobbyWait::TimedOut:
                    ShowLobbyText(kWaitError);
                    break;
                case LobbyWait::Done:
                    if (net->m_ReplyState == 1) {
                        OpenBox(kMsgNameFree);
                        // Keeps the wide form of the name, which RequestCreate compares with the
                        // edit field to notice later changes.
                        m_CheckedName = name;
                        accepted = true;
                    } else {
                        OpenBox(kMsgNameRefused);
                    }
                    break;
            }
        }
    }
    // Local refusals, timeouts and server refusals all end up here, so a failed check also cancels
    // an earlier successful one.
    if (!accepted) {
        m_nFlags &= ~kFlagNameChecked;
        return;
    }
    m_nFlags |= kFlagNameChecked;
}

// Reports through m_nResult: kStay keeps the player on the screen, kCreated and kLeave end it. The
// mode, the checked name, the network and the preview are tested in that order before anything is
// sent.
void CCharacterMake::RequestCreate() {
    if (m_nMode == kModeNone) {
        OpenBox(kMsgNoMode);
        m_nResult = kStay;
        return;
    }
    const std::u16string name(m_Name, std::char_traits<char16_t>::length(m_Name));
    if (name != m_CheckedName) {
        // An edit after a successful check voids it.
        m_nFlags &= ~kFlagNameChecked;
    }
    if ((m_nFlags & kFlagNameChecked) == 0) {
        OpenBox(kMsgNotChecked);
        m_nResult = kStay;
        return;
    }
    CNetWork* net = g_pNetWork;
    if (net == nullptr) {
        // The program is ending.
        m_nResult = kCreated;
        return;
    }
    net->m_ReplyState = 0;
    LobbyPreviewBytes* bytes = m_pPreview ? m_pPreview->PreviewBytes() : nullptr;
    // Race, job, height and face are read from the preview's bytes, so without them nothing can be
    // sent.
    if (bytes == nullptr) {
        m_nResult = kStay;
        return;
    }
    const std::string ansi = NameForRequest();
    // The server is asked for the character as it stands in its base armour.
    ApplyPreset(-1);
    // The face comes from parts[4], which ApplyPreset leaves alone, while the hair comes from
    // m_nHair because slot 5 can also hold a helmet. The mode is sent with 2 added.
    SendCharCreate_Create(static_cast<uint8_t>(m_nSlot), bytes->race,
                          static_cast<uint8_t>(m_nMode + 2), static_cast<uint8_t>(m_nHair),
                          static_cast<uint8_t>(bytes->parts[4]), bytes->height, bytes->job,
                          static_cast<uint8_t>(m_nSex), ansi.c_str());
    switch (WaitForLobbyReply([net] { return net->m_ReplyState != 0; })) {
        case LobbyWait::Quit:
            // Quitting during the wait ends the screen with the same result as a missing network
            // object.
            m_nResult = kCreated;
            return;
        case LobbyWait::TimedOut:
            ShowLobbyText(kWaitError);
            // No reply has arrived, so the state is written by hand for the character select to
            // read.
            net->m_ReplyState = kBackFromCreation;
            m_nFlags &= ~kFlagNameChecked;
            m_nResult = kLeave;
            return;
        case LobbyWait::Done:
            break;
    }
    switch (net->m_ReplyState) {
        case 1:
            m_nResult = kCreated;
            return;
        case 2:
            OpenBox(kMsgNameRefused);
            break;
        default:
            OpenBox(kMsgCreateRefused);
            break;
    }
    // After a refusal the name has to pass the check again before another attempt.
    m_nFlags &= ~kFlagNameChecked;
    m_nResult = kStay;
}
