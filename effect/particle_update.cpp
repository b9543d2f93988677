// The per-frame step of a particle system: start delay, model path, particle movement along the
// key lists, emission and texture frames.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "effect/particle_system.h"
#include "model/effect_model.h"
#include "platform/core/crt_rand.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

using plat::math::Matrix;
using plat::math::Vec3;

namespace {

// Seven below the largest int32_t, so the serial goes back to 0 before the increment can overflow.
constexpr int32_t kSerialWrap = 2147483640;
constexpr int32_t kMostPerFrame = 200;
constexpr float kDegreesToRadians = 0.017453292f;

// a + |b - a| x rand() / 32767, or a when the bounds are equal.
float RandomRange(float a, float b) {
    // Equal bounds draw no random number, so a fixed value doesn't advance the sequence.
    if (a == b) {
        return a;
    }
    return a +
           std::fabs(b - a) * static_cast<float>(plat::Rand()) / static_cast<float>(plat::kRandMax);
}

// The three draws are made in separate statements, in the order x, y, z.
Vec3 RandomRange(const Vec3& a, const Vec3& b) {
    const float x = RandomRange(a.x, b.x);
    const float y = RandomRange(a.y, b.y);
    const float z = RandomRange(a.z, b.z);
    return {x, y, z};
}

Vec3 RandomBoxOffset(const Vec3& half) {
    return RandomRange(-half, half);
}

// The start angle in degrees; a maximum below the minimum wraps through 0.
int32_t RandomStartAngle(int32_t minimum, int32_t maximum) {
    // The range is split at 0, and each side has an even chance whatever its width. A minimum of
    // 330 and a maximum of 30 give 0..30 half the time and 330..360 the other half.
    if (maximum < minimum) {
        if (plat::Rand() % 2 == 0) {
            return plat::Rand() % (std::abs(maximum) + 1);
        }
        return minimum + plat::Rand() % (std::abs(360 - minimum) + 1);
    }
    // The + 1 makes the maximum reachable: 10 and 20 give 10 + Rand() % 11, so 10..20.
    if (minimum != maximum) {
        return minimum + plat::Rand() % (std::abs(maximum - minimum) + 1);
    }
    return minimum;
}

}  // namespace

// Adds at the back, which keeps the list oldest first. EmitStep calls it after its stepping loop,
// so a new particle is first moved and aged on the next update.
void CParticleSystem::Emit(const Matrix* parent) {
    CParticle& p = m_Particles.emplace_back();
    p.m_nSerial = m_nSerialCounter;
    m_nSerialCounter = m_nSerialCounter >= kSerialWrap ? 0 : m_nSerialCounter + 1;
    p.m_fLife = RandomRange(m_fLifeMin, m_fLifeMax);
    p.m_vVelocity = RandomRange(m_vVelocityMin, m_vVelocityMax);
    p.m_vPosition = m_vEmitCenter + RandomBoxOffset(m_vEmitBox);
    // The parent places the particle at birth only. One with a positive life then moves on its own
    // and doesn't follow the parent.
    if (parent != nullptr) {
        p.m_vPosition = plat::math::TransformCoord(p.m_vPosition, *parent);
    }
    // The first size key supplies the starting size; without keys it is 0.3.
    p.m_fSize =
        m_SizeKeys.empty() ? 0.3f : RandomRange(m_SizeKeys[0].minimum, m_SizeKeys[0].maximum);
    p.m_fSizeTarget = p.m_fSize;
    if (m_ColorKeys.empty()) {
        // Fades in to opaque white over the life; a particle that never ages is white at once
        // and one of a negative life stays transparent black.
        if (p.m_fLife > 0.0f) {
            const float rate = 1.0f / p.m_fLife;
            std::fill(std::begin(p.m_ColorRate), std::end(p.m_ColorRate), rate);
        } else if (p.m_fLife == 0.0f) {
            std::fill(std::begin(p.m_Color), std::end(p.m_Color), 1.0f);
        }
    }
    p.m_fSpinSpeed = m_bRandomSpin != 0 ? RandomRange(0.0f, m_fSpinSpeed) : m_fSpinSpeed;
    p.m_fStartAngle = static_cast<float>(RandomStartAngle(m_nStartAngleMin, m_nStartAngleMax)) *
                      kDegreesToRadians;
}

// Moves the particle first, with the velocity left by the step before, and then lets speed keys,
// attractor and gravity change that velocity for the next step. Changing the order changes every
// path. The age must already be advanced, as EmitStep does, because the key lists are read against
// it.
void CParticleSystem::StepParticle(CParticle& p, float t, const Matrix* parent) {
    // A particle without a positive life doesn't age, so it is set anew in the emission box on
    // each step and thereby stays with a moving parent.
    if (parent != nullptr && p.m_fLife <= 0.0f) {
        p.m_vPosition =
            plat::math::TransformCoord(m_vEmitCenter + RandomBoxOffset(m_vEmitBox), *parent);
    }
    // A flagged axis gets a new velocity on each step, which discards what gravity and the
    // attractor had added on it.
    if ((m_bRandomVelocity[0] | m_bRandomVelocity[1] | m_bRandomVelocity[2]) != 0) {
        if (m_bRandomVelocity[0] != 0) {
            p.m_vVelocity.x = RandomRange(m_vVelocityMin.x, m_vVelocityMax.x);
        }
        if (m_bRandomVelocity[1] != 0) {
            p.m_vVelocity.y = RandomRange(m_vVelocityMin.y, m_vVelocityMax.y);
        }
        if (m_bRandomVelocity[2] != 0) {
            p.m_vVelocity.z = RandomRange(m_vVelocityMin.z, m_vVelocityMax.z);
        }
    }

    // Swirl: in the swirl axes the velocity is an offset orbiting the position.
    Vec3& v = p.m_vVelocity;
    if (m_nSwirlAxis == 0) {
        p.m_vPosition = p.m_vPosition + v * t;
    } else {
        // The position stays put while the offset turns. With axis 1, offset (1, 0, 0) and a
        // quarter turn, c is 0 and s is 1, which gives (0, 0, 1).
        const float a = m_fSwirlSpeed * t;
        const float c = std::cos(a);
        const float s = std::sin(a);
        auto turn = [c, s](float& first, float& second) {
            // Both old values are kept, since the second result still needs the first one
            // unturned.
            const float f = first;
            const float g = second;
            first = f * c - g * s;
            second = g * c + f * s;
        };
        switch (m_nSwirlAxis) {
            case 1:
                turn(v.x, v.z);
                break;
            case 2:
                turn(v.y, v.x);
                break;
            case 3:
                turn(v.z, v.y);
                break;
            default:
                break;
        }
        v = v + RandomRange(m_vVelocityMin, m_vVelocityMax) * t;
    }

    // Size keys. Two keys at one time step straight to the later one.
    const int32_t sizeKeys = static_cast<int32_t>(m_SizeKeys.size());
    // m_nSizeKey is the next key to be reached, and at most one key is taken per step. Once it
    // equals the key count, no key is read again.
    if (p.m_nSizeKey < sizeKeys && m_SizeKeys[static_cast<size_t>(p.m_nSizeKey)].time <= p.m_fAge) {
        const SSizeKey& key = m_SizeKeys[static_cast<size_t>(p.m_nSizeKey)];
        if (p.m_nSizeKey + 1 < sizeKeys) {
            const SSizeKey& next = m_SizeKeys[static_cast<size_t>(p.m_nSizeKey) + 1];
            p.m_fSizeTarget = RandomRange(next.minimum, next.maximum);
            const float interval = next.time - key.time;
            if (interval == 0.0f) {
                p.m_fSize = p.m_fSizeTarget;
                p.m_fSizeRate = 0.0f;
            } else {
                // The rate starts from the present size, not the key's, so there is no jump. From
                // size 2 at time 1 to target 4 at time 3 it is 1 per second.
                p.m_fSizeRate = (p.m_fSizeTarget - p.m_fSize) / interval;
            }
        } else {
            // The last key has nothing to move towards, so it draws a size from its own range and
            // holds it.
            p.m_fSizeTarget = p.m_fSize = RandomRange(key.minimum, key.maximum);
            p.m_fSizeRate = 0.0f;
        }
        ++p.m_nSizeKey;
    }
    p.m_fSize += p.m_fSizeRate * t;
    // Stops at the target, which a long frame would otherwise overshoot.
    if (p.m_fSizeRate > 0.0f) {
        p.m_fSize = std::min(p.m_fSize, p.m_fSizeTarget);
    } else if (p.m_fSizeRate < 0.0f) {
        p.m_fSize = std::max(p.m_fSize, p.m_fSizeTarget);
    }

    // Speed keys.
    const int32_t speedKeys = static_cast<int32_t>(m_SpeedKeys.size());
    if (p.m_nSpeedKey < speedKeys &&
        m_SpeedKeys[static_cast<size_t>(p.m_nSpeedKey)].time <= p.m_fAge) {
        const SSpeedKey& key = m_SpeedKeys[static_cast<size_t>(p.m_nSpeedKey)];
        if (p.m_nSpeedKey + 1 < speedKeys) {
            const SSpeedKey& next = m_SpeedKeys[static_cast<size_t>(p.m_nSpeedKey) + 1];
            const float interval = next.time - key.time;
            if (interval == 0.0f) {
                p.m_fSpeedFactor = next.factor;
                p.m_fSpeedRate = 0.0f;
            } else {
                // Unlike the size, the factor restarts from the key's own value. From 0 at time 0
                // to 1 at time 2 the rate is 0.5.
                p.m_fSpeedFactor = key.factor;
                p.m_fSpeedRate = (next.factor - key.factor) / interval;
            }
        }
        ++p.m_nSpeedKey;
    }
    p.m_fSpeedFactor += p.m_fSpeedRate * t;
    // The factor is a growth rate per second: 0.5 over a step of 0.1 multiplies the velocity by
    // 1.05, 0 keeps it and a negative factor slows it.
    v = v + v * (t * p.m_fSpeedFactor);

    if (m_bAttractor != 0) {
        // Under a parent the particles are placed in the parent's outer space, so the attractor
        // has to be brought there before the two are compared.
        const Vec3 point =
            parent != nullptr ? plat::math::TransformCoord(m_vAttractor, *parent) : m_vAttractor;
        // At the point itself there is no direction to pull in.
        v = v + plat::math::Normalize(point - p.m_vPosition) * (m_fAttractorStrength * t);
    }
    if (m_bGravity != 0) {
        v = v + m_vGravity * t;
    }

    // Colour keys; past the last key the colour goes on at the last rate.
    const int32_t colorKeys = static_cast<int32_t>(m_ColorKeys.size());
    if (p.m_nColorKey < colorKeys &&
        m_ColorKeys[static_cast<size_t>(p.m_nColorKey)].time <= p.m_fAge) {
        const SColorKey& key = m_ColorKeys[static_cast<size_t>(p.m_nColorKey)];
        if (p.m_nColorKey + 1 < colorKeys) {
            const SColorKey& next = m_ColorKeys[static_cast<size_t>(p.m_nColorKey) + 1];
            const float from[4] = {key.r, key.g, key.b, key.a};
            const float to[4] = {next.r, next.g, next.b, next.a};
            const float interval = next.time - key.time;
            for (int i = 0; i < 4; ++i) {
                if (interval == 0.0f) {
                    p.m_Color[i] = to[i];
                    p.m_ColorRate[i] = 0.0f;
                } else {
                    // The colour is set to the key's own value, which removes any drift from the
                    // steps since the last key.
                    p.m_Color[i] = from[i];
                    p.m_ColorRate[i] = (to[i] - from[i]) / interval;
                }
            }
        }
        ++p.m_nColorKey;
    }
    for (int i = 0; i < 4; ++i) {
        p.m_Color[i] += p.m_ColorRate[i] * t;
    }

    if (m_bSpin != 0) {
        p.m_fSpinAngle += p.m_fSpinSpeed * t;
    }
    if (parent == nullptr) {
        if (m_pModel != nullptr) {
            m_pModel->AdvanceTime(p.m_fModelTime, m_bySpeedClass, m_bLoop != 0);
        }
        // Largest distance along any one axis plus the size: position (1, -5, 2) with size 1
        // reaches 6. The extent only grows here, so it covers the widest reach so far.
        const float reach = std::max({std::fabs(p.m_vPosition.x), std::fabs(p.m_vPosition.y),
                                      std::fabs(p.m_vPosition.z)}) +
                            p.m_fSize;
        m_fExtent = std::max(m_fExtent, reach);
    }
}

// Ages and steps the living particles, then emits new ones. It returns 0 only when emission is
// over and the list is empty; a particle without a positive life is not erased here and so keeps
// the system running.
int CParticleSystem::EmitStep(float t, const Matrix* parent) {
    for (auto it = m_Particles.begin(); it != m_Particles.end();) {
        CParticle& p = *it;
        if (p.m_fLife > 0.0f) {
            p.m_fAge += t;
            if (p.m_fAge > p.m_fLife) {
                // erase already gives the next particle, so the loop must go on without the
                // increment and without touching p again.
                it = m_Particles.erase(it);
                continue;
            }
        }
        m_Cursor = it;
        StepParticle(p, t, parent);
        ++it;
    }
    m_Cursor = m_Particles.end();

    if (m_bEmitForever == 0 && m_fEmitTime <= 0.0f) {
        return m_Particles.empty() ? 0 : 1;
    }
    m_fEmitTime -= t;
    const float density = parent != nullptr ? 1.0f : g_Settings.VIDEO.REDUCEEFF;
    int32_t count = 0;
    // Rates of exactly 1 mean a single particle when the emission time runs out, not one per
    // second. On the next step a system that doesn't emit forever takes the return above.
    if (m_fRateMin == 1.0f && m_fRateMax == 1.0f) {
        count = m_fEmitTime <= 0.0f ? 1 : 0;
    } else {
        const float x = t * RandomRange(m_fRateMin, m_fRateMax) * density;
        count = static_cast<int32_t>(x);
        // Fractions are carried over so that the rate holds at any frame time. If x is 1.6 on two
        // frames running, the first emits 1 and keeps 0.6; the second reaches 1.2, emits 2 and
        // keeps 0.2.
        m_fEmitAccumulator += x - static_cast<float>(count);
        if (m_fEmitAccumulator > 1.0f) {
            const float whole = std::trunc(m_fEmitAccumulator);
            count += static_cast<int32_t>(whole);
            m_fEmitAccumulator -= whole;
        }
        if (m_bEmitForever == 0 && m_fEmitTime <= 0.0f) {
            count = 0;
        }
    }
    // A density of 0.5 lowers the cap to 100, and it never falls below 1. What exceeds the cap is
    // dropped, not carried over.
    const int32_t cap =
        parent != nullptr
            ? kMostPerFrame
            : std::max(1, static_cast<int32_t>(density * static_cast<float>(kMostPerFrame)));
    count = std::min(count, cap);
    for (int32_t i = 0; i < count; ++i) {
        Emit(parent);
    }
    return 1;
}

int CParticleSystem::UpdateWithMatrix(const Matrix& parent) {
    return EmitStep(g_fFrameElapsedTime, &parent);
}

int CParticleSystem::Update() {
    const float t = g_fFrameElapsedTime;
    // The frame that uses up the delay still returns here, so the first step comes one update
    // later.
    if (m_fStartDelay > 0.0f) {
        m_fStartDelay -= t;
        return 1;
    }
    if (m_pModel != nullptr && m_bModelPath != 0) {
        // The vertices must be filled for the new model time before the last one is read as the
        // anchor.
        m_pModel->AdvanceTime(m_fModelTime, m_bySpeedClass, m_bLoop != 0);
        m_pModel->FillVertices(m_fModelTime, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
        const Vec3 anchor = m_pModel->m_vLastVertex;
        if (UpdateWithMatrix(plat::math::MatrixTranslation(anchor.x, anchor.y, anchor.z)) == 0) {
            return 0;
        }
    } else if (EmitStep(t, nullptr) == 0) {
        return 0;
    }

    m_fFrameTimer += t;
    if (m_fFrameTimer > m_fFrameInterval) {
        // The timer is zeroed rather than reduced, so a long frame advances the texture by one
        // step at most.
        m_fFrameTimer = 0.0f;
        const int32_t last = static_cast<int32_t>(m_Frames.size()) - 1;
        const int32_t old = m_nFrame;
        ++m_nFrame;
        // With four frames last is 3, and after frame 3 a looping system goes to 0 while another
        // stays at 3. An empty list has last at -1, which std::max turns into 0.
        if (old >= last) {
            m_nFrame = m_bLoop != 0 ? 0 : std::max(last, 0);
        }
    }
    return 1;
}
