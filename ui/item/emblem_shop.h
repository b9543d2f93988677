#pragma once
// CEmblemShop: the NPC's cloak emblem service. The player puts a cloak from the inventory in,
// composes its emblem from three layers (front, background, emblem), each a texture of its list
// and one of the 36 emblem colours, watches it on a figure of the player wearing the cloak, and
// buys it for a fixed price (0x0803) or has the emblem taken off (0x0804). The answer writes the
// cloak's six emblem values and the money here, and the shop closes.

#include <cstdint>
#include <memory>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"

class CCharacter;
class CMessage;
class CSheetItem;
class CTexture;
struct MSG_0803;

// The emblem shop's answers, kept until the shop's next update takes them: the purchase
// (0x0803) with its result and the money after it, and the removal (0x0804).
struct EMBLEM_SHOP_ANSWERS {
    uint8_t setDone = 0;
    uint8_t setSucceeded = 0;
    uint32_t setMoney = 0;
    uint8_t removeDone = 0;
};
EMBLEM_SHOP_ANSWERS& EmblemShopAnswers();
void StoreEmblemSetAnswer(const MSG_0803& record);
void StoreEmblemRemoveAnswer();

class CEmblemShop : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 648;
    static constexpr int32_t kHeight = 512;
    static constexpr uint32_t kPrice = 450000;
    static constexpr int32_t kLayers = 3;
    static constexpr int32_t kButtonCount = 8;
    static constexpr int32_t kDefaultColour = 35;
    static constexpr int32_t kMinimumLevel = 15;

    CEmblemShop();
    ~CEmblemShop() override;

    void Build(int32_t x, int32_t y);
    // 0 not taken, 1 taken, 2 close the shop.
    int32_t Update(CSheetItem* inventory);
    // The NPC dialogue drives the shop through Update(inventory).
    int Update() override { return 1; }
    void Draw() override;
    void SetLayoutA() override;
    void SetLayoutB() override;
    void SetCurrentLayout() override { SetLayoutA(); }

    // The texture list of a layer (1..3) and its length.
    static CTexture* LayerTexture(int32_t layer, int32_t index);
    static int32_t LayerLength(int32_t layer);
    // Cell i (0..35) of the colour grid, relative to the window.
    static int32_t ColourCellX(int32_t i) { return 409 + 34 * (i % 6); }
    static int32_t ColourCellY(int32_t i) { return 221 + 34 * (i / 6); }

    CCharacter* Preview() const { return m_pPreview.get(); }

    CSpriteList m_Sprites;
    CSpriteImage m_SelectMark;
    CTexture* m_pLayerIcons[kLayers] = {};
    CButton m_Buttons[kButtonCount];
    std::unique_ptr<CMessage> m_pMessage;
    uint8_t m_bHover = 0;
    CToolTip m_ToolTip;
    CButton m_Close;
    uint8_t m_bPlaced = 0;
    uint8_t m_PlacedBag = 0, m_PlacedSlot = 0;
    int32_t m_nSelectedLayer = 1;
    int32_t m_Colours[kLayers] = {kDefaultColour, kDefaultColour, kDefaultColour};
    uint32_t m_nPrice = kPrice;
    int32_t m_LayerIds[kLayers] = {-1, -1, -1};
    uint8_t m_PlacedType = 0, m_PlacedTypeId = 0;
    float m_fCloseX = 614.0f, m_fCloseY = 7.0f;
    float m_fPriceRight = 225.0f, m_fPriceTop = 408.0f;

private:
    void OpenMessage(int32_t messageId);
    void PlaceCloak(uint8_t bag, uint8_t slot);
    void ReloadLayerIcon(int32_t layer);
    void StepLayer(int32_t layer, int32_t step);
    void PickColour(int32_t colour);
    // The cloak's six emblem values: the three ids + 1, then the three colours.
    void WriteCloakValues(const uint32_t (&values)[6]);
    void DrawPreview();

    std::unique_ptr<CCharacter> m_pPreview;
};
