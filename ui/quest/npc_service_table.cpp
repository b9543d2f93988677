/*
 * Answers the dialogue's questions about its services: which types can have a window, who creates
 * it, where the inventory goes and which text a quest page shows. Registered creators sit in one
 * shared table indexed by service type. Registering and finding apply the same type check, which
 * also keeps the index inside the array. The quest text is chosen separately, from the talk's
 * mode, the server's choice and the completion value.
 */
#include "ui/quest/npc_service_table.h"

#include "state/npc_file.h"

namespace {

constexpr uint8_t kOfferMode = 1;
constexpr uint8_t kHandInMode = 2;
constexpr uint8_t kResultMode = 3;
constexpr uint8_t kFollowUpMode = 4;
// The page that waits for items shows this progress text whatever the quest's state.
constexpr uint8_t kWaitForItemsChoice = 5;
// Progress texts are the quest's further texts after the offer, for choices 4 to 6.
constexpr uint8_t kFirstProgressChoice = 4;

const char* Text(const std::string& text) {
    return text.c_str();
}

const char* ProgressText(const QUEST_INFO& quest, uint8_t choice) {
    // Choice 4 gives texts[1], 5 gives texts[2] and 6 gives texts[3], since texts[0] is the offer.
    // For a smaller choice the unsigned subtraction may wrap, so choice itself is tested before
    // the index is used.
    const size_t index = static_cast<size_t>(choice) - kFirstProgressChoice + 1;
    if (choice < kFirstProgressChoice || index >= std::size(quest.texts)) {
        return nullptr;
    }
    return Text(quest.texts[index]);
}

}  // namespace

ServiceInventory ServiceInventoryOf(int32_t type) {
    switch (type) {
        case kServiceShop:
        case kServiceBank:
        case kServiceEmblemShop:
        case kServiceCompensation:
        case kServiceItemMix:
        case kServiceRuneMix:
        case kServiceRepair:
        case kServiceLapisMix:
        case kServiceLapisianMix:
        case kServiceGuildStore:
        case kServiceStore:
            return ServiceInventory::Beside;
        case kServiceAuction:
            return ServiceInventory::Hidden;
        default:
            return ServiceInventory::None;
    }
}

CNpcServiceTable& CNpcServiceTable::Get() {
    static CNpcServiceTable table;
    return table;
}

bool HasServiceWindow(int32_t type) {
    return type > kServiceNone && type < kNpcServiceTypeCount && type != 6 && type != 11 &&
           type != 12;
}

void CNpcServiceTable::Register(int32_t type, NpcServiceCreator creator) {
    if (!HasServiceWindow(type)) {
        return;
    }
    // Registering a type again replaces its earlier creator.
    m_Creators[static_cast<size_t>(type)] = std::move(creator);
}

const NpcServiceCreator* CNpcServiceTable::Find(int32_t type) const {
    if (!HasServiceWindow(type)) {
        return nullptr;
    }
    const NpcServiceCreator& creator = m_Creators[static_cast<size_t>(type)];
    // An entry without a create function counts as absent, so callers may call create unchecked.
    // The pointer leads into the table, and a later Register or Reset changes what it shows.
    return creator.create ? &creator : nullptr;
}

void CNpcServiceTable::Reset() {
    m_Creators = {};
}

const char* QuestPageBodyText(const QUEST_INFO& quest, uint8_t mode, uint8_t choice,
                              uint32_t completed) {
    switch (mode) {
        case kOfferMode:
            return Text(quest.texts[0]);
        case kHandInMode:
            return Text(quest.results[0].text);
        case kResultMode:
        case kFollowUpMode:
            // With completed at 0, choice 4 shows progress text; with completed set, choice 2
            // shows the text of result 2. Choice 5 shows progress text in both cases.
            if (choice == kWaitForItemsChoice || completed == 0) {
                return ProgressText(quest, choice);
            }
            // The choice comes from the server: only the six outcomes have result texts.
            return choice < std::size(quest.results) ? Text(quest.results[choice].text) : nullptr;
        default:
            return nullptr;
    }
}
