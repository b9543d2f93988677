// The steps of the world's frame whose work comes with other parts of the world: each is called
// in its place by CWorldMgr::Update or CWorldMgr::Render and does nothing until then.

#include "app/render/text_texture.h"
#include "world/world_mgr.h"
#include "world/world_name_tags.h"

// Characters: corpses' attached effects; the characters' attached, bone and aura effects.
void CWorldMgr::StepCorpse(CCharacter& /*corpse*/) {}
void CWorldMgr::DrawCharacterEffects(CCharacter& /*character*/) {}

// Shop signs.
std::unique_ptr<TextTexture> MakeSignTexture(uint8_t /*country*/, const char16_t* /*text*/) {
    return nullptr;
}
void DrawSign(const TextTexture* /*signTexture*/, int /*x*/, int /*y*/, float /*depth*/) {}

