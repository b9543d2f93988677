// The character services south of the start: the trainer talked to and its reset entry chosen,
// whose first question is pictured ("stat-reset-ask") and both questions answered OK, until the
// server's reset arrives and the talk is closed. Still beside the trainer (the world ends any
// window of state 100 and up once the player stands more than 3 m from the NPC last talked to),
// the gene tome: the inventory opened by its key and the fourth bag's tab clicked, the tome
// right-clicked until the server opens the gene conversion, its field clicked and an amount
// typed (picture "gene-conversion"), OK clicked until the server's answer closes the window, and
// the inventory closed by its key. Last Ysolde, a player standing by them, walked up to, chosen
// and right-clicked, and the menu's inspect row chosen until her equipment shows (picture
// "inspect"), closed by its close button.

#include <algorithm>
#include <cmath>
#include <string>

#include "app/render/render_device.h"
#include "platform/ime/text_input.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "tools/testserver/world_char.h"
#include "ui/character/gene_conversion.h"
#include "ui/character/inspect_window.h"
#include "ui/character/skill_stat_reset.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/target_popup_menu.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// The trainer who resets the stats: its NPC kind and type id in the demo's NPC file.
constexpr uint8_t kTrainerKind = velmor::practice::kCharTrainerKind;
constexpr uint16_t kServiceNpcType = velmor::practice::kCharTrainerType;
// Ysolde's object id, and how near the player must stand to inspect her (the window manager
// asks for at most 3.0).
constexpr uint32_t kPartnerId = 910;
constexpr float kInspectReach = 2.9f;
// The inspect row of the target menu, and how long the pilot waits for the inspection before it
// opens the menu again (a click the menu did not take).
constexpr int kInspectEntry = 9;
constexpr int kMenuRetryFrames = 90;
constexpr int kMenuTries = 5;
// How far beside Ysolde the view turns while the player clicks her.
constexpr float kAsideMetres = 1.5f;
// The gene tome and its bag, and the amount typed into the conversion.
constexpr uint8_t kTomeBag = 4;
constexpr uint8_t kTomeType = 38;
constexpr uint8_t kTomeTypeId = 160;
constexpr char kAmount[] = "250";
constexpr int kUseWaitFrames = 60;

CNpc* ServiceNpc(uint8_t kind) {
    for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
        if (entry->type == kind && entry->typeId == kServiceNpcType) {
            return entry;
        }
    }
    return nullptr;
}

float Distance(const CCharacter& a, const CCharacter& b) {
    const float dx = a.position[0] - b.position[0];
    const float dy = a.position[1] - b.position[1];
    const float dz = a.position[2] - b.position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class CharServicesPart final : public RoadPart {
    enum Steps {
        kTrainer,
        kResetAsk,
        kResetConfirm,
        kResetDone,
        kWalkToPartner,
        kPartnerMenu,
        kInspectShown,
        kInspectClose,
        kGeneBag,
        kGeneUse,
        kGeneType,
        kGeneShown,
        kGeneDone,
        kCloseBag
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CNpcDialogue* dialogue = OpenDialogue();
        CWindow* service = dialogue != nullptr ? dialogue->ServiceWindow() : nullptr;
        auto* reset = dynamic_cast<CSkillStatReset*>(service);
        switch (At()) {
            case kTrainer:
                if (reset != nullptr) {
                    m_resetsBefore = g_GameData.m_StatResetCount;
                    return Next(kResetAsk);
                }
                if (Late()) {
                    return PartStatus::Failed("the trainer's reset");
                }
                Talk(pilot, dialogue, kTrainerKind);
                return Running();
            case kResetAsk:
            case kResetConfirm: {
                const bool ask = At() == kResetAsk;
                ModalMessageBox* box = reset != nullptr ? reset->Box() : nullptr;
                const int32_t wanted =
                    ask ? CSkillStatReset::kStatAsked : CSkillStatReset::kStatConfirmed;
                if (box == nullptr || reset->Step() != wanted) {
                    return Late() ? PartStatus::Failed(ask ? "the reset's question"
                                                           : "the reset's second question")
                                  : Running();
                }
                if (ask && !pilot.ShootOnceSettled(m_frames, "stat-reset-ask")) {
                    return Running();
                }
                if (ask) {
                    SayF("the trainer asks, %u resets left", g_GameData.m_StatResetCount);
                }
                pilot.Click(box->m_First);
                return Next(ask ? kResetConfirm : kResetDone);
            }
            case kResetDone:
                if (g_GameData.m_StatResetCount >= m_resetsBefore) {
                    return Late() ? PartStatus::Failed("the server's stat reset") : Running();
                }
                if (!m_resetSaid) {
                    m_resetSaid = true;
                    SayF("stats reset: %u resets left, STR %u", g_GameData.m_StatResetCount,
                         g_GameData.m_Stat[0]);
                }
                if (dialogue != nullptr) {
                    pilot.Click(dialogue->m_Buttons[0]);
                    return Running();
                }
                return Next(kGeneBag);
            case kWalkToPartner:
            case kPartnerMenu:
                return Inspect(pilot, me);
            case kInspectShown: {
                const CCharItemInfo* inspect = InspectWindow();
                if (inspect == nullptr || g_GameData.m_InspectItemCount <= 0) {
                    // A menu click the menu did not take: open the menu again.
                    if (++m_waitFrames > kMenuRetryFrames) {
                        if (++m_menuTries > kMenuTries) {
                            return PartStatus::Failed("Ysolde's equipment");
                        }
                        m_waitFrames = 0;
                        GoTo(kPartnerMenu);
                    }
                    return Running();
                }
                pilot.AimAtWorld();
                if (!pilot.ShootOnceSettled(m_frames, "inspect")) {
                    return Running();
                }
                SayF("inspect window at %d, %d with %d items", inspect->m_nX, inspect->m_nY,
                     g_GameData.m_InspectItemCount);
                return Next(kInspectClose);
            }
            case kInspectClose: {
                auto* inspect = dynamic_cast<CCharItemInfoWindow*>(InspectWindow());
                if (inspect == nullptr) {
                    Pilot::Say("inspect window closed");
                    return PartStatus::Passed();
                }
                if (Late()) {
                    return PartStatus::Failed("the inspect window to close");
                }
                // Its close button, when the screen shows it (the window opens at the mouse and
                // may reach past the screen's edge); else the player walks away from her, which
                // closes it too.
                const CButton& close = inspect->CloseButton();
                if (close.m_nX + close.m_nHitWidth < g_nScreenWidth &&
                    close.m_nY + close.m_nHitHeight < g_nScreenHeight && close.m_nX >= 0 &&
                    close.m_nY >= 0) {
                    pilot.Click(close);
                } else if (const CCharacter* partner = g_WorldMgr.FindCharacter(kPartnerId)) {
                    const plat::math::Vec3 away{2 * me.position[0] - partner->position[0],
                                                me.position[1],
                                                2 * me.position[2] - partner->position[2]};
                    pilot.WalkToward(away);
                }
                return Running();
            }
            case kGeneBag:
            case kGeneUse:
            case kGeneType:
            case kGeneShown:
            case kGeneDone:
                return Gene(pilot);
            default: {
                // The inventory the tome was used from closed by its key; then Ysolde.
                const PartStatus closed = CloseInventoryToPass(pilot, m_toggle, Late());
                return closed.kind == PartStatus::Kind::kPassed ? Next(kWalkToPartner) : closed;
            }
        }
    }

private:
    static PartStatus Running() { return PartStatus::Running(); }

    PartStatus Next(int step) {
        m_frames = 0;
        GoTo(step);
        return Running();
    }

    static CCharItemInfo* InspectWindow() {
        CWindowManager* windows = WindowManager();
        return windows != nullptr && g_GameData.m_UIMode == 26
                   ? windows->Find<CCharItemInfo>(WindowClass::CharItemInfo)
                   : nullptr;
    }

    // Clicks the NPC until its dialogue opens, then the dialogue's first service entry.
    void Talk(Pilot& pilot, CNpcDialogue* dialogue, uint8_t kind) {
        if (dialogue != nullptr) {
            if (dialogue->m_nEntryCount >= 2 && dialogue->m_Buttons[2].m_fAlpha >= 1.0f) {
                pilot.Click(dialogue->m_Buttons[2]);
            }
            return;
        }
        if (g_GameData.m_UIMode != 0) {
            return;  // the talk is opening
        }
        CNpc* npc = ServiceNpc(kind);
        if (npc == nullptr) {
            return;
        }
        const plat::math::Vec3 middle{npc->position.x, npc->position.y + npc->titleHeight * 0.5f,
                                      npc->position.z};
        if (pilot.TurnToward(middle) && npc->inView != 0) {
            pilot.ClickWorldPoint(middle);
        }
    }

    // Walks up to Ysolde (a click on the ground just north of her), then right-clicks her and
    // chooses the menu's inspect row.
    PartStatus Inspect(Pilot& pilot, const CCharacter& me) {
        CCharacter* partner = g_WorldMgr.FindCharacter(kPartnerId);
        if (Late()) {
            return PartStatus::Failed(
                partner == nullptr
                    ? std::string("Ysolde in view")
                    : "the inspect row of Ysolde's menu (" +
                          std::to_string(Distance(me, *partner)) + " m from her, " +
                          (me.targetId == kPartnerId ? "chosen" : "not chosen") + ")");
        }
        if (partner == nullptr || partner->name.empty()) {
            pilot.AimAtWorld();
            return Running();
        }
        const plat::math::Vec3 middle{partner->position[0], partner->position[1],
                                      partner->position[2]};
        if (Distance(me, *partner) > kInspectReach) {
            // Straight at her on the forward key, facing her, until she is near enough.
            pilot.WalkToward(middle);
            return Running();
        }
        auto* menu = FindWindow<CTargetMenu>(WindowClass::TargetPopupMenu);
        m_menuFrames = menu != nullptr ? m_menuFrames + 1 : 0;
        if (menu != nullptr && menu->m_Entries[kInspectEntry] != 0 && m_menuFrames > 2) {
            // The menu takes the row the left button is released on, once it has drawn its rows.
            const plat::PointerPosition row{
                menu->m_nX + 30,
                menu->m_nY + 10 + CTargetMenu::kRowHeight * menu->m_Rows[kInspectEntry] + 7};
            if (pilot.PointThenPress(row, false)) {
                SayF("inspecting Ysolde: the menu at %d, %d, its inspect row %u, the target %u",
                     menu->m_nX, menu->m_nY, menu->m_Rows[kInspectEntry], g_GameData.m_TargetIdNow);
                return Next(kInspectShown);
            }
            return Running();
        }
        // A left click chooses her as the target; the menu opens only for the target.
        if (menu != nullptr) {
            return Running();
        }
        // So close, she would stand behind the player's own figure in the middle of the view:
        // the view turns to a point beside her, so that she stands right of the middle (clear
        // of the chat window in the lower left), and the click goes to her chest.
        const float away = std::max(Distance(me, *partner), 0.01f);
        const float sideX = (me.position[2] - middle.z) / away;
        const float sideZ = -(me.position[0] - middle.x) / away;
        const plat::math::Vec3 aside{middle.x + sideX * kAsideMetres, middle.y,
                                     middle.z + sideZ * kAsideMetres};
        const plat::math::Vec3 chest{middle.x, middle.y + 0.4f, middle.z};
        plat::PointerPosition on;
        if (pilot.TurnToward(aside) && Pilot::ScreenPoint(chest, on) && !Pilot::WindowAt(on)) {
            pilot.PointThenPress(on, me.targetId == kPartnerId);
        }
        return Running();
    }

    // The gene tome: its bag shown, right-clicked until the conversion opens, an amount typed,
    // then OK until the answer closes the window.
    PartStatus Gene(Pilot& pilot) {
        CSheetItemWindow* sheet = InventoryWindow();
        auto* gene = FindWindow<CConvertGeneExpWindow>(WindowClass::ConvertGeneExp);
        if (sheet == nullptr || gene == nullptr) {
            return PartStatus::Failed("an inventory and a gene conversion window");
        }
        switch (At()) {
            case kGeneBag: {
                if (!m_toggle.Reach(pilot, sheet->m_bShown != 0, true, kInventoryBinding)) {
                    return Late() ? PartStatus::Failed("the inventory to open by its key")
                                  : Running();
                }
                if (sheet->m_DragBag == kTomeBag) {
                    return Next(kGeneUse);
                }
                if (Late()) {
                    return PartStatus::Failed("the fourth bag to show");
                }
                const sheet_item::Rect tab = sheet_item::TabRect(kTomeBag - 1);
                pilot.PointThenPress({sheet->m_nX + (tab.left + tab.right) / 2,
                                      sheet->m_nY + (tab.top + tab.bottom) / 2},
                                     false);
                return Running();
            }
            case kGeneUse: {
                if (gene->m_bShown != 0) {
                    return Next(kGeneType);
                }
                const int32_t slot = FindInShownBag(*sheet, kTomeType, kTomeTypeId);
                if (Late()) {
                    return PartStatus::Failed("the gene conversion to open from the tome (bag " +
                                              std::to_string(sheet->m_DragBag) +
                                              " shown, the tome in slot " + std::to_string(slot) +
                                              ", mode " + std::to_string(g_GameData.m_UIMode) +
                                              ")");
                }
                // A right click, then a second's wait for the server's answer.
                if (m_useFrames > 0) {
                    --m_useFrames;
                } else if (slot >= 0 && pilot.PointThenPress(BagCellPoint(*sheet, slot), true)) {
                    m_useFrames = kUseWaitFrames;
                }
                return Running();
            }
            case kGeneType:
                if (gene->m_bShown == 0 || Late()) {
                    return PartStatus::Failed("the amount in the gene conversion's field");
                }
                if (std::string(gene->AmountText()) == kAmount) {
                    pilot.Aim(Beside());
                    return Next(kGeneShown);
                }
                if (!gene->Editing()) {
                    pilot.PointThenPress({gene->m_nX + 130, gene->m_nY + 170}, false);
                } else if (!m_typed) {
                    m_typed = true;
                    if (plat::WindowHandle window = MainWindowHandle()) {
                        for (const char c : std::string(kAmount)) {
                            plat::MainMessageQueue().Post(window, plat::kMsgChar,
                                                          static_cast<uint8_t>(c));
                        }
                    }
                }
                return Running();
            case kGeneShown:
                if (gene->m_bShown == 0 || Late()) {
                    return PartStatus::Failed("the gene conversion to stay open");
                }
                // The pointer away from the tome, so that no tooltip covers the picture.
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "gene-conversion")) {
                    return Running();
                }
                SayF("gene conversion at %d, %d for bag %d, slot %d: %s", gene->m_nX, gene->m_nY,
                     gene->Bag(), gene->Slot(), gene->AmountText());
                pilot.Click(gene->OkButton());
                return Next(kGeneDone);
            default:
                if (gene->m_bShown != 0 || g_GameData.m_UIMode != 0) {
                    return Late()
                               ? PartStatus::Failed("the server's answer to close the conversion")
                               : Running();
                }
                Pilot::Say("gene conversion closed");
                return Next(kCloseBag);
        }
    }

    KeyToggle m_toggle;
    int m_useFrames = 0;
    int m_menuFrames = 0;
    int m_waitFrames = 0;
    int m_menuTries = 0;
    bool m_typed = false;
    int m_frames = 0;
    uint8_t m_resetsBefore = 0;
    bool m_resetSaid = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeCharServicesPart() {
    return std::make_unique<CharServicesPart>();
}

}  // namespace velmor::demopilot
