#pragma once
// CParticleData: one particle template of an effect file, with the defaults a template has before
// the file's fields are read over them. A running system (CParticleSystem) is a copy of its
// template's file fields plus the place its owner gives it.
//
// The numbers in the comments are the template fields in file order (effect_file.h); fields
// without a number are not read from the file.
//
// The key and frame lists of the templates of one file share one block of memory (the list
// arena the file's reader makes), so a file of many templates costs few allocations; a system's
// lists are its own, copied from its template, and its owner may change them.

#include <cstdint>
#include <memory>
#include <string>

#include "effect/particle_lists.h"

#include "platform/math/types.h"
#include "tables/excelxml/effect_data.h"

struct SColorKey {
    float r = 0, g = 0, b = 0, a = 0;
    float time = 0;
};

struct SSpeedKey {
    float factor = 0;
    float time = 0;
};

struct SSizeKey {
    float minimum = 0;
    float maximum = 0;
    float time = 0;
};

class CParticleData : public CEffectTemplate {
public:
    CParticleData() = default;
    // A template whose lists take their memory from the arena (null: the heap).
    explicit CParticleData(std::shared_ptr<SParticleListArena> listArena);
    ~CParticleData() override = default;
    CParticleData(const CParticleData&) = delete;
    CParticleData& operator=(const CParticleData&) = delete;

    // Empties the three key lists and the frame list.
    virtual void Clear();
    // Copies every field the file gives (the four lists included) into a system; its position,
    // direction, up, row, name, start delay, extent and emission accumulator stay as they are.
    void CopyTemplate(CParticleData& system) const;

    // Declared first, so it outlives the lists that use it.
    std::shared_ptr<SParticleListArena> m_ListArena;

    float m_fExtent = 0.0f;          // largest reach of any particle so far (only grows)
    float m_fLifeMin = 1.0f;         // [15]
    float m_fLifeMax = 1.0f;         // [13]
    float m_fSwirlSpeed = 10.0f;     // [17] radians per second
    plat::math::Vec3 m_vGravity;     // [20]
    plat::math::Vec3 m_vEmitCenter;  // [21]
    plat::math::Vec3 m_vPosition;    // the owner's
    plat::math::Vec3 m_vDirection;   // the owner's
    plat::math::Vec3 m_vUp;          // the owner's
    float m_fRateMin = 30.0f;        // [14] particles per second
    float m_fRateMax = 30.0f;        // [12]
    float m_DefaultColors[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0}, {1, 1, 1, 0}};
    float m_DefaultSizes[2] = {0.5f, 0.5f};  // the second is the ground projection's extent base
    plat::math::Vec3 m_vVelocityMin{-1.0f, -1.0f, -1.0f};  // [22]
    plat::math::Vec3 m_vVelocityMax{1.0f, 1.0f, 1.0f};     // [23]
    plat::math::Vec3 m_vEmitBox;                           // [19] half-extents
    float m_fEmitAccumulator = 0.0f;
    int32_t m_nSrcBlend = 4;              // [7]
    int32_t m_nDestBlend = 1;             // [5]
    float m_fEmitTime = 0.0f;             // [16] seconds of emission left
    int32_t m_bEmitForever = 0;           // [4]
    int32_t m_nSwirlAxis = 0;             // [6] 0 none, 1 Y, 2 Z, 3 X
    float m_fReserved = 0.0f;             // [18]
    int32_t m_bRandomVelocity[3] = {};    // [1] [2] [3]
    ParticleList<int32_t> m_Frames;       // [42] indices into the file's texture list
    int32_t m_nModelIndex = -1;           // [9] into the file's model list
    int32_t m_bLoop = 0;                  // [8]
    int32_t m_nRow = 0;                   // the effect-list row it came from (the owner's)
    std::string m_EffectName;             // the named effect record it came from (the owner's)
    int32_t m_nBillboard = 0;             // [24]
    int32_t m_bGravity = 0;               // [25]
    int32_t m_bAttractor = 0;             // [26]
    plat::math::Vec3 m_vAttractor;        // [27]
    float m_fAttractorStrength = 1.0f;    // [28]
    int32_t m_bRandomSpin = 0;            // [29]
    int32_t m_bSpin = 0;                  // [30]
    float m_fSpinSpeed = 1.0f;            // [31] radians per second
    int32_t m_nSpinAxis = 3;              // [32] 1 X, 2 Y, 3 Z
    int32_t m_bMeshDepthWrite = 0;        // [33] EF3 files only
    int32_t m_nGroundProjection = 0;      // [34] EF3 files only, 1 on
    ParticleList<SColorKey> m_ColorKeys;  // [35]
    ParticleList<SSpeedKey> m_SpeedKeys;  // [36]
    ParticleList<SSizeKey> m_SizeKeys;    // [37]
    int32_t m_bMirrorTiling = 0;          // [38]
    int32_t m_nStartAngleAxis = 1;        // [39] 1 X, 2 Y, 3 Z
    int32_t m_nStartAngleMin = 0;         // [40] degrees
    int32_t m_nStartAngleMax = 0;         // [41] degrees
    float m_fStartDelay = 0.0f;           // seconds before the system starts (the owner's)
    float m_fModelTime = 0.0f;
    int32_t m_bModelPath = 0;       // [10]
    uint8_t m_bySpeedClass = 5;     // the attached model's frame-rate class
    float m_fFrameInterval = 1.0f;  // [11] seconds per texture frame
};
