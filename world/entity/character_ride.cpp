// Rides and transformations: the CMonster a character sits on (mounted, mountKind non-zero) or
// has become (a transformation), the mapping of the character's action codes to the model's
// nine motions, the model's frame step (attack hit, idle variants, dust, step sounds, the
// rider's pose), its drawing tilted to the ground with the rider's seat, and the passenger who
// rides along on another character's ride.

#include <cmath>

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/sound/sound_manager.h"
#include "model/animation.h"
#include "platform/core/clock.h"
#include "platform/core/crt_rand.h"
#include "platform/math/matrix.h"
#include "state/game_data.h"
#include "tables/datafile/item_info.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/world_mgr.h"

namespace {

using plat::math::Matrix;
using plat::math::MatrixMultiply;
using plat::math::MatrixRotationY;
using plat::math::MatrixRotationZ;
using plat::math::MatrixTranslation;

// Keeps a second body in rideModel, a CMonster owned and deleted here. BeginTransform stores the
// mount fields and builds the model if appearanceState is 2; otherwise ShowPendingTransform passes
// the stored fields in again later. UpdateRide turns the character's state into a model action,
// steps the model and carries the outcome back into the state and the rider's motion. RenderRide
// draws the model and then takes riderWorld from its bones, and for kind 2 also riderMatrix, which
// RenderPassenger and FollowRide use to place the second character.
constexpr float kPi = 3.14159265358979f;
constexpr float kSoundRange = 10.0f;
constexpr float kSoundRise = 0.5f;
constexpr int kTransformEffectRow = 124;
constexpr const char* kTransformSound = "ef_dmg_transf01.wav";
constexpr int kRunEffectRow = 10;
constexpr uint32_t kRunEffectMs = 1000;
constexpr uint32_t kRunDustMs = 100;
constexpr uint32_t kFidgetMs = 10000;
constexpr uint32_t kWaterIdleMs = 500;
constexpr float kStepSoundRate = 30.0f;
// The ride item types: a ride of the game state's ride type id, else these two.
constexpr uint8_t kRideItemType = 42;
constexpr uint8_t kRideItemTypeAlt = 125;

// The call sound of each race's rides.
const char* RideCallSound(uint8_t race) {
    switch (race) {
        case 0:
            return "run_horse-roar01.wav";
        case 1:
        case 2:
            return "run_pumav-roar01.wav";
        case 3:
            return "run_baslk-roar01.wav";
        default:
            return nullptr;
    }
}

plat::SoundVector RaisedPoint(const float p[3]) {
    return {p[0], p[1] + kSoundRise, p[2]};
}

bool In(int32_t v, std::initializer_list<int32_t> values) {
    for (int32_t x : values) {
        if (x == v) {
            return true;
        }
    }
    return false;
}

bool IsAttackAction(int32_t a) {
    // Apart from 60 and 61 the attack codes come in runs of four. The gaps matter: 40 and 47 lie
    // between runs and count as run codes in ModelMotionFor, while 28 falls through to idle.
    return (a >= 24 && a <= 27) || (a >= 35 && a <= 38) || (a >= 42 && a <= 45) ||
           (a >= 49 && a <= 52) || a == 60 || a == 61 || (a >= 65 && a <= 68) ||
           (a >= 72 && a <= 75) || (a >= 79 && a <= 82);
}

// The ride step-sound frames of walk (motion 0) and run (motion 1) by race; 0 ends a list.
constexpr float kStepFrames[2][4][4] = {
    {{2, 7, 13, 17}, {4, 10, 14, 20}, {5, 10, 15, 20}, {2, 9, 12, 19}},
    {{7, 11, 15, 18}, {2, 11, 15, 18}, {6, 9, 14, 17}, {12, 15, 17, 0}},
};

}  // namespace

// ---- Shared by the ride and the shape.

int32_t CCharacter::ModelMotionFor(int32_t action, const CMonster& model) {
    if (In(action, {1, 3, 4, 5, 7})) {
        return kMonsterWalk;
    }
    if (In(action, {2, 29, 33, 40, 47, 54, 58, 63, 70, 77, 84})) {
        return kMonsterRun;
    }
    if (IsAttackAction(action)) {
        // A model without the second attack falls back to the first. The first is returned
        // unchecked, so callers can be given a motion the model lacks.
        const int32_t drawn = plat::Rand() % 2 == 0 ? kMonsterAttack1 : kMonsterAttack2;
        return model.HasMotion(drawn) ? drawn : kMonsterAttack1;
    }
    if (action == 9) {
        return kMonsterDying;
    }
    if (action == 8 || (action >= 10 && action <= 17)) {
        return kMonsterFidget;
    }
    return kMonsterIdle;
}

float CCharacter::ModelAttackRate(uint8_t speedClass) {
    // Frames per second by speed class: 15 for class 0, 45 for class 6, and 30 for a class past
    // the table, the same as class 3.
    static constexpr float kRates[7] = {15, 20, 25, 30, 35, 40, 45};
    return speedClass < 7 ? kRates[speedClass] : 30.0f;
}

void CCharacter::LandModelHit(const CMonster& model) {
    const CAniData* animation = model.MotionAnimationOf(model.motion);
    if (animation == nullptr) {
        return;
    }
    // The hit lands as the motion passes its middle. With an end frame of 20 the middle is 10; at
    // class 3 and a 0.02 second frame the step is 0.6, so frame 9.7 reaches 10.3 and hits, while
    // 9.2 reaches 9.8 and waits. Past the middle the first test fails, so the same pass does not
    // hit twice.
    const float half = static_cast<float>(animation->m_nEndFrame) * 0.5f;
    const float advanced = model.frame + g_fFrameElapsedTime * ModelAttackRate(model.speedClass);
    if (!(model.frame < half && half < advanced)) {
        return;
    }
    if (hitEffectKind < 2) {
        const float point[3] = {position[0] + direction[0], position[1] + direction[1],
                                position[2] + direction[2]};
        SpawnHitSpark(point);
        PlaySwingSound();
    }
    ApplyPendingHit(0);
}

void CCharacter::StepModelIdle() {
    const uint32_t now = plat::Milliseconds();
    // In water the timer is pushed forward about every half second, so it does not build up the
    // ten seconds an idle variant needs.
    if (inWater != 0) {
        if (now - lastActionTime > kWaterIdleMs) {
            lastActionTime = now;
        }
    } else if (lastState != 0 || state != 0) {
        // The wait runs only while both the previous and the current state are 0, so the first
        // idle frame after a move still restarts it.
        idleVariant = 0;
        lastActionTime = now;
    } else if (now - lastActionTime > kFidgetMs) {
        // Picks 16 or 17, both of which ModelMotionFor turns into the fidget motion.
        RequestMotion(16u + static_cast<unsigned>(plat::Rand() % 2));
        idleVariant = 1;
        lastActionTime = now;
    }
    lastState = state;
}

// ---- Mounting.

void CCharacter::BeginTransform(const ITEM_INFO& item, int flag) {
    // The bone numbers are copied into the character because the other overload keeps just a
    // pointer to them. ComputeSeat picks one of the four by race.
    for (int i = 0; i < 4; ++i) {
        rideBones[i] = static_cast<int32_t>(item.rideparams[i]);
    }
    // The item names the model; the model number also picks the seat, and the transform
    // field the riding style.
    BeginTransform(static_cast<int>(item.ridekind), static_cast<int>(item.ridemodel),
                   static_cast<int>(item.ridemodel), rideBones, flag,
                   static_cast<int>(item.ridetransform), static_cast<int>(item.ridevalue),
                   item.rideparam, item.ridescale);
}

void CCharacter::BeginTransform(int kind, int modelId, int seat, const int32_t* boneTable,
                                int playSounds, int style, int value, uint32_t param,
                                float scale) {
    // The fields are stored before the appearance test so that a request made too early is kept
    // for ShowPendingTransform. boneTable is kept as a pointer, so it must stay valid for as long
    // as the ride lasts.
    mountKind = static_cast<uint8_t>(kind);
    mountModelId = static_cast<uint8_t>(modelId);
    mountSeat = static_cast<uint8_t>(seat);
    mountBoneTable = boneTable;
    mountStyle = static_cast<uint8_t>(style);
    mountValue = value;
    mountParam = param;
    mountScale = scale <= 0.0f ? 1.0f : scale;
    if (appearanceState != 2) {
        return;
    }

    delete rideModel;
    rideModel = new CMonster();
    rideModel->SetModelFromList(modelId, race, mountScale);
    rideModel->extraRotation = mountStyle != 0 ? 1 : 0;

    if (mountStyle == 0) {
        g_SoundManager.PreloadRideSounds(race);
    }
    if (playSounds != 0) {
        if (const char* call = RideCallSound(race)) {
            g_SoundManager.PlaySound(RaisedPoint(position), call, kSoundRange);
        }
        g_SoundManager.PlaySound(RaisedPoint(position), kTransformSound, kSoundRange);
        AttachEffect(kTransformEffectRow, 0, 0.0f);
    }

    // The rider takes the resting pose of its style at once, without a blend. UpdateRide picks
    // from the same three poses when the ride stops running, so the two choices must be changed
    // together.
    state = 0;
    motion = (mountStyle == 1 || mountStyle == 3) ? 97 : mountStyle == 2 ? 98 : 21;
    motionTime = 0.0f;
    motionBlend = 0.0f;
    motionPending = 0;
}

bool CCharacter::ShowPendingTransform() {
    // Builds a model only when mounted, none exists yet and the appearance is ready. Passing 0 for
    // playSounds leaves out the sounds and the effect.
    if (mountKind == 0 || rideModel != nullptr || appearanceState != 2) {
        return false;
    }
    BeginTransform(mountKind, mountModelId, mountSeat, mountBoneTable, 0, mountStyle, mountValue,
                   mountParam, mountScale);
    return true;
}

void CCharacter::EndTransform() {
    EndTransform(g_GameData.m_CharId, 0);
}

void CCharacter::EndTransform(uint32_t id, int itemType) {
    // A transformation has mountKind 0, so it is not ended here; DropTransformModel removes it,
    // and that method in turn does nothing while mounted.
    if (mountKind == 0) {
        return;
    }
    mountKind = 0;
    delete rideModel;
    rideModel = nullptr;
    g_SoundManager.PlaySound(RaisedPoint(position), kTransformSound, kSoundRange);
    AttachEffect(kTransformEffectRow, 0, 0.0f);
    passenger = 0;
    passengerId = 0;

    // Another character's ride ends here; the reuse delay below is for the local player alone.
    if (id != g_GameData.m_CharId) {
        return;
    }
    const CDataFile& table = g_GameData.m_DataFile;
    const uint8_t typeId = g_GameData.m_RideTypeId;
    const ITEM_INFO* item = nullptr;
    if (itemType != 0) {
        item = table.GetItemInfo(static_cast<uint8_t>(itemType), typeId);
    } else {
        item = table.GetItemInfo(kRideItemType, typeId);
        if (item == nullptr) {
            item = table.GetItemInfo(kRideItemTypeAlt, typeId);
        }
    }
    if (item != nullptr) {
        // The row's ig counts seconds: 30 gives a delay of 30000 milliseconds.
        g_GameData.StartRideReuseDelay(static_cast<uint32_t>(item->ig) * 1000u, plat::Milliseconds());
    }
}

void CCharacter::BeginMonsterTransform(int listIndex, uint32_t monsterId) {
    // mountKind is not touched here; its being 0 is what tells UpdateRide and RenderRide that the
    // model is the character itself and has no rider. A non-zero listIndex wins over monsterId.
    auraEffects.DeleteAll();
    auraEffects2.DeleteAll();
    delete rideModel;
    rideModel = new CMonster();
    if (listIndex != 0) {
        rideModel->SetModelByIndex(0, listIndex);
    } else {
        rideModel->LoadType(static_cast<uint16_t>(monsterId));
    }
    rideModel->speedClass = attackSpeed;
    rideModel->moveClass = moveSpeed;
}

void CCharacter::DropTransformModel() {
    if (mountKind != 0) {
        return;
    }
    delete rideModel;
    rideModel = nullptr;
    state = 0;
    if (motionLock != 0) {
        return;
    }
    if (shapeModel != nullptr) {
        shapeModel->RequestMotion(kMonsterIdle);
    } else {
        RequestIdleOnce();
    }
}

void CCharacter::RequestIdleOnce() {
    // Does nothing when idle already plays or another change is waiting, so repeated calls neither
    // restart the blend nor replace a queued motion.
    if (motion != 0 && motionPending == 0) {
        nextMotion = 0;
        motionBlend = 0.0f;
        motionPending = 1;
    }
}

bool CCharacter::RequestModelMotion(CMonster* model, int32_t action) {
    // False tells the caller that no model took the action, so ClearShapeModel can go on to the
    // character's own body.
    if (model == nullptr) {
        return false;
    }
    model->RequestMotion(ModelMotionFor(action, *model));
    return true;
}

bool CCharacter::RideMotionFor(int32_t action) { return RequestModelMotion(rideModel, action); }

// ---- The frame step.

bool CCharacter::UpdateRide() {
    if (rideModel == nullptr) {
        return false;
    }
    CMonster& m = *rideModel;
    if (!m.ModelLoaded()) {
        return true;
    }
    const bool mounted = mountKind != 0;
    switch (state) {
        case 1:
            m.action = 1;
            break;
        case 2:
            m.action = 2;
            break;
        case 3:
            m.action = mounted ? 3 : 0;
            break;
        case 4:
            m.action = 4;
            break;
        default:
            m.action = 0;
            break;
    }
    m.running = running;
    if (!mounted) {
        m.speedClass = attackSpeed;
    }

    if (state == 2) {
        bool attacking = true;
        // A missing motion is swapped for the first attack, and if that is missing too no hit
        // lands. LandModelHit looks ahead from the model's present frame, so it has to run before
        // UpdateAnimation.
        if (!m.HasMotion(m.motion)) {
            m.motion = kMonsterAttack1;
            attacking = m.HasMotion(kMonsterAttack1);
        }
        if (attacking) {
            LandModelHit(m);
        }
    } else if (state == 3 && m.motion != kMonsterAttack1 && m.blending == 0) {
        // Starts the first attack from frame 0. The motion test keeps it from restarting on every
        // frame, and a blend under way is left alone.
        m.blending = 0;
        m.blendTime = 0.0f;
        m.frame = 0.0f;
        m.motion = kMonsterAttack1;
    }

    // 255 equals none of the actions 0 to 4 set above, so a comparison of the two cannot match.
    // The model's fidgeting flag is cleared after the step because StepModelIdle times the idle
    // variants.
    m.previousAction = 255;
    m.UpdateAnimation();
    m.fidgeting = 0;
    if (m.action == 0) {
        state = 0;
    }

    StepModelIdle();
    if (!mounted) {
        return true;
    }

    const uint32_t now = plat::Milliseconds();
    if (state == 1 && (mountStyle == 1 || mountValue >= 3) && running != 0) {
        // Its own timer: the idle timer restarts every frame while the character moves.
        if (now - rideEffectTime > kRunEffectMs) {
            AttachEffect(kRunEffectRow, country != 0 ? 3 : 2, 0.0f);
            rideEffectTime = now;
        }
        if (now - lastDustTime > kRunDustMs) {
            SpawnRunDust();
            lastDustTime = now;
        }
    }

    // The race's step frames; a race past the table has none.
    if ((m.motion == kMonsterWalk || m.motion == kMonsterRun) && race < 4) {
        // Looks one step ahead at 30 frames per second: from frame 6.5 a 0.04 second frame reaches
        // 7.7, so a race 0 run passes 7 and sounds. The motion is also the table's first index,
        // and the break allows one sound per call.
        const float from = m.frame;
        const float to = from + g_fFrameElapsedTime * kStepSoundRate;
        for (float at : kStepFrames[m.motion][race]) {
            if (at > 0.0f && from < at && at < to) {
                PlayRideStepSound();
                break;
            }
        }
    }

    // The rider's pose.
    const bool rideMoves = (m.action == 1 && m.running != 0) || m.action == 3;
    if (rideMoves) {
        const int32_t pose = mountStyle == 0 ? 20 : mountStyle == 2 ? 98 : 22;
        // The first moving frame queues the pose as a change of motion. Once a moving pose plays,
        // motionTime is taken from the ride's frame so that rider and ride stay in step.
        if (motion != 20 && motion != 22 && motion != 98) {
            nextMotion = pose;
            motionPending = 1;
        } else {
            nextMotion = pose;
            motionTime = m.frame;
        }
    } else if (motion != 21 && motion != 97 && motionPending == 0) {
        nextMotion = (mountStyle == 1 || mountStyle == 3) ? 97 : mountStyle == 2 ? 98 : 21;
        motionBlend = 0.0f;
        motionPending = 1;
    }
    return true;
}

// ---- Drawing.

namespace {

// The second bone and turn of a mountKind-2 seat; race 0..3.
void DoubleSeat(uint8_t race, uint8_t seat, int32_t v, int32_t& w, bool& turned) {
    // The second bone is an offset from the first, v: with v at 40, seat 14 gives 21, and seat 17
    // gives 92 for races 0 and 1 but 37 for 2 and 3. These seats return before the race rules and
    // ask ComputeSeat for an extra half turn.
    turned = true;
    if (seat == 14 || seat == 15 || seat == 21) {
        w = v - 19;
        return;
    }
    if (seat == 17) {
        w = race <= 1 ? v + 52 : v - 3;
        return;
    }
    if (seat == 22) {
        w = v - 10;
        return;
    }
    turned = false;
    switch (race) {
        case 1:
            w = (seat == 5 || seat == 8) ? v + 2 : v - 14;
            break;
        case 3:
            w = seat == 4 ? v - 8 : (seat == 5 || seat == 8) ? v - 2 : v - 13;
            break;
        default:
            w = v - 2;
            break;
    }
}

struct SeatMode {
    int mode = 0;  // 0 on the bone, 1 moved then turned, 2 turned, 3 moved after the turn
    float angle = 0.0f;
    float t[3] = {};
};

SeatMode SingleSeat(uint8_t race, uint8_t seat) {
    const auto among = [seat](std::initializer_list<int> seats) {
        for (int s : seats) {
            if (s == seat) {
                return true;
            }
        }
        return false;
    };
    // Within a race the first matching rule wins. Seats without a rule stay on the bone for races
    // 0 and 1 but get a half turn for 2 and 3, so race 2 must name 6, 9 and 11 before its last
    // line.
    const bool backSeats = seat == 14 || seat == 16 || seat == 18 || (seat >= 23 && seat <= 32);
    switch (race) {
        case 0:
            if (seat == 3) return {1, 0.0f, {0, 0, 0.1f}};
            if (seat == 10) return {1, kPi, {0, 0.4f, 0}};
            if (backSeats) return {2, kPi, {}};
            return {};
        case 1:
            if (seat == 3) return {1, kPi, {0, 0.1f, -0.5f}};
            if (seat == 10) return {1, kPi, {0, 0.4f, 0}};
            if (backSeats || among({6, 9, 11})) return {2, kPi, {}};
            return {};
        case 2:
            if (seat == 3) return {1, 0.0f, {0, 0, 0.2f}};
            if (among({6, 9, 11})) return {};
            if (seat == 12 || seat == 13) return {3, 0.0f, {0, 0, 0.2f}};
            return {2, kPi, {}};
        case 3:
            if (seat == 3) return {1, 2.0f * kPi, {0, 0, 0.2f}};
            if (seat == 12 || seat == 13) return {3, 0.0f, {0, 0, 0.2f}};
            return {2, kPi, {}};
        default:
            return {};
    }
}

void ToArray(const Matrix& m, float out[16]) {
    for (int i = 0; i < 16; ++i) {
        out[i] = m.m[i / 4][i % 4];
    }
}

Matrix FromArray(const float in[16]) {
    Matrix m;
    for (int i = 0; i < 16; ++i) {
        m.m[i / 4][i % 4] = in[i];
    }
    return m;
}

}  // namespace

float CCharacter::RideGroundTilt() const {
    if (position[1] <= -0.3f || onObject != 0) {
        return 0.0f;
    }
    const float here = g_WorldMgr.GetGroundHeight(position[0], position[2]);
    const float ahead =
        g_WorldMgr.GetGroundHeight(position[0] + direction[0], position[2] + direction[2]);
    const float step = std::sqrt(direction[0] * direction[0] + direction[2] * direction[2]);
    if (step <= 0.0f) {
        return 0.0f;
    }
    // The angle is in radians and negative downhill: ground rising from 2.0 to 2.5 over a step of
    // 1 gives about 0.46, or 27 degrees.
    return std::atan2(ahead - here, step);
}

bool CCharacter::ComputeSeat(const CMonster& model, const Matrix& w) {
    // The table is indexed by race and must hold four entries. On a false return neither rider
    // matrix has been written, so the last seat stays in use.
    if (mountBoneTable == nullptr || race > 3) {
        return false;
    }
    const int32_t v = mountBoneTable[race];
    const Matrix* boneV = model.GetBoneMatrix(v);
    if (boneV == nullptr) {
        return false;
    }
    // In these products the left factor acts first: the turn about Z on the seat, then the bone,
    // then the model's world matrix.
    const Matrix turn = MatrixRotationZ(1.5f * kPi);
    if (mountKind == 2) {
        int32_t second = 0;
        bool turned = false;
        DoubleSeat(race, mountSeat, v, second, turned);
        const Matrix* boneW = model.GetBoneMatrix(second);
        if (boneW == nullptr) {
            return false;
        }
        const Matrix base = turned ? MatrixMultiply(MatrixRotationY(kPi), turn) : turn;
        // The first bone's seat goes to riderMatrix, which FollowRide uses for the passenger, and
        // the second bone's to riderWorld, which RenderRide uses for the rider.
        ToArray(MatrixMultiply(MatrixMultiply(base, *boneV), w), riderMatrix);
        ToArray(MatrixMultiply(MatrixMultiply(base, *boneW), w), riderWorld);
        return true;
    }
    const SeatMode seat = SingleSeat(race, mountSeat);
    const Matrix onBone = MatrixMultiply(*boneV, w);
    const Matrix t = MatrixTranslation(seat.t[0], seat.t[1], seat.t[2]);
    Matrix out;
    switch (seat.mode) {
        case 1:
            // Here the offset acts before the turns and so runs along the rider's own axes; in
            // mode 3 it follows the Z turn and runs along the bone's axes.
            out = MatrixMultiply(MatrixMultiply(MatrixMultiply(t, MatrixRotationY(seat.angle)),
                                                turn),
                                 onBone);
            break;
        case 2:
            out = MatrixMultiply(MatrixMultiply(MatrixRotationY(seat.angle), turn), onBone);
            break;
        case 3:
            out = MatrixMultiply(MatrixMultiply(turn, t), onBone);
            break;
        default:
            out = MatrixMultiply(turn, onBone);
            break;
    }
    ToArray(out, riderWorld);
    return true;
}

int CCharacter::RenderRide() {
    if (rideModel == nullptr) {
        return mountKind != 0 ? 1 : 0;
    }
    CMonster& m = *rideModel;
    if (mountStyle >= 1 && mountStyle <= 3) {
        m.extraRotationAngle = RideGroundTilt();
    }
    m.position = {position[0], position[1], position[2]};
    m.facing = {direction[0], direction[1], direction[2]};
    m.up = {up[0], up[1], up[2]};
    m.alpha = alpha;
    m.Render(0);
    if (mountKind == 0) {
        return 0;
    }
    // A seat the skeleton lacks keeps the rider where it was last placed.
    ComputeSeat(m, m.worldMatrix);
    // The seat is taken from the model's bones and world matrix after it has been drawn. The
    // rider's matrix is set last so that it is in force for what is drawn next.
    CRenderDevice::Get().SetWorld(FromArray(riderWorld));
    return 1;
}

int CCharacter::RenderRideShadow() {
    return rideModel != nullptr && rideModel->RenderShadow() != 0 ? 1 : 0;
}

bool CCharacter::FollowRide(CCharacter* owner) {
    if (passenger == 0 || owner == nullptr) {
        return false;
    }
    const float before[3] = {position[0], position[1], position[2]};
    for (int i = 0; i < 3; ++i) {
        targetPosition[i] = owner->targetPosition[i];
        position[i] = owner->position[i];
        direction[i] = owner->direction[i];
        moveDirection[i] = owner->direction[i];
    }
    position[1] += 0.9f;
    state = owner->state;
    motion = owner->motion;
    motionTime = owner->motionTime;
    motionBlend = owner->motionBlend;
    nextMotion = owner->nextMotion;
    motionPending = owner->motionPending;
    if (this == g_WorldMgr.myCharacter) {
        plat::math::Vec3& eye = g_WorldMgr.camera.m_vEye;
        // The eye moves by as much as the player was just carried, so the camera keeps its offset:
        // 0.2 along x shifts the eye by 0.2.
        eye.x += position[0] - before[0];
        eye.y += position[1] - before[1];
        eye.z += position[2] - before[2];
    }
    CRenderDevice::Get().SetWorld(FromArray(owner->riderMatrix));
    return true;
}

void CCharacter::RenderPassenger() {
    if (passengerId == 0) {
        return;
    }
    CCharacter* rider = g_WorldMgr.FindCharacter(passengerId);
    // A character that is its own passenger is skipped; following itself would raise it by 0.9 on
    // each call.
    if (rider == nullptr || rider == this || !rider->FollowRide(this)) {
        return;
    }
    // During the draw the passenger has kind 3 and a passenger field of 0, so a FollowRide on it
    // would return at once. The field is then restored, but the kind is left at 2 whatever it was
    // before.
    const int32_t carried = rider->passenger;
    rider->mountKind = 3;
    rider->passenger = 0;
    rider->Render(1);
    rider->passenger = carried;
    rider->mountKind = 2;
}
