/*
 * Reads two kinds of cloak data: per-character lists of cloth mesh names, rows and static meshes,
 * and four lists of cloak textures. A character list goes from ClothListPath through LoadFile to
 * Read, which decodes fixed-size records into local vectors and moves them into the members once
 * the whole file has parsed. Once loaded it is kept until Clear or another Read, whereas the
 * texture lists are read again on every Load. ListForRace links a race number to its texture list.
 */
#include "model/cloak_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "scene/entity/section_reader.h"

std::array<CClothListData, kClothListCount> g_ClothLists;
CClothTextureList g_ClothTextureList;

namespace {

struct SRaceFiles {
    const char* folder;
    // sex 1 bodyKind 1, sex 1 bodyKind 0, sex 0 bodyKind 1, sex 0 bodyKind 0
    const char* names[4];
};

constexpr SRaceFiles kRaceFiles[4] = {
    {"data/cloak/Character/Human", {"%d_huwm.pc", "%d_huwf.pc", "%d_humm.pc", "%d_humf.pc"}},
    {"data/cloak/Character/Elf", {"%d_elwm.pc", "%d_elwr.pc", "%d_elmm.pc", "%d_elmr.pc"}},
    {"data/cloak/Character/Vile", {"%d_viwm.pc", "%d_viwr.pc", "%d_vimm.pc", "%d_vimr.pc"}},
    {"data/cloak/Character/DeathEater", {"%d_dewr.pc", "%d_dewf.pc", "%d_demr.pc", "%d_demf.pc"}},
};

struct STextureListFile {
    const char* list;
    const char* folder;
};

constexpr STextureListFile kTextureLists[CClothTextureList::kListCount] = {
    {"data/cloak/clothTexture/CLOTH_TEXTHRE_DE.CTL", "data/cloak/clothtexture/de"},
    {"data/cloak/clothTexture/CLOTH_TEXTHRE_EL.CTL", "data/cloak/clothtexture/el"},
    {"data/cloak/clothTexture/CLOTH_TEXTHRE_HU.CTL", "data/cloak/clothtexture/hu"},
    {"data/cloak/clothTexture/CLOTH_TEXTHRE_VI.CTL", "data/cloak/clothtexture/vi"},
};

// A fixed name field as text ending inside the field.
std::string FieldText(const uint8_t* field, size_t size) {
    // Without a zero in the field the last byte is dropped, so a 256-byte field yields at most 255
    // characters, and the text plus its terminator fits a field of the same size.
    const void* end = std::memchr(field, 0, size);
    const size_t length =
        end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : size - 1;
    return std::string(reinterpret_cast<const char*>(field), length);
}

bool ReadNameRecords(qzByteReader& source, const char* what, int32_t& count,
                     std::vector<SClothName>& out) {
    if (!source.ReadI32(count, what) || !source.Holds(count, kClothNameRecordBytes, what)) {
        return false;
    }
    out.assign(static_cast<size_t>(count), SClothName{});
    for (SClothName& record : out) {
        const uint8_t* p = source.Take(kClothNameRecordBytes, "name record");
        if (p == nullptr) {
            return false;
        }
        // The first four bytes of a record are skipped. The copy brings no terminator, so it
        // relies on the blank record made by assign to end the text.
        const std::string name = FieldText(p + 4, kClothNameBytes);
        std::memcpy(record.name, name.data(), name.size());
    }
    return true;
}

int32_t Field(const uint8_t* p, int index) {
    return static_cast<int32_t>(LoadLE32(p + 4 * index));
}

// Needs kCloakRowBytes readable bytes at p, which Read ensures with Take. The ten fields cover
// bytes 0 to 39 and the pins start at 44; bytes 40 to 43 are not used.
SCloakRow DecodeRow(const uint8_t* p) {
    SCloakRow row;
    row.meshName = Field(p, 0);
    row.texture = Field(p, 1);
    row.mode = Field(p, 2);
    row.staticMesh = Field(p, 3);
    row.lastColumn = Field(p, 4);
    row.lastRow = Field(p, 5);
    row.emblemColumn = Field(p, 6);
    row.emblemRow = Field(p, 7);
    row.emblemHalfWidth = Field(p, 8);
    row.emblemHalfHeight = Field(p, 9);
    for (int i = 0; i < kCloakPinSlots; ++i) {
        const uint8_t* pin = p + 44 + kCloakPinBytes * i;
        // The first slot whose lead byte is not 1 ends the list, even if later slots are filled,
        // whereas a pin with a negative node or bone is just left out and the scan goes on.
        if (pin[0] != 1) {
            break;
        }
        SCloakPin entry;
        entry.node = static_cast<int32_t>(LoadLE32(pin + 4));
        entry.bone = static_cast<int32_t>(LoadLE32(pin + 8));
        entry.x = LoadLEF32(pin + 12);
        entry.y = LoadLEF32(pin + 16);
        entry.z = LoadLEF32(pin + 20);
        if (entry.node >= 0 && entry.bone >= 0) {
            row.pins.push_back(entry);
        }
    }
    return row;
}

}  // namespace

bool ClothListPath(int32_t race, int32_t sex, int32_t bodyKind, int32_t variant, char* folder,
                   size_t folderSize, char* fileName, size_t fileNameSize) {
    if (race < 0 || race > 3 || sex < 0 || sex > 1 || bodyKind < 0 || bodyKind > 1 || variant < 0 ||
        variant > 7) {
        return false;
    }
    const SRaceFiles& files = kRaceFiles[race];
    // The names are stored from sex 1, kind 1 downward, so both values are flipped. Race 0, sex 0,
    // kind 1, variant 2 gives column 2 and "3_humm.pc"; the number in the file name starts at 1
    // while variant starts at 0.
    const int column = (1 - sex) * 2 + (1 - bodyKind);
    std::snprintf(folder, folderSize, "%s", files.folder);
    // The table entry is itself the format string, so each name there must keep its single %d.
    std::snprintf(fileName, fileNameSize, files.names[column], variant + 1);
    return true;
}

int32_t ClothListNumber(int32_t race, int32_t sex, int32_t bodyKind, int32_t variant) {
    if (race < 0 || race > 3 || sex < 0 || sex > 1 || bodyKind < 0 || bodyKind > 1 || variant < 0 ||
        variant > 7) {
        return -1;
    }
    // Variant takes 8 values, body kind and sex 2 each, so no two combinations share a number:
    // race 1, sex 0, kind 1, variant 2 gives 2 + 8 + 32 = 42. The range is 0 to 127.
    return variant + 8 * bodyKind + 16 * sex + 32 * race;
}

CClothListData::~CClothListData() {
    Clear();
}

int CClothListData::Load(int32_t race, int32_t sex, int32_t bodyKind, int32_t variant) {
    // A race above 3 counts as success with nothing loaded; a negative race goes on to
    // ClothListPath, which refuses it, and gives 0.
    if (race > 3) {
        return 1;
    }
    char folder[64];
    char fileName[32];
    if (!ClothListPath(race, sex, bodyKind, variant, folder, sizeof folder, fileName,
                       sizeof fileName)) {
        return 0;
    }
    return LoadFile(folder, fileName);
}

int CClothListData::LoadFile(const char* folder, const char* fileName) {
    if (m_bLoaded != 0) {
        return 1;
    }
    Clear();
    SAssetBytes file;
    if (!file.Open(folder, fileName)) {
        return 0;
    }
    if (!Read(file.Reader(), folder)) {
        qzReportFileProblem(file.Reader());
        return 0;
    }
    return 1;
}

bool CClothListData::Read(qzByteReader& source, const char* folder) {
    Clear();
    int32_t meshCount = 0;
    int32_t rowCount = 0;
    int32_t staticCount = 0;
    std::vector<SClothName> meshNames;
    std::vector<SClothName> staticNames;
    std::vector<SCloakRow> rows;
    if (!ReadNameRecords(source, "mesh name count", meshCount, meshNames) ||
        !source.ReadI32(rowCount, "row count") ||
        !source.Holds(rowCount, kCloakRowBytes, "row count")) {
        return false;
    }
    rows.reserve(static_cast<size_t>(rowCount));
    for (int32_t i = 0; i < rowCount; ++i) {
        const uint8_t* p = source.Take(kCloakRowBytes, "cloak row");
        if (p == nullptr) {
            return false;
        }
        rows.push_back(DecodeRow(p));
    }
    if (!ReadNameRecords(source, "static mesh count", staticCount, staticNames)) {
        return false;
    }

    // The mesh names become full paths inside their own records. A separate buffer is needed
    // because record.name is also an input of the formatting. A path that does not fit leaves an
    // empty name in its place, so the indexes of the names after it do not shift.
    for (SClothName& record : meshNames) {
        char path[kClothNameBytes];
        const int written = std::snprintf(path, sizeof path, "%s/3DC/%s", folder, record.name);
        if (written < 0 || static_cast<size_t>(written) >= sizeof path) {
            path[0] = '\0';  // no cloak can be made from a path that does not fit
        }
        std::memcpy(record.name, path, sizeof path);
    }
    const std::string staticFolder = std::string(folder) + "/3DC/Static";
    m_StaticMeshes.reserve(staticNames.size());
    for (const SClothName& record : staticNames) {
        auto mesh = std::make_unique<C3DCMesh>();
        mesh->SetFile(staticFolder.c_str(), record.name, false, false);
        m_StaticMeshes.push_back(std::move(mesh));
    }
    m_MeshNames = std::move(meshNames);
    m_Rows = std::move(rows);
    m_StaticMeshNames = std::move(staticNames);
    m_nMeshNameCount = meshCount;
    m_nRowCount = rowCount;
    m_nStaticMeshCount = staticCount;
    m_bLoaded = 1;
    return true;
}

void CClothListData::Clear() {
    for (std::unique_ptr<C3DCMesh>& mesh : m_StaticMeshes) {
        mesh->Free();
    }
    m_StaticMeshes.clear();
    m_bLoaded = 0;
    m_nRowCount = 0;
    m_nMeshNameCount = 0;
    m_nStaticMeshCount = 0;
    m_MeshNames.clear();
    m_Rows.clear();
    m_StaticMeshNames.clear();
}

C3DCMesh* CClothListData::StaticMesh(const SCloakRow& row) const {
    if (row.staticMesh < 0 || static_cast<size_t>(row.staticMesh) >= m_StaticMeshes.size()) {
        return nullptr;
    }
    return m_StaticMeshes[static_cast<size_t>(row.staticMesh)].get();
}

bool ReadNameList(qzByteReader& source, int32_t recordBytes, int32_t& count,
                  std::vector<std::string>& names) {
    names.clear();
    count = 0;
    if (!source.ReadI32(count, "count")) {
        return false;
    }
    // A zero or negative count is accepted here as an empty list, and count keeps the number read;
    // LoadOne then answers 0 for it without a report.
    if (count <= 0) {
        return true;
    }
    if (!source.Holds(count, static_cast<uint64_t>(recordBytes), "count")) {
        return false;
    }
    names.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = source.Take(static_cast<uint64_t>(recordBytes), "name");
        if (p == nullptr) {
            return false;
        }
        names.push_back(FieldText(p, static_cast<size_t>(recordBytes)));
    }
    return true;
}

CClothTextureList::~CClothTextureList() {
    Clear();
}

int CClothTextureList::Load() {
    for (int32_t list = 0; list < kListCount; ++list) {
        // Stops at the first list that fails: the lists before it stay loaded, that one is left
        // empty, and the later ones keep what they held.
        if (LoadOne(list) == 0) {
            return 0;
        }
    }
    return 1;
}

int CClothTextureList::LoadOne(int32_t list) {
    if (list < 0 || list >= kListCount) {
        return 0;
    }
    m_Textures[list].clear();
    m_Counts[list] = 0;
    SAssetBytes file;
    if (!file.Open(kTextureLists[list].list)) {
        return 0;
    }
    int32_t count = 0;
    std::vector<std::string> names;
    if (!ReadNameList(file.Reader(), 256, count, names)) {
        qzReportFileProblem(file.Reader());
        return 0;
    }
    if (count <= 0) {
        return 0;
    }
    // File order is kept, so n in Texture is the record's position in the file.
    for (const std::string& name : names) {
        auto texture = std::make_unique<CTexture>();
        texture->SetFile(kTextureLists[list].folder, name.c_str(), 0);
        m_Textures[list].push_back(std::move(texture));
    }
    m_Counts[list] = count;
    return 1;
}

void CClothTextureList::Clear() {
    for (int32_t list = 0; list < kListCount; ++list) {
        m_Textures[list].clear();
        m_Counts[list] = 0;
    }
}

int32_t CClothTextureList::ListForRace(int32_t race) {
    // The rows of kTextureLists run de, el, hu, vi while races run hu, el, vi, de, so a race must
    // pass through here instead of being used as the list number. The -1 for an unknown race makes
    // Texture return null.
    switch (race) {
        case 0:
            return kHU;
        case 1:
            return kEL;
        case 2:
            return kVI;
        case 3:
            return kDE;
        default:
            return -1;
    }
}

CTexture* CClothTextureList::Texture(int32_t list, int32_t n) const {
    if (list < 0 || list >= kListCount || n < 0 ||
        static_cast<size_t>(n) >= m_Textures[list].size()) {
        return nullptr;
    }
    return m_Textures[list][static_cast<size_t>(n)].get();
}
