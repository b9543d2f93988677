// The pilot's pictures: each screen once it has settled, the loading screen held at a known
// progress, and the steps' pictures, as 24-bit BMPs.

#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/render/render_device.h"
#include "app/render/screenshot.h"
#include "shell/scenes.h"
#include "platform/core/clock.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/pilot.h"
#include "ui/lobby/loading.h"

namespace velmor::demopilot {

namespace {

// Saves the back buffer as numbered BMP files at three moments: when a step calls Shoot, when a
// screen has stayed the same for kSettledFrames calls of Settle, and while the loading screen is
// held. All three end in Shoot, which encodes through WriteBmp and counts only the files that were
// written. HoldLoading and WatchLoading work as a pair over m_holdingLoad and m_loadingShot: the
// first pins the progress and waits, the second takes the picture on the main thread and so ends
// the wait. m_shotTaken remembers the screens already pictured, so neither Settle nor HoldLoading
// repeats one.
constexpr uint32_t kLoadingHoldMs = 10000;

// Low byte first, the order BMP fields need on any host: 0x1234 goes out as 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

// The scene number is the index into kNames, so the names have to stay in the order of the scene
// numbers. A number past the table still gets a usable name: 12 gives "scene-12".
std::string ScreenName(uint8_t scene, bool secondView) {
    static const char* const kNames[] = {
        "start",   "login",   "faction-select", "character-select", "character-create",
        "loading", "in-game", "zone-change",    "gamble-loading",   "gamble"};
    if (scene == kSceneLogin && secondView) {
        return "server-list";
    }
    if (scene == kSceneCharacterSelect && secondView) {
        return "character-chosen";
    }
    return scene < std::size(kNames) ? kNames[scene] : "scene-" + std::to_string(scene);
}

bool WriteBmp(const std::string& path, const uint8_t* rgb, uint32_t width, uint32_t height) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) &
    // ~3 makes 16.
    const uint32_t row = (width * 3 + 3) & ~3u;
    const uint32_t pixels = row * height;
    std::vector<uint8_t> out;
    out.reserve(54 + pixels);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
    // pixels written below.
    PutU32(out, 54 + pixels);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, width);
    PutU32(out, height);  // positive: rows bottom up
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, pixels);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    // The last source row goes out first, to match the positive height. The test comes before the
    // decrement, so the unsigned y ends cleanly at 0 and a height of 0 writes no row.
    for (uint32_t y = height; y-- > 0;) {
        const uint8_t* src = rgb + static_cast<size_t>(y) * width * 3;
        for (uint32_t x = 0; x < width; ++x) {
            out.push_back(src[x * 3 + 2]);
            out.push_back(src[x * 3 + 1]);
            out.push_back(src[x * 3 + 0]);
        }
        out.resize(out.size() + (row - width * 3), 0);
    }
    // Written beside and renamed, so a reader never sees half a picture.
    return WriteWhole(path, out);
}

// The number in the file name is one more than the pictures written so far, so with shotCount at 2
// the next is "3-name.bmp". A failed write leaves the count alone and the number is used again.
void Pilot::Shoot(const std::string& name) {
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
    if (device == nullptr || !ReadBackBufferRgb(*device, rgb, width, height)) {
        return;
    }
    const std::string path =
        (std::filesystem::path(shots) / (std::to_string(shotCount + 1) + "-" + name + ".bmp"))
            .string();
    if (WriteBmp(path, rgb.data(), width, height)) {
        ++shotCount;
        std::printf("scene shot %s\n", path.c_str());
        std::fflush(stdout);
    }
}

void Pilot::Settle() {
    const Screen now = CurrentScreen();
    if (!(now == m_atStart)) {
        m_settled = 0;
        m_lastChangeMs = plat::Clock().Milliseconds();
        return;
    }
    if (!(now == m_settling)) {
        m_settling = now;
        m_settled = 0;
        m_lastChangeMs = plat::Clock().Milliseconds();
    }
    // The count runs on past kSettledFrames, so the equality tests below hold on one call for each
    // settled stretch.
    ++m_settled;
    // The select once more after the creation screen's Back: a picture of its own.
    const bool back =
        now.scene == kSceneCharacterSelect && !now.secondView && m_creationVisited;
    const std::pair<uint8_t, bool> key{back ? kSceneCharacterSelectBack : now.scene,
                                       now.secondView};
    // The insert stands last because it uses up the key: a screen that has not settled, or a run
    // without a picture folder, must not mark it as taken.
    if (m_settled == kSettledFrames && !shots.empty() && m_shotTaken.insert(key).second) {
        Shoot(back ? "character-select-back" : ScreenName(now.scene, now.secondView));
    }
    if (m_settled == kSettledFrames) {
        m_anySettled = true;
        m_lastChangeMs = plat::Clock().Milliseconds();
    }
}

void Pilot::HoldLoading() {
    ILoadingScreen* screen = CurrentLoadingScreen();
    // Without a loading screen the insert is not reached, so a later call can still hold; after
    // one hold, further calls return here.
    if (screen == nullptr || !m_shotTaken.insert({kSceneLoading, false}).second) {
        return;
    }
    m_holdingLoad = true;
    const uint32_t start = plat::Clock().Milliseconds();
    // The time limit lets the load continue even when no frame ever meets WatchLoading's
    // conditions.
    while (!m_loadingShot && plat::Clock().Milliseconds() - start < kLoadingHoldMs) {
        screen->SetProgress(kLoadingProgress);
        if (!m_loadingShot) {
            plat::Clock().Sleep(CLoading::kIdleSleepMs);
        }
    }
    m_holdingLoad = false;
}

void Pilot::WatchLoading(const CLoading& screen) {
    // The loading screen's own thread presents too; the picture comes from this thread's frames.
    if (std::this_thread::get_id() != mainThread || !m_holdingLoad || m_loadingShot) {
        return;
    }
    const int32_t fill =
        static_cast<int32_t>(static_cast<float>(screen.m_nBarLength) * kLoadingProgress);
    // The bar may be one unit short of the truncated target: were the progress 0.5 and the bar 301
    // long, fill would be 150 and 149 would pass. The tip's colour must also have its top byte at
    // 0xFF.
    if (screen.m_nFill < fill - 1 || (screen.m_TipColor >> 24) != 0xFF) {
        return;
    }
    // Taken or not, the load goes on.
    m_loadingShot = true;
    Shoot(ScreenName(kSceneLoading, false));
}

}  // namespace velmor::demopilot
