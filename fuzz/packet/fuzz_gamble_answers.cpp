// Arbitrary gamble answers (0x3101..0x3110) through the program's dispatcher into the reply
// record while a real gamble area updates and draws on the record device, its buttons pressed
// and its clock moved by the input. Byte 0 steers: bits 0-2 the dealer table, bit 3 the
// faction, bits 4-7 the bet unit's hundreds. Then steps follow, each an opcode byte (modulo 16
// from 0x3101), a length byte and that many bytes of fields (cut short by the input's end), then
// a control byte: bits 0-2 the button to press (5..7 none), bit 3 a press on the hide spot, bits
// 5-7 the frames to run, the last of which also moves the clock past the answer wait.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "app/sound/sound_file.h"
#include "app/sound/sound_hooks.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_output.h"
#include "asset/asset_access.h"
#include "effect/effect_list.h"
#include "net/requests/request_record.h"
#include "platform/audio/recording_sound_device.h"
#include "state/game_data.h"
#include "state/handlers/gamble_reply.h"
#include "state/net_work.h"
#include "state/state_hooks.h"
#include "tables/tables_hooks.h"
#include "tests/support/fuzz_messages.h"
#include "tests/support/gamble_files.h"
#include "tests/support/headless_render_device.h"
#include "tests/support/memory_wav_file.h"
#include "tests/support/still_sound_world.h"
#include "tests/support/temp_dir.h"
#include "tools/writers/packet_writer.h"
#include "tools/writers/wav_writer.h"
#include "ui/trade/gamble.h"
#include "world/entity/monster.h"

namespace {

velmor::test::HeadlessRenderDevice g_Device;
std::unique_ptr<velmor::test::TempDir> g_dir;

int DropRequest(const uint8_t*, size_t length) {
    return static_cast<int>(length);
}

std::vector<uint8_t> Step(uint16_t opcode, const velmor::test::PacketWriter& fields,
                          uint8_t control) {
    const std::vector<uint8_t> body = fields.Data();
    std::vector<uint8_t> out{static_cast<uint8_t>(opcode - 0x3101),
                             static_cast<uint8_t>(body.size())};
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(control);
    return out;
}

velmor::test::FuzzSeeds Seeds() {
    using velmor::test::PacketWriter;
    const auto add = [](std::vector<uint8_t>& seed, const std::vector<uint8_t>& step) {
        seed.insert(seed.end(), step.begin(), step.end());
    };
    // Bet, deal a win, double up, guess, collect; frames between.
    std::vector<uint8_t> play{0x11};
    add(play, Step(0x3110, PacketWriter(), 0xE0));
    add(play, Step(0x3102, PacketWriter().U8(1).U32(200).U32(9800), 0x20 | 0));
    add(play,
        Step(0x3103, PacketWriter().U8(1).Bytes({5, 5, 5, 5, 5, 5, 30, 1, 2}).U8(1).U32(700).U8(0),
             0x20 | 1));
    add(play, Step(0x3101, PacketWriter(), 0xE5));
    add(play, Step(0x3104, PacketWriter().U8(200), 0x20 | 3));
    add(play, Step(0x3107, PacketWriter().U8(250).U8(1).U32(1400), 0xE0));
    add(play, Step(0x3108, PacketWriter().U8(9), 0xE3));
    add(play, Step(0x3106, PacketWriter().U32(5), 0xE4));
    std::vector<uint8_t> lost{0x2A};
    add(lost, Step(0x3102, PacketWriter().U8(1).U32(0xFFFFFFFF).U32(3), 0x20));
    add(lost,
        Step(0x3103, PacketWriter().U8(1).Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8}).U8(0).U32(0).U8(0),
             0xE1));
    add(lost, Step(0x3105, PacketWriter(), 0xF8));
    return {{"play", play}, {"lost", lost}};
}

void Frames(CGamble& gamble, int count, bool late) {
    for (int i = 0; i < count; ++i) {
        if (late && i + 1 == count) {
            g_Device.clock.Advance(30001);
        }
        g_fFrameElapsedTime = 0.25f;
        if (gamble.Update() == 1) {
            gamble.Render();
        }
        g_Input.m_nPrevLButton = g_Input.m_nLButton;
        g_Input.m_nLButton = g_Input.m_nLButton == kButtonPressed ? kButtonReleased : kButtonUp;
    }
}

void PressAt(int32_t x, int32_t y) {
    g_Cursor.m_nX = x;
    g_Cursor.m_nY = y;
    g_Input.m_nPrevLButton = kButtonUp;
    g_Input.m_nLButton = kButtonPressed;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::PrepareQuietFuzzRun(Seeds());
    if (!g_Device.Start()) {
        std::abort();
    }
    g_nScreenWidth = 1024;
    g_nScreenHeight = 768;
    g_dir = std::make_unique<velmor::test::TempDir>();
    VelmorAsset::ArchiveWriter writer;
    velmor::test::AddGambleImages(writer, 0xFF00FF00u, 0xFFFF0000u);
    velmor::test::AddGambleDealerFiles(writer);
    writer.WriteFiles(std::filesystem::path(g_dir->Path()) / "data");
    // The mount looks for "data" in the working folder; libFuzzer needs its own back afterwards.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(g_dir->Path());
    if (!MountDataArchive()) {
        std::fprintf(stderr, "mount failed: %s\n", GetMountError().c_str());
        std::abort();
    }
    std::filesystem::current_path(previous);
    SetRequestTransport(&DropRequest);
    GetStateHooks().systemChatLine = [](int32_t, int32_t, int32_t) {};
    GetTablesHooks().LoadEffectData = [](CEffectData& effect) { return LoadEffectFile(effect); };
    GetSoundHooks() = velmor::test::StillSoundWorld();
    SetSoundDeviceFactory([] { return std::make_shared<plat::RecordingSoundDevice>(); });
    SetSoundFileOpener([](const std::string&) -> std::unique_ptr<ISoundFile> {
        return std::make_unique<velmor::test::MemoryWavFile>(
            velmor::test::WriteWav(1, 22050, 16, velmor::test::PatternBytes(40)));
    });
    if (!g_SoundManager.Init()) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t steer = data[0];
    g_GambleReply = {};
    g_GambleTable = {};
    g_GambleReply.dealerRow = steer & 7;
    g_GambleReply.amount = 100u * (steer >> 4);
    g_GameData.m_CharCountry = (steer & 8) != 0 ? 1 : 0;
    g_GameData.m_Money = 100000;
    g_Input.m_nLButton = g_Input.m_nPrevLButton = kButtonUp;
    auto gamble = std::make_unique<CGamble>();
    gamble->Build();
    CNetWork net;
    velmor::test::FuzzMessageCutter messages({data + 1, size - 1});
    while (messages.Next()) {
        velmor::test::DispatchFields(net, static_cast<uint16_t>(0x3101 + messages.Pick() % 16),
                                     messages.Fields());
        const uint8_t control = messages.TakeByte();
        const int32_t button = control & 7;
        if (button < CGamble::kSlotButtons) {
            const CButton& target = gamble->CardGameActive() && button < CGamble::kCardButtons
                                        ? gamble->CardButtonAt(button)
                                        : gamble->SlotButtonAt(button);
            PressAt(target.m_nX + 20, target.m_nY + 10);
        }
        if ((control & 8) != 0) {
            PressAt(gamble->OriginX() + 670, gamble->OriginY() + 10);
        }
        Frames(*gamble, 1 + (control >> 5) * 4, (control >> 5) == 7);
    }
    gamble.reset();
    ResetModelListsForTests();
    return 0;
}
