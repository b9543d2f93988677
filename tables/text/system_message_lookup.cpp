// The lookups: a stored text with its tags filled from a message-parameter set, into a ring.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/core/lead_byte.h"
#include "platform/core/log_line.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"

namespace {

// A result reaching this many units at a literal run is an error.
constexpr size_t kResultLimit = 1024;
// Tag names of this many units or more are an error.
constexpr size_t kTagNameLimit = 20;
// A message whose country or job tag names a message with such a tag again would recurse
// without end; deeper tags give nothing.
constexpr int kMaxNestedLookups = 4;
int g_nestedLookups = 0;

char g_msgRing[kMsgRingSlots][kMsgSlotBytes];
int32_t g_msgIndex = 0;
char g_newMsgRing[kMsgRingSlots][kMsgSlotBytes];
int32_t g_newMsgIndex = 0;
char16_t g_msgWRing[kMsgRingSlots][kMsgWSlotUnits];
int32_t g_msgWIndex = 0;

// A result under construction, cut to its capacity (never inside a character).
template <typename Ch, size_t Capacity>
struct Result {
    Ch text[Capacity];
    size_t length = 0;

    void Append(const Ch* s, size_t n) {
        const size_t room = Capacity - 1 - length;
        if (n > room) {
            n = FitPrefix(s, room);
        }
        std::copy(s, s + n, text + length);
        length += n;
    }
    void Append(const Ch* s) { Append(s, BoundedLength(s, Capacity)); }

    static size_t FitPrefix(const char* s, size_t room) {
        size_t n = 0;
        while (n < room) {
            const size_t step =
                plat::IsDbcsLeadByte(static_cast<uint8_t>(s[n])) && s[n + 1] != 0 ? 2 : 1;
            if (n + step > room) {
                break;
            }
            n += step;
        }
        return n;
    }
    static size_t FitPrefix(const char16_t* s, size_t room) {
        return room > 0 && s[room - 1] >= 0xD800 && s[room - 1] <= 0xDBFF ? room - 1 : room;
    }
};

// "%d" without the cost of printf, which would dominate a lookup.
constexpr size_t kDecimalUnits = 12;
template <typename Ch>
size_t FormatDecimal(int32_t value, Ch (&out)[kDecimalUnits]) {
    Ch reversed[kDecimalUnits];
    size_t n = 0;
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        reversed[n++] = static_cast<Ch>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t length = 0;
    if (value < 0) {
        out[length++] = Ch('-');
    }
    while (n > 0) {
        out[length++] = reversed[--n];
    }
    return length;
}

enum class Outcome { Done, MiddleRun, TagTooLong, LastRun };
struct Expansion {
    Outcome outcome = Outcome::Done;
    size_t length = 0;  // the length that failed
};

enum class Tag { None, P, T, S, I, R, B, V3, V2, V, Hp, Zz, Up };

template <typename Ch>
Tag MatchTag(const Ch* name, size_t length) {
    static constexpr struct {
        const char* name;
        Tag tag;
    } kTags[] = {{"p", Tag::P}, {"t", Tag::T},   {"s", Tag::S},   {"i", Tag::I},
                 {"r", Tag::R}, {"b", Tag::B},   {"v3", Tag::V3}, {"v2", Tag::V2},
                 {"v", Tag::V}, {"hp", Tag::Hp}, {"zz", Tag::Zz}, {"up", Tag::Up}};
    for (const auto& candidate : kTags) {
        if (std::strlen(candidate.name) != length) {
            continue;
        }
        bool same = true;
        for (size_t i = 0; i < length && same; ++i) {
            Ch c = name[i];
            if (c >= Ch('A') && c <= Ch('Z')) {
                c = static_cast<Ch>(c + 32);
            }
            same = c == Ch(candidate.name[i]);
        }
        if (same) {
            return candidate.tag;
        }
    }
    return Tag::None;
}

// Walks a stored text: literal runs are copied, each <tag> is handed to appendTag.
template <typename Ch, size_t Capacity, typename AppendTag>
Expansion Expand(const Ch* text, Result<Ch, Capacity>& result, AppendTag appendTag) {
    const Ch* run = text;
    for (;;) {
        const Ch* p = run;
        while (*p != 0 && *p != Ch('<')) {
            ++p;
        }
        const size_t runLength = static_cast<size_t>(p - run);
        // Only a run is tested: tags in a row may take the result past the limit, up to the
        // slot's end.
        if (runLength > 0 && result.length + runLength >= kResultLimit) {
            return {*p == 0 ? Outcome::LastRun : Outcome::MiddleRun, result.length + runLength};
        }
        result.Append(run, runLength);
        if (*p == 0) {
            return {};
        }
        const Ch* name = p + 1;
        const Ch* close = name;
        while (*close != 0 && *close != Ch('>')) {
            ++close;
        }
        const size_t nameLength = static_cast<size_t>(close - name);
        if (nameLength >= kTagNameLimit) {
            return {Outcome::TagTooLong, nameLength};
        }
        appendTag(MatchTag(name, nameLength));
        // A tag without '>' ends the text.
        run = *close == 0 ? close : close + 1;
    }
}

// Country and job names come from GetMsg, whatever lookup asks.
const char* NestedNameText(Tag tag, const MsgParams& params) {
    if (g_nestedLookups >= kMaxNestedLookups) {
        return nullptr;
    }
    ++g_nestedLookups;
    const char* text = tag == Tag::Zz ? GetJobNameText(params.ParamJob) : GetCountryNameText();
    --g_nestedLookups;
    return text;
}

// Hands a tag's parameter to the sink, which appends it in its own width: Name for the short
// names (p, t), LongName for b, Ansi for the ANSI texts (s, i, r), Number for the numbers and
// Nested for the country and job names.
template <typename Sink>
void AppendTagParam(Tag tag, const MsgParams& params, Sink& sink) {
    switch (tag) {
        case Tag::P:
            sink.Name(params.ParamP);
            break;
        case Tag::T:
            sink.Name(params.ParamT);
            break;
        case Tag::S:
            sink.Ansi(params.ParamS);
            break;
        case Tag::I:
            sink.Ansi(params.ParamI);
            break;
        case Tag::R:
            sink.Ansi(params.ParamR);
            break;
        case Tag::B:
            sink.LongName(params.ParamB);
            break;
        case Tag::V3:
            sink.Number(params.ParamV3);
            break;
        case Tag::V2:
            sink.Number(params.ParamV2);
            break;
        case Tag::V:
            sink.Number(params.ParamV);
            break;
        case Tag::Hp:
        case Tag::Zz:
        case Tag::Up:
            if (const char* name = NestedNameText(tag, params)) {
                sink.Nested(name);
            }
            break;
        case Tag::None:
            break;
    }
}

template <size_t Capacity>
struct AnsiTagSink {
    Result<char, Capacity>& result;

    void Name(const char16_t* name) {
        const size_t length = BoundedLength(name, 512);
        if (length >= 1 && length <= 255) {
            char ansi[64];
            if (WideToAnsi(ansi, sizeof ansi, name) > 0) {
                result.Append(ansi);
            }
        }
    }
    void LongName(const char16_t* name) {
        if (BoundedLength(name, 1024) < 1024) {
            char ansi[512];
            if (WideToAnsi(ansi, sizeof ansi, name) > 0) {
                result.Append(ansi);
            }
        }
    }
    void Ansi(const char* value) {
        const size_t length = BoundedLength(value, 512);
        if (length >= 1 && length <= 255) {
            result.Append(value, length);
        }
    }
    void Number(int32_t value) {
        char number[kDecimalUnits];
        result.Append(number, FormatDecimal(value, number));
    }
    void Nested(const char* name) { result.Append(name); }
};

template <size_t Capacity>
struct WideTagSink {
    Result<char16_t, Capacity>& result;

    void AppendName(const char16_t* name, size_t limit) {
        const size_t length = BoundedLength(name, 1024);
        if (length >= 1 && length <= limit) {
            result.Append(name, length);
        }
    }
    void Name(const char16_t* name) { AppendName(name, 255); }
    void LongName(const char16_t* name) { AppendName(name, 511); }
    void Ansi(const char* value) {
        const size_t length = BoundedLength(value, 512);
        if (length >= 1 && length <= 255) {
            char16_t wide[128];
            AnsiToWide(wide, std::size(wide), value);
            result.Append(wide);
        }
    }
    void Number(int32_t value) {
        char16_t number[kDecimalUnits];
        result.Append(number, FormatDecimal(value, number));
    }
    void Nested(const char* name) {
        char16_t wide[kMsgSlotBytes];
        AnsiToWide(wide, std::size(wide), name);
        result.Append(wide);
    }
};

// The ids of each table already written to the log as missing. They stay for the whole run, so
// a caption asked for every frame, or again after the tables were reloaded, is written once.
std::set<int32_t> g_missingReported;
std::set<int32_t> g_missing2Reported;

std::set<int32_t>& MissingReported(const SystemMessageTable& table) {
    return &table == &SystemMessages2() ? g_missing2Reported : g_missingReported;
}

// One log line for an id absent from a table that was read from its file or holds texts. A table
// with neither was never loaded (the lookup came before the chat log) or its file is missing,
// which has its own report.
void ReportMissingId(const SystemMessageTable& table, int32_t id) {
    if ((table.Source().empty() && table.Ansi().empty()) ||
        !MissingReported(table).insert(id).second) {
        return;
    }
    const std::string& source = table.Source();
    plat::LogLinef("%s: message %d is missing; it shows as \"GetMsg Error %d\"",
                   source.empty() ? "the message table" : source.c_str(), id, id);
}

int32_t AdvanceRing(int32_t& index) {
    index = index >= kMsgRingSlots - 1 ? 0 : index + 1;
    return index;
}

// The texts an ANSI lookup writes on failure.
struct AnsiErrorTexts {
    const char* lastRun;
    const char* empty;
};

const char* LookUpAnsi(int32_t id, const SystemMessageTable& table, const MsgParams& params,
                       char (&ring)[kMsgRingSlots][kMsgSlotBytes], int32_t& index,
                       const AnsiErrorTexts& errors) {
    ring[AdvanceRing(index)][0] = 0;
    const char* stored = table.FindAnsi(id);
    if (stored == nullptr) {
        ReportMissingId(table, id);
        char* slot = ring[index];
        std::snprintf(slot, kMsgSlotBytes, "GetMsg Error %d", id);
        return slot;
    }
    Result<char, kMsgSlotBytes> result;
    AnsiTagSink<kMsgSlotBytes> sink{result};
    const Expansion expansion =
        Expand(stored, result, [&](Tag tag) { AppendTagParam(tag, params, sink); });
    // Nested lookups may have moved the index: the result goes where it names now.
    char* slot = ring[index];
    const int length = static_cast<int>(expansion.length);
    switch (expansion.outcome) {
        case Outcome::MiddleRun:
            std::snprintf(slot, kMsgSlotBytes, "GetMsg Error %d buf2:%d", id, length);
            return slot;
        case Outcome::TagTooLong:
            std::snprintf(slot, kMsgSlotBytes, "GetMsg Error %d s:%d", id, length);
            return slot;
        case Outcome::LastRun:
            std::snprintf(slot, kMsgSlotBytes, errors.lastRun, id, length);
            return slot;
        case Outcome::Done:
            break;
    }
    if (result.length == 0) {
        std::snprintf(slot, kMsgSlotBytes, errors.empty, id);
        return slot;
    }
    std::memcpy(slot, result.text, result.length);
    slot[result.length] = 0;
    return slot;
}

void WriteWide(char16_t* slot, const char* text) {
    size_t n = 0;
    for (; text[n] != 0; ++n) {
        slot[n] = static_cast<unsigned char>(text[n]);
    }
    slot[n] = 0;
}

}  // namespace

const char* GetMsg(int32_t id) {
    return LookUpAnsi(id, SystemMessages(), g_MsgParams, g_msgRing, g_msgIndex,
                      {"GetMsg Error %d buf1:%d", "GetMsg Error %d"});
}

const char* GetNewMsg(int32_t id) {
    return LookUpAnsi(id, SystemMessages2(), g_MsgParams2, g_newMsgRing, g_newMsgIndex,
                      {"GetNewMsg Error %d buf1:%d", "GetNewMsg Error %d"});
}

const char16_t* GetMsgW(int32_t id) {
    g_msgWRing[AdvanceRing(g_msgWIndex)][0] = 0;
    const SystemMessageTable& table = SystemMessages();
    const char16_t* stored = table.FindWide(id);
    char error[64];
    if (stored == nullptr) {
        ReportMissingId(table, id);
        std::snprintf(error, sizeof error, "GetMsg Error %d", id);
        WriteWide(g_msgWRing[g_msgWIndex], error);
        return g_msgWRing[g_msgWIndex];
    }
    // Values may fill the whole slot; literal runs are held to the same limit as ANSI.
    Result<char16_t, kMsgWSlotUnits> result;
    WideTagSink<kMsgWSlotUnits> sink{result};
    const Expansion expansion =
        Expand(stored, result, [&](Tag tag) { AppendTagParam(tag, g_MsgParams, sink); });
    char16_t* slot = g_msgWRing[g_msgWIndex];
    const int length = static_cast<int>(expansion.length);
    switch (expansion.outcome) {
        case Outcome::MiddleRun:
            std::snprintf(error, sizeof error, "GetMsg Error %d buf2:%d", id, length);
            WriteWide(slot, error);
            return slot;
        case Outcome::TagTooLong:
            std::snprintf(error, sizeof error, "GetMsg Error %d s:%d", id, length);
            WriteWide(slot, error);
            return slot;
        case Outcome::LastRun:
            std::snprintf(error, sizeof error, "GetMsg Error %d buf1:%d", id, length);
            WriteWide(slot, error);
            return slot;
        case Outcome::Done:
            break;
    }
    if (result.length == 0) {
        std::snprintf(error, sizeof error, "GetMsg Error %d", id);
        WriteWide(slot, error);
        return slot;
    }
    std::copy(result.text, result.text + result.length, slot);
    slot[result.length] = 0;
    return slot;
}

const char* GetCountryNameText() {
    const uint8_t country = MsgParams::ParamCountry;
    return country <= 2 ? GetMsg(416 + country) : nullptr;
}

const char* GetJobNameText(uint8_t job) {
    return job >= 1 && job <= 15 ? GetMsg(418 + job) : nullptr;
}

void ResetMessageRings() {
    std::memset(g_msgRing, 0, sizeof g_msgRing);
    std::memset(g_newMsgRing, 0, sizeof g_newMsgRing);
    std::memset(g_msgWRing, 0, sizeof g_msgWRing);
    g_msgIndex = g_newMsgIndex = g_msgWIndex = 0;
    g_missingReported.clear();
    g_missing2Reported.clear();
}
