#include "effect/effect_file.h"

#include <cstring>

#include "corelibs/qzcommon/byte_reader.h"

namespace {

// Bytes of a template after its name, without the EF3 fields and the list items.
constexpr uint64_t kTemplateFixedBytes = 10 * 4 + 8 * 4 + 15 * 4 + 3 * 4 + 3 * 4 + 4 + 4 * 4 +
                                         3 * 4 + 4 * 4 + 4;
constexpr uint64_t kStringCountBytes = 4;
constexpr uint64_t kEffectFixedBytes = kStringCountBytes + 4;
constexpr uint64_t kEntryBytes = 8;
constexpr uint64_t kColorKeyBytes = 20;
constexpr uint64_t kSpeedKeyBytes = 8;
constexpr uint64_t kSizeKeyBytes = 12;
constexpr uint64_t kFrameBytes = 4;

bool ReadString(qzByteReader& source, std::string& out, const char* what) {
    int32_t count = 0;
    if (!source.ReadI32(count, what)) {
        return false;
    }
    if (count < 0 || count > kEffectFileStringSize) {
        source.Fail(std::string(what) + " length " + std::to_string(count) +
                    " does not fit a name of " + std::to_string(kEffectFileStringSize - 1) +
                    " bytes");
        return false;
    }
    const uint8_t* p = source.Take(static_cast<uint64_t>(count), what);
    if (p == nullptr) {
        return false;
    }
    const void* zero = count > 0 ? std::memchr(p, 0, static_cast<size_t>(count)) : nullptr;
    if (zero == nullptr && count == kEffectFileStringSize) {
        source.Fail(std::string(what) + " is longer than " +
                    std::to_string(kEffectFileStringSize - 1) + " bytes");
        return false;
    }
    const size_t length = zero != nullptr
                              ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p)
                              : static_cast<size_t>(count);
    out.assign(reinterpret_cast<const char*>(p), length);
    return true;
}

// A count whose records of `size` bytes must fit in what is left.
bool ReadCount(qzByteReader& source, int32_t& count, uint64_t size, const char* what) {
    return source.ReadI32(count, what) && source.Holds(count, size, what);
}

bool ReadVec3(qzByteReader& source, plat::math::Vec3& v) {
    return source.ReadF32(v.x) && source.ReadF32(v.y) && source.ReadF32(v.z);
}

bool ReadNames(qzByteReader& source, std::vector<std::string>& out, const char* countWhat,
               const char* nameWhat) {
    int32_t count = 0;
    if (!ReadCount(source, count, kStringCountBytes, countWhat)) {
        return false;
    }
    out.assign(static_cast<size_t>(count), std::string());
    for (std::string& name : out) {
        if (!ReadString(source, name, nameWhat)) {
            return false;
        }
    }
    return true;
}

bool ReadTemplate(qzByteReader& source, bool ef3, CParticleData& t) {
    std::string name;
    if (!ReadString(source, name, "template name")) {
        return false;
    }
    bool ok = source.ReadI32(t.m_bRandomVelocity[0]) && source.ReadI32(t.m_bRandomVelocity[1]) &&
              source.ReadI32(t.m_bRandomVelocity[2]) && source.ReadI32(t.m_bEmitForever) &&
              source.ReadI32(t.m_nDestBlend) && source.ReadI32(t.m_nSwirlAxis) &&
              source.ReadI32(t.m_nSrcBlend) && source.ReadI32(t.m_bLoop) &&
              source.ReadI32(t.m_nModelIndex) && source.ReadI32(t.m_bModelPath) &&
              source.ReadF32(t.m_fFrameInterval) && source.ReadF32(t.m_fRateMax) &&
              source.ReadF32(t.m_fLifeMax) && source.ReadF32(t.m_fRateMin) &&
              source.ReadF32(t.m_fLifeMin) && source.ReadF32(t.m_fEmitTime) &&
              source.ReadF32(t.m_fSwirlSpeed) && source.ReadF32(t.m_fReserved) &&
              ReadVec3(source, t.m_vEmitBox) && ReadVec3(source, t.m_vGravity) &&
              ReadVec3(source, t.m_vEmitCenter) && ReadVec3(source, t.m_vVelocityMin) &&
              ReadVec3(source, t.m_vVelocityMax) && source.ReadI32(t.m_nBillboard) &&
              source.ReadI32(t.m_bGravity) && source.ReadI32(t.m_bAttractor) &&
              ReadVec3(source, t.m_vAttractor) && source.ReadF32(t.m_fAttractorStrength) &&
              source.ReadI32(t.m_bRandomSpin) && source.ReadI32(t.m_bSpin) &&
              source.ReadF32(t.m_fSpinSpeed) && source.ReadI32(t.m_nSpinAxis);
    if (ok && ef3) {
        ok = source.ReadI32(t.m_bMeshDepthWrite) && source.ReadI32(t.m_nGroundProjection);
    }
    if (!ok) {
        return false;
    }

    int32_t count = 0;
    if (!ReadCount(source, count, kColorKeyBytes, "colour key count")) {
        return false;
    }
    t.m_ColorKeys.reserve(t.m_ColorKeys.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        SColorKey key;
        if (!source.ReadF32(key.r) || !source.ReadF32(key.g) || !source.ReadF32(key.b) ||
            !source.ReadF32(key.a) || !source.ReadF32(key.time)) {
            return false;
        }
        t.m_ColorKeys.push_back(key);
    }
    if (!ReadCount(source, count, kSpeedKeyBytes, "speed key count")) {
        return false;
    }
    t.m_SpeedKeys.reserve(t.m_SpeedKeys.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        SSpeedKey key;
        if (!source.ReadF32(key.factor) || !source.ReadF32(key.time)) {
            return false;
        }
        t.m_SpeedKeys.push_back(key);
    }
    if (!ReadCount(source, count, kSizeKeyBytes, "size key count")) {
        return false;
    }
    t.m_SizeKeys.reserve(t.m_SizeKeys.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        SSizeKey key;
        if (!source.ReadF32(key.minimum) || !source.ReadF32(key.maximum) ||
            !source.ReadF32(key.time)) {
            return false;
        }
        t.m_SizeKeys.push_back(key);
    }
    if (!source.ReadI32(t.m_bMirrorTiling) || !source.ReadI32(t.m_nStartAngleAxis) ||
        !source.ReadI32(t.m_nStartAngleMin) || !source.ReadI32(t.m_nStartAngleMax) ||
        !ReadCount(source, count, kFrameBytes, "texture frame count")) {
        return false;
    }
    t.m_Frames.reserve(t.m_Frames.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t frame = 0;
        if (!source.ReadI32(frame)) {
            return false;
        }
        t.m_Frames.push_back(frame);
    }
    return true;
}

bool ReadEffects(qzByteReader& source, std::vector<std::vector<EFFECT_ENTRY>>& out) {
    int32_t count = 0;
    if (!ReadCount(source, count, kEffectFixedBytes, "effect count")) {
        return false;
    }
    out.assign(static_cast<size_t>(count), {});
    for (std::vector<EFFECT_ENTRY>& entries : out) {
        std::string name;
        int32_t entryCount = 0;
        if (!ReadString(source, name, "effect name") ||
            !ReadCount(source, entryCount, kEntryBytes, "entry count")) {
            return false;
        }
        entries.resize(static_cast<size_t>(entryCount));
        for (EFFECT_ENTRY& entry : entries) {
            if (!source.ReadI32(entry.particleTemplate) || !source.ReadF32(entry.startDelay)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool HasEffectFileMagic(const qzByteReader& source) {
    const std::span<const uint8_t> bytes = source.Bytes();
    if (bytes.size() < 3) {
        return false;
    }
    for (const char* magic : {"EFT", "EF2", "EF3"}) {
        if (std::memcmp(bytes.data(), magic, 3) == 0) {
            return true;
        }
    }
    return false;
}

bool ReadEffectFile(qzByteReader& source, SEffectFileContents& out) {
    char magic[4] = {};
    const size_t start = source.Position();
    if (source.Remaining() >= 3) {
        source.ReadBytes(magic, 3);
    }
    if (std::strcmp(magic, "EFT") == 0) {
        out.kind = EffectFileKind::Eft;
    } else if (std::strcmp(magic, "EF2") == 0) {
        out.kind = EffectFileKind::Ef2;
    } else if (std::strcmp(magic, "EF3") == 0) {
        out.kind = EffectFileKind::Ef3;
    } else {
        source.FailAt(start, "the file is not an effect file (no EFT, EF2 or EF3 magic)");
        return false;
    }
    if (!ReadNames(source, out.models, "model count", "model name") ||
        !ReadNames(source, out.textures, "texture count", "texture name")) {
        return false;
    }
    const bool ef3 = out.kind == EffectFileKind::Ef3;
    int32_t count = 0;
    if (!ReadCount(source, count, kStringCountBytes + kTemplateFixedBytes + (ef3 ? 8 : 0),
                   "template count")) {
        return false;
    }
    out.templates.clear();
    out.templates.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto particle = std::make_unique<CParticleData>();
        if (!ReadTemplate(source, ef3, *particle)) {
            return false;
        }
        out.templates.push_back(std::move(particle));
    }
    return ReadEffects(source, out.effects);
}
