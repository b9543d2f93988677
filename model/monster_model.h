#pragma once
// CMonsterModel: one model of a MON list (a monster, NPC, gamble-area figure, vehicle or wing):
// up to ten parts (3DC mesh and texture), nine animations by motion slot, four sounds, five
// effect files, the height and the attachment points of its bone effects. The list creates it
// with its names; the first reference loads its files, the last frees them and the list keeps
// the empty model for the next reference.
//
// Threads: with background loading on, the first reference loads the effect files on the
// caller's thread and starts one loader thread for the meshes, textures, animations and sounds.
// IsLoaded() turns true (release order) after everything the thread made; until then the main
// thread touches none of it. Reference counts belong to the main thread. Unloading joins the
// thread before anything is freed.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/animation.h"
#include "tables/excelxml/effect_data.h"

class C3DCMesh;
namespace plat::gfx {
class IDevice;
}
class CTexture;

inline constexpr int kMonsterMaxParts = 10;
inline constexpr int kMonsterAnimationSlots = 9;
inline constexpr int kMonsterSoundCount = 4;
inline constexpr int kMonsterEffectCount = 5;

// The kinds of model list: the folders their files come from and whether they have sounds.
enum MonsterKind : uint8_t {
    kMonsterKindMonster = 0,
    kMonsterKindNpc = 1,
    kMonsterKindStrip = 2,
    kMonsterKindVehicle = 3,
    kMonsterKindWing = 4,
};

struct MonsterFolders {
    const char* meshes;
    const char* textures;
    const char* animations;
};

// The folders of a kind; those of monsters for a kind above 4.
const MonsterFolders& MonsterKindFolders(uint8_t kind);
inline constexpr const char* kMonsterEffectFolder = "data/Effect";
inline constexpr const char* kMonsterSoundFolder = "data/sound";

struct MONSTER_ATTACHMENT {
    int32_t bone = -1;
    int32_t effectId = -1;
};

class CMonsterModel {
public:
    CMonsterModel();
    virtual ~CMonsterModel();
    CMonsterModel(const CMonsterModel&) = delete;
    CMonsterModel& operator=(const CMonsterModel&) = delete;

    // A reference; the first loads the model (see the threads note above).
    CMonsterModel* Acquire();
    // Drops a reference; the last releases the effect files and unloads. Nothing at 0.
    void Release();
    // The loaded animation of a motion slot; null for a slot outside 0..8, an empty slot, or a
    // model or animation not loaded yet.
    CAniData* GetAnimation(int32_t slot) const;
    // The attachment point; bone and effect id -1 for an index the model does not have.
    MONSTER_ATTACHMENT GetAttachment(int32_t index) const;

    // Loads what is missing on the calling thread: meshes (CPU layout; a missing one stays
    // empty), textures (a failure ends the load with false), animations (a failure deletes it
    // and ends the load with false), then the sounds, then marks the model loaded. What loaded
    // stays. True at once when loaded. soundBuffers is the duplicate count of each sound.
    bool LoadFiles(int soundBuffers);
    // Registers the model's sounds in the sound manager's id pool (monsters all four, NPCs the
    // first; other kinds none). An id another model holds is left to it and logged.
    void LoadSounds(int soundBuffers);
    // Unregisters the ids this model registered.
    void UnloadSounds();
    // Joins the loader thread, unloads the sounds, deletes the animations, releases and deletes
    // the textures and meshes, clears loaded.
    void Unload();
    // Waits for the loader thread, if any.
    void JoinLoader();
    // Draws each part skinned on the processor in the animation's pose with its texture on stage 0
    // (a texture that lost its surface is read again; a part without one draws untextured).
    void DrawParts(const CAniData* animation, plat::gfx::IDevice& device);

    bool IsLoaded() const { return m_bLoaded.load(std::memory_order_acquire) != 0; }

    // The sound id of sound k (0..3): monsters (index << 16) + 0xFF0000 + k, NPCs
    // (index << 16) + 0xF00000; 0 for other kinds and for an NPC's sounds past the first.
    uint32_t SoundId(int k) const;

    int32_t m_nPartCount = 0;
    std::array<std::unique_ptr<C3DCMesh>, kMonsterMaxParts> m_pMeshes;
    std::array<std::unique_ptr<CTexture>, kMonsterMaxParts> m_pTextures;
    int32_t m_nAttachmentCount = 0;
    std::vector<MONSTER_ATTACHMENT> m_Attachments;
    // The names are views of the list's bytes, which the list keeps while its models live. An
    // empty name names nothing.
    std::array<std::string_view, kMonsterMaxParts> m_MeshNames;
    std::array<std::string_view, kMonsterMaxParts> m_TextureNames;
    std::array<std::string_view, kMonsterAnimationSlots> m_AnimationNames;
    std::array<std::string_view, kMonsterSoundCount> m_SoundNames;
    std::array<std::string_view, kMonsterEffectCount> m_EffectNames;
    uint8_t m_byOpacity = 255;
    uint8_t m_byKind = 0;
    float m_fHeight = 0.0f;
    int16_t m_nIndex = 0;
    // The effect file of each named slot, made by the first reference (null before and for an
    // unnamed slot).
    std::array<std::unique_ptr<CEffectData>, kMonsterEffectCount> m_pEffects;
    std::array<std::unique_ptr<CAniData>, kMonsterAnimationSlots> m_pAnimations;
    int16_t m_nRefCount = 0;

private:
    // Each named effect slot's file from data/Effect, on the calling thread.
    void LoadEffects();
    void ReleaseEffects();

    std::thread m_LoaderThread;
    std::atomic<int32_t> m_bLoaded{0};
    // The ids this model's loads registered (written by the loader, read after the join).
    std::array<uint32_t, kMonsterSoundCount> m_RegisteredSounds{};
    int32_t m_nRegisteredSounds = 0;
    // Something was loaded since the last unload (set by the loads, cleared by Unload after the
    // join).
    bool m_bHolds = false;
};

// 5 while lobbyModelLoad is set, else 3.
int MonsterSoundBufferCount();
// The same as model.LoadFiles, with each sound taking 5 duplicate buffers while a lobby scene
// loads its models (lobbyModelLoad) and 3 otherwise. A loader thread is given the count its
// starter read, since the lobby sets its flag only around its own calls.
bool LoadMonsterModel(CMonsterModel& model, int soundBuffers = MonsterSoundBufferCount());
