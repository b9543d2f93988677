/*
 * Forwards the text drawing's requests to the functions installed in RenderHooks::text; an empty
 * hook gives false, a null edit field or no rectangle, so callers need not test the hooks
 * themselves.
 */
#include "app/render/text_host.h"

#include "app/render/render_hooks.h"

bool TextHostButtonTextStyle(int32_t index, ButtonTextStyle& out) {
    const TextHooks& hooks = GetRenderHooks().text;
    return hooks.GetButtonTextStyle && hooks.GetButtonTextStyle(index, out);
}

IImeEditView* TextHostActiveImeEdit() {
    const TextHooks& hooks = GetRenderHooks().text;
    return hooks.ActiveImeEdit ? hooks.ActiveImeEdit() : nullptr;
}

void TextHostDrawColorRect(int32_t width, plat::gfx::Color color, int32_t x, int32_t y,
                           int32_t height) {
    const TextHooks& hooks = GetRenderHooks().text;
    if (hooks.DrawColorRect) {
        hooks.DrawColorRect(width, color, x, y, height);
    }
}
