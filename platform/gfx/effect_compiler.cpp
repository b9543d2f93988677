/*
 * Turns effect text into effects through one shared slot that holds an optional replacement
 * compiler, the own-file folder and the names already logged. CompileArchiveEffect decides which
 * text to use, the one passed in or a file of the same base name, and hands it to CompileEffect,
 * which calls the replacement or else runs ReadEffectFile and then EffectFromFile. The slot's
 * mutex is held only around reads and writes of the slot, so file reading, compiling and logging
 * run unlocked.
 */
#include "platform/gfx/effect_compiler.h"

#include <mutex>
#include <set>

#include "platform/core/log_line.h"
#include "platform/core/path.h"

#include <cstdio>

#include "platform/gfx/effect_file.h"
#include "platform/gfx/source_effect.h"

namespace plat::gfx {
namespace {

struct CompilerSlot {
    std::mutex mutex;
    EffectCompiler compiler;
    std::string ownFolder;
    std::set<std::string, std::less<>> substituted;  // names the log has told of
};

// The file's last path part ("data/Effect/Shader/water.fx" -> "water.fx").
std::string_view BaseName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Appends to out without clearing it, so it needs an empty string. A read error part-way returns
// false but leaves the bytes read so far.
bool ReadWhole(const std::string& path, std::string& out) {
    const plat::UniqueFile file = plat::OpenFileForReading(path);
    if (!file) {
        return false;
    }
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        out.append(chunk, n);
        if (out.size() > kMaxEffectFileBytes) {
            break;  // the reader refuses it with its size
        }
    }
    return std::ferror(file.get()) == 0;
}

CompilerSlot& Slot() {
    static CompilerSlot slot;
    return slot;
}

}  // namespace

Ref<IEffect> CompileEffect(IDevice* device, std::string_view source, std::string* errors,
                           std::string_view name) {
    // Calling a copy keeps the lock out of the compile: the mutex is not recursive, so a compiler
    // that calls SetEffectCompiler would otherwise deadlock.
    EffectCompiler compiler;
    {
        std::lock_guard lock(Slot().mutex);
        compiler = Slot().compiler;
    }
    if (compiler) {
        return compiler(device, source, errors);
    }
    const std::unique_ptr<EffectFile> file = ReadEffectFile(name, source, errors);
    if (!file) {
        return nullptr;
    }
    return EffectFromFile(device, *file, name, errors);
}

void SetEffectCompiler(EffectCompiler compiler) {
    std::lock_guard lock(Slot().mutex);
    Slot().compiler = std::move(compiler);
}

std::string OwnEffectFolder() {
    {
        std::lock_guard lock(Slot().mutex);
        if (!Slot().ownFolder.empty()) {
            return Slot().ownFolder;
        }
    }
    return plat::ProgramDirectory() + "shaders/";
}

void SetOwnEffectFolder(std::string folder) {
    std::lock_guard lock(Slot().mutex);
    Slot().ownFolder = std::move(folder);
    // Another folder, another set of files to tell of.
    Slot().substituted.clear();
}

Ref<IEffect> CompileArchiveEffect(IDevice* device, std::string_view path, std::string_view source,
                                  std::string* errors) {
    bool overridden = false;
    {
        std::lock_guard lock(Slot().mutex);
        overridden = static_cast<bool>(Slot().compiler);
    }
    // An installed compiler sees the archive's text as it is.
    if (overridden || LooksLikeOurEffectFile(source)) {
        return CompileEffect(device, source, errors, path);
    }
    const std::string_view name = BaseName(path);
    const std::string own = OwnEffectFolder() + std::string(name);
    std::string text;
    // An empty name, from an empty path or one ending in a slash, would otherwise open the folder
    // itself.
    if (name.empty() || !ReadWhole(own, text)) {
        if (errors != nullptr) {
            *errors = std::string(path) + ": not an effect file of this client, and " + own +
                      " cannot be read";
        }
        return nullptr;
    }
    bool tell = false;
    {
        std::lock_guard lock(Slot().mutex);
        // The second member of the result is true only for the first insertion of a name.
        tell = Slot().substituted.emplace(name).second;
    }
    if (tell) {
        plat::LogLinef("effect: %s is written for another shader compiler; using %s",
                       std::string(path).c_str(), own.c_str());
    }
    // Passing own as the name makes error texts point into the replacement file, not the
    // archive's.
    return CompileEffect(device, text, errors, own);
}

}  // namespace plat::gfx
