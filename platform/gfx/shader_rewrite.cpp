/*
 * Keeps one process-wide map from assembly text to GLSL, with a mutex taken by both registering
 * and finding.
 */
#include "platform/gfx/shader_rewrite.h"

#include <map>
#include <mutex>

namespace plat::gfx {
namespace {

struct Rewrites {
    std::mutex mutex;
    // The transparent std::less<> lets find take a string_view without building a string, and map
    // nodes keep their address as others are added.
    std::map<std::string, std::string, std::less<>> byText;
};

Rewrites& GetRewrites() {
    static Rewrites rewrites;
    return rewrites;
}

}  // namespace

void RegisterShaderRewrite(std::string_view assembly, std::string glsl) {
    Rewrites& r = GetRewrites();
    std::lock_guard lock(r.mutex);
    r.byText[std::string(assembly)] = std::move(glsl);
}

const std::string* FindShaderRewrite(std::string_view assembly) {
    Rewrites& r = GetRewrites();
    std::lock_guard lock(r.mutex);
    const auto it = r.byText.find(assembly);
    // Entries are never removed, so the pointer stays valid.
    return it != r.byText.end() ? &it->second : nullptr;
}

}  // namespace plat::gfx
