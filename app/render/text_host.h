#pragma once
// What the text drawing of the render device reads from the layers above it: the button
// text-style entries, the active IME edit field and the solid rectangles behind the IME's boxes.
// The game installs them at start-up (RenderHooks::text, app/render/render_hooks.h); without them
// there are no style entries and no IME edit, and the boxes are not drawn.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/types.h"

// One button text style: text colour, stroke colour, style font index and flags.
struct ButtonTextStyle {
    plat::gfx::Color color = 0xFFFFFFFF;
    plat::gfx::Color strokeColor = 0xFF000000;
    int32_t fontIndex = 0;
    uint32_t flags = 0;
};

// Flags of styled text.
inline constexpr uint32_t kTextStyleRight = 2;
inline constexpr uint32_t kTextStyleCentered = 4;
inline constexpr uint32_t kTextStyleOutlined = 8;

// The IME's open candidate list.
struct ImeCandidateList {
    uint32_t selection = 0;  // index of the selected candidate
    uint32_t pageStart = 0;  // first candidate shown
    uint32_t pageSize = 0;   // at most this many shown
    std::vector<std::u16string> candidates;
};

// Keyboard layouts the IME drawing tells apart.
inline constexpr uint16_t kLanguageKorean = 0x12;  // primary language
inline constexpr uint16_t kLayoutSimplifiedChinese = 0x0804;
inline constexpr uint16_t kLayoutTraditionalChinese = 0x0404;

// The active IME edit field as the text drawing sees it.
class IImeEditView {
public:
    virtual ~IImeEditView() = default;
    // Recomputes the first visible character so that text and composition fit the width limit.
    virtual void UpdateScrollOffset() = 0;
    // The committed text from the scroll offset on.
    virtual std::u16string GetVisibleText() = 0;
    // The visible part of the composition.
    virtual std::u16string GetVisibleComposition() = 0;
    virtual int32_t WidthLimit() const = 0;
    virtual bool IsMultiLine() const = 0;
    // Draw the composition in a box 20 pixels below the text line.
    virtual bool CompositionWindow() const = 0;
    // One byte per composition character (1 = the clause being converted), and the index of
    // the first visible one.
    virtual std::vector<uint8_t> CompositionAttributes() const = 0;
    virtual size_t AttributeStart() const = 0;
    // The keyboard layout's language id.
    virtual uint16_t KeyboardLanguage() const = 0;
    // False when no candidate list is open.
    virtual bool GetCandidateList(ImeCandidateList& out) const = 0;
    virtual bool VerticalCandidates() const = 0;
    // The highlight setting for the Korean and Chinese layouts.
    virtual bool HighlightCandidates() const = 0;
};

struct TextHooks {
    // Copies style entry `index`; false (and out unchanged) outside the table.
    std::function<bool(int32_t index, ButtonTextStyle& out)> GetButtonTextStyle;
    // The IME edit field that has the keyboard; null for none.
    std::function<IImeEditView*()> ActiveImeEdit;
    // A solid screen rectangle in one colour.
    std::function<void(int32_t width, plat::gfx::Color color, int32_t x, int32_t y, int32_t height)>
        DrawColorRect;
};

// The installed operations, each with its default when empty.
bool TextHostButtonTextStyle(int32_t index, ButtonTextStyle& out);
IImeEditView* TextHostActiveImeEdit();
void TextHostDrawColorRect(int32_t width, plat::gfx::Color color, int32_t x, int32_t y,
                           int32_t height);
