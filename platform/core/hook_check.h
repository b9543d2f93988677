#pragma once
// Every engine library lists what it asks of the game in one struct of hooks (<Library>Hooks,
// reached through Get<Library>Hooks and emptied by Reset<Library>Hooks). An empty member is an
// operation nobody installed; each library names its empty members through this collector, so
// that start-up can be checked for hooks that were never installed.

#include <string>
#include <vector>

namespace plat {

class HookCheck {
public:
    explicit HookCheck(std::string prefix) : m_prefix(std::move(prefix)) {}

    // Records the name when the hook is empty.
    template <typename Hook>
    HookCheck& Check(const char* name, const Hook& hook) {
        if (!hook) {
            m_missing.push_back(m_prefix + name);
        }
        return *this;
    }

    std::vector<std::string> Missing() const { return m_missing; }

private:
    std::string m_prefix;
    std::vector<std::string> m_missing;
};

}  // namespace plat
