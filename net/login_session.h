#pragma once
// The network side of the steps that key a connection: answering the login server's key message
// and entering a game server. The handler and the lobby screens call them.

#include <cstdint>

// Runs the key agreement on the login server's values, sends the answer in plain and turns the
// send cipher and the receive stream on. Values the agreement refuses close the connection
// instead, and false is given.
bool AnswerLoginKeyAgreement(uint8_t keystreamChoice, uint8_t exponentLength, uint8_t modulusLength,
                             const uint8_t exponent[64], const uint8_t modulus[128]);

// On a fresh connection to a game server: every cipher flag off, the entry request in plain,
// then the send cipher and the receive stream on again. The streams go on where they stood.
void EnterGameServer(uint32_t accountValue, const uint8_t sessionValue[16]);
