// The demo's whole road in one client run, as scripts/demo plays it: every part in its order,
// each following the state the part before left, every picture written, the summary saying all
// parts passed and the client ending with status 0. The per-part tests beside it find where a
// part goes wrong; this one finds the faults that show only when the parts follow one another.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/temp_dir.h"
#include "tools/testserver/practice_server.h"

namespace {

using namespace velmor::e2e;
using velmor::practice::PracticeOptions;
using velmor::practice::PracticeServer;
using velmor::test::ReadFileText;
using velmor::test::TempDir;

// The whole road takes about twelve minutes alone and longer beside the other road tests on a
// loaded machine; only a hang reaches this (the suite's own limit lies a minute beyond).
constexpr auto kWholeRoadDeadline = std::chrono::seconds(1440);

// The parts in the road's order, and the pictures the road writes, in order.
const std::vector<std::string> kParts = {
    "lobby",      "talk",         "walk",      "fight",        "inventory", "potion",  "shop",
    "quest",      "chat",         "party",     "map",          "townmove",  "options", "bindings",
    "charsheets", "charservices", "itemviews", "itemservices", "sell",      "trade",   "storage",
    "market",     "auction",      "pointshop", "gamble",       "commands",  "death",   "travel",
    "war",        "messages",     "community", "warmap",       "journal",   "events",  "lapis",
    "mixing",     "petition",     "rebirth",   "dungeon",      "guild",     "challenge", "fusion",  "charreset",
    "invasion",   "tips",      "leveltip",   "freefusion", "pointgift",   "stall",
    "emblem", "guildhouse", "guildfield"};
// Position in this list matters, because the test turns each entry into a file name with its place
// counted from 1: "login" is expected as 1-login.bmp and "npc-talk", the seventh, as
// 7-npc-talk.bmp. A picture added in the middle therefore moves the number of every picture after
// it. The list's length also goes into the expected summary line and the count of files, so a part
// that brings new pictures needs its entry in the list of parts and its pictures here, at the
// place where the road takes them.
const std::vector<std::string> kPictures = {"login",
                                            "server-list",
                                            "character-select",
                                            "character-chosen",
                                            "loading",
                                            "in-game",
                                            "npc-talk",
                                            "inventory",
                                            "equipped",
                                            "potion",
                                            "shop",
                                            "count",
                                            "bought",
                                            "quest-offer",
                                            "quest-tracker",
                                            "quest-ready",
                                            "quest-reward",
                                            "quest-bags",
                                            "chat",
                                            "chat-tab-2",
                                            "chat-tab-1",
                                            "party",
                                            "party-chat",
                                            "map-board",
                                            "radar",
                                            "town-move-world",
                                            "town-move-local",
                                            "town-move-confirm",
                                            "town-moved",
                                            "options",
                                            "help",
                                            "key-bindings",
                                            "old-key",
                                            "new-key",
                                            "level-up",
                                            "status-sheet",
                                            "status-raised",
                                            "skill-sheet",
                                            "behaviour-sheet",
                                            "stat-reset-ask",
                                            "gene-conversion",
                                            "inspect",
                                            "item-detail",
                                            "enchant-help",
                                            "random-options",
                                            "item-create",
                                            "item-create-reveal",
                                            "dyeing",
                                            "dyed",
                                            "repair",
                                            "repair-confirm",
                                            "compensation",
                                            "emblem-shop",
                                            "sell-list",
                                            "sell-confirm",
                                            "sold",
                                            "trade",
                                            "trade-locked",
                                            "traded",
                                            "bank",
                                            "bank-taken",
                                            "store",
                                            "store-fee",
                                            "store-taken",
                                            "stall",
                                            "stall-buy",
                                            "stall-bought",
                                            "auction",
                                            "auction-lots",
                                            "auction-bid",
                                            "auction-bid-placed",
                                            "auction-watched",
                                            "auction-detail",
                                            "auction-register",
                                            "auction-registered",
                                            "point-shop",
                                            "point-shop-buy",
                                            "point-shop-bought",
                                            "point-store",
                                            "point-store-taken",
                                            "gambler",
                                            "gamble",
                                            "gamble-table",
                                            "gamble-bet",
                                            "gamble-won",
                                            "gamble-left",

                                            "gm-report",
                                            "gm-commands",
                                            "death-view",
                                            "revived",
                                            "death-view-feather",
                                            "waypoints",
                                            "waypoints-kept",
                                            "gate-keeper-talk",
                                            "gate-keeper",
                                            "gate-keeper-confirm",
                                            "waypoints-return",
                                            "pvp-zone-move",
                                            "pvp-zone-chosen",
                                            "war-mode",
                                            "war-manager",
                                            "duel-menu",
                                            "duel-countdown",
                                            "duel-fight",
                                            "duel-won",

                                            "mail-box",
                                            "mail-read",
                                            "mail-taken",
                                            "mail-page-2",
                                            "mail-deleted",
                                            "notice",
                                            "community-friends",
                                            "community-blocked",
                                            "community-party-find",
                                            "union-settings",
                                            "union-group",
                                            "union-group-2",
                                            "union-info",
                                            "war-map",
                                            "war-map-ping",
                                            "tutorial-tip",
                                            "quest-journal",
                                            "tutorial-tip-mouse",
                                            "tutorial-confirm",
                                            "guide-quest-done",
                                            "events-window",
                                            "events-join",
                                            "events-joined",
                                            "events-leave",
                                            "events-left",
                                            "event-tracker",
                                            "guide-buttons",
                                            "guide-status",
                                            "events-goal",
                                            "events-claim",
                                            "events-claimed",
                                            "lapisian-upgrade",
                                            "lapisian-upgraded",
                                            "lapis-combine",
                                            "lapis-combined",
                                            "lapis-extract",
                                            "lapis-extracted",
                                            "remodel",
                                            "remodel-options",
                                            "perfect-lapisian",
                                            "item-mix",
                                            "item-mixed",
                                            "rune-mix",
                                            "rune-mixed",
                                            "lapis-mix",
                                            "lapis-mixed",
                                            "petition-form",
                                            "petition-answer",
                                            "petition-hold",
                                            "petition-delete",
                                            "petition-forward",
                                            "gm-more-commands",
                                            "party-invited",
                                            "death-view-member",
                                            "death-view-feather-confirm",
                                            "death-view-rebirth",
                                            "rebirth-waiting",
                                            "reborn",
                                            "death-view-highest",
                                            "dungeon-entry",
                                            "dungeon-entry-chosen",
                                            "dungeon-floor",
                                            "dungeon-kill",
                                            "dungeon-cleared",
                                            "dungeon-rewards",
                                            "dungeon-decline",
                                            "dungeon-leave",
                                            "dungeon-left",
                                            "guild-list",
                                            "guild-name-refused",
                                            "guild-create",
                                            "guild-founded",
                                            "guild-message",
                                            "community-guild",
                                            "guild-ranking",
                                            "guild-house",
                                            "challenge-menu",
                                            "challenge-asked",
                                            "challenge-countdown",
                                            "challenge-won",
                                            "fusion-recipes",
                                            "fusion",
                                            "fusion-spin",
                                            "fusion-result",
                                            "skill-reset-ask",
                                            "skill-reset-confirm",
                                            "skill-reset-done",
                                            "invasion-alert",
                                            "invasion-alert-hover",
                                            "tip-mouse",
                                            "tip-confirm",
                                            "tip-move",
                                            "tip-skill",
                                            "tip-item",
                                            "tip-quest",
                                            "tip-level-up",
                                            "level-tip",
                                            "free-fusion",
                                            "free-fusion-result",
                                            "point-gift-name",
                                            "point-gift-confirm",
                                            "point-gift-sent",
                                            "own-stall",
                                            "own-stall-sold",
                                            "emblem-placed",
                                            "emblem-bought",
                                            "guildhouse-gate",
                                            "guildhouse-services",
                                            "guildhouse-upgrade",
                                            "guildhouse-raised",
                                            "guild-field-alarm"};

// The lines of the client's output that start with a prefix, the prefix cut off.
std::vector<std::string> LinesAfter(const std::string& text, const std::string& prefix) {
    // Matches are gathered in the order of the text, repeats included, so a comparison with an
    // expected list also checks order and number. A text without a match gives an empty list,
    // which is what the check for failed parts asks for.
    std::vector<std::string> lines;
    // The position moves from line start to line start. A text that ends in a newline leaves it at
    // exactly the size, so no empty last line is made up, and an empty text never enters the loop.
    for (size_t at = 0; at < text.size();) {
        // The last line may lack its newline; find then gives npos, and the minimum turns that
        // into the end of the text. Without it the step below would add 1 to npos, wrap round to 0
        // and read the text from the start again without end.
        const size_t next = std::min(text.find('\n', at), text.size());
        // The newline itself is left out, so what is compared later ends with the last character
        // of the line. In "ab\ncd" the first line runs from 0 to 2, giving "ab", and the second
        // from 3 to 5, giving "cd".
        const std::string line = text.substr(at, next - at);
        // Searching backwards from position 0 can only match at position 0, so this is a test for
        // the start of the line. A line that merely quotes the prefix further in is not counted,
        // and the search does not run through the rest of a long line.
        if (line.rfind(prefix, 0) == 0) {
            // Everything after the prefix is kept, so "demo pilot: passed talk" gives "talk" for
            // the prefix "demo pilot: passed ". A line that is just the prefix gives an empty
            // string, since cutting at the very end of a string is allowed.
            lines.push_back(line.substr(prefix.size()));
        }
        // Steps over the newline. After a last line without one this lands one past the size,
        // which is why the loop tests for less than the size and not for inequality.
        at = next + 1;
    }
    return lines;
}

// Unlike the tests of single parts, this one does not follow the client while it plays: it waits
// for the end, then judges the saved output and the picture files. The checks after the run are
// EXPECTs, so one run reports each kind of failure together: the parts that failed, the parts out
// of order, the missing texts and the missing pictures.
TEST(GlDemoWholeRoadTest, EveryPartPlaysInOrderInOneRunAndEveryPictureIsWritten) {
    // The other road tests name their parts here in a comma-separated list; this run gives "1"
    // instead, and the checks below expect every part of the road.
    WorldRoadRun run("1");
    // An ASSERT, because nothing below makes sense without a running client: the test ends here
    // and does not go on to the long wait.
    ASSERT_TRUE(run.Started());
    // The status is only kept for now and checked further down, after the lists of parts, so that
    // a bad end is reported behind the names of the parts that led to it.
    const int status = WaitExit(run.client, kWholeRoadDeadline);
    // Read only after the wait, since the lists and the summary are compared as wholes; read
    // earlier, the text would lack the lines of the parts still to come.
    const std::string said = ReadFileText(run.output);

    // Compared with an empty list rather than searched for, so that a failure prints what the
    // pilot said after the prefix for every failed part at once.
    EXPECT_EQ(LinesAfter(said, "demo pilot: FAILED "), std::vector<std::string>{});
    // The first part, "lobby", is left out: no "playing" line is expected for it, though it does
    // have its "passed" line below. Whatever part heads the list is the one skipped here, so
    // "lobby" has to stay first.
    EXPECT_EQ(LinesAfter(said, "demo pilot: playing "),
              std::vector<std::string>(kParts.begin() + 1, kParts.end()));
    // Equal lists mean the same parts, in the same order, each reported once. A part that is
    // skipped, repeated or passed out of its turn fails here even when no part reported a failure.
    EXPECT_EQ(LinesAfter(said, "demo pilot: passed "), kParts);
    // Built from the sizes of the two lists, so a new part or picture needs no second change here.
    // With the 52 parts listed the text begins "52 of 52 parts passed, ".
    const std::string played = std::to_string(kParts.size()) + " of " +
                               std::to_string(kParts.size()) + " parts passed, " +
                               std::to_string(kPictures.size()) + " pictures written";
    // A list of one entry asks for exactly one summary line, with nothing behind the expected
    // words.
    EXPECT_EQ(LinesAfter(said, "demo pilot: road played: "), std::vector<std::string>{played});
    EXPECT_EQ(status, 0) << said;
    // Every label, tooltip and chat line of the road found its text.
    EXPECT_EQ(MissingMessageLines(said), std::vector<std::string>{});
    // The neighbour's greeting names its speaker ("Neighbour", a no-break space, a colon, a
    // no-break space, the words).
    EXPECT_NE(said.find("demo pilot: chat line Neighbour\u00a0:\u00a0well met\n"),
              std::string::npos)
        << said;

    std::vector<std::string> written;
    // The index starts at 0 and the numbers in the file names at 1, hence the added 1. The numbers
    // have no leading zeros, so a listing sorted by name puts 10 before 2. When many names fail in
    // a row, look at the first: one picture too many or too few can put all the later numbers out
    // of step.
    for (size_t i = 0; i < kPictures.size(); ++i) {
        const std::string name = std::to_string(i + 1) + "-" + kPictures[i] + ".bmp";
        // A new Shot for each file, so nothing read from one picture is carried over to the next.
        // Only the reading is checked here; what the pictures show is left to the pixel probes of
        // the tests for single parts.
        Shot shot;
        EXPECT_TRUE(ReadShot(run.shots + "/" + name, shot)) << name << " is missing or unreadable";
    }
    // The loop above finds missing pictures but cannot see extra ones, so the folder's entries are
    // counted as well.
    size_t files = 0;
    // The iterator does not go into subfolders and leaves out the dot entries, but it counts
    // anything else, whatever its name. The entry itself is not used, hence the attribute that
    // keeps the compiler from warning.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(run.shots)) {
        ++files;
    }
    // The numbers make all expected names distinct, so if every one was found and the count
    // agrees, the folder holds exactly the listed pictures. A stray file, or a picture written
    // again under another number, makes the count too high.
    EXPECT_EQ(files, kPictures.size());
}

}  // namespace
