/*
 * Runs the board window's life, input and painting around one set of shared state. The constructor
 * restores settings, loads images and builds buttons; SetZone then swaps in a zone's picture and
 * publishes it through g_WorldMgr. Update offers the mouse to the controls in a fixed order and
 * returns early once one has taken it, while Draw paints from the same flags and offsets. Filter
 * states live twice, in MapFilters() and in the check boxes' press states, and SyncFilterBoxes and
 * ReadFilterBoxes copy between them. The last two functions carry the marker target across a
 * device reset.
 */
#include "ui/map/map_board.h"

#include <cstdio>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "app/sound/sound_manager.h"
#include "net/requests/gm_requests.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/quest_journal.h"
#include "world/world_mgr.h"

namespace {

constexpr const char* kPosX = "MAPBOARD_POS_X";
constexpr const char* kPosY = "MAPBOARD_POS_Y";
constexpr const char* kPaperSound = "ui_paper001.wav";
constexpr const char* kInterface = "data/interface";
constexpr int32_t kMsgFilter = 13605;
constexpr int32_t kMsgClear = 12016;
// The guide quests whose start points the player at the tracker's targets.
constexpr uint16_t kBlinkQuests[] = {3431, 3726};
// The check boxes' panel y, by check.
constexpr int32_t kFilterBoxY[kMapFilterCount] = {97,  120, 143, 166, 378, 427, 450, 473,
                                                  189, 212, 235, 258, 309, 332, 355, 496};
// This and the clear button's position count from the filter panel's corner, not the window's. The
// panel starts at 541, 68, so the first box, at panel y 97, lies at 553, 165 from the window's
// corner.
constexpr int32_t kFilterBoxX = 12;
constexpr int32_t kClearX = 12, kClearY = 41;
constexpr int32_t kCloseX = 515, kCloseY = 1;
constexpr int32_t kFilterButtonX = 465, kFilterButtonY = 558;
constexpr int32_t kTranslucencyX = 16, kTranslucencyY = 16;
// Where a press toggles the translucency box.
constexpr int32_t kTranslucencyHitLeft = 16, kTranslucencyHitRight = 32;
constexpr int32_t kTranslucencyHitTop = 19, kTranslucencyHitBottom = 35;
// The map at 70 is larger than its world file says.
constexpr uint16_t kLargeFieldMap = 70;
constexpr int32_t kLargeFieldSize = 1600;

uint32_t Now() { return plat::Milliseconds(); }

void PlayPaper() {
    g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, kPaperSound, CSoundManager::kRange2D);
}

void CheckRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    for (int i = 0; i < CButton::kStateCount; ++i) {
        // The mark shows only while pressed or ticked.
        rects[i] = (i == 2 || i == 3) ? BUTTON_STATE_RECT{0, 1, 0, 1} : BUTTON_STATE_RECT{0, 0, 0, 0};
    }
}

// The hit area equals the drawn 16 x 16 square. The box is a toggle, so its press state doubles as
// the stored tick: 1 is on, 0 is off.
void MakeCheckBox(CButton& box, int32_t x, int32_t y) {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    CheckRects(rects);
    box.CreateFromUVHit(0, 0, x, y, 16, 16, 16, 16, nullptr, "Chat/chat_check.tga", kButtonToggle,
                        rects);
}

// A title-bar button: 22 x 22 from the 32 x 32 cells of a strip of normal, hover and pressed.
void MakeBarButton(CButton& button, int32_t x, int32_t y, const char* image) {
    // Each cell is a quarter of the strip's height. The last three states share the pressed cell,
    // so the fourth quarter is not used here.
    static constexpr BUTTON_STATE_RECT kRows[CButton::kStateCount] = {
        {0, 1, 0, 0.25f}, {0, 1, 0.25f, 0.5f}, {0, 1, 0.5f, 0.75f}, {0, 1, 0.5f, 0.75f},
        {0, 1, 0.5f, 0.75f}};
    button.CreateFromUV(22, 0, 0, x, y, 22, nullptr, image, kButtonPush, kRows);
}

}  // namespace

// The order matters. The centred position is only a default, which LoadSettings may replace with
// the saved one, and ClampToScreen follows so that a position saved at a larger resolution is
// brought back. On a 1024 x 768 screen the default is 242, 94.
CMapBoardWindow::CMapBoardWindow() {
    m_strName = "MapBoard";
    ApplyLayout();
    m_nX = g_nScreenWidth / 2 - 270;
    m_nY = g_nScreenHeight / 2 - 290;
    m_bShown = 0;
    LoadSettings();
    ClampToScreen();
    LoadTextures();
    LoadWorldMap();
    CreateButtons();
    // The event areas show after every start, whatever was saved.
    MapFilters().on[kFilterEventAreas] = true;
    // LoadSettings copied the filters to the boxes before CreateButtons built them, and the
    // event-area filter has changed since, so the boxes are filled again. Without this the next
    // ReadFilterBoxes could write stale ticks back over the filters.
    SyncFilterBoxes();
}

// Settings are saved first, while the boxes still hold the ticks that SaveFilterStates reads.
CMapBoardWindow::~CMapBoardWindow() {
    SaveSettings();
    ReleaseTextures();
    // The radar and the war minimap see no picture of a board that is gone.
    if (!m_ZonePicture.m_Entries.empty() && m_ZonePicture.m_Entries.front().sprite != nullptr &&
        g_WorldMgr.zoneMapTexture.Get() ==
            m_ZonePicture.m_Entries.front().sprite->m_Image.m_pTexture.Get()) {
        // Reset only when the published texture is this board's own, so a picture published by
        // another board stays.
        g_WorldMgr.zoneMapTexture.Reset();
    }
    // Must come after the comparison above, which reads the texture out of the first sprite.
    m_ZonePicture.Clear();
    m_SelectedZonePicture.Clear();
    m_WorldPicture.Release();
    m_WorldLetters.Release();
    m_WorldWarning.Release();
    m_TranslucencyLabel.Release();
}

void CMapBoardWindow::SetCurrentLayout() {
    m_TranslucencyBox.m_nXOffset = kTranslucencyX;
    m_TranslucencyBox.m_nYOffset = kTranslucencyY;
}

void CMapBoardWindow::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
    LoadFilterStates();
    m_nWidth = kWidth;
    m_nHeight = kHeight;
}

void CMapBoardWindow::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
    SaveFilterStates();
}

void CMapBoardWindow::LoadFilterStates() {
    MapFilters() = LoadMapFilterStates(g_Settings.ConfigIniPath);
    SyncFilterBoxes();
}

// The boxes win over MapFilters() here: a filter changed directly, without SyncFilterBoxes after
// it, is overwritten by its box before the file is written.
void CMapBoardWindow::SaveFilterStates() {
    ReadFilterBoxes();
    SaveMapFilterStates(MapFilters(), g_Settings.ConfigIniPath);
}

void CMapBoardWindow::SyncFilterBoxes() {
    for (int32_t i = 0; i < kMapFilterCount; ++i) {
        m_FilterBoxes[i].m_nPressState = MapFilters().IsOn(i) ? 1 : 0;
    }
}

// Only a press state of exactly 1 counts as ticked; any other state reads as off.
void CMapBoardWindow::ReadFilterBoxes() {
    for (int32_t i = 0; i < kMapFilterCount; ++i) {
        MapFilters().on[static_cast<size_t>(i)] = m_FilterBoxes[i].m_nPressState == 1;
    }
}

void CMapBoardWindow::CreateButtons() {
    MakeCheckBox(m_TranslucencyBox, kTranslucencyX, kTranslucencyY);
    MakeBarButton(m_CloseButton, kCloseX, kCloseY, "Common/button/close.tga");
    // Unlike the title-bar strips, this one has its own picture in the fourth quarter, used by the
    // last state.
    const BUTTON_STATE_RECT filterRects[CButton::kStateCount] = {
        {0, 1, 0, 0.25f}, {0, 1, 0.25f, 0.5f}, {0, 1, 0.5f, 0.75f}, {0, 1, 0.5f, 0.75f},
        {0, 1, 0.75f, 1}};
    m_FilterButton.CreateFromUV(64, 0, 0, kFilterButtonX, kFilterButtonY, 23, GetMsg(kMsgFilter),
                                "Rader/filter_button.tga", kButtonPush, filterRects);
    m_ClearButton.CreateDesign(22, kClearX, kClearY, 92, GetMsg(kMsgClear), 0);
    for (int32_t i = 0; i < kMapFilterCount; ++i) {
        MakeCheckBox(m_FilterBoxes[i], kFilterBoxX, kFilterBoxY[i]);
    }
    MakeBarButton(m_ZoneMapButton, 466, 1, "Minimap/wm_button.tga");
    // This button and the world button are laid out on the same spot, so a position test alone
    // cannot tell them apart.
    MakeBarButton(m_BackButton, 490, 1, "Minimap/wm_button_m.tga");
    MakeBarButton(m_WorldButton, 490, 1, "Minimap/wm_button_w.tga");
}

// Starts by releasing, so it can run again on a board that is already loaded, as Open does after
// the constructor. It also returns the board to the zone map with nothing selected.
void CMapBoardWindow::LoadTextures() {
    ReleaseTextures();
    m_FrameTop.Load(kInterface, "Rader/map_up.tga", 1024, 64);
    m_FrameBottom.Clear();
    m_FrameBottom.Add("Rader/bottom", 0, 0, 0);
    m_FrameBottom.Add("Rader/text/bottom_01", 38, 0, 1);
    m_FrameBottom.Add("Rader/text/bottom_02", 156, 0, 1);
    m_FrameLeft.Load(kInterface, "Rader/map_left.tga", 16, 512);
    m_FrameRight.Load(kInterface, "Rader/map_right.tga", 16, 512);
    m_FilterPanel.Clear();
    m_FilterPanel.Add("Rader/filter", 0, 0, 0);
    static constexpr struct {
        const char* name;
        int32_t x, y;
    } kPanelLabels[] = {{"Rader/text/filter_MainTitle", 33, 3}, {"Rader/text/filter_01", 11, 65},
                        {"Rader/text/filter_02", 11, 276},      {"Rader/text/filter_03", 11, 395},
                        {"Rader/text/filter_04", 44, 93},       {"Rader/text/filter_05", 44, 309},
                        {"Rader/text/filter_06", 44, 426}};
    for (const auto& label : kPanelLabels) {
        m_FilterPanel.Add(label.name, label.x, label.y, 1);
    }
    m_Arrow.Load(kInterface, "Rader/arrow_view.tga", 128, 128);
    // The table pairs members with files through pointers to members, so one loop loads them all
    // at 16 x 16. A new mark needs a row here and an entry in the list of ReleaseTextures.
    static constexpr struct {
        CSpriteImage CMapBoardWindow::*image;
        const char* file;
    } kMarks[] = {{&CMapBoardWindow::m_PartyMark, "Rader/Radar_party.tga"},
                  {&CMapBoardWindow::m_QuestStart, "Rader/Radar_queststart.tga"},
                  {&CMapBoardWindow::m_QuestLow, "Rader/Radar_questlow.tga"},
                  {&CMapBoardWindow::m_EventArea, "Rader/event_area.tga"},
                  {&CMapBoardWindow::m_QuestEnd, "Rader/Radar_questend.tga"},
                  {&CMapBoardWindow::m_MonsterShow, "Rader/monster_show.tga"},
                  {&CMapBoardWindow::m_MonsterShowLow, "Rader/monster_show_low.tga"},
                  {&CMapBoardWindow::m_MonsterShowHigh, "Rader/monster_show_high.tga"},
                  {&CMapBoardWindow::m_AreaQuestLow, "Rader/Radar_questlow.tga"}};
    for (const auto& mark : kMarks) {
        (this->*mark.image).Load(kInterface, mark.file, 16, 16);
    }
    for (int i = 0; i < 3; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "Rader/obelisk_%d.tga", i);
        m_Obelisks[i].Load(kInterface, file, 32, 32);
    }
    m_Portal.Load(kInterface, "Rader/portal.tga", 32, 32);
    for (int i = 0; i < kFacilityKindCount; ++i) {
        m_Facilities[i].Load(kInterface, kFacilityImageFiles[i], 16, 16);
    }
    CreateMarkerTarget();
    m_bWorldMapMode = 0;
    m_nHovered = -1;
    m_nSelected = -1;
    m_TrackerPhase = 0;
    // Zero stops the blink, so one started before Open does not outlive it. A blink meant for a
    // freshly opened board has to be started after this call.
    m_TrackerBlinkDeadline = 0;
    m_QuestEndPhase = 0;
    m_QuestEndBlinkDeadline = 0;
    m_TrackerColour = kTrackerColour;
}

// The zone's picture and the world map's pictures are left alone. Closing the board therefore
// keeps the texture published in g_WorldMgr usable by its other readers.
void CMapBoardWindow::ReleaseTextures() {
    for (CSpriteImage* image :
         {&m_FrameTop, &m_FrameLeft, &m_FrameRight, &m_Arrow, &m_PartyMark, &m_QuestStart,
          &m_QuestLow, &m_EventArea, &m_QuestEnd, &m_MonsterShow, &m_Obelisks[0], &m_Obelisks[1],
          &m_Obelisks[2], &m_Portal, &m_MonsterShowLow, &m_MonsterShowHigh, &m_AreaQuestLow,
          &m_Gradation}) {
        image->Release();
    }
    for (CSpriteImage& image : m_Facilities) {
        image.Release();
    }
    m_FrameBottom.Clear();
    m_FilterPanel.Clear();
    ReleaseRenderTarget();
    m_pMarkerEffect.Reset();
    // Ends a drag in progress, so a board closed under a held button does not resume moving when
    // it opens again.
    m_bDragging = 0;
    m_bWorldMapMode = 0;
    m_nHovered = -1;
    m_nSelected = -1;
}

// Markers are rebuilt at each opening because the monster areas shown depend on the player's
// level, which can change while the zone stays the same.
void CMapBoardWindow::Open() {
    BuildMonsterMarkers();
    BuildNpcMarkers();
    m_bShown = 1;
    LoadTextures();
}

void CMapBoardWindow::OnNotice(SLOT_NOTICE notice) {
    uint32_t* deadline = notice.kind == kNoticeTrackerBlink    ? &m_TrackerBlinkDeadline
                         : notice.kind == kNoticeQuestEndBlink ? &m_QuestEndBlinkDeadline
                                                               : nullptr;
    // A value1 of 1 sets the first change 500 ms ahead, so at tick 10000 the deadline is 10500.
    // Any other value stops that blink, and notices of other kinds change nothing.
    if (deadline != nullptr) {
        *deadline = notice.value1 == 1 ? Now() + kBlinkMs : 0;
    }
}

// Needs the button down now and up in the previous frame, so holding it counts once.
bool CMapBoardWindow::FreshRightPress() {
    return g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp;
}

void CMapBoardWindow::StartTrackerBlink() { m_TrackerBlinkDeadline = Now() + kBlinkMs; }

uint8_t CMapBoardWindow::AlphaByte() const { return FadeAlphaByte(m_fAlpha); }

// Replaces all that belongs to the old zone, including the world map's selection. The published
// values are emptied before the new ones are looked up, so a zone without a picture or a dungeon
// scale leaves an empty texture and 0, 0 instead of the previous zone's.
void CMapBoardWindow::SetZone(uint16_t zone) {
    if (CWindowManager* windows = WindowManager()) {
        auto* journal =
            dynamic_cast<CSheetQuestWindow*>(windows->Find<CSheetQuest>(WindowClass::SheetQuest));
        if (journal != nullptr && journal->m_SelectedQuest != 0) {
            journal->SelectQuest(journal->m_SelectedQuest);
        }
    }
    m_ZoneName.clear();
    g_WorldMgr.zoneMapTexture.Reset();
    g_WorldMgr.dungeonMapScale[0] = g_WorldMgr.dungeonMapScale[1] = 0.0f;
    m_ZonePicture.Clear();
    m_bZoneAvailable = 1;
    char name[64];
    std::snprintf(name, sizeof name, "MiniMap/%d", zone);
    // The picture has to be added before its text layer, since the first entry is the one
    // published below and compared in the destructor.
    m_ZonePicture.Add(name, 0, 0, 0);
    std::snprintf(name, sizeof name, "MiniMap/text/%d", zone);
    m_ZonePicture.Add(name, 0, 0, 1);
    // Fields have no entry in this table and keep the zero scale pair.
    if (const DUNGEON_MAP_SCALE* dungeon = FindDungeonMapScale(m_WorldMap.dungeons, zone)) {
        g_WorldMgr.dungeonMapScale[0] = static_cast<float>(dungeon->scaleX);
        g_WorldMgr.dungeonMapScale[1] = static_cast<float>(dungeon->scaleY);
    }
    m_ZoneName = g_GameData.GetMapName(zone);
    if (!m_ZonePicture.m_Entries.empty() && m_ZonePicture.m_Entries.front().sprite != nullptr) {
        g_WorldMgr.zoneMapTexture = m_ZonePicture.m_Entries.front().sprite->m_Image.m_pTexture;
    }
    m_nZoneId = zone;
    m_nZone = zone;
    m_nHovered = -1;
    m_nSelected = -1;
    m_bWorldMapMode = 0;
    BuildMonsterMarkers();
}

// Returns 1 when the board has used the mouse this frame and 0 otherwise. Earlier checks shield
// later ones: a press taken by the close button or a filter box cannot also start a drag or move a
// game master.
int CMapBoardWindow::Update() {
    if (m_bShown == 0 || m_bZoneAvailable == 0) {
        // Dropping the flag while the board is hidden lets the guide quests' blink start again at
        // the next showing.
        m_bQuestBlinkStarted = 0;
        return 0;
    }
    // Tested every frame until one of the quests matches, then not again during this showing, so
    // the deadline is not pushed forward each frame.
    if (m_bQuestBlinkStarted == 0) {
        for (const uint16_t quest : kBlinkQuests) {
            if (g_GameData.m_QuestTalkQuest == quest) {
                StartTrackerBlink();
                m_bQuestBlinkStarted = 1;
            }
        }
    }
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    const bool press = FreshLeftPress();

    if (m_CloseButton.Update(m_nX, m_nY + 5) != 0) {
        PlayPaper();
        m_bShown = 0;
        // The images are gone from here on, so the function leaves at once without touching the
        // other controls.
        ReleaseTextures();
        return 1;
    }
    // A pointer resting on the close button ends the handling even without a click, which keeps a
    // press there from starting a drag.
    if (m_CloseButton.HitTest(1) != 0) {
        return 1;
    }
    // The area is 17 pixels each way with both edges included: for a window at 100, 100 it covers
    // x 116 to 132 and y 119 to 135. Requiring the zone map keeps the board from turning
    // translucent with the world map up.
    if (press && m_bWorldMapMode == 0 && HitTest(mx, my) != 0 &&
        mx >= m_nX + kTranslucencyHitLeft && mx <= m_nX + kTranslucencyHitRight &&
        my >= m_nY + kTranslucencyHitTop && my <= m_nY + kTranslucencyHitBottom) {
        const bool translucent = m_TranslucencyBox.m_nPressState == 0;
        // The box is flipped by hand and its own Update is not called, since a second toggle would
        // undo the first.
        m_TranslucencyBox.m_nPressState = translucent ? 1 : 0;
        m_fAlpha = translucent ? kTranslucentAlpha : 1.0f;
        return 1;
    }
    // Exact comparison works because the toggle assigns either 1.0f or kTranslucentAlpha and
    // nothing in between. World map input is taken only at full opacity, matching the same test in
    // Draw.
    if (m_fAlpha == 1.0f) {
        if (UpdateWorldMapButtons() != 0) {
            return 1;
        }
        if (m_bWorldMapMode != 0) {
            if (UpdateWorldMap()) {
                return 1;
            }
        } else if (FreshRightPress() && HitTest(mx, my) != 0) {
            SetWorldMapMode(true);
        }
    }
    if (m_FilterButton.Update(m_nX, m_nY) != 0) {
        m_bFilterPanelShown = m_bFilterPanelShown != 0 ? 0 : 1;
    }
    if (m_bFilterPanelShown != 0) {
        // UpdateFilterPanel only ever raises this flag, so it has to start as false.
        bool handled = false;
        UpdateFilterPanel(handled);
        if (handled) {
            return 1;
        }
    }
    if (g_GameData.m_IsGameMaster != 0 && press && GmClick()) {
        // Returns 0 although a request went out, and skips ProcessDrag so that the same press does
        // not grab the window.
        return 0;
    }
    // Dragging comes last, so it gets only presses that no control above has taken.
    return ProcessDrag() != 0 ? 1 : 0;
}

// Both the clear button and the boxes work relative to the panel's corner, the same one
// DrawFilterPanel uses, so hits and pictures stay aligned.
void CMapBoardWindow::UpdateFilterPanel(bool& handled) {
    const int32_t px = m_nX + kPanelX;
    const int32_t py = m_nY + kPanelY;
    if (m_ClearButton.Update(px, py) != 0) {
        for (CButton& box : m_FilterBoxes) {
            box.m_nPressState = 0;
        }
        // The cleared boxes are copied at once, so the other users of MapFilters() see the change
        // without waiting for a save.
        ReadFilterBoxes();
    }
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    // The right and bottom edges are excluded, giving exactly 168 x 512 pixels. A press between
    // the boxes is also reported as handled, so the panel's background does not let clicks
    // through.
    if (FreshLeftPress() && mx >= px && mx < px + kPanelWidth && my >= py &&
        my < py + kPanelHeight) {
        for (CButton& box : m_FilterBoxes) {
            box.Update(px, py);
        }
        ReadFilterBoxes();
        handled = true;
    }
}

bool CMapBoardWindow::GmClick() {
    const int32_t mx = MouseX() - (m_nX + kPictureX);
    const int32_t my = MouseY() - (m_nY + kPictureY);
    // Picture pixels 1 to 511 are accepted, which leaves out the outermost row and column at 0.
    if (mx < 1 || mx > kZoneMapSize - 1 || my < 1 || my > kZoneMapSize - 1) {
        return false;
    }
    uint16_t map = g_GameData.m_MapId;
    float size = static_cast<float>(g_WorldMgr.worldSize);
    // The index is checked against the list because m_nSelected is -1 when no zone is chosen. A
    // chosen zone replaces both the target map and the size used for scaling, which must change
    // together.
    if (m_bWorldMapMode != 0 && m_nSelected >= 0 &&
        static_cast<size_t>(m_nSelected) < m_WorldMap.zones.size()) {
        const int32_t selected = m_WorldMap.zones[static_cast<size_t>(m_nSelected)].mapNum;
        const WorldFileHead head = ReadWorldFileHead(selected);
        // A dungeon, an unreadable file and a tag of neither kind send nothing.
        if (head.kind != WorldFileKind::Field) {
            // With false the press is still free, and Update goes on to ProcessDrag.
            return false;
        }
        map = static_cast<uint16_t>(selected);
        size = static_cast<float>(g_GameData.m_MapId == kLargeFieldMap ? kLargeFieldSize
                                                                        : head.mapSize);
    }
    const float scale = static_cast<float>(kZoneMapSize);
    // Reverses the field mapping of MapToPixel; z is flipped because picture rows grow downwards
    // while z grows upwards. On a map of size 1600, pixel 256, 128 gives x 800 and z 1600 - 400 =
    // 1200.
    const float x = static_cast<float>(mx) / scale * size;
    const float z = size - static_cast<float>(my) / scale * size;
    SendGM_MoveToPosition(x, z, map);
    return true;
}

// Paints back to front, so the frame goes first and the buttons land on top of it.
void CMapBoardWindow::Draw() {
    if (m_bShown == 0 || m_bZoneAvailable == 0) {
        return;
    }
    SetUiAlphaBlend(true);
    const uint8_t alpha = AlphaByte();
    DrawFrame(alpha);
    m_CloseButton.DrawAt(m_nX, m_nY + 5);
    if (m_fAlpha == 1.0f) {
        DrawWorldMapButtons();
        if (m_bWorldMapMode != 0) {
            DrawWorldMap();
            // The world map takes the whole window: the translucency box, the filter button and
            // the panel belong to the zone map and are not painted over it.
            return;
        }
    }
    m_TranslucencyLabel.DrawColored(plat::gfx::Color(alpha) << 24 | 0xFFFFFFu, m_nX, m_nY);
    m_TranslucencyBox.DrawAt(m_nX, m_nY);
    m_FilterButton.DrawAt(m_nX, m_nY);
    if (m_bFilterPanelShown != 0) {
        DrawFilterPanel(alpha);
    }
    DrawZoneMap();
}

void CMapBoardWindow::DrawFrame(uint8_t alpha) {
    // The alpha sits in the top byte above full white, so an alpha of 128 gives 0x80FFFFFF. The
    // cast widens the byte before the shift.
    const plat::gfx::Color colour = plat::gfx::Color(alpha) << 24 | 0xFFFFFFu;
    m_FrameTop.DrawColored(colour, m_nX, m_nY);
    m_FrameBottom.DrawColored(colour, m_nX, m_nY + 555);
    m_FrameLeft.DrawColored(colour, m_nX, m_nY + kPictureY);
    m_FrameRight.DrawColored(colour, m_nX + 528, m_nY + kPictureY);
}

void CMapBoardWindow::DrawFilterPanel(uint8_t alpha) {
    const int32_t px = m_nX + kPanelX;
    const int32_t py = m_nY + kPanelY;
    m_FilterPanel.DrawColored(plat::gfx::Color(alpha) << 24 | 0xFFFFFFu, px, py);
    m_ClearButton.DrawAt(px, py);
    for (CButton& box : m_FilterBoxes) {
        box.DrawAt(px, py);
    }
}

// The cast also gives null when the window found is of another class, so callers need only one
// test.
CMapBoardWindow* ActiveMapBoard() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr
               ? dynamic_cast<CMapBoardWindow*>(windows->Find<CMapBoard>(WindowClass::MapBoard))
               : nullptr;
}

namespace {
// Set while a reset has taken the board's target, which comes back after it.
bool g_markerTargetLost = false;
}  // namespace

void ReleaseMapBoardTargets() {
    CMapBoardWindow* board = ActiveMapBoard();
    // A board without a target sets no flag, so the restore does not create one for a board that
    // had none when the reset began.
    if (board != nullptr && board->m_pMarkerTarget) {
        g_markerTargetLost = true;
        board->ReleaseRenderTarget();
    }
}

void RestoreMapBoardTargets() {
    if (!g_markerTargetLost) {
        return;
    }
    // Cleared before the board is looked up, so the flag does not linger if the board went away
    // during the reset.
    g_markerTargetLost = false;
    if (CMapBoardWindow* board = ActiveMapBoard()) {
        board->CreateRenderTarget();
        board->LoadMapEffect();
    }
}
