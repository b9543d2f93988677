#pragma once
// The infinite dungeon's window as the dungeon's handlers and the world reach it: the server's
// messages about gates, floors, goals and rewards go to it, and the world asks it how to draw the
// floor's special monsters. The window implements it; GetStateHooks().infiniteDungeonWindow finds
// the registered one.

#include <cstdint>

class IInfiniteDungeonWindow {
public:
    static constexpr int kGoalCount = 3;

    virtual ~IInfiniteDungeonWindow() = default;

    // ---- The server's messages ----
    // The answer to the group list: `count` records of 74 bytes as the server lays them out.
    virtual void SetGroups(uint16_t listValue, uint16_t count, const uint8_t* records) = 0;
    // Shows the window (before a floor's status).
    virtual void ShowWindow() = 0;
    virtual void OnStageStatus(uint8_t code, uint8_t goalCount, const uint8_t* kinds,
                               const uint32_t* paramA, const uint32_t* paramB,
                               const uint32_t* paramC, const uint32_t* progress,
                               uint32_t startElapsed) = 0;
    virtual void OnEnterAnswer(uint8_t result, uint8_t group, uint8_t entry) = 0;
    virtual void OnEntered() = 0;
    virtual void UpdateGoalProgress(uint8_t kind, uint8_t index, uint32_t value) = 0;
    virtual void OnFloorResult(uint16_t floor, uint8_t rewardKind, uint8_t rewardItemType,
                               uint16_t rewardValue, uint32_t killPoints, uint8_t dialogKind) = 0;
    virtual void OnRewardAnswer(uint8_t result, uint8_t detail, uint16_t amount) = 0;
    virtual void OnFinished(uint8_t code) = 0;
    // outline: kind, red, green, blue; ids: the 15 monster ids.
    virtual void SetSpecialMonsters(float scale, const uint16_t* outline, const uint16_t* ids) = 0;

    // ---- What the handlers and the world read ----
    // 1 while the player is inside the dungeon.
    virtual uint8_t InsideFlag() const = 0;
    // The kind of goal `index`; 0 outside 0..kGoalCount-1.
    virtual uint8_t GoalKind(int index) const = 0;
    // Whether the monster is drawn specially (inside, and one of the listed ids).
    virtual bool IsSpecialMonster(int32_t monsterId) const = 0;
    virtual float SpecialMonsterScale() const = 0;
    virtual int16_t OutlineKind() const = 0;
    // red << 16 | green << 8 | blue.
    virtual uint32_t OutlineColor() const = 0;
};
