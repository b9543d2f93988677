/*
 * Fixes the behaviour of an INI-like configuration store, from parsing text to looking up and
 * changing values. Parsed text ends up as sections of key and value pairs; section and key names
 * are folded to lower case while values keep theirs. Lookups fold names the same way, and typed
 * reads of a missing key write the default into the store. Argument order differs between calls:
 * SetValue takes the section first, whereas HasKey, GetString and GetInt take the key first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "corelibs/qzcommon/command.h"

namespace {

using Entries = std::vector<std::string>;

// Every stored value as "[section] key=value", in map order.
Entries Dump(const qzCommand& command) {
    // The listing follows the map's sorted order, not the order of the text, so expected lists
    // must be sorted by section and then key.
    Entries entries;
    for (const auto& [section, keys] : command.GetSections()) {
        for (const auto& [key, value] : keys) {
            entries.push_back("[" + section + "] " + key + "=" + value);
        }
    }
    return entries;
}

Entries ParseText(const std::string& text) {
    qzCommand command;
    // Parsing succeeds and marks the store as loaded even for empty text or text with no usable
    // line.
    EXPECT_TRUE(command.Parse(text.data(), text.size()));
    EXPECT_TRUE(command.IsLoaded());
    return Dump(command);
}

TEST(CommandParseTest, Lines) {
    // A key ends at the first '=', ':' or tab, and a run of these is skipped together, but later
    // ones belong to the value: "a:b=c" stores "b=c" under "a". Comment marks count only in the
    // first column, so "  # x=1" becomes the key "# x". A section line must begin with '[' in the
    // first column and end with ']'; otherwise the keys after it stay in the current section. A
    // repeated key keeps its last value.
    const struct {
        const char* text;
        Entries stored;
    } cases[] = {
        {"Name = Value", {"[] name=Value"}},
        {"Name:Value", {"[] name=Value"}},
        {"Name==Value", {"[] name=Value"}},
        {"Name\tValue", {"[] name=Value"}},
        {"Name=:\t=Value ", {"[] name=Value"}},
        {"Name Value", {}},
        {"a:b=c", {"[] a=b=c"}},
        {"x=1 ; note", {"[] x=1 ; note"}},
        {"k= ", {"[] k="}},
        {"k=", {"[] k="}},
        {"=v", {"[] =v"}},
        {"  # x=1", {"[] # x=1"}},
        {"# x=1\n@ y=2\n; z=3\n\n", {}},
        {"[ My Section ]\nk=v", {"[ my section ] k=v"}},
        {" [Sec]\nk=v", {"[] k=v"}},
        {"[Sec] more\nk=v", {"[] k=v"}},
        {"[Sec]x\nk=v", {"[] k=v"}},
        {"[]\nk=v", {"[] k=v"}},
        {"[Login]\r\nUser=Bob\r\nPASS = Secret\r\n", {"[login] pass=Secret", "[login] user=Bob"}},
        {"[Login]\nUser=Bob\nPASS = Secret", {"[login] pass=Secret", "[login] user=Bob"}},
        {"top=1\n[a]\nk=2\n[A]\nj=3", {"[] top=1", "[a] j=3", "[a] k=2"}},
        {"k=1\nK=2", {"[] k=2"}},
        {"k=\tvalue\twith\ttabs\t", {"[] k=value\twith\ttabs"}},
        {"k=v\r\r\n", {"[] k=v"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseText(c.text), c.stored) << '"' << c.text << '"';
    }
}

TEST(CommandParseTest, TakesOverAHandedBufferAndAddsToWhatIsThere) {
    qzCommand command;
    const std::string first = "[a]\nk=1\n";
    ASSERT_TRUE(command.Parse(first.data(), first.size()));
    const char second[] = "[A]\nj=2\n[b]\nk=3";
    // The array's size includes its terminator, so one is subtracted. The buffer holds no NUL, and
    // the parser has to rely on the length alone.
    qzMallocBuffer buffer = qzAllocBuffer(sizeof(second) - 1);
    std::memcpy(buffer.get(), second, sizeof(second) - 1);
    ASSERT_TRUE(command.Parse(std::move(buffer), sizeof(second) - 1));
    // The second text adds to the first: "[A]" folds into the existing "[a]", whose k=1 survives.
    EXPECT_EQ(Dump(command), (Entries{"[a] j=2", "[a] k=1", "[b] k=3"}));

    command.Clear();
    EXPECT_FALSE(command.IsLoaded());
    EXPECT_TRUE(Dump(command).empty());
}

TEST(CommandParseTest, EmbeddedNulBytesDoNotEndTheText) {
    // The length is given explicitly because construction from a plain literal would stop at the
    // NUL after "a=1". The NUL stays in the stored value, hence the 7-character string expected
    // below.
    const std::string text("a=1\0\nb=2", 8);
    EXPECT_EQ(ParseText(text), (Entries{std::string("[] a=1\0", 7), "[] b=2"}));
}

TEST(CommandLookupTest, SectionsAndKeysInAnyCase) {
    qzCommand command;
    const std::string text = "[Login]\nUserName=Bob\n";
    command.Parse(text.data(), text.size());
    for (const char* section : {"LOGIN", "login", "Login"}) {
        EXPECT_TRUE(command.HasKey("USERNAME", section));
        EXPECT_EQ(command.GetString("username", section), "Bob");
    }
    EXPECT_FALSE(command.HasKey("UserName", "Other"));
    EXPECT_FALSE(command.HasKey("Missing", "Login"));
    // HasKey creates nothing.
    EXPECT_EQ(Dump(command), (Entries{"[login] username=Bob"}));
}

TEST(CommandLookupTest, ReadsOfMissingKeysStoreTheirDefaults) {
    qzCommand command;
    const std::string text = "[s]\nn=12abc\nw=abc\nneg= -7\nbig=99999999999\n";
    command.Parse(text.data(), text.size());
    // The default of 5 applies only when the key is absent. "12abc" gives its leading number 12,
    // "abc" gives 0, and 99999999999 is held at INT32_MAX.
    EXPECT_EQ(command.GetInt("n", "s", 5), 12);
    EXPECT_EQ(command.GetInt("w", "s", 5), 0);
    EXPECT_EQ(command.GetInt("neg", "s", 5), -7);
    EXPECT_EQ(command.GetInt("big", "s", 5), INT32_MAX);
    // This read writes "-42" into the store, so the later call with default 9 still returns -42.
    // Swapping the two calls would change both results.
    EXPECT_EQ(command.GetInt("missing", "S", -42), -42);
    EXPECT_TRUE(command.HasKey("missing", "s"));
    EXPECT_EQ(command.GetString("missing", "s"), "-42");
    EXPECT_EQ(command.GetInt("missing", "s", 9), -42);

    // A missing string is stored as well, and its section is created along with it.
    EXPECT_EQ(command.GetString("absent", "new"), "");
    EXPECT_TRUE(command.HasKey("absent", "new"));
}

TEST(CommandProxyTest, GetBool) {
    const struct {
        const char* value;
        bool result;
    } cases[] = {{"true", true},  {"TRUE", true},   {"1", true},   {"-3", true},
                 {"True", false}, {"yes", false},   {"0", false},  {"", false},
                 {" 2x", true},   {"false", false}, {"0x1", false}};
    // Only "true" and "TRUE" count as words; other text is true when its leading number is not
    // zero. So " 2x" is 2 and true, while "0x1" stops at the x, gives 0 and is false, as is
    // "True".
    for (const auto& c : cases) {
        qzCommand command;
        command.SetValue("s", "k", c.value);
        qzCommand::qzSection section(command, "S");
        qzCommand::qzSection::qzProxy proxy(section, "K");
        EXPECT_EQ(proxy.GetBool(), c.result) << '"' << c.value << '"';
    }
}

TEST(CommandProxyTest, ProxiesCreateAndSetValues) {
    qzCommand command;
    qzCommand::qzSection section(command, "Framework");
    qzCommand::qzSection::qzProxy proxy(section, "SAH");
    // Reading through the proxy creates the entry with an empty value, as the next line shows. The
    // setters then replace that value in the shared command object, where direct lookups see it.
    EXPECT_EQ(proxy.GetString(), "");
    EXPECT_TRUE(command.HasKey("sah", "framework"));
    proxy.SetTrue();
    EXPECT_EQ(command.GetString("SAH", "framework"), "true");
    proxy.SetInt(-5);
    EXPECT_EQ(command.GetInt("sah", "FRAMEWORK", 0), -5);
}

}  // namespace
