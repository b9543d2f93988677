#pragma once
// The program's effect files: EffectList, the 350 effect-list rows addressed by number across the
// program (1 the world's own effect file, 2 the hit sparks, 3 level up, 7 the weather, ...), the
// two caches their textures and models are shared through, the loader CEffectData::Load reads
// through, and the particle systems made from a file's templates.
//
// The rows and the caches live for the whole run; at exit the rows are released first, then the
// caches delete what is left. Main thread only.

#include <cstdint>
#include <memory>

#include "effect/particle_system.h"
#include "tables/excelxml/effect_data.h"

class CEffectModel;
class CEffectModelList;
class CTexture;
class CTextureList;

inline constexpr int32_t kEffectListRows = 350;
// Where the effect files are.
inline constexpr const char* kEffectFolder = "data/Effect";

extern CEffectData EffectList[kEffectListRows];

// The row, or null for a number outside the list (a monster model's own files use 351 and up).
CEffectData* GetEffectListRow(int32_t row);

CTextureList& GetEffectTextureList();
CEffectModelList& GetEffectModelList();

// The loader behind CEffectData::Load: reads the effect file at the object's path into it,
// taking its models and textures from the caches. A file that is not there leaves the object
// empty and counts as read; a wrong magic or a damaged file is reported and fails, the object
// left empty.
bool LoadEffectFile(CEffectData& effect);
// The releasers behind CEffectData::Release: a reference back to its cache. Nothing once the
// caches are gone at exit (they deleted what was left).
void ReleaseEffectTextureReference(CTexture* texture);
void ReleaseEffectModelReference(CEffectModel* model);

// A new system copied from template `index` (loading the file first while nothing is loaded),
// with the template's model when its model index names one of the file's models. Null for an
// index outside the templates. The caller places it and owns it.
std::unique_ptr<CParticleSystem> CreateParticleSystem(CEffectData& effect, int32_t index);

// Every row released and both caches emptied (tests).
void ResetEffectListForTests();
