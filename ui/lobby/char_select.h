#pragma once
// CCharacterSelect: the five character slots of the account with a lit preview of the chosen
// one. From here the player enters the game, creates a character in a free slot, deletes,
// restores or renames one, or opens the option sheet. Every request waits for its reply inside
// Run, pumping the window messages itself so that the handlers see the socket.

#include <cstdint>
#include <memory>

#include "app/program/scene_screens.h"
#include "app/render/sprite_list.h"
#include "platform/math/types.h"
#include "ui/framework/window/button.h"
#include "world/entity/lobby_character.h"

class ModalMessageBox;
struct CHARSELECT_SLOT;

class CCharacterSelect : public ICharacterSelectScreen {
public:
    static constexpr int kSlots = 5;
    static constexpr int32_t kSlotY[kSlots] = {-352, -225, -97, 31, 158};
    static constexpr int32_t kSlotWidth = 301, kSlotHeight = 104;
    static constexpr int32_t kNameLength = 21;
    static constexpr int32_t kNameEditLength = 13;
    static constexpr uint16_t kOtherServerPort = 30810;
    static constexpr uint32_t kServerMoveWaitMs = 5000;
    // The place of the preview and the camera in the select world.
    static constexpr plat::math::Vec3 kPreviewBase{270.597f, 0.906f, 178.2f};
    static constexpr plat::math::Vec3 kPreviewOffset{1.0051f, 0.0f, 1.3703f};
    static constexpr plat::math::Vec3 kPreviewFacing{1.301f, 0.0f, 0.233f};
    static constexpr plat::math::Vec3 kEye{275.03f, 1.957f, 180.196f};
    static constexpr plat::math::Vec3 kLoadLookAt{271.097f, 1.606f, 178.515f};
    static constexpr plat::math::Vec3 kLookAt{271.097f, 1.866f, 178.515f};
    static constexpr plat::math::Vec3 kSunDirection{-0.513f, -1.0f, 0.858f};
    static constexpr uint32_t kAmbient = 0xFFCCCCCC;
    static constexpr int kSelectMotion = 19;

    // Outcome codes of Run.
    static constexpr int kEnterGame = 1;
    static constexpr int kStay = 2;
    static constexpr int kBackToFaction = 4;
    static constexpr int kCreateFirst = 5;

    CCharacterSelect();
    ~CCharacterSelect() override;
    // The screen while one exists (the slot handler refreshes its buttons).
    static CCharacterSelect* Current();
    CCharacterSelect(const CCharacterSelect&) = delete;
    CCharacterSelect& operator=(const CCharacterSelect&) = delete;

    bool LoadScene() override;
    int Run() override;
    void Render() override;
    bool IsMouseOnSelectedSlot() override;

    virtual void SetLayout();
    void SetSlotJobButtons();
    void ShowSlotCharacter(int slot);
    void UpdateCamera();
    void RenderFacePortrait();
    // True when the new name may be sent; a refusal has put its box into m_pMessageBox.
    bool CheckNewName();

    // Where things are at the current screen size.
    static plat::math::Vec2 SlotOrigin(int slot);

    std::unique_ptr<ILobbyCharacter> m_pPreview;
    ModalMessageBox* m_pMessageBox = nullptr;
    int32_t m_nSelectedSlot = -1;
    CButton m_SlotButtons[kSlots];
    CSpriteList m_EmptySlotImage;
    CButton m_StartButton;
    CButton m_CreateButton;
    CButton m_DeleteButton;
    CButton m_OptionButton;
    plat::math::Vec3 m_vPreviewFacing = kPreviewFacing;
    std::unique_ptr<ILobbyOptionSheet> m_pOptionSheet;
    int32_t m_bOptionShown = 0;
    ModalMessageBox* m_pRenameBox = nullptr;
    char16_t m_NewName[kNameLength] = {};
    int32_t m_bNameFocus = 0;
    int32_t m_nRenameStage = 0;
    ModalMessageBox* m_pRestoreBox = nullptr;
    ModalMessageBox* m_pNoCharacterBox = nullptr;
    CSpriteList m_Background;
    // Layout (SetLayout).
    plat::math::Vec2 m_vStartOffset, m_vCreateOffset, m_vDeleteOffset, m_vOptionOffset;
    plat::math::Vec3 m_vPreviewBase;

private:
    // The open boxes in the order Run serves them; each returns Run's outcome.
    int ServeMessageBox();
    int ServeRestoreBox();
    int ServeNoCharacterBox();
    int ServeRenameBox();
    int ServeButtons();
    void StartAction();

    void ApplyLights();
    void SetButtonStates();
    bool AnyLiveCharacter() const;
    void ClearSlotSelection();
    void OpenBox(ModalMessageBox*& box, int32_t type, int32_t messageId, bool yellow,
                 bool enterConfirms);
    void OpenNoCharacterBoxIfNeeded();
    void OpenRenameBox();
    void ResetNameEdit();
    CHARSELECT_SLOT* SelectedSlot();

    CHARSELECT_SLOT* AskAboutSelected(int (*send)(uint32_t id));
    void RequestDelete();
    void RequestRestore();
    // True when the server took the name.
    bool RequestRename();
    int RequestEnterGame();
    // The move to the game server the handler named; false when the connection failed.
    bool MoveToOtherServer();

    void DrawSlots();
    void DrawRenameField();

    bool m_bEnterLatch = false;
    static CCharacterSelect* s_pCurrent;
};
