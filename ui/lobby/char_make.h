#pragma once
// CCharacterMake: the character creation screen. The player picks job, sex, face, hair, height
// and game mode for the empty slot chosen on the character select, sees the result turning in
// the login world, may dress it in prepared equipment sets (data/CMP.ini), has the name checked
// by the server and asks for the character. Both requests wait for their reply inside Update,
// pumping the window messages so that the handlers see the socket.
//
// The code is split by concern: char_make.cpp (object, scene, preview), char_make_layout.cpp
// (anchors, panels, thumbnails, buttons), char_make_presets.cpp, char_make_name.cpp (name check
// and creation request), char_make_update.cpp (input, camera) and char_make_draw.cpp.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program/scene_screens.h"
#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "platform/math/types.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/static_text.h"
#include "world/entity/lobby_character.h"

class ModalMessageBox;

// One prepared equipment set: part ids of parts 0..3, 0 for the face, the head part, then type,
// type id and enchant level of two weapons.
struct CHARMAKE_PRESET {
    int32_t values[12] = {};
};
static_assert(sizeof(CHARMAKE_PRESET) == 48);

// The 24 lists of sets, by faction x 12 + job x 2 + sex, read from the text of a CMP.ini.
using CharMakePresetLists = std::vector<CHARMAKE_PRESET>[24];
void ParseCharMakePresets(const char* text, size_t length, CharMakePresetLists& lists);

class CCharacterMake : public ICharacterMakeScreen {
public:
    // Buttons by index.
    enum Button : int {
        kTab0 = 0,
        kCreate = 3,
        kBack = 4,
        kTurnLeft = 5,
        kTurnRight = 6,
        kPlay = 7,
        kStop = 8,
        kZoomIn = 9,
        kZoomOut = 10,
        kCheckName = 11,
        kJob0 = 12,
        kMale = 18,
        kFemale = 19,
        kHair0 = 20,
        kFace0 = 25,
        kHeight0 = 30,
        kBasic = 35,
        kUltimate = 36,
        kButtonCount = 37,
    };
    static constexpr int kPanelCount = 16;
    static constexpr int kPresetLists = 24;
    // More sets than this in one section are not read.
    static constexpr int32_t kMaxPresets = 100;
    static constexpr int32_t kNameLength = 21;
    static constexpr int32_t kNameEditLength = 13;
    static constexpr size_t kClassTextSize = 1000;
    // Flag word bits.
    static constexpr uint32_t kFlagNameFocus = 1u << 0;
    static constexpr uint32_t kFlagNameChecked = 1u << 2;
    // The update's results.
    static constexpr int kLeave = 0;
    static constexpr int kCreated = 1;
    static constexpr int kStay = 2;
    // Game modes; kModeNone until one is chosen.
    static constexpr int32_t kModeNone = 2;
    static constexpr plat::math::Vec3 kPreviewPosition{68.0f, 2.081f, 66.0f};
    static constexpr plat::math::Vec3 kPreviewFacing{0.0f, 0.0f, 1.0f};
    static constexpr float kMaxDistance = 2.0f;
    static constexpr float kMaxPitch = 0.3f;

    // The five anchors of a screen layout (1..13; any other uses 1).
    struct Anchors {
        float x[5];
        float y[5];
    };
    static Anchors AnchorsFor(int32_t layout);
    // The race of a job in a faction (0 Light, 1 Fury; any other faction counts as Light).
    static uint8_t RaceOf(int32_t faction, int32_t job);

    explicit CCharacterMake(int32_t slot);
    ~CCharacterMake() override;
    // The screen while one exists.
    static CCharacterMake* Current();
    CCharacterMake(const CCharacterMake&) = delete;
    CCharacterMake& operator=(const CCharacterMake&) = delete;

    bool LoadScene() override;
    int Update() override;
    void Render() override;

    // Layout, once from the constructor in this order.
    void SetAnchors();
    void LayoutWidgets();
    void CreatePanels();
    void LoadThumbnails();
    void CreateButtons();
    void DrawPanels();
    void DrawButtons();

    // Presets.
    bool LoadPresets();
    bool GetPreset(CHARMAKE_PRESET& out, int32_t n) const;
    void CreatePresetButtons();
    void ReleasePresetButtons();
    void ApplyPreset(int32_t n);

    // The name check and the creation request.
    void CheckName();
    void RequestCreate();

    // Whether button i exists on the current tab.
    bool ButtonShown(int i) const;
    // The button of the current choice of the group button i belongs to.
    bool IsCurrentChoice(int i) const;
    // The faction byte of the player state.
    static int32_t Faction();
    // The preset list of the current faction, job and sex (null outside the lists).
    const std::vector<CHARMAKE_PRESET>* CurrentPresets() const;

    uint32_t m_nFlags = 0;
    int32_t m_nOriginX = 0, m_nOriginY = 0;
    int32_t m_nSlot = 0;
    int32_t m_nAutoRotation = 0;  // 0 none, 1 one way, 2 the other
    char16_t m_Name[kNameLength] = {};
    std::u16string m_CheckedName;
    char m_ClassText[kClassTextSize] = {};
    CStaticText m_ClassLabel;
    CScrollBar m_ClassScroll;
    ModalMessageBox* m_pMessageBox = nullptr;

    Anchors m_Anchors{};
    // Button positions (LayoutWidgets).
    std::array<plat::math::Vec2, kButtonCount> m_ButtonAt{};

    CSpriteList m_Panels[kPanelCount];
    std::map<std::string, CSpriteImage> m_Thumbnails;
    CButton m_Buttons[kButtonCount];

    CharMakePresetLists m_Presets;
    std::unique_ptr<CButton[]> m_pPresetButtons;
    int32_t m_nPresetButtons = 0;
    int32_t m_nCurrentPreset = -1;
    CButton m_BaseArmour;
    int32_t m_bHelmetShown = 0;
    CButton m_HelmetOn, m_HelmetOff;

    std::unique_ptr<ILobbyCharacter> m_pPreview;
    int32_t m_nSex = 0, m_nJob = 0, m_nFace = 0, m_nHair = 0, m_nHeight = 2;
    int32_t m_nMode = kModeNone;
    int32_t m_nTab = 0;
    int m_nResult = kStay;
    float m_fYaw = 0.0f, m_fPitch = 0.0f, m_fDistance = kMaxDistance;
    plat::math::Vec3 m_vPreviewPosition = kPreviewPosition;
    plat::math::Vec3 m_vPreviewFacing = kPreviewFacing;
    plat::math::Vec3 m_vLookAt{}, m_vEye{};

private:
    void CreatePreview();
    void ResetView();
    void ApplyViewLights();
    void ApplyChoicesToPreview();
    void ResetAppearance();
    void ApplyFace();
    void ApplyHair();
    void SetClassText(int32_t messageId);
    void SetFocus(bool on);
    void OpenBox(int32_t messageId);
    void OpenBoxText(const std::string& text);

    void HandleButtons();
    void OnButton(int i);
    void HandlePresetButtons();
    void DrawPresetButtons();
    void UpdateCamera();
    void ChangePitch(float amount);
    void ChangeDistance(float amount);
    void StepEffectsAndSky();
    void DrawPreview();
    void DrawNameField();
    // The name in ANSI for a request (at most 20 bytes and the terminator).
    std::string NameForRequest() const;

    bool m_bEnterLatch = false;
    static CCharacterMake* s_pCurrent;
};

// The thumbnail file name: "create_appearance_<race>_<sex>_<kind><nn>.tga" with nn = n + 1 in
// two digits; kind "hair" or "face".
std::string MakeAppearanceThumbName(int32_t n, int32_t race, int32_t sex, const char* kind);
std::string MakeAppearanceThumbNameForJob(int32_t sex, int32_t faction, int32_t job,
                                          const char* kind, int32_t n);
