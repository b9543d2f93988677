// The steps of the world's frame whose work comes with other parts of the world: each is called
// in its place by CWorldMgr::Update or CWorldMgr::Render and does nothing until then.

#include "world/world_mgr.h"

// Flying arrows and meteor showers.
void CWorldMgr::UpdateArrows() {}
void CWorldMgr::UpdateMeteors() {}
void CWorldMgr::RenderArrows(int /*models*/) {}
void CWorldMgr::RenderMeteors() {}

// Characters: corpses' attached effects; the characters' attached, bone and aura effects.
void CWorldMgr::StepCorpse(CCharacter& /*corpse*/) {}
void CWorldMgr::DrawCharacterEffects(CCharacter& /*character*/) {}

// Screen space: the name tags and hit-point bars; the game master's tactics-zone display.
void CWorldMgr::RenderNameTags() {}
