/*
 * Decodes a binary effect file, in three kinds told apart by a three-letter magic, into model
 * names, texture names, particle templates and effects. ReadEffectFile runs the section readers
 * strictly in file order on one shared reader, whose position carries over from each to the next.
 * Counts are checked against the bytes left before memory is sized from them. The templates' lists
 * are measured in a look-ahead pass so that one arena can serve them. A failure ends the read with
 * false, possibly with the output partly filled.
 */
#include "effect/effect_file.h"

#include <bit>
#include <cstring>
#include <string>
#include <type_traits>

#include "corelibs/qzcommon/byte_reader.h"

namespace {

// A template after its name: the fields up to the spin axis, the three key lists (each a count
// and its keys), four more fields and the frame list (a count and its indices).
constexpr uint64_t kTemplateHeadBytes = 10 * 4 + 8 * 4 + 15 * 4 + 3 * 4 + 3 * 4 + 4 + 4 * 4;
// Two extra fields that only an EF3 template has, right after the head: 176 + 8 = 184 bytes are
// taken at once.
constexpr uint64_t kEf3Bytes = 2 * 4;
constexpr uint64_t kTemplateTailBytes = 4 * 4;
// The least a template takes after its name, with its four lists empty: 176 + 12 + 16 + 4 = 208
// bytes.
constexpr uint64_t kTemplateFixedBytes = kTemplateHeadBytes + 3 * 4 + kTemplateTailBytes + 4;
constexpr uint64_t kStringCountBytes = 4;
// An effect with an empty name and no entries is just its two counts, 8 bytes.
constexpr uint64_t kEffectFixedBytes = kStringCountBytes + 4;
constexpr uint64_t kEntryBytes = 8;
// The key and frame sizes must equal the in-memory sizes of their records, because TakeList
// measures by these while AppendRecords copies by sizeof(Record).
constexpr uint64_t kColorKeyBytes = 20;
constexpr uint64_t kSpeedKeyBytes = 8;
constexpr uint64_t kSizeKeyBytes = 12;
constexpr uint64_t kFrameBytes = 4;

// The index counts 4-byte fields from p, not bytes: index 3 reads at offset 12.
int32_t I32(const uint8_t* p, int index) {
    return static_cast<int32_t>(LoadLE32(p + 4 * index));
}

float F32(const uint8_t* p, int index) {
    return LoadLEF32(p + 4 * index);
}

plat::math::Vec3 Vec3(const uint8_t* p, int index) {
    return {F32(p, index), F32(p, index + 1), F32(p, index + 2)};
}

// A string of the file: its bytes up to the first zero, at most 255 of them. Null (the failure
// recorded) for a count outside 0..256 or 256 bytes without a zero.
const uint8_t* TakeString(qzByteReader& source, size_t& length, const char* what) {
    int32_t count = 0;
    if (!source.ReadI32(count, what)) {
        return nullptr;
    }
    // Checked before the cast to unsigned below, which would turn a negative count into a huge
    // one.
    if (count < 0 || count > kEffectFileStringSize) {
        source.Fail(std::string(what) + " length " + std::to_string(count) +
                    " does not fit a name of " + std::to_string(kEffectFileStringSize - 1) +
                    " bytes");
        return nullptr;
    }
    // All count bytes are taken, also those behind the first zero, so the reader ends up at the
    // next field whatever the name's real length.
    const uint8_t* p = source.Take(static_cast<uint64_t>(count), what);
    if (p == nullptr) {
        return nullptr;
    }
    const void* zero = count > 0 ? std::memchr(p, 0, static_cast<size_t>(count)) : nullptr;
    if (zero == nullptr && count == kEffectFileStringSize) {
        source.Fail(std::string(what) + " is longer than " +
                    std::to_string(kEffectFileStringSize - 1) + " bytes");
        return nullptr;
    }
    // The terminator is optional: "fire" plus a zero, count 5, gives length 4, and 255 bytes
    // without a zero give 255. The returned pointer leads to text that need not be terminated, so
    // callers must go by length.
    length = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p)
                             : static_cast<size_t>(count);
    return p;
}

bool ReadString(qzByteReader& source, std::string& out, const char* what) {
    size_t length = 0;
    const uint8_t* p = TakeString(source, length, what);
    if (p == nullptr) {
        return false;
    }
    out.assign(reinterpret_cast<const char*>(p), length);
    return true;
}

// Applies the same checks as for a kept name, so a bad length fails here too.
bool SkipString(qzByteReader& source, const char* what) {
    size_t length = 0;
    return TakeString(source, length, what) != nullptr;
}

// A list of records of `size` bytes: its count, then the records, which must fit in what is
// left. Null for a list that does not fit; an empty list gives a pointer past its count.
const uint8_t* TakeList(qzByteReader& source, int32_t& count, uint64_t size, const char* what) {
    if (!source.ReadI32(count, what)) {
        return nullptr;
    }
    // A count below 2^31 times a record of a few bytes cannot overflow; the reader's own check
    // (a division) only runs to record the failure.
    if (count < 0 || static_cast<uint64_t>(count) * size > source.Remaining()) {
        source.Holds(count, size, what);
        return nullptr;
    }
    return source.Take(static_cast<uint64_t>(count) * size, what);
}

// Appends count records laid out in the file as in memory: 32-bit little-endian fields, no
// padding (the key records and the frame indices).
template <typename Record, typename Allocator>
void AppendRecords(std::vector<Record, Allocator>& out, const uint8_t* p, int32_t count) {
    static_assert(std::is_trivially_copyable_v<Record> && sizeof(Record) % 4 == 0);
    if (count <= 0) {
        return;
    }
    // The old size is noted before the resize and the pointer taken after it, since growing may
    // move the storage.
    const size_t first = out.size();
    out.resize(first + static_cast<size_t>(count));
    Record* records = out.data() + first;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(records, p, static_cast<size_t>(count) * sizeof(Record));
    } else {
        for (int32_t i = 0; i < count; ++i, p += sizeof(Record)) {
            uint32_t fields[sizeof(Record) / 4];
            // Each 4-byte field is converted on its own; floats pass through as bit patterns.
            for (size_t f = 0; f < sizeof(Record) / 4; ++f) {
                fields[f] = LoadLE32(p + 4 * f);
            }
            std::memcpy(records + i, fields, sizeof(Record));
        }
    }
}

bool ReadNames(qzByteReader& source, std::vector<std::string>& out, const char* countWhat,
               const char* nameWhat) {
    int32_t count = 0;
    // Each name needs at least its own 4-byte count, so the check bounds the assign below by what
    // the file could really hold: with 40 bytes left, at most 10 names.
    if (!source.ReadI32(count, countWhat) || !source.Holds(count, kStringCountBytes, countWhat)) {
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

// Fills one template in the exact order of the file. The lists are appended to, not replaced, so t
// must start with empty ones.
bool ReadTemplate(qzByteReader& source, bool ef3, CParticleData& t) {
    if (!SkipString(source, "template name")) {
        return false;
    }
    // Head and EF3 fields come as one block, so a single null check covers the fixed reads below,
    // whose highest index is 43, or 45 for EF3.
    const uint8_t* p = source.Take(kTemplateHeadBytes + (ef3 ? kEf3Bytes : 0), "template");
    if (p == nullptr) {
        return false;
    }
    t.m_bRandomVelocity[0] = I32(p, 0);
    t.m_bRandomVelocity[1] = I32(p, 1);
    t.m_bRandomVelocity[2] = I32(p, 2);
    t.m_bEmitForever = I32(p, 3);
    t.m_nDestBlend = I32(p, 4);
    t.m_nSwirlAxis = I32(p, 5);
    t.m_nSrcBlend = I32(p, 6);
    t.m_bLoop = I32(p, 7);
    t.m_nModelIndex = I32(p, 8);
    t.m_bModelPath = I32(p, 9);
    t.m_fFrameInterval = F32(p, 10);
    t.m_fRateMax = F32(p, 11);
    t.m_fLifeMax = F32(p, 12);
    t.m_fRateMin = F32(p, 13);
    t.m_fLifeMin = F32(p, 14);
    t.m_fEmitTime = F32(p, 15);
    t.m_fSwirlSpeed = F32(p, 16);
    t.m_fReserved = F32(p, 17);
    // A vector covers three indices, so the next field starts three further on: 18, 21, 24.
    t.m_vEmitBox = Vec3(p, 18);
    t.m_vGravity = Vec3(p, 21);
    t.m_vEmitCenter = Vec3(p, 24);
    t.m_vVelocityMin = Vec3(p, 27);
    t.m_vVelocityMax = Vec3(p, 30);
    t.m_nBillboard = I32(p, 33);
    t.m_bGravity = I32(p, 34);
    t.m_bAttractor = I32(p, 35);
    t.m_vAttractor = Vec3(p, 36);
    t.m_fAttractorStrength = F32(p, 39);
    t.m_bRandomSpin = I32(p, 40);
    t.m_bSpin = I32(p, 41);
    t.m_fSpinSpeed = F32(p, 42);
    t.m_nSpinAxis = I32(p, 43);
    // For the other two kinds these fields keep the values the template was constructed with.
    if (ef3) {
        t.m_bMeshDepthWrite = I32(p, 44);
        t.m_nGroundProjection = I32(p, 45);
    }

    // count and keys are reused for all four lists, so each list must be appended before the next
    // TakeList overwrites them.
    int32_t count = 0;
    const uint8_t* keys = TakeList(source, count, kColorKeyBytes, "colour key count");
    if (keys == nullptr) {
        return false;
    }
    AppendRecords(t.m_ColorKeys, keys, count);
    if ((keys = TakeList(source, count, kSpeedKeyBytes, "speed key count")) == nullptr) {
        return false;
    }
    AppendRecords(t.m_SpeedKeys, keys, count);
    if ((keys = TakeList(source, count, kSizeKeyBytes, "size key count")) == nullptr) {
        return false;
    }
    AppendRecords(t.m_SizeKeys, keys, count);
    // p moves on to the block between the size keys and the frame list, so its indices start at 0
    // again.
    if ((p = source.Take(kTemplateTailBytes, "template")) == nullptr) {
        return false;
    }
    t.m_bMirrorTiling = I32(p, 0);
    t.m_nStartAngleAxis = I32(p, 1);
    t.m_nStartAngleMin = I32(p, 2);
    t.m_nStartAngleMax = I32(p, 3);
    if ((keys = TakeList(source, count, kFrameBytes, "texture frame count")) == nullptr) {
        return false;
    }
    AppendRecords(t.m_Frames, keys, count);
    return true;
}

// The bytes the key and frame lists of `count` templates take, read ahead on a copy of the
// reader; 0 when they cannot be told (the read itself reports why).
uint64_t TemplateListBytes(qzByteReader scan, int32_t count, bool ef3) {
    // The loop walks the same layout as ReadTemplate; a field added to one must be added to the
    // other, or the total no longer fits the lists. For a template with 2 colour keys, 1 speed
    // key, 1 size key and 3 frames it adds 40 + 8 + 12 + 12 = 72 bytes.
    uint64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t items = 0;
        if (!SkipString(scan, "template name") ||
            !scan.Skip(kTemplateHeadBytes + (ef3 ? kEf3Bytes : 0))) {
            return 0;
        }
        for (const uint64_t size : {kColorKeyBytes, kSpeedKeyBytes, kSizeKeyBytes}) {
            if (TakeList(scan, items, size, "key count") == nullptr) {
                return 0;
            }
            total += static_cast<uint64_t>(items) * size;
        }
        if (!scan.Skip(kTemplateTailBytes) ||
            TakeList(scan, items, kFrameBytes, "frame count") == nullptr) {
            return 0;
        }
        total += static_cast<uint64_t>(items) * kFrameBytes;
    }
    return total;
}

bool ReadEffects(qzByteReader& source, std::vector<std::vector<EFFECT_ENTRY>>& out) {
    int32_t count = 0;
    if (!source.ReadI32(count, "effect count") ||
        !source.Holds(count, kEffectFixedBytes, "effect count")) {
        return false;
    }
    out.assign(static_cast<size_t>(count), {});
    for (std::vector<EFFECT_ENTRY>& entries : out) {
        int32_t entryCount = 0;
        const uint8_t* p = nullptr;
        // The name is passed over, so an effect is known only by its place in the list.
        if (!SkipString(source, "effect name") ||
            (p = TakeList(source, entryCount, kEntryBytes, "entry count")) == nullptr) {
            return false;
        }
        // TakeList has already made sure that all entries are there, so the loop reads on without
        // further checks.
        entries.resize(static_cast<size_t>(entryCount));
        for (EFFECT_ENTRY& entry : entries) {
            entry.particleTemplate = I32(p, 0);
            entry.startDelay = F32(p, 1);
            p += kEntryBytes;
        }
    }
    return true;
}

}  // namespace

bool ReadEffectFile(qzByteReader& source, SEffectFileContents& out) {
    // Four zeroed bytes for three letters: the last one ends the string for strcmp. With fewer
    // than 3 bytes left nothing is read, and the empty string falls through to the failure.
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
        // Reported at the place of the magic, not at the position reached after reading it.
        source.FailAt(start, "the file is not an effect file (no EFT, EF2 or EF3 magic)");
        return false;
    }
    if (!ReadNames(source, out.models, "model count", "model name") ||
        !ReadNames(source, out.textures, "texture count", "texture name")) {
        return false;
    }
    const bool ef3 = out.kind == EffectFileKind::Ef3;
    int32_t count = 0;
    // 212 bytes for EFT and EF2, 220 for EF3; this bounds the count before the reserve below.
    const uint64_t smallest = kStringCountBytes + kTemplateFixedBytes + (ef3 ? kEf3Bytes : 0);
    if (!source.ReadI32(count, "template count") ||
        !source.Holds(count, smallest, "template count")) {
        return false;
    }
    // One block for every list of the file's templates.
    std::shared_ptr<SParticleListArena> arena;
    // This must run between the template count and the first template, because the look-ahead
    // starts at the reader's present position. When it returns 0 no arena is made and the
    // templates are given a null pointer.
    if (const uint64_t listBytes = TemplateListBytes(source, count, ef3); listBytes > 0) {
        arena = std::make_shared<SParticleListArena>(static_cast<size_t>(listBytes));
    }
    out.templates.clear();
    out.templates.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Each template is handed the shared pointer, so the arena need not end with this call.
        auto particle = std::make_unique<CParticleData>(arena);
        if (!ReadTemplate(source, ef3, *particle)) {
            return false;
        }
        out.templates.push_back(std::move(particle));
    }
    return ReadEffects(source, out.effects);
}
