#pragma once
// CMapBoardWindow: the large map window the map key opens. It shows the current zone's 512 x 512
// picture with its markers (map_board_zone_map.cpp), switches to a world map of every zone
// (map_board_world_map.cpp), turns translucent, carries the sixteen filter checks the radar shares
// (map_filters.h), blinks the tracker's targets on notice, and moves a game master to a clicked
// point. At every zone change it publishes the zone's picture and the dungeon's scale pair in the
// world manager for the radar and the war minimap.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "platform/gfx/device.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"
#include "ui/map/map_board_markers.h"
#include "ui/map/map_filters.h"
#include "ui/map/world_map_config.h"

class CMapBoardWindow : public CMapBoard, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 541;
    static constexpr int32_t kHeight = 580;
    static constexpr int32_t kPictureX = kWorldMapPictureX;
    static constexpr int32_t kPictureY = kWorldMapPictureY;
    // The filter panel: right of the window, 68 below its top.
    static constexpr int32_t kPanelX = kWidth;
    static constexpr int32_t kPanelY = kHeight - kZoneMapSize;
    static constexpr int32_t kPanelWidth = 168;
    static constexpr int32_t kPanelHeight = 512;
    // Notices of the board's slot (target 10).
    static constexpr int32_t kNoticeTrackerBlink = 42;
    static constexpr int32_t kNoticeQuestEndBlink = 43;
    static constexpr uint32_t kBlinkMs = 500;
    static constexpr uint32_t kTrackerColour = 0xff89de29;
    static constexpr uint32_t kTrackerBlinkColour = 0xffff3232;
    static constexpr float kTranslucentAlpha = 0.4f;
    static constexpr int32_t kMarkerTargetSize = 128;
    static constexpr const char* kEffectFile = "data/Effect/Shader/MapRTTShader.fx";

    CMapBoardWindow();
    ~CMapBoardWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void OnNotice(SLOT_NOTICE notice) override;
    void SetCurrentLayout() override;

    // ---- The window (map_board.cpp) ----
    void SetZone(uint16_t zone) override;
    void LoadTextures() override;
    void ReleaseTextures() override;
    void LoadFilterStates();
    void SaveFilterStates();
    // Shows the board as the map key does, without its sound.
    void Open();
    // The tracker's blink started by code 42 and the quest-end blink by 43; deadline 0: still.
    bool TrackerBlinking() const { return m_TrackerBlinkDeadline != 0; }
    bool QuestEndBlinking() const { return m_QuestEndBlinkDeadline != 0; }
    uint8_t AlphaByte() const;

    // ---- Markers and the zone map (map_board_zone_map.cpp) ----
    void BuildMonsterMarkers() override;
    void BuildNpcMarkers() override;
    ZoneMapPixel MapToPixel(float x, float z) const;
    void CreateMarkerTarget();
    // Around a device reset: the target and the effect go before, and come back after.
    void ReleaseRenderTarget();
    void CreateRenderTarget();
    void LoadMapEffect();
    bool HasMarkerEffect() const { return m_pMarkerTarget && m_pMarkerEffect; }
    void DrawZoneMap();

    // ---- The world map (map_board_world_map.cpp) ----
    void LoadWorldMap();
    void SetWorldMapMode(bool on);
    void SelectWorldMapZone(int32_t index);
    bool UpdateWorldMap();
    void DrawWorldMap();

    int32_t m_nZoneId = -1;
    int32_t m_bZoneAvailable = 1;
    float m_fAlpha = 1.0f;
    std::string m_ZoneName;
    uint8_t m_bFilterPanelShown = 1;

    // World map.
    WorldMapConfig m_WorldMap;
    std::vector<CSpriteImage> m_ZoneHighlights;  // by record; empty images for map -1
    std::vector<CSpriteImage> m_ZoneLabels;
    uint8_t m_bWorldMapMode = 0;
    int32_t m_nHovered = -1;
    int32_t m_nSelected = -1;
    std::string m_Title;
    uint8_t m_bWarning = 0;

    // Markers.
    std::vector<MAP_MARKER> m_MonsterMarkers;
    std::vector<MAP_MARKER> m_FacilityMarkers;

    // Blinks: the tracker-target colour with its phase and deadline, the quest-end phase and
    // deadline (ticks; 0 still); the guide quests' blink started while shown.
    uint32_t m_TrackerColour = kTrackerColour;
    uint8_t m_TrackerPhase = 0;
    uint32_t m_TrackerBlinkDeadline = 0;
    uint8_t m_QuestEndPhase = 0;
    uint32_t m_QuestEndBlinkDeadline = 0;
    uint8_t m_bQuestBlinkStarted = 0;

    // Images, public for the tests that name what was drawn.
    CSpriteImage m_FrameTop, m_FrameLeft, m_FrameRight;
    CSpriteList m_FrameBottom;
    CSpriteList m_ZonePicture;
    CSpriteList m_SelectedZonePicture;
    CSpriteList m_FilterPanel;
    CSpriteImage m_TranslucencyLabel;
    CSpriteImage m_WorldPicture, m_WorldLetters, m_WorldWarning;
    CSpriteImage m_Arrow, m_PartyMark, m_QuestStart, m_QuestLow, m_EventArea, m_QuestEnd,
        m_MonsterShow;
    CSpriteImage m_Obelisks[3], m_Portal;
    CSpriteImage m_MonsterShowLow, m_MonsterShowHigh, m_AreaQuestLow, m_Gradation;
    CSpriteImage m_Facilities[kFacilityKindCount];

    CButton m_TranslucencyBox;
    CButton m_CloseButton;
    CButton m_FilterButton;
    CButton m_ClearButton;
    CButton m_FilterBoxes[kMapFilterCount];
    CButton m_ZoneMapButton, m_BackButton, m_WorldButton;

    plat::gfx::Ref<plat::gfx::ITexture> m_pMarkerTarget;
    plat::gfx::Ref<plat::gfx::ISurface> m_pMarkerSurface;
    plat::gfx::Ref<plat::gfx::IEffect> m_pMarkerEffect;

private:
    // A right press in this frame.
    static bool FreshRightPress();
    void CreateButtons();
    void SyncFilterBoxes();
    void ReadFilterBoxes();
    void StartTrackerBlink();
    int32_t UpdateWorldMapButtons();
    void UpdateFilterPanel(bool& handled);
    // The game master's move to the clicked point; true when a request went out.
    bool GmClick();
    void DrawFrame(uint8_t alpha);
    void DrawFilterPanel(uint8_t alpha);
    void DrawWorldMapButtons();
    void DrawTitle(const std::string& text, uint8_t alpha);
    void AdvanceBlinks();
    void DrawAreaMarks(uint8_t alpha);
    void DrawAreaMarksThroughEffect(uint8_t alpha);
    void DrawFacilityMarkers();
    void DrawObelisks(uint8_t alpha);
    void DrawQuestMarks(uint8_t alpha);
    void DrawEventAreas(uint8_t alpha);
    void DrawMemberMark(const struct PARTY_DATA& member, uint8_t alpha);
    void DrawMembers(uint8_t alpha);
    void DrawArrow(uint8_t alpha);
    void DrawMarker(const CSpriteImage& image, int32_t size, float x, float z,
                    plat::gfx::Color colour) const;
};

// The board the window manager holds, or null.
CMapBoardWindow* ActiveMapBoard();
// The shell's device reset: the board's target before and after.
void ReleaseMapBoardTargets();
void RestoreMapBoardTargets();
