#pragma once
// CAniData: one bone animation (ANI file): the bone hierarchy with bind matrices and rotation and
// position key frames. Sampling a frame number sets every bone's current model-space matrix,
// which the skinned meshes consume; SampleBlend eases toward another animation's first pose.
//
// File layout (little-endian): an optional 6-byte "ANI_V2" header (without it the file is
// version 1 and is read from offset 0), int32 firstValue, int32 endFrame, uint16 boneCount, then
// per bone: int32 parent, the 4x4 float bind matrix, int32 rotationKeyCount and that many
// {int32 frame, quaternion x, y, z, w}, int32 positionKeyCount and that many {int32 frame, x, y,
// z}. A parent that is not an earlier bone makes the bone a root.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/math/types.h"

class qzByteReader;

struct SRotationKey {
    int32_t frame = 0;
    plat::math::Quat rotation;
};

struct SPositionKey {
    int32_t frame = 0;
    plat::math::Vec3 position;
};

struct SAniBone {
    plat::math::Matrix bindMatrix;
    plat::math::Matrix inverseBind;
    plat::math::Matrix relativeBind;  // bind x the parent's inverse bind; bind for a root
    plat::math::Matrix current;       // the sampled model-space matrix
    int32_t parent = -1;
    int32_t rotationKeyCount = 0;
    int32_t positionKeyCount = 0;
    std::vector<SRotationKey> rotationKeys;
    std::vector<SPositionKey> positionKeys;
    int32_t hasKeys = 0;
};

inline constexpr size_t kModelPathSize = 260;

class CAniData {
public:
    CAniData();
    ~CAniData();
    CAniData(const CAniData&) = delete;
    CAniData& operator=(const CAniData&) = delete;

    // True when already loaded; otherwise frees the old bones and reads the file at the path. A
    // missing or damaged file leaves the animation unloaded (reported).
    bool Load();
    // Path = folder + "/" + the stored file name, then Load.
    bool LoadFromFolder(const char* folder);
    // Reads an ANI file from bytes; false, with no bones kept, for a damaged file.
    bool Read(qzByteReader& source);
    void Free();

    void SetPath(const char* path);
    bool IsLoaded() const { return m_bLoaded.load(std::memory_order_acquire) != 0; }

    // Every bone's current matrix at a frame number.
    void Sample(float frame);
    // Like Sample, but each bone the target also has is blended toward the target's relativeBind
    // pose with weight elapsed / 5; bones the target lacks keep their current matrix.
    void SampleBlend(float elapsed, float frame, const CAniData* target);

    // The values of the action list's entry.
    uint8_t EndRule() const { return static_cast<uint8_t>(m_ActionValues[0] & 0xFF); }
    int32_t ChainMotion() const { return m_ActionValues[1]; }
    float HitFrame() const;
    float SecondHitFrame() const;

    int32_t m_nFirstValue = 0;
    int32_t m_nEndFrame = 0;
    std::vector<SAniBone> m_Bones;
    int32_t m_nBoneCount = 0;
    int32_t m_ActionValues[6] = {};
    char m_szPath[kModelPathSize] = {};
    int32_t m_bIsV2 = 0;
    int32_t m_nKeySpacing = 2;

private:
    // The local matrix (rotation and translation row) of a bone at a frame.
    plat::math::Matrix LocalMatrix(const SAniBone& bone, float frame) const;

    std::atomic<int32_t> m_bLoaded{0};
};
