#pragma once
// CGem: the NPC service window that sets lapis into the sockets of an equipment item
// (combination tab) or takes them out again (extraction tab). The player lays the item into the
// target area, a lapis onto the sockets and a material or an extraction tool onto the material
// area, or right-clicks them in the inventory or the panels. Each change asks the server for
// the rate and fee (0x0809 / 0x080A), which come back through SetPreview; the action button
// asks for confirmation where a lapis can be lost and sends 0x0801 (combine) or 0x0802
// (extract). The window holds items by their inventory place only and keeps each one locked in
// the inventory while it holds it.
//
// The manager makes it hidden; the inventory opens it (UI mode 104) beside itself as its linked
// enchant window. Panel A lists the lapis that fit the target (combination tab only), panel B the
// materials or tools of the tab and the count of boosters.

#include <cstdint>
#include <memory>
#include <utility>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/item/inventory_links.h"

class CItemContainerUI;
class CSheetItem;
struct ITEM_DATA;
struct ITEM_INFO;

class CGem : public CWindow, public CUI_Version_Manage, public IEnchantWindow {
public:
    static constexpr int32_t kWidth = 306;
    static constexpr int32_t kHeight = 560;
    static constexpr int32_t kSockets = 6;
    // Picked slots of the window's own drags.
    static constexpr uint8_t kDragTarget = 240;
    static constexpr uint8_t kDragMaterial = 241;
    static constexpr uint8_t kNone = 255;
    // What an item is to the window (Classify).
    enum ItemKind : int32_t { kEquipment = 0, kLapis = 1, kMaterial = 2, kOther = 3 };
    // The held material's kind.
    enum MaterialKind : uint8_t { kNoMaterial = 0, kCombineMaterial = 1, kExtractionTool = 2 };
    enum Tab : int32_t { kCombineTab = 0, kExtractTab = 1 };
    // Message box types: OK and Cancel, OK alone.
    static constexpr int32_t kQuestionBox = 1, kNoticeBox = 2;

    CGem();
    ~CGem() override;

    void Build(int32_t x, int32_t y) override;
    // The manager's update: with its inventory.
    int Update() override;
    // 1 when the window took the input.
    int Update(CSheetItem* inventory);
    void Draw() override;
    void OnNotice(SLOT_NOTICE notice) override;
    void SetCurrentLayout() override;
    // Unlocks what the window holds and forgets it all.
    void Reset() override;
    // The combination has no automatic repetition.
    bool IsAutoRunning() const override { return false; }
    void AskStopAuto() override {}
    // The item would be taken as the target with `first` as its lapis.
    bool AcceptsForQuest(const ITEM_DATA& item, const ITEM_DATA& first) const override;

    void SetTab(int32_t tab);
    // What the item in the place is to the window.
    static int32_t Classify(uint8_t bag, uint8_t slot);
    // The groups whose items are materials or nothing to the window, never equipment.
    static bool IsMaterialGroup(uint8_t group);
    // The lapis in (bag, slot) fits the target: the window's own, or with `explicitTarget` the
    // item in (targetBag, targetSlot).
    bool CanPlaceItem(uint8_t bag, uint8_t slot, bool explicitTarget = false,
                      uint8_t targetBag = kNone, uint8_t targetSlot = kNone) const;
    // The lapis fits the item: known, the item's level reaches the lapis's `int` and the lapis
    // carries the field of the item's group.
    static bool LapisFits(const ITEM_DATA& lapis, const ITEM_DATA* target);
    // The target's sockets less the sockets its lapis occupy.
    static int32_t FreeCapacity(const ITEM_DATA& target);
    // Sockets filled from socket 1 up to the first empty one.
    static int32_t FilledSockets(const ITEM_DATA& target);
    // A right-clicked item (window message 2): into its place, or out when it lies there.
    void PlaceItem(uint8_t bag, uint8_t slot);
    // The server's rate and fee for the planned work.
    void SetPreview(int32_t fee, int32_t rate);
    void OnActionButton();
    void RequestCombine();
    void RequestExtract();
    // Unlocks the target, the lapis and the material; the window keeps them.
    void ReleaseSlots();

    CItemContainerUI* PanelA() { return m_pPanelA.get(); }
    CItemContainerUI* PanelB() { return m_pPanelB.get(); }
    const ITEM_DATA* Target() const;
    const ITEM_DATA* LapisItem() const;
    const ITEM_DATA* MaterialItem() const;

    CSpriteList m_Sprites;
    CSpriteList m_TabTexts;
    std::unique_ptr<CMessage> m_pMessage;
    std::unique_ptr<CMessage> m_pSecondMessage;
    int32_t m_MessageId = 0;  // the texts the open boxes show
    int32_t m_SecondMessageId = 0;
    CToolTip m_ToolTip;
    bool m_Hover = false;
    uint8_t m_PickedBag = 1;
    uint8_t m_PickedSlot = kNone;
    uint8_t m_TargetBag = kNone;
    uint8_t m_TargetSlot = kNone;
    bool m_ConfirmCombine = false;  // the open question is about a combination
    uint8_t m_LapisBag = kNone;
    uint8_t m_LapisSlot = kNone;
    int32_t m_FilledSockets = 0;
    bool m_MaterialHeld = false;
    uint8_t m_MaterialBag = kNone;
    uint8_t m_MaterialSlot = kNone;
    uint8_t m_MaterialKind = kNoMaterial;
    uint16_t m_MaterialVg = 0;
    int32_t m_SelectedSocket = -1;  // 1..6, -1 none
    bool m_MaterialE = false;
    std::unique_ptr<CItemContainerUI> m_pPanelA;
    std::unique_ptr<CItemContainerUI> m_pPanelB;
    CButton m_Tabs[2];
    int32_t m_Tab = kCombineTab;
    int32_t m_PreviewFee = 0;
    int32_t m_PreviewRate = 0;
    CButton m_Close;
    CButton m_Action;

    // The window's drop areas, relative to it (edges included).
    struct AREA {
        int32_t left, top, right, bottom;
    };
    static constexpr AREA kTargetArea{101, 48, 153, 100};
    static constexpr AREA kSocketArea{56, 150, 198, 247};
    static constexpr AREA kMaterialArea{101, 295, 153, 347};

private:
    bool MouseIn(const AREA& area) const;
    static bool MouseOnCell(int32_t x, int32_t y);
    static std::pair<int32_t, int32_t> SocketCell(int32_t socket);

    void MakeActionButton();
    void ForgetTarget();
    void ForgetLapis();
    void ForgetMaterial();
    void CloseBoxes();
    void OpenBox(std::unique_ptr<CMessage>& box, int32_t& shownId, int32_t type, int32_t messageId,
                 int32_t fee = -1);
    // Takes the place as the target: the old target and lapis let go, the new one locked.
    void TakeTarget(uint8_t bag, uint8_t slot);
    // The checks a lapis passes before it waits for a socket; false after the refusal's line.
    bool LapisPasses(uint8_t bag, uint8_t slot, int32_t refusalType) const;
    void TakeLapis(uint8_t bag, uint8_t slot);
    // Takes the material of that special; false when the tab has no use for it.
    bool TakeMaterial(uint8_t bag, uint8_t slot, uint8_t special, bool checkTab);
    void ListPanelsAgain();
    void SendPreview() const;
    void SendCombinePreview() const;
    void SendExtractPreview() const;
    bool RiskyExtraction() const;
    bool QuestItemsMatch() const;
    int32_t RunBoxes(CSheetItem* inventory, bool& handled);
    int32_t DropPick(CSheetItem* inventory);
    void UpdateActionButton();
    void DrawSockets(const ITEM_DATA& target);
    void DrawDrag();
    static const ITEM_INFO* InfoOf(const ITEM_DATA& item);
    static const ITEM_INFO* LapisInfo(const ITEM_DATA& lapis);
};
