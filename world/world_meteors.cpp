// Meteor showers: spawning, falling, landing.

#include "world/world_meteors.h"

#include <cmath>
#include <memory>

#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "effect/effect_list.h"
#include "platform/core/crt_rand.h"
#include "platform/math/matrix.h"

namespace {

using plat::math::Vec3;

// Start height above the landing point and sideways run of an ordinary meteor. Spawn uses each
// number both as a distance and as a speed, so the fall to the landing point takes one second,
// with the hail values too.
constexpr float kHeight = 15.0f;
constexpr float kSlant = 7.5f;
constexpr float kHailHeight = 20.0f;
constexpr float kHailSlant = 10.0f;
constexpr float kHailSeconds = 2.0f;
constexpr float kLandedSeconds = 1.0f;
constexpr int kImpactEffect = 1;
constexpr float kImpactRise = 1.0f;
constexpr uint8_t kImpactSpeedClass = 5;
constexpr float kImpactShake = 0.5f;

}  // namespace

// ---- CMeteor ----

CMeteor::CMeteor(int effectRow, const Vec3& direction) {
    // A negative row leaves the meteor without particle systems; it still falls, lands and is
    // removed like the others.
    if (effectRow < 0) {
        return;
    }
    CEffectData* data = GetEffectListRow(effectRow);
    if (data == nullptr) {
        return;
    }
    int32_t count = 0;
    const EFFECT_ENTRY* entries = data->GetEffect(0, count);
    for (int32_t i = 0; entries != nullptr && i < count; ++i) {
        std::unique_ptr<CParticleSystem> system =
            CreateParticleSystem(*data, entries[i].particleTemplate);
        // The first template that fails ends the loop; the systems added before it stay.
        if (!system) {
            break;
        }
        system->m_nRow = effectRow;
        system->m_fStartDelay = entries[i].startDelay;
        system->m_vDirection = system->m_pModel != nullptr ? direction : Vec3{0.0f, 0.0f, -1.0f};
        system->m_vUp = {0.0f, 1.0f, 0.0f};
        particles.Add(system.release());
    }
}

int CMeteor::Update() {
    const float dt = g_fFrameElapsedTime;
    // CMeteorSystem::Update sets `landed` after this call, so the countdown begins a frame later,
    // with the meteor held where it stopped.
    if (landed != 0) {
        elapsed += dt;
        if (elapsed > kLandedSeconds) {
            return 0;
        }
    } else {
        position = position + velocity * dt;
    }
    const plat::math::Matrix place =
        plat::math::MatrixTranslation(position.x, position.y, position.z);
    auto& list = particles.Items();
    for (auto it = list.begin(); it != list.end();) {
        CParticleSystem& system = **it;
        if (system.m_pModel != nullptr) {
            system.m_vPosition = position;
            // Once landed, a model system gets one last step and then goes, so the falling body
            // disappears while the systems without a model run on until they end or the meteor is
            // erased.
            if (system.Update() == 0 || landed != 0) {
                it = particles.Erase(it);
                continue;
            }
        } else if (system.UpdateWithMatrix(place) == 0) {
            it = particles.Erase(it);
            continue;
        }
        ++it;
    }
    return 1;
}

void CMeteor::Render() {
    for (CParticleSystem* system : particles) {
        system->Render();
    }
}

// ---- CMeteorSystem ----

int CMeteorSystem::Setup(int row, const Vec3& travel, const Vec3& centre, int scatter) {
    target = centre;
    // The height part is dropped and the length is kept as given, so it scales the sideways run in
    // Spawn.
    direction = {travel.x, 0.0f, travel.z};
    effectRow = row;
    spread = scatter;
    rate = kRate;
    if (row == kHailRow) {
        remaining = kHailSeconds;
    }
    return 1;
}

float CMeteorSystem::LandingOffset() const {
    // This also keeps the modulo below from dividing by zero.
    if (spread < 1) {
        return 0.0f;
    }
    // One draw gives the sign, the next a whole distance from 0 to spread - 1: a spread of 3 gives
    // offsets from -2 to 2.
    const bool add = plat::Rand() % 2 != 0;
    const float amount = static_cast<float>(plat::Rand() % spread);
    return add ? amount : -amount;
}

void CMeteorSystem::Spawn(float height, float slant) {
    auto* meteor = new CMeteor(effectRow, Vec3{-direction.x, -direction.y, -direction.z});
    const Vec3 across{-direction.z, 0.0f, direction.x};
    Vec3 landing = target;
    landing.x += LandingOffset();
    landing.z += LandingOffset();
    // The start lies one second back along the velocity. An ordinary meteor with direction (0, 0,
    // 1) has across (-1, 0, 0), so it starts at landing + (7.5, 15, 0) and moves by (-7.5, -15, 0)
    // per second.
    meteor->position = landing + Vec3{0.0f, height, 0.0f} - across * slant;
    meteor->velocity = across * slant + Vec3{0.0f, -height, 0.0f};
    if (meteors.Size() < kMaxMeteors) {
        meteors.Add(meteor);
    } else {
        delete meteor;
    }
}

int CMeteorSystem::Update(IEffectWorld& world) {
    const float dt = g_fFrameElapsedTime;
    remaining -= dt;
    if (remaining > 0.0f) {
        float height = kHeight;
        float slant = kSlant;
        float perSecond = static_cast<float>(rate);
        if (effectRow == kHailRow) {
            height = kHailHeight;
            slant = kHailSlant;
            perSecond = static_cast<float>(rate * 2);
        }
        const float due = dt * perSecond;
        // A frame of any length spawns at most a full list.
        const float whole = std::floor(std::fmin(due, static_cast<float>(kMaxMeteors)));
        int count = static_cast<int>(whole);
        // The fraction is saved so that short frames still reach the rate. At rate 5 with frames
        // of 0.5 s, 2.5 are due: the first frame spawns 2 and carries 0.5, the second spawns 2 and
        // carries exactly 1.0, which is not over 1, and the third spawns 3 and carries 0.5.
        spawnCarry += due - std::floor(due);
        if (spawnCarry > 1.0f) {
            const float carried = std::floor(spawnCarry);
            count += static_cast<int>(carried);
            spawnCarry -= carried;
        }
        if (count > static_cast<int>(kMaxMeteors)) {
            count = static_cast<int>(kMaxMeteors);
        }
        for (int i = 0; i < count; ++i) {
            Spawn(height, slant);
        }
    } else {
        remaining = 0.0f;
        // Tested before the meteors move, so the frame that erases the last one still answers 1
        // and the next answers 0.
        if (meteors.Empty()) {
            return 0;
        }
    }

    auto& list = meteors.Items();
    for (auto it = list.begin(); it != list.end();) {
        CMeteor& meteor = **it;
        if (meteor.Update() == 0) {
            it = meteors.Erase(it);
            continue;
        }
        if (meteor.landed == 0) {
            const float ground = world.GroundHeight(meteor.position.x, meteor.position.z);
            if (ground > meteor.position.y) {
                if (effectRow >= 0) {
                    world.SpawnEffectAt(
                        effectRow, kImpactEffect,
                        {meteor.position.x, ground + kImpactRise, meteor.position.z},
                        {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, kImpactSpeedClass);
                }
                meteor.landed = 1;
                if (g_Settings.ADVANCED.EFFECTS != 0) {
                    world.RaiseCameraShake(kImpactShake);
                }
            }
        }
        ++it;
    }
    return 1;
}

void CMeteorSystem::Render() {
    if (g_Settings.ADVANCED.EFFECTS == 0) {
        return;
    }
    for (CMeteor* meteor : meteors) {
        meteor->Render();
    }
}
