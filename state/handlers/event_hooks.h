#pragma once
// What the auction, union, guild, GM and event handlers ask of windows that other parts of the
// program build. Each is empty until its owner installs it; an empty one does nothing.

#include <cstdint>
#include <functional>

#include "platform/core/hook_check.h"

// The auction window as its packets see it: the request state, the ready flag, the selections,
// the search and interest views, and its lists. Lists: 0 search, 1 sales, 2 bids, 3 completed
// items, 4 completed money, 5 interest. A record is the block the wire carries.
class IAuctionWindow {
public:
    virtual ~IAuctionWindow() = default;
    virtual int32_t& RequestState() = 0;
    virtual void SetReady(bool ready) = 0;
    virtual void ClearSelections() = 0;
    // Null: the view is not there, the page is not applied.
    virtual bool HasSearchView() const = 0;
    virtual void SetSearchPage(bool flagA, bool flagB) = 0;  // scroll position back to 0
    virtual bool HasInterestView() const = 0;
    // Whether the global list (1..4) has been loaded.
    virtual bool IsLoaded(int list) const = 0;
    virtual void ClearList(int list) = 0;
    virtual void AddEntry(int list, const uint8_t* record, uint32_t length) = 0;
    // Removes the first entry with the market id; false when none has it.
    virtual bool RemoveEntry(int list, uint32_t marketId) = 0;
    virtual void SetPrice(int list, uint32_t marketId, uint32_t price) = 0;
    // The entry with the market id takes the price the record carries.
    virtual void TakeRecordPrice(int list, uint32_t marketId, const uint8_t* record,
                                 uint32_t length) = 0;
    // The first entry's market id of the list; false when it is empty.
    virtual bool FirstEntry(int list, uint32_t& marketId) = 0;
    // Whether the bags hold the first completed item.
    virtual bool CheckInventoryRoom() = 0;
    // A modal box with the message and the error sound.
    virtual void ShowMessage(int32_t message) = 0;
};

// The windows of the infinite dungeon, union, guild, war and duels that the handlers reach.
struct SocialHandlerHooks {
    // The NPC dialogue's current service type (0 none), and opening a service's window.
    std::function<int32_t()> npcServiceType;
    std::function<void(int32_t service)> openNpcService;
    // The open auction window; null: none.
    std::function<IAuctionWindow*()> auctionWindow;
    // The union group window's tab of the group (0..4) is selected, the others not.
    std::function<void(int32_t group)> selectUnionGroupTab;
    // A character's union mark goes away (the union was broken up).
    std::function<void(uint32_t characterId)> clearUnionMark;
    // The community window's guild menu is built anew.
    std::function<void()> rebuildGuildMenu;
    // The guild manager (NPC service 21) shows the ranking of the player's guild.
    std::function<void(uint8_t ranking)> guildManagerRanking;
    // The war-status window opens.
    std::function<void()> openWarStatus;
    // The duel: its start at a centre (x, z) and its end handling.
    std::function<void(float x, float z)> startDuel;
    std::function<void()> endDuel;
    // The guild challenge: its start against a guild at a centre, an outcome code (not 0) to
    // show, and a result the handler stored (DUEL_STATE::challengeResult).
    std::function<void(uint32_t guildId, float x, float z)> startChallenge;
    std::function<void(uint8_t code)> groupDuelStage;
    std::function<void()> endGroupDuel;
    // The open NPC service window of the guild house (services 4 and 21) refreshes.
    std::function<void()> refreshGuildService;

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("npcServiceType", &SocialHandlerHooks::npcServiceType);
        visit("openNpcService", &SocialHandlerHooks::openNpcService);
        visit("auctionWindow", &SocialHandlerHooks::auctionWindow);
        visit("selectUnionGroupTab", &SocialHandlerHooks::selectUnionGroupTab);
        visit("clearUnionMark", &SocialHandlerHooks::clearUnionMark);
        visit("rebuildGuildMenu", &SocialHandlerHooks::rebuildGuildMenu);
        visit("guildManagerRanking", &SocialHandlerHooks::guildManagerRanking);
        visit("openWarStatus", &SocialHandlerHooks::openWarStatus);
        visit("startDuel", &SocialHandlerHooks::startDuel);
        visit("endDuel", &SocialHandlerHooks::endDuel);
        visit("startChallenge", &SocialHandlerHooks::startChallenge);
        visit("groupDuelStage", &SocialHandlerHooks::groupDuelStage);
        visit("endGroupDuel", &SocialHandlerHooks::endGroupDuel);
        visit("refreshGuildService", &SocialHandlerHooks::refreshGuildService);
    }
};

SocialHandlerHooks& GetSocialHandlerHooks();
void ResetSocialHandlerHooks();
