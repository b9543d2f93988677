// Byte strings as a run of infinite-dungeon messages (0x0234..0x023E) fed in sequence to the
// dungeon window loaded from its script, with frames of the floor run between them. Each message
// is three steering bytes and its fields: the opcode (its high bit also opens the entry dialog of
// the gate it names and hovers and clicks its first row), the number of field bytes, the clock's
// step to the next frame in 50 ms units; then the fields.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "asset/asset_access.h"
#include "net/requests/request_record.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fuzz_messages.h"
#include "tests/support/infinite_dungeon_script.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tests/support/world_monster.h"
#include "tools/writers/packet_writer.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_list_box.h"
#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_manager.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

// Plays each input as messages to a dungeon window made for that input and destroyed with its UI
// manager at the end. A message is dispatched first, may then open the entry dialog or set a
// pending revive, and is followed by a clock step and one frame. The script directory, clock, bag
// item and own character are set up once and shared. The clock is not set back between inputs, so
// code under test must not expect it to start at zero.
const uint16_t kOpcodes[] = {0x0234, 0x0235, 0x0236, 0x0237, 0x0238,
                             0x0239, 0x023A, 0x023B, 0x023C, 0x023E};
constexpr uint32_t kStepMs = 50;

plat::FakeClock g_Clock;
std::unique_ptr<velmor::test::TempDir> g_Dir;
// Declared after g_Dir and so destroyed before it, which ends the working-directory scope while
// the directory object still exists.
std::unique_ptr<velmor::test::ScopedWorkingDirectory> g_Work;
CCharacter g_Own;

// Claims the whole request was sent, so the dungeon's requests end here without an error.
int DropRequest(const uint8_t*, size_t length) {
    return static_cast<int>(length);
}

// Both the field count and the step are cut to one byte, so each must stay within 255. The gate
// message, the largest seed, has 2 + 2 + 74 = 78 field bytes.
std::vector<uint8_t> Message(uint8_t opcode, uint32_t stepUnits,
                             const std::vector<uint8_t>& fields) {
    std::vector<uint8_t> bytes{opcode, static_cast<uint8_t>(fields.size()),
                               static_cast<uint8_t>(stepUnits)};
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    return bytes;
}

std::vector<uint8_t> Gate() {
    std::vector<uint8_t> record(74, 0);
    record[0] = 1;
    record[1] = 10;
    record[3] = 9;  // more entries than the arrays hold
    // Entry 2 carries 30 and 2, the same numbers as the type and type id of the item the
    // initializer puts in bag 2, slot 4.
    for (size_t entry = 0; entry < 7; ++entry) {
        record[4 + entry] = 30;
        record[11 + entry] = static_cast<uint8_t>(entry);
        record[46 + entry] = static_cast<uint8_t>(1 + entry % 2);
    }
    return record;
}

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    std::vector<uint8_t> run;
    const auto add = [&run](const std::vector<uint8_t>& message) {
        run.insert(run.end(), message.begin(), message.end());
    };
    // The first byte is an index into kOpcodes, not an opcode: 0x80 is index 0, opcode 0x0234,
    // with the dialog bit set. The messages after it use 0x0236, 0x0237, 0x0235, 0x023C, 0x0238
    // and 0x023E.
    add(Message(0x80, 0, PacketWriter().U16(0).U16(1).Bytes(Gate()).Data()));
    add(Message(2, 0, PacketWriter().U32(0).U8(1).U8(0).U8(3).U8(0).U8(0).Data()));
    add(Message(3, 0, {}));
    add(Message(1, 40,
                PacketWriter().U8(3).U8(2).U8(0).U8(3).U8(0).U32(2).U32(3000).Zeros(40).Data()));
    add(Message(8, 20, PacketWriter().U8(0).U8(0).U32(2).Data()));
    add(Message(4, 80, PacketWriter().U16(1).U8(1).U8(30).U16(1).U32(9).U8(0).Data()));
    add(Message(9, 0, PacketWriter().U8(1).Data()));
    return {{"floor_run", run},
            {"special_monsters",
             Message(6, 1, PacketWriter().F32(2.0f).U16(1).U16(255).U16(300).U16(9).Data())}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::PrepareQuietFuzzRun(Seeds());
    g_Dir = std::make_unique<velmor::test::TempDir>();
    g_Work = std::make_unique<velmor::test::ScopedWorkingDirectory>(g_Dir->Path());
    // Built only to ask which path the container loads its script from, so the file written below
    // lands where the real window will look.
    std::unique_ptr<CUI_ViewContainer> probe(CreateInfiniteDungeonContainer());
    g_Dir->Write(probe->ScriptPath(), velmor::test::InfiniteDungeonScript().Xml());
    MountDataArchive(false);
    SetRequestTransport(&DropRequest);
    plat::SetClock(&g_Clock);
    GetStateHooks().textChatLine = [](const std::u16string&, int32_t, int32_t) {};
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    g_GameData.m_Bags[2][4].type = 30;
    g_GameData.m_Bags[2][4].typeId = 2;
    g_WorldMgr.myCharacter = &g_Own;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UI_Manager* manager = UI_Manager::GetInstance();
    auto* dungeon = dynamic_cast<CUI_InfiniteCompContainer*>(
        manager->AddContainer(CreateInfiniteDungeonContainer()));
    // The cast gives null when no dungeon container came back. The manager is destroyed here too,
    // so the next input does not inherit it.
    if (dungeon == nullptr) {
        UI_Manager::DestroyInstance();
        return 0;
    }
    // Added anew for each input and removed at the end; otherwise monsters would carry over from
    // one input to the next.
    velmor::test::AddWorldMonster(1, 5, 0, 0).hp = 10;
    // g_Own is shared, and a step of 0xFF leaves its lock at 2, so it has to be cleared before the
    // messages start.
    g_Own.motionLock = 0;
    CNetWork net;
    velmor::test::FuzzMessageCutter messages({data, size}, 1, 1);
    while (messages.Next()) {
        const uint8_t pick = messages.Pick();
        const uint32_t step = messages.Steering(0);
        // The low seven bits wrap over the ten entries: 0x80 gives 0x0234, 9 gives 0x023E and 10
        // gives 0x0234 again. 0x023D is not in the table.
        velmor::test::DispatchFields(net, kOpcodes[(pick & 0x7F) % std::size(kOpcodes)],
                                     messages.Fields());
        if ((pick & 0x80) != 0) {
            // The step byte also chooses the first argument, from -1 to 6: step 0 or 40 gives -1,
            // step 3 gives 2, step 255 gives 6. The value below zero is reached on purpose by the
            // first seed message.
            dungeon->OpenEnterDialog(static_cast<int32_t>(step % 8) - 1, 7);
            if (auto* list =
                    dynamic_cast<CUI_ListBox*>(dungeon->RootView()->FindView("Enter_Listbox_2"))) {
                // The list can be absent or empty after arbitrary messages, so both results are
                // tested before the row is hovered and then clicked.
                if (CUI_View* row = list->GetItem(0)) {
                    row->MouseListener()->OnMouseEnter(row);
                    row->MouseListener()->OnClick(row);
                }
            }
        }
        // The largest step doubles as the trigger for a pending revive under a motion lock, set
        // before the frame below so that this frame sees both.
        if (step == 0xFF) {
            g_Own.motionLock = 2;
            dungeon->SetPendingRevive(3);
        }
        // Advancing before the frame lets timers expire in it: step 40 is 2000 ms, and 255 is
        // 12750 ms.
        g_Clock.Advance(step * kStepMs);
        dungeon->ProcessInput(0);
    }
    g_WorldMgr.monsters.RemoveAll();
    // The dungeon pointer must not be used after this; the next input gets a new manager and
    // container.
    UI_Manager::DestroyInstance();
    return 0;
}
