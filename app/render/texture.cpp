/*
 * Loads a texture by one of two routes. Directly, AddRef loads the stored path on the first
 * reference and Release drops the texture with the last. In background mode AddRef queues a read,
 * and the texture appears once CompleteAsyncLoad finds the bytes. SetFile comes before AddRef,
 * since it sets the path and the mode.
 */
#include "app/render/texture.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/render/asset_texture.h"
#include "app/settings/settings.h"
#include "asset/async_file_reader.h"
#include "corelibs/qzcommon/reference_count.h"
#include "platform/gfx/texture_loader.h"

// Read again for each load, so a changed limit shows with the next load and not on textures
// already made.
uint32_t TextureTargetSize() {
    switch (g_Settings.m_nTextureSizeLimit) {
        case 128:
            return 256;
        case 64:
            return 128;
        default:
            // -1 and 0 both take the file's size; any other limit is passed on as it is.
            return g_Settings.m_nTextureSizeLimit <= 0
                       ? plat::gfx::kFromFile
                       : static_cast<uint32_t>(g_Settings.m_nTextureSizeLimit);
    }
}

CTexture::CTexture() = default;

CTexture::~CTexture() = default;

int CTexture::SetFile(const char* folder, const char* file, uint8_t background) {
    m_pTexture = nullptr;
    const int written =
        std::snprintf(m_szPath, sizeof(m_szPath), "%s/%s", folder ? folder : "", file ? file : "");
    // snprintf returns the length it needed: 259 characters fit, 260 do not.
    if (written < 0 || written >= static_cast<int>(sizeof(m_szPath))) {
        // A cut path would name another file: keep none.
        m_szPath[0] = '\0';
    }
    m_bBackground = m_bImmediate != 0 ? 1 : background;
    return 1;
}

bool CTexture::LoadAt(const char* path, uint32_t width, uint32_t height) {
    // Dropped first, so a failed load leaves no texture rather than the former one.
    m_pTexture = nullptr;
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    return LoadTextureFromAssetEx(path, width, height, plat::gfx::kFromFile, m_pTexture) == 0;
}

bool CTexture::Load(const char* path) {
    if (InBackgroundMode()) {
        return true;
    }
    const uint32_t size = TextureTargetSize();
    return LoadAt(path, size, size);
}

bool CTexture::LoadOwnSize(const char* path) {
    if (InBackgroundMode()) {
        return true;
    }
    return LoadAt(path, plat::gfx::kFromFile, plat::gfx::kFromFile);
}

bool CTexture::Reload() {
    // The counter rises on success as well: calls that find it at 0 to 10 load, and at 11 the
    // present texture is left alone.
    if (InBackgroundMode() || m_nLoadAttempts > kMaxLoadAttempts) {
        return true;
    }
    m_pTexture = nullptr;
    ++m_nLoadAttempts;
    const uint32_t size = TextureTargetSize();
    return LoadAt(m_szPath, size, size);
}

CTexture* CTexture::AddRef() {
    if (!InBackgroundMode()) {
        if (m_nRefCount == 0) {
            Load(m_szPath);
        }
        ++m_nRefCount;
        return this;
    }
    // No reference is counted on this route; the call only makes sure that a read is queued, and
    // does not queue a second one while the reader still has the first.
    CAsyncFileReader& reader = CAsyncFileReader::Instance();
    if (m_nAsyncRequest != 0 && reader.HasRequest(m_nAsyncRequest)) {
        return this;
    }
    m_nAsyncRequest = reader.QueueRead(m_szPath);
    return this;
}

int CTexture::AddRefOwnSize(const char* path) {
    const bool first = m_nRefCount == 0;
    // The reference counts even when the load below fails, and later calls return 1 without
    // looking at the path.
    ++m_nRefCount;
    if (!first) {
        return 1;
    }
    if (path == nullptr || std::strlen(path) >= sizeof(m_szPath) || !LoadOwnSize(path)) {
        return 0;
    }
    std::memcpy(m_szPath, path, std::strlen(path) + 1);
    return 1;
}

int CTexture::Release() {
    return qz::DropReference(m_nRefCount, [this] { m_pTexture = nullptr; });
}

void CTexture::CompleteAsyncLoad() {
    if (!InBackgroundMode()) {
        return;
    }
    CAsyncFileReader& reader = CAsyncFileReader::Instance();
    const std::vector<uint8_t> bytes = reader.GetResult(m_nAsyncRequest);
    // The request stays, so a later call can try again, and the present texture is kept until
    // then.
    if (bytes.empty()) {
        return;
    }
    m_pTexture = nullptr;
    if (plat::gfx::IDevice* device = GetAssetTextureDevice()) {
        plat::gfx::TextureLoadOptions options;
        options.width = options.height = TextureTargetSize();
        plat::gfx::CreateTextureFromFileInMemory(*device, bytes, options, m_pTexture);
    }
    // Reached even when no texture could be built: one read gives one attempt.
    reader.Cancel(m_nAsyncRequest);
}

void CTexture::Apply() {
    ApplyToStage(0);
}

void CTexture::ApplyToStage(uint32_t stage) {
    if (plat::gfx::IDevice* device = GetAssetTextureDevice()) {
        device->SetTexture(stage, m_pTexture.Get());
    }
}
