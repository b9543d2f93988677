#pragma once
// The demo's road as parts: each part (talk, walk, fight, ...) is a small step machine played
// one frame at a time from wherever the part before left the player, and ends passed or failed,
// naming what it waited for. RoadParts() lists them in the road's order, the order the README
// tells them in.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CCharacter;

namespace velmor::demopilot {

class Pilot;

// Each step of a part has this long to come about before the part fails, and at least this
// many frames: many steps wait a number of frames (for a window to settle, between clicks), and
// on a loaded machine 30 seconds may hold too few of them.
inline constexpr uint32_t kStepMs = 30000;
inline constexpr uint32_t kStepFrames = 600;

// What a part's frame came to.
struct PartStatus {
    enum class Kind { kRunning, kPassed, kFailed };
    Kind kind = Kind::kRunning;
    std::string waitedFor;  // a failure: what did not come about

    static PartStatus Running() { return {}; }
    static PartStatus Passed() { return {Kind::kPassed, {}}; }
    static PartStatus Failed(std::string what) { return {Kind::kFailed, std::move(what)}; }
};

class RoadPart {
public:
    RoadPart();
    virtual ~RoadPart() = default;
    // One frame of the part, the player's character standing in the world.
    virtual PartStatus Step(Pilot& pilot, CCharacter& me) = 0;
    // One frame while the player is away from the zone, at a table of the gamble area (no own
    // character stands there). A part that never leaves the zone keeps waiting.
    virtual PartStatus StepAway(Pilot&) { return PartStatus::Running(); }

    // A frame of the part as the road plays it: counted for the current step, then stepped.
    PartStatus Play(Pilot& pilot, CCharacter& me) {
        ++m_stepFrames;
        return Step(pilot, me);
    }
    PartStatus PlayAway(Pilot& pilot) {
        ++m_stepFrames;
        return StepAway(pilot);
    }

protected:
    // The part's steps: each starts its own clock.
    void GoTo(int step);
    int At() const { return m_step; }
    // True once the current step has taken longer than kStepMs and more than kStepFrames frames.
    bool Late() const;

private:
    int m_step = 0;
    uint32_t m_stepStart = 0;
    uint32_t m_stepFrames = 0;
};

// A part of the road: its name in VELMOR_DEMO_WORLD, how it is made, and whether it is played
// only when named (the whole road, "1", leaves it out).
struct PartEntry {
    const char* name;
    std::unique_ptr<RoadPart> (*make)();
    bool onlyWhenNamed = false;
};
// The road's parts in their order.
std::span<const PartEntry> RoadParts();

// Each part's maker (one file per part).
std::unique_ptr<RoadPart> MakeTalkPart();
std::unique_ptr<RoadPart> MakeWalkPart();
std::unique_ptr<RoadPart> MakeFightPart();
std::unique_ptr<RoadPart> MakeInventoryPart();
std::unique_ptr<RoadPart> MakePotionPart();
std::unique_ptr<RoadPart> MakeShopPart();
std::unique_ptr<RoadPart> MakeQuestPart();
std::unique_ptr<RoadPart> MakeChatPart();
std::unique_ptr<RoadPart> MakePartyPart();
std::unique_ptr<RoadPart> MakeMapPart();
std::unique_ptr<RoadPart> MakeTownMovePart();
std::unique_ptr<RoadPart> MakeOptionsPart();
std::unique_ptr<RoadPart> MakeBindingsPart();
std::unique_ptr<RoadPart> MakeCharSheetsPart();
std::unique_ptr<RoadPart> MakeCharServicesPart();
std::unique_ptr<RoadPart> MakeCharResetPart();
std::unique_ptr<RoadPart> MakeFusionPart();
std::unique_ptr<RoadPart> MakeFreeFusionPart();
std::unique_ptr<RoadPart> MakeCommandsPart();
std::unique_ptr<RoadPart> MakeDeathPart();
std::unique_ptr<RoadPart> MakePetitionPart();
std::unique_ptr<RoadPart> MakeRebirthPart();
std::unique_ptr<RoadPart> MakeItemViewsPart();
std::unique_ptr<RoadPart> MakeItemServicesPart();
std::unique_ptr<RoadPart> MakeSellPart();
std::unique_ptr<RoadPart> MakeTradePart();
std::unique_ptr<RoadPart> MakeStoragePart();
std::unique_ptr<RoadPart> MakeMarketPart();
std::unique_ptr<RoadPart> MakeLapisPart();
std::unique_ptr<RoadPart> MakeMixingPart();
std::unique_ptr<RoadPart> MakeTravelPart();
std::unique_ptr<RoadPart> MakeWarPart();
std::unique_ptr<RoadPart> MakeMessagesPart();
std::unique_ptr<RoadPart> MakeCommunityPart();
std::unique_ptr<RoadPart> MakeWarMapPart();
std::unique_ptr<RoadPart> MakeJournalPart();
std::unique_ptr<RoadPart> MakeEventsPart();
std::unique_ptr<RoadPart> MakeDungeonPart();
std::unique_ptr<RoadPart> MakeGuildPart();
std::unique_ptr<RoadPart> MakeInvasionPart();
std::unique_ptr<RoadPart> MakeChallengePart();
std::unique_ptr<RoadPart> MakeTipsPart();
std::unique_ptr<RoadPart> MakeLevelTipPart();
std::unique_ptr<RoadPart> MakeIdlePart();
std::unique_ptr<RoadPart> MakeAuctionPart();
std::unique_ptr<RoadPart> MakePointShopPart();
std::unique_ptr<RoadPart> MakePointGiftPart();
std::unique_ptr<RoadPart> MakeStallPart();
std::unique_ptr<RoadPart> MakeEmblemPart();
std::unique_ptr<RoadPart> MakeGuildHousePart();
std::unique_ptr<RoadPart> MakeGuildFieldPart();
std::unique_ptr<RoadPart> MakeGamblePart();

}  // namespace velmor::demopilot
