#pragma once
// CRapisian: the NPC service window that raises an item's enchant level with a lapisian (item
// type 95). The player lays the item into the target slot, picks a lapisian in the embedded
// container panel and presses upgrade (request 0x0805); the auto button repeats the request once
// a second after each failed answer until the first success, until the server stops it or until
// the player cancels. The window holds items by their inventory place only and keeps each one
// locked in the inventory while it holds it.
//
// The manager makes it hidden; the inventory opens it (UI mode 119) beside itself as its linked
// enchant window and hands it right-clicked items (notice 2). The upgrade answer drives the
// repetition (ContinueAuto, StopAuto) and refills the lapisian after a failure (notice 29).

#include <cstdint>
#include <memory>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/item/inventory_links.h"
#include "ui/item/item_mix_slot.h"
#include "ui/item/success_flare.h"

class CItemContainerUI;
class CSheetItem;
struct ITEM_DATA;
struct ITEM_INFO;

// An item's enchant level: option field 18, less 50 above 50.
int32_t EnchantLevelOf(const ITEM_DATA& item);

class CRapisian : public CWindow, public CUI_Version_Manage, public IEnchantWindow {
public:
    static constexpr int32_t kWidth = 280;
    static constexpr int32_t kHeight = 560;
    static constexpr int32_t kMaxLevel = 20;
    static constexpr uint32_t kAutoPauseMs = 1000;
    // Target slot kinds of CanPlaceItem.
    static constexpr int32_t kTargetKind = 0;
    static constexpr int32_t kLapisianKind = 2;

    CRapisian();
    ~CRapisian() override;

    void Build(int32_t x, int32_t y) override;
    // The manager's update: with its inventory.
    int Update() override;
    // 1 when the window took the input.
    int Update(CSheetItem* inventory);
    void Draw() override;
    void OnNotice(SLOT_NOTICE notice) override;
    void SetCurrentLayout() override;

    // Unlocks and empties both slots and forgets the picks.
    void Reset() override;
    bool IsAutoRunning() const override { return m_AutoRunning; }
    // Asks whether to stop the repetition (box 13011), which waits meanwhile.
    void AskStopAuto() override;
    bool AcceptsForQuest(const ITEM_DATA& item, const ITEM_DATA& first) const override;

    // The panel's filter: kind 0 the target, kind 2 a lapisian for the target slot or, with
    // `explicitTarget`, for (targetBag, targetSlot).
    bool CanPlaceItem(int32_t kind, uint8_t bag, uint8_t slot, bool explicitTarget = false,
                      uint8_t targetBag = 255, uint8_t targetSlot = 255) const;
    // The lapisian applies to the target: both known, the target below the top level, inside the
    // lapisian's level range, and the lapisian's field for the target's group set.
    static bool CheckLapisian(const ITEM_DATA& lapisian, const ITEM_DATA& target);
    // A target item that may be upgraded at all (kind 0 of CanPlaceItem).
    static bool IsUpgradeable(const ITEM_DATA& item);
    // False for a lapisian of special 101 on a target of level 10 or more.
    bool CheckLapisianLimit() const;
    // A right-clicked item: into its slot, or out when it lies there already.
    void PlaceItem(uint8_t bag, uint8_t slot);
    // Checks and sends 0x0805 (automatic: the slots stay).
    void RequestUpgrade(bool automatic);
    // The upgrade quests' items: true when nothing stands against the request.
    bool CheckQuestItems() const;

    void StartAuto();
    // The answer handler's stop (success, or the server stopped it).
    void StopAuto();
    // The answer handler after a failure the repetition goes on from: the next request waits a
    // second from now.
    void ContinueAuto();
    // Unlocks the held items; the slots stay.
    void ReleaseSlots();
    void UpdateButtons();
    // Empties slot 0 (the target, which takes the lapisian along) or 1 (the lapisian).
    void ClearSlot(int32_t index);

    CItemContainerUI* Panel() { return m_pPanel.get(); }

    CSpriteList m_Sprites;
    CButton m_Upgrade;
    CButton m_Close;
    CButton m_Auto;
    SuccessFlare m_Flare;
    std::unique_ptr<CMessage> m_pMessage;
    int32_t m_MessageId = 0;  // the message the open box shows
    int32_t m_DragState = -1;  // -1 nothing, 0 the target item is dragged out
    item_work::ITEM_WORK_SLOT m_Target;
    item_work::ITEM_WORK_SLOT m_Lapisian;
    uint8_t m_PickedBag = 1;
    uint8_t m_PickedSlot = 255;
    CToolTip m_ToolTip;
    std::unique_ptr<CItemContainerUI> m_pPanel;

    int32_t m_AutoRepeats = 0;
    bool m_AutoRunning = false;
    uint32_t m_LastAnswerTime = 0;
    bool m_AutoReady = false;
    bool m_StopQuestion = false;

    CSpriteImage m_SuccessImage;
    CSpriteImage m_FailureImage;
    CSpriteImage m_FailureDigits;

private:
    void TakeLapisianOut();
    // Empties both slots and holds the item as the new target; the panel lists for it.
    void TakeAsTarget(uint8_t bag, uint8_t slot);
    void EmptyBoth();
    void ClearPick(CSheetItem* inventory);
    void OpenBox(int32_t type, int32_t messageId, const char* param = nullptr);
    void AfterAnswer(bool failed);
    void PrepareSpeech();
    int32_t ProcessInput(CSheetItem* inventory);
    void DrawResult();
    static const ITEM_INFO* ItemInfo(const ITEM_DATA& item);
};
