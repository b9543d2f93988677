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
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterBackend(std::string name, BackendFactory factory) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    r.factories[std::move(name)] = std::move(factory);
}

Ref<IBackend> OpenBackend(std::string_view name) {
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
        factory = it->second;
    }
    return factory();
}

Ref<IBackend> OpenDefaultBackend() {
    BackendFactory override;
    bool haveGl = false;
    {
        Registry& r = GetRegistry();
        std::lock_guard lock(r.mutex);
        override = r.override;
        haveGl = r.factories.contains("gl");
    }
    if (override) {
        return override();
    }
    if (const char* chosen = std::getenv("VELMOR_GFX"); chosen != nullptr && *chosen != '\0') {
        return OpenBackend(chosen);
    }
    return OpenBackend(haveGl ? "gl" : "record");
}

void SetDefaultBackendOverride(BackendFactory factory) {
    Registry& r = GetRegistry();
    std::lock_guard lock(r.mutex);
    r.override = std::move(factory);
}

}  // namespace plat::gfx
