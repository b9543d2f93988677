// The steps of the world's frame whose work comes with other parts of the world: each is called
// in its place by CWorldMgr::Update or CWorldMgr::Render and does nothing until then.

#include "world/world_mgr.h"

// Flying arrows and meteor showers.
void CWorldMgr::UpdateArrows() {}
void CWorldMgr::UpdateMeteors() {}
void CWorldMgr::RenderArrows(int /*models*/) {}
void CWorldMgr::RenderMeteors() {}

// Characters: motion, attached effects and title colour; other players' movement; corpses'
// attached effects; their draws, projected shadows, and their attached, bone and aura effects.
void CWorldMgr::StepCharacter(CCharacter& /*character*/) {}
void CWorldMgr::StepOtherCharacter(CCharacter& /*character*/) {}
void CWorldMgr::StepCorpse(CCharacter& /*corpse*/) {}
void CWorldMgr::DrawCharacter(CCharacter& /*character*/, int /*mode*/) {}
int CWorldMgr::DrawCharacterShadow(CCharacter& /*character*/) {
    return 0;
}
void CWorldMgr::DrawCorpse(CCharacter& /*corpse*/) {}
void CWorldMgr::DrawCharacterEffects(CCharacter& /*character*/) {}

// Screen space: the name tags and hit-point bars; the game master's tactics-zone display.
void CWorldMgr::RenderNameTags() {}
