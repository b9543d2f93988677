// The road's record: the parts asked for, played one after another, each passed or failed with
// what it waited for, and the summary at the end.

#include "tools/demopilot/road.h"

#include <string>
#include <string_view>

#include "platform/core/clock.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/pilot.h"

namespace velmor::demopilot {

namespace {

constexpr const char* kLobbyPart = "lobby";

constexpr PartEntry kParts[] = {
    {"talk", &MakeTalkPart},
    {"walk", &MakeWalkPart},
    {"fight", &MakeFightPart},
    {"inventory", &MakeInventoryPart},
    {"potion", &MakePotionPart},
    {"shop", &MakeShopPart},
    {"quest", &MakeQuestPart},
    {"chat", &MakeChatPart},
    {"party", &MakePartyPart},
    {"map", &MakeMapPart},
    {"townmove", &MakeTownMovePart},
    {"options", &MakeOptionsPart},
    {"bindings", &MakeBindingsPart},
    {"charsheets", &MakeCharSheetsPart},
    {"charservices", &MakeCharServicesPart},
    {"itemviews", &MakeItemViewsPart},
    {"itemservices", &MakeItemServicesPart},
    {"sell", &MakeSellPart},
    {"trade", &MakeTradePart},
    {"storage", &MakeStoragePart},
    {"market", &MakeMarketPart},
    {"auction", &MakeAuctionPart},
    {"pointshop", &MakePointShopPart},
    {"gamble", &MakeGamblePart},
    // The chat commands, then the death (it leaves the player alive and standing), then the
    // travel and the war.
    {"commands", &MakeCommandsPart},
    {"death", &MakeDeathPart},
    {"travel", &MakeTravelPart},
    {"war", &MakeWarPart},
    // The mail box and the community last: the messages part leaves for the character select
    // and enters the world again.
    {"messages", &MakeMessagesPart},
    {"community", &MakeCommunityPart},
    // The war minimap, with the neighbour back in the party.
    {"warmap", &MakeWarMapPart},
    // The quest journal with the hunter's second quest and the guide's tip it starts; the events
    // window and its tracker, the level-up guide's buttons.
    {"journal", &MakeJournalPart},
    {"events", &MakeEventsPart},
    // The inventory's enchant windows and the perfect lapisian mix, then the mixers' services.
    {"lapis", &MakeLapisPart},
    {"mixing", &MakeMixingPart},
    // The game master's petitions and more of its commands, then the revivals the death part
    // left (it leaves the player in the neighbour's party, alive and standing).
    {"petition", &MakePetitionPart},
    {"rebirth", &MakeRebirthPart},
    // The Endless Delve: in and out again, beside its warden.
    {"dungeon", &MakeDungeonPart},
    // The guild windows: a guild founded at the guild master, the community window's guild tab,
    // the guild house keeper's ranking and service pages.
    {"guild", &MakeGuildPart},
    // The guild challenge: the player's guild against Tamsin's, and back to the start. It follows
    // the founding at once: the player's figure knows its guild only until the next zone change.
    {"challenge", &MakeChallengePart},
    // The item fusion, then the skill reset.
    {"fusion", &MakeFusionPart},
    {"charreset", &MakeCharResetPart},
    // The obelisk field's invasion alert: the player goes there and comes back.
    {"invasion", &MakeInvasionPart},
    // The first-use tips, each shown by what brings it and closed for good.
    {"tips", &MakeTipsPart},
    // The old tusker's kill takes the player to level 20, and its level tip opens.
    {"leveltip", &MakeLevelTipPart},
    // The fusion window's free fusion: two shards put together by hand.
    {"freefusion", &MakeFreeFusionPart},
    // The point shop's present: goods sent to the neighbour for points.
    {"pointgift", &MakePointGiftPart},
    // The player's own stall on the Auction Square: there by the PvP zone move, back by the
    // waypoint stone.
    {"stall", &MakeStallPart},
    // Above level 15 the worn cloak goes into the tailor's emblem shop for an emblem.
    {"emblem", &MakeEmblemPart},
    // The guild house: through its gate on the meadow, a service raised at the guild master
    // there, and out again.
    {"guildhouse", &MakeGuildHousePart},
    // The guild field beyond the guild house: its point alarm noted, and out again.
    {"guildfield", &MakeGuildFieldPart},
    {"idle", &MakeIdlePart, true},
};

const PartEntry* FindPart(std::string_view name) {
    for (const PartEntry& part : kParts) {
        if (name == part.name) {
            return &part;
        }
    }
    return nullptr;
}

}  // namespace

RoadPart::RoadPart() : m_stepStart(plat::Clock().Milliseconds()) {}

void RoadPart::GoTo(int step) {
    m_step = step;
    m_stepStart = plat::Clock().Milliseconds();
    m_stepFrames = 0;
}

bool RoadPart::Late() const {
    return plat::Clock().Milliseconds() - m_stepStart > kStepMs && m_stepFrames > kStepFrames;
}

std::span<const PartEntry> RoadParts() {
    return kParts;
}

void Pilot::PlanRoad(const std::string& parts) {
    m_record.clear();
    m_current = 0;
    m_record.push_back({kLobbyPart, PartRecord::State::kNotPlayed, ""});
    std::set<std::string> asked;
    std::vector<std::string> unknown;
    for (size_t from = 0; from <= parts.size();) {
        const size_t comma = std::min(parts.find(',', from), parts.size());
        const std::string name = parts.substr(from, comma - from);
        if (!name.empty() && name != "1" && FindPart(name) == nullptr) {
            unknown.push_back(name);
        }
        asked.insert(name);
        from = comma + 1;
    }
    for (const PartEntry& part : kParts) {
        if ((asked.count("1") != 0 && !part.onlyWhenNamed) || asked.count(part.name) != 0) {
            m_record.push_back({part.name, PartRecord::State::kNotPlayed, ""});
        }
    }
    // A name the road does not know is a failure of its own: the caller asked for a part that
    // cannot be played.
    for (const std::string& name : unknown) {
        m_record.push_back({name, PartRecord::State::kNotPlayed, "a part of that name"});
    }
    m_record.front().state = PartRecord::State::kPlaying;
}

void Pilot::ArriveInWorld() {
    if (!m_record.empty() && m_current == 0 &&
        m_record.front().state == PartRecord::State::kPlaying) {
        EndPart(PartStatus::Passed());
    }
}

void Pilot::StepRoad(CCharacter& me) {
    while (m_current < m_record.size() && !m_playing) {
        PartRecord& record = m_record[m_current];
        const PartEntry* entry = FindPart(record.name);
        if (entry == nullptr) {
            record.state = PartRecord::State::kPlaying;
            EndPart(PartStatus::Failed(record.waitedFor));
            continue;
        }
        record.state = PartRecord::State::kPlaying;
        Say("playing " + record.name);
        m_playing = entry->make();
    }
    if (!m_playing) {
        return;
    }
    const PartStatus status = m_playing->Play(*this, me);
    if (status.kind != PartStatus::Kind::kRunning) {
        m_playing.reset();
        EndPart(status);
    }
}

void Pilot::StepRoadAway() {
    if (!m_playing) {
        return;
    }
    const PartStatus status = m_playing->PlayAway(*this);
    if (status.kind != PartStatus::Kind::kRunning) {
        m_playing.reset();
        EndPart(status);
    }
}

void Pilot::EndPart(const PartStatus& status) {
    if (m_current >= m_record.size()) {
        return;
    }
    PartRecord& record = m_record[m_current];
    if (status.kind == PartStatus::Kind::kPassed) {
        record.state = PartRecord::State::kPassed;
        Say("passed " + record.name);
    } else {
        record.state = PartRecord::State::kFailed;
        record.waitedFor = status.waitedFor;
        // The screen as the part left it, for whoever reads why it failed.
        Shoot("failed-" + record.name);
        Say("FAILED " + record.name + ": " + status.waitedFor);
    }
    ++m_current;
    if (m_current >= m_record.size()) {
        PrintSummary();
    }
}

bool Pilot::AnyPartFailed() const {
    for (const PartRecord& record : m_record) {
        if (record.state != PartRecord::State::kPassed) {
            return true;
        }
    }
    return false;
}

void Pilot::PrintSummary() {
    if (m_summaryPrinted) {
        return;
    }
    m_summaryPrinted = true;
    size_t passed = 0;
    for (const PartRecord& record : m_record) {
        passed += record.state == PartRecord::State::kPassed ? 1 : 0;
    }
    Say("road played: " + std::to_string(passed) + " of " + std::to_string(m_record.size()) +
        " parts passed, " + std::to_string(shotCount) + " pictures written");
}

int Pilot::FinishRoad(int programStatus) {
    if (m_record.empty()) {
        return programStatus;
    }
    // The program ended before the road's end: the part being played and the rest were not.
    m_playing.reset();
    while (m_current < m_record.size()) {
        const bool lobby = m_current == 0;
        EndPart(PartStatus::Failed(lobby ? "the zone, but the program ended first"
                                         : "its turn, but the program ended first"));
    }
    PrintSummary();
    if (programStatus != 0) {
        return programStatus;
    }
    return AnyPartFailed() ? 1 : 0;
}

std::vector<std::string> Pilot::RecordLines() const {
    static constexpr const char* kStates[] = {"not played", "playing", "passed", "failed"};
    std::vector<std::string> lines;
    for (const PartRecord& record : m_record) {
        lines.push_back(record.name + " " + kStates[static_cast<int>(record.state)]);
    }
    return lines;
}

}  // namespace velmor::demopilot
