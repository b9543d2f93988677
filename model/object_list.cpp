/*
 * Parses an item model list into meshes, textures and entries, and answers lookups in them. Read
 * goes through the file front to back: the magic sets the version, then come the mesh names, the
 * texture names and the entries, whose form depends on that version. The counts are set from the
 * vectors, so they also match what is held after a read that stopped midway. Mesh and texture
 * indices are stored as the file gives them, which is why MeshOf and TextureOf check them at each
 * lookup.
 */
#include "model/object_list.h"

#include <cstring>
#include <string>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "model/list_names.h"
#include "model/static_mesh.h"
#include "scene/entity/section_reader.h"

namespace {

constexpr const char* kMeshFolder = "data/Item/3DO";
constexpr const char* kTextureFolder = "data/Item/DDS";

// Takes the block in one piece, so a single null check covers all the fixed offsets: the parameter
// at 0, the colour at 4 to 6, trailByte at 7, the two floats at 8 and 12.
bool ReadTrail(qzByteReader& source, SItemModelEntry& entry) {
    const uint8_t* p = source.Take(kItemTrailBytes, "trail block");
    if (p == nullptr) {
        return false;
    }
    entry.trailParam = static_cast<int32_t>(LoadLE32(p));
    std::memcpy(entry.trailColour, p + 4, 3);
    entry.trailByte = p[7];
    entry.trailStart = LoadLEF32(p + 8);
    entry.trailEnd = LoadLEF32(p + 12);
    return true;
}

// Takes all 32 x 32 = 1,024 bytes at once. In each record the bone is at 0, the position at 4 and
// the rotation at 16. SItemPlacement declares the rotation before the position, so the fields are
// copied one by one and not as a block.
bool ReadPlacements(qzByteReader& source, SItemModelEntry& entry) {
    const uint8_t* p = source.Take(kItemPlacementSlots * kItemPlacementBytes, "placements");
    if (p == nullptr) {
        return false;
    }
    for (SItemPlacement& placement : entry.placements) {
        placement.bone = static_cast<int32_t>(LoadLE32(p));
        for (int i = 0; i < 3; ++i) {
            placement.position[i] = LoadLEF32(p + 4 + 4 * i);
        }
        for (int i = 0; i < 4; ++i) {
            placement.rotation[i] = LoadLEF32(p + 16 + 4 * i);
        }
        p += kItemPlacementBytes;
    }
    return true;
}

}  // namespace

CObjectData::CObjectData() = default;

CObjectData::~CObjectData() {
    Clear();
}

bool CObjectData::Load(const char* fileName) {
    // Read clears as well, but a file that cannot be opened never gets that far; clearing here
    // leaves the list empty in that case too.
    Clear();
    SAssetBytes file;
    if (!file.Open(kItemListFolder, fileName)) {
        return false;
    }
    if (!Read(file.Reader())) {
        qzReportFileProblem(file.Reader());
        return false;
    }
    return true;
}

bool CObjectData::Read(qzByteReader& source) {
    Clear();
    const uint8_t* magic = source.Take(3, "magic");
    if (magic == nullptr) {
        return false;
    }
    if (std::memcmp(magic, "ITM", 3) == 0) {
        m_nVersion = 0;
    } else if (std::memcmp(magic, "IT2", 3) == 0) {
        m_nVersion = 1;
    } else {
        source.Fail("the magic is neither ITM nor IT2");
        return false;
    }

    std::vector<std::string> names;
    if (!ReadListNames(source, "mesh count", names)) {
        return false;
    }
    // All names are checked before the first mesh is made, so one name that is too long leaves no
    // meshes at all rather than a part of them.
    for (const std::string& name : names) {
        if (!FitsListPath(kItemListFolder, "3DO", name, kModelPathSize)) {
            source.Fail("the path of mesh " + name + " is too long");
            return false;
        }
    }
    m_Meshes.reserve(names.size());
    for (const std::string& name : names) {
        auto mesh = std::make_unique<C3DOMesh>();
        mesh->SetFile(kMeshFolder, name.c_str(), false);
        m_Meshes.push_back(std::move(mesh));
    }
    m_nMeshCount = static_cast<int32_t>(m_Meshes.size());

    if (!ReadListNames(source, "texture count", names)) {
        return false;
    }
    for (const std::string& name : names) {
        if (!FitsListPath(kItemListFolder, "DDS", name, CTexture::kPathSize)) {
            source.Fail("the path of texture " + name + " is too long");
            return false;
        }
    }
    m_Textures.reserve(names.size());
    for (const std::string& name : names) {
        auto texture = std::make_unique<CTexture>();
        texture->SetFile(kTextureFolder, name.c_str(), 0);
        m_Textures.push_back(std::move(texture));
    }
    m_nTextureCount = static_cast<int32_t>(m_Textures.size());

    int32_t entryCount = 0;
    // Every entry has at least its six int32 fields.
    if (!source.ReadI32(entryCount, "entry count") ||
        !source.Holds(entryCount, kItemEntryBytes, "entry count")) {
        return false;
    }
    // The count has passed the check against the bytes left, so a damaged file cannot ask for an
    // arbitrary amount of memory: 100 entries need at least 2,400 bytes still to come.
    m_Entries.reserve(static_cast<size_t>(entryCount));
    for (int32_t n = 0; n < entryCount; ++n) {
        SItemModelEntry entry;
        int32_t trailBone = 0;
        int32_t trailEnabled = 0;
        if (!source.ReadI32(entry.meshIndex, "mesh index") ||
            !source.ReadI32(entry.textureIndex, "texture index") ||
            !source.ReadI32(entry.glowKind, "glow kind") ||
            !source.ReadI32(trailBone, "trail bone") ||
            !source.ReadI32(trailEnabled, "trail flag")) {
            return false;
        }
        entry.trailBone = static_cast<uint32_t>(trailBone);
        entry.trailEnabled = static_cast<uint32_t>(trailEnabled);
        // The block is in the file only when the flag is set. Taking it without the flag would
        // shift every later field by 16 bytes. An entry without a trail keeps the zeros of its
        // defaults.
        if (trailEnabled != 0 && !ReadTrail(source, entry)) {
            return false;
        }
        if (!source.ReadI32(entry.extraValue, "extra value")) {
            return false;
        }
        entry.hasPlacements = m_nVersion;
        if (m_nVersion == 1 && !ReadPlacements(source, entry)) {
            return false;
        }
        // Added only after its last field was read, so a short file never leaves half an entry in
        // the list.
        m_Entries.push_back(entry);
        m_nEntryCount = static_cast<int32_t>(m_Entries.size());
    }
    return true;
}

// Pointers handed out by Entry, MeshOf and TextureOf end here, so whoever holds one must drop it
// before the list is cleared or read again.
void CObjectData::Clear() {
    m_Meshes.clear();
    m_Textures.clear();
    m_Entries.clear();
    m_nMeshCount = 0;
    m_nTextureCount = 0;
    m_nEntryCount = 0;
    m_nVersion = 0;
}

const SItemModelEntry* CObjectData::Entry(int32_t n) const {
    if (n < 0 || static_cast<size_t>(n) >= m_Entries.size()) {
        return nullptr;
    }
    return &m_Entries[static_cast<size_t>(n)];
}

C3DOMesh* CObjectData::MeshOf(const SItemModelEntry& entry) const {
    if (entry.meshIndex < 0 || static_cast<size_t>(entry.meshIndex) >= m_Meshes.size()) {
        return nullptr;
    }
    return m_Meshes[static_cast<size_t>(entry.meshIndex)].get();
}

CTexture* CObjectData::TextureOf(const SItemModelEntry& entry) const {
    if (entry.textureIndex < 0 || static_cast<size_t>(entry.textureIndex) >= m_Textures.size()) {
        return nullptr;
    }
    return m_Textures[static_cast<size_t>(entry.textureIndex)].get();
}

// Numbers the 4 x 2 x 2 x 2 = 32 placement slots with hand changing fastest. Race 2, b 1, sex 0,
// hand 1 gives ((4 + 1) x 2 + 0) x 2 + 1 = 21; the highest values give 31. The -1 has to be
// checked before it is used as an index into placements.
int32_t CObjectData::PlacementIndex(int32_t race, int32_t b, int32_t sex, int32_t hand) {
    if (race < 0 || race > 3 || b < 0 || b > 1 || sex < 0 || sex > 1 || hand < 0 || hand > 1) {
        return -1;
    }
    return ((race * 2 + b) * 2 + sex) * 2 + hand;
}
