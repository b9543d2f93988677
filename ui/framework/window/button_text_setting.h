#pragma once
// CButtonTextSetting: the button caption styles of data/ExcelXml/FontStyleSet.xml. Worksheet 1
// holds the styles (font, alignment, outline, colours), worksheet 2 the kinds (one style per
// drawn button state). The render device makes one style font per (size, weight) pair of the
// font list, in its order (StyleFontTable).

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/render/render_device_client.h"
#include "app/render/text_host.h"

// Style flags (the device's styled text reads 2, 4 and 8).
inline constexpr uint32_t kTextStyleAlign1 = 1;

class CButtonTextSetting {
public:
    // The drawn states, in the order of a kind's entries.
    static constexpr int kStateCount = 5;
    using Kind = std::array<int32_t, kStateCount>;

    virtual ~CButtonTextSetting() = default;

    // The instance, loading the workbook on the first call.
    static CButtonTextSetting& GetInstance();
    // Forgets the instance; the next GetInstance loads again (tests).
    static void ResetForTests();
    // The default style: white, black outline, font 0, centred and outlined.
    static ButtonTextStyle DefaultStyle();

    // Copies style `index` into out when it exists; otherwise out stays.
    void GetStyle(int32_t index, ButtonTextStyle& out) const;
    // The style of a kind in a drawn state; the default style for a kind or style index out of
    // range.
    ButtonTextStyle StyleOf(int32_t kind, int32_t state) const;
    int32_t FindOrAddFont(int32_t size, int32_t weight);
    std::vector<StyleFontEntry> StyleFontTable() const;

    std::vector<Kind> m_Kinds;
    std::vector<ButtonTextStyle> m_Styles;
    std::vector<std::pair<int32_t, int32_t>> m_Fonts;  // (size, weight)

private:
    void Load();
};
