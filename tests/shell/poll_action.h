#pragma once
// A message source that runs an action each time the main queue polls its sources: the way a
// test moves the fake clock or answers for the server while the shell waits in a loop of its own.

#include <functional>
#include <utility>

#include "platform/window/message_queue.h"

namespace velmor::test {

class PollAction final : public plat::IMessageSource {
public:
    explicit PollAction(std::function<void()> action) : m_action(std::move(action)) {
        plat::MainMessageQueue().AddSource(this);
    }
    ~PollAction() override { plat::MainMessageQueue().RemoveSource(this); }
    PollAction(const PollAction&) = delete;
    PollAction& operator=(const PollAction&) = delete;

    void Poll(plat::MessageQueue&) override { m_action(); }
    void PrepareWait(plat::WaitSet& wait) override { wait.LimitTimeout(1); }

private:
    std::function<void()> m_action;
};

}  // namespace velmor::test
