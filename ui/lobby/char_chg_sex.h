#pragma once
// CCharacterChgSex: the in-game window opened after an appearance-change item is used. It edits
// the own character's hair, face, height and (when the item allows it) sex in place, shows a
// close-up of the head through a scissor rectangle, and after a confirmation asks the server for
// the change (0x0226). However it closes, the character gets back the look it had at opening;
// the server's answer applies the new one.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

class ILobbyCharacter;
struct LobbyCharacterLook;
class ModalMessageBox;

class CCharacterChgSex : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 256;
    static constexpr int32_t kHeight = 512;
    static constexpr int32_t kMaxHeight = 4;
    static constexpr int32_t kPartFace = 4;
    static constexpr int32_t kPartHair = 5;
    static constexpr int32_t kMsgItemGone = 239;
    static constexpr int32_t kMsgConfirm = 836;
    // The value rows: background and "<message><value>" centred in 120 x 32.
    static constexpr int32_t kRowX = 102, kRowY = 318, kRowStep = 33;
    static constexpr int32_t kRowWidth = 120, kRowHeight = 32;
    static constexpr int32_t kMsgRows[3] = {5438, 5439, 5440};
    static constexpr float kPreviewDepth = 150.0f;
    static constexpr int32_t kPreviewSize = 30;

    // Where the preview's view puts the character for a race and sex (y up from the screen's
    // bottom), and the world's scale: only the head falls inside the scissor rectangle.
    struct PreviewPoint {
        float x, y, scale;
    };
    static PreviewPoint PreviewPointFor(uint8_t race, uint8_t sex, int32_t x, int32_t y,
                                        int32_t screenHeight);

    explicit CCharacterChgSex(int32_t sexChangeAllowed);
    ~CCharacterChgSex() override;

    // The hair, face, height and sex bytes given back to the character on closing.
    void SetAppearance(uint8_t hair, uint8_t face, uint8_t height, uint8_t sex);
    // 2: close the window; 1: the frame's input was taken; 0: it was not.
    int Update() override;
    void Draw() override;
    void SetCurrentLayout() override;

    CSpriteList m_Background;
    CButton m_Close, m_Ok, m_Cancel;
    CButton m_Male, m_Female;
    CButton m_HairMinus, m_HairPlus, m_FaceMinus, m_FacePlus, m_HeightMinus, m_HeightPlus;
    CSpriteImage m_RowBackground;
    float m_fCloseX = 0, m_fCloseY = 0;
    float m_fSexWidth = 0, m_fSexHeight = 0, m_fSexTexture = 0;
    float m_fMaleX = 0, m_fMaleY = 0, m_fFemaleX = 0, m_fFemaleY = 0;
    uint8_t m_SavedHair = 0, m_SavedFace = 0, m_SavedHeight = 0, m_SavedSex = 0;
    uint8_t m_SavedHelmet = 0;
    int32_t m_bSexChangeAllowed = 0;
    ModalMessageBox* m_pConfirmBox = nullptr;

private:
    // The own character (by the player's object id) and its look; null when there is none.
    static ILobbyCharacter* OwnCharacter(LobbyCharacterLook** look);
    // The number of faces or hairs for the character; 0 when its race, sex or armour variant
    // lies outside the part lists or the list is unknown.
    static int32_t PartCount(const LobbyCharacterLook& look, int32_t part);
    // Steps a face or hair part id by -1 or +1, wrapping within the count.
    static void StepPart(ILobbyCharacter& character, uint32_t& partId, int32_t part, int32_t step,
                         const LobbyCharacterLook& look);
    void SelectSex(ILobbyCharacter& character, LobbyCharacterLook& look, uint8_t sex);
    int UpdateConfirmBox();
    void RenderPreview(ILobbyCharacter& own, const LobbyCharacterLook& look);
};
