#pragma once
// SheetSystemOption: the option window's page "OptionSub_SystemOption". Five tabs (graphics,
// sound, user, keys, additional keys) edit copies of the settings block; some changes show at
// once for preview (glow, gamma, view range, volumes, mouse sensitivity), Cancel and Escape undo
// the shown tab's preview, Default puts the shown tab's defaults in, and OK copies everything
// back and writes every section of CONFIG.INI the start-up reader reads.
//
// The graphics, sound and user tabs and the writing live in system_option_*.cpp; the key tabs in
// system_option_keys.cpp with their tables in key_bindings.h.

#include <array>
#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/quest/key_bindings.h"
#include "ui/quest/option_page.h"

struct ResolutionEntry {
    int32_t id = 0;
    char name[20] = {};
};

// The window size of a size id (0..13); false for any other id.
bool SizeOfResolutionId(int32_t id, int32_t& width, int32_t& height);
// The size id of a window size; -1 for a size without one.
int32_t ResolutionIdOfSize(int32_t width, int32_t height);

class SheetSystemOption : public COptionPage, public CBoolSet {
public:
    static constexpr int32_t kWidth = 504;
    static constexpr int32_t kHeight = 508;
    static constexpr int kTabCount = 5;
    static constexpr int kCheckCount = 26;
    static constexpr int kSliderCount = 9;
    static constexpr int kResolutionCount = 14;
    // flags
    static constexpr uint32_t kListOpen = 1u << 0;
    static constexpr uint32_t kCapturing = 1u << 2;

    // Slider indices.
    enum Slider { kGlow, kGamma, kTexture, kRange, kReduce, kBgm, kEffect, kWorld, kMouse };

    SheetSystemOption();
    ~SheetSystemOption() override;

    void Build() override;
    void ReleaseResources() override;
    int Update() override;
    void Draw() override;

    void LoadFromSettings();
    void Save();
    void Apply();
    void Revert();
    void ResetTab();
    void LoadKeyDefaults();
    // One capture attempt for the key tab and the additional-key tab: true with a code and its
    // name; false when no key is down or the key was refused (the refusal opens the box).
    bool CaptureKey(int32_t& code, const char*& name);
    bool CaptureAddKey(int32_t& code, const char*& name);
    void RefreshAddKeyNames();
    // The name of additional slot 0..9 ("" without one).
    const char* AddKeyName(int32_t slot) const;

    // A slider moved to `value`: the working value takes it and its preview is applied.
    void OnSliderChanged(int slider, int32_t value);
    int32_t SliderValue(int slider) const;
    void SetSliderValue(int slider, int32_t value);
    bool IsChecked(int check) const;
    void SetChecked(int check, bool on);

    // Page state.
    int32_t m_nTab = 0;
    int32_t m_nGlowLevel = 0, m_nGamma = 0, m_nTexture = 0, m_nRange = 0, m_nReduceEffect = 0;
    int32_t m_nVolBgm = 0, m_nVolEffect = 0, m_nVolWorld = 0;
    int32_t m_nResolutionId = 0, m_nMouseSensitivity = 0, m_nHighlightId = 0;
    uint32_t m_Flags = 0;
    int32_t m_bConsumed = 0;

    std::array<ResolutionEntry, kResolutionCount> m_Resolutions{};
    std::array<int32_t, 20> m_KeyCodes{}, m_KeyNameIndex{}, m_KeyDefaults{};
    std::array<int32_t, 10> m_AddKeyCodes{}, m_AddKeyNameIndex{}, m_AddKeyDefaults{};
    int32_t m_nCaptureSlot = -1, m_nCaptureAddSlot = -1;
    // The blink counters of the two key tabs (milliseconds).
    float m_fBlink[2] = {};

    CButton m_Close;
    std::array<CButton, kTabCount> m_TabButtons;
    // Set 0 on the graphics tab, set 1 on the others.
    CButton m_Ok[2], m_Cancel[2], m_Default[2];
    CButton m_Arrow;
    std::array<CButton, kCheckCount> m_Checks;
    std::array<CScrollBar, kSliderCount> m_Sliders;
    std::array<CSpriteList, kTabCount> m_Images;
    std::unique_ptr<CMessage> m_pMessage;

private:
    int UpdateResolutionList();
    int UpdateKeySlots(bool additional);
    int UpdateSliders();
    int UpdateButtons();
    void ApplyVideoChanges(int32_t water, int32_t cloak, int32_t guildCloak, int32_t helmet);
    void ChangeResolution();
    void PlaceMainWindow();
    bool Capture(bool additional, int32_t& code, const char*& name);
    void EndCapture();
    void DrawKeySlots(bool additional);
    void DrawResolution();
    int32_t ButtonSet() const { return m_nTab == 0 ? 0 : 1; }
};
