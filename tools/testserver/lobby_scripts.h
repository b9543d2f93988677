#pragma once
// Scripts of a login server and a game server for the lobby's tests and for people trying the
// client. The login server opens the key agreement, reads the login request and answers with a
// refusal (0xA112) or the login reply (0xA102) and the server list in parts (0xA201); then it
// answers the server request (0xA202) with a result and the game server's address. The game
// server reads the plain entry request (0xA301) after the client's re-key and accepts it. One
// CServerCipher plays both, as the real servers share the keys.
//
//   CServerCipher cipher{TestKeyPair1024()};
//   LoginServerPlan plan;
//   plan.listParts = {{{1, 0, 10, 100, "Alder"}}};
//   login.Start("127.0.0.9", 30800, LoginServerScript(cipher, plan));

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/test_server.h"

class CServerCipher;

namespace velmor::test {

// One 38-byte record of the server list.
struct LobbyServer {
    uint8_t id = 0;
    uint8_t status = 0;  // 0 open, 1 locked, 2 closed
    uint16_t players = 0;
    uint16_t capacity = 0;
    std::string name;  // cut to 32 bytes; exactly 32 leaves no terminator
};

// The fields of one 0xA201 part.
std::vector<uint8_t> ServerListFields(const std::vector<LobbyServer>& servers);

struct LoginServerPlan {
    uint8_t keystreamChoice = 0;
    // Instead of the reply and the list: a refusal with this code.
    std::optional<uint32_t> refusal;
    uint8_t loginResult = 1;
    uint32_t accountValue = 4242;
    uint8_t level = 100;
    std::array<uint8_t, 16> sessionValue{0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
                                         0x59, 0x5a, 0x5b, 0x5c, 0x5d, 0x5e, 0x5f, 0x60};
    std::vector<std::vector<LobbyServer>> listParts;
    // The answer to the server request; none leaves it unanswered.
    std::optional<uint8_t> selectResult = 1;
    std::array<uint8_t, 4> gameServer{127, 0, 0, 1};
};

// Key agreement, login request, reply or refusal, server request and answer.
ServerScript LoginServerScript(CServerCipher& cipher, const LoginServerPlan& plan);
// Only the key agreement (a login server the client comes back to).
ServerScript KeyOnlyLoginServerScript(CServerCipher& cipher, uint8_t keystreamChoice = 0);

struct GameServerPlan {
    // Whether the entry request is answered; the answer's cipher mode 1 keeps the streams.
    bool answer = true;
    uint8_t result = 0;
    uint8_t cipherMode = 1;
    std::array<uint8_t, 16> tableValue{};
};

// The plain entry request, the server's re-key, then the entry reply.
ServerScript GameServerScript(CServerCipher& cipher, const GameServerPlan& plan);

// A game server behind the character creation screen: each name check (0x0119) is answered in
// turn with the next answer, then the creation request (0x0102) with its result.
struct CreationServerPlan {
    std::vector<uint8_t> nameAnswers;
    // None leaves the creation request unanswered.
    std::optional<uint8_t> createResult;
};
ServerScript CreationServerScript(const CreationServerPlan& plan);

}  // namespace velmor::test
