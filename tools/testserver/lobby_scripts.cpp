/*
 * Builds the message exchanges of login, game and character creation servers as scripts: ordered
 * steps that wait for a client message or send one. The functions only assemble steps; the lambdas
 * run later, against a session. They therefore copy what they need from the plan but keep a
 * reference to the cipher, which must outlive the script. Optional plan values decide whether a
 * step is added at all.
 */
#include "tools/testserver/lobby_scripts.h"

#include "tools/testserver/server_cipher.h"
#include "tools/writers/packet_writer.h"

namespace velmor::test {

namespace {

constexpr uint16_t kKeyMessage = 0xA101;
constexpr size_t kKeyAnswerFields = 129;

ServerStep KeyAgreement(CServerCipher& cipher, uint8_t choice) {
    return [&cipher, choice](ServerSession& s) {
        if (!s.Send(kKeyMessage, cipher.KeyMessageFields(choice))) {
            return false;
        }
        ReceivedFrame answer;
        // The field count is tested before the cipher reads the data, so a message of another size
        // never reaches AcceptKeyAnswer.
        if (!s.Expect(kKeyMessage, &answer) || answer.fields.size() != kKeyAnswerFields ||
            !cipher.AcceptKeyAnswer(choice, answer.fields.data(), answer.fields.size())) {
            s.Fail("no usable key answer");
            return false;
        }
        // The session gets the cipher only after the answer is accepted, so both key messages pass
        // before it is set.
        s.SetCipher(&cipher);
        return true;
    };
}

}  // namespace

std::vector<uint8_t> ServerListFields(const std::vector<LobbyServer>& servers) {
    PacketWriter w;
    // The count is a single byte, so one part holds at most 255 servers; longer lists are split
    // over several parts.
    w.U8(static_cast<uint8_t>(servers.size()));
    for (const LobbyServer& s : servers) {
        // 1 + 1 + 2 + 2 + 32 = 38 bytes a record, so a part with two servers has 1 + 76 = 77
        // bytes.
        w.U8(s.id).U8(s.status).U16(s.players).U16(s.capacity).Text(s.name, 32);
    }
    return w.Data();
}

ServerScript LoginServerScript(CServerCipher& cipher, const LoginServerPlan& plan) {
    ServerScript script;
    script.Do(KeyAgreement(cipher, plan.keystreamChoice));
    script.Expect(0xA110);
    if (plan.refusal) {
        const uint32_t code = *plan.refusal;
        script.Do([code](ServerSession& s) {
            return s.Send(0xA112, PacketWriter().U32(0).U32(code).Data());
        });
        // A refusal ends the script here: no login reply, no list and no wait for a server
        // request.
        return script;
    }
    script.Do([plan](ServerSession& s) {
        const std::vector<uint8_t> session(plan.sessionValue.begin(), plan.sessionValue.end());
        if (!s.Send(0xA102, PacketWriter()
                                .U8(plan.loginResult)
                                .U32(plan.accountValue)
                                .U8(plan.level)
                                .Bytes(session)
                                .Data())) {
            return false;
        }
        // Each part goes out as its own message, in plan order; with no parts the reply is
        // followed by no list.
        for (const std::vector<LobbyServer>& part : plan.listParts) {
            if (!s.Send(0xA201, ServerListFields(part))) {
                return false;
            }
        }
        return true;
    });
    script.Expect(0xA202);
    if (plan.selectResult) {
        const uint8_t result = *plan.selectResult;
        const std::array<uint8_t, 4> a = plan.gameServer;
        script.Do([result, a](ServerSession& s) {
            return s.Send(0xA202,
                          PacketWriter().U8(result).U8(a[0]).U8(a[1]).U8(a[2]).U8(a[3]).Data());
        });
    }
    return script;
}

ServerScript KeyOnlyLoginServerScript(CServerCipher& cipher, uint8_t keystreamChoice) {
    return ServerScript().Do(KeyAgreement(cipher, keystreamChoice));
}

ServerScript GameServerScript(CServerCipher& cipher, const GameServerPlan& plan) {
    ServerScript script;
    // The entry request comes in plain; everything after it is enciphered with the re-keyed
    // streams.
    script.Do([&cipher](ServerSession& s) {
        if (!s.Expect(0xA301)) {
            return false;
        }
        // The re-key comes before the cipher is set, so the session never uses the old streams.
        cipher.Rekey();
        s.SetCipher(&cipher);
        return true;
    });
    if (plan.answer) {
        script.Do([&cipher, plan](ServerSession& s) {
            const std::vector<uint8_t> value(plan.tableValue.begin(), plan.tableValue.end());
            // The table is built from the same 16 bytes that the reply carries to the client.
            cipher.BuildTable(plan.tableValue.data());
            return s.Send(0xA301,
                          PacketWriter().U8(plan.result).U8(plan.cipherMode).Bytes(value).Data());
        });
    }
    return script;
}

ServerScript CreationServerScript(const CreationServerPlan& plan) {
    ServerScript script;
    // One wait and one reply per answer: {1, 0} takes two name checks, answering 1 and then 0. An
    // empty list goes straight to the creation request.
    for (uint8_t answer : plan.nameAnswers) {
        script.Expect(0x0119).Send(0x0119, {answer});
    }
    // Without a result even the wait for the creation request is left out, so the script ends
    // after the name checks.
    if (plan.createResult) {
        script.Expect(0x0102).Send(0x0102, {*plan.createResult});
    }
    return script;
}

}  // namespace velmor::test
