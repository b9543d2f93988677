/*
 * Draws a window's picture from a list of shared sprites. Add turns a script's name into a file
 * name and stores the sprite it gets; the draw methods walk the entries in the order they were
 * added, skip null sprites and finish with the caption. The first entry has a second role: its
 * image size is what a centred caption is placed against. An entry's scale multiplies its
 * position, and in the stretching methods its size too. Clear pairs each stored sprite with a
 * Release, which the destructor does not do.
 */
#include "app/render/sprite_list.h"

#include <algorithm>
#include <cstring>

#include "app/render/render_device.h"
#include "app/settings/country.h"
#include "app/settings/settings.h"

namespace {

// The caption's style when the list names none of the table's entries: white, outlined in
// black, centred, with style font 0.
constexpr ButtonTextStyle kFallbackCaptionStyle{0xFFFFFFFF, 0xFF000000, 0,
                                                kTextStyleCentered | kTextStyleOutlined};

// Cuts toward zero: 10.7 becomes 10 and -1.5 becomes -1.
int Truncated(float value) {
    return static_cast<int>(value);
}

}  // namespace

bool AppendCountrySuffixInPlace(char* buffer, size_t size) {
    if (buffer == nullptr) {
        return false;
    }
    const std::string_view suffix = GetCountrySuffix(g_Settings.LOGIN.LANGUAGE);
    // The bounded length gives `size` for a buffer without a terminator, which the test below
    // refuses. That test also keeps a byte for the terminator: with size 8, a 3-letter name and a
    // 4-letter suffix fit (7 < 8), a 4-letter name does not.
    const size_t length = strnlen(buffer, size);
    if (length + suffix.size() >= size) {
        return false;
    }
    // An empty suffix may have no bytes at all to copy from.
    std::copy(suffix.begin(), suffix.end(), buffer + length);
    buffer[length + suffix.size()] = '\0';
    return true;
}

int CSpriteList::Clear() {
    if (m_Entries.empty()) {
        return 0;
    }
    for (SpriteEntry& entry : m_Entries) {
        CResSprite::Release(entry.sprite);
    }
    m_Entries.clear();
    return 1;
}

void CSpriteList::Add(const char* name, int x, int y, uint8_t addCountrySuffix) {
    if (name == nullptr) {
        return;
    }
    // Names come from scripts: one that does not fit with its suffix is not added.
    char file[kNameSize];
    const size_t length = std::strlen(name);
    if (length >= sizeof file) {
        return;
    }
    std::memcpy(file, name, length + 1);
    if (addCountrySuffix == 1 && !AppendCountrySuffixInPlace(file, sizeof file)) {
        return;
    }
    constexpr std::string_view kExtension = ".tga";
    const size_t withSuffix = std::strlen(file);
    // Without a suffix, 251 characters still pass (251 + 4 = 255, plus the terminator) and 252 are
    // refused.
    if (withSuffix + kExtension.size() >= sizeof file) {
        return;
    }
    // The extra byte is the literal's own terminator, which ends the file name.
    std::memcpy(file + withSuffix, kExtension.data(), kExtension.size() + 1);
    if (CResSprite* sprite = CResSprite::Get(file)) {
        // A name added twice makes two entries, so Clear calls Release once for each Get.
        m_Entries.push_back({sprite, x, y, 1.0f, 1.0f});
    }
}

void CSpriteList::Draw(int x, int y) {
    for (const SpriteEntry& e : m_Entries) {
        if (e.sprite != nullptr) {
            // The scale acts on origin plus offset, not on the size: x 10, offset 5 and scale 2
            // put the image at 30, as large as before. The caption below gets the unscaled origin.
            e.sprite->m_Image.Draw(Truncated((x + e.x) * e.scaleX),
                                   Truncated((y + e.y) * e.scaleY));
        }
    }
    DrawCaption(x, y);
}

void CSpriteList::DrawColored(plat::gfx::Color color, int x, int y) {
    for (const SpriteEntry& e : m_Entries) {
        if (e.sprite != nullptr) {
            e.sprite->m_Image.DrawColored(color, Truncated((x + e.x) * e.scaleX),
                                          Truncated((y + e.y) * e.scaleY));
        }
    }
    DrawCaption(x, y);
}

void CSpriteList::DrawStretched(float x, float y, float width, float height) {
    for (const SpriteEntry& e : m_Entries) {
        if (e.sprite != nullptr) {
            e.sprite->m_Image.DrawStretched((e.x + x) * e.scaleX, (e.y + y) * e.scaleY,
                                            e.scaleX * width, e.scaleY * height);
        }
    }
    DrawCaption(Truncated(x), Truncated(y));
}

void CSpriteList::DrawRegion(int x, int y, float width, float tu0, float tu1, float tv0,
                             float tv1) {
    for (const SpriteEntry& e : m_Entries) {
        if (e.sprite != nullptr) {
            e.sprite->m_Image.DrawRegion((x + e.x) * e.scaleX, (y + e.y) * e.scaleY,
                                         width * e.scaleX, 16.0f * e.scaleY, tu0, tu1, tv0, tv1,
                                         0xFFFFFFFF);
        }
    }
    DrawCaption(x, y);
}

// Reaches only the entries present now; one added later starts at 1.0.
void CSpriteList::SetScale(float scaleX, float scaleY) {
    for (SpriteEntry& e : m_Entries) {
        e.scaleX = scaleX;
        e.scaleY = scaleY;
    }
}

void CSpriteList::DrawScaled(float scale) {
    // The scale stays in the entries, so later calls of the other draw methods use it too until
    // SetScale changes it.
    SetScale(scale, scale);
    for (const SpriteEntry& e : m_Entries) {
        if (e.sprite != nullptr) {
            const CSpriteImage& image = e.sprite->m_Image;
            image.DrawStretched(e.x * e.scaleX, e.y * e.scaleY, image.m_fWidth * e.scaleX,
                                image.m_fHeight * e.scaleY);
        }
    }
    DrawCaption(0, 0);
}

int CSpriteList::GetFirstImageSize(int* width, int* height) const {
    if (m_Entries.empty() || m_Entries.front().sprite == nullptr) {
        return 0;
    }
    const CSpriteImage& image = m_Entries.front().sprite->m_Image;
    if (width != nullptr) {
        *width = Truncated(image.m_fWidth);
    }
    if (height != nullptr) {
        *height = Truncated(image.m_fHeight);
    }
    return 1;
}

void CSpriteList::DrawCaption(int x, int y) {
    // The caption is a public array that may be filled to its last byte; the calls below need it
    // terminated.
    m_szCaption[kCaptionSize - 1] = '\0';
    if (m_szCaption[0] == '\0') {
        return;
    }
    ButtonTextStyle style = kFallbackCaptionStyle;
    // A negative index never reaches the host. The fallback is set again so that a refused lookup
    // cannot leave a partly written style.
    if (m_nCaptionStyle < 0 || !TextHostButtonTextStyle(m_nCaptionStyle, style)) {
        style = kFallbackCaptionStyle;
    }
    CRenderDevice& device = CRenderDevice::Get();
    TextExtent text;
    device.MeasureText(static_cast<int>(strnlen(m_szCaption, kCaptionSize)), m_szCaption, &text,
                       kFontDefault);
    if (m_bCentered != 0) {
        int imageWidth = 0, imageHeight = 0;
        if (GetFirstImageSize(&imageWidth, &imageHeight) == 0) {
            return;
        }
        // Replaces the stored offsets, so they keep this place if m_bCentered is cleared later.
        // Image width 101 and text width 30 give 50 - 15 = 35; a text wider than the image gives a
        // negative offset and sticks out on both sides.
        m_nCaptionX = imageWidth / 2 - text.width / 2;
        m_nCaptionY = imageHeight / 2 - text.height / 2;
        device.DrawTextInStyle(x + m_nCaptionX, y + m_nCaptionY, m_szCaption, style);
    } else if (m_nCaptionBoxWidth != 0) {
        // Passed as an argument to "%s", so a percent sign in the caption is drawn as text. The
        // box is white and ignores the style.
        device.DrawTextCentered(x + m_nCaptionX, y + m_nCaptionY, m_nCaptionBoxWidth,
                                m_nCaptionBoxHeight, 0xFFFFFFFF, "%s", m_szCaption);
    } else {
        device.DrawTextInStyle(x + m_nCaptionX, y + m_nCaptionY, m_szCaption, style);
    }
}
