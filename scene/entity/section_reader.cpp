#include "scene/entity/section_reader.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "asset/asset_access.h"
#include "asset/readers.h"

bool SByteSource::ReadI32(int32_t& out) {
    uint8_t b[4];
    if (!Read(b, 4)) {
        return false;
    }
    out =
        static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool SByteSource::ReadU16(uint16_t& out) {
    uint8_t b[2];
    if (!Read(b, 2)) {
        return false;
    }
    out = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool SByteSource::ReadF32(float& out) {
    int32_t bits = 0;
    if (!ReadI32(bits)) {
        return false;
    }
    out = std::bit_cast<float>(bits);
    return true;
}

bool SByteSource::ReadVec3(plat::math::Vec3& out) {
    return ReadF32(out.x) && ReadF32(out.y) && ReadF32(out.z);
}

bool SByteSource::ReadName(char (&out)[256]) {
    const bool ok = Read(out, sizeof out);
    out[sizeof out - 1] = '\0';
    if (!ok) {
        out[0] = '\0';
    }
    return ok;
}

bool SMemorySource::Read(void* buffer, size_t n) {
    const size_t left = m_Bytes.size() - m_nPos;
    const size_t take = n < left ? n : left;
    if (take > 0) {
        std::memcpy(buffer, m_Bytes.data() + m_nPos, take);
    }
    m_nPos += take;
    return take == n;
}

bool SAssetFileSource::Read(void* buffer, size_t n) {
    if (n > UINT32_MAX) {
        return false;
    }
    return m_File.Read(buffer, static_cast<uint32_t>(n));
}

uint64_t SAssetFileSource::BytesLeft() const {
    return m_File.BytesLeft();
}

bool JoinEntityPath(char* out, size_t size, const char* folder, const char* name) {
    const int n = std::snprintf(out, size, "%s/%s", folder, name);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size > 0) {
            out[0] = '\0';
        }
        return false;
    }
    return true;
}

namespace {

class OwnedAssetSource : public SByteSource {
public:
    bool Open(const char* path) { return m_File.Open(path); }
    bool Read(void* buffer, size_t n) override {
        return n <= UINT32_MAX && m_File.Read(buffer, static_cast<uint32_t>(n));
    }
    uint64_t BytesLeft() const override { return m_File.BytesLeft(); }

private:
    CAssetFile m_File;
};

}  // namespace

std::unique_ptr<SByteSource> OpenEntityFile(const char* folder, const char* name) {
    char path[512];
    if (!JoinEntityPath(path, sizeof path, folder, name)) {
        return nullptr;
    }
    auto source = std::make_unique<OwnedAssetSource>();
    if (!source->Open(path)) {
        return nullptr;
    }
    return source;
}

std::unique_ptr<SByteSource> OpenAssetSource(const char* path) {
    auto source = std::make_unique<OwnedAssetSource>();
    if (!source->Open(path)) {
        return nullptr;
    }
    return source;
}
