// The UI mode dispatcher: the game state's m_UIMode turned into question boxes, on-demand windows
// and NPC service modes, with the answers sent to the server.

#include <algorithm>
#include <cstring>
#include <string>

#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "net/requests/action_requests.h"
#include "net/requests/chat_social_requests.h"
#include "net/requests/party_guild_requests.h"
#include "net/requests/world_requests.h"
#include "scene/world/world_areas.h"
#include "scene/world/world_objects.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/motion_state.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/static_text.h"
#include "ui/framework/window/window_manager.h"
#include "ui/lobby/char_chg_sex.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

// The requester's name, read only within its field: a name that fills the field has no
// terminator of its own.
std::string RequesterNameText() {
    const char* name = g_GameData.m_RequesterName;
    return std::string(name, strnlen(name, sizeof g_GameData.m_RequesterName));
}

// Looks at the first byte alone, so it works even when the field has no terminator. FillLabel uses
// it to pick a wording without a name for modes 4, 5 and 25.
bool RequesterNameEmpty() {
    return g_GameData.m_RequesterName[0] == '\0';
}

// The requester's name as the <p> parameter of the next message.
void NameToParameter() {
    // The temporary string supplies the terminator that the raw field may lack, and it lives until
    // the call returns.
    CopyAnsiToWide(RequesterNameText().c_str(), g_MsgParams.ParamP);
}

// The pointer is borrowed: the box owns its labels, so it must not be kept past the box. A box
// with no labels gives null, which FillLabel takes as nothing to fill.
CStaticText* FirstLabel(CMessage& box) {
    return box.m_Texts.empty() ? nullptr : box.m_Texts.front().get();
}

// Tells RunPrompt where a mode's box is kept and which type to open it with. Type 0 marks a mode
// that is no prompt at all. Slot -1 with a real type, as for mode 23, selects m_pAreaPrompt
// instead of an entry of m_pPrompts.
struct PromptLayout {
    int slot;  // the prompt box of the family; -1 none
    int32_t type;
};

// Modes that share a slot can never have two boxes open at once. RunPrompt also compares the type,
// so going from mode 7 to mode 6 keeps the slot but changes 21 to 20, and the box is built anew
// with the new question. A new prompt mode needs an entry here, a text in FillLabel and an answer
// in AnswerPrompt.
PromptLayout PromptOf(int32_t mode) {
    switch (mode) {
        case 1: return {CWindowManager::kPrompt1, 4};
        case 2: return {CWindowManager::kPrompt2, 24};
        case 3: return {CWindowManager::kPrompt3, 4};
        case 4:
        case 25: return {CWindowManager::kPrompt4, 4};
        case 5: return {CWindowManager::kPrompt5, 4};
        case 6:
        case 8: return {CWindowManager::kPromptDuel, 20};
        case 7:
        case 9: return {CWindowManager::kPromptDuel, 21};
        case 10: return {CWindowManager::kPrompt10, 4};
        case 11: return {CWindowManager::kPrompt11, 4};
        case 16: return {CWindowManager::kPrompt16, 23};
        case 22: return {CWindowManager::kPrompt22, 4};
        // No slot in m_pPrompts, yet the type is not 0, so the mode still counts as a prompt.
        case 23: return {-1, 4};
        default: return {-1, 0};
    }
}

// A duel's or a challenge's counting box shows the question the packet handler prepared above
// its seconds.
void DuelPromptToBox(CMessage& box) {
    const std::string& prompt = g_GameData.m_Duel.duelPromptText;
    // One byte is held back for the terminator: a prompt as long as the buffer or longer is cut to
    // the buffer's size less one.
    const size_t length = std::min(prompt.size(), sizeof box.m_szCountdownText - 1);
    std::memcpy(box.m_szCountdownText, prompt.data(), length);
    box.m_szCountdownText[length] = '\0';
}

// The first label of a new box.
void FillLabel(int32_t mode, CMessage& box) {
    // A box without labels is left entirely unfilled, including the texts of modes 2, 6 and 8,
    // which go into the box's own buffers and not into the label.
    CStaticText* label = FirstLabel(box);
    if (label == nullptr) {
        return;
    }
    switch (mode) {
        case 1:
            label->SetTextF("%s %s", RequesterNameText().c_str(), GetMsg(8034));
            break;
        case 2:
            std::strncpy(box.m_szExtraText, GetMsg(10106), sizeof(box.m_szExtraText) - 1);
            break;
        case 3:
            label->SetText(GetMsg(8034));
            break;
        case 4:
        case 25:
            // Without a name, message 10007 replaces the one that has a place for the name. With a
            // name, the parameter has to be set before message 204 is fetched. Both modes use 204,
            // mode 4 in its wide form and mode 25 in its narrow one.
            if (RequesterNameEmpty()) {
                label->SetText(GetMsg(10007));
            } else {
                NameToParameter();
                if (mode == 4) {
                    label->SetTextW(GetMsgW(204));
                } else {
                    label->SetText(GetMsg(204));
                }
            }
            break;
        case 5:
            // Set before GetMsg so that message 210 can take the name. With an empty name the
            // parameter is set as well, but message 10008 is chosen.
            NameToParameter();
            label->SetText(GetMsg(RequesterNameEmpty() ? 10008 : 210));
            break;
        case 6:
        case 8:
            DuelPromptToBox(box);
            break;
        case 7:
        case 9:
            // The waiting box shows two texts: the other player's name in the label and the
            // prepared prompt by the countdown.
            label->SetText(RequesterNameText().c_str());
            DuelPromptToBox(box);
            break;
        case 10:
            label->SetTextF("%s%s", RequesterNameText().c_str(), GetMsg(5367));
            break;
        case 11:
            label->SetTextF("%s%s", RequesterNameText().c_str(), GetMsg(10009));
            break;
        case 16:
            // The parameter must be in place before message 818 is fetched on the next line.
            NameToParameter();
            label->SetTextW(GetMsgW(818));
            break;
        case 22:
            label->SetText(GetMsg(10100));
            break;
        case 23:
            label->SetText(GetMsg(8043));
            break;
        default:
            break;
    }
}

// Null while the world has no character for the player, so callers test it before reading the
// state or position.
CCharacter* OwnCharacter() {
    return g_WorldMgr.myCharacter;
}

}  // namespace

// Turns a box's result into the message for the server. An answer of 1 means yes and any other
// value means no. RunPrompt calls it once per box, after the box is gone. Modes 7 and 9 have no
// case because RunPrompt never passes their results on.
void CWindowManager::AnswerPrompt(int32_t mode, int32_t answer) {
    // The value sent for yes differs by request: modes 1, 2, 3, 6, 8 and 11 send 1 for yes and 0
    // for no, while modes 4, 5, 10, 16 and 25 send 0 for yes and 1 for no. Keep each mapping when
    // editing a case.
    const bool ok = answer == 1;
    const uint32_t ownId = g_GameData.m_CharId;
    switch (mode) {
        case 1:
            SendGuild_Op0D22(ok ? 1 : 0);
            break;
        case 2:
            SendGuild_Op0D04(ok ? 1 : 0);
            break;
        case 3:
            SendGuild_Op0D06(ok ? 1 : 0);
            break;
        case 4:
        case 25:
            if (mode == 4) {
                SendParty_InviteAnswer(ok ? 0 : 1, ownId);
            } else {
                SendUnionParty_Answer(ok ? 0 : 1, ownId);
            }
            // A refusal also gets a line in the player's own chat; after a yes nothing is added
            // here.
            if (!ok) {
                AddSystemChatLine(208, 24, 7);
            }
            break;
        case 5:
            SendTrade_Answer(ok ? 0 : 1);
            if (!ok) {
                AddSystemChatLine(300, 24, 5);
            }
            break;
        case 6:
            SendDuel_Answer(ok ? 1 : 0);
            if (!ok) {
                AddSystemChatLine(5176, 24, 8);
            }
            break;
        case 8:
            SendGroup25_Answer(ok ? 1 : 0);
            if (!ok) {
                AddSystemChatLine(5306, 24, 8);
            }
            break;
        case 10:
            SendWorld_Op021E(ok ? 0 : 1);
            // Unlike the other requests, both answers leave a chat line: 5369 for yes and 5368 for
            // no.
            AddSystemChatLine(ok ? 5369 : 5368, 24, 54);
            break;
        case 11:
            SendFriend_Answer(ok ? 1 : 0);
            if (!ok) {
                AddSystemChatLine(5175, 24, 5);
            }
            break;
        case 16: {
            const CCharacter* own = OwnCharacter();
            // The player may have died while the question stood open. In that case, or with no
            // character, the box closes and neither answer is sent.
            if (own != nullptr && own->state != motion_state::kDead) {
                SendWorld_Op0224(ok ? 0 : 1);
            }
            break;
        }
        case 22:
            // A no sends nothing: the pending item is simply not used. Its bag and slot are read
            // now, at the time of the answer, not when the box opened.
            if (ok) {
                SendItem_Use(g_GameData.m_PendingItemBag, g_GameData.m_PendingItemSlot);
            }
            break;
        case 23:
            if (ok) {
                const CCharacter* own = OwnCharacter();
                if (own == nullptr) {
                    break;
                }
                const plat::math::Vec3 at{own->position[0], own->position[1], own->position[2]};
                // The area is looked up from where the character stands when answering, not where
                // the question appeared. Outside all area boxes nothing is sent and the inventory
                // stays open. The index travels as one byte.
                if (const SAreaBox* box = FindWorldAreaBoxAt(at)) {
                    CloseInventory();
                    SendWorld_Op0227(static_cast<uint8_t>(box->index));
                }
            }
            break;
        default:
            break;
    }
}

// Runs one step of a prompt. The first call for a mode opens and fills the box and returns 0;
// later calls update it until it gives a result. The handled flag is separate from the return
// value because 0 is also an ordinary result of a mode that was handled.
int32_t CWindowManager::RunPrompt(int32_t mode, bool& handled) {
    const PromptLayout layout = PromptOf(mode);
    handled = layout.type != 0;
    if (!handled) {
        return 0;
    }
    // A reference to the owning pointer, not a copy, so the assignment and the reset below act on
    // the manager's own box.
    std::unique_ptr<CMessage>& box =
        layout.slot >= 0 ? m_pPrompts[static_cast<size_t>(layout.slot)] : m_pAreaPrompt;
    // A box left by another mode of the same slot is replaced when its type differs. Assigning the
    // new box destroys the old one without sending an answer.
    if (!box || box->m_nType != layout.type) {
        box = std::make_unique<CMessage>();
        box->Open(layout.type);
        FillLabel(mode, *box);
        return 0;
    }
    const int result = box->Update();
    // The waiting box only waits: another mode replaces it.
    if (mode == 7 || mode == 9 || result == 0) {
        // Mode 22 reports 1 for as long as its box is open; the other modes do so just while the
        // box holds the mouse. The conditional applies to the whole "or" expression.
        return mode == 22 || box->IsCapturingMouse() ? 1 : 0;
    }
    // The mode and the box are cleared before the answer is handled, so a mode set during
    // AnswerPrompt would not be overwritten. The result was copied out beforehand, so losing the
    // box does no harm.
    g_GameData.m_UIMode = 0;
    box.reset();
    AnswerPrompt(mode, result);
    return 1;
}

void CWindowManager::ShowInventoryAtFront() {
    CSheetItem* inventory = Find<CSheetItem>(WindowClass::SheetItem);
    if (inventory == nullptr) {
        return;
    }
    // Build runs only when the inventory was hidden. One already on screen is not rebuilt, merely
    // raised.
    if (inventory->m_bShown == 0) {
        inventory->Build();
        inventory->m_bShown = 1;
    }
    BringToFront(inventory);
}

void CWindowManager::PlaceBesideInventory(CWindow& window) {
    // Comes first so that the position read below is the one the inventory has once it is shown.
    // Without an inventory the window keeps its own position.
    ShowInventoryAtFront();
    const CSheetItem* inventory = Find<CSheetItem>(WindowClass::SheetItem);
    if (inventory == nullptr) {
        return;
    }
    // Left of the inventory if it fits, otherwise right of it. With a window 300 wide, an
    // inventory at x 700 gives 400. An inventory at x 200 and 250 wide gives -100 on the left, so
    // the window goes to 450.
    const int32_t left = inventory->m_nX - window.m_nWidth;
    window.m_nX = left >= 0 ? left : inventory->m_nX + inventory->m_nWidth;
    window.m_nY = inventory->m_nY;
}

// The cases share a pattern: if the mode's window does not exist, the call creates and places it
// and returns 0; later calls update it. A failed creation also returns 0 and leaves the mode set,
// so the next call tries again. The dispatcher calls this only for modes that RunPrompt did not
// take.
int32_t CWindowManager::RunOnDemandWindow(int32_t mode, bool& handled) {
    handled = true;
    // Null when there is no inventory window; the drag test and the dyeing placement check for
    // that.
    CSheetItem* inventory = Find<CSheetItem>(WindowClass::SheetItem);
    // A work window's update with the inventory: 2 closes it and ends the mode.
    const auto closing = [this](WindowClass cls, int result, int32_t nextMode = 0) {
        if (result == 2) {
            g_GameData.m_UIMode = nextMode;
            DeleteWindow(cls);
        }
    };
    switch (mode) {
        case 12:
        case 15: {
            CTrade* trade = Find<CTrade>(WindowClass::Trade);
            if (trade == nullptr) {
                // The duel slot's box, such as the waiting box of modes 7 and 9, must go before
                // the trade window takes its place.
                m_pPrompts[kPromptDuel].reset();
                trade = MakeNoticed<CTrade>(WindowClass::Trade, kNoticeTrade);
                if (trade == nullptr) {
                    return 0;
                }
                // Placement comes before Build because Build is given the window's position.
                PlaceBesideInventory(*trade);
                trade->Build(trade->m_nX, trade->m_nY);
                return 0;
            }
            // A slot of 255 means nothing is being dragged. An accepted drop resets it to 255, so
            // the same item is not offered again on the next call, and skips the trade's update
            // for this one. A refused drop keeps the drag and goes on to the normal update.
            if (inventory != nullptr && inventory->m_DragSlot != 255 &&
                trade->Drop(inventory->m_DragBag, inventory->m_DragSlot)) {
                inventory->m_DragSlot = 255;
                return 1;
            }
            return trade->Update() != 0 ? 1 : 0;
        }
        case 13: {
            const CCharacter* own = OwnCharacter();
            const bool inShopStance = own != nullptr && own->state == motion_state::kSeated;
            // Standing up ends an open stall, with or without its window.
            if (g_GameData.m_OwnShopState == 2 && !inShopStance) {
                DeleteNoticed(WindowClass::SelfShop, kNoticeOwnShop);
                g_GameData.m_UIMode = 0;
                return 0;
            }
            CSelfShop* stall = Find<CSelfShop>(WindowClass::SelfShop);
            if (stall == nullptr) {
                // The stall opens in steps kept in m_OwnShopState: 0 sends the request and becomes
                // 1, 1 waits, and 2 allows the window to be made. Moving to 1 at once keeps the
                // request from being sent again on each call. The request needs the seated state.
                if (g_GameData.m_OwnShopState == 0 && inShopStance) {
                    SendSelfShop_Open();
                    g_GameData.m_OwnShopState = 1;
                } else if (g_GameData.m_OwnShopState == 2) {
                    stall = MakeNoticed<CSelfShop>(WindowClass::SelfShop, kNoticeOwnShop);
                    if (stall != nullptr) {
                        PlaceBesideInventory(*stall);
                        stall->Open();
                        stall->m_Selection = 255;
                        g_GameData.m_ShopInputFlag = 0;
                    }
                }
                return 0;
            }
            const int result = stall->UpdateWith(inventory);
            if (result == 2) {
                g_GameData.m_UIMode = 0;
                DeleteNoticed(WindowClass::SelfShop, kNoticeOwnShop);
                return 1;
            }
            return result != 0 ? 1 : 0;
        }
        case 14: {
            CSelfShopView* view = Find<CSelfShopView>(WindowClass::SelfShopView);
            if (view == nullptr) {
                view = MakeNoticed<CSelfShopView>(WindowClass::SelfShopView, kNoticeOwnShop);
                if (view != nullptr) {
                    PlaceBesideInventory(*view);
                    view->Open();
                    view->m_Selection = 255;
                }
                return 0;
            }
            // The same result rule as for the player's own stall: 2 ends the mode and deletes the
            // window under the notice it was made with, and any other non-zero result is reported
            // as 1.
            const int result = view->UpdateWith(inventory);
            if (result == 2) {
                g_GameData.m_UIMode = 0;
                DeleteNoticed(WindowClass::SelfShopView, kNoticeOwnShop);
                return 1;
            }
            return result != 0 ? 1 : 0;
        }
        case 17:
            if (!Find(WindowClass::SavePos)) {
                if (CSavePos* window = MakeWindow<CSavePos>(WindowClass::SavePos)) {
                    window->Open();
                }
                return 0;
            }
            // Update has returned before the lambda deletes the window, so the window is never
            // destroyed inside its own update. The case reports 1 for as long as the window
            // exists, whatever Update gave.
            closing(WindowClass::SavePos, Find(WindowClass::SavePos)->Update());
            return 1;
        case 18: {
            if (!Find(WindowClass::PointShop)) {
                if (CPointShop* window = MakeWindow<CPointShop>(WindowClass::PointShop)) {
                    window->Open();
                }
                return 0;
            }
            const int result = Find(WindowClass::PointShop)->Update();
            // Result 1 ends the mode, 2 goes to mode 19 and 3 to mode 30; each also deletes the
            // shop. Other results keep it open. Mode 30 has no case in the three handlers, so
            // ProcessUIMode then takes its closing path.
            if (result >= 1 && result <= 3) {
                g_GameData.m_UIMode = result == 1 ? 0 : result == 2 ? 19 : 30;
                DeleteWindow(WindowClass::PointShop);
            }
            return 1;
        }
        case 19: {
            CGift* gift = Find<CGift>(WindowClass::Gift);
            if (gift == nullptr) {
                // Mode 18 deletes the point shop when it leads here; the call covers mode 19 being
                // entered some other way.
                DeleteWindow(WindowClass::PointShop);
                if ((gift = MakeWindow<CGift>(WindowClass::Gift))) {
                    PlaceBesideInventory(*gift);
                    gift->Open();
                }
                return 0;
            }
            const int result = gift->UpdateWith(inventory);
            if (result == 0) {
                return 0;
            }
            // Closing goes back to mode 18 rather than 0, so the point shop is created again on
            // the next call.
            closing(WindowClass::Gift, result, 18);
            return 1;
        }
        case 20:
        case 21: {
            if (!Find(WindowClass::CharacterChgSex)) {
                // The two modes share one window and differ in the value it is created with: 0 for
                // mode 20, 1 for mode 21.
                CCharacterChgSex* window =
                    MakeWindow<CCharacterChgSex>(WindowClass::CharacterChgSex, mode == 20 ? 0 : 1);
                if (window != nullptr) {
                    window->SetAppearance(g_GameData.m_Hair, g_GameData.m_Face, g_GameData.m_Size,
                                          g_GameData.m_Sex);
                    // Chat option 1 lasts as long as this window. It is set back to 0 when the
                    // window closes itself below, and in ProcessUIMode when the mode ends some
                    // other way; a new way of closing the window must do the same.
                    if (Find<CChat>(WindowClass::Chat)) {
                        Find<CChat>(WindowClass::Chat)->SetOption(1);
                    }
                }
                return 0;
            }
            const int result = Find(WindowClass::CharacterChgSex)->Update();
            if (result == 2) {
                if (Find<CChat>(WindowClass::Chat)) {
                    Find<CChat>(WindowClass::Chat)->SetOption(0);
                }
                g_GameData.m_UIMode = 0;
                DeleteWindow(WindowClass::CharacterChgSex);
                return 1;
            }
            return result != 0 ? 1 : 0;
        }
        case 24: {
            CITemBoxTest* box = Find<CITemBoxTest>(WindowClass::ItemBoxTest);
            if (box == nullptr) {
                if ((box = MakeWindow<CITemBoxTest>(WindowClass::ItemBoxTest))) {
                    PlaceBesideInventory(*box);
                    box->Open();
                }
                return 0;
            }
            const int result = box->UpdateWith(inventory);
            // The result is saved first because the window may be gone after this call, and the
            // return value still depends on it.
            closing(WindowClass::ItemBoxTest, result);
            return result != 0 ? 1 : 0;
        }
        case 26: {
            if (!Find(WindowClass::CharItemInfo)) {
                if (CCharItemInfo* window = MakeWindow<CCharItemInfo>(WindowClass::CharItemInfo)) {
                    // Opens up and to the left of the pointer: a cursor at 400, 300 puts the
                    // window at 380, 130. The cursor is read once, so the window does not follow
                    // it.
                    window->Build(g_Cursor.m_nX - 20, g_Cursor.m_nY - 170);
                }
                return 0;
            }
            const int result = Find(WindowClass::CharItemInfo)->Update();
            if (result == 0) {
                return 0;
            }
            closing(WindowClass::CharItemInfo, result);
            return 1;
        }
        case 32:
            if (!Find(WindowClass::TownMoveScroll)) {
                if (CTownMoveScroll* window =
                        MakeWindow<CTownMoveScroll>(WindowClass::TownMoveScroll)) {
                    window->Open();
                }
                return 0;
            }
            closing(WindowClass::TownMoveScroll, Find(WindowClass::TownMoveScroll)->Update());
            return 1;
        case 34: {
            CDyeing* dyeing = Find<CDyeing>(WindowClass::Dyeing);
            if (dyeing == nullptr) {
                dyeing = MakeNoticed<CDyeing>(WindowClass::Dyeing, kNoticeDyeing);
                if (dyeing == nullptr) {
                    return 0;
                }
                dyeing->Prepare();
                dyeing->SetItem(g_GameData.m_PendingItemBag, g_GameData.m_PendingItemSlot);
                ShowInventoryAtFront();
                if (inventory != nullptr) {
                    // Left of the inventory with room for 256 more pixels, else right of it when
                    // that leaves 256 pixels to the screen's edge, else against that edge.
                    const int32_t width = dyeing->m_nWidth;
                    // On a screen 1024 wide, with a dyeing window of 200 and an inventory of 250:
                    // inventory x 700 gives left 244, which is used. At x 100 left is -356 and
                    // right is 350, and 350 + 456 fits. At x 400 left is -56 and 650 + 456 does
                    // not fit, so x becomes 568.
                    const int32_t left = inventory->m_nX - width - 256;
                    const int32_t right = inventory->m_nX + inventory->m_nWidth;
                    if (left >= 0) {
                        dyeing->m_nX = left;
                    } else if (right + width + 256 <= g_nScreenWidth) {
                        dyeing->m_nX = right;
                    } else {
                        dyeing->m_nX = g_nScreenWidth - width - 256;
                    }
                    dyeing->m_nY = inventory->m_nY;
                }
                // Last, after the position is final: on a narrow screen the edge formula can give
                // a negative x.
                dyeing->ClampToScreen();
                return 0;
            }
            const int result = dyeing->UpdateWith(inventory);
            // Only results 2 and 3 are reported as 1. The case itself neither changes the mode nor
            // deletes the window.
            return result == 2 || result == 3 ? 1 : 0;
        }
        case 36: {
            CChaoticSquare* square = Find<CChaoticSquare>(WindowClass::ChaoticSquare);
            if (square == nullptr) {
                square = MakeNoticed<CChaoticSquare>(WindowClass::ChaoticSquare, kNoticeFusion);
                if (square == nullptr) {
                    return 0;
                }
                square->SetItem(g_GameData.m_PendingItemBag, g_GameData.m_PendingItemSlot);
                square->Build();
                ShowInventoryAtFront();
                // Centred after Build, so the size used is the one the window has once built. A
                // window 300 wide on a screen of 1024 goes to x 362.
                square->m_nX = g_nScreenWidth / 2 - square->m_nWidth / 2;
                square->m_nY = g_nScreenHeight / 2 - square->m_nHeight / 2;
                return 0;
            }
            return square->UpdateWith(inventory) == 3 ? 1 : 0;
        }
        default:
            handled = false;
            return 0;
    }
}

// Last of the three handlers. It creates no window itself: it works with the dialogue and service
// windows that already exist, and a missing one gives 0.
int32_t CWindowManager::RunNpcDialogueMode(int32_t mode, bool& handled) {
    handled = true;
    CNpc_Communication* dialogue = Find<CNpc_Communication>(WindowClass::NpcCommunication);
    switch (mode) {
        case 100:
            return dialogue != nullptr && dialogue->Update() != 0 ? 1 : 0;
        case 108:
        case 111:
        case 113:
        case 117:
        case 126: {
            // These modes last for a single call: each becomes a service type on the dialogue, the
            // mode turns to 100, and the service's window is opened.
            const int32_t service = mode == 108   ? 20
                                    : mode == 111 ? 22
                                    : mode == 113 ? 21
                                    : mode == 117 ? 5
                                                  : 9;
            if (dialogue != nullptr) {
                dialogue->m_nServiceType = service;
            }
            // Set before OpenServiceWindow so that a mode chosen by that call would remain. The
            // service type is stored earlier still, since the call takes no argument.
            g_GameData.m_UIMode = 100;
            if (dialogue != nullptr) {
                dialogue->OpenServiceWindow();
            }
            return 0;
        }
        case 112:
            if (dialogue != nullptr) {
                dialogue->RunMode112();
            }
            return 0;
        case 127:
            // Only a result of exactly 1 is passed on; other results and a missing window both
            // count as 0. Mode 129 follows the same rule.
            return Find<CPerfectRapisianMix>(WindowClass::PerfectRapisianMix) &&
                           Find<CPerfectRapisianMix>(WindowClass::PerfectRapisianMix)
                                   ->HandleInput(Find<CSheetItem>(WindowClass::SheetItem)) == 1
                       ? 1
                       : 0;
        case 129:
            return Find<CConvertGeneExp>(WindowClass::ConvertGeneExp) &&
                           Find<CConvertGeneExp>(WindowClass::ConvertGeneExp)
                                   ->HitTestDrop(Find<CSheetItem>(WindowClass::SheetItem)) == 1
                       ? 1
                       : 0;
        default:
            handled = false;
            return 0;
    }
}

// Offers the current mode to the three handlers in turn and stops at the first that takes it. If
// none does, as with mode 0, it closes what is left and returns 0.
int32_t CWindowManager::ProcessUIMode() {
    // Refreshed on each call, before any handler runs, so the dialogue does not keep a pointer to
    // an inventory window that has since been deleted. It becomes null when there is none.
    if (Find<CNpc_Communication>(WindowClass::NpcCommunication)) {
        Find<CNpc_Communication>(WindowClass::NpcCommunication)->m_pInventory =
            Find<CSheetItem>(WindowClass::SheetItem);
    }
    // Read once: a handler may change m_UIMode, and the new mode is then run by the next call, not
    // by a later handler in this one.
    const int32_t mode = g_GameData.m_UIMode;
    bool handled = false;
    int32_t result = RunPrompt(mode, handled);
    if (!handled) {
        result = RunOnDemandWindow(mode, handled);
    }
    if (!handled) {
        result = RunNpcDialogueMode(mode, handled);
    }
    if (handled) {
        return result;
    }
    // No interaction: whatever is still open closes.
    if (Find(WindowClass::CharacterChgSex) && Find<CChat>(WindowClass::Chat)) {
        Find<CChat>(WindowClass::Chat)->SetOption(0);
    }
    CloseTransientWindows();
    if (g_GameData.m_NpcServiceValue > 0) {
        g_GameData.m_NpcServiceValue = 0;
    }
    // The talk is over: forget its NPC, or the world's dialogue-distance check would keep
    // measuring the way to it and end every later mode of 100 and up (the inventory's enchant
    // windows among them) once the player is away from that NPC. A mode that stays open, such as
    // a service's own window, keeps the NPC for that check.
    if (g_GameData.m_UIMode == 0) {
        g_GameData.m_NpcId = 0;
    }
    return 0;
}
