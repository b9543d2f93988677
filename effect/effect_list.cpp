/*
 * Loads effect files into their rows and makes particle systems from the loaded templates. A file
 * is read whole into memory and parsed into a separate contents struct, and a row is filled only
 * once that has succeeded, each model and texture name becoming a reference from the shared
 * caches. The two release functions give those references back until the caches start to be
 * destroyed, after which a flag makes them do nothing. The caches must stay defined before the
 * rows, because static objects of one file are destroyed in reverse order.
 */
#include "effect/effect_list.h"

#include <string>
#include <vector>

#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "effect/effect_file.h"
#include "effect/effect_model_list.h"
#include "effect/texture_list.h"

namespace {

// Read after the caches are destroyed at exit, by holders released later still; a plain flag of
// static storage outlives every object.
bool g_cachesClosed = false;

struct SEffectCaches {
    SEffectCaches() = default;
    // A destructor body runs before the members are destroyed, so the flag is already set while
    // the caches delete what they hold.
    ~SEffectCaches() { g_cachesClosed = true; }
    CTextureList textures;
    CEffectModelList models;
};

// Defined before the rows, so the rows are released into live caches at exit.
SEffectCaches g_caches;

}  // namespace

CEffectData EffectList[kEffectListRows];

CEffectData* GetEffectListRow(int32_t row) {
    return row >= 0 && row < kEffectListRows ? &EffectList[row] : nullptr;
}

CTextureList& GetEffectTextureList() {
    return g_caches.textures;
}

CEffectModelList& GetEffectModelList() {
    return g_caches.models;
}

bool LoadEffectFile(CEffectData& effect) {
    effect.Release();
    const char* path = effect.GetPath();
    CAssetFile file;
    if (path[0] == '\0' || !file.Open(path)) {
        return true;
    }
    const uint64_t length = file.BytesLeft();
    // The bytes of one file at a time; the buffer stays for the next one.
    thread_local std::vector<uint8_t> bytes;
    // Read takes a 32-bit length; without this check a file of 2^32 + 10 bytes would be cut to its
    // first 10.
    if (length > UINT32_MAX) {
        qzReportFileProblem(path, "the file is too large to read");
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    if (!file.Read(bytes.data(), static_cast<uint32_t>(length))) {
        qzReportFileProblem(path, "the file cannot be read whole");
        return false;
    }
    file.Close();

    qzByteReader reader(std::span<const uint8_t>(bytes.data(), bytes.size()));
    reader.SetPath(path);
    SEffectFileContents contents;
    if (!ReadEffectFile(reader, contents)) {
        qzReportFileProblem(reader);
        return false;
    }

    effect.m_ModelCount = static_cast<int32_t>(contents.models.size());
    effect.m_Models.reserve(contents.models.size());
    for (const std::string& name : contents.models) {
        // A model that does not load still takes its place, as null, because templates address
        // models by their position in this list.
        effect.m_Models.push_back(GetEffectModelList().Acquire(name));
    }
    effect.m_TextureCount = static_cast<int32_t>(contents.textures.size());
    effect.m_Textures.reserve(contents.textures.size());
    for (const std::string& name : contents.textures) {
        effect.m_Textures.push_back(GetEffectTextureList().Acquire(name));
    }
    effect.m_TemplateCount = static_cast<int32_t>(contents.templates.size());
    effect.m_Templates.reserve(contents.templates.size());
    for (std::unique_ptr<CParticleData>& particle : contents.templates) {
        effect.m_Templates.push_back(std::move(particle));
    }
    effect.m_EffectCount = static_cast<int32_t>(contents.effects.size());
    effect.m_EntryCounts.reserve(contents.effects.size());
    for (const std::vector<EFFECT_ENTRY>& entries : contents.effects) {
        effect.m_EntryCounts.push_back(static_cast<int32_t>(entries.size()));
    }
    effect.m_Effects = std::move(contents.effects);
    return true;
}

void ReleaseEffectTextureReference(CTexture* texture) {
    if (!g_cachesClosed) {
        g_caches.textures.Release(texture);
    }
}

void ReleaseEffectModelReference(CEffectModel* model) {
    if (!g_cachesClosed) {
        g_caches.models.Release(model);
    }
}

std::unique_ptr<CParticleSystem> CreateParticleSystem(CEffectData& effect, int32_t index) {
    // An empty template list counts as not loaded, so a file without templates goes through Load
    // again on each call.
    if (effect.m_TemplateCount == 0) {
        effect.Load();
    }
    if (index < 0 || index >= effect.m_TemplateCount ||
        static_cast<size_t>(index) >= effect.m_Templates.size()) {
        return nullptr;
    }
    const auto* particle =
        dynamic_cast<const CParticleData*>(effect.m_Templates[static_cast<size_t>(index)].get());
    if (particle == nullptr) {
        return nullptr;
    }
    auto system = std::make_unique<CParticleSystem>();
    particle->CopyTemplate(*system);
    const int32_t model = particle->m_nModelIndex;
    // The default index -1 fails this test and leaves the system without a model; with two models
    // only 0 and 1 pass.
    if (model >= 0 && model < effect.m_ModelCount &&
        static_cast<size_t>(model) < effect.m_Models.size()) {
        // No Acquire is made for the system, so the effect must keep its own reference for as long
        // as the system uses the model.
        system->m_pModel = effect.m_Models[static_cast<size_t>(model)];
    }
    return system;
}

void ResetEffectListForTests() {
    for (CEffectData& row : EffectList) {
        row.Release();
        row.SetPath({});
    }
    g_caches.textures.DeleteAll();
    g_caches.models.DeleteAll();
}
