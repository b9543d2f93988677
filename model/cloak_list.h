#pragma once
// The cloak lists (.pc) and the cloak and emblem texture lists.
//
// A cloak list names the cloth meshes of its cloaks, one 524-byte row per cloak and the static
// 3DC meshes some cloaks add. Layout (little-endian): int32 meshNameCount, that many 132-byte
// name records (int32 not read, then a zero-terminated name in 128 bytes), int32 rowCount, that
// many 524-byte rows, int32 staticMeshCount and that many name records. One list per race, sex,
// body kind and armour variant lives in g_ClothLists.
//
// A texture list file (.CTL, and the emblem .dat lists with 260-byte names) is an int32 count
// and that many zero-terminated names in fixed fields.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/render/texture.h"
#include "model/skinned_mesh.h"

class qzByteReader;

inline constexpr int32_t kClothNameRecordBytes = 132;
inline constexpr int32_t kClothNameBytes = 128;
inline constexpr int32_t kCloakRowBytes = 524;
inline constexpr int32_t kCloakPinBytes = 24;
inline constexpr int32_t kCloakPinSlots = 20;
inline constexpr int32_t kClothListCount = 128;

// One pin of a cloak row: a cloth node held to a point in a bone's frame.
struct SCloakPin {
    int32_t node = 0;  // row-major over the cloth grid
    int32_t bone = 0;
    float x = 0, y = 0, z = 0;
};

struct SCloakRow {
    int32_t meshName = 0;
    int32_t texture = 0;
    int32_t mode = 0;
    int32_t staticMesh = -1;
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    int32_t emblemColumn = 0;
    int32_t emblemRow = 0;
    int32_t emblemHalfWidth = 0;
    int32_t emblemHalfHeight = 0;
    // The used entries in file order, up to the first unused one; entries with a negative node
    // or bone are left out.
    std::vector<SCloakPin> pins;
};

// A name that always ends inside its field.
struct SClothName {
    char name[kClothNameBytes] = {};
};

// The folder and file name of the list for a race (0 Human, 1 Elf, 2 Vile, 3 DeathEater), sex,
// body kind and variant (0..7). False for a race above 3 or values outside their ranges.
bool ClothListPath(int32_t race, int32_t sex, int32_t bodyKind, int32_t variant, char* folder,
                   size_t folderSize, char* fileName, size_t fileNameSize);
// variant + 8 x bodyKind + 16 x sex + 32 x race; -1 outside the 128 lists.
int32_t ClothListNumber(int32_t race, int32_t sex, int32_t bodyKind, int32_t variant);

class CClothListData {
public:
    CClothListData() = default;
    virtual ~CClothListData();
    CClothListData(const CClothListData&) = delete;
    CClothListData& operator=(const CClothListData&) = delete;

    // 1 with nothing loaded for a race above 3; else LoadFile of the list's folder and name.
    int Load(int32_t race, int32_t sex, int32_t bodyKind, int32_t variant);
    // 1 at once when loaded. Otherwise reads "folder/fileName"; 0 (nothing kept, the problem
    // reported once) when it is missing or damaged.
    int LoadFile(const char* folder, const char* fileName);
    // The file's three sections from bytes; mesh names become "folder/3DC/name" (empty when that
    // does not fit) and the static meshes "folder/3DC/Static/name". False, with nothing kept,
    // for a negative or impossible count or a short read.
    bool Read(qzByteReader& source, const char* folder);
    void Clear();

    // The static mesh of a row: none for -1 or a number outside the list.
    C3DCMesh* StaticMesh(const SCloakRow& row) const;

    uint32_t m_bLoaded = 0;
    int32_t m_nRowCount = 0;
    int32_t m_nMeshNameCount = 0;
    int32_t m_nStaticMeshCount = 0;
    std::vector<SClothName> m_MeshNames;
    std::vector<SCloakRow> m_Rows;
    std::vector<SClothName> m_StaticMeshNames;
    std::vector<std::unique_ptr<C3DCMesh>> m_StaticMeshes;
};

extern std::array<CClothListData, kClothListCount> g_ClothLists;

// Reads a name list: int32 count, then count names of recordBytes each. False (reported against
// the reader's file) for a count beyond the bytes left or a short read; a count of 0 or less is
// returned as it stands with no names.
bool ReadNameList(qzByteReader& source, int32_t recordBytes, int32_t& count,
                  std::vector<std::string>& names);

// The four cloak texture lists in the order DE, EL, HU, VI.
class CClothTextureList {
public:
    enum : int32_t { kDE = 0, kEL = 1, kHU = 2, kVI = 3, kListCount = 4 };

    CClothTextureList() = default;
    virtual ~CClothTextureList();
    CClothTextureList(const CClothTextureList&) = delete;
    CClothTextureList& operator=(const CClothTextureList&) = delete;

    // LoadOne for DE, EL, HU, VI, stopping at the first that fails.
    int Load();
    // 0 for a missing file, a count of 0 or less or a damaged file.
    int LoadOne(int32_t list);
    void Clear();

    // The list of a race group (0 Human, 1 Elf, 2 Vile, 3 DeathEater).
    static int32_t ListForRace(int32_t race);
    // Texture n of a list; null outside it.
    CTexture* Texture(int32_t list, int32_t n) const;

    std::array<std::vector<std::unique_ptr<CTexture>>, kListCount> m_Textures;
    std::array<int32_t, kListCount> m_Counts{};
};

extern CClothTextureList g_ClothTextureList;
