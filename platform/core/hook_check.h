#pragma once
// Every engine library lists what it asks of the game in one struct of hooks (<Library>Hooks,
// reached through Get<Library>Hooks and emptied by Reset<Library>Hooks). An empty member is an
// operation nobody installed; each library names its empty members through this collector, so
// that start-up can be checked for hooks that were never installed.
//
// A hooks struct may instead describe its members once, as hook records, in a static member:
//
//     template <class Visit>
//     static constexpr void ForEachHook(Visit&& visit) {
//         visit("clearWorld", &LobbyHooks::clearWorld);
//         visit("showModalMessage", &LobbyHooks::showModalMessage, plat::kOptionalHook);
//     }
//
// CheckRecords walks them: a required member still empty is named; an optional one (its empty
// value has a meaning, or only tests set it) is not. A member added without its record fails to
// compile where the struct is checked (the struct laid out from the records must have its size;
// a hooks struct holds hooks, functions and pointers, none small enough to hide in padding).

#include <cstddef>
#include <string>
#include <vector>

namespace plat {

// Marks a hook record whose member may stay empty.
struct OptionalHook {};
inline constexpr OptionalHook kOptionalHook{};

// The size of a struct laid out from the records of Hooks, in their order (the order of the
// members).
template <class Hooks>
constexpr size_t HookRecordsSize() {
    size_t end = 0;
    const auto alignUp = [](size_t offset, size_t alignment) {
        return (offset + alignment - 1) / alignment * alignment;
    };
    Hooks::ForEachHook([&]<class Member, class... Tag>(const char*, Member Hooks::*, Tag...) {
        end = alignUp(end, alignof(Member)) + sizeof(Member);
    });
    return alignUp(end, alignof(Hooks));
}

// The records describe every member of Hooks.
template <class Hooks>
constexpr bool HookRecordsCover() {
    return HookRecordsSize<Hooks>() == sizeof(Hooks);
}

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

    // Records the name of every required member of the struct that is empty.
    template <class Hooks>
    HookCheck& CheckRecords(const Hooks& hooks) {
        static_assert(HookRecordsCover<Hooks>(), "every member of a hooks struct has its record");
        Hooks::ForEachHook([&]<class Member, class... Tag>(const char* name, Member Hooks::*member,
                                                          Tag...) {
            if constexpr (sizeof...(Tag) == 0) {
                Check(name, hooks.*member);
            }
        });
        return *this;
    }

    std::vector<std::string> Missing() const { return m_missing; }

private:
    std::string m_prefix;
    std::vector<std::string> m_missing;
};

}  // namespace plat
