#pragma once
// Expands a group's rows (net/decoders/<group>_messages.def, columns explained in
// net/decoders/server_messages.def) into the registrations of the dispatch table. Included by the
// group files only: their Register function includes the group's rows, and `table` is its table.

#include "net/brenlow_net.h"
#include "net/packet_dispatch.h"

// The row's operation is `Op` for the decoder, so a shared decoder is written once per row.
#define MESSAGE_ALSO(how, opcode, Operation, ...)                \
    {                                                            \
        [[maybe_unused]] constexpr auto Op = &IBrenlowNet::Operation; \
        table.how(opcode, __VA_ARGS__);                          \
    }
#define MESSAGE(how, opcode, Operation, params, ...) \
    MESSAGE_ALSO(how, opcode, Operation, __VA_ARGS__)
#define MESSAGE_NO_HANDLER(how, opcode, Operation, params, ...) \
    MESSAGE_ALSO(how, opcode, Operation, __VA_ARGS__)
#define MESSAGE_DECODER_ONLY(how, opcode, ...) table.how(opcode, __VA_ARGS__);
#define MESSAGE_PART(Operation, params)
#define MESSAGE_IGNORED(opcode) table.Ignore(opcode);
