#pragma once
// CSky: the sky around the player. A textured dome, up to three flat cloud planes that scroll
// slowly, the map's second dome ([ADVANCED] MAPEFFECTS), the snow and rain particle systems and a
// lens flare. Each frame it follows the player, takes its colours from the environment record in
// force or from a day cycle over the time of day, and scrolls the clouds.
//
// The world owns the sky; every value of the world it needs comes in an SSkyEnvironment the
// caller fills, so nothing here reaches into the world. Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gfx/device.h"
#include "platform/math/types.h"

class C3DOMesh;
class CParticleSystem;

// What the sky reads of the world each frame.
struct SSkyEnvironment {
    // The environment record in force: its sky and light colours (red, green, blue) and its
    // light factors (index 5 divides the cloud colour's distance from white).
    std::array<uint8_t, 3> skyColour{255, 255, 255};
    std::array<uint8_t, 3> lightColour{255, 255, 255};
    std::array<float, 6> lightFactors{1, 1, 1, 1, 1, 1};
    float envBlend = 0.0f;            // 0..1 progress of a sky cross-fade
    int32_t envTransition = 0;        // a cross-fade runs
    int32_t skyEnabled = 1;           // 0: the day cycle keeps its night values, no lens flare
    int32_t dungeonSky = 0;           // a dungeon draws its sky
    int32_t dungeon = 0;              // the world is a dungeon
    uint32_t timeOfDay = 0;           // the game state's value; its low 16 bits are the day's time
    float eyeHeight = 1.0f;           // the camera eye's height
    plat::math::Vec3 playerPosition;  // the own player
};

// One falling weather: its particle system (made from the weather effect file) and whether it
// falls now. Particles already in the air finish after the flag drops.
class CWeather {
public:
    CWeather();
    virtual ~CWeather();
    CWeather(const CWeather&) = delete;
    CWeather& operator=(const CWeather&) = delete;

    // New particles start around the emission centre while active; the system steps on with
    // the frame time.
    void Update(const plat::math::Vec3& centre);
    void Render();

    std::unique_ptr<CParticleSystem> m_pParticleSystem;
    int32_t m_bActive = 0;

protected:
    // Replaces the system with one from template `index` of the weather effect file (row 7):
    // 1, or 0 when none is made.
    int32_t CreateFromTemplate(int32_t index);
};

class CSnow : public CWeather {
public:
    // Template 0 of the weather file.
    int32_t Create();
};

class CRain : public CWeather {
public:
    // Template 2 of the weather file, with an emission box of half size (10, 0, 10).
    int32_t Create();
};

inline constexpr int32_t kLensflareTextures = 7;

class CLensflare {
public:
    CLensflare();
    virtual ~CLensflare() = default;

    // "Data/Lensflare/flare%d.jpg" into the textures not yet loaded; 0 at the first failure.
    int32_t Load();
    // The flare elements toward the screen centre from where the sun lands (device view and
    // projection), with its intensity; nothing when the sun is behind or far off screen.
    void Render();
    void Release();

    std::array<plat::gfx::Ref<plat::gfx::ITexture>, kLensflareTextures> m_Textures;
    plat::math::Vec3 m_vSunPosition{0.0f, 5000.0f, 10000.0f};
    float m_SunScreen[2] = {};
    float m_fIntensity = 0.0f;
};

inline constexpr int32_t kCloudPlanes = 3;

class CSky {
public:
    CSky();
    virtual ~CSky();
    CSky(const CSky&) = delete;
    CSky& operator=(const CSky&) = delete;

    // The cloud planes whose switches are on (plane 3 only with MAPEFFECTS), the dome mesh (and
    // the map dome with MAPEFFECTS), then the lens flare and the two weathers: 0 at the first
    // failure.
    int32_t Load();
    // "data/sky/<name>" into the dome and the first two planes for each non-empty name (their
    // textures released first); 0 at the first failed load.
    int32_t LoadTextures(const char* domeName, const char* cloudName1, const char* cloudName2);
    // Device objects and both meshes (the world's shutdown).
    void Release();

    void Update(const SSkyEnvironment& env);
    // Position and cloud scroll only (character creation).
    void UpdateClouds(const plat::math::Vec3& playerPosition);
    void Render(const SSkyEnvironment& env);
    void RenderWeather(const SSkyEnvironment& env);
    // The phase counter's run (each frame from the scene dispatcher).
    void UpdateTimer();

    int32_t m_bSunUp = 1;
    std::array<plat::gfx::Ref<plat::gfx::IVertexBuffer>, kCloudPlanes> m_CloudPlanes;
    plat::gfx::Ref<plat::gfx::ITexture> m_pDomeTexture;
    std::array<plat::gfx::Ref<plat::gfx::ITexture>, kCloudPlanes> m_CloudTextures;
    plat::gfx::Ref<plat::gfx::ITexture> m_pNextDomeTexture;
    std::array<plat::gfx::Ref<plat::gfx::ITexture>, kCloudPlanes> m_NextCloudTextures;
    plat::gfx::Ref<plat::gfx::ITexture> m_pMapDomeTexture;
    CSnow m_Snow;
    CRain m_Rain;
    CLensflare m_Lensflare;
    plat::math::Vec3 m_vPosition;
    float m_fBrightness = 0.0f;
    uint32_t m_dwSkyColour = 0;
    int32_t m_nPhaseCounter = 0;
    int32_t m_nPhaseMode = 3;
    uint32_t m_dwCloudColour = 0;

private:
    struct SCloudVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    void ScrollClouds();
    bool WriteCloudPlane(int32_t plane);
    void SetBlendStage(int32_t half, const SSkyEnvironment& env);

    // What the planes' buffers hold, kept here so a discarding lock can write them whole.
    SCloudVertex m_CloudVertices[kCloudPlanes][4] = {};
};

// Cloud plane geometry: height, repeat and scroll speed per second, planes 1, 2, 3.
struct SCloudPlane {
    float height;
    float repeat;
    float speed;
};
inline constexpr SCloudPlane kCloudPlaneShapes[kCloudPlanes] = {
    {1000.0f, 8.0f, 0.01f}, {1500.0f, 8.0f, 0.005f}, {4000.0f, 16.0f, 0.005f}};

// The cloud plane switches, 1 at start and cleared for good when a plane is drawn without a
// texture.
extern int32_t g_bCloudPlaneOn[kCloudPlanes];
// The dome and the map dome.
C3DOMesh& SkyDomeMesh();
C3DOMesh& MapDomeMesh();

// The colour of one cloud channel from the record's sky channel v and divisor d:
// (1 - (1 - v / 255) / d) x 255, rounded.
uint32_t CloudChannel(uint8_t v, float d);

// Switches back on, meshes freed (tests).
void ResetSkyForTests();
