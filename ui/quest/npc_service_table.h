#pragma once
// The windows an NPC dialogue can host beside itself, one creator per service type (1..24). The
// dialogue makes, places and feeds a service window only through this table, so a service
// window arrives by registering its creator (in its area's installer); a type without one
// opens no window and the dialogue goes on without it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/framework/window/window.h"

class CSheetItem;
struct QUEST_INFO;

// Service types of the dialogue (0 none).
enum NpcService : int32_t {
    kServiceNone = 0,
    kServiceShop = 1,
    kServiceBank = 2,
    kServiceEmblemShop = 3,
    kServiceGuildRanking = 4,
    kServiceAuction = 5,
    kServiceCompensation = 7,
    kServiceItemMix = 8,
    kServiceRuneMix = 9,
    kServiceRepair = 10,
    kServiceLapisMix = 13,
    kServiceLapisianMix = 14,
    kServiceGuildStore = 15,
    kServiceStore = 16,
    kServiceGateKeeper = 17,
    kServicePriest = 18,
    kServiceGambler = 19,
    kServiceWarBoard = 20,
    kServiceGuildManager = 21,
    kServiceGuild = 22,
    kServiceSkillStatReset = 23,
    kServiceQuest = 24,
};
inline constexpr int32_t kNpcServiceTypeCount = 25;

// Where the inventory goes while the service is open.
enum class ServiceInventory : uint8_t { None, Beside, Hidden };
ServiceInventory ServiceInventoryOf(int32_t type);
// Types 1..24 have a window, except 6, 11 and 12.
bool HasServiceWindow(int32_t type);

struct NpcServiceCreator {
    // The window, sized by its constructor (null when it cannot be made).
    std::function<std::unique_ptr<CWindow>()> create;
    // Builds the window at its place beside the dialogue; unset: the position fields are set.
    std::function<void(CWindow& window, int32_t x, int32_t y)> place;
    // The frame's input, with the inventory beside it; the result the dialogue acts on by type.
    // Unset: the window's Update.
    std::function<int32_t(CWindow& window, CSheetItem* inventory)> input;
};

// The creator of a service window of the common shape: built at its place by Build(x, y), and
// given the frame's input with the inventory by Update(inventory).
template <class Window>
NpcServiceCreator PlacedServiceCreator() {
    return NpcServiceCreator{
        .create = [] { return std::unique_ptr<CWindow>(std::make_unique<Window>()); },
        .place = [](CWindow& window, int32_t x,
                    int32_t y) { static_cast<Window&>(window).Build(x, y); },
        .input = [](CWindow& window, CSheetItem* inventory) -> int32_t {
            return static_cast<Window&>(window).Update(inventory);
        }};
}

class CNpcServiceTable {
public:
    static CNpcServiceTable& Get();
    // A type without a window is ignored.
    void Register(int32_t type, NpcServiceCreator creator);
    // Null for a type without a creator.
    const NpcServiceCreator* Find(int32_t type) const;
    void Reset();

private:
    std::array<NpcServiceCreator, kNpcServiceTypeCount> m_Creators;
};

// The quest window as the dialogue drives it (service 24). Update: 0 not taken, 1 taken, 3
// declined, 10 + n the outcome n handed in, any other value closes.
class CQuest : public CWindow {
public:
    virtual void Build() {}
    virtual void SetQuest(const QUEST_INFO& quest, uint8_t choice) {
        (void)quest;
        (void)choice;
    }
    virtual void SetBodyText(const char* text) { (void)text; }
    virtual bool IsMouseOver() const { return HitTest(m_nX + 1, m_nY + 1) != 0; }
};

// The body text of the quest page for the dialogue's quest fields; null when the mode has none,
// or the server's choice names no outcome or progress text the quest has.
const char* QuestPageBodyText(const QUEST_INFO& quest, uint8_t mode, uint8_t choice,
                              uint32_t completed);
