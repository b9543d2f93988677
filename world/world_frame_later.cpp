// The steps of the world's frame whose work comes with other parts of the world: each is called
// in its place by CWorldMgr::Update or CWorldMgr::Render and does nothing until then.

#include "app/render/text_texture.h"
#include "world/game_scene_step.h"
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

// The camera's mouse step.
void CWorldMgr::UpdateCamera(int /*allowTurn*/) {}

// The own player's movement steps.
void CWorldMgr::UpdateLadderClimb() {}
void CWorldMgr::UpdateStepAndFacing() {}
void CWorldMgr::RunWhileTyping() {}
void CWorldMgr::StepMovementKeys() {}
void CWorldMgr::ChoosePlayerMotion() {}
void CWorldMgr::StartPendingJump() {}
void CWorldMgr::StepPlayerPhysics() {}
void CWorldMgr::FollowCamera() {}
void CWorldMgr::CheckNpcDialogueDistance() {}
void CWorldMgr::CheckAreaBoxesAndLadders() {}
void CWorldMgr::SendMoveStop() {}

// The world half of a game frame.
void StepGameScene() {}
