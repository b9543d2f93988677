// What a move to another game server empties of the game state.
#include "state/game_data.h"
#include "state/skill_bonus.h"

void CGameData::ResetForServerChange(bool removeSkillBonuses,
                                     const std::function<void()>& clearAuctionLists) {
    m_GuildRankMap.RemoveAll();
    m_GuildRankList.DeleteAll();
    if (clearAuctionLists) {
        clearAuctionLists();
    }
    // Must run before m_SetSkills is emptied, because the effects to undo are read from it.
    // Passing false for passiveOnly undoes the bonuses of passive and other skills alike.
    if (removeSkillBonuses) {
        for (const auto& [key, effect] : m_SetSkills) {
            if (effect != nullptr) {
                RemoveSkillBonus(*this, effect->level, effect->skillId, false);
            }
        }
    }
    m_GuildUsers.DeleteAll();
    m_GuildJoinUsers.DeleteAll();
    m_Friends.DeleteAll();
    m_Blocks.DeleteAll();
    m_FindParty.DeleteAll();
    m_SetSkills.RemoveAll();
    m_Skills.DeleteAll();
    // Refills the list just emptied. Run before DeleteAll, the new entries would be lost with the
    // old ones.
    AddLearnableSkills(*this);
    m_FinishedQuests.DeleteAll();
    m_Quests.DeleteAll();
    ClearParty();
    // The bags and the item arrays below keep their size; their entries are overwritten with
    // default records.
    for (auto& bag : m_Bags) {
        std::fill(std::begin(bag), std::end(bag), ITEM_DATA{});
    }
    std::fill(std::begin(m_BankItems), std::end(m_BankItems), ITEM_KIND_COUNT{});
    std::fill(std::begin(m_GiftItems), std::end(m_GiftItems), ITEM_KIND_COUNT{});
}
