// The world's environment: loading a map's records, choosing the record for the game clock and
// the weather, the cross-fade between two records and the announced weather change.

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/render/asset_texture.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "asset/asset_access.h"
#include "effect/weapon_effect.h"
#include "platform/core/clock.h"
#include "state/state_hooks.h"
#include "world/world_file_bytes.h"
#include "world/world_mgr.h"

namespace {

constexpr uint32_t kWeatherAnnouncementDelayMs = 60000;

std::string EnvPath(int mapId) {
    char path[64];
    std::snprintf(path, sizeof path, "data/world/env/%d.env", mapId);
    return path;
}

// The four names of a record into the sky's current or next textures (each released first).
void LoadSkySet(CSky& sky, const WORLD_ENV& env, bool next) {
    // In the order of the record's names: the dome first, then the three cloud layers.
    plat::gfx::Ref<plat::gfx::ITexture>* slots[kEnvSkyTextures] = {
        next ? &sky.m_pNextDomeTexture : &sky.m_pDomeTexture,
        next ? &sky.m_NextCloudTextures[0] : &sky.m_CloudTextures[0],
        next ? &sky.m_NextCloudTextures[1] : &sky.m_CloudTextures[1],
        next ? &sky.m_NextCloudTextures[2] : &sky.m_CloudTextures[2],
    };
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    for (int i = 0; i < kEnvSkyTextures; ++i) {
        slots[i]->Reset();
        // The slot was released just before, so an empty name means no texture for that layer, not
        // the previous one.
        if (env.skyTextures[i][0] == '\0' || device == nullptr) {
            continue;
        }
        char path[300];
        std::snprintf(path, sizeof path, "data/sky/%s", env.skyTextures[i]);
        LoadTextureFromAsset(path, device, *slots[i]);
    }
}

void ReleaseNextSky(CSky& sky) {
    sky.m_pNextDomeTexture.Reset();
    for (auto& t : sky.m_NextCloudTextures) {
        t.Reset();
    }
}

// A span set by FadeOutSkyEffect overrides the record's own length. Otherwise the scale is divided
// by 12 and cut to a whole number before the multiplication: a scale of 60 and a length of 100
// give 5 * 100 = 500 ms. A negative result counts as 0, which ends the fade on its first step.
uint32_t TransitionSpanMs(const CWorldMgr& world, const WORLD_ENV& to) {
    if (world.envTransitionSpan != 0) {
        return world.envTransitionSpan;
    }
    const int64_t span = static_cast<int64_t>(world.envTransitionScale / 12) * to.transitionLength;
    return span > 0 ? static_cast<uint32_t>(span) : 0;
}

}  // namespace

// Switches only the effect's first emitter. The index is not checked here, so callers must keep it
// inside weatherEffects.
void SetWeatherEffect(CWorldMgr& world, int index, bool on) {
    CWeaponEffect* effect = world.weatherEffects[index].get();
    if (effect == nullptr || effect->m_Emitters.empty()) {
        return;
    }
    effect->m_Emitters.front()->m_bDisabled = on ? 0 : 1;
}

// With map effects off, nothing is read and the call still succeeds. A map without a file of its
// own borrows that of map 1, and the message appears only when that is absent too.
bool CWorldMgr::LoadWorldEnv(uint16_t mapId) {
    if (g_Settings.ADVANCED.MAPEFFECTS == 0) {
        return true;
    }
    std::string path = EnvPath(mapId);
    WorldFileBytes bytes;
    if (!ReadWorldAssetBytes(path, bytes)) {
        path = EnvPath(1);
        if (!ReadWorldAssetBytes(path, bytes)) {
            char text[64];
            std::snprintf(text, sizeof text, "Open World Env Failed! [%d]", mapId);
            if (const auto& show = GetStateHooks().showModalMessage) {
                show(text);
            }
            return false;
        }
    }
    if (!ReadWorldEnv(bytes, envKeys, path.c_str())) {
        return false;
    }
    // Must come before the selection, which returns -1 while a fade is marked as running.
    envTransition = 0;
    ApplyEnvironment(SelectEnvironment(), false);
    return true;
}

// Returns the first record in file order whose span holds the game time, both ends included, or -1
// for none. Times compare as hour * 100 + minute, so 17:24 is 1724. A record with its start after
// its end matches no time, so a span across midnight takes two records.
int CWorldMgr::SelectEnvironment() const {
    if (envTransition != 0 || envKeys.empty()) {
        return -1;
    }
    int hour = 0;
    int minute = 0;
    GetGameClock(&hour, &minute);
    const int32_t t = hour * 100 + minute;
    const bool raining = sky != nullptr && sky->m_Rain.m_bActive != 0;
    for (size_t i = 0; i < envKeys.size(); ++i) {
        const WORLD_ENV& env = envKeys[i];
        if (env.startTime > t || t > env.endTime) {
            continue;
        }
        // While an announcement is pending, the time alone decides and the record's weather is
        // ignored.
        if (weatherAnnouncement.flag != 0 || env.weather == (raining ? 1 : 0)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An index outside the records, such as the -1 of SelectEnvironment, changes nothing, so the
// environment in force stays.
void CWorldMgr::ApplyEnvironment(int index, bool transition) {
    if (index < 0 || static_cast<size_t>(index) >= envKeys.size()) {
        return;
    }
    const bool mapEffects = g_Settings.ADVANCED.MAPEFFECTS != 0;
    // Drops any span left by an earlier FadeOutSkyEffect, so this fade takes the record's own
    // length.
    envTransitionSpan = 0;
    if (transition) {
        envTransition = 1;
        envToIndex = index;
        envTo = envKeys[static_cast<size_t>(index)];
        // The fade starts from the colours now shown. If it interrupts another fade, those are the
        // half-blended ones, and nothing jumps.
        envFrom = envCurrent;
        envTransitionEnd = plat::Milliseconds() + TransitionSpanMs(*this, envTo);
        if (mapEffects && sky) {
            LoadSkySet(*sky, envTo, true);
        }
    } else {
        envTransition = 0;
        envToIndex = index;
        envTo = envCurrent = envFrom = envKeys[static_cast<size_t>(index)];
        envTransitionEnd = 0;
        if (mapEffects && sky) {
            ReleaseNextSky(*sky);
            LoadSkySet(*sky, envCurrent, false);
        }
    }
    // Set when the fade starts, not when it ends, so StepEnvironment does not start the same fade
    // again once it is over.
    envIndex = index;
}

void CWorldMgr::StepEnvironment() {
    const uint32_t now = plat::Milliseconds();
    if (weatherAnnouncement.flag != 0 &&
        now - weatherAnnouncement.time > kWeatherAnnouncementDelayMs) {
        EndWeatherAnnouncement();
    }
    // During a fade this is -1, which ApplyEnvironment ignores, so a running fade is not restarted
    // from here.
    const int i = SelectEnvironment();
    if (i != envIndex) {
        ApplyEnvironment(i, true);
    }
    if (envTransition == 0) {
        return;
    }
    const uint32_t span = TransitionSpanMs(*this, envTo);
    // As a signed value, a time past the end comes out negative instead of as a huge number.
    const int32_t left = static_cast<int32_t>(envTransitionEnd - now);
    // A zero-length cross-fade ends on its first step.
    if (left < 0 || span == 0) {
        envCurrent = envTo;
        envTransition = 0;
        envTransitionEnd = 0;
        envTransitionSpan = 0;
        envBlend = 1.0f;
        if (sky) {
            ReleaseNextSky(*sky);
            LoadSkySet(*sky, envCurrent, false);
        }
        return;
    }
    // With 500 ms left of 2000, f is 0.75, and a component going from 100 to 200 stands at 175.
    // Each step blends from envFrom, not from the last result, so rounding does not add up.
    const float f = 1.0f - static_cast<float>(left) / static_cast<float>(span);
    envBlend = f;
    const auto blend = [f](int32_t from, int32_t to) {
        return static_cast<int32_t>(static_cast<float>(from) + static_cast<float>(to - from) * f);
    };
    for (int c = 0; c < 3; ++c) {
        envCurrent.lightColour[c] = blend(envFrom.lightColour[c], envTo.lightColour[c]);
        envCurrent.fogColour[c] = blend(envFrom.fogColour[c], envTo.fogColour[c]);
        envCurrent.skyColour[c] = blend(envFrom.skyColour[c], envTo.skyColour[c]);
    }
    for (int k = 0; k < 6; ++k) {
        envCurrent.lightFactors[k] =
            envFrom.lightFactors[k] + (envTo.lightFactors[k] - envFrom.lightFactors[k]) * f;
    }
}

// Fades to the record that fits the time and the rain flag as they stand at the call, over the
// given length instead of the record's own.
void CWorldMgr::FadeOutSkyEffect(uint32_t milliseconds) {
    if (g_Settings.ADVANCED.MAPEFFECTS == 0 || envKeys.empty()) {
        return;
    }
    // The record for the clear sky, chosen as if no cross-fade ran.
    const int32_t running = envTransition;
    envTransition = 0;
    const int clear = SelectEnvironment();
    envTransition = running;
    // A record already in force needs no fade, but one still fading in is started again with the
    // new length.
    if (clear < 0 || (clear == envIndex && running == 0)) {
        return;
    }
    ApplyEnvironment(clear, true);
    // Must follow ApplyEnvironment, which clears the span and sets the end from the record's
    // length. Span and end have to agree, since the blend is their ratio.
    envTransitionSpan = milliseconds;
    envTransitionEnd = plat::Milliseconds() + milliseconds;
}

// Carries out the announced change: state 0 starts the rain, and any other state only clears the
// announcement.
void CWorldMgr::EndWeatherAnnouncement() {
    if (weatherAnnouncement.state == 0) {
        if (sky) {
            sky->m_Rain.m_bActive = 1;
            sky->m_Snow.m_bActive = 0;
        }
        g_SoundManager.PlayRain();
        const int n = weatherAnnouncement.intensity;
        if (n != 0) {
            // Of effects 0 to 5 only number intensity + 2 stays on, so intensity 1 leaves effect
            // 3; effect 6 joins it at any intensity but 0.
            for (int e = 0; e < 6; ++e) {
                SetWeatherEffect(*this, e, e == n + 2);
            }
            SetWeatherEffect(*this, 6, true);
        } else {
            for (int e = 0; e < kWeatherEffects; ++e) {
                SetWeatherEffect(*this, e, false);
            }
        }
    }
    weatherAnnouncement.flag = 0;
    weatherAnnouncement.time = 0;
    weatherAnnouncement.intensity = 0;
    weatherAnnouncement.state = 2;
}

namespace {

// A brightening divisor of 0 or less counts as 1, so no colour becomes infinite.
float Brighten(int32_t component, float divisor) {
    const float c = static_cast<float>(component) / 255.0f;
    const float d = divisor > 0.0f ? divisor : 1.0f;
    // Divides the distance to white: 102 is 0.4, and a divisor of 2 gives 1 - 0.6 / 2 = 0.7. A
    // divisor of 1 changes nothing.
    return 1.0f - (1.0f - c) / d;
}

// Opaque, with red in the high colour byte and each component clamped: {300, 128, -5} becomes
// 0xFFFF8000.
uint32_t PackFog(const int32_t (&rgb)[3]) {
    const auto byte = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]);
}

}  // namespace

void CWorldMgr::ApplyEnvironmentLighting(int kind) {
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    using plat::gfx::MaterialSource;
    using plat::gfx::RenderState;
    // A dungeon without sky gets fixed white light and grey fog. Nothing is saved on this path, so
    // RestoreLighting tests the same condition and leaves the device alone.
    if (isDungeon != 0 && dungeonSky == 0) {
        plat::gfx::Material material = device->GetMaterial();
        material.diffuse = material.ambient = {1, 1, 1, 1};
        device->SetMaterial(material);
        device->SetRenderState(RenderState::Ambient, 0xFFFFFFFFu);
        device->SetRenderState(RenderState::AmbientMaterialSource, MaterialSource::Material);
        device->SetRenderState(RenderState::DiffuseMaterialSource, MaterialSource::Color1);
        device->SetRenderState(RenderState::FogColor, 0xFF969696u);
        CRenderDevice::Get().m_dwFogColor = 0xFF969696u;
        plat::gfx::Light light;
        device->GetLight(0, light);
        light.diffuse = light.ambient = {1, 1, 1, 1};
        device->SetLight(0, light);
        return;
    }
    if (kind < 0 || kind > 3) {
        return;
    }
    device->SetRenderState(RenderState::AmbientMaterialSource, MaterialSource::Material);
    device->SetRenderState(RenderState::DiffuseMaterialSource, MaterialSource::Color1);
    // Saved, as light 0 is below, for RestoreLighting. A second call before the restore would save
    // the already changed state instead.
    envLight.material = device->GetMaterial();
    const WORLD_ENV& env = envCurrent;
    const float d = kind == 0   ? env.lightFactors[2]
                    : kind == 3 ? env.lightFactors[3]
                                : env.lightFactors[4];
    const float r = Brighten(env.lightColour[0], d);
    const float g = Brighten(env.lightColour[1], d);
    const float b = Brighten(env.lightColour[2], d);
    plat::gfx::Material material = envLight.material;
    material.diffuse = material.ambient = {r, g, b, envLight.material.diffuse.a};
    device->SetMaterial(material);
    device->SetRenderState(RenderState::Ambient, 0xFFFFFFFFu);
    const auto byte = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
    };
    envLight.colour = 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
    const uint32_t fog = PackFog(env.fogColour);
    device->SetRenderState(RenderState::FogColor, fog);
    CRenderDevice::Get().m_dwFogColor = fog;
    device->GetLight(0, envLight.light);
    if (kind == 3) {
        plat::gfx::Light light = envLight.light;
        // The factors darken: 0.25 leaves 0.75 of full light, and the defaults 0 and 1 give full
        // diffuse and no ambient.
        const float diffuse = 1.0f - env.lightFactors[0];
        const float ambient = 1.0f - env.lightFactors[1];
        light.diffuse = {diffuse, diffuse, diffuse, light.diffuse.a};
        light.ambient = {ambient, ambient, ambient, light.ambient.a};
        device->SetLight(0, light);
    }
}

// Puts back only the material and light 0; the render states and the fog colour stay as set.
void CWorldMgr::RestoreLighting() {
    plat::gfx::IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr || (isDungeon != 0 && dungeonSky == 0)) {
        return;
    }
    device->SetMaterial(envLight.material);
    device->SetLight(0, envLight.light);
}
