/*
 * Fills one dispatch table by handing it to ten group functions in turn, so a caller needs just
 * this one call.
 */
#include "net/decoders/message_groups.h"

void RegisterAllMessageGroups(CPacketDispatchTable& table) {
    RegisterLoginMessages(table);
    RegisterWorldMessages(table);
    RegisterCombatMessages(table);
    RegisterNpcMessages(table);
    RegisterPartyMessages(table);
    RegisterGuildMessages(table);
    RegisterChatMessages(table);
    RegisterShopMailMessages(table);
    RegisterEventGmMessages(table);
    RegisterMiscMessages(table);
}
