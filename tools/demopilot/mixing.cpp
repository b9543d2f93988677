// The mixers' services: the mixer east of the start walked up to and clicked until its dialogue
// opens, its item
// mix entry, three Rusty Daggers right-clicked into the mix's slots (picture "item-mix"), Mix
// pressed until the Honed Dagger stands in the result slot and its flare has faded (picture
// "item-mixed"); then its rune mix entry, an Ember Rune stack and an Ember Dust right-clicked
// into their slots (picture "rune-mix"), Mix pressed until the Blazing Rune stands in the result
// slot (picture "rune-mixed"); the dialogue's close button. Then the lapis mixer beside him
// (walked up to the same way), his
// lapis mix entry, three Ember Lapis right-clicked in (picture "lapis-mix"), Mix pressed until
// the Blaze Lapis stands in the result slot (picture "lapis-mixed"); the dialogue's close
// button, then the inventory's key.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_work.h"
#include "tools/demopilot/parts.h"
#include "tools/testserver/world_itemwork.h"
#include "ui/item/item_mix.h"
#include "ui/item/rapis_n_rapisian_mix.h"
#include "ui/item/rune_mix.h"
#include "ui/item/sheet_item.h"
#include "ui/quest/npc_dialogue.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

using namespace velmor::practice;

// The mixer's dialogue entries after the quest entry: the item mix, the rune mix.
constexpr int kItemMixEntry = 2;
constexpr int kRuneMixEntry = 3;
// The lapis mixer's lapis mix entry.
constexpr int kLapisMixEntry = 2;
// How near the player walks to a mixer before clicking it, in metres.
constexpr float kNearMixer = 6.0f;
// Nearer than this the player walks no more (the click picks the mixer by then).
constexpr float kClosestToMixer = 2.0f;
// How far beside a near mixer the view turns (metres).
constexpr float kMixerAside = 1.0f;
// Frames a click on the mixer has to open its dialogue before the next.
constexpr int kClickWaitFrames = 90;

class MixingPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        enum {
            kTalk,
            kItemMix,
            kItemMixed,
            kRuneEntry,
            kRuneMix,
            kRuneMixed,
            kClose,
            kLapisTalk,
            kLapisMix,
            kLapisMixed,
            kLapisClose,
            kCloseBag
        };
        CNpcDialogue* dialogue = OpenDialogue();
        CWindow* service = dialogue != nullptr ? dialogue->ServiceWindow() : nullptr;
        auto* itemMix = dynamic_cast<CItemMix*>(service);
        auto* runeMix = dynamic_cast<CRuneMix*>(service);
        auto* lapisMix = dynamic_cast<CRapisNRapisianMix*>(service);
        CSheetItemWindow* sheet = InventoryWindow();
        if (sheet == nullptr) {
            return PartStatus::Failed("an inventory window");
        }
        switch (At()) {
            case kTalk:
                if (Late()) {
                    return PartStatus::Failed(
                        dialogue == nullptr
                            ? "the mixer's dialogue (a click picks " + s_seen + ")"
                            : "the mixer's item mix (" + std::to_string(dialogue->m_nEntryCount) +
                                  " entries, inventory " +
                                  (sheet->m_bShown != 0 ? "shown" : "hidden") + ")");
                }
                // A click on the mixer walks the player up to it and opens the dialogue a moment
                // later; the pilot clicks again only when none opened by then.
                if (dialogue == nullptr) {
                    if (m_clickWait > 0) {
                        --m_clickWait;
                    } else if (ClickMixer(pilot, me, kWorkMixerType)) {
                        m_clickWait = kClickWaitFrames;
                    }
                } else if (!TalkingTo(kWorkMixerType)) {
                    pilot.Click(dialogue->m_Buttons[0]);  // another NPC's: closed again
                } else if (itemMix == nullptr) {
                    pilot.Click(dialogue->m_Buttons[kItemMixEntry]);
                } else if (sheet->m_bShown != 0) {
                    SayF("item mix at %d, %d, inventory at %d, %d", itemMix->m_nX, itemMix->m_nY,
                         sheet->m_nX, sheet->m_nY);
                    GoTo(kItemMix);
                }
                return PartStatus::Running();
            case kItemMix: {
                if (itemMix == nullptr || Late()) {
                    return PartStatus::Failed("three Rusty Daggers in the item mix");
                }
                BagPlace held[3];
                int filled = 0;
                for (const auto& slot : itemMix->m_Slots) {
                    if (&slot - itemMix->m_Slots < 3 && slot.filled != 0) {
                        held[filled++] = {slot.bag, slot.slot};
                    }
                }
                if (filled < 3) {
                    BagPlace dagger;
                    if (!FindInBags(kWorkDaggerType, kWorkDaggerTypeId, dagger, held, filled)) {
                        return PartStatus::Failed("three Rusty Daggers in the bags");
                    }
                    RightClickInBags(pilot, *sheet, dagger);
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "item-mix")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                m_before = CountInBags(kWorkHonedType, kWorkHonedTypeId);
                pilot.Click(itemMix->m_Mix);
                GoTo(kItemMixed);
                return PartStatus::Running();
            }
            case kItemMixed:
                if (itemMix == nullptr || Late()) {
                    return PartStatus::Failed("the Honed Dagger in the item mix's result slot");
                }
                pilot.Aim(Beside());
                // The picture once the success flare over the result has faded.
                if (CountInBags(kWorkHonedType, kWorkHonedTypeId) <= m_before ||
                    itemMix->m_Slots[3].filled == 0 || g_GameData.m_TextFlash.flag != 0 ||
                    !pilot.ShootOnceSettled(m_frames, "item-mixed")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("item mix made a %s: %d rusty daggers left", kWorkHonedName,
                     CountInBags(kWorkDaggerType, kWorkDaggerTypeId));
                GoTo(kRuneEntry);
                return PartStatus::Running();
            case kRuneEntry:
                if (dialogue == nullptr || Late()) {
                    return PartStatus::Failed("the mixer's rune mix");
                }
                if (runeMix == nullptr) {
                    pilot.Click(dialogue->m_Buttons[kRuneMixEntry]);
                    return PartStatus::Running();
                }
                SayF("rune mix at %d, %d", runeMix->m_nX, runeMix->m_nY);
                GoTo(kRuneMix);
                return PartStatus::Running();
            case kRuneMix: {
                if (runeMix == nullptr || Late()) {
                    return PartStatus::Failed(
                        "an Ember Rune stack and an Ember Dust in the rune mix");
                }
                const bool rune = runeMix->m_Slots[CRuneMix::kRuneSlot].filled != 0;
                const bool dust = runeMix->m_Slots[CRuneMix::kAdditiveSlot].filled != 0;
                if (!rune || !dust) {
                    BagPlace place;
                    if (!FindInBags(rune ? kWorkDustType : kWorkRuneType,
                                    rune ? kWorkDustTypeId : kWorkRuneTypeId, place)) {
                        return PartStatus::Failed(rune ? "an Ember Dust in the bags"
                                                       : "an Ember Rune stack in the bags");
                    }
                    RightClickInBags(pilot, *sheet, place);
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "rune-mix")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                m_before = CountInBags(kWorkBlazingType, kWorkBlazingTypeId);
                pilot.Click(runeMix->m_Mix);
                GoTo(kRuneMixed);
                return PartStatus::Running();
            }
            case kRuneMixed:
                if (runeMix == nullptr || Late()) {
                    return PartStatus::Failed("the Blazing Rune in the rune mix's result slot");
                }
                pilot.Aim(Beside());
                if (CountInBags(kWorkBlazingType, kWorkBlazingTypeId) <= m_before ||
                    runeMix->m_Slots[CRuneMix::kResultSlot].filled == 0 ||
                    !pilot.ShootOnceSettled(m_frames, "rune-mixed")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("rune mix made a %s: %d ember runes and %d ember dust left", kWorkBlazingName,
                     CountInBags(kWorkRuneType, kWorkRuneTypeId),
                     CountInBags(kWorkDustType, kWorkDustTypeId));
                GoTo(kClose);
                return PartStatus::Running();
            case kClose:
            case kLapisClose:
                if (dialogue == nullptr) {
                    Pilot::Say(At() == kClose ? "mixer's dialogue closed"
                                              : "lapis mixer's dialogue closed");
                    m_clickWait = 0;
                    GoTo(At() == kClose ? kLapisTalk : kCloseBag);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the dialogue to close by its close button");
                }
                pilot.Click(dialogue->m_Buttons[0]);
                return PartStatus::Running();
            case kLapisTalk:
                if (Late()) {
                    char where[160];
                    std::snprintf(where, sizeof where,
                                  " (the player at %.1f, %.1f; a click picks %s)", me.position[0],
                                  me.position[2], s_seen.c_str());
                    return PartStatus::Failed((dialogue == nullptr
                                                   ? "the lapis mixer's dialogue"
                                                   : "the lapis mixer's lapis mix") +
                                              std::string(where));
                }
                if (dialogue == nullptr) {
                    if (m_clickWait > 0) {
                        --m_clickWait;
                    } else if (ClickMixer(pilot, me, kWorkLapisMixerType)) {
                        m_clickWait = kClickWaitFrames;
                    }
                } else if (!TalkingTo(kWorkLapisMixerType)) {
                    pilot.Click(dialogue->m_Buttons[0]);
                } else if (lapisMix == nullptr) {
                    pilot.Click(dialogue->m_Buttons[kLapisMixEntry]);
                } else if (sheet->m_bShown != 0) {
                    SayF("lapis mix at %d, %d", lapisMix->m_nX, lapisMix->m_nY);
                    GoTo(kLapisMix);
                }
                return PartStatus::Running();
            case kLapisMix: {
                if (lapisMix == nullptr || Late()) {
                    return PartStatus::Failed("three Ember Lapis in the lapis mix");
                }
                BagPlace held[3];
                int filled = 0;
                for (int i = 0; i < 3; ++i) {
                    if (lapisMix->m_Slots[i].filled != 0) {
                        held[filled++] = {lapisMix->m_Slots[i].bag, lapisMix->m_Slots[i].slot};
                    }
                }
                if (filled < 3) {
                    BagPlace lapis;
                    if (!FindInBags(kWorkLapisType, kWorkLapisTypeId, lapis, held, filled)) {
                        return PartStatus::Failed("three Ember Lapis in the bags");
                    }
                    RightClickInBags(pilot, *sheet, lapis);
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "lapis-mix")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                m_before = CountInBags(kWorkBlazeLapisType, kWorkBlazeLapisTypeId);
                pilot.Click(lapisMix->m_Mix);
                GoTo(kLapisMixed);
                return PartStatus::Running();
            }
            case kLapisMixed:
                if (lapisMix == nullptr || Late()) {
                    return PartStatus::Failed("the Blaze Lapis in the lapis mix's result slot");
                }
                pilot.Aim(Beside());
                if (CountInBags(kWorkBlazeLapisType, kWorkBlazeLapisTypeId) <= m_before ||
                    lapisMix->m_Slots[4].filled == 0 ||
                    !pilot.ShootOnceSettled(m_frames, "lapis-mixed")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("lapis mix made a %s: %d ember lapis left", kWorkBlazeLapisName,
                     CountInBags(kWorkLapisType, kWorkLapisTypeId));
                GoTo(kLapisClose);
                return PartStatus::Running();
            default:
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    // Walks toward the mixer of that type id (turned toward it, the forward key held) until a
    // click on its figure would pick it, nothing nearer in the way and no window over it, then
    // clicks there (true). The other NPCs of the meadow may stand in the line of a click, the
    // other mixer even where the player stands after talking to it.
    static bool ClickMixer(Pilot& pilot, const CCharacter& me, uint16_t typeId) {
        for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
            if (entry->type != kWorkMixerKind || entry->typeId != typeId) {
                continue;
            }
            const plat::math::Vec3 middle{entry->position.x,
                                          entry->position.y + entry->titleHeight * 0.4f,
                                          entry->position.z};
            const float dx = entry->position.x - me.position[0];
            const float dz = entry->position.z - me.position[2];
            const bool near = dx * dx + dz * dz <= kNearMixer * kNearMixer;
            // Near, the view turns to a point beside the mixer, so that it stands left of the
            // middle, clear of the inventory on the right.
            const float away = std::max(std::sqrt(dx * dx + dz * dz), 0.01f);
            const float aside = near ? kMixerAside : 0.0f;
            const plat::math::Vec3 aim{middle.x + dz / away * aside, middle.y,
                                       middle.z - dx / away * aside};
            if (!pilot.TurnToward(aim)) {
                return false;
            }
            // Points of the figure from the head down: the player's own figure may stand in front
            // of the lower ones.
            const std::string wanted = "NPC " + std::to_string(id);
            s_seen = "not in view";
            for (const float height : {0.9f, 0.75f, 0.6f, 0.4f}) {
                plat::PointerPosition on;
                if (entry->inView == 0 ||
                    !Pilot::ScreenPoint(
                        {entry->position.x, entry->position.y + entry->titleHeight * height,
                         entry->position.z},
                        on)) {
                    continue;
                }
                const bool covered = Pilot::WindowAt(on);
                const std::string picked = covered ? "a window" : Pilot::PickAt(on);
                s_seen = picked + " at " + std::to_string(on.x) + ", " + std::to_string(on.y);
                if (near && picked == wanted) {
                    return pilot.ClickScreenPoint(on);
                }
            }
            pilot.AimAtWorld();
            if (dx * dx + dz * dz > kClosestToMixer * kClosestToMixer) {
                pilot.WalkToward(middle);
            }
            return false;
        }
        return false;
    }

    // The dialogue open is the mixer's of that type id.
    static bool TalkingTo(uint16_t typeId) {
        return g_GameData.m_NpcType == kWorkMixerKind && g_GameData.m_DialogueNpcTypeId == typeId;
    }

    // What a click on the mixer would pick, the last time it was tried.
    static inline std::string s_seen;
    KeyToggle m_toggle;
    int m_frames = 0;
    int m_before = 0;
    int m_clickWait = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeMixingPart() {
    return std::make_unique<MixingPart>();
}

}  // namespace velmor::demopilot
