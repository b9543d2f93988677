/*
 * Turns the current back buffer into a numbered JPEG file. SaveScreenshot draws the logo into the
 * buffer, reads the pixels back as RGB, picks a free name, encodes in memory and writes the result
 * through a side file. A failure after the logo step ends the run with 0 and leaves the caller's
 * name buffer untouched.
 */
#include "app/render/screenshot.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "app/render/render_device.h"
#include "app/render/sprite_image.h"

using namespace plat::gfx;

namespace {

// The error_code overload does not throw; a path that cannot be queried counts as absent.
bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string NumberedName(int i, const char* extension) {
    // The largest number tried has eight digits, so the longest name is 18 characters and its
    // terminator.
    char name[32];
    // At least four digits: "%s000%d", "%s00%d", "%s0%d" and "%s%d".
    std::snprintf(name, sizeof name, "Velmor%04d.%s", i, extension);
    return name;
}

// The manager must stay the first member: OnJpegError gets a pointer to it and casts that to the
// whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default ends the process. The jump goes
// back to the setjmp in EncodeJpeg instead.
void OnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Baseline JPEG of 24-bit RGB rows, top down; false when the encoder fails.
bool EncodeJpeg(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height,
                std::vector<uint8_t>& out) {
    jpeg_compress_struct info;
    JpegError error;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    // setjmp returns 0 when first called and 1 when OnJpegError jumps back, so this branch is the
    // failure exit for the encoder calls below.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    // TRUE limits the quantisation tables to 8-bit entries, which baseline JPEG needs.
    jpeg_set_quality(&info, kScreenshotQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself. Rows are packed without padding: at
    // width 800, row 2 starts at byte 2 * 800 * 3 = 4800.
    while (info.next_scanline < info.image_height) {
        auto* row =
            const_cast<JSAMPLE*>(rgb.data() + static_cast<size_t>(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress has flushed the encoder.
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

}  // namespace

bool WriteWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path partial = path;
    // The side file sits in the same folder, so the rename does not have to cross file systems.
    partial += ".part";
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here rather
    // than in fwrite.
    const bool closed = std::fclose(f) == 0;
    std::error_code error;
    if (written && closed) {
        std::filesystem::rename(partial, path, error);
        if (!error) {
            return true;
        }
    }
    std::filesystem::remove(partial, error);
    return false;
}

bool ReadBackBufferRgb(IDevice& device, std::vector<uint8_t>& rgb, uint32_t& width,
                       uint32_t& height) {
    const Ref<ISurface> back = device.GetBackBuffer(0, 0);
    if (!back) {
        return false;
    }
    const SurfaceDesc desc = back->GetDesc();
    if (BytesPerPixel(desc.format) != 4) {
        return false;
    }
    // The back buffer is copied into a system-memory surface of the same size and format, which
    // the CPU can then lock.
    const Ref<ISurface> copy =
        device.CreateOffscreenPlainSurface(desc.width, desc.height, desc.format, Pool::SystemMem);
    if (!copy || device.GetRenderTargetData(back.Get(), copy.Get()) != Result::Ok) {
        return false;
    }
    LockedRect locked;
    if (copy->LockRect(locked, nullptr, lock::ReadOnly) != Result::Ok) {
        return false;
    }
    width = desc.width;
    height = desc.height;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        // Source rows are pitch bytes apart, which can be more than width * 4; destination rows
        // are tightly packed.
        const uint8_t* src =
            locked.bits + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch);
        uint8_t* dst = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (uint32_t x = 0; x < width; ++x) {
            // B, G, R, A in memory.
            dst[x * 3 + 0] = src[x * 4 + 2];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 0];
        }
    }
    copy->UnlockRect();
    return true;
}

std::string ChooseScreenshotName(const std::filesystem::path& folder) {
    // Names are compared exactly: another case of the same name is another file here.
    for (int i = 0; i < 100000000; ++i) {
        // A number is free only if both spellings are: with Velmor0000.jpg and Velmor0001.JPG
        // present, the result is Velmor0002.JPG.
        if (Exists(folder / NumberedName(i, "jpg"))) {
            continue;
        }
        const std::string upper = NumberedName(i, "JPG");
        if (!Exists(folder / upper)) {
            return upper;
        }
    }
    return {};
}

int CRenderDevice::SaveScreenshot(char* name, size_t nameSize) {
    IDevice* device = GetDevice();
    if (device == nullptr || name == nullptr || nameSize == 0) {
        return 0;
    }
    {
        CSpriteImage logo;
        // The logo is optional: if it does not load or the scene does not begin, the picture is
        // taken without it.
        if (logo.Load("data/interface", "loading_title.tga", 512, 128) != 0 &&
            device->BeginScene() == Result::Ok) {
            SetRenderStates2D();
            logo.Draw(g_nScreenWidth - 512, g_nScreenHeight - 128);
            device->EndScene();
        }
    }
    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
    if (!ReadBackBufferRgb(*device, rgb, width, height)) {
        return 0;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error) / kScreenshotFolder;
    if (error) {
        return 0;
    }
    if (!std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directory(folder, error);
        if (error || !std::filesystem::is_directory(folder, error)) {
            return 0;
        }
    }
    const std::string chosen = ChooseScreenshotName(folder);
    std::vector<uint8_t> jpeg;
    // The name must leave room for its terminator in the caller's buffer. The tests run left to
    // right, so nothing is encoded or written when the name does not fit.
    if (chosen.empty() || chosen.size() >= nameSize || !EncodeJpeg(rgb, width, height, jpeg) ||
        !WriteWhole(folder / chosen, jpeg)) {
        return 0;
    }
    std::memcpy(name, chosen.c_str(), chosen.size() + 1);
    return 1;
}
