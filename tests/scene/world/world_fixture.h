// World-object tests: a fake game state, hooks that record what the world objects ask of the
// world above them, and the reset of the program-wide object set.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/settings.h"
#include "scene/entity/section_reader.h"
#include "scene/scene_engine_hooks.h"
#include "scene/world/world_areas.h"
#include "scene/world/world_objects.h"
#include "scene/world/world_state.h"
#include "tools/writers/world_object_writer.h"

namespace scene_test {

// Game state kept in public fields that a test fills in directly. It has to stay in place and
// outlive the use of its hooks.
class FakeWorldState {
public:
    // The scene engine's game-state hooks answered by this object.
    SWorldGameState Hooks() const {
        // The lambdas capture this and read the fields at call time, so a change to them shows at
        // the next call.
        SWorldGameState h;
        h.GetNpcQuestState = [this](uint8_t type, uint16_t id, SNpcQuestState& out) {
            return GetNpcQuestState(type, id, out);
        };
        h.RunningEvents = [this] { return RunningEvents(); };
        h.FindEventInfo = [this](uint32_t id, SEventInfo& out) { return FindEventInfo(id, out); };
        h.HasEventDefinition = [this](uint32_t key) { return HasEventDefinition(key); };
        h.EventPoints = [this](uint32_t id, int32_t map) { return EventPoints(id, map); };
        h.IsPrivileged = [this] { return IsPrivileged(); };
        h.MapId = [this] { return MapId(); };
        return h;
    }

    // One running event. With hasInfo false it is still listed as running but FindEventInfo fails
    // for it; points are keyed by map id.
    struct Event {
        SRunningEvent running;
        bool hasInfo = true;
        SEventInfo info;
        std::map<int32_t, std::vector<std::pair<float, float>>> points;
    };

    // When the pair of type and id is unknown, out is left untouched.
    bool GetNpcQuestState(uint8_t type, uint16_t id, SNpcQuestState& out) const {
        const auto it = quests.find({type, id});
        if (it == quests.end()) {
            return false;
        }
        out = it->second;
        return true;
    }
    std::vector<SRunningEvent> RunningEvents() const {
        std::vector<SRunningEvent> out;
        for (const Event& e : events) {
            out.push_back(e.running);
        }
        return out;
    }
    bool FindEventInfo(uint32_t id, SEventInfo& out) const {
        for (const Event& e : events) {
            // An event without a record does not end the search, so a later one with the same id
            // can still answer. EventPoints, in contrast, stops at the first matching id.
            if (e.running.id == id && e.hasInfo) {
                out = e.info;
                return true;
            }
        }
        return false;
    }
    bool HasEventDefinition(uint32_t key) const {
        for (uint32_t k : definitions) {
            if (k == key) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::pair<float, float>> EventPoints(uint32_t id, int32_t map) const {
        for (const Event& e : events) {
            if (e.running.id == id) {
                const auto it = e.points.find(map);
                // An event with no entry for the map gives an empty list, the same result as an
                // unknown id.
                return it == e.points.end() ? std::vector<std::pair<float, float>>{} : it->second;
            }
        }
        return {};
    }
    bool IsPrivileged() const { return privileged; }
    int32_t MapId() const { return mapId; }

    std::map<std::pair<uint8_t, uint16_t>, SNpcQuestState> quests;
    std::vector<Event> events;
    std::vector<uint32_t> definitions;
    bool privileged = false;
    int32_t mapId = 1;
};

// Base for tests that change the program-wide object set and the language; both are put back after
// each test so that none depends on the one before.
class WorldObjectTest : public ::testing::Test {
protected:
    void TearDown() override {
        ResetWorldObjects();
        g_Settings.LOGIN.LANGUAGE = savedLanguage_;
    }

    // Returns the loader's own result, so a test can also expect a failure. The bytes stay alive
    // until the load is done.
    static bool Load(const velmor::test::WorldObjectSpec& spec) {
        const std::vector<uint8_t> bytes = velmor::test::WriteWorldObjects(spec);
        qzByteReader source(bytes);
        return LoadWorldObjects(source);
    }

    // Begin and Next keep their place inside the list, so do not nest two walks over the same
    // list.
    template <typename T>
    static std::vector<T*> All(SList<T>& list) {
        std::vector<T*> out;
        for (T* e = list.Begin(); e != nullptr; e = list.Next()) {
            out.push_back(e);
        }
        return out;
    }

    // Read when the fixture is constructed, before SetUp or a test body can change the language.
    int32_t savedLanguage_ = g_Settings.LOGIN.LANGUAGE;
};

}  // namespace scene_test
