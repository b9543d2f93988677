// CWorldMgr::Update: one frame of everything that stands in the world, in a fixed order. Timed
// work first, then the environment, sky, sounds and listener, the frustum and the effects, the
// entities with their view fades and the requests for what the client does not know of them
// yet, the battle music, and last the corpses, the marker slots and the duel modes.

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/program/program_state.h"
#include "app/render/frame_time.h"
#include "app/render/glow_effect.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"
#include "app/sound/sound_manager.h"
#include "app/sound/world_sounds.h"
#include "effect/hit_render.h"
#include "model/effect_model.h"
#include "net/requests/world_requests.h"
#include "platform/math/vector.h"
#include "scene/render/camera.h"
#include "state/game_data.h"
#include "state/skill_stats.h"
#include "world/world_frame.h"
#include "world/world_mgr.h"

using plat::math::Vec3;

namespace {

// Far distance of the frustum in the login scene, where the view distance for effects is not
// consulted.
constexpr float kLoginFarDistance = 10000.0f;
constexpr int kViewKindEffects = 8;
constexpr int kViewKindStatus = 6;
// A character's view point stands a little above its centre.
constexpr float kCharacterPointRise = 0.1f;
// How far a character's view point may lie outside a frustum plane and still count as inside it.
constexpr float kCharacterTolerance = 1.0f;
constexpr float kNpcPointRise = 1.0f;
constexpr float kNpcTolerance = 1.0f;
// A hostile player nearer than this starts the battle music; the detail request reaches as far.
constexpr float kBattleDistance = 80.0f;
constexpr float kDetailDistance = 80.0f;
// Below this distance a monster's status is asked for. Going beyond it while in view re-arms the
// request, so coming back asks again.
constexpr float kMonsterStatusDistance = 60.0f;
constexpr float kRevengeDistance = 30.0f;
// Base row of the mark. ShowRevengeMark adds the count, capped at kRevengeLimit, which gives rows
// 265 to 272.
constexpr int kRevengeRow = 264;
constexpr uint32_t kRevengeLimit = 8;
// Maps whose fights never start the battle music.
constexpr uint16_t kQuietMaps[] = {40, 42};
constexpr float kNumberRise = 0.3f;

float Distance(const Vec3& a, const Vec3& b) {
    return plat::math::Length(a - b);
}

Vec3 PositionOf(const CCharacter& c) {
    return {c.position[0], c.position[1], c.position[2]};
}

// Truncated toward zero, as the grid wants whole units; a value beyond int reach collects
// nothing rather than overflowing.
int WholeUnits(float v) {
    // Written as a negated range test so that NaN, which fails every comparison, is caught as
    // well.
    if (!(v > -2.0e9f && v < 2.0e9f)) {
        return -1000000;
    }
    return static_cast<int>(v);
}

// The view test of a placed effect: its own reach plus its model's radius.
bool EffectInView(const CParticleSystem& effect) {
    float tolerance = effect.m_fExtent;
    if (effect.m_pModel != nullptr) {
        tolerance += effect.m_pModel->m_fRadius;
    }
    return WorldViewFailingPlane(g_Camera.m_Planes, effect.m_vPosition, tolerance) < 0;
}

// One set of throttles serves the whole world, so the entities of a kind compete for the same
// request slot.
WorldRequestThrottles g_Throttles;
WorldDuelHooks g_DuelHooks;
WorldDrawCounters g_DrawCounters;

}  // namespace

// The planes face outward: a positive value means the point is outside. With a tolerance of 1, a
// value of 0.8 passes and 1.2 fails. The first failing plane in array order is returned, or -1 if
// none fails, so a point beyond several planes reports only the lowest index. ApplyWorldViewFade
// therefore sees the far plane only when every plane before it passed.
int WorldViewFailingPlane(const std::array<plat::math::Plane, 6>& planes, const Vec3& point,
                          float tolerance) {
    for (int i = 0; i < 6; ++i) {
        const plat::math::Plane& p = planes[static_cast<size_t>(i)];
        if (p.a * point.x + p.b * point.y + p.c * point.z + p.d > tolerance) {
            return i;
        }
    }
    return -1;
}

// Alpha moves by 1 per second. Past the far plane the entity stays in view while it fades: from
// 0.05 with frames of 0.02 it goes to 0.03, then 0.01, and the third frame clamps it to 0 and
// returns false. Past another plane it is hidden at once, yet its alpha keeps rising, so it does
// not have to fade in from nothing when the camera turns back.
bool ApplyWorldViewFade(int failingPlane, float frameTime, float& alpha) {
    if (failingPlane == kViewFarPlane) {
        alpha -= frameTime;
        if (alpha < 0.0f) {
            alpha = 0.0f;
            return false;
        }
        return true;
    }
    alpha = std::min(1.0f, alpha + frameTime);
    return failingPlane < 0;
}

WorldRequestThrottles& GetWorldRequestThrottles() {
    return g_Throttles;
}

WorldDuelHooks& GetWorldDuelHooks() {
    return g_DuelHooks;
}

WorldDrawCounters& GetWorldDrawCounters() {
    return g_DrawCounters;
}

// Puts all three back to their defaults in place, so references from the getters stay valid. The
// duel hooks are cleared too and must be set again afterwards.
void ResetWorldFrameState() {
    g_Throttles = {};
    g_DuelHooks = {};
    g_DrawCounters = {};
}

// The order carries data between the steps: the frustum is rebuilt before the effects and entities
// are tested against it, the grid effects are collected before they are updated, and
// UpdateCharacters decides battleMusic before it reaches the sound manager.
void CWorldMgr::Update() {
    const float dt = g_fFrameElapsedTime;
    const bool effectsOn = EffectsOn();

    RunDeferredVolley();
    if (g_Settings.ADVANCED.MAPEFFECTS != 0) {
        StepEnvironment();
    }
    RunTimedEvents();

    for (float* throttle :
         {&g_Throttles.details, &g_Throttles.characterStatus, &g_Throttles.monsterStatus}) {
        *throttle -= dt;
        // The clamp to exactly 0 matters, because the requests are allowed by comparing the
        // throttle with 0.0f.
        if (*throttle < 0.0f) {
            *throttle = 0.0f;
        }
    }

    if (myCharacter != nullptr && (isDungeon == 0 || dungeonSky != 0) && effectsOn) {
        UpdateSky();
    }

    const Vec3 eye = g_Camera.m_vEye;
    // Frame time is in seconds and the sounds take whole milliseconds, cut off: 0.0167 becomes 16.
    UpdateWorldSound(eye, static_cast<uint32_t>(dt * 1000.0f));

    if (myCharacter != nullptr) {
        SetSoundListener(
            PositionOf(*myCharacter),
            {myCharacter->direction[0], myCharacter->direction[1], myCharacter->direction[2]},
            {myCharacter->up[0], myCharacter->up[1], myCharacter->up[2]});
    } else {
        // Without an own character, the listener takes the camera's place and orientation.
        SetSoundListener(eye, g_Camera.m_vViewDirUnit, g_Camera.m_vUp);
    }

    if (effectsOn) {
        RebuildFrustum(g_SceneState == kSceneLogin ? kLoginFarDistance
                                                   : GetViewDistance(kViewKindEffects));
        UpdateWorldEffects();
    }
    // Outside the effects switch, so keyed effects keep running when the others are turned off.
    UpdateKeyedEffects();
    if (effectsOn) {
        // The grid is searched around the own character, or around the camera when there is none.
        const Vec3 around = myCharacter != nullptr ? PositionOf(*myCharacter) : eye;
        CollectGridEffects(WholeUnits(around.x), WholeUnits(around.z));
        UpdateGridEffects();
    }

    UpdateArrows();
    UpdateMeteors();
    UpdateHitNumbers();
    UpdateMonsters();
    UpdateNpcs();
    UpdateCharacters();

    // Must stand between UpdateCharacters, which may have just set the flag, and SetBattleMusic,
    // which passes it on.
    if (std::find(std::begin(kQuietMaps), std::end(kQuietMaps), g_GameData.m_MapId) !=
        std::end(kQuietMaps)) {
        battleMusic = 0;
    }
    SetBattleMusic(battleMusic != 0);

    UpdateCorpses();
    UpdateEffectSlots();
    // A result queued while this runs waits for a later frame, since the due ones are picked out
    // once at the start.
    RunDelayedSkillResults();
    // The duel hooks are optional and are empty after ResetWorldFrameState, so each is tested
    // before it is called.
    if (g_DuelHooks.UpdateDuel) {
        g_DuelHooks.UpdateDuel();
    }
    if (g_DuelHooks.UpdateChallenge) {
        g_DuelHooks.UpdateChallenge();
    }
    if (effectsOn) {
        UpdateScreenDistortionStep();
    }
}

void CWorldMgr::UpdateSky() {
    if (sky) {
        sky->Update(SkyEnvironment());
    }
}

void CWorldMgr::UpdateWorldSound(const Vec3& eye, uint32_t elapsedMs) {
    const plat::SoundVector at{eye.x, eye.y, eye.z};
    g_WorldSounds.UpdateZoneBgm(at);
    g_WorldSounds.UpdateRandomAmbience(elapsedMs, at);
    g_WorldSounds.UpdateSoundEmitters(at);
}

void CWorldMgr::SetSoundListener(const Vec3& position, const Vec3& front, const Vec3& top) {
    // SetListener takes the up vector before the front one, the reverse of this method's
    // parameters. Swapping them would still compile.
    g_SoundManager.SetListener({position.x, position.y, position.z}, {top.x, top.y, top.z},
                               {front.x, front.y, front.z});
}

void CWorldMgr::RebuildFrustum(float distance) {
    g_Camera.UpdateFrustum(distance);
}

void CWorldMgr::UpdateWorldEffects() {
    auto& list = effects.Items();
    for (auto it = list.begin(); it != list.end();) {
        CParticleSystem& effect = **it;
        // A culled effect out of view is not updated, so it neither advances nor finishes. It
        // stays in the list and goes on from where it stopped once it is seen again.
        if (effect.m_bWorldCulled == 1 && !EffectInView(effect)) {
            effect.m_bWorldVisible = 0;
            ++it;
            continue;
        }
        effect.m_bWorldVisible = 1;
        if (effect.Update() == 0) {
            // Erase hands back the next element, so the iterator must not be advanced here as
            // well.
            it = effects.Erase(it);
        } else {
            ++it;
        }
    }
}

// The result of each update is ignored: a finished effect keeps its key, and removing it is left
// to others.
void CWorldMgr::UpdateKeyedEffects() {
    for (auto& [id, effect] : keyedEffects.Items()) {
        if (effect != nullptr) {
            effect->Update();
        }
    }
}

void CWorldMgr::CollectGridEffects(int x, int z) {
    effectGrid.CollectAround(x, z);
}

void CWorldMgr::UpdateGridEffects() {
    auto& collected = effectGrid.Collected();
    // The walk keeps its place inside the collected list, so nothing called from the loop may
    // start another walk over it.
    for (CParticleSystem* effect = effectGrid.FirstCollected(); effect != nullptr;
         effect = collected.Next()) {
        // The grid owns its effects for the life of the world: a finished one stays.
        effect->m_bWorldVisible = EffectInView(*effect) ? 1 : 0;
        if (effect->m_bWorldVisible != 0) {
            effect->Update();
        }
    }
}

void CWorldMgr::UpdateHitNumbers() {
    const float dt = g_fFrameElapsedTime;
    auto& list = hitRenders.Items();
    for (auto it = list.begin(); it != list.end();) {
        CHitRender& number = **it;
        // Life is tested before it is reduced. A number with 0.01 left and a frame of 0.02 drops
        // to -0.01, stays for this frame and is erased in the next.
        if (number.m_fLife < 0.0f) {
            it = hitRenders.Erase(it);
            continue;
        }
        number.m_fLife -= dt;
        number.m_fAlpha -= dt;
        number.m_vPosition.y += kNumberRise * dt;
        ++it;
    }
}

float CWorldMgr::DistanceToOwn(const Vec3& p) const {
    // Without an own character nothing is near it: nothing is asked for and no fight is near.
    return myCharacter != nullptr ? Distance(p, PositionOf(*myCharacter))
                                  : std::numeric_limits<float>::max();
}

void CWorldMgr::UpdateMonsters() {
    const float dt = g_fFrameElapsedTime;
    for (auto& [id, monster] : monsters.Items()) {
        CMonster& m = *monster;
        const float half = m.height * 0.5f;
        // Half the height serves as both rise and tolerance: a monster 4 units tall is tested 2
        // units above its position with a tolerance of 2. The point is taken before StepMonster,
        // while the distances below use the position after it.
        const Vec3 point{m.position.x, m.position.y + half, m.position.z};
        StepMonster(m);
        const bool inView = ApplyWorldViewFade(
            WorldViewFailingPlane(g_Camera.m_Planes, point, half), dt, m.viewAlpha);
        m.inView = inView ? 1 : 0;
        // Out of view, the distances keep their last values and infoRequested is left as it was.
        if (!inView) {
            continue;
        }
        m.distanceToPlayer = DistanceToOwn(m.position);
        m.distanceToCamera = Distance(m.position, camera.m_vTargetEye);
        if (m.distanceToPlayer < kMonsterStatusDistance) {
            // At most one monster asks per interval. The others keep their flag at 0 and try again
            // in later frames, when the throttle has run down.
            if (m.infoRequested == 0 && g_Throttles.monsterStatus == 0.0f) {
                SendChar_RequestOp0304(m.objectId);
                m.infoRequested = 1;
                g_Throttles.monsterStatus = kWorldRequestInterval;
            }
        } else {
            m.infoRequested = 0;
        }
    }
}

void CWorldMgr::UpdateNpcs() {
    const float dt = g_fFrameElapsedTime;
    for (auto& [id, npc] : npcs.Items()) {
        CNpc& n = *npc;
        const Vec3 point{n.position.x, n.position.y + kNpcPointRise, n.position.z};
        // The view point was taken before this step, so the view test uses the position from the
        // start of the frame.
        StepNpc(n);
        const bool inView = ApplyWorldViewFade(
            WorldViewFailingPlane(g_Camera.m_Planes, point, kNpcTolerance), dt, n.viewAlpha);
        n.inView = inView ? 1 : 0;
        // The distances are refreshed only in view; otherwise they hold the values of the last
        // frame the NPC was seen.
        if (inView) {
            n.distanceToPlayer = DistanceToOwn(n.position);
            n.distanceToCamera = Distance(n.position, camera.m_vTargetEye);
        }
    }
}

// Shared by other players' characters and corpses, so both fade at the far plane in the same way.
void CWorldMgr::ViewTestCharacter(CCharacter& c, const Vec3& point, float dt) {
    const bool inView = ApplyWorldViewFade(
        WorldViewFailingPlane(g_Camera.m_Planes, point, kCharacterTolerance), dt, c.alpha);
    c.visible = inView ? 1 : 0;
}

void CWorldMgr::UpdateCharacters() {
    const float dt = g_fFrameElapsedTime;
    // Decided afresh each frame: one qualifying character in the loop is enough to set it, and
    // with none it stays 0.
    battleMusic = 0;
    for (auto& [id, character] : characters.Items()) {
        CCharacter& c = *character;
        const Vec3 point{c.position[0], c.position[1] + kCharacterPointRise, c.position[2]};
        StepCharacter(c);
        // The own character is always shown. It skips the view test and fade, and never asks for
        // its own details or status.
        if (&c == myCharacter) {
            c.visible = 1;
            continue;
        }
        const float toPlayer = DistanceToOwn(PositionOf(c));
        // Comes before the view test, so a hostile player behind the camera counts too. The
        // character must have its appearance ready, belong to another country and be neither
        // stealthed, motion-locked nor invisible.
        if (c.objectId != 0 && c.appearanceReady != 0 && c.country != g_GameData.m_CharCountry &&
            c.stealth == 0 && c.motionLock == 0 && c.invisible == 0 && toPlayer < kBattleDistance) {
            battleMusic = 1;
        }
        StepOtherCharacter(c);
        ViewTestCharacter(c, point, dt);
        // Clearing the flag lets the revenge mark show again when the character comes back into
        // view nearby.
        if (c.visible == 0) {
            c.markStarted = 0;
            continue;
        }
        c.distanceToPlayer = DistanceToOwn(PositionOf(c));
        c.distanceToCamera = Distance(PositionOf(c), camera.m_vTargetEye);
        // Measured from the camera, not the own character. The flag makes the mark appear once per
        // approach rather than in every frame.
        if (c.distanceToCamera < kRevengeDistance) {
            if (c.markStarted == 0) {
                c.markStarted = 1;
                ShowRevengeMark(c);
            }
        } else {
            c.markStarted = 0;
        }
        // Unlike statusRequested, this state is not put back when the character moves away, so
        // this loop asks for the details once.
        if (c.appearanceState == 0 && c.distanceToPlayer < kDetailDistance &&
            g_Throttles.details == 0.0f) {
            SendChar_RequestDetails(c.objectId);
            c.appearanceState = 1;
            g_Throttles.details = kWorldRequestInterval;
        }
        // The level's own distance: a dungeon's shorter view does not shorten this one.
        const float statusDistance = g_Settings.m_ViewDistance[kViewKindStatus];
        if (c.distanceToPlayer < statusDistance) {
            // The flag is set only when the request really goes out, so a character held back by
            // the throttle gets its turn later.
            if (c.statusRequested == 0 && g_Throttles.characterStatus == 0.0f) {
                SendChar_RequestOp0301(c.objectId);
                c.statusRequested = 1;
                g_Throttles.characterStatus = kWorldRequestInterval;
            }
        } else {
            c.statusRequested = 0;
        }
    }
}

void CWorldMgr::ShowRevengeMark(CCharacter& c) {
    const uint32_t count = GetCharacterMark(g_GameData, c.objectId);
    if (count == 0) {
        return;
    }
    // A count of 3 gives row 267; a count of 12 is capped at 8 and gives row 272.
    const int mark = kRevengeRow + static_cast<int>(std::min(count, kRevengeLimit));
    // Both rows are removed before attaching, so a repeated approach does not pile up copies of
    // the mark.
    c.RemoveEffectsOfRow(kRevengeRow);
    c.RemoveEffectsOfRow(mark);
    c.AttachEffect(kRevengeRow, 0, 0.0f);
    c.MapEffectRow(kRevengeRow, mark);
}

void CWorldMgr::SetBattleMusic(bool on) {
    g_SoundManager.UpdateDangerBgm(on);
}

void CWorldMgr::UpdateCorpses() {
    const float dt = g_fFrameElapsedTime;
    for (auto& [id, corpse] : corpses.Items()) {
        CCharacter& c = *corpse;
        const Vec3 point{c.position[0], c.position[1] + kCharacterPointRise, c.position[2]};
        StepCorpse(c);
        ViewTestCharacter(c, point, dt);
        if (c.visible != 0) {
            // Set before anything else could see a 0 here, the value that makes UpdateCharacters
            // send a details request.
            c.appearanceState = 1;  // a corpse is never asked for
        }
    }
}

void CWorldMgr::UpdateEffectSlots() {
    for (CParticleSystem*& slot : markerEffects) {
        // The slots own their effects through plain pointers. A finished one is deleted and its
        // slot set to null at once, so the next frame skips it.
        if (slot != nullptr && slot->Update() == 0) {
            delete slot;
            slot = nullptr;
        }
    }
}

void CWorldMgr::UpdateScreenDistortionStep() {
    UpdateScreenDistortion();
}
