/*
 * Opens graphics backends by name or by default. OpenDefaultBackend takes the override if one is
 * set, else the name from DefaultBackendName, which it hands to OpenBackend. The registered
 * factories and the override sit in one registry behind one mutex.
 */
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/record/record_device.h"

namespace plat::gfx {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, BackendFactory, std::less<>> factories;
    BackendFactory override;
};

Registry& GetRegistry() {
    // Built on first use, so a backend may register itself while other static objects are still
    // being set up.
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterBackend(std::string name, BackendFactory factory) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    if (factory) {
        r.factories[std::move(name)] = std::move(factory);
    } else {
        r.factories.erase(name);
    }
}

Ref<IBackend> OpenBackend(std::string_view name) {
    // The two built-in names are answered before the registry is searched, so a factory registered
    // under either is not called here.
    if (name == "record") {
        return Ref<IBackend>::Adopt(MakeRecordBackend());
    }
    if (name == "gl") {
        return Ref<IBackend>::Adopt(MakeGlBackend());
    }
    BackendFactory factory;
    {
        Registry& r = GetRegistry();
        std::lock_guard lock(r.mutex);
        const auto it = r.factories.find(name);
        if (it == r.factories.end()) {
            return nullptr;
        }
        // Copied so that it runs after the mutex is released; a factory that used the registry
        // under the lock would deadlock.
        factory = it->second;
    }
    return factory();
}

std::string DefaultBackendName() {
    if (const char* chosen = std::getenv("VELMOR_GFX"); chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    return r.factories.contains("gl") ? "gl" : "record";
}

Ref<IBackend> OpenDefaultBackend() {
    BackendFactory override;
    {
        Registry& r = GetRegistry();
        std::lock_guard lock(r.mutex);
        override = r.override;
    }
    if (override) {
        return override();
    }
    // DefaultBackendName takes the registry mutex itself, so the block above must have let go of
    // it.
    return OpenBackend(DefaultBackendName());
}

void SetDefaultBackendOverride(BackendFactory factory) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    r.override = std::move(factory);
}

}  // namespace plat::gfx
