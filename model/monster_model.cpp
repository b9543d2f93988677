/*
 * Turns the names a list gave a model into loaded files and frees them again, driven by a
 * reference count. Acquire loads the effect files itself, then runs LoadFiles directly or on a
 * loader thread. LoadFiles fills the part and animation slots, registers the sounds and sets
 * m_bLoaded last, which is what lets other threads look at the slots. The last Release gives back
 * both halves, and Unload joins the thread before it touches anything that thread wrote.
 */
#include "model/monster_model.h"

#include <cstdio>
#include <string>

#include "app/render/frame_time.h"
#include "app/render/texture.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "corelibs/qzcommon/reference_count.h"
#include "model/skinned_mesh.h"
#include "platform/core/log_line.h"

namespace {

// The rows stand in the order of the MonsterKind values, because MonsterKindFolders uses the kind
// as the index. A new kind needs a row here and a higher bound there.
constexpr MonsterFolders kKindFolders[5] = {
    {"Data/Monster/3DC", "Data/Monster/DDS", "Data/Monster/ANI"},
    {"Data/Npc/3DC", "Data/Npc/DDS", "Data/Npc/ANI"},
    {"Data/Strip/3DC", "Data/Strip/DDS", "Data/Strip/ANI"},
    {"Data/Vehicle/3DC", "Data/Vehicle/DDS", "Data/Vehicle/ANI"},
    {"Data/Character/Wing/3DC", "Data/Character/Wing/DDS", "Data/Character/Wing/ANI"},
};

// The word LOAD in a list marks a slot without a file, just as an empty name does. The comparison
// is exact, so "load" would be taken for a file name.
bool NamesAnimation(std::string_view name) {
    return !name.empty() && name != "LOAD";
}

}  // namespace

const MonsterFolders& MonsterKindFolders(uint8_t kind) {
    return kKindFolders[kind < 5 ? kind : 0];
}

int MonsterSoundBufferCount() {
    return lobbyModelLoad != 0 ? 5 : 3;
}

bool LoadMonsterModel(CMonsterModel& model, int soundBuffers) {
    return model.LoadFiles(soundBuffers);
}

CMonsterModel::CMonsterModel() = default;

CMonsterModel::~CMonsterModel() {
    // This runs whatever the reference count is. The join inside it must happen before the members
    // go, since destroying a joinable std::thread ends the program.
    Unload();
    ReleaseEffects();
}

void CMonsterModel::JoinLoader() {
    if (m_LoaderThread.joinable()) {
        m_LoaderThread.join();
    }
}

// Only the step from 0 to 1 loads. Later references return at once, even while the loader still
// runs, so callers ask IsLoaded() before they rely on the files. The result of the load is not
// passed on: a model whose load failed keeps its reference and stays not loaded.
CMonsterModel* CMonsterModel::Acquire() {
    if (m_nRefCount != 0) {
        ++m_nRefCount;
        return this;
    }
    // The duplicate count is read here, on the caller's thread: the lobby sets its flag only
    // around its own calls.
    const int soundBuffers = MonsterSoundBufferCount();
    // Assigning to a std::thread that is still joinable would end the program.
    JoinLoader();
    // The effect files are loaded on both roads, so that a model is the same either way.
    LoadEffects();
    m_nRefCount = 1;
    if (g_Settings.m_bBackgroundLoading != 0) {
        // The thread works on this very object, so the model has to stay alive until JoinLoader
        // returns.
        m_LoaderThread =
            std::thread([this, soundBuffers] { LoadMonsterModel(*this, soundBuffers); });
    } else {
        LoadMonsterModel(*this, soundBuffers);
    }
    return this;
}

void CMonsterModel::Release() {
    qz::DropReference(m_nRefCount, [this] {
        // The effect files were loaded on the calling thread, so they can go before the loader is
        // joined.
        ReleaseEffects();
        Unload();
    });
}

void CMonsterModel::LoadEffects() {
    for (int i = 0; i < kMonsterEffectCount; ++i) {
        if (m_EffectNames[i].empty()) {
            continue;
        }
        // ReleaseEffects keeps the objects, so a later first reference finds them here and loads
        // them again instead of making new ones.
        if (!m_pEffects[i]) {
            m_pEffects[i] = std::make_unique<CEffectData>();
        }
        CEffectData& effect = *m_pEffects[i];
        if (effect.SetPath(std::string(kMonsterEffectFolder) + "/" +
                           std::string(m_EffectNames[i]))) {
            effect.Load();
        }
    }
}

void CMonsterModel::ReleaseEffects() {
    for (const auto& effect : m_pEffects) {
        if (effect) {
            effect->Release();
        }
    }
}

// Slots already filled are skipped, so a call after a failed one goes on with what is missing.
// Every early return leaves m_bLoaded at 0 and the sounds unregistered.
bool CMonsterModel::LoadFiles(int soundBuffers) {
    if (IsLoaded()) {
        return true;
    }
    // Set before the first file is read, so that Unload also frees a load that stopped halfway.
    m_bHolds = true;
    const MonsterFolders& folders = MonsterKindFolders(m_byKind);
    const int parts = m_nPartCount < kMonsterMaxParts ? m_nPartCount : kMonsterMaxParts;
    for (int i = 0; i < parts; ++i) {
        if (!m_MeshNames[i].empty() && !m_pMeshes[i]) {
            auto mesh = std::make_unique<C3DCMesh>();
            // The names are string views without a promised terminator; the temporary std::string
            // supplies one for the C string parameter.
            mesh->SetFile(folders.meshes, std::string(m_MeshNames[i]).c_str(), false, false);
            // A mesh that does not load stays empty and the model goes on without it.
            mesh->AcquireSoftware();
            m_pMeshes[i] = std::move(mesh);
        }
        if (!m_TextureNames[i].empty() && !m_pTextures[i]) {
            auto texture = std::make_unique<CTexture>();
            texture->SetFile(folders.textures, std::string(m_TextureNames[i]).c_str(), 0);
            texture->AddRef();
            const bool loaded = static_cast<bool>(texture->m_pTexture);
            // The texture goes into its slot before the result is looked at, so Unload releases
            // its reference even when the load failed.
            m_pTextures[i] = std::move(texture);
            if (!loaded) {
                return false;
            }
        }
    }
    for (int slot = 0; slot < kMonsterAnimationSlots; ++slot) {
        if (!NamesAnimation(m_AnimationNames[slot]) || m_pAnimations[slot]) {
            continue;
        }
        auto animation = std::make_unique<CAniData>();
        animation->SetPath(std::string(m_AnimationNames[slot]).c_str());
        if (!animation->LoadFromFolder(folders.animations)) {
            return false;
        }
        m_pAnimations[slot] = std::move(animation);
    }
    LoadSounds(soundBuffers);
    // Last: everything above is visible to a thread that sees the flag.
    m_bLoaded.store(1, std::memory_order_release);
    return true;
}

// Monster 2, sound 3 gives 0x00020000 + 0xFF0000 + 3 = 0x01010003. Groups can overlap: monster 2,
// sound 0 and NPC 17 both give 0x01010000, the case LoadSounds logs. The cast to uint16_t keeps a
// negative index from spreading its sign into the upper bits.
uint32_t CMonsterModel::SoundId(int k) const {
    const uint32_t base = static_cast<uint32_t>(static_cast<uint16_t>(m_nIndex)) << 16;
    if (m_byKind == kMonsterKindMonster && k >= 0 && k < kMonsterSoundCount) {
        return base + 0xFF0000u + static_cast<uint32_t>(k);
    }
    if (m_byKind == kMonsterKindNpc && k == 0) {
        return base + 0xF00000u;
    }
    return 0;
}

void CMonsterModel::LoadSounds(int soundBuffers) {
    const int count = m_byKind == kMonsterKindMonster ? kMonsterSoundCount
                      : m_byKind == kMonsterKindNpc   ? 1
                                                      : 0;
    CSoundPool& pool = g_SoundManager.GetIdPool();
    for (int k = 0; k < count; ++k) {
        if (m_SoundNames[k].empty()) {
            continue;
        }
        const uint32_t id = SoundId(k);
        const std::string name(m_SoundNames[k]);
        if (pool.Load(name, id, soundBuffers, true) != nullptr) {
            // Only ids that this model's own Load calls obtained are recorded, so UnloadSounds
            // does not take away a sound that belongs to another model.
            m_RegisteredSounds[m_nRegisteredSounds++] = id;
        } else if (pool.Find(id) != nullptr) {
            // Ids add the index to the group, so two models can meet on one id: the first keeps
            // it, and only it unloads it.
            plat::LogLinef(
                "model %d of kind %d: sound id 0x%08X of \"%s\" is taken by another "
                "model; the sound is not loaded",
                m_nIndex, m_byKind, id, name.c_str());
        }
    }
}

void CMonsterModel::UnloadSounds() {
    CSoundPool& pool = g_SoundManager.GetIdPool();
    for (int i = 0; i < m_nRegisteredSounds; ++i) {
        pool.Unload(m_RegisteredSounds[i]);
    }
    m_nRegisteredSounds = 0;
}

void CMonsterModel::Unload() {
    // The join comes before m_bHolds is read, because the loader writes that flag too.
    JoinLoader();
    // A model never loaded has nothing to free (the lists delete thousands of them).
    if (!m_bHolds) {
        return;
    }
    m_bHolds = false;
    UnloadSounds();
    for (auto& animation : m_pAnimations) {
        animation.reset();
    }
    for (auto& texture : m_pTextures) {
        if (texture) {
            // Gives back the reference LoadFiles took with AddRef before the object is deleted;
            // the meshes below do the same for AcquireSoftware.
            texture->Release();
            texture.reset();
        }
    }
    for (auto& mesh : m_pMeshes) {
        if (mesh) {
            mesh->Release();
            mesh.reset();
        }
    }
    m_bLoaded.store(0, std::memory_order_release);
}

CAniData* CMonsterModel::GetAnimation(int32_t slot) const {
    // As an unsigned number a negative slot becomes huge (-1 is 4294967295), so one comparison
    // rejects both ends.
    if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(kMonsterAnimationSlots) ||
        !IsLoaded()) {
        return nullptr;
    }
    CAniData* animation = m_pAnimations[static_cast<size_t>(slot)].get();
    return animation != nullptr && animation->IsLoaded() ? animation : nullptr;
}

MONSTER_ATTACHMENT CMonsterModel::GetAttachment(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Attachments.size()) {
        return {};
    }
    return m_Attachments[static_cast<size_t>(index)];
}

// To be called once IsLoaded() is true: the slots are read here without asking the flag.
void CMonsterModel::DrawParts(const CAniData* animation, plat::gfx::IDevice& device) {
    for (int32_t p = 0; p < m_nPartCount && p < kMonsterMaxParts; ++p) {
        C3DCMesh* mesh = m_pMeshes[static_cast<size_t>(p)].get();
        if (mesh == nullptr) {
            continue;
        }
        mesh->PollAsyncLoad();
        if (CTexture* texture = m_pTextures[static_cast<size_t>(p)].get()) {
            if (!texture->m_pTexture) {
                texture->Reload();
            }
            texture->Apply();
        } else {
            // Without this the part would be drawn with the texture the previous draw left on
            // stage 0.
            device.SetTexture(0, nullptr);
        }
        // The draw reads a vertex buffer shared through the render device, so each part is skinned
        // immediately before its own draw.
        mesh->SkinSoftware(animation);
        mesh->DrawSoftwareSkinned(device);
    }
}
