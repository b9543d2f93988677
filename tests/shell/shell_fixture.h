#pragma once
// A clean program for each shell test: every program-wide value of the shell back to its load
// state, a fake clock, the message boxes captured, and the messages the shell shows named by id
// ("msg 10061") so that a test reads which one appeared.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/window/message_box.h"
#include "tests/support/fake_clock.h"

namespace velmor::test {

struct ShownBox {
    std::string text;
    std::string caption;
    uint32_t style = 0;
};

// Every program-wide value a program run leaves behind, back to its load state, so that the next
// run starts as a fresh process would; the game state's table sets start empty again.
void ResetProgramState();

class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    ~ShellTest() override;

    // Creates the handler object as start-up would, without a connection.
    void CreateHandler();

    plat::FakeClock m_clock;
    std::vector<ShownBox> m_boxes;
    // Every service call a test watches, in order.
    std::vector<std::string> m_calls;
};

}  // namespace velmor::test
