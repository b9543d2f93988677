// The world's registry: what each Add does to the entity it takes, the maps keyed by object id
// (a taken id keeps its first entity and the newcomer is deleted), finding, erasing and walking
// in ascending id.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/scene_engine_hooks.h"
#include "scene/world/world_objects.h"
#include "state/game_data.h"
#include "state/world_link.h"
#include "tables/text/chat_log.h"
#include "tests/support/game_state_builder.h"
#include "tests/world/world_fixture.h"
#include "world/world_view.h"

namespace world_test {
namespace {

// Drives the world manager through its Add, Find, Erase and Clear calls and checks what comes back
// and what each entity looks like afterwards. An Add takes a unique_ptr and answers with a raw
// pointer to the entity the registry now owns, or nullptr when it refuses it, so the tests keep
// that pointer to compare with later lookups. Cases looped over in one test share one world, hence
// a fresh id for each. Tests that depend on height lay a field or dungeon before adding anything,
// and the item tests also need item rows and an own character in place.
class WorldRegistryTest : public WorldTest {};

// The height is settled first, then the water flag, then the motion. A start at -5 is raised to
// -0.4 and counts as in water, which calls for motion 6; a start at 10 stays there and calls for
// motion 0. Nothing is asked when the character is dead, has a motion lock, has a request pending
// or already plays the wanted motion.
TEST_F(WorldRegistryTest, AddCharacterPutsItAboveTheWaterLineAndAsksForTheMatchingMotion) {
    struct Case {
        const char* what;
        float y;
        int32_t state;
        int32_t motion;
        int32_t motionPending;
        int32_t motionLock;
        // Expected.
        float y2;
        // 1 in water, 0 on land; 7 is the value seeded below, so a 7 here means the flag was not
        // written.
        int32_t inWater;
        int32_t nextMotion;  // 99: untouched
        int32_t pending;
    };
    // State 4 is the dead one: its height is still raised to -0.4, but the flag keeps its 7 and
    // the motion request its 99. A motion lock of 1 or 2 is milder: the water flag is still
    // updated and only the request is held back.
    const std::vector<Case> cases = {
        {"below the water line swims", -5.0f, 0, 0, 0, 0, -0.4f, 1, 6, 1},
        {"at the water line swims", -0.4f, 1, 1, 0, 0, -0.4f, 1, 6, 1},
        {"already swimming asks nothing", -5.0f, 0, 6, 0, 0, -0.4f, 1, 99, 0},
        {"a motion already pending is kept", -5.0f, 0, 0, 1, 0, -0.4f, 1, 99, 1},
        {"dead keeps water flag and motion", -5.0f, 4, 2, 0, 0, -0.4f, 7, 99, 0},
        {"on land goes idle", 10.0f, 0, 3, 0, 0, 10.0f, 0, 0, 1},
        {"on land and idle asks nothing", 10.0f, 0, 0, 0, 0, 10.0f, 0, 99, 0},
        {"dying in water asks nothing", -5.0f, 0, 0, 0, 1, -0.4f, 1, 99, 0},
        {"dying on land asks nothing", 10.0f, 0, 3, 0, 2, 10.0f, 0, 99, 0},
    };
    // A repeated id would make AddCharacter refuse the newcomer and end the test at the null
    // check.
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto character = std::make_unique<CCharacter>();
        character->objectId = id++;
        character->position[0] = 3.0f;
        character->position[1] = c.y;
        character->position[2] = 4.0f;
        character->direction[0] = 1.0f;
        character->direction[2] = 0.0f;
        character->state = c.state;
        character->motion = c.motion;
        character->motionPending = c.motionPending;
        character->motionLock = c.motionLock;
        // These three seeds are values the add would not produce here, so an untouched field can
        // be told from one written with 0 or 1.
        character->inWater = 7;
        character->nextMotion = 99;
        character->motionBlend = 5.0f;
        CCharacter* added = World().AddCharacter(std::move(character));
        ASSERT_NE(added, nullptr);
        EXPECT_FLOAT_EQ(added->position[1], c.y2);
        EXPECT_EQ(added->inWater, c.inWater);
        EXPECT_EQ(added->nextMotion, c.nextMotion);
        EXPECT_EQ(added->motionPending, c.pending);
        // The blend restarts from 0 only together with a new request. Without one the seeded 5
        // must survive, or a running blend would be cut short.
        EXPECT_FLOAT_EQ(added->motionBlend, c.nextMotion == 99 ? 5.0f : 0.0f);
        EXPECT_EQ(added->targetPosition[0], 3.0f);
        // The target takes the corrected height, not the one passed in: for a start at -5 it is
        // -0.4, so the character has no leftover vertical distance to travel.
        EXPECT_EQ(added->targetPosition[1], c.y2);
        EXPECT_EQ(added->targetPosition[2], 4.0f);
        EXPECT_EQ(added->moveDirection[0], 1.0f);
        EXPECT_EQ(added->moveDirection[2], 0.0f);
        EXPECT_EQ(World().FindCharacter(added->objectId), added);
    }
}

// With a shape or ride model attached, the request goes to the model's own motion fields. A model
// that is already blending or already plays motion 6 is left alone. A shape is asked for motion 6
// even at height 10, where a bare body would be asked for motion 0.
TEST_F(WorldRegistryTest, AShapeOrRideModelTakesTheMotionRequestInPlaceOfTheBody) {
    struct Case {
        const char* what;
        float y;
        bool shape;
        int32_t modelMotion;
        int32_t modelBlending;
        bool requested;
    };
    const std::vector<Case> cases = {
        {"shape on land swims too", 10.0f, true, 0, 0, true},
        {"shape in water", -5.0f, true, 0, 0, true},
        {"shape already blending", -5.0f, true, 0, 1, false},
        {"shape already swimming", -5.0f, true, 6, 0, false},
        {"ride in water", -5.0f, false, 0, 0, true},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto character = std::make_unique<CCharacter>();
        character->objectId = id++;
        character->position[1] = c.y;
        // On land, motion 3 without a model leads to a request for motion 0, so a motionPending
        // that stays 0 shows that the body was passed over.
        character->motion = 3;
        auto* model = new CMonster;
        model->motion = c.modelMotion;
        model->blending = c.modelBlending;
        // A start other than 0 makes the reset visible: a request brings it to 0, a model left
        // alone keeps 4.
        model->blendTime = 4.0f;
        (c.shape ? character->shapeModel : character->rideModel) = model;
        CCharacter* added = World().AddCharacter(std::move(character));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->motionPending, 0) << "the body is not asked";
        EXPECT_EQ(model->nextMotion, c.requested ? 6 : 0);
        EXPECT_EQ(model->blending, c.requested ? 1 : c.modelBlending);
        EXPECT_FLOAT_EQ(model->blendTime, c.requested ? 0.0f : 4.0f);
    }
}

// The counter is followed through the whole test: three refused newcomers bring it to 3, one erase
// to 4, and clearing the remaining three entities to 7.
TEST_F(WorldRegistryTest, ATakenIdKeepsItsFirstEntityAndTheNewcomerIsDeletedOnce) {
    int deleted = 0;
    auto first = std::make_unique<Counted<CMonster>>(deleted);
    first->objectId = 5;
    CMonster* kept = World().AddMonster(std::move(first));
    ASSERT_NE(kept, nullptr);
    auto second = std::make_unique<Counted<CMonster>>(deleted);
    second->objectId = 5;
    EXPECT_EQ(World().AddMonster(std::move(second)), nullptr);
    EXPECT_EQ(deleted, 1) << "the newcomer";
    // The lookup has to give the first entity's address; an equal id alone would not show that the
    // newcomer failed to replace it.
    EXPECT_EQ(World().FindMonster(5), kept);

    // The same for every map.
    auto character = std::make_unique<Counted<CCharacter>>(deleted);
    character->objectId = 9;
    ASSERT_NE(World().AddCharacter(std::move(character)), nullptr);
    auto again = std::make_unique<Counted<CCharacter>>(deleted);
    again->objectId = 9;
    EXPECT_EQ(World().AddCharacter(std::move(again)), nullptr);
    EXPECT_EQ(deleted, 2);
    auto corpse = std::make_unique<Counted<CCharacter>>(deleted);
    // Id 9 is also held by a living character at this point, and by an NPC shortly after;
    // uniqueness holds within a map, not across them.
    corpse->objectId = 9;
    EXPECT_NE(World().AddCorpse(std::move(corpse)), nullptr) << "corpses are a map of their own";
    auto npc = std::make_unique<Counted<CNpc>>(deleted);
    npc->objectId = 9;
    ASSERT_NE(World().AddNpc(std::move(npc)), nullptr);
    auto npcAgain = std::make_unique<Counted<CNpc>>(deleted);
    npcAgain->objectId = 9;
    EXPECT_EQ(World().AddNpc(std::move(npcAgain)), nullptr);
    EXPECT_EQ(deleted, 3);

    // Erasing deletes once; an absent id and a second erase do nothing.
    EXPECT_TRUE(World().monsters.Erase(5));
    EXPECT_EQ(deleted, 4);
    EXPECT_FALSE(World().monsters.Erase(5));
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(World().FindMonster(5), nullptr);

    // What is left counts into `deleted` as it goes, so it goes while the counter lives.
    World().ClearWorld(true);
    // 4 so far, plus the character, the corpse and the NPC that still hold id 9.
    EXPECT_EQ(deleted, 7);
}

// Players and monsters are found through an index beside their maps: every way in and out of
// the registry (the handlers' world view included) keeps it right.
TEST_F(WorldRegistryTest, FindingByIdFollowsEveryInsertRemovalReuseAndZoneChange) {
    const auto addCharacter = [&](uint32_t id) {
        auto made = std::make_unique<CCharacter>();
        made->objectId = id;
        return World().AddCharacter(std::move(made));
    };
    const auto addMonster = [&](uint32_t id) {
        auto made = std::make_unique<CMonster>();
        made->objectId = id;
        return World().AddMonster(std::move(made));
    };
    std::vector<CCharacter*> characters;
    std::vector<CMonster*> monsters;
    for (uint32_t id = 1; id <= 300; ++id) {
        characters.push_back(addCharacter(id));
        // The offset keeps monster ids 10001 to 10300 apart from character ids 1 to 300, so a
        // mix-up between the two kinds cannot pass unnoticed.
        monsters.push_back(addMonster(10000 + id));
    }
    for (uint32_t id = 1; id <= 300; ++id) {
        ASSERT_EQ(World().FindCharacter(id), characters[id - 1]);
        ASSERT_EQ(World().FindMonster(10000 + id), monsters[id - 1]);
    }

    // Removal through the handlers' view and through the maps.
    IWorldView& view = WorldManagerView();
    view.EraseCharacter(150);
    view.EraseMonster(10150);
    // This one goes straight to the map, without the view, and must still take the entry out of
    // the index.
    World().characters.Erase(151);
    EXPECT_EQ(World().FindCharacter(150), nullptr);
    EXPECT_EQ(World().FindCharacter(151), nullptr);
    EXPECT_EQ(World().FindMonster(10150), nullptr);
    EXPECT_EQ(view.FindCharacter(150), nullptr);
    // Index 151 holds id 152, the nearest id above the two just removed. The stored pointers for
    // 150 and 151 are dead from here on and must not be used.
    EXPECT_EQ(World().FindCharacter(152), characters[151]) << "its neighbours stay";

    // An id seen again is a new entity.
    CCharacter* back = addCharacter(150);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(World().FindCharacter(150), back);
    EXPECT_EQ(view.FindCharacter(150), back);

    // A zone change without the players keeps them and drops the monsters.
    World().ClearWorld(false);
    EXPECT_EQ(World().FindCharacter(150), back);
    EXPECT_EQ(World().FindMonster(10001), nullptr);
    EXPECT_EQ(view.FindMonster(10300), nullptr);
    // Id 10001 was in use before the clear, so this add also shows that the old entry no longer
    // blocks it.
    CMonster* fresh = addMonster(10001);
    EXPECT_EQ(World().FindMonster(10001), fresh);
    view.ClearMonsters();
    EXPECT_EQ(World().FindMonster(10001), nullptr);

    // With the players, nobody is left to find.
    World().ClearWorld(true);
    EXPECT_EQ(World().FindCharacter(150), nullptr);
    EXPECT_EQ(World().FindCharacter(1), nullptr);
    EXPECT_EQ(view.FindCharacter(300), nullptr);
}

TEST_F(WorldRegistryTest, NullEntitiesAndAbsentIdsFindNothing) {
    EXPECT_EQ(World().AddCharacter(nullptr), nullptr);
    EXPECT_EQ(World().AddCorpse(nullptr), nullptr);
    EXPECT_EQ(World().AddMonster(nullptr), nullptr);
    EXPECT_EQ(World().AddNpc(nullptr), nullptr);
    // Drop kind 4 gives a real item a marker whoever owns it, so the empty effect map below is due
    // to the null item alone.
    EXPECT_EQ(World().AddItem(nullptr, 4), nullptr);
    EXPECT_TRUE(World().keyedEffects.Empty()) << "a null item gets no marker";
    EXPECT_EQ(World().FindCharacter(1), nullptr);
    EXPECT_EQ(World().FindCorpse(1), nullptr);
    EXPECT_EQ(World().FindMonster(1), nullptr);
    EXPECT_EQ(World().FindNpc(1), nullptr);
    EXPECT_EQ(World().FindItem(1), nullptr);
}

// Three NPCs share type 1, 5 under ids 30, 20 and 0xF0000000. They are added out of order, so
// answering by insertion would give 30; the expected answer is 20. Compared as signed, 0xF0000000
// would be negative and come first.
TEST_F(WorldRegistryTest, FindNpcByTypeAnswersTheLowestIdAndLeavesAnOuterWalkIntact) {
    build_.Npcs({{30, {}, 0, {}}}, 1, 5);
    build_.Npcs({{10, {}, 0, {}}}, 1, 7);
    build_.Npcs({{20, {}, 0, {}}}, 1, 5);
    build_.Npcs({{0xF0000000u, {}, 0, {}}}, 1, 5);  // above any signed id
    ASSERT_NE(World().FindNpcByType(1, 5), nullptr);
    EXPECT_EQ(World().FindNpcByType(1, 5)->objectId, 20u);
    EXPECT_EQ(World().FindNpcByType(1, 7)->objectId, 10u);
    EXPECT_EQ(World().FindNpcByType(1, 999), nullptr);
    // Both halves of the type have to match: 5 exists, but only under type 1.
    EXPECT_EQ(World().FindNpcByType(2, 5), nullptr);

    std::vector<uint32_t> walked;
    for (auto& [id, npc] : World().npcs) {
        walked.push_back(id);
        // A lookup that matches nothing runs through the map while the outer loop is still in it;
        // a walk position shared between the two would cut the outer one short.
        EXPECT_EQ(World().FindNpcByType(1, 999), nullptr);
    }
    EXPECT_EQ(walked, (std::vector<uint32_t>{10, 20, 30, 0xF0000000u}));
}

TEST_F(WorldRegistryTest, AddMonsterStandsItOnTheGroundAndAddNpcKeepsItsHeight) {
    // Step 10000 + 50 c at grid column c: the ground's height is c, and column c is x = 2 c.
    ASSERT_TRUE(build_.Field(WorldBuilder::Steps(
        [](int32_t c, int32_t) { return static_cast<uint16_t>(10000 + 50 * c); })));
    // The given height of 99 is dropped; only x and z decide where the monster stands.
    CMonster* monster = build_.Monsters({{1, {20, 99, 30}, 0, {1, 0, 0}}})[0];
    ASSERT_NE(monster, nullptr);
    // Grid column x * 0.5 = 10, step 10500: 10500 * 0.02 - 200 = 10.
    EXPECT_FLOAT_EQ(monster->position.y, 10.0f);
    // The target has to follow the corrected height, otherwise the monster would start with a way
    // to go up to 99.
    EXPECT_EQ(monster->targetPosition, monster->position);
    EXPECT_EQ(monster->targetFacing, (Vec3{1, 0, 0}));

    // Same spot as the monster, where the ground is at 10, yet both the position and the target
    // keep 99.
    CNpc* npc = build_.Npcs({{2, {20, 99, 30}, 0, {0, 0, -1}}})[0];
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->position, (Vec3{20, 99, 30}));
    EXPECT_EQ(npc->targetPosition, (Vec3{20, 99, 30}));
    EXPECT_EQ(npc->targetFacing, (Vec3{0, 0, -1}));

    // Deep ground is raised to the water line.
    ASSERT_TRUE(build_.Field(WorldBuilder::Steps([](int32_t, int32_t) { return uint16_t{9000}; })));
    // Step 9000 gives 9000 * 0.02 - 200 = -20, which lies below the water line, so -0.4 wins.
    EXPECT_FLOAT_EQ(build_.Monsters({{3, {20, 5, 30}, 0, {}}})[0]->position.y, -0.4f);
}

// The height passed in does not choose the floor: the first monster starts at 0, under the bridge,
// and still ends on top of it at 80; the second comes down from 300 to 50.
TEST_F(WorldRegistryTest, AddMonsterInADungeonStandsOnTheHighestFloor) {
    ASSERT_TRUE(build_.Dungeon(WorldBuilder::Bridge()));
    const std::vector<CMonster*> added =
        build_.Monsters({{1, {50, 0, 50}, 0, {}}, {2, {10, 300, 10}, 0, {}}});
    EXPECT_FLOAT_EQ(added[0]->position.y, 80.0f) << "on the bridge";
    EXPECT_FLOAT_EQ(added[1]->position.y, 50.0f);
}

class WorldItemTest : public WorldTest {
protected:
    // The rows, the ground and the own character must exist before an item is added, since its
    // marker depends on the item's row and owner, and its height on the ground. Id 77 is the owner
    // the cases use for an own item.
    void SetUp() override {
        WorldTest::SetUp();
        // 30:1 is of the marked kind, 30:2 is not.
        GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", 30}, {"itemtypeid", 1}, {"special", 8}},
                       {{"itemtype", 30}, {"itemtypeid", 2}, {"special", 3}}});
        ASSERT_TRUE(build_.Field(WorldBuilder::Steps(
            [](int32_t c, int32_t) { return static_cast<uint16_t>(10000 + 50 * c); })));
        auto own = std::make_unique<CCharacter>();
        own->objectId = 77;
        own->position[1] = 10.0f;
        // The registry owns the character; myCharacter only refers to it.
        World().myCharacter = World().AddCharacter(std::move(own));
    }

    // Builds an item without registering it. At x = 20 the ground is 10 high (column 10, step
    // 10500), and typeId picks the marked row (1) or the ordinary one (2).
    static std::unique_ptr<CItem> Item(uint32_t id, float y, uint32_t owner, uint8_t typeId) {
        auto item = std::make_unique<CItem>();
        item->objectId = id;
        item->position = {20, y, 30};
        item->ownerId = owner;
        item->type = 30;
        item->typeId = typeId;
        return item;
    }
};

// A height of exactly 0 counts as none given and is replaced by the ground's 10. Any other height
// tried here is lowered by 0.9, from 10 to 9.1.
TEST_F(WorldItemTest, AnItemAtHeightZeroLandsOnTheGroundAndOtherwiseAtTheFeet) {
    EXPECT_FLOAT_EQ(World().AddItem(Item(1, 0.0f, 0, 2), 0)->position.y, 10.0f);
    EXPECT_FLOAT_EQ(World().AddItem(Item(2, 10.0f, 0, 2), 0)->position.y, 9.1f);
}

// A marker appears for an own item of the marked kind, or for drop kind 4 whoever owns it and
// whatever its row. The record for the map needs a marker too, and comes with drop kinds 2 and 4
// but not with 0 or 1. Drop kind 2 alone earns neither.
TEST_F(WorldItemTest, MarkedDropsGetTheFocusEffectAndTheFarOnesARecordForTheMap) {
    struct Case {
        const char* what;
        uint32_t owner;
        uint8_t typeId;
        uint8_t dropKind;
        bool keyed;
        bool record;
    };
    const std::vector<Case> cases = {
        {"own marked kind, drop kind 2", 77, 1, 2, true, true},
        {"own marked kind, drop kind 1", 77, 1, 1, true, false},
        {"own marked kind, drop kind 0", 77, 1, 0, true, false},
        {"another's item, drop kind 4", 5, 2, 4, true, true},
        {"own ordinary item, drop kind 4", 77, 2, 4, true, true},
        {"another's marked kind, drop kind 2", 5, 1, 2, false, false},
        {"own ordinary item, drop kind 2", 77, 2, 2, false, false},
    };
    uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CItem* item = World().AddItem(Item(id, 10.0f, c.owner, c.typeId), c.dropKind);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(World().FindItem(id), item);
        // The marker is filed under the item's own id, which ties the two together for later
        // lookups.
        CParticleSystem* marker = World().keyedEffects.Find(id);
        EXPECT_EQ(marker != nullptr, c.keyed);
        if (marker != nullptr) {
            EXPECT_EQ(marker->m_nRow, 295);
            EXPECT_EQ(marker->m_bWorldCulled, 1);
            // Compared with the item's final position, so the marker has to be placed after the
            // item was lowered to 9.1.
            EXPECT_EQ(marker->m_vPosition, item->position);
            EXPECT_EQ(marker->m_vDirection, (Vec3{0, 0, -1}));
            EXPECT_EQ(marker->m_vUp, (Vec3{0, 1, 0}));
        }
        const CWorldMgr::_EpicFocusInfo* record = World().epicFocus.Find(id);
        EXPECT_EQ(record != nullptr, c.record);
        if (record != nullptr) {
            EXPECT_EQ(record->position, item->position);
        }
        ++id;
    }
}

// An own item of the marked kind with drop kind 4 would normally get both marker and record. With
// the effect's file absent it gets neither, while the item itself is still added and found.
TEST_F(WorldItemTest, WithoutTheFocusEffectTheItemIsStillRegistered) {
    EffectList[CWorldMgr::kEffectRowEpicFocus].Release();
    EffectList[CWorldMgr::kEffectRowEpicFocus].LoadFile("absent.EFT", "data/Effect");
    CItem* item = World().AddItem(Item(1, 10.0f, 77, 1), 4);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(World().FindItem(1), item);
    EXPECT_TRUE(World().keyedEffects.Empty());
    EXPECT_TRUE(World().epicFocus.Empty());
}

// The marks come from the NPC placements and the quest state hook. The two registered NPCs stand
// at the origin, yet the single mark lies at the placement's 12, 34.
TEST_F(WorldRegistryTest, RefreshingTheQuestMarksRebuildsTheMapsMarksFromTheGameState) {
    build_.Npcs({{1, {}, 0, {}}, {2, {}, 0, {}}});
    AllocNpcPlacements(1);
    g_WorldObjects.npcs[0].type = 3;
    g_WorldObjects.npcs[0].typeId = 4;
    g_WorldObjects.npcs[0].position = {12, 0, 34};
    // Answers state 1 only for the pair 3, 4 given to the placement; state 1 is what turns into an
    // end mark, with start at 0.
    GetSceneEngineHooks().gameState.GetNpcQuestState = [](uint8_t type, uint16_t typeId,
                                                          SNpcQuestState& out) {
        out.state = type == 3 && typeId == 4 ? 1 : 0;
        return true;
    };
    World().RefreshNpcQuestMarks();
    ASSERT_EQ(g_WorldObjects.questMarks.Count(), 1);
    EXPECT_EQ(g_WorldObjects.questMarks.Begin()->x, 12.0f);
    // The maps draw the game state's copy: a quest to hand in is an end mark.
    ASSERT_EQ(g_GameData.m_MapMarks.Size(), 1u);
    EXPECT_EQ(g_GameData.m_MapMarks.Items().front()->z, 34.0f);
    EXPECT_EQ(g_GameData.m_MapMarks.Items().front()->start, 0);
    // The placements and the map marks live in globals that outlast this test, so both are emptied
    // here.
    ResetWorldObjects();
    g_GameData.m_MapMarks.DeleteAll();
}

TEST_F(WorldRegistryTest, AnUnknownMonsterDumpSaysSoInTheChat) {
    // The dump reports through the chat log, which must exist before the call.
    CreateChatLog();
    World().DumpMonsterInfo(404);
    bool found = false;
    for (size_t list = 0; list < GetChatLog()->m_Lines.size(); ++list) {
        // The line count is checked first, so the first line is read only from lists that received
        // one. Searching the lists in turn avoids relying on which of them shows the message.
        if (GetChatLog()->m_nLineCount[list] > 0 &&
            std::u16string(GetChatLog()->m_Lines[list][0].text) == u"Can not find that mob.") {
            EXPECT_EQ(GetChatLog()->m_Lines[list][0].type, 41);
            found = true;
        }
    }
    // An EXPECT lets the test go on after a failure, so the chat log is still destroyed.
    EXPECT_TRUE(found);
    DestroyChatLog();
}

}  // namespace
}  // namespace world_test
