// The requests of the player's actions and combat: layouts, checks and the action stamp.

#include "net/requests/action_requests.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "net/net_hooks.h"
#include "net/requests/request_hooks.h"
#include "platform/core/clock.h"
#include "tests/net/requests/request_table.h"
#include "tests/support/fake_clock.h"

using velmor::test::ExpectRequests;
using velmor::test::InstalledHandler;
using velmor::test::ScriptedChecks;

namespace {

// The game state's two values as the stamp hook writes them.
struct GameStateDouble {
    // The three values are static because the stamp hook is a bare function address with no object
    // behind it, so Stamp can only reach state shared by the whole class.
    static inline uint32_t requestTime = 0;
    static inline uint32_t ready = 1;
    static inline int stamps = 0;
    static void Stamp(uint32_t tick) {
        // The count is kept beside the values because a second stamp with the same tick would
        // leave the other two fields unchanged.
        requestTime = tick;
        ready = 0;
        ++stamps;
    }
};

class ActionRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // Statics outlive a test, so each one starts from tick 0, flag 1 and no stamps; otherwise
        // a stamp left by an earlier test could satisfy a later one.
        GameStateDouble::requestTime = 0;
        GameStateDouble::ready = 1;
        GameStateDouble::stamps = 0;
        m_clock.SetMilliseconds(123456);
        plat::SetClock(&m_clock);
        GetNetHooks().actionStamp = &GameStateDouble::Stamp;
    }
    void TearDown() override {
        ResetNetHooks();
        // The clock pointer refers to a member of this fixture, so it is taken out here, before
        // the fixture is destroyed.
        plat::SetClock(nullptr);
    }
    plat::FakeClock m_clock;
    ScriptedChecks m_checks;
    // Declared after m_checks, whose address it holds: members are destroyed in reverse order, so
    // the handler goes before the checks it points to.
    InstalledHandler m_installed{&m_checks};
};

}  // namespace

// The expected hex starts with the opcode, low byte first, so 0x0501 reads 0105, and wider fields
// follow the same order: 0x0102 becomes 0201 and 1.0f (0x3F800000) becomes 0000803f. In a move,
// the two flags share a byte with the small number: 4 with both flags is 0x80 + 0x40 + 4 = c4. The
// flags 0x100 and 0x200 have a zero low byte, so a sender that narrowed them before testing would
// lose both bits.
TEST_F(ActionRequests, EachRequestIsSentByteForByte) {
    ExpectRequests({
        {"move", [] { return SendChar_Move(0, 4, 0, 0x0102, 1.0f, 2.0f, -1.0f); },
         "0105 04 0201 0000803f 00000040 000080bf"},
        {"move, both bits", [] { return SendChar_Move(1, 4, 1, 0, 0, 0, 0); },
         "0105 c4 0000 00000000 00000000 00000000"},
        {"move, any non-zero sets the bit",
         [] { return SendChar_Move(0x100, 1, 0x200, 0, 0, 0, 0); },
         "0105 c1 0000 00000000 00000000 00000000"},
        {"attack 0502", [] { return SendAttack_Op0502(0x01020304); }, "0205 04030201"},
        {"attack 0503", [] { return SendAttack_Op0503(0x0A0B0C0D); }, "0305 0d0c0b0a"},
        {"motion", [] { return SendChar_Motion(9); }, "0605 09"},
        {"use item", [] { return SendItem_Use(1, 2); }, "0a05 0102"},
        {"skill", [] { return SendSkill_Use(12, 0x11223344); }, "1105 0c 44332211"},
        {"skill alt", [] { return SendSkill_UseAlt(13, 0x55667788); }, "1705 0d 88776655"},
        {"ground skill", [] { return SendSkill_Op0539(14, 1, 2, 3); },
         "3905 0e 01000000 02000000 03000000"},
        {"revive", [] { return SendChar_Revive(2); }, "5305 02"},
        {"repair", [] { return SendItem_Repair(1, 2, 0x03040506, 0x0708090A); },
         "5405 01 02 06050403 0a090807"},
        {"0555", [] { return SendNpc_Op0555(); }, "5505"},
        {"town", [] { return SendChar_ReturnToTown(); }, "5605"},
        {"saved position", [] { return SendSavePos_Request(3, 4, 0x05060708); },
         "5705 03 04 08070605"},
        {"0559", [] { return SendAction_Op0559(1, 2, 2, 0xA1A2A3A4); }, "5905 01 02 02 a4a3a2a1"},
        {"town move", [] { return SendTownMove_Use(5, 6, 7); }, "5a05 050607"},
        {"dye 055B", [] { return SendDyeing_Op055B(1, 2, 3, 4); }, "5b05 01020304"},
        {"dye 055C", [] { return SendDyeing_Op055C(); }, "5c05"},
        {"dye request", [] { return SendDyeing_Request(5, 6, 7, 8); }, "5d05 05060708"},
    });
}

// An empty expected string stands for no record at all. Each row spoils a different coordinate, so
// a guard that looked at x alone would fail the other two.
TEST_F(ActionRequests, MoveWithACoordinateThatIsNotFiniteIsNotSent) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ExpectRequests({
        {"x nan", [&] { return SendChar_Move(0, 1, 0, 0, nan, 0, 0); }, ""},
        {"y inf", [&] { return SendChar_Move(0, 1, 0, 0, 0, inf, 0); }, ""},
        {"z -inf", [&] { return SendChar_Move(0, 1, 0, 0, 0, 0, -inf); }, ""},
    });
}

TEST_F(ActionRequests, SkillChecksDecideWhetherTheSkillIsSent) {
    struct Case {
        const char* what;
        uint8_t skill;
        bool numberOk, zoneOk;
        std::vector<std::string> asked;
        bool sent;
    };
    // The asked list fixes the order as well as the answers: number, then zone, then nearest
    // target, with a refusal ending the chain. Skill 255 with the zone barred is still sent,
    // because its zone question is not asked.
    const Case cases[] = {
        {"both pass", 7, true, true, {"number 7", "zone 7", "nearest"}, true},
        {"unknown number", 7, false, true, {"number 7"}, false},
        {"barred in zone", 7, true, false, {"number 7", "zone 7"}, false},
        {"255 skips the zone check", 255, true, false, {"number 255", "nearest"}, true},
        {"255 still needs the number", 255, false, true, {"number 255"}, false},
    };
    RecordingTransport transport;
    for (const Case& c : cases) {
        // The targeted and the ground sender run through the same rows, so a check dropped from
        // one of them shows up here.
        for (int ground = 0; ground < 2; ++ground) {
            m_checks.skillNumberOk = c.numberOk;
            m_checks.skillInZoneOk = c.zoneOk;
            // The list and the stamp count are compared exactly, so both are emptied before each
            // send.
            m_checks.asked.clear();
            GameStateDouble::stamps = 0;
            if (ground) {
                SendSkill_Op0539(c.skill, 1, 2, 3);
            } else {
                SendSkill_Use(c.skill, 1);
            }
            EXPECT_EQ(m_checks.asked, c.asked) << c.what << " ground " << ground;
            // TakeHex also clears the recorder, which lets the next send be counted from zero.
            EXPECT_EQ(transport.TakeHex().size(), c.sent ? 1u : 0u) << c.what;
            EXPECT_EQ(GameStateDouble::stamps, c.sent ? 1 : 0) << c.what;
        }
    }
}

TEST_F(ActionRequests, AltSkillAsksNothingButStillStampsAndNamesTheNearestTarget) {
    // Both answers are set to refuse, so a record going out proves that neither decides anything
    // for this sender.
    m_checks.skillNumberOk = false;
    m_checks.skillInZoneOk = false;
    RecordingTransport transport;
    SendSkill_UseAlt(7, 1);
    EXPECT_EQ(transport.Sent().size(), 1u);
    EXPECT_EQ(m_checks.asked, std::vector<std::string>{"nearest"});
    EXPECT_EQ(GameStateDouble::stamps, 1);
}

TEST_F(ActionRequests, AttacksAndSkillsStampTheTickAndClearTheReadyFlag) {
    const std::pair<const char*, std::function<void()>> senders[] = {
        {"0502", [] { SendAttack_Op0502(1); }},           {"0503", [] { SendAttack_Op0503(1); }},
        {"skill", [] { SendSkill_Use(1, 1); }},           {"alt", [] { SendSkill_UseAlt(1, 1); }},
        {"ground", [] { SendSkill_Op0539(1, 0, 0, 0); }},
    };
    RecordingTransport transport;
    uint32_t tick = 5000;
    for (const auto& [what, send] : senders) {
        m_clock.SetMilliseconds(tick);
        // The flag is raised again before each send, so the zero below comes from this sender and
        // not from the one before. The tick moves too, 5000, 5777, 6554 and so on, so a stale
        // stamp cannot match.
        GameStateDouble::ready = 1;
        send();
        EXPECT_EQ(GameStateDouble::requestTime, tick) << what;
        EXPECT_EQ(GameStateDouble::ready, 0u) << what;
        tick += 777;
    }
    // Attacks do not name a party target; only the three skill senders do.
    EXPECT_EQ(std::count(m_checks.asked.begin(), m_checks.asked.end(), "nearest"), 3);
}

TEST_F(ActionRequests, OtherActionsDoNotStamp) {
    RecordingTransport transport;
    SendChar_Move(0, 1, 0, 0, 0, 0, 0);
    SendChar_Motion(1);
    SendItem_Use(1, 1);
    // Both values are still those of SetUp, so none of the three sends reached the hook.
    EXPECT_EQ(GameStateDouble::stamps, 0);
    EXPECT_EQ(GameStateDouble::ready, 1u);
}
