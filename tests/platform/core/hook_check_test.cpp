// The hook check: empty hooks are named after their prefix, and a hooks struct's records name its
// required members, pass over its optional ones and must describe every member.

#include "platform/core/hook_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

struct HookCheckTestHooks {
    int32_t handle = 0;  // not a hook: padded before the next member
    std::function<void()> first;
    void (*second)(int32_t) = nullptr;
    std::function<bool()> optional;

    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("handle", &HookCheckTestHooks::handle, plat::kOptionalHook);
        visit("first", &HookCheckTestHooks::first);
        visit("second", &HookCheckTestHooks::second);
        visit("optional", &HookCheckTestHooks::optional, plat::kOptionalHook);
    }
};

// A member added without its record.
struct HookCheckTestUnrecorded {
    std::function<void()> first;
    std::function<void()> added;

    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("first", &HookCheckTestUnrecorded::first);
    }
};

// A function pointer forgotten after a member padded to its alignment.
struct HookCheckTestUnrecordedFlag {
    std::function<void()> first;
    int32_t value = 0;
    void (*added)() = nullptr;

    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("first", &HookCheckTestUnrecordedFlag::first);
        visit("value", &HookCheckTestUnrecordedFlag::value, plat::kOptionalHook);
    }
};

static_assert(plat::HookRecordsCover<HookCheckTestHooks>());
static_assert(!plat::HookRecordsCover<HookCheckTestUnrecorded>());
static_assert(!plat::HookRecordsCover<HookCheckTestUnrecordedFlag>());

TEST(HookCheckTest, TheRecordsNameTheEmptyRequiredMembersOnly) {
    struct Case {
        bool first;
        bool second;
        bool optional;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {false, false, false, {"lib.first", "lib.second"}},
        {true, false, false, {"lib.second"}},
        {false, true, true, {"lib.first"}},
        {true, true, false, {}},
    };
    for (const Case& c : cases) {
        HookCheckTestHooks hooks;
        if (c.first) {
            hooks.first = [] {};
        }
        if (c.second) {
            hooks.second = [](int32_t) {};
        }
        if (c.optional) {
            hooks.optional = [] { return true; };
        }
        EXPECT_EQ(plat::HookCheck("lib.").CheckRecords(hooks).Missing(), c.missing)
            << c.first << c.second << c.optional;
    }
}

TEST(HookCheckTest, RecordsAndSingleChecksCollectInOrder) {
    HookCheckTestHooks hooks;
    hooks.second = [](int32_t) {};
    const std::function<void()> empty;
    EXPECT_EQ(plat::HookCheck("p.").Check("before", empty).CheckRecords(hooks).Missing(),
              (std::vector<std::string>{"p.before", "p.first"}));
}

}  // namespace
