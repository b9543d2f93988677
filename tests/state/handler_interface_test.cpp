// The handler object overrides every operation of the handler interface, so no message that the
// dispatcher decodes can fall through to the interface's do-nothing default unnoticed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string ReadSource(const std::string& relative) {
    const char* root = std::getenv("VELMOR_SOURCE_DIR");
    if (root == nullptr) {
        return {};
    }
    std::ifstream in(std::string(root) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> Names(const std::string& text, const std::regex& pattern) {
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

TEST(HandlerInterfaceTest, EveryOperationIsOverridden) {
    const std::string interface = ReadSource("net/brenlow_net.h");
    const std::string handler = ReadSource("state/net_work.h");
    if (interface.empty() || handler.empty()) {
        GTEST_SKIP() << "VELMOR_SOURCE_DIR does not name the sources";
    }
    const std::set<std::string> declared =
        Names(interface, std::regex(R"(virtual\s+[\w:]+\s+(\w+)\s*\()"));
    // An override's name, then its parameters up to "override" (over several lines).
    const std::set<std::string> overridden =
        Names(handler, std::regex(R"(\b(\w+)\s*\([^;{]*\)\s*override\s*;)"));
    ASSERT_GT(declared.size(), 300u);
    std::set<std::string> missing;
    for (const std::string& name : declared) {
        if (!overridden.contains(name)) {
            missing.insert(name);
        }
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
