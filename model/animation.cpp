/*
 * Turns an animation file into a bone hierarchy and poses it at a fractional frame number. Read
 * builds the bones in a local vector and publishes them at the end, setting the loaded flag last.
 * Sampling walks the bones in index order, gets a local matrix from the keys or the bind pose, and
 * multiplies it by the parent's finished matrix. The results live inside the bones, so sampling
 * the same object for a second pose overwrites the first.
 */
#include "model/animation.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "platform/math/matrix.h"
#include "platform/math/quaternion.h"
#include "scene/entity/section_reader.h"

using namespace plat::math;

namespace {

constexpr char kV2Header[6] = {'A', 'N', 'I', '_', 'V', '2'};

bool ReadMatrix(qzByteReader& source, Matrix& m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!source.ReadF32(m.m[r][c])) {
                return false;
            }
        }
    }
    return true;
}

// The key at or before the frame: advance while the key lies at least one key spacing before
// it, then step back when the key found is still after it.
template <typename Key>
int32_t FindKey(const std::vector<Key>& keys, float frame, int32_t spacing) {
    // Needs at least one key, as keys[0] is read even when the loop does not run. With keys at 0,
    // 10 and 20, spacing 2 and frame 9, the loop passes key 0 (0 <= 7), stops at key 10 (10 > 7),
    // and the step back returns index 0.
    const int32_t count = static_cast<int32_t>(keys.size());
    int32_t i = 0;
    while (i < count - 1 && static_cast<float>(keys[static_cast<size_t>(i)].frame) <=
                                frame - static_cast<float>(spacing)) {
        ++i;
    }
    if (static_cast<float>(keys[static_cast<size_t>(i)].frame) > frame && i > 0) {
        --i;
    }
    return i;
}

// (t - f0) / (f1 - f0), and 0 (key i's pose) when the keys do not move forward.
float KeyFactor(float frame, float f0, float f1) {
    // The negated test also catches a NaN and keeps equal frames from dividing by zero; frame 9
    // between 0 and 10 gives 0.9.
    if (!(f1 > f0)) {
        return 0.0f;
    }
    return (frame - f0) / (f1 - f0);
}

Vec3 TranslationOf(const Matrix& m) {
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void SetTranslation(Matrix& m, Vec3 p) {
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
}

}  // namespace

CAniData::CAniData() = default;

CAniData::~CAniData() = default;

void CAniData::SetPath(const char* path) {
    std::snprintf(m_szPath, sizeof m_szPath, "%s", path);
}

float CAniData::HitFrame() const {
    // The slot is an int32_t that carries the bits of a float, so 0x41200000 means 10.0; a plain
    // numeric conversion would give a huge number instead.
    return std::bit_cast<float>(m_ActionValues[4]);
}

float CAniData::SecondHitFrame() const {
    return std::bit_cast<float>(m_ActionValues[5]);
}

void CAniData::Free() {
    m_bLoaded.store(0, std::memory_order_release);
    m_Bones.clear();
    m_nBoneCount = 0;
}

bool CAniData::Load() {
    if (IsLoaded()) {
        return true;
    }
    Free();
    SAssetBytes file;
    if (!file.Open(m_szPath)) {
        return false;
    }
    if (!Read(file.Reader())) {
        qzReportFileProblem(file.Reader());
        return false;
    }
    return true;
}

bool CAniData::LoadFromFolder(const char* folder) {
    const char* slash = std::strrchr(m_szPath, '/');
    const std::string name = slash != nullptr ? slash + 1 : m_szPath;
    // The new path is built in its own buffer, so one that is too long leaves the stored path as
    // it was. Stored "data/a/run.ani" with folder "data/b" becomes "data/b/run.ani".
    char path[kModelPathSize];
    const int written = std::snprintf(path, sizeof path, "%s/%s", folder, name.c_str());
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) {
        qzReportFileProblem(std::string(folder) + "/" + name, "the path is too long");
        return false;
    }
    std::memcpy(m_szPath, path, sizeof path);
    // Load returns at once when the bones are already loaded, so the new path is read only after a
    // Free.
    return Load();
}

bool CAniData::Read(qzByteReader& source) {
    Free();
    const uint8_t* head = source.Remaining() >= 6 ? source.Take(6) : nullptr;
    if (head != nullptr && std::memcmp(head, kV2Header, 6) == 0) {
        m_bIsV2 = 1;
        m_nKeySpacing = 1;
    } else {
        m_bIsV2 = 0;
        m_nKeySpacing = 2;
        const std::string_view path = source.Path();
        // Without the header the six bytes belong to the data, so the reader is rebuilt over the
        // same bytes, six back. With fewer than six left nothing was taken and the position stays.
        // The path is saved first and set again on the new reader.
        source = qzByteReader(source.Bytes(), source.Position() - (head != nullptr ? 6 : 0));
        source.SetPath(path);
    }

    uint16_t boneCount = 0;
    std::vector<SAniBone> bones;
    bool ok = source.ReadI32(m_nFirstValue, "first value") &&
              source.ReadI32(m_nEndFrame, "end frame") && source.ReadU16(boneCount, "bone count");
    // The smallest bone record: parent, bind matrix and two empty key counts.
    ok = ok && source.Holds(boneCount, 76, "bone count");
    if (ok) {
        bones.resize(boneCount);
    }
    for (int32_t b = 0; ok && b < boneCount; ++b) {
        SAniBone& bone = bones[static_cast<size_t>(b)];
        int32_t parent = -1;
        ok = source.ReadI32(parent, "parent") && ReadMatrix(source, bone.bindMatrix);
        if (!ok) {
            break;
        }
        // Accepting just earlier bones as parents means the parent's inverse bind here, and its
        // sampled matrix later, are ready when the child needs them. For bone 3, parent 2 is kept,
        // while 3 or 7 becomes -1.
        bone.parent = parent >= 0 && parent < b ? parent : -1;
        bone.inverseBind = MatrixInverse(bone.bindMatrix).value_or(Matrix{});
        bone.relativeBind =
            bone.parent < 0 ? bone.bindMatrix
                            : MatrixMultiply(bone.bindMatrix,
                                             bones[static_cast<size_t>(bone.parent)].inverseBind);

        ok = source.ReadI32(bone.rotationKeyCount, "rotation key count") &&
             source.Holds(bone.rotationKeyCount, 20, "rotation key count");
        if (!ok) {
            break;
        }
        bone.rotationKeys.resize(static_cast<size_t>(bone.rotationKeyCount));
        for (SRotationKey& key : bone.rotationKeys) {
            ok = source.ReadI32(key.frame) && source.ReadF32(key.rotation.x) &&
                 source.ReadF32(key.rotation.y) && source.ReadF32(key.rotation.z) &&
                 source.ReadF32(key.rotation.w);
            if (!ok) {
                break;
            }
            bone.hasKeys = 1;
        }
        // A break in the key loop above leaves that loop alone; ok carries the failure on to here.
        ok = ok && source.ReadI32(bone.positionKeyCount, "position key count") &&
             source.Holds(bone.positionKeyCount, 16, "position key count");
        if (!ok) {
            break;
        }
        bone.positionKeys.resize(static_cast<size_t>(bone.positionKeyCount));
        for (SPositionKey& key : bone.positionKeys) {
            ok = source.ReadI32(key.frame) && source.ReadF32(key.position.x) &&
                 source.ReadF32(key.position.y) && source.ReadF32(key.position.z);
            if (!ok) {
                break;
            }
            bone.hasKeys = 1;
        }
    }
    if (!ok) {
        return false;
    }
    m_Bones = std::move(bones);
    m_nBoneCount = boneCount;
    // The release store pairs with the acquire in IsLoaded: a thread that sees 1 also sees the
    // bones and counts written above, so this store must stay last.
    m_bLoaded.store(1, std::memory_order_release);
    return true;
}

// Rotation and position are sampled separately because each has its own key list; a bone with one
// kind of key takes the other part from relativeBind.
Matrix CAniData::LocalMatrix(const SAniBone& bone, float frame) const {
    if (bone.hasKeys == 0) {
        return bone.relativeBind;
    }
    Matrix local;
    if (!bone.rotationKeys.empty()) {
        const auto& keys = bone.rotationKeys;
        const int32_t i = FindKey(keys, frame, m_nKeySpacing);
        const int32_t last = static_cast<int32_t>(keys.size()) - 1;
        Quat q = keys[static_cast<size_t>(i)].rotation;
        // From the last key's frame onward key i is used unblended, and i < last keeps the i + 1
        // reads inside the vector.
        if (frame < static_cast<float>(keys.back().frame) && i < last) {
            const float f0 = static_cast<float>(keys[static_cast<size_t>(i)].frame);
            const float f1 = i + 1 == last
                                 ? static_cast<float>(m_nEndFrame)
                                 : static_cast<float>(keys[static_cast<size_t>(i + 1)].frame);
            q = QuaternionSlerp(q, keys[static_cast<size_t>(i + 1)].rotation,
                                KeyFactor(frame, f0, f1));
        }
        local = MatrixRotationQuaternion(q);
    } else {
        local = bone.relativeBind;
        SetTranslation(local, {0, 0, 0});
    }

    Vec3 p = TranslationOf(bone.relativeBind);
    if (!bone.positionKeys.empty()) {
        const auto& keys = bone.positionKeys;
        const int32_t i = FindKey(keys, frame, m_nKeySpacing);
        const int32_t last = static_cast<int32_t>(keys.size()) - 1;
        p = keys[static_cast<size_t>(i)].position;
        if (frame < static_cast<float>(keys.back().frame) && i < last) {
            const float f0 = static_cast<float>(keys[static_cast<size_t>(i)].frame);
            const float f1 = static_cast<float>(keys[static_cast<size_t>(i + 1)].frame);
            const float t = KeyFactor(frame, f0, f1);
            const Vec3 next = keys[static_cast<size_t>(i + 1)].position;
            p = p + (next - p) * t;
        }
    }
    SetTranslation(local, p);
    return local;
}

void CAniData::Sample(float frame) {
    for (size_t b = 0; b < m_Bones.size(); ++b) {
        SAniBone& bone = m_Bones[b];
        const Matrix local = LocalMatrix(bone, frame);
        bone.current =
            bone.parent >= 0
                ? MatrixMultiply(local, m_Bones[static_cast<size_t>(bone.parent)].current)
                : local;
    }
}

void CAniData::SampleBlend(float elapsed, float frame, const CAniData* target) {
    if (target == nullptr) {
        Sample(frame);
        return;
    }
    // The weight is not clamped here: elapsed 0 gives this animation's pose, 2.5 the halfway pose
    // and 5 the target's relativeBind, while a value above 5 carries the position past the goal.
    const float w = elapsed / 5.0f;
    const size_t shared = std::min(m_Bones.size(), target->m_Bones.size());
    for (size_t b = 0; b < shared; ++b) {
        SAniBone& bone = m_Bones[b];
        const Matrix& goal = target->m_Bones[b].relativeBind;
        const Matrix local = LocalMatrix(bone, frame);
        const Vec3 p = TranslationOf(local);
        const Quat qa = QuaternionRotationMatrix(local);
        const Quat qb = QuaternionRotationMatrix(goal);
        // Blending quaternions rather than matrix entries keeps the result a pure rotation; the
        // translation is mixed linearly and written back afterwards.
        Matrix blended = MatrixRotationQuaternion(QuaternionSlerp(qa, qb, w));
        SetTranslation(blended, p + (TranslationOf(goal) - p) * w);
        bone.current =
            bone.parent >= 0
                ? MatrixMultiply(blended, m_Bones[static_cast<size_t>(bone.parent)].current)
                : blended;
    }
}
