#pragma once
// CUI_TownMoveScroll: the scripted town-move window ("GeneralMoveTown_Container") a town-move
// scroll opens. The world map shows one button per region of the world map file; a region of
// the player's side opens its local map, on which a click on a town of the used scroll asks
// to confirm the move and sends it with the scroll's bag and slot. The server's answer closes
// the window or says why not.

#include <cstdint>
#include <map>
#include <vector>

#include "ui/framework/view/ui_message_box.h"
#include "ui/framework/view/ui_view_container.h"
#include "ui/framework/view/view_move_command.h"
#include "ui/item/inventory_links.h"
#include "ui/map/town_move_data.h"

class CUI_TextView;
class CUI_TownMoveScroll;

// Drags the whole window by its title bar, kept inside the screen.
class RootViewMoveCommand : public ViewMoveCommand {
public:
    void OnLeftDown(CUI_View* view) override;
    void OnDrag(CUI_View* view) override;

private:
    CUI_View* m_pRoot = nullptr;
};

class CloseTownMoveContainerListener : public CUI_MouseEventListener {
public:
    explicit CloseTownMoveContainerListener(CUI_TownMoveScroll* owner) : m_pOwner(owner) {}
    int32_t OnClick(CUI_View* view) override;

private:
    CUI_TownMoveScroll* m_pOwner;
};

// Shared by every region button: the hover title and the click that opens the local map.
class WorldMapInterListener : public CUI_MouseEventListener {
public:
    explicit WorldMapInterListener(CUI_TownMoveScroll* owner) : m_pOwner(owner) {}
    void OnMouseEnter(CUI_View* view) override;
    void OnMouseLeave(CUI_View* view) override;
    int32_t OnClick(CUI_View* view) override;

private:
    CUI_TownMoveScroll* m_pOwner;
    bool m_bTitleShown = false;
};

class LocalMapListener : public CUI_MouseEventListener {
public:
    explicit LocalMapListener(CUI_TownMoveScroll* owner) : m_pOwner(owner) {}
    int32_t OnRightClick(CUI_View* view) override;
    int32_t OnClick(CUI_View* view) override;

private:
    CUI_TownMoveScroll* m_pOwner;
};

class MoveTownOkListener : public CUI_MessageOkListener {
public:
    MoveTownOkListener(CUI_MessageBox* box, CUI_TownMoveScroll* owner)
        : CUI_MessageOkListener(box), m_pOwner(owner) {}
    void OnOk(CUI_View* view) override;
    // The window is gone: a box still open confirms nothing.
    void Forget() { m_pOwner = nullptr; }

private:
    CUI_TownMoveScroll* m_pOwner;
};

class CUI_TownMoveScroll : public CUI_ViewContainer, public ITownMoveScrollView {
public:
    CUI_TownMoveScroll() = default;
    ~CUI_TownMoveScroll() override;

    // Reads the town-move data (a missing file binds nothing and leaves the window unusable),
    // hides the window and binds its views, building the world map's regions.
    CUI_View* BindViews() override;

    // The used item is a scroll of the data (or a scroll was taken already): true.
    bool SelectScroll(uint8_t type, uint8_t typeId) override;
    void TakeScroll(uint8_t bag, uint8_t slot) override;

    // Back to the world map with nothing chosen.
    void ResetSelection();
    void ResetTitle();
    void SetMapTitle(int32_t mapNum);
    // The server's answer to the move: 0 refused, 1 moved (the window closes), 2 refused.
    void OnMoveAnswer(uint8_t result);

    // The listeners' work.
    void ShowRegionTitle(int32_t mapNum);
    void HideRegionTitle(int32_t mapNum);
    void OpenRegion(int32_t mapNum);
    void BackToWorldMap();
    void PickTown();
    void ConfirmMove();

    bool IsBound() const { return m_bBound; }
    const std::vector<MOVETOWN_SCROLL>& Scrolls() const { return m_Scrolls; }
    bool IsWorldMapMode() const { return m_bWorldMapMode != 0; }
    int32_t ChosenScrollId() const { return m_nChosenScrollId; }
    int32_t LocalMapId() const { return m_nLocalMapId; }
    int32_t ScrollIndex() const { return m_nScrollIndex; }
    int32_t ChosenTownId() const { return m_nChosenTownId; }
    int32_t Bag() const { return m_nBag; }
    int32_t Slot() const { return m_nSlot; }
    CUI_View* TitleView(int32_t mapNum) const;

private:
    // Reads the data file; false, after the player is told, when it cannot be read.
    bool LoadTownData();
    void BuildWorldMap();
    void SetTitleText(const char* text);

    uint8_t m_bWorldMapMode = 1;
    int32_t m_nChosenScrollId = -1;
    int32_t m_nLocalMapId = -1;
    int32_t m_nScrollIndex = -1;
    int32_t m_nChosenTownId = -1;
    int32_t m_nBag = -1;
    int32_t m_nSlot = -1;
    std::map<int32_t, CUI_View*> m_TitleViews;
    std::map<int32_t, int32_t> m_RegionCountries;
    CUI_View* m_pWorldMap = nullptr;
    CUI_View* m_pLocalMap = nullptr;
    CUI_View* m_pLocalMapText = nullptr;
    CUI_View* m_pTransable = nullptr;
    CUI_TextView* m_pMapTitle = nullptr;
    MoveTownOkListener* m_pOkListener = nullptr;
    std::vector<MOVETOWN_SCROLL> m_Scrolls;
    bool m_bBound = false;
};

// The registered town-move window; null without one.
CUI_TownMoveScroll* FindTownMoveContainer();
