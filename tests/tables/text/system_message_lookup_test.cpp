/*
 * Checks the lookups that turn a message id into finished text. GetMsg and GetMsgW read the first
 * table with g_MsgParams, GetNewMsg reads the second with g_MsgParams2, and tags in angle brackets
 * are replaced by those parameters on the way. Tests put texts straight into the tables and set
 * the parameters before the lookup. Results live in rings of slots that later lookups reuse, so a
 * returned pointer keeps its text only for a few calls. Ids missing from a filled table are logged
 * once per table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/core/log_line.h"
#include "tests/tables/text/text_fixture.h"

namespace text_test {
namespace {

constexpr int32_t kId = 100;

// The value has to fit the field together with the terminator written at the end.
void SetWide(char16_t* field, const std::u16string& value) {
    std::copy(value.begin(), value.end(), field);
    field[value.size()] = 0;
}
void SetAnsi(char* field, const std::string& value) {
    // The extra byte copies the terminator.
    std::memcpy(field, value.c_str(), value.size() + 1);
}

// Sets a field of both parameter sets.
void Both(const std::function<void(MsgParams&)>& set) {
    set(g_MsgParams);
    set(g_MsgParams2);
}

class MessageLookupTest : public TextTablesTest {
protected:
    void SetUp() override {
        TextTablesTest::SetUp();
        // Country n is message 416 + n and job n is message 418 + n, so the two ranges touch.
        // Country 3 would read "Warrior" and job 0 would read "Country2" if the lookup did not
        // check the range, which is why those cases expect an empty tag.
        SystemMessages().Set(416, u"Country0");
        SystemMessages().Set(417, u"Country1");
        SystemMessages().Set(418, u"Country2");
        SystemMessages().Set(419, u"Warrior");
        SystemMessages().Set(433, u"Job15");
    }
    // The same text in both tables under kId.
    static void SetText(const std::u16string& text) {
        SystemMessages().Set(kId, text);
        SystemMessages2().Set(kId, text);
    }
};

TEST_F(MessageLookupTest, TagsAreFilledFromTheParameters) {
    // These lengths sit at or past the limits: 63 units of a name and 511 of b still appear, while
    // 256 and 512 make the tag vanish.
    const std::u16string w63(63, u'n'), w256(256, u'n');
    const std::u16string w511(511, u'b'), w512(512, u'b');
    const std::string s127(127, 's'), s256(256, 's');
    // Each row is looked up in all three ways and must give msg unless newMsg or msgW says
    // otherwise. The length rows turn on 1024: "55" and 1022 letters reach it and give an error
    // with the count, while "5" and 1022 letters make 1023 and pass. A result with nothing in it
    // is replaced by the error text.
    const struct Case {
        const char* name;
        std::u16string text;
        std::function<void()> setup;
        std::string msg;
        const char* newMsg;  // null: the same as msg
        const char* msgW;    // null: the same as msg
    } cases[] = {
        {"plain", u"no tags here", [] {}, "no tags here", nullptr, nullptr},
        {"p in either case", u"Hi <P> and <p>!",
         [] { Both([](MsgParams& m) { SetWide(m.ParamP, u"Bob"); }); }, "Hi Bob and Bob!", nullptr,
         nullptr},
        {"t", u"<t>", [] { Both([](MsgParams& m) { SetWide(m.ParamT, u"Ann"); }); }, "Ann", nullptr,
         nullptr},
        {"unknown and empty tags vanish", u"a<xyz>b<>c", [] {}, "abc", nullptr, nullptr},
        {"a trailing <p appends the name", u"name: <p",
         [] { Both([](MsgParams& m) { SetWide(m.ParamP, u"Bob"); }); }, "name: Bob", nullptr,
         nullptr},
        {"19-character tag is dropped", u"x<abcdefghijklmnopqrs>y", [] {}, "xy", nullptr, nullptr},
        {"20-character tag", u"x<abcdefghijklmnopqrst>y", [] {}, "GetMsg Error 100 s:20", nullptr,
         nullptr},
        {"numbers", u"<v>/<V2>/<v3>",
         [] {
             // The three number tags read separate fields, and zero and negative values are
             // written out like any other.
             Both([](MsgParams& m) {
                 m.ParamV = -5;
                 m.ParamV2 = 0;
                 m.ParamV3 = 2147483647;
             });
         },
         "-5/0/2147483647", nullptr, nullptr},
        {"job 0", u"[<zz>]", [] { Both([](MsgParams& m) { m.ParamJob = 0; }); }, "[]", nullptr,
         nullptr},
        {"job 16", u"[<zz>]", [] { Both([](MsgParams& m) { m.ParamJob = 16; }); }, "[]", nullptr,
         nullptr},
        {"job 1", u"[<zz>]", [] { Both([](MsgParams& m) { m.ParamJob = 1; }); }, "[Warrior]",
         nullptr, nullptr},
        {"job 15", u"[<ZZ>]", [] { Both([](MsgParams& m) { m.ParamJob = 15; }); }, "[Job15]",
         nullptr, nullptr},
        {"country 0", u"[<hp>]", [] { MsgParams::ParamCountry = 0; }, "[Country0]", nullptr,
         nullptr},
        {"country 2 through up", u"[<up>]", [] { MsgParams::ParamCountry = 2; }, "[Country2]",
         nullptr, nullptr},
        {"country 3", u"[<hp>]", [] { MsgParams::ParamCountry = 3; }, "[]", nullptr, nullptr},
        {"empty name", u"[<p>]", [] {}, "[]", nullptr, nullptr},
        {"name of 63 units", u"<p>", [&] { Both([&](MsgParams& m) { SetWide(m.ParamP, w63); }); },
         std::string(63, 'n'), nullptr, nullptr},
        {"name of 256 units", u"[<t>]",
         [&] { Both([&](MsgParams& m) { SetWide(m.ParamT, w256); }); }, "[]", nullptr, nullptr},
        {"s of 127 bytes", u"<s>", [&] { Both([&](MsgParams& m) { SetAnsi(m.ParamS, s127); }); },
         s127, nullptr, nullptr},
        {"i of 256 bytes", u"[<i>]", [&] { Both([&](MsgParams& m) { SetAnsi(m.ParamI, s256); }); },
         "[]", nullptr, nullptr},
        {"r of 0 bytes", u"[<r>]", [] {}, "[]", nullptr, nullptr},
        {"b of 512 units", u"[<b>]", [&] { Both([&](MsgParams& m) { SetWide(m.ParamB, w512); }); },
         "[]", nullptr, nullptr},
        {"b of 511 units", u"<b>", [&] { Both([&](MsgParams& m) { SetWide(m.ParamB, w511); }); },
         std::string(511, 'b'), nullptr, nullptr},
        {"a middle run reaching 1024", std::u16string(1024, u'a') + u"<v>", [] {},
         "GetMsg Error 100 buf2:1024", nullptr, nullptr},
        {"the last run reaching 1024", u"<v>" + std::u16string(1022, u'a'),
         [] { Both([](MsgParams& m) { m.ParamV = 55; }); }, "GetMsg Error 100 buf1:1024",
         "GetNewMsg Error 100 buf1:1024", nullptr},
        {"the last run just under", u"<v>" + std::u16string(1022, u'a'),
         [] { Both([](MsgParams& m) { m.ParamV = 5; }); }, "5" + std::string(1022, 'a'), nullptr,
         nullptr},
        {"an empty result", u"<xyz>", [] {}, "GetMsg Error 100", "GetNewMsg Error 100",
         "GetMsg Error 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the row before has set, since a row sets only the parameters it needs.
        ResetMsgParams();
        c.setup();
        SetText(c.text);
        EXPECT_EQ(GetMsg(kId), c.msg);
        EXPECT_EQ(GetNewMsg(kId), c.newMsg != nullptr ? c.newMsg : c.msg);
        EXPECT_EQ(Utf8(GetMsgW(kId)), c.msgW != nullptr ? c.msgW : c.msg);
    }
}

TEST_F(MessageLookupTest, TheUtf16LookupHasItsOwnLimits) {
    // Names are used unconverted up to 255 units; ANSI texts are converted into 128 units.
    const struct {
        const char* name;
        std::u16string text;
        std::function<void()> setup;
        std::string msg;
        std::string msgW;
    } cases[] = {
        {"a name of 64 units", u"[<p>]",
         [] { SetWide(g_MsgParams.ParamP, std::u16string(64, u'n')); }, "[]",
         "[" + std::string(64, 'n') + "]"},
        {"a name of 255 units", u"<p>",
         [] { SetWide(g_MsgParams.ParamP, std::u16string(255, u'n')); }, "", std::string(255, 'n')},
        {"s of 128 bytes", u"[<s>]", [] { SetAnsi(g_MsgParams.ParamS, std::string(128, 's')); },
         "[" + std::string(128, 's') + "]", "[]"},
        {"s of 255 bytes", u"[<r>]", [] { SetAnsi(g_MsgParams.ParamR, std::string(255, 'r')); },
         "[" + std::string(255, 'r') + "]", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMsgParams();
        c.setup();
        SetText(c.text);
        // An empty msg in the table stands for the error text: "<p>" alone with its name dropped
        // leaves nothing to show.
        EXPECT_EQ(GetMsg(kId), c.msg.empty() ? "GetMsg Error 100" : c.msg);
        EXPECT_EQ(Utf8(GetMsgW(kId)), c.msgW);
    }
}

TEST_F(MessageLookupTest, TheUtf16LookupCountsUnits) {
    plat::SetAnsiCodePage(plat::kCodePageKorean);
    // 600 syllables: 600 units, 1200 bytes in code page 949.
    std::u16string text(600, u'가');
    // The run before the tag is measured in bytes by one lookup and in units by the other, so 1200
    // is over the limit of 1024 and 600 is not.
    SetText(text + u"<v>");
    EXPECT_STREQ(GetMsg(kId), "GetMsg Error 100 buf2:1200");
    EXPECT_EQ(GetMsgW(kId), text + u"0");
}

TEST_F(MessageLookupTest, ValuesAfterTheLastTestAreCutToTheSlot) {
    // Five values of 500 make 2500, more than either slot holds. Without ordinary text after them,
    // the result is cut and not replaced by an error.
    SetWide(g_MsgParams.ParamB, std::u16string(500, u'b'));
    SetText(u"<b><b><b><b><b>");
    EXPECT_EQ(std::strlen(GetMsg(kId)), 1023u);
    // The UTF-16 slot holds 2047 units and the terminator.
    EXPECT_EQ(std::u16string(GetMsgW(kId)).size(), 2047u);

    // A surrogate pair is never split by the cut.
    std::u16string pairs;
    for (int i = 0; i < 255; ++i) {
        pairs += u"\U0001F600";
    }
    // Five times 510 units again overfill the slot. The limit of 2047 is odd, so it falls between
    // the halves of a pair, and the cut moves back to 2046.
    SetWide(g_MsgParams.ParamB, pairs.substr(0, 510));
    SetText(u"<b><b><b><b><b>");
    const std::u16string cut = GetMsgW(kId);
    EXPECT_EQ(cut.size(), 2046u);
    // A low surrogate at the end shows that the last pair is whole.
    EXPECT_TRUE(cut.back() >= 0xDC00 && cut.back() <= 0xDFFF);

    // Nor is a double-byte character of the ANSI code page.
    plat::SetAnsiCodePage(plat::kCodePageKorean);
    // 1021 letters and the first two-byte syllable fill the 1023 bytes exactly, so the second
    // syllable is left out.
    SetText(std::u16string(1021, u'a') + u"<b>");
    SetWide(g_MsgParams.ParamB, u"가나");
    EXPECT_EQ(std::strlen(GetMsg(kId)), 1023u);
    EXPECT_EQ(plat::AnsiToUtf16(GetMsg(kId)).back(), u'가');
}

TEST_F(MessageLookupTest, UnknownIdsGiveTheErrorText) {
    EXPECT_STREQ(GetMsg(999), "GetMsg Error 999");
    // For an absent id the second lookup also says "GetMsg", not "GetNewMsg".
    EXPECT_STREQ(GetNewMsg(-3), "GetMsg Error -3");
    EXPECT_EQ(Utf8(GetMsgW(999)), "GetMsg Error 999");
}

// The log lines written while it lives.
class MissingMessageLogLines {
public:
    // The sink writes through this object's address, so the object must stay where it is until the
    // destructor puts the previous sink back.
    MissingMessageLogLines()
        : previous_(plat::SetLogLineSink(
              [this](std::string_view line) { lines.emplace_back(line); })) {}
    ~MissingMessageLogLines() { plat::SetLogLineSink(previous_); }

    // Declared before previous_, whose initialiser installs the sink, so the vector exists before
    // a line can arrive.
    std::vector<std::string> lines;

private:
    plat::LogLineSink previous_;
};

TEST_F(MessageLookupTest, EachMissingIdIsLoggedOncePerTable) {
    SetText(u"present");
    MissingMessageLogLines log;
    // Repeats the lookups as a caller drawing each frame would. GetMsg and GetMsgW share the first
    // table and therefore one report; GetNewMsg adds one for the second.
    for (int frame = 0; frame < 3; ++frame) {
        GetMsg(12070);
        GetMsgW(12070);
        GetNewMsg(12070);
        GetMsg(kId);
        GetNewMsg(kId);
    }
    GetMsgW(-7);
    const std::vector<std::string> expected = {
        "the message table: message 12070 is missing; it shows as \"GetMsg Error 12070\"",
        "the message table: message 12070 is missing; it shows as \"GetMsg Error 12070\"",
        "the message table: message -7 is missing; it shows as \"GetMsg Error -7\""};
    EXPECT_EQ(log.lines, expected) << "once for the first table, once for the second";

    // Tables emptied and filled again: an id already reported stays quiet.
    FreeSystemMessages();
    SetText(u"present");
    GetMsg(12070);
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(MessageLookupTest, ATableNeverLoadedLogsNothing) {
    // Before the chat log loads the tables, or when a file is missing (which has its own box),
    // every id is absent.
    FreeSystemMessages();
    MissingMessageLogLines log;
    EXPECT_STREQ(GetMsg(5), "GetMsg Error 5");
    EXPECT_STREQ(GetNewMsg(5), "GetMsg Error 5");
    EXPECT_EQ(log.lines, std::vector<std::string>{});
}

TEST_F(MessageLookupTest, AnEmptyTextIsNotReportedAsMissing) {
    // Its line was reported by a box when the file was read.
    SystemMessages().Set(kId, u"");
    MissingMessageLogLines log;
    EXPECT_STREQ(GetMsg(kId), "GetMsg Error 100");
    EXPECT_EQ(log.lines, std::vector<std::string>{});
}

TEST_F(MessageLookupTest, TheSecondLookupUsesTheSecondTableAndSet) {
    SystemMessages().Set(kId, u"first <v>");
    // The job name behind the tag still comes from the first table, the only one that holds
    // "Warrior".
    SystemMessages2().Set(kId, u"second <v> <zz>");
    g_MsgParams.ParamV = 1;
    g_MsgParams2.ParamV = 2;
    g_MsgParams2.ParamJob = 1;
    EXPECT_STREQ(GetMsg(kId), "first 1");
    EXPECT_STREQ(GetNewMsg(kId), "second 2 Warrior");
}

TEST_F(MessageLookupTest, RingsHoldFiveResults) {
    SetText(u"<v>");
    const char* results[6];
    for (int i = 0; i < 6; ++i) {
        g_MsgParams.ParamV = i;
        results[i] = GetMsg(kId);
    }
    // The first lookup takes slot 1, the fifth wraps to slot 0, the sixth is slot 1 again.
    EXPECT_EQ(results[4] + kMsgSlotBytes, results[0]);
    EXPECT_EQ(results[5], results[0]);
    // The first pointer now shows the sixth result, since both share a slot, while the second
    // still has its own.
    EXPECT_STREQ(results[0], "5");
    EXPECT_STREQ(results[1], "1");

    // The UTF-16 results have a ring of their own with the same length and the same starting slot.
    const char16_t* wide[6];
    for (int i = 0; i < 6; ++i) {
        wide[i] = GetMsgW(kId);
    }
    EXPECT_EQ(wide[4] + kMsgWSlotUnits, wide[0]);
    EXPECT_EQ(wide[5], wide[0]);
}

TEST_F(MessageLookupTest, CountryAndJobTagsTakeASlotOfTheFirstRing) {
    SystemMessages().Set(1, u"plain");
    SystemMessages().Set(2, u"from <hp>");
    SystemMessages2().Set(2, u"from <hp>");
    const char* plain = GetMsg(1);
    const char* outer = GetMsg(2);
    // If the plain text is in slot 1, the outer lookup takes and clears slot 2, the nested country
    // lookup moves on to slot 3, and the outer result is written there.
    EXPECT_EQ(outer, plain + 2 * kMsgSlotBytes);
    // The outer result overwrote the nested one; its own first slot stays cleared.
    EXPECT_STREQ(plain + kMsgSlotBytes, "");
    EXPECT_STREQ(outer, "from Country0");

    // The second lookup's and the UTF-16 lookup's names advance the first ring too.
    const char* before = GetMsg(1);
    EXPECT_STREQ(GetNewMsg(2), "from Country0");
    EXPECT_EQ(Utf8(GetMsgW(2)), "from Country0");
    EXPECT_EQ(GetMsg(1), before - 2 * kMsgSlotBytes) << "two nested lookups, then this one";
}

TEST_F(MessageLookupTest, ACountryNameNamingItselfEnds) {
    // Both tags name the current country, here 0, so message 416 asks for itself. The lookup has
    // to come to an end, and the error text for 416 takes the place of the name.
    SystemMessages().Set(416, u"<hp>");
    SetText(u"[<up>]");
    EXPECT_STREQ(GetMsg(kId), "[GetMsg Error 416]");
}

}  // namespace
}  // namespace text_test
