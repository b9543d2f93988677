#pragma once
// Internal to the gl backend: the font of the gl device, a record font whose glyphs the device
// then draws.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/code_page.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/font_text.h"
#include "platform/gfx/record/record_device.h"

namespace plat::gfx::gl {

// What a font asks of its device.
class GlyphSink {
public:
    virtual ~GlyphSink() = default;
    virtual void DrawGlyphs(const std::shared_ptr<FontFace>& face,
                            const std::vector<PlacedGlyph>& glyphs, Color color,
                            const Rect* clip) = 0;
};

// A record font that also draws its text: the record font checks, measures and records the
// call; the glyphs then go to the device.
class GlFont final : public IFont {
public:
    GlFont(Ref<IFont> inner, Ref<IDevice> device, GlyphSink& sink)
        : inner_(std::move(inner)),
          device_(std::move(device)),
          sink_(sink),
          face_(OpenFontFace(inner_->Desc())) {}
    ResourceType Type() const override { return inner_->Type(); }
    uint32_t Id() const override { return inner_->Id(); }
    void SetDebugName(std::string_view name) override { inner_->SetDebugName(name); }
    const std::string& DebugName() const override { return inner_->DebugName(); }
    const FontDesc& Desc() const override { return inner_->Desc(); }
    int32_t DrawTextA(std::string_view text, Rect& rect, uint32_t format, Color color) override {
        const Rect given = rect;
        const int32_t r = inner_->DrawTextA(text, rect, format, color);
        Show(AnsiToUtf16(text), given, format, color, r);
        return r;
    }
    int32_t DrawTextW(std::u16string_view text, Rect& rect, uint32_t format, Color color) override {
        const Rect given = rect;
        const int32_t r = inner_->DrawTextW(text, rect, format, color);
        Show(text, given, format, color, r);
        return r;
    }
    void OnLostDevice() override { inner_->OnLostDevice(); }
    void OnResetDevice() override { inner_->OnResetDevice(); }

private:
    void Show(std::u16string_view text, const Rect& rect, uint32_t format, Color color,
              int32_t drawn) {
        if (drawn == 0 || (format & text_format::CalcRect) != 0 || !face_) {
            return;
        }
        sink_.DrawGlyphs(face_, LayoutText(*face_, text, rect, format), color,
                         (format & text_format::NoClip) != 0 ? nullptr : &rect);
    }

    Ref<IFont> inner_;
    Ref<IDevice> device_;  // fonts keep their device, as the sink is part of it
    GlyphSink& sink_;
    std::shared_ptr<FontFace> face_;
};

}  // namespace plat::gfx::gl
