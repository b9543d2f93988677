/*
 * Lets the player try another hair, face, height and sex on their own lobby character, and sends
 * the choice to the server after a confirmation. The buttons edit the character's live look
 * directly, so the preview shows each change at once. The constructor keeps only the helmet;
 * SetAppearance has to supply the other original values, because the destructor writes all of them
 * back, whether or not a request was sent. Update handles the input and tells its caller when the
 * window is done, and Draw paints the window, then the preview, then the confirm box.
 */
#include "ui/lobby/char_chg_sex.h"

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "net/requests/world_requests.h"
#include "platform/math/matrix.h"
#include "state/chat_add.h"
#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/lobby/lobby_wait.h"
#include "world/entity/lobby_character.h"

namespace {

constexpr int32_t kMsgOk = 12004;
constexpr int32_t kMsgCancel = 12005;
constexpr int32_t kItemGoneColour = 33;
constexpr int32_t kItemGoneChatType = 5;
constexpr int32_t kConfirmBoxType = 1;

// Four frames side by side over one half of the texture (0 top, 1 bottom); the disabled state
// takes frame `disabledFrame`.
void HalfStrip(BUTTON_STATE_RECT (&rects)[CButton::kStateCount], int half, int disabledFrame) {
    const float top = half == 0 ? 0.0f : 0.5f;
    for (int i = 0; i < CButton::kStateCount; ++i) {
        // State 4 is the disabled one and would otherwise reach from 1.0 to 1.25, past the
        // texture's edge. With `disabledFrame` 2 it takes 0.5 to 0.75.
        const int frame = i == 4 ? disabledFrame : i;
        rects[i] = {0.25f * static_cast<float>(frame), 0.25f * static_cast<float>(frame + 1), top,
                    top + 0.5f};
    }
}

}  // namespace

CCharacterChgSex::CCharacterChgSex(int32_t sexChangeAllowed)
    : m_bSexChangeAllowed(sexChangeAllowed) {
    m_nX = g_nScreenWidth / 12;
    m_nY = g_nScreenHeight / 2 - 300;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 1;
    ApplyLayout();

    LobbyCharacterLook* look = nullptr;
    if (ILobbyCharacter* own = OwnCharacter(&look)) {
        // The helmet comes off while the window is open, so that the head shows its hair.
        m_SavedHelmet = look->helmetType;
        look->helmetType = 0;
        own->ApplyAppearance();
    }

    m_Background.Add("ChangeFaceSex/ch_face", 0, 0, 0);
    m_Background.Add("ChangeFaceSex/text/MainTitle", 0, 6, 1);
    m_Background.Add("ChangeFaceSex/text/01", -43, 244, 1);
    m_Background.Add("ChangeFaceSex/text/02", -43, 317, 1);

    BUTTON_STATE_RECT closeRects[CButton::kStateCount];
    for (int i = 0; i < CButton::kStateCount; ++i) {
        // The close image fills the full height of its texture, and states from 3 on reuse the
        // normal frame 0.
        const int frame = i < 3 ? i : 0;
        closeRects[i] = {0.25f * static_cast<float>(frame), 0.25f * static_cast<float>(frame + 1),
                         0.0f, 1.0f};
    }
    m_Close.CreateFromUV(22, m_nX, m_nY, static_cast<int32_t>(m_fCloseX),
                         static_cast<int32_t>(m_fCloseY), 22, nullptr, "Common/button/close.tga",
                         kButtonPush, closeRects);
    m_Ok.CreateDesign(28, 37, 447, 67, GetMsg(kMsgOk), 0);
    m_Cancel.CreateDesign(28, 150, 447, 67, GetMsg(kMsgCancel), 0);

    BUTTON_STATE_RECT male[CButton::kStateCount], female[CButton::kStateCount];
    // Both sex buttons share one texture, male in the top half and female in the bottom half.
    // Disabled, they show frame 2; the arrows below fall back to frame 0.
    HalfStrip(male, 0, 2);
    HalfStrip(female, 1, 2);
    m_Male.CreateFromUV(static_cast<int32_t>(m_fSexWidth), m_nX, m_nY,
                        static_cast<int32_t>(m_fMaleX), static_cast<int32_t>(m_fMaleY),
                        static_cast<int32_t>(m_fSexHeight), nullptr, "ChangeFaceSex/sex_button.tga",
                        kButtonPushStates, male);
    m_Female.CreateFromUV(static_cast<int32_t>(m_fSexWidth), m_nX, m_nY,
                          static_cast<int32_t>(m_fFemaleX), static_cast<int32_t>(m_fFemaleY),
                          static_cast<int32_t>(m_fSexHeight), nullptr,
                          "ChangeFaceSex/sex_button.tga", kButtonPushStates, female);

    BUTTON_STATE_RECT minus[CButton::kStateCount], plus[CButton::kStateCount];
    HalfStrip(minus, 0, 0);
    HalfStrip(plus, 1, 0);
    struct Arrow {
        CButton* button;
        int32_t x, y;
        bool plus;
    };
    const Arrow arrows[] = {{&m_HairMinus, 105, 324, false},   {&m_HairPlus, 202, 324, true},
                            {&m_FaceMinus, 105, 357, false},   {&m_FacePlus, 202, 357, true},
                            {&m_HeightMinus, 105, 391, false}, {&m_HeightPlus, 202, 391, true}};
    for (const Arrow& a : arrows) {
        a.button->CreateFromUV(12, m_nX, m_nY, a.x, a.y, 16, nullptr,
                               "ChangeFaceSex/arrow_button.tga", kButtonPushStates,
                               a.plus ? plus : minus);
    }

    m_RowBackground.Load("data/interface", "ChangeFaceSex/face_select.tga", 128, 32);

    // Disabling is for the buttons themselves; Update tests the same flag again before it changes
    // the sex.
    if (m_bSexChangeAllowed == 0) {
        m_Male.m_bEnabled = 0;
        m_Female.m_bEnabled = 0;
    }
    look = nullptr;
    if (OwnCharacter(&look) != nullptr) {
        // Sex 0 is male; any other value selects the female button. Without a character neither is
        // selected here.
        m_Male.m_bSelected = look->sex == 0 ? 1 : 0;
        m_Female.m_bSelected = look->sex == 0 ? 0 : 1;
    }
    // One update places the buttons; fresh buttons report no click.
    Update();
}

// Undoes the preview: the stored bytes go back into the look and are applied to the model, the
// helmet included. If the character is no longer there, nothing is restored.
CCharacterChgSex::~CCharacterChgSex() {
    ModalMessageBox::Delete(m_pConfirmBox);
    m_Background.Clear();
    LobbyCharacterLook* look = nullptr;
    if (ILobbyCharacter* own = OwnCharacter(&look)) {
        look->hair = m_SavedHair;
        look->face = m_SavedFace;
        look->height = m_SavedHeight;
        look->sex = m_SavedSex;
        look->helmetType = m_SavedHelmet;
        own->ApplyAppearance();
    }
}

// Offsets from the window's corner. The constructor reads them when it creates the close and sex
// buttons, so they must be set before that.
void CCharacterChgSex::SetCurrentLayout() {
    m_fCloseX = 227.0f;
    m_fCloseY = 2.0f;
    m_fSexWidth = 55.0f;
    m_fSexHeight = 55.0f;
    m_fSexTexture = 64.0f;
    m_fMaleX = 101.0f;
    m_fMaleY = 243.0f;
    m_fFemaleX = 164.0f;
    m_fFemaleY = 243.0f;
}

// Stores the values for the destructor and doesn't touch the character.
void CCharacterChgSex::SetAppearance(uint8_t hair, uint8_t face, uint8_t height, uint8_t sex) {
    m_SavedHair = hair;
    m_SavedFace = face;
    m_SavedHeight = height;
    m_SavedSex = sex;
}

// Returns null when the lobby hook isn't set, the character isn't found or it has no look. `look`
// is written only on success, so callers test the result before using it. It is looked up anew by
// each user instead of being kept, so no pointer outlives a character that goes away.
ILobbyCharacter* CCharacterChgSex::OwnCharacter(LobbyCharacterLook** look) {
    const auto& find = GetLobbyHooks().findCharacter;
    ILobbyCharacter* own = find ? find(g_GameData.m_CharId) : nullptr;
    LobbyCharacterLook* bytes = own != nullptr ? own->Look() : nullptr;
    if (bytes == nullptr) {
        return nullptr;
    }
    *look = bytes;
    return own;
}

int32_t CCharacterChgSex::PartCount(const LobbyCharacterLook& look, int32_t part) {
    // The part lists hold four races, two sexes and two armour variants; a value from the server
    // outside them selects no list.
    if (look.race > 3 || look.sex > 1 || look.armourVariant > 1) {
        return 0;
    }
    // No hook, or a negative count from it, reads as an empty list, which StepPart leaves alone.
    const auto& count = GetLobbyHooks().partModelCount;
    const int32_t n = count ? count(look.race, look.sex, look.armourVariant, part) : 0;
    return n > 0 ? n : 0;
}

// Moves one part id a step through its list and wraps at both ends; only the sign of `step`
// matters. With 5 models, going back from 0 gives 4 and going on from 4 gives 0. An id beyond the
// list, possible after a change of sex, lands on an end as well: 9 becomes 4 going back and 0
// going on. `partId` refers into the same look, so the new id is stored there directly.
void CCharacterChgSex::StepPart(ILobbyCharacter& character, uint32_t& partId, int32_t part,
                                int32_t step, const LobbyCharacterLook& look) {
    const int32_t count = PartCount(look, part);
    if (count == 0) {
        return;
    }
    const auto last = static_cast<uint32_t>(count - 1);
    if (step < 0) {
        partId = (partId == 0 || partId > last) ? last : partId - 1;
    } else {
        partId = partId >= last ? 0 : partId + 1;
    }
    // The call carries only the part's number, so the id has to be changed before it.
    character.SetPartModel(part);
}

// Keeps the two buttons exclusive: exactly one is selected after each call.
void CCharacterChgSex::SelectSex(ILobbyCharacter& character, LobbyCharacterLook& look,
                                 uint8_t sex) {
    m_Male.m_bSelected = sex == 0 ? 1 : 0;
    m_Female.m_bSelected = sex == 0 ? 0 : 1;
    look.sex = sex;
    character.ApplyAppearance();
}

// Returns 2 when the window is finished: cancelled, closed, without a character, with the item
// gone or with the request sent. 1 means the input was used, 0 that it is free for others.
int CCharacterChgSex::Update() {
    LobbyCharacterLook* look = nullptr;
    ILobbyCharacter* own = OwnCharacter(&look);
    if (own == nullptr) {
        return 2;
    }
    if (m_Cancel.Update(m_nX, m_nY) != 0 || m_Close.Update(m_nX, m_nY) != 0) {
        return 2;
    }
    if (m_Ok.Update(m_nX, m_nY) != 0) {
        const uint8_t bag = g_GameData.m_PendingItemBag;
        const uint8_t slot = g_GameData.m_PendingItemSlot;
        // The range tests come first because the bag and slot index the array in the last one. A
        // typeId of 0 marks an empty slot, so the item was used up or moved while the window was
        // open.
        const bool gone =
            bag >= kBagCount || slot >= kBagSlots || g_GameData.m_Bags[bag][slot].typeId == 0;
        if (gone) {
            AddChatMsg(kMsgItemGone, kItemGoneColour, kItemGoneChatType);
            return 2;
        }
        // A second OK replaces the open box.
        ModalMessageBox::Delete(m_pConfirmBox);
        m_pConfirmBox = new ModalMessageBox(kConfirmBoxType, 0, GetMsg(kMsgConfirm), 0);
        // Returns at once, so the new box gets its first update on the next call and can't react
        // to the click that opened it.
        return 1;
    }
    // One chain, so at most one change is made per call; buttons after the one that reports a
    // click aren't updated in that round.
    if (m_HairMinus.Update(m_nX, m_nY) != 0) {
        StepPart(*own, look->hairPart, kPartHair, -1, *look);
    } else if (m_HairPlus.Update(m_nX, m_nY) != 0) {
        StepPart(*own, look->hairPart, kPartHair, 1, *look);
    } else if (m_FaceMinus.Update(m_nX, m_nY) != 0) {
        StepPart(*own, look->facePart, kPartFace, -1, *look);
    } else if (m_FacePlus.Update(m_nX, m_nY) != 0) {
        StepPart(*own, look->facePart, kPartFace, 1, *look);
    } else if (m_HeightMinus.Update(m_nX, m_nY) != 0) {
        // Height wraps like the parts but over 0 to kMaxHeight, both included. Down from 0 gives
        // kMaxHeight, and so does a stored value above the range, which stepping up would turn
        // into 0.
        look->height = look->height == 0 || look->height > kMaxHeight
                           ? kMaxHeight
                           : static_cast<uint8_t>(look->height - 1);
    } else if (m_HeightPlus.Update(m_nX, m_nY) != 0) {
        look->height = look->height >= kMaxHeight ? 0 : static_cast<uint8_t>(look->height + 1);
    } else if (m_Male.Update(m_nX, m_nY) != 0) {
        // A click on the sex already selected is ignored, which spares applying the appearance
        // again.
        if (m_bSexChangeAllowed != 0 && m_Male.m_bSelected == 0) {
            SelectSex(*own, *look, 0);
        }
    } else if (m_Female.Update(m_nX, m_nY) != 0) {
        if (m_bSexChangeAllowed != 0 && m_Female.m_bSelected == 0) {
            SelectSex(*own, *look, 1);
        }
    }

    // An open box takes over the result here, so the window can't be dragged until it is answered.
    if (m_pConfirmBox != nullptr) {
        return UpdateConfirmBox();
    }
    if (ProcessDrag() != 0) {
        return 1;
    }
    // A fresh press counts as used wherever the cursor is.
    return g_Input.m_nLButton == kButtonPressed ? 1 : 0;
}

// Needs an open box. Answer 0 means still waiting, 1 confirms, and anything else just removes the
// box and leaves the window open. The answer is kept in a local because the box is deleted before
// it is evaluated.
int CCharacterChgSex::UpdateConfirmBox() {
    const int answer = m_pConfirmBox->Update();
    if (answer == 0) {
        return 1;
    }
    ModalMessageBox::Delete(m_pConfirmBox);
    if (answer != 1) {
        return 1;
    }
    LobbyCharacterLook* look = nullptr;
    if (OwnCharacter(&look) == nullptr) {
        return 2;
    }
    // The look is read at the time of the answer. The request takes six bytes in this order, so
    // the 32-bit part ids are cut to their low byte: 258 would go out as 2.
    const uint8_t values[6] = {g_GameData.m_PendingItemBag,
                               g_GameData.m_PendingItemSlot,
                               static_cast<uint8_t>(look->hairPart & 0xFF),
                               static_cast<uint8_t>(look->facePart & 0xFF),
                               look->height,
                               look->sex};
    SendCharChgSex_Request(values);
    return 2;
}

void CCharacterChgSex::Draw() {
    CRenderDevice& rd = CRenderDevice::Get();
    if (plat::gfx::IDevice* d = rd.GetDevice()) {
        d->SetRenderState(plat::gfx::RenderState::FogEnable, false);
        d->SetRenderState(plat::gfx::RenderState::AlphaBlendEnable, true);
        using plat::gfx::StageState;
        const auto modulate = static_cast<uint32_t>(plat::gfx::TextureOp::Modulate);
        // Texture times vertex colour, for colour and alpha alike, so that the images keep their
        // own transparency and can still be tinted.
        d->SetTextureStageState(0, StageState::ColorOp, modulate);
        d->SetTextureStageState(0, StageState::ColorArg1, plat::gfx::tex_arg::Texture);
        d->SetTextureStageState(0, StageState::ColorArg2, plat::gfx::tex_arg::Diffuse);
        d->SetTextureStageState(0, StageState::AlphaOp, modulate);
        d->SetTextureStageState(0, StageState::AlphaArg1, plat::gfx::tex_arg::Texture);
        d->SetTextureStageState(0, StageState::AlphaArg2, plat::gfx::tex_arg::Diffuse);
    }
    m_Background.Draw(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    m_Ok.DrawAt(m_nX, m_nY);
    m_Cancel.DrawAt(m_nX, m_nY);

    LobbyCharacterLook* look = nullptr;
    ILobbyCharacter* own = OwnCharacter(&look);
    if (own != nullptr) {
        // Ids count from 0 but are shown from 1, so the first hair reads as 1. The order must
        // match the captions in kMsgRows.
        const int32_t values[3] = {static_cast<int32_t>(look->hairPart),
                                   static_cast<int32_t>(look->facePart), look->height};
        for (int i = 0; i < 3; ++i) {
            const int32_t rowY = m_nY + kRowY + kRowStep * i;
            m_RowBackground.Draw(m_nX + kRowX, rowY);
            rd.DrawTextCentered(m_nX + kRowX, rowY, kRowWidth, kRowHeight, 0xFFFFFFFF, "%s%d",
                                GetMsg(kMsgRows[i]), values[i] + 1);
        }
    }

    m_Male.DrawAt(m_nX, m_nY);
    m_Female.DrawAt(m_nX, m_nY);
    for (CButton* arrow :
         {&m_HairMinus, &m_HairPlus, &m_FaceMinus, &m_FacePlus, &m_HeightMinus, &m_HeightPlus}) {
        arrow->DrawAt(m_nX, m_nY);
    }

    if (own != nullptr) {
        plat::gfx::IDevice* d = rd.GetDevice();
        if (d != nullptr) {
            // Cuts the model off at the window's inner sides and above the controls, 227 pixels
            // down. The top is the screen's edge, so a tall model may rise above the window.
            d->SetScissorRect({m_nX + 15, 0, m_nX + 240, m_nY + 227});
            d->SetRenderState(plat::gfx::RenderState::ScissorTestEnable, true);
        }
        RenderPreview(*own, *look);
        // Must be off again before the confirm box is drawn, or the box would be clipped to the
        // preview's area.
        if (d != nullptr) {
            d->SetRenderState(plat::gfx::RenderState::ScissorTestEnable, false);
        }
    }
    if (m_pConfirmBox != nullptr) {
        m_pConfirmBox->Draw();
    }
}

// Finds where the model's origin goes for a window at (x, y). The preview's projection counts y
// upwards from the bottom of the screen, hence the subtraction from the screen height. A male of
// race 0 with the window at (85, 84) on a 768 high screen gets x = 235 and y = 684 - 930 = -246:
// the origin lies below the screen, so that only the upper part of the enlarged body shows.
CCharacterChgSex::PreviewPoint CCharacterChgSex::PreviewPointFor(uint8_t race, uint8_t sex,
                                                                 int32_t x, int32_t y,
                                                                 int32_t screenHeight) {
    const bool female = sex != 0;
    const int32_t up = screenHeight - y;
    switch (race) {
        case 0:
            return {static_cast<float>(x + 150), static_cast<float>(up - (female ? 900 : 930)),
                    500.0f};
        case 1:
            return {static_cast<float>(x + 125), static_cast<float>(up - (female ? 900 : 930)),
                    500.0f};
        case 2:
            return {static_cast<float>(x + 125), static_cast<float>(up - (female ? 880 : 910)),
                    500.0f};
        // Race 3 and any value beyond it, so an unexpected race still gets a usable place.
        default:
            return {static_cast<float>(x + (female ? 105 : 135)),
                    static_cast<float>(up - (female ? 880 : 930)), 430.0f};
    }
}

void CCharacterChgSex::RenderPreview(ILobbyCharacter& own, const LobbyCharacterLook& look) {
    CRenderDevice& rd = CRenderDevice::Get();
    rd.SetRenderStates3D();
    // The device wrapper keeps its own copies of the matrices. Both they and the device's
    // transforms are replaced for the preview and have to be restored together.
    const plat::math::Matrix saved[3] = {rd.m_matWorld, rd.m_matView, rd.m_matProjection};
    const PreviewPoint p = PreviewPointFor(look.race, look.sex, m_nX, m_nY, g_nScreenHeight);
    rd.m_matWorld = plat::math::MatrixScaling(p.scale, p.scale, p.scale);
    rd.m_matView = plat::math::MatrixTranslation(p.x, p.y, kPreviewDepth);
    // One unit is one pixel with the origin at the bottom left, so the preview point can be given
    // in screen coordinates and distance doesn't change the model's size. Only depths from 1 to
    // 400 are visible.
    rd.m_matProjection =
        plat::math::MatrixOrthoOffCenterLH(0.0f, static_cast<float>(g_nScreenWidth), 0.0f,
                                           static_cast<float>(g_nScreenHeight), 1.0f, 400.0f);
    plat::gfx::IDevice* d = rd.GetDevice();
    if (d != nullptr) {
        d->SetTransform(plat::gfx::TransformType::World, rd.m_matWorld);
        d->SetTransform(plat::gfx::TransformType::View, rd.m_matView);
        d->SetTransform(plat::gfx::TransformType::Projection, rd.m_matProjection);
    }
    own.RenderPreview(kPreviewSize);
    rd.m_matWorld = saved[0];
    rd.m_matView = saved[1];
    rd.m_matProjection = saved[2];
    if (d != nullptr) {
        d->SetTransform(plat::gfx::TransformType::World, saved[0]);
        d->SetTransform(plat::gfx::TransformType::View, saved[1]);
        d->SetTransform(plat::gfx::TransformType::Projection, saved[2]);
    }
    // Back to the interface's states, since the caller may still draw the confirm box after this.
    rd.SetRenderStates2D();
}
