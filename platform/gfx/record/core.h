// Internal to the record backend: what a device and its objects share. Objects hold the core
// (not the device), so a device and the textures bound to it never keep each other alive.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/names.h"
#include "platform/gfx/record/record_device.h"

namespace plat::gfx::record {

class DeviceImpl;

struct LiveEntry {
    const IResource* object = nullptr;
    Pool pool = Pool::Managed;
    bool partOfContainer = false;  // texture levels: counted with their texture
    const bool* lost = nullptr;    // effects and fonts: whether told of the loss
};

struct Core {
    mutable std::recursive_mutex mutex;
    RecordOptions options;
    DeviceImpl* device = nullptr;  // cleared when the device goes
    bool recording = true;
    std::vector<RecordedEvent> events;
    std::vector<RecordedDraw> draws;
    uint32_t nextId = 1;
    std::map<uint32_t, LiveEntry> live;
    std::array<int, kResourceTypeCount> failCreates{};
    // Told the id of every object that goes, so a drawing backend can free what it made for it.
    std::function<void(uint32_t id)> onRelease;

    // Both take the lock themselves, so the log stays whole whichever thread calls.
    void Add(EventKind kind, std::string text) {
        std::lock_guard lock(mutex);
        if (recording) {
            events.push_back({kind, std::move(text), -1, std::this_thread::get_id()});
        }
    }
    void AddDraw(std::string text, RecordedDraw draw) {
        std::lock_guard lock(mutex);
        if (recording) {
            events.push_back({EventKind::Draw, std::move(text), static_cast<int32_t>(draws.size()),
                              std::this_thread::get_id()});
            draws.push_back(std::move(draw));
        }
    }
    // True (and one failure used up) when the test asked this creation to fail.
    bool TakeInjectedFailure(ResourceType type) {
        int& n = failCreates[static_cast<size_t>(type)];
        if (n > 0) {
            --n;
            Add(EventKind::Refused, "create " + std::string(Name(type)) + " failed (injected)");
            return true;
        }
        return false;
    }
};

}  // namespace plat::gfx::record
