#pragma once
// CAniListData: the action list of one race, sex and body kind (ALT file): one ANI animation
// per action code with six values per action. The sixteen lists are program-wide; characters
// take references on the one they need, the world clears them on a map change.
//
// File layout (little-endian): "AL3", int32 count, then count entries: int32 nameLength (0 for
// an empty slot, nothing else follows), the name with its terminator, six 32-bit values (end
// rule, chain motion, two unused, hit frame and second hit frame as floats).
//
// Threads: with background loading on, the first reference reads the list on a loader thread.
// The list is usable once IsLoaded() answers true (set last, with release order); the slots are
// never touched by the main thread before. Clearing, reloading and destroying join the thread
// first. Reference counts belong to the main thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "model/animation.h"

class qzByteReader;

inline constexpr int kActionValueCount = 6;

class CAniListData {
public:
    CAniListData() = default;
    CAniListData(uint8_t race, uint8_t sex, uint8_t bodyKind)
        : m_byRace(race), m_bySex(sex), m_byBodyKind(bodyKind) {}
    virtual ~CAniListData();
    CAniListData(const CAniListData&) = delete;
    CAniListData& operator=(const CAniListData&) = delete;

    // Takes a reference; the first loads the list (on a loader thread with background loading
    // on). Nothing when preloaded.
    CAniListData* Acquire();
    // Drops a reference; the list stays loaded until Clear. Nothing when preloaded.
    void Release();
    // The list of this race, sex and body kind, then the race's shadow mesh (ModelHooks). A race
    // above 3 loads nothing.
    void LoadByKind();
    // Reads folder/fileName unless already loaded. False for a missing or damaged file, which
    // leaves the list empty.
    bool Load(const char* fileName, const char* folder);
    // Builds the slots from ALT bytes; animFolder is where the ANI files are. False, with the
    // list left empty, for a damaged file.
    bool Read(qzByteReader& source, const char* animFolder);
    // The slot's animation, read on first use; null when the list is not loaded, the slot is
    // out of range or empty, or the ANI cannot be loaded (tried again next time).
    CAniData* GetAnimation(int32_t slot);
    // Joins the loader thread, deletes every animation, count and loaded 0.
    void Clear();
    // Waits for the loader thread, if any.
    void JoinLoader();

    bool IsLoaded() const { return m_bLoaded.load(std::memory_order_acquire) != 0; }

    // "elwr_action.ALT" for elf, sex 1, body kind 0; null for a race above 3.
    static const char* FileName(uint8_t race, uint8_t sex, uint8_t bodyKind);
    // "data/Character/Elf"; null for a race above 3.
    static const char* Folder(uint8_t race);

    int32_t m_nCount = 0;
    uint32_t m_bPreloaded = 0;
    uint8_t m_byRace = 0;
    uint8_t m_bySex = 0;
    uint8_t m_byBodyKind = 0;
    std::vector<std::unique_ptr<CAniData>> m_Animations;
    int16_t m_nRefCount = 0;

private:
    // The loads themselves, on whichever thread runs them.
    void LoadKind();
    bool LoadFile(const char* fileName, const char* folder);
    void ClearSlots();

    std::thread m_LoaderThread;
    std::atomic<int32_t> m_bLoaded{0};
};

inline constexpr int kActionListCount = 16;

// The program's sixteen lists, by race (0 human, 1 elf, 2 vile, 3 deatheater), sex and body
// kind; null for values out of range.
CAniListData* GetActionList(uint8_t race, uint8_t sex, uint8_t bodyKind);
