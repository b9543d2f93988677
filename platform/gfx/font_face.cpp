/*
 * Opens, sizes and caches the font faces that text is measured and drawn with, using FreeType.
 * OpenFontFace either hands the request to an installed maker or looks in a registry, and on a
 * miss has FreeTypeFace::Open load and size a main face plus an optional fallback. Two locks are
 * at work: the registry's own guards the maker and the map, and a second one serialises the calls
 * into FreeType. Where both are held, the registry's lock is taken first. Advances already known
 * are read without a lock.
 */
#include "platform/gfx/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/core/ascii.h"
#include "platform/core/log_line.h"

namespace plat::gfx {
namespace {

constexpr const char* kRegularFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};
constexpr const char* kBoldFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
};
// For Hangul and the other characters Liberation Sans does not have.
constexpr const char* kFallbackFiles[] = {
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

// FreeType's library and faces are used by one thread at a time.
std::mutex& FreeTypeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Started on the first call, and the result is kept either way: after a failed start each later
// call returns the same null, and the failure is logged once.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            plat::LogLinef("fonts: FreeType cannot start");
            return static_cast<FT_Library>(nullptr);
        }
        return lib;
    }();
    return library;
}

// Tries the paths in order and returns the first one that opens, or null if none does. The caller
// owns the face and must release it with FT_Done_Face. Call it with the FreeType lock held.
template <size_t N>
FT_Face OpenFirst(const char* const (&files)[N]) {
    for (const char* file : files) {
        FT_Face face = nullptr;
        if (FT_New_Face(Library(), file, 0, &face) == 0) {
            return face;
        }
    }
    return nullptr;
}

// Sizes a face so that its cell (the Windows ascent + descent) is `height` pixels, as the
// desktop's fonts take a positive height; a negative height is the em size instead.
struct FaceScale {
    int32_t cell = 0;
    int32_t ascent = 0;
};

// Works in font units and scales by em / units. With 2048 units per em, an ascent of 1854 and a
// descent of 434, the span is 2288: height 16 gives an em of 14.32, a cell of 16 and an ascent of
// 13, while height -16 gives an em of 16 and a cell of 18.
FaceScale SizeFace(FT_Face face, int32_t height) {
    int32_t winAscent = face->ascender;
    int32_t winDescent = -face->descender;
    // The face's own ascender and descender stay in use when the font has no OS/2 table or its two
    // Windows values add up to zero.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // At least 1, since the span is a divisor below.
    const double span = std::max(1, winAscent + winDescent);
    double em = 0;
    FaceScale scale;
    if (height > 0) {
        em = height * units / span;
        scale.cell = height;
    } else {
        em = -static_cast<double>(height);
        scale.cell = static_cast<int32_t>(std::lround(span * em / units));
    }
    scale.ascent = static_cast<int32_t>(std::lround(winAscent * em / units));
    // At 72 dpi a point is one pixel, so the em in pixels times 64 is the size in FreeType's 26.6
    // fixed point.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    return scale;
}

class FreeTypeFace final : public FontFace {
public:
    static std::shared_ptr<FontFace> Open(const FontDesc& desc) {
        std::lock_guard lock(FreeTypeMutex());
        if (Library() == nullptr || desc.height == 0) {
            return nullptr;
        }
        // A bold request falls back to the regular files when no bold file opens.
        FT_Face main = desc.weight >= 600 ? OpenFirst(kBoldFiles) : nullptr;
        if (main == nullptr) {
            main = OpenFirst(kRegularFiles);
        }
        if (main == nullptr) {
            plat::LogLinef("fonts: no Liberation Sans face is installed");
            return nullptr;
        }
        auto face = std::shared_ptr<FreeTypeFace>(new FreeTypeFace(main));
        const FaceScale scale = SizeFace(main, desc.height);
        face->cell_ = scale.cell;
        face->ascent_ = scale.ascent;
        face->fallback_ = OpenFirst(kFallbackFiles);
        if (face->fallback_ != nullptr) {
            // The fallback is scaled by its own metrics and its result is dropped: line height and
            // baseline come from the main face, whichever face supplies a glyph.
            SizeFace(face->fallback_, desc.height);
        }
        return face;
    }

    ~FreeTypeFace() override {
        std::lock_guard lock(FreeTypeMutex());
        FT_Done_Face(main_);
        if (fallback_ != nullptr) {
            FT_Done_Face(fallback_);
        }
    }

    int32_t CellHeight() const override { return cell_; }
    int32_t Ascent() const override { return ascent_; }

    // Two threads may both miss on the same character; each then computes and stores the same
    // number, so relaxed atomics are enough. A character that fails to load gets an advance of 0,
    // which is cached like any other.
    int32_t Advance(char32_t c) override {
        if (c < kCached) {
            const int16_t known = advances_[c].load(std::memory_order_relaxed);
            if (known >= 0) {
                return known;
            }
        }
        std::lock_guard lock(FreeTypeMutex());
        int32_t advance = 0;
        if (FT_Face face = FaceFor(c); FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) {
            // Rounds 26.6 fixed point to the nearest pixel: 600 (9.375) gives 9, 608 (9.5) gives
            // 10.
            advance = static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
        }
        // Keeps the value within int16_t and not negative, because a negative entry means "not
        // measured yet".
        advance = std::clamp(advance, 0, 0x7FFF);
        if (c < kCached) {
            advances_[c].store(static_cast<int16_t>(advance), std::memory_order_relaxed);
        }
        return advance;
    }

    GlyphImage RenderGlyph(char32_t c) override {
        // Held until the pixels are copied out, as the next load on the same face overwrites its
        // glyph slot.
        std::lock_guard lock(FreeTypeMutex());
        GlyphImage image;
        FT_Face face = FaceFor(c);
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) {
            return image;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // The copy below takes one byte per pixel, so a bitmap in another format gives an empty
        // image, as a failed load does.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            return image;
        }
        image.width = static_cast<int32_t>(bitmap.width);
        image.height = static_cast<int32_t>(bitmap.rows);
        image.left = face->glyph->bitmap_left;
        image.top = face->glyph->bitmap_top;
        image.coverage.resize(static_cast<size_t>(image.width) * image.height);
        for (int32_t row = 0; row < image.height; ++row) {
            // Rows are copied one by one because the bitmap's pitch can differ from its width,
            // while coverage is packed without gaps.
            const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            std::copy(src, src + image.width,
                      image.coverage.begin() + static_cast<ptrdiff_t>(row) * image.width);
        }
        return image;
    }

private:
    // Characters below this have a cache slot; those above are measured again on each call.
    static constexpr char32_t kCached = 0x10000;

    explicit FreeTypeFace(FT_Face main)
        : main_(main), advances_(std::make_unique<std::atomic<int16_t>[]>(kCached)) {
        for (char32_t c = 0; c < kCached; ++c) {
            advances_[c].store(-1, std::memory_order_relaxed);
        }
    }

    // Takes the fallback when it has the character and the main face does not. When neither has
    // it, the main face supplies its missing-character glyph. Callers hold the FreeType lock.
    FT_Face FaceFor(char32_t c) const {
        if (fallback_ != nullptr && FT_Get_Char_Index(main_, c) == 0 &&
            FT_Get_Char_Index(fallback_, c) != 0) {
            return fallback_;
        }
        return main_;
    }

    FT_Face main_ = nullptr;
    FT_Face fallback_ = nullptr;
    int32_t cell_ = 0;
    int32_t ascent_ = 0;
    std::unique_ptr<std::atomic<int16_t>[]> advances_;
};

struct FaceRegistry {
    std::mutex mutex;
    FontFaceMaker maker;
    // Faces by lower-case face name, height and weight class; kept for the whole run.
    std::map<std::tuple<std::string, int32_t, bool>, std::shared_ptr<FontFace>> faces;
};

FaceRegistry& Registry() {
    static FaceRegistry registry;
    return registry;
}

}  // namespace

std::shared_ptr<FontFace> OpenFontFace(const FontDesc& desc) {
    FaceRegistry& r = Registry();
    std::unique_lock lock(r.mutex);
    if (r.maker) {
        // The maker is copied and run after unlocking, so it may itself call OpenFontFace or
        // SetFontFaceMaker without a deadlock. What it returns is not put in the registry.
        FontFaceMaker maker = r.maker;
        lock.unlock();
        return maker(desc);
    }
    std::string name;
    for (char ch : desc.face) {
        name += LowerAscii(ch);
    }
    // Weight counts only as bold or not, matching the choice of files in Open: 400 and 500 share a
    // face, and so do 600 and 700. Lower-casing makes "Arial" and "ARIAL" one entry.
    const auto key = std::make_tuple(name, desc.height, desc.weight >= 600);
    if (const auto it = r.faces.find(key); it != r.faces.end()) {
        return it->second;
    }
    std::shared_ptr<FontFace> face = FreeTypeFace::Open(desc);
    // A failure is not stored, so the next request for the same font tries the files again.
    if (face != nullptr) {
        r.faces.emplace(key, face);
    }
    return face;
}

// Faces in the registry are kept while a maker is set and are found again once an empty function
// is passed.
void SetFontFaceMaker(FontFaceMaker maker) {
    FaceRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.maker = std::move(maker);
}

}  // namespace plat::gfx
