/*
 * Loads the monster model list, whose names are views into the list's own copy of the file bytes
 * instead of separate strings. Load fills that copy from a file and Read from another reader; both
 * then run Parse, which checks the magic and has a RecordReader fill one model per record. The
 * bytes and the models therefore live and die together. m_byKind must be set before either call,
 * as it picks the folders that limit the name lengths and is copied into each model.
 */
#include "model/monster_data.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "asset/asset_access.h"
#include "asset/readers.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "scene/entity/section_reader.h"

namespace {

// The smallest record: name length, opacity, 13 or 14 lengths of the names that are always
// there, the part count, the height and the attachment count.
uint64_t SmallestRecord(int32_t effectCount) {
    // This is a record whose strings are all empty and which has no parts or attachments. With 13
    // lengths it comes to 4 + 1 + 52 + 12 = 69 bytes.
    return 4 + 1 + 4 * (kMonsterAnimationSlots + kMonsterSoundCount + effectCount) + 4 + 4 + 4;
}

// Reads one record after another from the shared reader. The limits that depend on the monster
// kind are worked out once, in the constructor, and not for each name.
class RecordReader {
public:
    RecordReader(qzByteReader& source, uint8_t kind)
        : m_source(source),
          m_meshRoom(Room(MonsterKindFolders(kind).meshes)),
          m_textureRoom(Room(MonsterKindFolders(kind).textures)),
          m_animationRoom(Room(MonsterKindFolders(kind).animations)) {}

    // The longest name that fits "folder/name" with its terminator in a model path.
    static size_t Room(const char* folder) { return kModelPathSize - std::strlen(folder) - 2; }

    // A string of the list, at most `room` bytes unless empty.
    bool String(std::string_view& out, const char* what, size_t room = SIZE_MAX) {
        int32_t length = 0;
        if (!m_source.ReadI32(length, what) || !m_source.Holds(length, 1, what)) {
            return false;
        }
        const uint8_t* bytes = m_source.Take(static_cast<uint64_t>(length), what);
        if (bytes == nullptr) {
            return false;
        }
        // The view points into the reader's bytes and has no terminator of its own, so its size
        // must be used, and the bytes must stay in place as long as the model does.
        out = std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        if (out.size() > room) {
            // Only the first 40 characters are quoted, which keeps the report short however long
            // the bad name is.
            m_source.Fail(std::string(what) + " \"" + std::string(out.substr(0, 40)) +
                          "...\" does not fit a path of " + std::to_string(kModelPathSize) +
                          " bytes");
            return false;
        }
        return true;
    }

    // The reads follow the order of the fields in the file, so none can be moved or left out
    // without shifting all that follow.
    bool Model(CMonsterModel& model, int32_t effectCount) {
        static const size_t soundRoom = Room(kMonsterSoundFolder);
        static const size_t effectRoom = Room(kMonsterEffectFolder);
        std::string_view name;
        // The model name is read only to get past it; it goes into no path, so it has no length
        // limit.
        if (!String(name, "model name") || !m_source.ReadU8(model.m_byOpacity, "opacity")) {
            return false;
        }
        for (std::string_view& animation : model.m_AnimationNames) {
            if (!String(animation, "animation name", m_animationRoom)) {
                return false;
            }
        }
        for (std::string_view& sound : model.m_SoundNames) {
            if (!String(sound, "sound name", soundRoom)) {
                return false;
            }
        }
        // With an effectCount below the number of slots, the remaining effect names keep their
        // initial value.
        for (int32_t i = 0; i < effectCount; ++i) {
            if (!String(model.m_EffectNames[i], "effect name", effectRoom)) {
                return false;
            }
        }
        int32_t parts = 0;
        if (!m_source.ReadI32(parts, "part count")) {
            return false;
        }
        // The count is checked before the loop because the mesh and texture names go into slots
        // that kMonsterMaxParts bounds.
        if (parts < 0 || parts > kMonsterMaxParts) {
            m_source.Fail("part count " + std::to_string(parts) + " is not 0 to " +
                          std::to_string(kMonsterMaxParts));
            return false;
        }
        model.m_nPartCount = parts;
        for (int32_t i = 0; i < parts; ++i) {
            if (!String(model.m_MeshNames[i], "mesh name", m_meshRoom) ||
                !String(model.m_TextureNames[i], "texture name", m_textureRoom)) {
                return false;
            }
        }
        int32_t attachments = 0;
        if (!m_source.ReadF32(model.m_fHeight, "height") ||
            !m_source.ReadI32(attachments, "attachment count") ||
            !m_source.Holds(attachments, 8, "attachment count")) {
            return false;
        }
        model.m_Attachments.assign(static_cast<size_t>(attachments), MONSTER_ATTACHMENT{});
        model.m_nAttachmentCount = attachments;
        for (MONSTER_ATTACHMENT& a : model.m_Attachments) {
            if (!m_source.ReadI32(a.bone, "attachment bone") ||
                !m_source.ReadI32(a.effectId, "attachment effect")) {
                return false;
            }
        }
        return true;
    }

private:
    qzByteReader& m_source;
    size_t m_meshRoom, m_textureRoom, m_animationRoom;
};

}  // namespace

CMonsterData::~CMonsterData() {
    DeleteModels();
}

// The models' names point into m_Bytes, so neither may be dropped without the other.
void CMonsterData::DeleteModels() {
    m_pModels.reset();
    m_nCount = 0;
    m_Bytes.clear();
}

bool CMonsterData::Load(const char* folder, const char* fileName) {
    // The old list goes first, so every failure below leaves the list empty and not with its
    // former models.
    DeleteModels();
    char path[kModelPathSize];
    if (!JoinEntityPath(path, sizeof path, folder, fileName)) {
        qzReportFileProblem(std::string(folder) + "/" + fileName, "the path is too long");
        return false;
    }
    // Read into the list's own bytes, which the models' names point into.
    CAssetFile file;
    if (!file.Open(path)) {
        qzReportMissingFile(path);
        return false;
    }
    const uint64_t length = file.BytesLeft();
    // The read below takes a 32-bit length; a larger file would be cut short by the cast.
    if (length > UINT32_MAX) {
        qzReportFileProblem(path, "the file is too large to read");
        return false;
    }
    m_Bytes.resize(static_cast<size_t>(length));
    if (!file.Read(m_Bytes.data(), static_cast<uint32_t>(length))) {
        qzReportFileProblem(path, "the file cannot be read whole");
        m_Bytes.clear();
        return false;
    }
    // The reader is made only once the bytes are in place, since a later resize could move them
    // and leave it and the names pointing at freed memory.
    qzByteReader reader(m_Bytes);
    reader.SetPath(path);
    if (!Parse(reader)) {
        qzReportFileProblem(reader);
        DeleteModels();
        return false;
    }
    return true;
}

bool CMonsterData::Read(qzByteReader& source) {
    DeleteModels();
    const std::span<const uint8_t> bytes = source.Bytes();
    // The whole source is copied, not just the part still unread, so positions in the copy equal
    // those in the source and a failure offset can be handed back unchanged.
    m_Bytes.assign(bytes.begin(), bytes.end());
    qzByteReader own(m_Bytes, source.Position());
    own.SetPath(source.Path());
    if (!Parse(own)) {
        source.FailAt(own.Failure().offset, own.Failure().what);
        DeleteModels();
        return false;
    }
    // The source moves on by what the copy consumed: starting at 100 and ending at 350 skips 250
    // bytes, leaving the caller just past the list.
    source.Skip(own.Position() - source.Position());
    return true;
}

// Builds the models into a new array that replaces the list's only when every record was read.
bool CMonsterData::Parse(qzByteReader& source) {
    const uint8_t* magic = source.Take(3, "magic");
    if (magic == nullptr) {
        return false;
    }
    // The third character of the magic gives the version: MO2 is 0, MO3 is 1 and MO4 is 2.
    int32_t version = -1;
    for (int32_t v = 0; v < 3; ++v) {
        const char tag[3] = {'M', 'O', static_cast<char>('2' + v)};
        if (std::memcmp(magic, tag, 3) == 0) {
            version = v;
        }
    }
    if (version < 0) {
        source.Fail("the magic is not MO2, MO3 or MO4");
        return false;
    }
    // Version 0 records carry four effect names; the number also sets the smallest record size
    // used to check the count.
    const int32_t effectCount = version == 0 ? 4 : kMonsterEffectCount;
    int32_t count = 0;
    if (!source.ReadI32(count, "model count") ||
        !source.Holds(count, SmallestRecord(effectCount), "model count")) {
        return false;
    }
    auto models = std::make_unique<CMonsterModel[]>(static_cast<size_t>(count));
    RecordReader reader(source, m_byKind);
    for (int32_t i = 0; i < count; ++i) {
        CMonsterModel& model = models[static_cast<size_t>(i)];
        model.m_nIndex = static_cast<int16_t>(i);
        model.m_byKind = m_byKind;
        if (!reader.Model(model, effectCount)) {
            return false;
        }
    }
    // The members change only here, after the last record, so a failed record leaves the count and
    // the array in agreement.
    m_nVersion = version;
    m_nCount = count;
    m_pModels = std::move(models);
    return true;
}

CMonsterModel* CMonsterData::GetModel(int32_t index) const {
    // An empty list has a count of 0, so every index gives null and the missing array is not
    // touched. A returned pointer stays valid until the list is loaded, read or deleted again.
    if (index < 0 || index >= m_nCount) {
        return nullptr;
    }
    return &m_pModels[static_cast<size_t>(index)];
}
