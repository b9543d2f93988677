/*
 * Holds the loop state and handles at most one message per call, so a waiting caller regains
 * control between messages.
 */
#include "app/program/program_loop.h"

#include "platform/window/message_queue.h"

LoopState g_Loop;

void PumpOneMessageOrWait(uint32_t waitMs) {
    plat::MessageQueue& queue = plat::MainMessageQueue();
    plat::Message message;
    if (queue.Peek(message, plat::PeekMode::Keep)) {
        if (queue.Get(message)) {
            queue.Dispatch(message);
        }
    } else {
        queue.Wait(waitMs);
    }
}
