#pragma once
// What the trade corner's parts (sell, trade, storage, market) share: the corner's items and
// people as the demo data and the practice server have them, and the player's ways there: to an
// NPC by clicking it, to another player by walking up to it, to an item by showing its bag.

#include <cstdint>

#include "platform/window/system_pointer.h"
#include "tools/demopilot/road.h"

class CCharacter;
class CSheetItemWindow;

namespace velmor::demopilot {

class Pilot;

// The corner's items: the amber resin the player sells, the sword it trades away, the cloak
// it stores, the knife Tamsin trades, the vest the bank keeps, the oil of Odo's stall.
inline constexpr uint8_t kResinType = 25, kResinTypeId = 210;
inline constexpr uint8_t kTradedSwordType = 1, kTradedSwordTypeId = 210;
inline constexpr uint8_t kStoredCloakType = 24, kStoredCloakTypeId = 210;
inline constexpr uint8_t kKnifeType = 1, kKnifeTypeId = 211;
inline constexpr uint8_t kVestType = 17, kVestTypeId = 210;
inline constexpr uint8_t kOilType = 25, kOilTypeId = 212;
// The gold ingot the player sells for the cloak's emblem.
inline constexpr uint8_t kGoldIngotType = 25, kGoldIngotTypeId = 213;
// The people: Tamsin, who trades; Odo, who keeps a stall; the banker and the storekeeper (NPC
// kind and type id of the demo's NPC file).
inline constexpr uint32_t kTamsinId = 940;
inline constexpr uint32_t kOdoId = 941;
// Where they stand: the server shows them once the player comes near.
inline constexpr float kTamsinX = 127.0f, kTamsinZ = 74.0f;
inline constexpr float kOdoX = 136.0f, kOdoZ = 76.0f;
inline constexpr uint8_t kBankerKind = 1;
inline constexpr uint16_t kBankerTypeId = 4;
inline constexpr uint8_t kStorekeeperKind = 6;
inline constexpr uint16_t kStorekeeperTypeId = 1;

// Frames the pointer stays on a player after the right press that asks for its menu.
inline constexpr int kMenuWaitFrames = 30;
// How often a part chooses a player again whose choice was lost before the menu opened.
inline constexpr int kChosenAgainMost = 5;
// Frames the character stands after walking up to someone before it clicks them.
inline constexpr int kRestFrames = 20;

// The player's character with that object id standing in the world, or null.
CCharacter* CornerCharacter(uint32_t id);
// One frame of walking toward a point of the meadow: turning until it lies ahead, then the
// forward key. True once the character stands within `within` metres of it.
bool WalkNear(Pilot& pilot, const CCharacter& me, float x, float z, float within);
// One frame of reaching an NPC: a click on it when it stands in view (the character walks up
// to it and the dialogue opens), else the turn key.
void ClickNpcOf(Pilot& pilot, uint8_t kind, uint16_t typeId);
// The merchant, whose record sells goods, the same way.
void ClickMerchantNpc(Pilot& pilot);
// The NPC of kind 1 whose record has a function type (the auctioneer's opens the auction house),
// the same way.
void ClickNpcWithFunction(Pilot& pilot, uint8_t functionType);
// One frame of showing the bag that holds an item: a click on its tab. True once the inventory
// shows it; false also while no bag holds it.
bool ShowBagHolding(Pilot& pilot, CSheetItemWindow& sheet, uint8_t type, uint8_t typeId);
// One frame of choosing another player as the target by a click on its figure; while an NPC, a
// monster or an item would take the click there (they are picked first), the character walks
// nearer instead.
void ClickPlayerFigure(Pilot& pilot, const CCharacter& me, const CCharacter& who);
// The middle of a character's figure on the screen; false when it is off the screen.
bool FigurePoint(const CCharacter& character, plat::PointerPosition& on);

// A corner player the road reaches through its player menu: its object id, its name as the
// failures give it, where the server shows it, how near the character walks, the menu's entry
// pressed and the picture taken of the menu before the press (none when null).
struct CornerPlayer {
    uint32_t id;
    const char* name;
    float x, z;
    float within;
    int32_t entry;
    const char* menuPicture = nullptr;
};

// A part that begins at a corner player's menu (the trade with Tamsin, Odo's stall): its first
// four steps walk up to the player, choose it as the target, open its menu by a right click and
// press the entry, until `opened` (the entry's window) stands.
class CornerPlayerPart : public RoadPart {
protected:
    enum MenuSteps { kWalk, kTarget, kMenu, kEntry, kMenuStepsEnd };
    // One frame of those steps; at `opened` the part goes on to kMenuStepsEnd.
    PartStatus ReachMenuEntry(Pilot& pilot, CCharacter& me, const CornerPlayer& who, bool opened,
                              const char* openedWhat);

private:
    plat::PointerPosition m_menuAt{};
    int m_menuWait = 0;
    int m_rest = 0;
    int m_chosenAgain = 0;
    int m_menuFrames = 0;
    bool m_menuShot = false;
    bool m_asked = false;
};

// A sale at the merchant's shop: the goods (type, type id), how many of them are sold, their name
// in the pilot's lines and whether the sale's steps are pictured.
struct SellOrder {
    uint8_t type = 0;
    uint8_t typeId = 0;
    int sold = 1;
    const char* noun = "";
    bool pictures = false;
};
std::unique_ptr<RoadPart> MakeSellPart(const SellOrder& order);

}  // namespace velmor::demopilot
