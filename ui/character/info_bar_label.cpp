/*
 * Looks up a button text style over preset defaults and draws a label with it, leaving the style's
 * own text colour unused.
 */
#include "ui/character/info_bar_label.h"

#include "app/render/render_device.h"
#include "ui/framework/window/button_text_setting.h"

ButtonTextStyle LabelStyle(int32_t styleIndex) {
    ButtonTextStyle style;
    style.color = 0xFFFFFFFF;
    style.strokeColor = 0xFF000000;
    style.fontIndex = 0;
    style.flags = kDefaultLabelFlags;
    // The defaults go in first, because an index without a style leaves them standing.
    CButtonTextSetting::GetInstance().GetStyle(styleIndex, style);
    return style;
}

void DrawInfoBarLabel(int32_t x, int32_t y, uint32_t color, const char* text, int32_t styleIndex) {
    const ButtonTextStyle style = LabelStyle(styleIndex);
    CRenderDevice::Get().DrawStyledText(x - 15, y - 4, text, color, style.flags, style.fontIndex,
                                        style.strokeColor);
}
