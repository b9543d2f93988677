#pragma once
// CMessage: the in-game question box the window manager keeps above the windows. Opened by a
// type number, it shows a text, an optional "do not ask again" check box and OK / Cancel, can
// count down, and Update reports the button pressed (1-based in list order: the check box first
// when present).

#include <cstdint>
#include <memory>
#include <vector>

class CButton;
class CResSprite;
class CStaticText;

class CMessage {
public:
    static constexpr int32_t kWidth = 253;
    static constexpr int32_t kHeight = 215;

    CMessage();
    virtual ~CMessage();
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    void Open(int32_t type);
    int Update();
    void Draw();
    // A mouse button is down over the box: the windows behind get no click.
    bool IsCapturingMouse() const;

    int32_t m_nX = 0, m_nY = 0;
    int32_t m_nWidth = kWidth, m_nHeight = kHeight;
    float m_fAlpha = 1.0f;
    uint8_t m_bHover = 0;
    uint8_t m_bHasCheckBox = 0;
    int32_t m_nCheckLabelX = 49, m_nCheckLabelY = 144;
    char m_szName[256] = {};
    float m_fCountdown = 0.0f;
    char m_szExtraText[256] = {};
    // The text of a counting box, prepared by whoever asked for it.
    char m_szCountdownText[256] = {};
    int32_t m_nType = 0;
    CResSprite* m_pBackground = nullptr;
    CResSprite* m_pCheckLabel = nullptr;
    std::vector<std::unique_ptr<CStaticText>> m_Texts;
    std::vector<std::unique_ptr<CButton>> m_Buttons;

private:
    void ReleaseImages();
    void AddCheckBox();
    void AddButtons(bool ok, bool cancel);
    void SaveCheckBoxSetting() const;
    void RelabelCountdown(const char* text);
};

// Whether a service asks before it acts: the key of section INTERFACE in CONFIG.INI is "TRUE",
// or missing or empty (a missing or empty key is written back empty).
bool IsInterfaceConfirmationOn(const char* key);
