/*
 * Reads ALT files into tables of animation slots and hands out the animations, for sixteen shared
 * lists chosen by race, sex and body kind. Acquire and LoadByKind lead through LoadKind to
 * LoadFile and Read, on the caller's thread or on the list's own loader thread. Read builds a
 * local table and publishes it by setting the loaded flag last; until then GetAnimation answers
 * null. No lock guards the slots, so Load, LoadByKind, Clear and the destructor join the loader
 * before touching them.
 */
#include "model/action_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/settings/settings.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "corelibs/qzcommon/file_problem.h"
#include "model/model_hooks.h"
#include "scene/entity/section_reader.h"

namespace {

constexpr const char* kRaceFolders[4] = {"data/Character/Human", "data/Character/Elf",
                                         "data/Character/Vile", "data/Character/DeathEater"};

// By race, then sex * 2 + body kind.
constexpr const char* kFileNames[4][4] = {
    {"humf_action.ALT", "humm_action.ALT", "huwf_action.ALT", "huwm_action.ALT"},
    {"elmr_action.ALT", "elmm_action.ALT", "elwr_action.ALT", "elwm_action.ALT"},
    {"vimr_action.ALT", "vimm_action.ALT", "viwr_action.ALT", "viwm_action.ALT"},
    {"demf_action.ALT", "demr_action.ALT", "dewf_action.ALT", "dewr_action.ALT"},
};

// Names and paths live in fields of kModelPathSize characters with their terminator.
bool JoinPath(char (&out)[kModelPathSize], const char* folder, const char* name) {
    // snprintf returns the length the whole path needs without its terminator, so a result equal
    // to the buffer size already means a cut path.
    const int written = std::snprintf(out, sizeof out, "%s/%s", folder, name);
    return written >= 0 && static_cast<size_t>(written) < sizeof out;
}

}  // namespace

// Destroying a std::thread that is still joinable ends the program, so the join is needed even
// when the load has long finished.
CAniListData::~CAniListData() {
    JoinLoader();
    ClearSlots();
}

const char* CAniListData::FileName(uint8_t race, uint8_t sex, uint8_t bodyKind) {
    if (race > 3 || sex > 1 || bodyKind > 1) {
        return nullptr;
    }
    // Race 3, sex 1 and body kind 1 give column 3, "dewr_action.ALT".
    return kFileNames[race][sex * 2 + bodyKind];
}

const char* CAniListData::Folder(uint8_t race) {
    return race > 3 ? nullptr : kRaceFolders[race];
}

// Must not be called from LoadKind or anything below it: on the loader thread it would wait for
// itself.
void CAniListData::JoinLoader() {
    if (m_LoaderThread.joinable()) {
        m_LoaderThread.join();
    }
}

CAniListData* CAniListData::Acquire() {
    if (m_bPreloaded != 0) {
        return this;
    }
    if (m_nRefCount == 0) {
        if (g_Settings.m_bBackgroundLoading != 0) {
            // Counted before the thread starts, so a second Acquire during the load only adds a
            // reference. Returning here skips the increment below, which would count this one
            // twice.
            m_nRefCount = 1;
            // A finished thread stays joinable until joined, and assigning over a joinable
            // std::thread ends the program.
            JoinLoader();
            m_LoaderThread = std::thread([this] { LoadKind(); });
            return this;
        }
        LoadByKind();
    }
    ++m_nRefCount;
    return this;
}

void CAniListData::Release() {
    // An extra Release stops at 0; a count of -1 would make the next Acquire skip the load.
    if (m_bPreloaded == 0 && m_nRefCount > 0) {
        --m_nRefCount;
    }
}

void CAniListData::LoadByKind() {
    JoinLoader();
    LoadKind();
}

// Runs on the loader thread with background loading, so the shadow mesh hook may be called there
// too. The hook is called even when the list could not be read.
void CAniListData::LoadKind() {
    const char* fileName = FileName(m_byRace, m_bySex, m_byBodyKind);
    if (fileName == nullptr) {
        return;
    }
    LoadFile(fileName, Folder(m_byRace));
    if (GetModelHooks().loadShadowMesh) {
        GetModelHooks().loadShadowMesh(m_byRace, m_bySex, m_byBodyKind);
    }
}

bool CAniListData::Load(const char* fileName, const char* folder) {
    JoinLoader();
    return LoadFile(fileName, folder);
}

bool CAniListData::LoadFile(const char* fileName, const char* folder) {
    // A loaded list answers true whichever file is asked for; Clear it first to read another.
    if (IsLoaded()) {
        return true;
    }
    ClearSlots();
    char path[kModelPathSize];
    if (!JoinPath(path, folder, fileName)) {
        qzReportFileProblem(std::string(folder) + "/" + fileName, "the path is too long");
        return false;
    }
    char animFolder[kModelPathSize];
    // The folder becomes part of every slot's path, so a changed setting takes effect only when
    // the list is read again.
    if (!JoinPath(animFolder, folder, g_Settings.ADVANCED.ANIMATIONS == 1 ? "ANI6" : "ANI")) {
        qzReportFileProblem(path, "the animation folder's path is too long");
        return false;
    }
    SAssetBytes file;
    if (!file.Open(path)) {
        return false;
    }
    if (!Read(file.Reader(), animFolder)) {
        qzReportFileProblem(file.Reader());
        return false;
    }
    return true;
}

// Does not join the loader, so a direct caller must make sure none is running.
bool CAniListData::Read(qzByteReader& source, const char* animFolder) {
    ClearSlots();
    const uint8_t* magic = source.Take(3, "magic");
    if (magic == nullptr) {
        return false;
    }
    if (std::memcmp(magic, "AL3", 3) != 0) {
        source.Fail("the magic is not AL3");
        return false;
    }
    int32_t count = 0;
    // Every entry has at least its name length.
    if (!source.ReadI32(count, "action count") || !source.Holds(count, 4, "action count")) {
        return false;
    }
    // The size check above limits this allocation: a count of 1000 needs at least 4000 bytes left
    // in the file. Filling a local table means that an error halfway leaves the list empty.
    std::vector<std::unique_ptr<CAniData>> slots(static_cast<size_t>(count));
    for (auto& slot : slots) {
        int32_t nameLength = 0;
        if (!source.ReadI32(nameLength, "name length")) {
            return false;
        }
        if (nameLength == 0) {
            // The slot stays null but keeps its place, so later entries still match their action
            // codes.
            continue;
        }
        if (nameLength < 0 || nameLength > static_cast<int32_t>(kModelPathSize)) {
            source.Fail("name length " + std::to_string(nameLength) + " is not supported");
            return false;
        }
        char name[kModelPathSize];
        if (!source.ReadString(name, sizeof name, static_cast<uint64_t>(nameLength), "name")) {
            return false;
        }
        auto animation = std::make_unique<CAniData>();
        for (int32_t& value : animation->m_ActionValues) {
            if (!source.ReadI32(value, "action value")) {
                return false;
            }
        }
        if (!JoinPath(animation->m_szPath, animFolder, name)) {
            source.Fail("the path of " + std::string(name) + " is too long");
            return false;
        }
        slot = std::move(animation);
    }
    // Slots and count come before the flag: the release store pairs with the acquire load in
    // IsLoaded, so a thread that sees 1 also sees the finished table.
    m_Animations = std::move(slots);
    m_nCount = count;
    m_bLoaded.store(1, std::memory_order_release);
    return true;
}

CAniData* CAniListData::GetAnimation(int32_t slot) {
    // The flag is tested first, because the count and slots may still be in the loader's hands.
    if (!IsLoaded() || slot < 0 || slot >= m_nCount) {
        return nullptr;
    }
    CAniData* animation = m_Animations[static_cast<size_t>(slot)].get();
    if (animation == nullptr || !animation->Load()) {
        return nullptr;
    }
    return animation;
}

void CAniListData::ClearSlots() {
    m_bLoaded.store(0, std::memory_order_release);
    m_Animations.clear();
    m_nCount = 0;
}

// The reference count is left alone, so while it is above 0 Acquire does not read the list again;
// LoadByKind does.
void CAniListData::Clear() {
    JoinLoader();
    ClearSlots();
}

CAniListData* GetActionList(uint8_t race, uint8_t sex, uint8_t bodyKind) {
    static CAniListData* lists = [] {
        // Never destroyed: a loader thread may still be running at exit; the program's shutdown
        // joins them first.
        auto* made = new CAniListData[kActionListCount];
        // The inverse of the index in the return below: list 6 is race 1, sex 1, body kind 0, and
        // 1 * 4 + 1 * 2 + 0 is 6.
        for (int i = 0; i < kActionListCount; ++i) {
            made[i].m_byRace = static_cast<uint8_t>(i / 4);
            made[i].m_bySex = static_cast<uint8_t>(i / 2 % 2);
            made[i].m_byBodyKind = static_cast<uint8_t>(i % 2);
        }
        return made;
    }();
    if (race > 3 || sex > 1 || bodyKind > 1) {
        return nullptr;
    }
    return &lists[race * 4 + sex * 2 + bodyKind];
}
