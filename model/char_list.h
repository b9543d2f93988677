#pragma once
// CCharListData: the part list of one body part (or the helmet), race, sex and body kind (MLT
// file). It names the 3DC meshes and the textures that can be worn, and its entries say which
// mesh goes with which texture. The list only creates the meshes and textures with their paths;
// nothing is read from them until the appearance code takes references.
//
// File layout (little-endian): "ML2", int32 meshCount and that many names, int32 textureCount
// and that many names, int32 entryCount and that many 12-byte entries (int32 meshIndex,
// textureIndex, kind). A name is an int32 length (its terminator included) and that many bytes.
// Every count is checked against the bytes left before anything is built; a damaged file leaves
// the list empty and unloaded.
//
// Each texture comes with a mask texture in the same folder: the name without its last four
// characters followed by "_M.dds" ("cloth01.dds" gives "cloth01_M.dds"; a name of fewer than
// four characters gives just "_M.dds").
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/render/texture.h"
#include "model/skinned_mesh.h"

class qzByteReader;

// The part number of the helmet lists.
inline constexpr int32_t kHelmetPart = 255;
inline constexpr int32_t kBodyPartCount = 6;  // upper, hand, lower, foot, face, hair

struct SCharListEntry {
    int32_t meshIndex = 0;
    int32_t textureIndex = 0;  // the colour texture and its mask
    int32_t kind = 0;          // 0: the part is drawn without its mask
};

class CCharListData {
public:
    CCharListData() = default;
    virtual ~CCharListData();
    CCharListData(const CCharListData&) = delete;
    CCharListData& operator=(const CCharListData&) = delete;

    // The list of a part (0..5, or kHelmetPart), body kind, race and sex, meshes loading in the
    // background when [ADVANCED] ASYNCLOAD is 1. A race above 3 loads nothing and answers true;
    // another value outside the lists answers false.
    bool LoadPart(int32_t part, uint8_t bodyKind, uint8_t race, uint8_t sex);
    // True at once when loaded. Otherwise clears the list and reads folder/fileName: meshes in
    // folder/3DC with both flags, textures and masks in folder/DDS with asyncLoad as their
    // background flag. False for a missing or damaged file, the list left unloaded.
    bool Load(const char* folder, const char* fileName, bool asyncLoad, bool shaderLayoutAllowed);
    // The list from the bytes of a file of the given folder. False (the reader's failure
    // recorded) for a wrong magic, a negative or impossible count, a short read, a name longer
    // than 259 characters or a path that does not fit; the list is then left empty.
    bool Read(qzByteReader& source, const char* folder, bool asyncLoad, bool shaderLayoutAllowed);
    // Frees every mesh and texture and the entries; counts and loaded 0.
    void Clear();

    bool IsLoaded() const { return m_bLoaded != 0; }
    // Entry n; null outside the list.
    const SCharListEntry* Entry(int32_t n) const;
    // What an entry names; null when its index lies outside the arrays.
    C3DCMesh* MeshOf(const SCharListEntry& entry) const;
    CTexture* TextureOf(const SCharListEntry& entry) const;
    CTexture* MaskOf(const SCharListEntry& entry) const;

    // "huwf_lower.MLT" for human, sex 1, body kind 0, part 2; empty outside the lists.
    static std::string FileName(int32_t part, uint8_t bodyKind, uint8_t race, uint8_t sex);
    // "data/Character/Human"; null for a race above 3.
    static const char* Folder(uint8_t race);
    // The mask texture's name for a texture name.
    static std::string MaskName(const std::string& textureName);

    int32_t m_nMeshCount = 0;
    int32_t m_nTextureCount = 0;
    int32_t m_nEntryCount = 0;
    int32_t m_bLoaded = 0;
    std::vector<std::unique_ptr<C3DCMesh>> m_Meshes;
    std::vector<std::unique_ptr<CTexture>> m_Textures;
    std::vector<std::unique_ptr<CTexture>> m_MaskTextures;
    std::vector<SCharListEntry> m_Entries;
};

inline constexpr int32_t kCharBodyListCount = 4 * 2 * kBodyPartCount * 2;
inline constexpr int32_t kCharHelmetListCount = 4 * 2 * 2;

// The program's part lists: the body lists by race, sex, part and body kind (number bodyKind +
// 2 x (part + 6 x (sex + 2 x race))) and the helmet lists by race, sex and body kind (number
// bodyKind + 2 x (sex + 2 x race)). Loaded on first use.
extern std::array<CCharListData, kCharBodyListCount> g_CharBodyLists;
extern std::array<CCharListData, kCharHelmetListCount> g_CharHelmetLists;

// The body list of a race, sex, part (0..5) and body kind; null outside the lists.
CCharListData* CharBodyList(uint8_t race, uint8_t sex, int32_t part, uint8_t bodyKind);
// The helmet list of a race, sex and body kind; null outside the lists.
CCharListData* CharHelmetList(uint8_t race, uint8_t sex, uint8_t bodyKind);
// How many models (entries) the body list of a race, sex, body kind and part holds, the list
// loaded first when it is not yet; 0 outside the lists or when it cannot be loaded.
int32_t CharPartModelCount(uint8_t race, uint8_t sex, uint8_t bodyKind, int32_t part);
// Clears every body and helmet list.
void ClearCharLists();
