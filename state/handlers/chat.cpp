// Chat and notices: lines in the chat log and speech balloons over the speaking character.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/world_hooks.h"
#include "state/net_work.h"
#include "state/world_link.h"
#include "tables/datafile/monster_info.h"
#include "tables/text/chat_log.h"
#include "tables/text/chat_log_host.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"

namespace {

// Turns incoming chat and notice packets into log lines and speech balloons. ANSI names are
// widened to UTF-16 first; then a line is either joined as name, separator and text and added
// through AddLine, or its parts go into ParamP and ParamB of the shared g_MsgParams and a numbered
// system message is added. Those parameters are global and keep their last value, so each handler
// fills what its message needs just before adding it. Balloons need the speaker to be in view;
// party lines need only the member's list entry.
constexpr int32_t kLineType = kChatTypeUseFallback;
constexpr size_t kSpeakerNameUnits = 32;
constexpr size_t kMonsterNameUnits = 64;
constexpr size_t kNamedLineUnits = 21;
constexpr size_t kNoticeUnits = 1024;
constexpr float kNpcRange = 100.0f;
constexpr char16_t kNoBreakSpace = u'\u00A0';
// Paired by index with kWhisperColours, and the size of this array bounds the kinds accepted as
// whispers: kind 2 gives message 370 in colour 39. Lengthen both together.
constexpr int32_t kWhisperMessages[] = {354, 355, 370, 481};
constexpr int32_t kWhisperColours[] = {38, 40, 39, 50};

using Text = std::u16string;

// An ANSI text (read up to `bytes` bytes; it need not be terminated) as UTF-16 of at most
// `units` characters.
Text Widen(const char* text, size_t bytes, size_t units) {
    // Name fields may fill every byte with no terminator, so strnlen bounds the read and the
    // std::string supplies the terminated copy that is converted.
    const std::string ansi(text, strnlen(text, bytes));
    // One unit more than the limit leaves room for the terminator, and the zeroed buffer reads as
    // an empty text if nothing is written.
    std::vector<char16_t> wide(units + 1);
    CopyAnsiToWide(ansi.c_str(), wide.data(), wide.size());
    return Text(wide.data());
}

Text Widen(const std::string& text, size_t units) {
    return Widen(text.c_str(), text.size(), units);
}

// Cuts a long text without notice and always terminates it: capacity 4 and "abcde" store "abc".
// The capacity must be at least 1, because the terminator is written even for an empty text.
void SetWide(char16_t* param, size_t capacity, const char16_t* text) {
    size_t i = 0;
    for (; text[i] != 0 && i + 1 < capacity; ++i) {
        param[i] = text[i];
    }
    param[i] = 0;
}

void SetParamP(const Text& text) {
    SetWide(g_MsgParams.ParamP, std::size(g_MsgParams.ParamP), text.c_str());
}

void SetParamB(const char16_t* text) {
    SetWide(g_MsgParams.ParamB, std::size(g_MsgParams.ParamB), text);
}

void AddLine(const Text& line, int32_t colour) {
    AddTextChatLine(line, colour, kLineType);
}

// A text of the other faction reads garbled unless the player is a game master.
Text Readable(const char16_t* text, bool sameFaction) {
    if (sameFaction || g_GameData.m_IsGameMaster != 0) {
        return Text(text);
    }
    char16_t garbled[kChatLineUnits] = {};
    GarbleChatText(text, garbled);
    return Text(garbled);
}

// With the word filter on, the balloon shows only a text the filter finds nothing in.
void SayIfClean(IWorldCharacter& speaker, const char16_t* text) {
    // A nonzero filter result drops the balloon alone; the callers still add their log line
    // afterwards.
    if (g_Settings.USER.USE_FILTER != 0) {
        char16_t filtered[kChatLineUnits] = {};
        if (ChatLogHost().FilterChatTextW(text, filtered, std::size(filtered)) != 0) {
            return;
        }
    }
    speaker.SayText(text);
}

bool IsBlocked(const char* name) {
    for (size_t i = 0; i < g_GameData.m_Blocks.Size(); ++i) {
        const BLOCK_DATA* block = g_GameData.m_Blocks.GetAt(i);
        // Comparing over the field's full width matches a name that fills it without a terminator,
        // and otherwise stops at the first zero. The match is case-sensitive.
        if (block != nullptr && std::strncmp(block->name, name, sizeof block->name) == 0) {
            return true;
        }
    }
    return false;
}

void AddPartyLine(const PARTY_DATA& member, const char16_t* text) {
    SetParamP(Widen(member.name, sizeof member.name, sizeof member.name));
    SetParamB(text);
    AddSystemChatLine(353, 37, kLineType);
}

// Splits at '-' into at most three pieces.
std::vector<Text> SplitNotice(const Text& text) {
    // Starting with one empty piece means pieces[0] exists even for an empty text. Each '-' opens
    // another without a cap, so "EVENTMSG-12-5" gives three and "a--b" has an empty one in the
    // middle; the caller reads no further than the third.
    std::vector<Text> pieces(1);
    for (char16_t c : text) {
        if (c == u'-') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

long NoticeNumber(const Text& piece) {
    std::string digits;
    for (char16_t c : piece) {
        // Stops before a unit that would lose its high byte in the cast to char: U+0131 would
        // otherwise turn into the digit '1'.
        if (c > 0x7F) {
            break;
        }
        digits += static_cast<char>(c);
    }
    // Trailing text is ignored, so "12abc" gives 12, and a piece without leading digits gives 0.
    return std::strtol(digits.c_str(), nullptr, 10);
}

}  // namespace

void CNetWork::OnPacket_1101(uint8_t gm, uint8_t party, uint32_t senderId, uint8_t /*count*/,
                             const char16_t* text) {
    CGameData& game = g_GameData;
    if (party != 0) {
        // In a union the sender is looked up through FindPartyMember, otherwise in m_PartyList. An
        // unknown sender adds nothing, and party chat shows no balloon.
        if (game.m_InUnion != 0) {
            if (const PARTY_DATA* member = game.FindPartyMember(senderId)) {
                AddPartyLine(*member, text);
            }
            return;
        }
        for (size_t i = 0; i < game.m_PartyList.Size(); ++i) {
            const PARTY_DATA* member = game.m_PartyList.GetAt(i);
            if (member != nullptr && member->memberId == senderId) {
                AddPartyLine(*member, text);
            }
        }
        return;
    }
    IWorldCharacter* speaker = FindViewCharacter(senderId);
    // A speaker out of view or with speech disabled loses the log line as well as the balloon.
    if (speaker == nullptr || speaker->Values().speechEnabled == 0) {
        return;
    }
    const CHARACTER_VALUES& values = speaker->Values();
    const Text name = Widen(values.name, kSpeakerNameUnits);
    const Text separator{kNoBreakSpace, u':', kNoBreakSpace};
    // Only the value 1 takes this path. It comes before the country check, so the text is neither
    // garbled nor held back by the word filter.
    if (gm == 1) {
        speaker->SayText(text);
        AddLine(name + separator + text, 43);
        return;
    }
    if (values.country == game.m_Country) {
        SayIfClean(*speaker, text);
        AddLine(name + separator + text, 36);
        return;
    }
    // The filter sees the text as it will be shown, garbled or not, so balloon and log line agree.
    const Text shown = Readable(text, false);
    SayIfClean(*speaker, shown.c_str());
    AddLine(name + u" : " + shown, 36);
}

void CNetWork::OnPacket_1102(uint8_t echo, uint8_t gm, uint8_t kind, const char* senderName21,
                             uint8_t /*count*/, const char16_t* text) {
    CGameData& game = g_GameData;
    // The echo of the player's own whisper: the name comes from the selected character, and
    // senderName21 and kind are not read.
    if (echo != 0) {
        const char* own = game.m_SelectedCharacter.name;
        SetParamP(Widen(own, sizeof game.m_SelectedCharacter.name, kNamedLineUnits));
        SetParamB(text);
        AddSystemChatLine(354, 38, kLineType);
        return;
    }
    if (kind < std::size(kWhisperMessages)) {
        const Text name = Widen(senderName21, kNamedLineUnits, kNamedLineUnits);
        // A nonzero gm passes the block list, but an empty name drops the whisper in either case.
        if (name.empty() || (gm == 0 && IsBlocked(senderName21))) {
            return;
        }
        SetParamP(name);
        SetParamB(text);
        AddSystemChatLine(kWhisperMessages[kind], kWhisperColours[kind], kLineType);
        if (kind == 0) {
            if (const auto& add = GetWorldHandlerHooks().addWhisperName) {
                // The hook takes a terminated string, which the 21-byte field need not be, so a
                // bounded copy is passed.
                const std::string narrow(senderName21, strnlen(senderName21, kNamedLineUnits));
                add(narrow.c_str());
            }
        }
        return;
    }
    // Kinds 0 to 3 have returned above, so 4 and 5 are what is left for monsters.
    if (kind > 5) {
        return;
    }
    // Monster speech: the name field carries the monster's object id.
    const auto* id = reinterpret_cast<const uint8_t*>(senderName21);
    // Little-endian, byte by byte, so the field needs no alignment: 78 56 34 12 gives 0x12345678.
    // The top byte is cast before its shift to keep it out of int's sign bit.
    const uint32_t monsterId = id[0] | id[1] << 8 | id[2] << 16 | static_cast<uint32_t>(id[3]) << 24;
    IWorldView* world = GetWorldView();
    IWorldMonster* monster = world != nullptr ? world->FindMonster(monsterId) : nullptr;
    const MONSTER_INFO* info = monster != nullptr ? monster->GetInfo() : nullptr;
    if (info == nullptr) {
        return;
    }
    const Text name = Widen(std::string(info->name != nullptr ? info->name : ""), kMonsterNameUnits);
    AddLine(name + u" : " + text, kind == 4 ? 42 : 50);
}

void CNetWork::OnPacket_1107(uint32_t senderId, uint8_t /*count*/, const char16_t* text) {
    IWorldCharacter* speaker = FindViewCharacter(senderId);
    if (speaker == nullptr) {
        return;
    }
    const CHARACTER_VALUES& values = speaker->Values();
    // Unlike nearby chat, this handler checks neither speechEnabled nor the word filter.
    const Text shown = Readable(text, values.country == g_GameData.m_Country);
    speaker->SayText(shown.c_str());
    AddLine(Widen(values.name, kSpeakerNameUnits) + u" : " + shown, 41);
}

void CNetWork::OnPacket_1111(const char* name21, uint8_t /*count*/, const char16_t* text) {
    SetParamP(Widen(name21, kNamedLineUnits, kNamedLineUnits));
    SetParamB(text);
    AddSystemChatLine(482, 51, kLineType);
}

void CNetWork::OnPacket_1112(const char16_t* text) {
    SetParamB(text);
    AddSystemChatLine(6606, 52, kLineType);
}

void CNetWork::OnPacket_FA07(const char16_t* text) {
    SetParamB(text);
    AddSystemChatLine(357, 44, kLineType);
}

void CNetWork::OnPacket_1106(uint8_t /*field1*/) {
    AddSystemChatLine(331, 33, 13);
}

void CNetWork::OnPacket_110A(uint32_t npcId, uint16_t messageId) {
    IWorldView* world = GetWorldView();
    plat::math::Vec3 at;
    std::string name;
    // The null check must come first, as FindNpcPlace is called on the view. Its position is not
    // used here, only the name, and an empty one drops the line.
    if (world == nullptr || !world->FindNpcPlace(npcId, at, name) || name.empty()) {
        return;
    }
    AddLine(Widen(name, name.size()) + u" : " + GetMsgW(messageId), 50);
}

void CNetWork::OnPacket_110B(uint32_t npcId, const char* soundFile32) {
    IWorldView* world = GetWorldView();
    plat::math::Vec3 at;
    std::string name;
    const std::string sound(soundFile32, strnlen(soundFile32, 32));
    if (world == nullptr || sound.empty() || !world->FindNpcPlace(npcId, at, name)) {
        return;
    }
    world->PlaySound(at, sound, kNpcRange);
}

void CNetWork::OnPacket_F106(uint16_t count, const char16_t* text) {
    // Caps the copy at 1024 units, so a count of 2000 reads 1024; text must hold at least the
    // smaller of the two.
    const Text received(text, std::min<size_t>(count, kNoticeUnits));
    Text notice(received.c_str());  // the text ends at its first zero
    const std::vector<Text> pieces = SplitNotice(notice);
    // "EVENTMSG-12-5" sets ParamV to 5 and shows message 12. An ordinary notice containing '-'
    // stays whole, because only this branch replaces it.
    if (pieces.size() >= 2 && pieces[0] == u"EVENTMSG") {
        const long message = NoticeNumber(pieces[1]);
        if (pieces.size() >= 3) {
            const long value = NoticeNumber(pieces[2]);
            // A missing or zero third piece leaves ParamV at its earlier value.
            if (value != 0) {
                g_MsgParams.ParamV = static_cast<int32_t>(value);
            }
        }
        notice = GetMsgW(static_cast<int32_t>(message));
    }
    SetParamB(notice.c_str());
    AddSystemChatLine(356, 25, 10);
}

void CNetWork::OnNamedChatLine(const char* name, const char16_t* text) {
    AddLine(Widen(name, kNamedLineUnits, kNamedLineUnits) + u" : " + text, 36);
}
