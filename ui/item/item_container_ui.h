#pragma once
// CItemContainerUI: the paged grid, six cells wide, that the enchant windows embed to list the
// inventory items fitting their current target (lapisians, lapis, materials). A right click on a
// listed item hands it to the window of the current UI mode (window message 2), as a right click
// in the inventory does. With its show-values flag it also shows the selection's success rate and
// fee and the count of booster items in the bags; in mode 0 it asks the server (0x0816) for each
// listed lapisian's rate and fee.
//
// The panel never changes items: it reads the bags every frame. Its owner creates it, sets itself
// as m_pOwner, places it (m_nX, m_nY are an offset inside the owner), calls Setup, feeds it
// targets and calls Update and Draw from its own. Everything runs on the main thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"

struct ITEM_DATA;
struct RAPISIAN_VALUE;

class CItemContainerUI : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 252;
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kCellStep = 42;
    static constexpr int32_t kCellSize = 32;
    static constexpr int32_t kPlaces = 10;  // places of one rate request
    static constexpr int32_t kDefaultBoosterKind = 103;
    static constexpr uint8_t kNone = 255;
    static constexpr uint32_t kEmptyCellColour = 0x50FFFFFF;
    static constexpr uint32_t kInUseColour = 0xFF555555;

    // The listing modes: what passes for each inventory place.
    enum Mode : int32_t {
        kModeLapisian = 0,    // the mode-0 filter
        kModeLapis = 1,       // type group 30 and the mode-1 filter
        kModeMaterial = 2,    // special 36 or 69
        kModeExtraction = 3,  // special 58
        kModeOwner = 4,       // the mode-4 filter
    };

    // The owners' checks: (2, bag, slot, 1, target bag, target slot), (bag, slot, 1, target bag,
    // target slot) and (1, bag, slot).
    using Mode0Filter =
        std::function<bool(int32_t, uint8_t bag, uint8_t slot, int32_t, uint8_t, uint8_t)>;
    using Mode1Filter = std::function<bool(uint8_t bag, uint8_t slot, int32_t, uint8_t, uint8_t)>;
    using Mode4Filter = std::function<bool(int32_t, uint8_t bag, uint8_t slot)>;

    struct ENTRY {
        uint8_t bag = kNone;
        uint8_t slot = kNone;
        int32_t rate = 0;
        int32_t fee = -1;
    };

    CItemContainerUI();
    ~CItemContainerUI() override;

    // Rows (1 or 2), the mode, the show-values flag and the booster kind; must run first. The
    // list, the page and the target stay as they are.
    void Setup(int32_t rows, int32_t mode, bool showValues, int32_t boosterKind);
    // Lists the places that fit a new target; (255, 255) or a place outside the bags lists
    // nothing. In mode 0 the rates are asked for.
    void SetTarget(uint8_t targetBag, uint8_t targetSlot);
    void Reset();
    // Takes a place as the selection; a listed place brings its rate and fee along.
    void Select(uint8_t bag, uint8_t slot);
    // Sums the counts of the booster kind's items in bags 1..5.
    void CountBoosters();
    // The first entry of that place takes the rate and the fee.
    void SetEntryValues(uint8_t bag, uint8_t slot, int32_t rate, int32_t fee);
    // One 0x0816 request per ten entries, and one more for the rest (also when none are left).
    void RequestEntryValues(uint8_t targetBag, uint8_t targetSlot);
    // The server's answer to the rate requests: the bonus, then each answered place.
    void ApplyEntryValuesAnswer(uint32_t bonus, const std::vector<RAPISIAN_VALUE>& places);

    // 0 while inactive, else 1.
    int Update() override;
    void Draw() override { DrawPanel(true); }
    void DrawPanel(bool showTooltip);

    // The success rate shown for the selection in whole percent (mode 0: the rate and the
    // bonus; other modes: the rate as it stands).
    int32_t ShownPercent() const;

    // The panel's origin on screen (inside the owner).
    int32_t OriginX() const;
    int32_t OriginY() const;
    // The list index of cell (row, column) of the shown page.
    int32_t CellIndex(int32_t row, int32_t column) const {
        return (row + m_nRows * m_nPage) * kColumns + column;
    }
    // The entry's item while it is still there; null for an emptied place.
    static const ITEM_DATA* ItemAt(uint8_t bag, uint8_t slot);

    CToolTip m_ToolTip;
    uint8_t m_bActive = 1;
    int32_t m_nPage = 0;
    int32_t m_nLastPage = 0;
    int32_t m_nMode = 0;
    CButton m_PrevPage, m_NextPage;
    int32_t m_nColumns = kColumns;
    int32_t m_nRows = 1;
    uint8_t m_TargetSlot = kNone, m_TargetBag = kNone;
    CWindow* m_pOwner = nullptr;
    std::vector<ENTRY> m_List;
    uint8_t m_SelectedBag = kNone, m_SelectedSlot = kNone;
    int32_t m_nShownRate = 0;
    int32_t m_nShownFee = -1;
    int32_t m_nBoosterCount = 0;
    uint8_t m_bShowValues = 0;
    int32_t m_nBoosterKind = kDefaultBoosterKind;
    uint8_t m_HoveredBag = kNone, m_HoveredSlot = kNone;
    CSpriteImage m_InUseImage;
    float m_CaptionPositions[4][2] = {{14, 209}, {14, 430}, {14, 454}, {14, 478}};
    CSpriteList m_Sprites;
    int32_t m_nRateBonus = 0;
    int32_t m_nTotalRate = 0;
    Mode1Filter m_Mode1Filter;
    Mode0Filter m_Mode0Filter;
    Mode4Filter m_Mode4Filter;

private:
    // The first listed item under the mouse goes to the window of the UI mode.
    void HandOverAtMouse();
    // Whether the place passes the mode's test; `stop` when the mode's filter is missing.
    bool Passes(uint8_t bag, uint8_t slot, bool& stop) const;
    void DrawPageButtons();
    void DrawValues();
    void DrawRateLine(int32_t right, int32_t y);
};
