// The steps of the world's frame whose work comes with other parts of the world: each is called
// in its place by CWorldMgr::Update or CWorldMgr::Render and does nothing until then.

#include "world/world_mgr.h"

// Flying arrows and meteor showers.
void CWorldMgr::UpdateArrows() {}
void CWorldMgr::UpdateMeteors() {}
void CWorldMgr::RenderArrows(int /*models*/) {}
void CWorldMgr::RenderMeteors() {}

// Monsters and NPCs: motion, animation and finished effects; their draws, shadows and effects.
void CWorldMgr::StepMonster(CMonster& /*monster*/) {}
void CWorldMgr::StepNpc(CNpc& /*npc*/) {}
void CWorldMgr::DrawMonster(CMonster& /*monster*/) {}
int CWorldMgr::DrawMonsterShadow(CMonster& /*monster*/) {
    return 0;
}
void CWorldMgr::DrawNpc(CNpc& /*npc*/) {}
int CWorldMgr::DrawNpcShadow(CNpc& /*npc*/) {
    return 0;
}
void CWorldMgr::DrawNpcEffects(CNpc& /*npc*/) {}
void CWorldMgr::DrawMonsterEffects(CMonster& /*monster*/) {}

// Dropped items on the ground, and a held weapon's trail, attached effect and glows.
void CWorldMgr::DrawItem(CItem& /*item*/, float /*share*/) {}
void CWorldMgr::DrawWeaponEffects(CItem& /*weapon*/, bool /*glows*/) {}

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
