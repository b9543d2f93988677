// A world whose frame steps can be watched: each step it runs writes one line, the steps that
// reach outside the world (sound, listener, sky, frustum, battle music) write their arguments
// instead of acting, and the entity steps can be given a move so a test sees what was measured
// before it. The fixture puts the frame time, the settings, the scene camera, the game state and
// the frame's throttles back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/program/program_state.h"
#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "app/settings/view_range.h"
#include "scene/render/camera.h"
#include "state/game_data.h"
#include "tests/world/world_fixture.h"
#include "world/world_frame.h"

namespace world_test {

class RecordingWorld : public CWorldMgr {
public:
    std::vector<std::string> log;
    // Run by the entity steps before they log, so a test can move an entity during its step.
    std::function<void(CCharacter&)> onCharacterStep;
    std::function<void(CMonster&)> onMonsterStep;
    bool realFrustum = false;

    // The lines that start with one of the prefixes, in order.
    std::vector<std::string> Lines(std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> out;
        for (const std::string& line : log) {
            for (const char* p : prefixes) {
                if (line.rfind(p, 0) == 0) {
                    out.push_back(line);
                    break;
                }
            }
        }
        return out;
    }

protected:
    void Log(const std::string& line) { log.push_back(line); }
    static std::string Number(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
        return text;
    }

    void RunDeferredVolley() override { Log("volley"); }
    void RunTimedEvents() override { Log("timed events"); }
    void UpdateSky() override { Log("sky"); }
    void UpdateWorldSound(const Vec3& eye, uint32_t ms) override {
        Log("sound " + Number(eye.x) + " " + Number(eye.z) + " " + std::to_string(ms));
    }
    void SetSoundListener(const Vec3& p, const Vec3& front, const Vec3& top) override {
        Log("listener " + Number(p.x) + " " + Number(p.y) + " " + Number(p.z) + " front " +
            Number(front.x) + " " + Number(front.y) + " " + Number(front.z) + " top " +
            Number(top.x) + " " + Number(top.y) + " " + Number(top.z));
    }
    void RebuildFrustum(float distance) override {
        Log("frustum " + Number(distance));
        if (realFrustum) {
            CWorldMgr::RebuildFrustum(distance);
        }
    }
    void UpdateWorldEffects() override {
        Log("world effects");
        CWorldMgr::UpdateWorldEffects();
    }
    void UpdateKeyedEffects() override {
        Log("keyed effects");
        CWorldMgr::UpdateKeyedEffects();
    }
    void CollectGridEffects(int x, int z) override {
        Log("collect " + std::to_string(x) + " " + std::to_string(z));
        CWorldMgr::CollectGridEffects(x, z);
    }
    void UpdateGridEffects() override {
        Log("grid effects");
        CWorldMgr::UpdateGridEffects();
    }
    void UpdateArrows() override { Log("arrows"); }
    void UpdateMeteors() override { Log("meteors"); }
    void UpdateHitNumbers() override {
        Log("numbers");
        CWorldMgr::UpdateHitNumbers();
    }
    void UpdateMonsters() override {
        Log("monsters");
        CWorldMgr::UpdateMonsters();
    }
    void UpdateNpcs() override {
        Log("npcs");
        CWorldMgr::UpdateNpcs();
    }
    void UpdateCharacters() override {
        Log("characters");
        CWorldMgr::UpdateCharacters();
    }
    void SetBattleMusic(bool on) override { Log(std::string("battle music ") + (on ? "1" : "0")); }
    void UpdateCorpses() override {
        Log("corpses");
        CWorldMgr::UpdateCorpses();
    }
    void UpdateEffectSlots() override {
        Log("marker slots");
        CWorldMgr::UpdateEffectSlots();
    }
    void RunDelayedSkillResults() override { Log("skill results"); }
    void UpdateScreenDistortionStep() override { Log("distortion"); }
    void StepCharacter(CCharacter& c) override {
        if (onCharacterStep) {
            onCharacterStep(c);
        }
        Log("step character " + std::to_string(c.objectId));
    }
    void StepOtherCharacter(CCharacter& c) override {
        Log("step other " + std::to_string(c.objectId));
    }
    void StepMonster(CMonster& m) override {
        if (onMonsterStep) {
            onMonsterStep(m);
        }
        Log("step monster " + std::to_string(m.objectId));
    }
    void StepNpc(CNpc& n) override { Log("step npc " + std::to_string(n.objectId)); }
    void StepCorpse(CCharacter& c) override { Log("step corpse " + std::to_string(c.objectId)); }
};

// Planes that hold every point (value -1000 for each).
inline std::array<plat::math::Plane, 6> OpenPlanes() {
    std::array<plat::math::Plane, 6> planes;
    planes.fill({0.0f, 0.0f, 0.0f, -1000.0f});
    return planes;
}

class WorldFrameTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ResetWorldFrameState();
        ResetSettings();
        g_GameData.Reset();
        g_Camera.SetDefaults();
        g_Camera.m_Planes = OpenPlanes();
        g_fFrameElapsedTime = 0.02f;
        g_SceneState = kSceneInGame;
    }
    void TearDown() override {
        world_.ClearWorld(true);
        ResetWorldFrameState();
        ResetSettings();
        g_GameData.Reset();
        g_Camera.SetDefaults();
        g_fFrameElapsedTime = 0.0f;
        g_SceneState = kSceneStart;
        WorldTest::TearDown();
    }

    // A player character added to the world at a point.
    CCharacter* AddPlayer(uint32_t id, Vec3 at, uint8_t country = 1) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->kind = kCharacterKindPlayer;
        c->country = country;
        c->position[0] = at.x;
        c->position[1] = at.y;
        c->position[2] = at.z;
        return world_.AddCharacter(std::move(c));
    }
    // The own player at the origin, facing +z.
    CCharacter* AddOwnPlayer(Vec3 at = {0.0f, 0.0f, 0.0f}) {
        CCharacter* own = AddPlayer(1, at, g_GameData.m_CharCountry);
        own->direction[2] = 1.0f;
        world_.myCharacter = own;
        return own;
    }

    RecordingWorld world_;
};

}  // namespace world_test
