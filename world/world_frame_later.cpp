// The steps of the world's frame whose work comes with other parts of the world: each is called
// in its place by CWorldMgr::Update or CWorldMgr::Render and does nothing until then.

#include "app/render/text_texture.h"
#include "world/game_scene_step.h"
#include "world/world_mgr.h"
#include "world/world_name_tags.h"

// The world input and the camera's mouse step.
int CWorldMgr::HandleMouseInput(bool /*windowTookInput*/) { return 1; }
int CWorldMgr::HandleKeyboardInput() { return 1; }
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

// The control step's targets.
void CWorldMgr::TargetNextEnemy(bool /*playersOnly*/) {}
uint32_t CWorldMgr::FindNearestEnemyPlayer() { return 0; }

// The world half of a game frame.
void StepGameScene() {}
