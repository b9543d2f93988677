#pragma once
// What the three kinds of slot windows (the main bars, the potion slots and the revolver) share:
// reading and clearing entries of the game state with every stored index checked, the acceptance
// of a dropped sheet entry and the use rules of skills, behaviours and consumables. The windows
// call these; each adds its own order and exceptions.

#include <cstdint>

#include "state/chat_lines.h"
#include "state/game_data.h"

struct ITEM_DATA;
struct SKILL_DATA;

namespace quick_slot {

inline constexpr uint8_t kNoSlot = 255;
inline constexpr uint8_t kEquipmentKind = 0;
inline constexpr uint8_t kLastBagKind = 5;
inline constexpr uint8_t kSkillKind = 100;
inline constexpr uint8_t kBehaviourKind = 101;
inline constexpr uint8_t kMountCell = 13;
inline constexpr int32_t kSkillChat = 1;
inline constexpr int32_t kNoticeChat = 5;
inline constexpr int32_t kRefusalChat = 13;
inline constexpr uint32_t kPressHighlight = 0x50FFFFFF;
inline constexpr uint32_t kDraggedIcon = 0x7FFFFFFF;
inline constexpr float kClickTime = 0.5f;
inline constexpr const char* kErrorSound = "ui_error001.wav";

// Key codes the slot windows test.
inline constexpr int kKeyLeftControl = 29;
inline constexpr int kKeyLeftAlt = 56;

// A use's result: refused (0) lets the input go on, done (1) takes it.
inline constexpr int kRefuse = 0;
inline constexpr int kDone = 1;

// The page a bar reads; a stored page outside 0..4 reads as page 0.
int SafePage(uint8_t page);
// The slots a revolver row shows; a stored count outside 3..6 reads as 3.
uint32_t SafeRevolverCount(uint32_t count);
// The page byte of bar 0, 1 or 2 (null for another bar).
uint8_t* BarPage(int32_t bar);
// Main-bar entry of a page (read through SafePage) and slot 0..9.
QUICKSLOT_DATA& MainEntry(int32_t page, int32_t slot);

// {occupied 0, kind 1, id 0}.
void ClearEntry(QUICKSLOT_DATA& entry);
// Takes kind, id and occupied (occupied 1) of the source.
void TakeEntry(QUICKSLOT_DATA& target, const QUICKSLOT_DATA& source);
// An occupied entry of an item (kind 0..5).
bool IsItemEntry(const QUICKSLOT_DATA& entry);
// The item an item entry points at; null for any other entry and for a place outside the bags
// (bag above 5 or slot above 23), which then counts as empty.
ITEM_DATA* EntryItem(const QUICKSLOT_DATA& entry);
// Type group 25 or 100.
bool IsConsumable(uint8_t type);

// What a bar takes from a sheet: a consumable or a wearable item (from the equipment bag only
// the mount), a skill or a behaviour. kind = bag 0..5, 100 or 101; index = slot or list index.
bool AcceptsSheetEntry(int32_t kind, int32_t index);

// A chat line of the message table in colour 33.
void Say(int32_t id, int32_t chatType);
// The own character is dead or dying (state 4, or death phase 2 or more).
bool OwnCharacterDown();
// Neither Ctrl nor Alt on the left side held.
bool LeftModifierHeld(bool alt);
// A fresh left or right press (down now, up the frame before).
bool FreshLeftPress();
bool FreshRightPress();
bool LeftReleased();
// Inclusive at both ends.
bool InSquare(int32_t mx, int32_t my, int32_t x, int32_t y, int32_t size = 32);
bool MouseInWindow(int32_t x, int32_t y, int32_t width, int32_t height);

// Inside the infinite dungeon and the item is one it restricts: message 10322 (refusal).
bool RefusedInDungeon(const ITEM_DATA& item);

// The skill part of the use rules once the skill's cool-down has been checked: information,
// tactics zone, usability, heal skills and the request by target type. `index` is the skill's
// place in the list; `areaRule` false skips the area-skill hand-over (the revolver).
int UseSkillWithInfo(const SKILL_DATA& skill, uint16_t index, bool areaRule);
// The action lock or a character that cannot use skills now (none, or state 5..8).
bool SkillBlocked();
// A behaviour: refused under the action lock, without a character or in state 8; else handed
// to the world input.
int UseBehaviour(uint16_t id);
// A consumable at (bag, slot): a spell item picks its target through the world input, anything
// else is used from the inventory.
int UseConsumable(uint8_t bag, uint8_t slot, const ITEM_DATA& item);

}  // namespace quick_slot
