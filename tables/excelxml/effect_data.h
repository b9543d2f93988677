#pragma once
// One loaded effect file: its models, textures, particle templates and effects. The file format
// belongs to the effect module, which fills these fields; this holder owns them and releases
// them.
//
// The effect module reads the file at the object's path and takes model and texture references
// back through TablesHooks::LoadEffectData, ::ReleaseEffectModel and ::ReleaseEffectTexture
// (tables/tables_hooks.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class CEffectModel;
class CTexture;

// One entry of an effect: the particle template it starts and its delay in seconds.
struct EFFECT_ENTRY {
    int32_t particleTemplate;
    float startDelay;
};

// The base of the effect module's particle templates; the holder only deletes them.
class CEffectTemplate {
public:
    virtual ~CEffectTemplate() = default;
};

class CEffectData {
public:
    static constexpr size_t kPathSize = 260;

    CEffectData() = default;
    virtual ~CEffectData();
    CEffectData(const CEffectData&) = delete;
    CEffectData& operator=(const CEffectData&) = delete;

    // Releases every model and texture reference, deletes the templates and effects and sets
    // every count to 0; the path stays.
    void Release();
    // Releases the object and reads the file at its path through the installed loader; 1 when it
    // was read, 0 otherwise.
    int Load();

    // Sets the path to "<folder>/<file name>" and loads it: 1 when Load succeeds, else 0 (also
    // for a path that does not fit, which leaves the path empty).
    int LoadFile(const char* fileName, const char* folder);

    // The entries of one effect (loading the file first while nothing is loaded): an id at or
    // beyond the effect count gives the last effect; null, with count 0, when there is no effect
    // or the id is negative. The array stays the object's.
    const EFFECT_ENTRY* GetEffect(int32_t id, int32_t& count);
    // A texture of the file's list (loading the file first while nothing is loaded); null for an
    // index outside the list.
    CTexture* GetTexture(int32_t index);

    // Sets the path; false (and an empty path) when it does not fit with its terminator.
    bool SetPath(std::string_view path);
    const char* GetPath() const { return m_Path; }

    int32_t m_ModelCount = 0;
    int32_t m_TextureCount = 0;
    int32_t m_TemplateCount = 0;  // 0: not loaded
    int32_t m_EffectCount = 0;
    std::vector<int32_t> m_EntryCounts;   // per effect
    std::vector<CEffectModel*> m_Models;  // references of the model cache; entries may be null
    std::vector<CTexture*> m_Textures;    // texture references; entries may be null
    std::vector<std::unique_ptr<CEffectTemplate>> m_Templates;
    std::vector<std::vector<EFFECT_ENTRY>> m_Effects;

private:
    char m_Path[kPathSize] = {};
};
