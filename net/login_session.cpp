/*
 * Sends each keying message in plain and only then turns the streams on, so that the other side
 * can read it before anything enciphered follows.
 */
#include "net/login_session.h"

#include "net/cipher/packet_cipher.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"

bool AnswerLoginKeyAgreement(uint8_t keystreamChoice, uint8_t exponentLength, uint8_t modulusLength,
                             const uint8_t exponent[64], const uint8_t modulus[128]) {
    uint8_t answer[kKeyAnswerBytes];
    uint8_t answerLength = 0;
    if (!PacketCipher_KeyAgreement(answer, &answerLength, keystreamChoice, exponent, exponentLength,
                                   modulus, modulusLength)) {
        CloseServerSocket();
        return false;
    }
    SendLogin_KeyAgreementAnswer(answerLength, answer);
    PacketCipher_EnableStreams();
    return true;
}

void EnterGameServer(uint32_t accountValue, const uint8_t sessionValue[16]) {
    // Flags left on by an earlier keyed connection would otherwise still apply to the entry
    // request.
    PacketCipher_ClearFlags();
    SendLogin_EnterGameServer(accountValue, sessionValue);
    PacketCipher_EnableStreams();
}
