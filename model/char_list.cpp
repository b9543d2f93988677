/*
 * Keeps fixed tables of wearable-part lists and fills a list from its file when it is first
 * needed. A lookup turns race, sex, part and body kind into a table slot, LoadPart turns the same
 * values into a folder and file name, and Read parses the bytes. Read checks counts, names and
 * path lengths before it creates a mesh or texture, so a failure leaves an empty list. Entries
 * refer to meshes and textures by index, and the pointers handed out for them last until the list
 * is cleared.
 */
#include "model/char_list.h"

#include <cstring>

#include "app/settings/settings.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "model/list_names.h"
#include "scene/entity/section_reader.h"

std::array<CCharListData, kCharBodyListCount> g_CharBodyLists;
std::array<CCharListData, kCharHelmetListCount> g_CharHelmetLists;

namespace {

// Indexed by race, in the same order as the two letter tables below; a change of order in one must
// be made in all three.
constexpr const char* kRaceFolders[4] = {"data/Character/Human", "data/Character/Elf",
                                         "data/Character/Vile", "data/Character/DeathEater"};
constexpr const char* kRaceLetters[4] = {"hu", "el", "vi", "de"};
// By race, then body kind.
constexpr char kBodyKindLetters[4][2] = {{'f', 'm'}, {'r', 'm'}, {'r', 'm'}, {'f', 'r'}};
constexpr const char* kPartNames[kBodyPartCount] = {"upper", "hand", "lower",
                                                    "foot",  "face", "hair"};

constexpr size_t kMeshPathSize = kModelPathSize;
constexpr size_t kTexturePathSize = CTexture::kPathSize;

}  // namespace

CCharListData::~CCharListData() {
    Clear();
}

const char* CCharListData::Folder(uint8_t race) {
    return race > 3 ? nullptr : kRaceFolders[race];
}

std::string CCharListData::FileName(int32_t part, uint8_t bodyKind, uint8_t race, uint8_t sex) {
    if (race > 3 || sex > 1 || bodyKind > 1) {
        return {};
    }
    const char* partName = nullptr;
    if (part == kHelmetPart) {
        partName = "helmet";
    } else if (part >= 0 && part < kBodyPartCount) {
        partName = kPartNames[part];
    } else {
        return {};
    }
    // Race 1, sex 0, body kind 1, part 3 joins "el", 'm', 'm', "_foot" and ".MLT" into
    // "elmm_foot.MLT". The body kind letter depends on the race: kind 0 is 'f' for race 0 but 'r'
    // for race 1.
    std::string name = kRaceLetters[race];
    name += sex == 0 ? 'm' : 'w';
    name += kBodyKindLetters[race][bodyKind];
    name += '_';
    name += partName;
    name += ".MLT";
    return name;
}

std::string CCharListData::MaskName(const std::string& textureName) {
    // The size test keeps the unsigned subtraction from wrapping: "abc" would otherwise get a huge
    // length and keep its whole name. The ending is cut without a look at it, so "a.tga" gives
    // "a_M.dds".
    const size_t stem = textureName.size() > 4 ? textureName.size() - 4 : 0;
    return textureName.substr(0, stem) + "_M.dds";
}

bool CCharListData::LoadPart(int32_t part, uint8_t bodyKind, uint8_t race, uint8_t sex) {
    // Tested first because FileName gives an empty name for such a race, which would turn the
    // answer into false.
    if (race > 3) {
        return true;
    }
    const std::string fileName = FileName(part, bodyKind, race, sex);
    if (fileName.empty()) {
        return false;
    }
    // Body parts are skinned by the shaders when they can be, so a mesh read in the background
    // may be built in the shader layout too.
    return Load(Folder(race), fileName.c_str(), g_Settings.ADVANCED.ASYNCLOAD == 1, true);
}

bool CCharListData::Load(const char* folder, const char* fileName, bool asyncLoad,
                         bool shaderLayoutAllowed) {
    // A loaded list answers true whatever folder and file are passed; to read another file, call
    // Clear first.
    if (m_bLoaded != 0) {
        return true;
    }
    Clear();
    SAssetBytes file;
    if (!file.Open(folder, fileName)) {
        return false;
    }
    if (!Read(file.Reader(), folder, asyncLoad, shaderLayoutAllowed)) {
        qzReportFileProblem(file.Reader());
        return false;
    }
    return true;
}

bool CCharListData::Read(qzByteReader& source, const char* folder, bool asyncLoad,
                         bool shaderLayoutAllowed) {
    Clear();
    const uint8_t* magic = source.Take(3, "magic");
    if (magic == nullptr) {
        return false;
    }
    if (std::memcmp(magic, "ML2", 3) != 0) {
        source.Fail("the magic is not ML2");
        return false;
    }
    std::vector<std::string> meshNames;
    std::vector<std::string> textureNames;
    int32_t entryCount = 0;
    if (!ReadListNames(source, "mesh count", meshNames) ||
        !ReadListNames(source, "texture count", textureNames) ||
        !source.ReadI32(entryCount, "entry count") ||
        !source.Holds(entryCount, 12, "entry count")) {
        return false;
    }
    std::vector<SCharListEntry> entries(static_cast<size_t>(entryCount));
    // The indexes are stored as read, without a range check; MeshOf, TextureOf and MaskOf return
    // null for those that lie outside.
    for (SCharListEntry& entry : entries) {
        if (!source.ReadI32(entry.meshIndex, "mesh index") ||
            !source.ReadI32(entry.textureIndex, "texture index") ||
            !source.ReadI32(entry.kind, "kind")) {
            return false;
        }
    }
    for (const std::string& name : meshNames) {
        if (!FitsListPath(folder, "3DC", name, kMeshPathSize)) {
            source.Fail("the path of mesh " + name + " is too long");
            return false;
        }
    }
    for (const std::string& name : textureNames) {
        // The mask path needs its own check because it can be the longer one: "cloth01.dds" has 11
        // characters and "cloth01_M.dds" has 13.
        if (!FitsListPath(folder, "DDS", name, kTexturePathSize) ||
            !FitsListPath(folder, "DDS", MaskName(name), kTexturePathSize)) {
            source.Fail("the path of texture " + name + " is too long");
            return false;
        }
    }

    const std::string meshFolder = std::string(folder) + "/3DC";
    const std::string textureFolder = std::string(folder) + "/DDS";
    m_Meshes.reserve(meshNames.size());
    for (const std::string& name : meshNames) {
        auto mesh = std::make_unique<C3DCMesh>();
        mesh->SetFile(meshFolder.c_str(), name.c_str(), asyncLoad, shaderLayoutAllowed);
        m_Meshes.push_back(std::move(mesh));
    }
    const uint8_t background = asyncLoad ? 1 : 0;
    m_Textures.reserve(textureNames.size());
    m_MaskTextures.reserve(textureNames.size());
    // Texture and mask are added in the same pass, so one textureIndex picks the matching pair
    // from both vectors.
    for (const std::string& name : textureNames) {
        auto texture = std::make_unique<CTexture>();
        texture->SetFile(textureFolder.c_str(), name.c_str(), background);
        m_Textures.push_back(std::move(texture));
        auto mask = std::make_unique<CTexture>();
        mask->SetFile(textureFolder.c_str(), MaskName(name).c_str(), background);
        m_MaskTextures.push_back(std::move(mask));
    }
    m_Entries = std::move(entries);
    m_nMeshCount = static_cast<int32_t>(meshNames.size());
    m_nTextureCount = static_cast<int32_t>(textureNames.size());
    m_nEntryCount = entryCount;
    m_bLoaded = 1;
    return true;
}

void CCharListData::Clear() {
    for (std::unique_ptr<C3DCMesh>& mesh : m_Meshes) {
        mesh->Free();
    }
    m_Meshes.clear();
    m_Textures.clear();
    m_MaskTextures.clear();
    m_Entries.clear();
    m_nMeshCount = 0;
    m_nTextureCount = 0;
    m_nEntryCount = 0;
    m_bLoaded = 0;
}

const SCharListEntry* CCharListData::Entry(int32_t n) const {
    if (n < 0 || static_cast<size_t>(n) >= m_Entries.size()) {
        return nullptr;
    }
    return &m_Entries[static_cast<size_t>(n)];
}

C3DCMesh* CCharListData::MeshOf(const SCharListEntry& entry) const {
    if (entry.meshIndex < 0 || static_cast<size_t>(entry.meshIndex) >= m_Meshes.size()) {
        return nullptr;
    }
    return m_Meshes[static_cast<size_t>(entry.meshIndex)].get();
}

CTexture* CCharListData::TextureOf(const SCharListEntry& entry) const {
    if (entry.textureIndex < 0 || static_cast<size_t>(entry.textureIndex) >= m_Textures.size()) {
        return nullptr;
    }
    return m_Textures[static_cast<size_t>(entry.textureIndex)].get();
}

CTexture* CCharListData::MaskOf(const SCharListEntry& entry) const {
    if (entry.textureIndex < 0 ||
        static_cast<size_t>(entry.textureIndex) >= m_MaskTextures.size()) {
        return nullptr;
    }
    return m_MaskTextures[static_cast<size_t>(entry.textureIndex)].get();
}

CCharListData* CharBodyList(uint8_t race, uint8_t sex, int32_t part, uint8_t bodyKind) {
    if (race > 3 || sex > 1 || bodyKind > 1 || part < 0 || part >= kBodyPartCount) {
        return nullptr;
    }
    // Body kind varies fastest, then part, sex and race. Race 1, sex 0, part 2, kind 1 gives 1 + 2
    // x (2 + 6 x 2) = 29, and the highest values give 95, the last of the 96 slots.
    return &g_CharBodyLists[static_cast<size_t>(bodyKind +
                                                2 * (part + kBodyPartCount * (sex + 2 * race)))];
}

CCharListData* CharHelmetList(uint8_t race, uint8_t sex, uint8_t bodyKind) {
    if (race > 3 || sex > 1 || bodyKind > 1) {
        return nullptr;
    }
    // Race 2, sex 1, kind 0 gives 2 x (1 + 4) = 10; the slots run from 0 to 15.
    return &g_CharHelmetLists[static_cast<size_t>(bodyKind + 2 * (sex + 2 * race))];
}

int32_t CharPartModelCount(uint8_t race, uint8_t sex, uint8_t bodyKind, int32_t part) {
    CCharListData* list = CharBodyList(race, sex, part, bodyKind);
    // The argument order differs between these calls: the lookup takes race, sex, part, body kind,
    // and LoadPart takes part, body kind, race, sex. Swapped integers would still compile. After a
    // failed load the list stays unloaded, so the next call tries the file again.
    if (list == nullptr || !list->LoadPart(part, bodyKind, race, sex)) {
        return 0;
    }
    return list->m_nEntryCount;
}

void ClearCharLists() {
    for (CCharListData& list : g_CharBodyLists) {
        list.Clear();
    }
    for (CCharListData& list : g_CharHelmetLists) {
        list.Clear();
    }
}
