// Feeds arbitrary bytes to the message-table loader as a message file of the loose data folder,
// then looks up every id it stored with every lookup, so that the tag filling sees what the
// loader made of the bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/settings/settings.h"
#include "asset/asset_access.h"
#include "platform/window/message_box.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/system_message_writer.h"

namespace {

using namespace velmor::test;

FuzzSeeds Seeds() {
    SystemMessageFile plain;
    plain.Message(1, "Hello <p>, you have <v> gold").Line("// comment").Message(2, "say \"hi\"");
    SystemMessageFile tags;
    tags.Message(416, "Country <hp>").Message(419, "<zz><up><b><s><t><i><r><v2><v3>");
    tags.Line("3 \"open <p");
    SystemMessageFile unended;
    unended.Message(5, "a").Line("6 no quote").Line("-1 \"skipped\"");
    unended.endLastLine = false;
    return {{"plain", plain.Bytes()}, {"tags", tags.Bytes()}, {"unended", unended.Bytes()}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteFuzzSeedsIfAsked(Seeds());
    plat::SetMessageBoxHook(
        [](const plat::MessageBoxRequest&) { return plat::MessageBoxResult::Ok; });
    g_Settings.LOGIN.LANGUAGE = 4;
    const std::u16string name = u"Adventurer";
    std::copy(name.begin(), name.end(), g_MsgParams.ParamP);
    std::copy(name.begin(), name.end(), g_MsgParams.ParamB);
    g_MsgParams.ParamJob = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempDir dir;
    // Only while loading: libFuzzer reads its corpus by relative paths.
    ScopedWorkingDirectory work{dir.Path()};
    dir.Write("data/SystemMessage/USA.txt", std::string(reinterpret_cast<const char*>(data), size));
    if (!MountDataArchive(false)) {
        return 0;
    }
    LoadSystemMessages();
    for (const auto& [id, text] : SystemMessages().Ansi()) {
        GetMsg(id);
        GetMsgW(id);
        SystemMessages2().Set(id, SystemMessages().Wide().at(id));
        GetNewMsg(id);
    }
    FreeSystemMessages();
    UnmountDataArchive();
    return 0;
}
