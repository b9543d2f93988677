#pragma once
// CUI_MovePVPZone: the scripted PvP zone list ("MovePVPZone_Container") the main bar's button
// opens. Each row is a zone of the status minibar's battlefield list with its level range; the
// OK button sends the player to the selected zone when its range admits the player's level.
// The rows are drawn directly, five at a time, inside the script's "ContentsRect".

#include <cstdint>
#include <string>
#include <vector>

#include "app/render/sprite_image.h"
#include "ui/character/status_mini_bar_battlefield.h"
#include "ui/framework/view/ui_listener.h"
#include "ui/framework/view/ui_view_container.h"
#include "ui/framework/window/scroll_bar.h"

class CUI_Button;
class CUI_MovePVPZone;

struct PVPZONE_ENTRY {
    uint16_t mapId = 0;
    int32_t minLevel = 0;
    int32_t maxLevel = 0;
    std::string name;
    std::string levelText;  // "Lv.<min> ~ Lv.<max>"
};

class CMovePVPZoneMouseListener : public CUI_MouseEventListener {
public:
    explicit CMovePVPZoneMouseListener(CUI_MovePVPZone* owner) : m_pOwner(owner) {}
    int32_t OnClick(CUI_View* view) override;

private:
    CUI_MovePVPZone* m_pOwner;
};

class CUI_MovePVPZone : public CUI_ViewContainer {
public:
    static constexpr int32_t kRowHeight = 52;
    static constexpr int32_t kRowWidth = 208;
    static constexpr int32_t kVisibleRows = 5;

    CUI_MovePVPZone() = default;
    ~CUI_MovePVPZone() override;

    CUI_View* BindViews() override;
    uint8_t ProcessInput(uint8_t reset) override;
    uint8_t Draw(CUI_Renderer* renderer) override;
    // The close step the handlers run after hiding the window; this list keeps nothing to close.
    virtual void OnClose() {}

    // The status minibar's zones with their names and level texts.
    void BuildZoneList();
    void BuildZoneList(const std::vector<BATTLEFIELD_INFO>& fields);
    // The row under the mouse among the five visible slots; -1 none.
    int32_t RowAtMouse() const;
    void SelectRowAtMouse();
    void MoveToSelectedZone();

    static bool IsOpenTo(const PVPZONE_ENTRY& zone, uint32_t level);

    const std::vector<PVPZONE_ENTRY>& Zones() const { return m_Zones; }
    int32_t SelectedRow() const { return m_nSelected; }
    int32_t FirstVisibleRow() const { return m_nFirstRow; }
    int32_t OriginX() const { return m_nOriginX; }
    int32_t OriginY() const { return m_nOriginY; }
    int32_t ListTop() const { return m_nListTop; }
    CUI_Button* OkButton() const { return m_pOk; }
    CScrollBar& ScrollBar() { return m_ScrollBar; }

private:
    void Centre();
    // ContentsRect's rectangle on screen.
    bool MouseInContents() const;

    CUI_View* m_pBackground = nullptr;
    CUI_View* m_pContents = nullptr;
    CUI_Button* m_pClose = nullptr;
    CUI_Button* m_pOk = nullptr;
    CScrollBar m_ScrollBar;
    CSpriteImage m_RowCover;
    std::vector<PVPZONE_ENTRY> m_Zones;
    int32_t m_nOriginX = 0, m_nOriginY = 0;
    int32_t m_nListTop = 0;
    int32_t m_nFirstRow = 0;
    int32_t m_nSelected = 0;
};

// The registered PvP zone window; null without one.
CUI_MovePVPZone* FindMovePvpZoneContainer();
