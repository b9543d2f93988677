#pragma once
// CDyeingRender: the dyeing window's preview figure. It owns a copy of the player's character
// (race, looks, equipment and dye records), dresses it with the item to dye and draws it with
// any of the window's colour candidates.

#include <cstdint>
#include <memory>

#include "world/entity/character.h"

// The dye index of an item type by its type group: the record of the 17 a piece dyes.
int32_t GetDyeIndexOfItemType(uint8_t itemType);

class CDyeingRender {
public:
    static constexpr int32_t kRenderCharacter = 0;
    static constexpr int32_t kRenderCompanion = 1;
    static constexpr int32_t kRenderTransform = 2;
    static constexpr float kDefaultCompanionScale = 0.8f;
    // A companion taller than this is lowered so that it stays inside the frame.
    static constexpr float kCompanionTallest = 1.8f;

    CDyeingRender() = default;
    virtual ~CDyeingRender();
    CDyeingRender(const CDyeingRender&) = delete;
    CDyeingRender& operator=(const CDyeingRender&) = delete;

    // A new preview of the player as he stands: looks, equipment, dye records, costume dye.
    void Reset();
    // Puts the item on the preview with its dye record; an item the preview cannot wear leaves
    // a fresh preview instead. A companion item shows its companion in place of the figure.
    void ShowItem(uint8_t type, uint8_t typeId, const DYE_DATA& dye, int32_t dyeKind);
    // The record goes where the shown item's dye lives on the preview.
    void ApplyDye(const DYE_DATA& dye);
    // Once a frame: the shown companion's animation (the figure steps its own while drawn).
    void Animate();
    // Draws the preview under the caller's transforms.
    void Render();
    // The shown companion's size: its monster row's dyeing size when the row has pet sizes,
    // else 0.8.
    float CompanionScale() const;

    CCharacter* Preview() const { return m_pPreview.get(); }
    // Whether the shown item's record is the costume's.
    bool DyesCostume() const { return m_bCostume != 0; }

    uint8_t m_ItemType = 0;
    uint8_t m_ItemTypeId = 0;
    int32_t m_DyeKind = 0;
    int32_t m_DyeIndex = 6;
    int32_t m_RenderMode = kRenderCharacter;

private:
    // The companion of the shown item on the figure, in its idle motion; render mode 1.
    void ShowCompanion();
    // The companion under the caller's transforms, a tall one lowered into the frame.
    void RenderCompanion();

    std::unique_ptr<CCharacter> m_pPreview;
    int32_t m_bCostume = 0;
};
