#include "model/monster_data.h"

#include <cstring>
#include <string>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "scene/entity/section_reader.h"

namespace {

// The smallest record: name length, opacity, 13 or 14 lengths of the names that are always
// there, the part count, the height and the attachment count.
uint64_t SmallestRecord(int32_t effectCount) {
    return 4 + 1 + 4 * (kMonsterAnimationSlots + kMonsterSoundCount + effectCount) + 4 + 4 + 4;
}

class RecordReader {
public:
    RecordReader(qzByteReader& source, uint8_t kind) : m_source(source), m_kind(kind) {}

    // A string of the list; with a folder, the name must fit "folder/name" in a model path.
    bool String(std::string& out, const char* what, const char* folder = nullptr) {
        int32_t length = 0;
        if (!m_source.ReadI32(length, what) || !m_source.Holds(length, 1, what)) {
            return false;
        }
        const uint8_t* bytes = m_source.Take(static_cast<uint64_t>(length), what);
        if (bytes == nullptr) {
            return false;
        }
        out.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        if (folder != nullptr && !out.empty() &&
            std::strlen(folder) + 1 + out.size() >= kModelPathSize) {
            m_source.Fail(std::string(what) + " \"" + out.substr(0, 40) +
                          "...\" does not fit a path of " + std::to_string(kModelPathSize) +
                          " bytes");
            return false;
        }
        return true;
    }

    bool Model(CMonsterModel& model, int32_t effectCount) {
        const MonsterFolders& folders = MonsterKindFolders(m_kind);
        std::string name;
        if (!String(name, "model name") || !m_source.ReadU8(model.m_byOpacity, "opacity")) {
            return false;
        }
        for (std::string& animation : model.m_AnimationNames) {
            if (!String(animation, "animation name", folders.animations)) {
                return false;
            }
        }
        for (std::string& sound : model.m_SoundNames) {
            if (!String(sound, "sound name", kMonsterSoundFolder)) {
                return false;
            }
        }
        for (int32_t i = 0; i < effectCount; ++i) {
            if (!String(model.m_EffectNames[i], "effect name", kMonsterEffectFolder)) {
                return false;
            }
        }
        int32_t parts = 0;
        if (!m_source.ReadI32(parts, "part count")) {
            return false;
        }
        if (parts < 0 || parts > kMonsterMaxParts) {
            m_source.Fail("part count " + std::to_string(parts) + " is not 0 to " +
                          std::to_string(kMonsterMaxParts));
            return false;
        }
        model.m_nPartCount = parts;
        for (int32_t i = 0; i < parts; ++i) {
            if (!String(model.m_MeshNames[i], "mesh name", folders.meshes) ||
                !String(model.m_TextureNames[i], "texture name", folders.textures)) {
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
    uint8_t m_kind;
};

}  // namespace

CMonsterData::~CMonsterData() {
    DeleteModels();
}

void CMonsterData::DeleteModels() {
    m_Models.clear();
    m_nCount = 0;
}

bool CMonsterData::Load(const char* folder, const char* fileName) {
    DeleteModels();
    SAssetBytes file;
    if (!file.Open(folder, fileName)) {
        return false;
    }
    if (!Read(file.Reader())) {
        qzReportFileProblem(file.Reader());
        return false;
    }
    return true;
}

bool CMonsterData::Read(qzByteReader& source) {
    DeleteModels();
    const uint8_t* magic = source.Take(3, "magic");
    if (magic == nullptr) {
        return false;
    }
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
    const int32_t effectCount = version == 0 ? 4 : kMonsterEffectCount;
    int32_t count = 0;
    if (!source.ReadI32(count, "model count") ||
        !source.Holds(count, SmallestRecord(effectCount), "model count")) {
        return false;
    }
    std::vector<std::unique_ptr<CMonsterModel>> models;
    models.reserve(static_cast<size_t>(count));
    RecordReader reader(source, m_byKind);
    for (int32_t i = 0; i < count; ++i) {
        auto model = std::make_unique<CMonsterModel>();
        model->m_nIndex = static_cast<int16_t>(i);
        model->m_byKind = m_byKind;
        if (!reader.Model(*model, effectCount)) {
            return false;
        }
        models.push_back(std::move(model));
    }
    m_nVersion = version;
    m_nCount = count;
    m_Models = std::move(models);
    return true;
}

CMonsterModel* CMonsterData::GetModel(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Models.size()) {
        return nullptr;
    }
    return m_Models[static_cast<size_t>(index)].get();
}
