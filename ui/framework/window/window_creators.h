#pragma once
// The windows the in-game window manager holds, as the manager sees them, and the table of
// creators it makes them through. Each class below declares what the manager (and the packet
// handlers through it) call beyond the CWindow operations; its own body does nothing: it draws
// nothing, takes no input (Update 0) and keeps only the fields the manager reads and writes. A
// window's own work registers a creator that makes its real class (derived from the one here),
// so the manager never changes when a window arrives. Tests register scripted ones.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"

// Every class the manager makes, in no particular order.
enum class WindowClass : int32_t {
    NpcCommunication,
    GuildRankMini,
    SheetStatus,
    SheetItem,
    SheetSkill,
    SkillTree,
    SheetSub,
    SheetQuest,
    SheetGuild,
    SheetEvent,
    SheetMailBox,
    SheetOption,
    WarMode,
    StatusMiniBar,
    StatusInfoBar,
    Chat,
    QuickSlot,      // argument: the bar, 0..2; the manager holds bar 0 here
    QuickSlotBar1,  // bars 1 and 2, held only: made through the QuickSlot creator
    QuickSlotBar2,
    RevolverSlot,
    QuickPotionSlot,
    CombineQuickSlot,
    CombineQuickPotionSlot,
    CombineActionBtn,
    Rader,
    MapBoard,
    Exp,
    UnionPartySet,
    UnionPartyGroup,
    UnionPartyWhole,
    AttackAlert,
    ItemDetailedView,
    SlotEffect,
    WarPvpResult,
    GuideUI,
    PerfectRapisianMix,
    ConvertGeneExp,
    Dyeing,
    ChaoticSquare,
    CastingBar,
    EnchantHelpUI,
    Gem,
    ItemRemodeling,
    Rapisian,
    ItemRemodelingRandOptionSelection,
    Shop,
    // Made on demand by the UI modes.
    Trade,
    Gift,
    SelfShop,
    SelfShopView,
    SavePos,
    TownMoveScroll,
    CharacterChgSex,  // argument: 1 when the sex may change
    PointShop,
    ItemBoxTest,
    CharItemInfo,
    Tutorial,  // argument: the tutorial kind
    WarMiniMap,
    PartyMiniBar,
    UnionPartyInfo,
    TargetPopupMenu,
    Notice,  // the notice window of the world entry; none until a creator makes it
    Count
};
inline constexpr size_t kWindowClassCount = static_cast<size_t>(WindowClass::Count);

// A creator: the window of its class (null when it cannot be made).
using WindowCreator = std::function<std::unique_ptr<CWindow>(int32_t argument)>;

struct USER_QUQUE;
class CGMInterFace;
// The game master's petition form for a queued petition (null when it cannot be made).
using PetitionFormCreator = std::function<std::unique_ptr<CGMInterFace>(USER_QUQUE& petition)>;

// The table the manager creates through. Unset entries make the class's own inert window.
class CWindowCreators {
public:
    static CWindowCreators& Get();
    void Register(WindowClass cls, WindowCreator creator);
    // The petition form is no window of the framework: it has a creator of its own.
    void RegisterPetitionForm(PetitionFormCreator creator);
    // Every entry back to the inert windows (tests).
    void Reset();
    std::unique_ptr<CWindow> Create(WindowClass cls, int32_t argument = 0) const;
    // Null while no creator is registered.
    std::unique_ptr<CGMInterFace> CreatePetitionForm(USER_QUQUE& petition) const;
    // The window as its class; a creator that gave another class yields null (and its window is
    // freed), so the manager goes on without it.
    template <class T>
    std::unique_ptr<T> CreateAs(WindowClass cls, int32_t argument = 0) const {
        std::unique_ptr<CWindow> window = Create(cls, argument);
        if (T* typed = dynamic_cast<T*>(window.get())) {
            window.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }

private:
    std::array<WindowCreator, kWindowClassCount> m_Creators;
    PetitionFormCreator m_PetitionForm;
};

// A window that does nothing of its own yet.
class CInertWindow : public CWindow {
public:
    int Update() override { return 0; }
    void Draw() override {}
};

// ---- Character windows ----
class CSheetStatus : public CInertWindow {
public:
    virtual void Build() {}
    virtual void ReleaseResources() {}
};
class CSkillTree : public CInertWindow {};
class CSheetSkill : public CInertWindow {
public:
    virtual void Open(CSkillTree* tree) { (void)tree; }
    virtual void ReleaseResources() {}
    uint8_t m_DragSkill = 255;  // index into the game state's skill list; 255 none
};
class CSheetSub : public CInertWindow {
public:
    virtual void Open() {}
    virtual void ReleaseResources() {}
    uint8_t m_DragEntry = 255;  // the behaviour sheet's dragged entry; 255 none
};
class CQuickSlot : public CInertWindow {
public:
    explicit CQuickSlot(int32_t bar) : m_nBar(bar) {}
    int32_t m_nBar = 0;
    uint8_t m_NextBarShown = 0;  // 1: the next bar is shown
    uint8_t m_DragSlot = 255;    // 255: nothing dragged
    uint8_t m_DragPage = 0;
    uint8_t m_bFront = 0;  // set: the bar wants to be raised
    // An entry released over one of the bar's cells; true when the bar took it. kind: 0 from a
    // quick-slot bar, 1 from the revolver bar, 2 from the potion slot.
    virtual bool DropSlotEntry(int32_t page, int32_t slot, int32_t kind) {
        (void)page;
        (void)slot;
        (void)kind;
        return false;
    }
    // kind: 100 a skill, 101 a behaviour, otherwise an inventory bag.
    virtual bool DropSheetEntry(int32_t kind, int32_t slot) {
        (void)kind;
        (void)slot;
        return false;
    }
};
// The revolver bar: pages of six cells laid out from a base offset in steps.
class CRevolverSlot : public CInertWindow {
public:
    virtual bool DropSlotEntry(int32_t page, int32_t slot) {
        (void)page;
        (void)slot;
        return false;
    }
    virtual bool DropSheetEntry(int32_t kind, int32_t slot) {
        (void)kind;
        (void)slot;
        return false;
    }
    uint8_t m_DragSlot = 255;
    float m_fDragTimer = 0.0f;
    int32_t m_nPage = 0;
    int32_t m_bVertical = 0;
    // Base offset and step of the cells: normally 24 and 20, vertical 25 and 22.
    float m_Base[2][2] = {{24.0f, 24.0f}, {25.0f, 25.0f}};
    float m_Step[2][2] = {{20.0f, 20.0f}, {22.0f, 22.0f}};
};
class CQuickPotionSlot : public CInertWindow {
public:
    virtual bool DropSlotEntry(int32_t page, int32_t slot) {
        (void)page;
        (void)slot;
        return false;
    }
    virtual bool DropSheetEntry(int32_t bag, int32_t slot) {
        (void)bag;
        (void)slot;
        return false;
    }
    uint8_t m_DragSlot = 255;
};
class CExp : public CInertWindow {
public:
    // -1 nothing; 0..9 the main-bar button released this frame; 100 one pressed and held.
    virtual int32_t GetMainBarResult() { return -1; }
    float m_fMailButtonTime = 0.0f;
};
class CCharItemInfo : public CInertWindow {
public:
    virtual void Build(int32_t x, int32_t y) {
        m_nX = x;
        m_nY = y;
    }
};
class CConvertGeneExp : public CInertWindow {
public:
    virtual int32_t HitTestDrop(class CSheetItem* inventory) {
        (void)inventory;
        return 0;
    }
};

// ---- Item windows ----
class CSheetItem : public CInertWindow {
public:
    virtual void Build() {}
    virtual void ReleaseResources() {}
    // The item under the mouse (type and type id) found again each frame.
    virtual void UpdateHover() {}
    // The one enchant window linked beside the inventory: opened for mode 104, 119 or 121, and
    // detached (ui/item/sheet_item_enchant.cpp).
    virtual void OpenEnchantWindow(int32_t mode) { (void)mode; }
    virtual void DetachEnchantWindow() {}
    // The grid hit tests the item and trade windows share (ui/item/sheet_item_hit_tests.cpp):
    // the mouse over the bag grid; the bag cell under it (-1 none); the occupied equipment
    // cell under it (-1 none).
    bool IsMouseOverSlots() const;
    int32_t SlotAtMouse() const;
    int32_t EquipSlotAtMouse() const;
    uint8_t m_DragSlot = 255;  // 255: nothing dragged
    uint8_t m_DragBag = 255;   // the bag the grid shows; 0 while the pick is an equipped item
    int32_t m_DragKind = 0;  // non-zero: the drag offers the slot alone
    // 1: the item under the mouse may show its tooltip at the end of the frame.
    int32_t m_nTooltipPermission = 1;
    uint8_t m_HoverType = 0;
    uint8_t m_HoverTypeId = 0;
    CToolTip m_ToolTip;
};
class CDyeing : public CInertWindow {
public:
    virtual void Prepare() {}
    virtual void SetItem(uint8_t bag, uint8_t slot) {
        m_Bag = bag;
        m_Slot = slot;
    }
    virtual int UpdateWith(CSheetItem* inventory) {
        (void)inventory;
        return 0;
    }
    uint8_t m_Bag = 255, m_Slot = 255;
};
class CChaoticSquare : public CDyeing {
public:
    virtual void Build() {}
};
class CPerfectRapisianMix : public CInertWindow {
public:
    virtual int32_t HandleInput(CSheetItem* inventory) {
        (void)inventory;
        return 0;
    }
};

// ---- Trade windows ----
// The windows that run beside the inventory and answer 2 when they close.
class CInventoryWorkWindow : public CInertWindow {
public:
    virtual void Open() {}
    virtual int UpdateWith(CSheetItem* inventory) {
        (void)inventory;
        return 0;
    }
};
class CTrade : public CInertWindow {
public:
    virtual void Build(int32_t x, int32_t y) {
        m_nX = x;
        m_nY = y;
    }
    // Offers the inventory's dragged item; true when the trade took it.
    virtual bool Drop(uint8_t bag, uint8_t slot) {
        (void)bag;
        (void)slot;
        return false;
    }
};
class CSelfShop : public CInventoryWorkWindow {
public:
    int32_t m_Counters[2] = {};
    uint8_t m_Selection = 255;
};
class CSelfShopView : public CInventoryWorkWindow {
public:
    int32_t m_Counter = 0;
    uint8_t m_Selection = 255;
};
class CGift : public CInventoryWorkWindow {};
class CITemBoxTest : public CInventoryWorkWindow {};
class CPointShop : public CInventoryWorkWindow {};
class CShop : public CInertWindow {
public:
    // The shop, or its open sell list, lies under the point (the world stops the player there).
    virtual bool UnderMouse(int32_t x, int32_t y) const { return HitTest(x, y) != 0; }
};

// ---- Social windows ----
class CChat : public CInertWindow {
public:
    // Starts typing a line; a whisper to the named member.
    virtual void BeginInput() {}
    virtual void BeginWhisper(const char* name) { (void)name; }
    uint8_t m_bTakingText = 0;
    uint8_t m_bResizing = 0;
    char16_t m_WhisperName[260] = {};
    uint8_t m_bWhisper = 0;
};
class CGuildRankMini : public CInertWindow {};
// The party member frames. The selected row (-1 none) is the member the bar's right click opens
// the member menu for; the world's party keys choose it too.
class CPartyBar : public CInertWindow {
public:
    // A mouse button is not up over one of its member rows: the manager keeps that input from
    // the world.
    virtual bool IsMouseOverBar() const { return false; }
    int32_t m_nSelected = -1;
};

// ---- Quest, event and option windows ----
class CSheetQuest : public CSheetSub {};
class CSheetEvent : public CSheetSub {};
class CSheetMailBox : public CSheetSub {};
class CSheetGuild : public CSheetSub {
public:
    int32_t m_nPage = 0;
};
class CSheetoption_V2 : public CSheetSub {
public:
    // True while the option window must stay open (an answer it waits for).
    virtual bool IsBusy() { return false; }
    // For the quick-slot bar: the display name of the key bound to quick slot 0..9 ("" for
    // none), and the names taken again from the settings after the bar loaded its own.
    virtual std::string GetAddKeyName(int32_t slot) {
        (void)slot;
        return {};
    }
    virtual void RefreshAddKeyNames() {}
};
class CNpc_Communication : public CInertWindow {
public:
    virtual void OpenServiceWindow() {}
    virtual void DeleteServiceWindow() {}
    virtual void Close() {}
    virtual void RunMode112() {}
    CSheetItem* m_pInventory = nullptr;
    int32_t m_nServiceType = 0;
    uint32_t m_nFlags = 0;
};
class CTutorial : public CInertWindow {
public:
    explicit CTutorial(int32_t kind) : m_nKind(kind) {}
    int32_t m_nKind = 0;
};

// The small list of commands a right click on a character, a bar or a member opens. Update:
// 999 the mouse left the menu, -1 inside without a choice, 1000 keep it, else the command.
class CTargetPopupMenu : public CInertWindow {
public:
    virtual bool OpenForTarget(uint32_t targetId, int32_t partyFlag, int32_t x, int32_t y) {
        m_nTargetId = targetId;
        (void)partyFlag;
        m_nX = x;
        m_nY = y;
        return false;
    }
    virtual bool OpenByKind(int32_t kind, int32_t flag, uint32_t id, int32_t x, int32_t y) {
        (void)kind;
        (void)flag;
        m_nTargetId = id;
        m_nX = x;
        m_nY = y;
        return false;
    }
    virtual bool OpenForPartyMember(int32_t member, int32_t x, int32_t y) {
        (void)member;
        m_nX = x;
        m_nY = y;
        return false;
    }
    virtual bool IsCapturingMouse() { return false; }
    uint32_t m_nTargetId = 0;
};

// ---- Map, travel and war windows ----
// The windows that follow the zone.
class CZoneWindow : public CInertWindow {
public:
    virtual void SetZone(uint16_t zone) { m_nZone = zone; }
    uint16_t m_nZone = 0;
};
class CRader : public CZoneWindow {
public:
    virtual void Open() {}
    virtual void Close() {}
};
class CMapBoard : public CZoneWindow {
public:
    virtual void BuildMonsterMarkers() {}
    virtual void BuildNpcMarkers() {}
    virtual void LoadTextures() {}
    virtual void ReleaseTextures() {}
};
class CWarMiniMap : public CZoneWindow {
public:
    virtual void LoadWarMap(uint16_t zone) { SetZone(zone); }
    // True while a mouse button is active over it: the manager keeps that input from the world.
    virtual bool IsMouseCaptured(int32_t x, int32_t y) const { return HitTest(x, y) != 0; }
};
class CSavePos : public CInventoryWorkWindow {};
class CTownMoveScroll : public CInventoryWorkWindow {};
// Shown only through its own Update and Draw.
class CWarPvpResult : public CInertWindow {};
// The war mode chooser: a key opens it with its images and buttons; closing releases them.
class CWarModeChooser : public CInertWindow {
public:
    virtual void Open() { m_bShown = 1; }
};

// ---- Union party windows ----
// Each answers HitTest by its own rule (a mouse button not up over it), in place of CWindow's:
// the manager asks it while the window is shown and then keeps the mouse from the world.
//
// The union set-up window. Update: 2 the member menu, 3 move the picked member, 4 apply, 5 cancel,
// 6 the alpha slider moved.
class CUnionPartySet : public CInertWindow {
public:
    virtual int HitTest(int32_t x, int32_t y) const {
        (void)x;
        (void)y;
        return 0;
    }
    uint8_t m_DivisionTicked[3] = {};  // division types 1, 2 and 4
    uint8_t m_AutoJoinTicked = 0;
    uint8_t m_ListTicked = 0;
    float m_fAlphaSlider = 0.0f;  // 0..100
};
// One group of the union in rows. The union handlers select a group's tab (0..4).
class CUnionPartyGroup : public CInertWindow {
public:
    virtual int HitTest(int32_t x, int32_t y) const {
        (void)x;
        (void)y;
        return 0;
    }
    virtual void SelectGroup(int32_t group) { (void)group; }
};
// The union list window. Update: 2 the member menu, 3 move the picked member.
class CUnionPartyWhole : public CInertWindow {
public:
    virtual int HitTest(int32_t x, int32_t y) const {
        (void)x;
        (void)y;
        return 0;
    }
    void SaveSettings() override {}
    float m_fAlpha = 1.0f;
    float m_fSavedAlpha = 1.0f;
};
// The panel naming the union's division type and auto join.
class CUnionPartyInfo : public CInertWindow {
public:
    virtual int HitTest(int32_t x, int32_t y) const {
        (void)x;
        (void)y;
        return 0;
    }
};

// ---- Notices and petitions ----
// The notice window of the world entry; it takes every input while open. Input: 0 once closed.
class CNotice : public CInertWindow {
public:
    virtual int32_t Input() { return 0; }
};
// The form with which a game master answers the first queued petition. Update: 0 once the
// answer went out (the petition is then taken off the queue), else 1.
class CGMInterFace {
public:
    explicit CGMInterFace(USER_QUQUE& petition) : m_pPetition(&petition) {}
    virtual ~CGMInterFace() = default;
    CGMInterFace(const CGMInterFace&) = delete;
    CGMInterFace& operator=(const CGMInterFace&) = delete;
    virtual int32_t Update() { return 1; }
    virtual void Draw() {}
    USER_QUQUE* m_pPetition;
};
