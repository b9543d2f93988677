// The road's gambling hall: the gambler and the table's answers.

#include "tools/testserver/world_gamble.h"

#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_road.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// These two values open the answers to a seat, a bet and a deal; collecting and leaving carry no
// result byte.
constexpr uint8_t kRefused = 0;
constexpr uint8_t kDone = 1;
// A deal's cards, row by row: a win shows one picture across the middle row (line 0), a loss
// no line of three.
constexpr uint8_t kWinningCards[9] = {2, 5, 9, 7, 7, 7, 11, 3, 14};
// The middle row reads 6, 12, 6: a pair, but not three alike.
constexpr uint8_t kLosingCards[9] = {4, 8, 1, 6, 12, 6, 10, 2, 15};
// The deal's answer asks for no automatic new bet after it.
constexpr uint8_t kNoRebet = 1;

}  // namespace

void SendRoadGambler(PracticeSession& s) {
    // A fresh state also clears leftTable, so whatever needs that flag has to read it before this
    // call.
    s.Road().gamble = RoadGambleState{};
    SendRoadNpc(s, kRoadGamblerId, kRoadGamblerKind, kRoadGamblerType, kRoadGamblerX, kRoadGamblerZ,
                kRoadGamblerFacing);
}

void AnswerGambleSeat(PracticeSession& s, const std::vector<uint8_t>& fields) {
    WorldRoadState& road = s.Road();
    if (!road.started || fields.size() != 1) {
        return;
    }
    const uint8_t row = fields[0];
    // The row is checked against the table before it indexes kRoadBetUnits. The money only has to
    // cover one unit here; nothing is taken until a line is bought.
    if (road.dead || road.gamble.seated || row >= kRoadBetUnits.size() ||
        road.money < kRoadBetUnits[row]) {
        s.Send(0x3101, PacketWriter().U8(kRefused).Data());
        s.Note("# game: gamble seat refused");
        return;
    }
    // Starting from an empty state sets deals back to 0, which makes the first deal of each seat a
    // win, and drops leftTable from an earlier visit.
    road.gamble = RoadGambleState{};
    road.gamble.seated = true;
    road.gamble.unit = kRoadBetUnits[row];
    s.Send(0x3101, PacketWriter().U8(kDone).Data());
    s.Note("# game: gamble seat at the table of " + std::to_string(road.gamble.unit));
}

void AnswerGambleBet(PracticeSession& s, const std::vector<uint8_t>&) {
    WorldRoadState& road = s.Road();
    RoadGambleState& table = road.gamble;
    if (!road.started || !table.seated) {
        return;
    }
    // A win must be collected before new lines are bought. At the table of 100, eight lines bring
    // the stake to 800; a ninth would make 900, over 8 x 100, and is refused. The money check
    // keeps the unsigned subtraction below from wrapping.
    if (table.win != 0 || table.stake + table.unit > kRoadBetLines * table.unit ||
        road.money < table.unit) {
        s.Send(0x3102, PacketWriter().U8(kRefused).U32(table.stake).U32(road.money).Data());
        s.Note("# game: gamble bet refused");
        return;
    }
    road.money -= table.unit;
    table.stake += table.unit;
    s.Send(0x3102, PacketWriter().U8(kDone).U32(table.stake).U32(road.money).Data());
    s.Note("# game: gamble bet: stake " + std::to_string(table.stake) + ", money " +
           std::to_string(road.money));
}

void AnswerGambleDeal(PracticeSession& s, const std::vector<uint8_t>&) {
    WorldRoadState& road = s.Road();
    RoadGambleState& table = road.gamble;
    if (!road.started || !table.seated) {
        return;
    }
    // The refusal keeps the layout of a played deal, with zeros for the cards, the won flag and
    // the win.
    if (table.stake == 0 || table.win != 0) {
        s.Send(0x3103, PacketWriter().U8(kRefused).Zeros(9).U8(0).U32(0).U8(kNoRebet).Data());
        s.Note("# game: gamble deal refused");
        return;
    }
    // The count before the increment decides: 0 wins, 1 loses, 2 wins. A refused deal returns
    // earlier and does not use up a turn.
    const bool won = table.deals++ % 2 == 0;
    const uint8_t* cards = won ? kWinningCards : kLosingCards;
    // The stake left the money when its lines were bought, so the win is the whole payout: a stake
    // of 200 gives 600, a net gain of 400.
    table.win = won ? table.stake * kRoadWinTimes : 0;
    const uint32_t stake = table.stake;
    table.stake = 0;
    PacketWriter w;
    w.U8(kDone);
    for (int i = 0; i < 9; ++i) {
        w.U8(cards[i]);
    }
    w.U8(won ? 1 : 0).U32(table.win).U8(kNoRebet);
    s.Send(0x3103, w.Data());
    s.Note(std::string("# game: gamble deal of ") + std::to_string(stake) +
           (won ? ": won " + std::to_string(table.win) : ": lost"));
}

void AnswerGambleCollect(PracticeSession& s, const std::vector<uint8_t>&) {
    WorldRoadState& road = s.Road();
    RoadGambleState& table = road.gamble;
    if (!road.started || !table.seated || table.win == 0) {
        return;
    }
    road.money += table.win;
    s.Note("# game: gamble collected " + std::to_string(table.win) + ", money " +
           std::to_string(road.money));
    // Cleared only after the money and the note have used it; a second collect then finds no win
    // and is ignored.
    table.win = 0;
    s.Send(0x3105);
}

void AnswerGambleLeave(PracticeSession& s, const std::vector<uint8_t>&) {
    WorldRoadState& road = s.Road();
    RoadGambleState& table = road.gamble;
    if (!road.started || !table.seated) {
        return;
    }
    // An uncollected win is paid out along with the unplayed stake, so getting up loses neither.
    // The sum must come before the reset below, which clears both.
    road.money += table.stake + table.win;
    table = RoadGambleState{};
    // Set after the reset, which would otherwise clear it.
    table.leftTable = true;
    s.Send(0x3106, PacketWriter().U32(road.money).Data());
    s.Note("# game: gamble left the table, money " + std::to_string(road.money));
}

}  // namespace velmor::practice
