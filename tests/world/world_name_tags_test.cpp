// The name tags over NPCs, corpses, characters and monsters on the recording device: which owner
// gets a tag, where it stands, its colour and text, the marks, guild names, signs and titles
// around it, and the monsters' hit-point bars.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "app/render/text_texture.h"
#include "model/monster_model.h"
#include "platform/math/vector.h"
#include "scene/render/render_context.h"
#include "scene/scene_engine_hooks.h"
#include "scene/terrain/water_renderer.h"
#include "state/skill_stats.h"
#include "tables/datafile/monster_info.h"
#include "tests/support/colours.h"
#include "tests/support/drawn_state.h"
#include "tests/support/picture_compare.h"
#include "tests/world/entity_fixture.h"
#include "tools/writers/image_writer.h"
#include "world/game_render_client.h"
#include "world/world_frame.h"
#include "world/world_name_tags.h"

namespace world_test {
namespace {

using plat::gfx::Color;
using plat::gfx::IDevice;
using plat::gfx::ITexture;
using plat::gfx::RecordedDraw;
using plat::gfx::ResourceType;
using plat::gfx::TransformType;
using velmor::test::kBlue;
using velmor::test::kGreen;
using velmor::test::kRed;
using velmor::test::kWhite;
using velmor::test::kYellow;

// Builds small worlds of NPCs, characters, corpses and monsters, runs RenderNameTags on a
// recording device and finds each tag again by the texture its quad was drawn with. Most tests
// take a mark, draw, collect the quads through NameQuads, MarkQuads or QuadsOf, and compare them
// with the point that Screen() works out for the owner's anchor. Tag textures are made while
// drawing, so tests that need one beforehand draw once before taking the mark. The duel, party,
// quest, war and target state lives in the global g_GameData, which the table-driven tests set
// again for each case and TearDown clears.
constexpr uint8_t kOwnCountry = 1;
constexpr uint8_t kOtherCountry = 2;

// A world whose shop signs write where they were asked for, and change the device's world
// transform as a sign's drawing may.
class TagWorld : public CWorldMgr {
public:
    // Each entry reads "id x y", followed by " depth" when the depth lies strictly between 0 and
    // 1. A sign asked for outside the depth range therefore fails a plain string comparison.
    std::vector<std::string> signs;
    using CWorldMgr::RenderNameTags;

protected:
    // Replaces the real sign drawing, so no sign texture is made here. The translation it leaves
    // in the world transform lets the tests see whether RenderNameTags puts the transform back
    // after a sign.
    void DrawShopSign(CCharacter& c, int x, int y, float depth) override {
        signs.push_back(std::to_string(c.objectId) + " " + std::to_string(x) + " " +
                        std::to_string(y) + (depth > 0.0f && depth < 1.0f ? " depth" : ""));
        CRenderDevice::Get().GetDevice()->SetTransform(TransformType::World,
                                                       plat::math::MatrixTranslation(1, 2, 3));
    }
};

// One quad as drawn: its top-left corner without the half-pixel shift, size, colour and depth.
struct TagQuad {
    float x, y, width, height;
    Color colour;
    float depth;
    // The texture coordinate at the quad's right edge. It tells a bar that is cut off from one
    // whose whole image is squeezed into a smaller width.
    float u1;
};

// Gives each test a world with the own player at the origin, the default camera, two monster rows
// and a separate texture for every mark and plate. Entities belong to world_ once added, and the
// pointers returned by the helpers serve only until the next ClearWorld.
class NameTagsTest : public EntityTest {
protected:
    static constexpr uint32_t kOwnId = 50;

    void SetUp() override {
        EntityTest::SetUp();
        // The two bar images are registered as files because the bar is loaded by path while its
        // tag is drawn, unlike the marks below, which are set straight into the world's sprites.
        AddFile("interface/Statusminibar/monster_hpbar_bg.tga",
                WriteTga(128, 8, SolidTexels(128, 8, 0xFF202020)));
        AddFile("interface/Statusminibar/monster_hpbar.tga",
                WriteTga(128, 8, SolidTexels(128, 8, 0xFFC02020)));
        LoadLists({Animated()}, true);  // with shaders: the reflective water can be made
        // A fatal check inside a helper leaves only that helper, so SetUp has to stop here itself
        // before it uses tables that may not be loaded.
        if (HasFatalFailure()) {
            return;
        }
        // Row 7 has attribute 2 and level 12, the own player's level. Row 8 has attribute 7, for
        // which no attribute mark is drawn. The marks and colour tests rely on these numbers.
        GameStateBuilder(g_GameData)
            .Character(kOwnId)
            .MonsterRows({Row(7, {{"attrib", 2}, {"level", 12}}), Row(8, {{"attrib", 7}})});
        for (uint16_t id : {7, 8}) {
            // GetMonsterInfo hands out a const row, and the row builder sets only numbers here, so
            // the name is written through a cast. Both rows share the name, which means that tests
            // tell monsters apart by their own tag textures and not by text.
            const_cast<MONSTER_INFO*>(g_GameData.m_DataFile.GetMonsterInfo(id))->name = "Wolf";
        }
        g_GameData.m_CharCountry = kOwnCountry;
        g_GameData.m_Level = 12;
        g_Settings.m_LoginServerAddress = "10.0.0.1";  // no debug names
        CRenderDevice& rd = CRenderDevice::Get();
        rd.SetDefaultView();
        rd.SetDefaultProjection();
        // The interface images, each its own texture.
        for (CSpriteImage& mark : world_.monsterMarks) {
            // Every image needs its own texture, because MarkQuads recognises a mark only by its
            // texture id. Two marks sharing one texture would be counted as each other.
            Image(mark, 32, 32);
        }
        Image(world_.partyMemberMark, 16, 16);
        Image(world_.partyLeaderMark, 16, 16);
        for (auto& set : world_.guildNameEffects) {
            for (CSpriteImage& plate : set) {
                Image(plate, 256, 64);
            }
        }
        // Added last, when the camera and the images are in place. Tests that want no own player
        // call Fresh(false), which also clears world_.myCharacter.
        own_ = Tagged(kOwnId, "Hero", {0.0f, 0.0f, 0.0f});
        world_.myCharacter = own_;
    }
    // g_GameData outlives the fixture, so whatever a test may have set is cleared here; a leftover
    // duel, party or tracked monster would change the tags of the next test. The world goes first,
    // before the base class takes down what it was built on.
    void TearDown() override {
        world_.ClearWorld(true);
        g_GameData.m_Duel = {};
        g_GameData.m_GuildWarState = 0;
        g_GameData.m_GuildWarEnemy = 0;
        g_GameData.ClearParty();
        g_GameData.m_TrackedQuestMonsters.clear();
        g_GameData.m_MapMarkIds.clear();
        g_GameData.m_TargetKind = 0;
        g_GameData.m_IsGameMaster = 0;
        EntityTest::TearDown();
    }

    // Makes a plain white texture of the given size. The sprite's width and height are set as
    // well, since the texture is assigned directly and nothing else fills them in.
    void Image(CSpriteImage& image, uint32_t width, uint32_t height) {
        image.m_pTexture = velmor::test::MakeTexture(*device_, width, height,
                                                     velmor::test::Picture(width * height, ~0u));
        image.m_fWidth = static_cast<float>(width);
        image.m_fHeight = static_cast<float>(height);
    }

    // A character in view at a point, of a death eater (no race drop) of the own country.
    CCharacter* Tagged(uint32_t id, const char* name, Vec3 at, uint8_t country = kOwnCountry) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->kind = kCharacterKindPlayer;
        c->name = name;
        c->country = country;
        // Race 3 keeps the standard heights, 1.3 above the feet when standing and 0.6 for a
        // corpse; the other races tested have lower ones.
        c->race = 3;
        c->position[0] = at.x;
        c->position[1] = at.y;
        c->position[2] = at.z;
        c->visible = 1;
        return world_.AddCharacter(std::move(c));
    }
    // Differs from Tagged in setting deathForm and in going into the world's corpse list, so it is
    // found with FindCorpse and not with FindCharacter.
    CCharacter* Corpse(uint32_t id, const char* name, Vec3 at, uint8_t country = kOwnCountry) {
        auto c = std::make_unique<CCharacter>();
        c->objectId = id;
        c->name = name;
        c->country = country;
        c->race = 3;
        c->position[0] = at.x;
        c->position[1] = at.y;
        c->position[2] = at.z;
        c->visible = 1;
        c->deathForm = 1;
        return world_.AddCorpse(std::move(c));
    }
    CNpc* TaggedNpc(uint32_t id, const char* name, Vec3 at) {
        auto n = std::make_unique<CNpc>();
        n->objectId = id;
        // The name is a fixed array, so it is copied with its size as the limit and always ends in
        // a terminator.
        std::snprintf(n->name, sizeof n->name, "%s", name);
        n->type = 7;  // no title
        n->typeId = 3;
        n->position = at;
        n->inView = 1;
        n->viewAlpha = 1.0f;
        // With hasModel at 0 the NPC counts as having nothing left to load, so it is tagged
        // without a model, and its tag stands at titleHeight above its position.
        n->hasModel = 0;
        n->titleHeight = 2.0f;
        return world_.AddNpc(std::move(n));
    }
    // objectId names this one monster and is what targets and map marks refer to; monsterId picks
    // its table row and is what tracked quests refer to. The hit points start at half, 500 of
    // 1000.
    CMonster* TaggedMonster(uint32_t objectId, uint16_t monsterId, Vec3 at) {
        auto m = std::make_unique<CMonster>();
        m->objectId = objectId;
        m->LoadType(monsterId);
        m->position = at;
        m->inView = 1;
        m->hp = 500;
        m->maxHp = 1000;
        m->height = 2.0f;
        return world_.AddMonster(std::move(m));
    }
    // An empty world, with the own player at the origin or without one.
    void Fresh(bool withOwn = true) {
        // The old own player goes with the cleared world, so own_ and myCharacter are both set
        // again below. Without an own player, both become null.
        world_.ClearWorld(true);
        own_ = withOwn ? Tagged(kOwnId, "Hero", {0.0f, 0.0f, 0.0f}) : nullptr;
        world_.myCharacter = own_;
    }
    // The new member is handed to the global party list, so each test that loops over cases calls
    // ClearParty before adding again.
    static void AddPartyMember(uint32_t id) {
        auto* member = new PARTY_DATA;
        member->memberId = id;
        g_GameData.m_PartyList.Add(member);
    }

    // Where a tag over the anchor lands: pulled 2 toward the eye and projected.
    static Vec3 Screen(Vec3 anchor) {
        CRenderDevice& rd = CRenderDevice::Get();
        // An anchor 10 from the eye is projected from 8 away on the same line, so the pixel hardly
        // moves while the depth comes nearer. The pixel is then cut to a whole number, as tags
        // stand on whole pixels; the depth is kept as it is.
        const Vec3 pulled = anchor + plat::math::Normalize(rd.m_vEyePt - anchor) * 2.0f;
        const Vec3 s = rd.ProjectToScreen(pulled);
        return {std::trunc(s.x), std::trunc(s.y), s.z};
    }

    // Vertex 0 is the top left corner and vertex 2 the bottom right one, so their difference is
    // the size. Half a pixel is added back to the corner, because quads are drawn shifted by -0.5:
    // a corner recorded at 99.5 is reported as 100.
    std::vector<TagQuad> QuadsOf(const ITexture* texture, size_t mark) const {
        std::vector<TagQuad> out;
        // An owner without a tag has no texture, and this counts as no quads, so tests can ask
        // about an untagged owner without a check of their own.
        if (texture == nullptr) {
            return out;
        }
        for (const RecordedDraw& d : device_->Draws(mark)) {
            if (d.textures[0] == texture->Id()) {
                out.push_back({d.Position(0).x + 0.5f, d.Position(0).y + 0.5f,
                               d.Position(2).x - d.Position(0).x, d.Position(2).y - d.Position(0).y,
                               d.Diffuse(0), d.Position(0).z, d.TexCoord(2).x});
            }
        }
        return out;
    }
    template <class Entity>
    std::vector<TagQuad> NameQuads(const Entity& e, size_t mark) const {
        // The texture is looked up when this is called, so it has to be called after the drawing:
        // a tag made or replaced by that pass is then found under its new texture.
        return QuadsOf(e.nameTag ? e.nameTag->texture.Get() : nullptr, mark);
    }
    std::vector<TagQuad> MarkQuads(const CSpriteImage& image, size_t mark) const {
        return QuadsOf(image.m_pTexture.Get(), mark);
    }

    TagWorld world_;
    CCharacter* own_ = nullptr;
};

// ---- NPCs ----

TEST_F(NameTagsTest, AnNpcIsTaggedInYellowAtItsTitleHeightOnlyOnceFullyFadedIn) {
    // Each of the three later cases changes one condition from the tagged one, so each condition
    // is shown to be enough on its own to hide the tag.
    struct Case {
        float viewAlpha;
        int32_t hasModel;
        int32_t inView;
        bool tagged;
    } const cases[] = {
        {1.0f, 0, 1, true},
        {0.99f, 0, 1, false},  // still fading in
        {1.0f, 1, 1, false},   // its model has not loaded
        {1.0f, 0, 0, false},
    };
    for (const Case& c : cases) {
        Fresh();
        CNpc* npc = TaggedNpc(900, "Smith", {1.0f, 0.0f, 6.0f});
        npc->viewAlpha = c.viewAlpha;
        npc->hasModel = c.hasModel;
        npc->inView = c.inView;
        // Taken just before the pass, so quads from earlier rounds are left out of the count.
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const auto quads = NameQuads(*npc, mark);
        ASSERT_EQ(quads.size(), c.tagged ? 1u : 0u) << c.viewAlpha << " " << c.hasModel;
        if (c.tagged) {
            const Vec3 at = Screen({1.0f, 2.0f, 6.0f});
            // The name is centred by taking half its width from the projected x, while y is the
            // top of the text. For a half width of 20 at x 100 the quad starts at 80.
            EXPECT_FLOAT_EQ(quads[0].x, at.x - static_cast<float>(npc->nameTagHalfWidth));
            EXPECT_FLOAT_EQ(quads[0].y, at.y);
            EXPECT_FLOAT_EQ(quads[0].depth, at.z);
            EXPECT_EQ(quads[0].colour, kYellow);
            EXPECT_EQ(npc->nameTagHalfWidth, GetTextWidth("Smith") / 2);
        }
    }
}

TEST_F(NameTagsTest, ATitledNpcsTagBringsItsTitle) {
    // An NPC of type 2 takes its title from message 5160. The message has to be set before the
    // first draw, because the title's texture is made there.
    SystemMessages().Set(5160, u"Gate guard");
    CNpc* guard = TaggedNpc(900, "Guard", {1.0f, 0.0f, 6.0f});
    guard->type = 2;
    world_.RenderNameTags();  // the title's texture is made on its first draw
    ASSERT_NE(guard->titleTexture, nullptr);
    const size_t mark = device_->Mark();
    world_.RenderNameTags();
    const auto titles = QuadsOf(guard->titleTexture->texture.Get(), mark);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].colour, CNpc::kTitleColour);
    EXPECT_EQ(NameQuads(*guard, mark).size(), 1u);
}

TEST_F(NameTagsTest, DebugNamesShowTheNpcsTypeAndIdWithoutALoginAddressOrForAGameMaster) {
    struct Case {
        const char* address;
        uint32_t gameMaster;
        // The texture's text cannot be read back, so the half width stands for it. The longer form
        // "Smith - ID: 7 3" carries the type 7 and then the typeId 3 given by TaggedNpc.
        int32_t expectedWidth;
    } const cases[] = {
        {"10.0.0.1", 0, GetTextWidth("Smith") / 2},
        {"", 0, GetTextWidth("Smith - ID: 7 3") / 2},
        {"10.0.0.1", 1, GetTextWidth("Smith - ID: 7 3") / 2},
    };
    for (const Case& c : cases) {
        Fresh();
        g_Settings.m_LoginServerAddress = c.address;
        g_GameData.m_IsGameMaster = c.gameMaster;
        CNpc* npc = TaggedNpc(900, "Smith", {1.0f, 0.0f, 6.0f});
        world_.RenderNameTags();
        ASSERT_NE(npc->nameTag, nullptr);
        EXPECT_EQ(npc->nameTagHalfWidth, c.expectedWidth) << c.address << " " << c.gameMaster;
    }
}

TEST_F(NameTagsTest, TheTargetedNpcHasTheTargetMarkOnBothSidesOfItsName) {
    CNpc* npc = TaggedNpc(900, "Smith", {1.0f, 0.0f, 6.0f});
    own_->targetId = 900;
    // The target id stays 900 in both rounds and only the kind changes from 3 to 0. Ids of
    // different kinds of object may be equal, so the id alone must not bring the marks.
    for (uint32_t kind : {3u, 0u}) {
        g_GameData.m_TargetKind = kind;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const auto marks = MarkQuads(world_.monsterMarks[0], mark);
        if (kind != 3) {
            EXPECT_TRUE(marks.empty()) << "a monster target of the same id is another object";
            continue;
        }
        const Vec3 at = Screen({1.0f, 2.0f, 6.0f});
        const float half = static_cast<float>(npc->nameTagHalfWidth);
        ASSERT_EQ(marks.size(), 2u);
        // The marks are placed from the edges of the name, 17 left of its start and 1 right of its
        // end. With the name centred at 100 and a half width of 20 they stand at 63 and 121.
        EXPECT_FLOAT_EQ(marks[0].x, at.x - half - 17.0f);
        EXPECT_FLOAT_EQ(marks[1].x, at.x + half + 1.0f);
        EXPECT_FLOAT_EQ(marks[0].y, at.y - 3.0f);
        EXPECT_FLOAT_EQ(marks[1].y, at.y - 3.0f);
    }
}

TEST_F(NameTagsTest, AnNpcsTitleStands15PixelsAboveItsNameAtTheTitleHeight) {
    SystemMessages().Set(5160, u"Gate guard");
    Fresh(false);
    CNpc* guard = TaggedNpc(900, "Guard", {1.0f, 0.0f, 6.0f});
    guard->type = 2;
    // A height other than the helper's 2.0 shows that both the name and the title follow
    // titleHeight.
    guard->titleHeight = 2.1f;
    world_.RenderNameTags();  // the title's texture is made on its first draw
    ASSERT_NE(guard->titleTexture, nullptr);
    const size_t mark = device_->Mark();
    world_.RenderNameTags();
    const auto names = NameQuads(*guard, mark);
    const auto titles = QuadsOf(guard->titleTexture->texture.Get(), mark);
    ASSERT_EQ(names.size(), 1u);
    ASSERT_EQ(titles.size(), 1u);
    const Vec3 at = Screen({1.0f, 2.1f, 6.0f});
    EXPECT_FLOAT_EQ(names[0].y, at.y);
    // The title is centred by its own width, not the name's, so the two start at different x but
    // share the centre and the depth.
    EXPECT_FLOAT_EQ(titles[0].x, at.x - static_cast<float>(GetTextWidth("Gate guard") / 2));
    EXPECT_FLOAT_EQ(titles[0].y, at.y - 15.0f)
        << "not from the NPC's feet at " << Screen(guard->position).y;
    EXPECT_FLOAT_EQ(titles[0].depth, at.z);
}

// An owner behind the camera, or so near its eye that the pull toward the eye passes it, has a
// projection mirrored across the screen (at the top left for one behind and above the eye); its
// tag is not drawn, while the same owner in front of the camera keeps its tag.
TEST_F(NameTagsTest, NoTagIsDrawnForAnOwnerBehindTheCameraOrWithinThePullOfItsEye) {
    SystemMessages().Set(5160, u"Gate guard");
    // The eye stands at (0, 1.5, -3) looking toward +z.
    struct Case {
        // In the last case the NPC's anchor is at (0.3, 1.5, -2), only about 1.04 from the eye, so
        // a pull of 2 carries it past the eye to the other side. The two cases before it are
        // behind the eye from the start.
        const char* what;
        Vec3 at;
        bool tagged;
    } const cases[] = {
        {"in front", {1.0f, 0.0f, 6.0f}, true},
        {"behind", {-1.0f, 0.0f, -9.0f}, false},
        {"beside and behind", {-4.0f, 0.0f, -3.5f}, false},
        {"within 2 of the eye", {0.3f, -0.5f, -2.0f}, false},
    };
    g_GameData.m_TargetKind = 1;  // no monster target: the quest monsters' part draws
    g_GameData.m_TrackedQuestMonsters = {7};
    for (const Case& c : cases) {
        Fresh();
        // With no target the wolf can only be tagged as a quest monster, which is the part being
        // tested.
        own_->targetId = kNoTarget;
        CNpc* npc = TaggedNpc(900, "Guard", c.at);
        npc->type = 2;  // with a title
        // The other owners stand within half a unit of the NPC, so one case puts all of them on
        // the same side of the camera, and each kind of tag is checked for it.
        CCharacter* other = Tagged(60, "Other", c.at + Vec3{0.5f, 0.0f, 0.0f});
        CCharacter* corpse = Corpse(300, "Fallen", c.at + Vec3{-0.5f, 0.0f, 0.0f});
        CMonster* wolf = TaggedMonster(77, 7, c.at + Vec3{0.0f, 0.0f, 0.5f});
        world_.RenderNameTags();  // the title's texture is made on its first draw
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const size_t expected = c.tagged ? 1u : 0u;
        EXPECT_EQ(NameQuads(*npc, mark).size(), expected) << c.what;
        // When no pass has drawn the title its texture may not exist, and that counts as zero
        // quads, just like a texture that exists but was not drawn.
        EXPECT_EQ(npc->titleTexture == nullptr
                      ? 0u
                      : QuadsOf(npc->titleTexture->texture.Get(), mark).size(),
                  expected)
            << c.what << ": the title";
        EXPECT_EQ(NameQuads(*other, mark).size(), expected) << c.what << ": a character";
        EXPECT_EQ(NameQuads(*corpse, mark).size(), expected) << c.what << ": a corpse";
        EXPECT_EQ(NameQuads(*wolf, mark).size(), expected) << c.what << ": a quest monster";
        for (const TagQuad& q : NameQuads(*npc, mark)) {
            EXPECT_GE(q.depth, 0.0f) << c.what;
            EXPECT_LE(q.depth, 1.0f) << c.what;
        }
    }
}

// A townsman standing idle with its model loaded: frame after frame (each with the NPC's own
// update, animation and drawing, ten seconds of them) its name and title stand on the same
// pixels, at the height its model gives.
TEST_F(NameTagsTest, AnIdleNpcsNameAndTitleStandStillFrameAfterFrame) {
    SystemMessages().Set(5166, u"Meadow folk");
    Fresh(false);
    CNpc* npc = TaggedNpc(900, "Elder", {1.0f, 0.0f, 6.0f});
    npc->type = 8;  // put on the ground every frame
    // Its target position equals its position, so it has nowhere to walk and any movement of the
    // tag would come from the animation or the height.
    npc->targetPosition = npc->position;
    npc->hasModel = 1;
    CMonsterModel* entry = NpcModelList().GetModel(0);
    ASSERT_NE(entry, nullptr);
    npc->model = entry->Acquire();
    ASSERT_TRUE(npc->ModelLoaded());
    const float frameTime = g_fFrameElapsedTime;
    // 300 frames of a thirtieth of a second make the ten seconds. The old frame time is kept,
    // because the value is global, and put back after the loop.
    g_fFrameElapsedTime = 1.0f / 30.0f;
    std::vector<TagQuad> names, titles;
    for (int frame = 0; frame < 300; ++frame) {
        // The order is that of a real frame: the NPC is updated, animated and drawn before its
        // tag, so a tag height disturbed by any of these steps would show up.
        npc->Update();
        npc->UpdateAnimation();
        npc->Render();
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const auto name = NameQuads(*npc, mark);
        const auto title = npc->titleTexture == nullptr
                               ? std::vector<TagQuad>{}
                               : QuadsOf(npc->titleTexture->texture.Get(), mark);
        ASSERT_EQ(name.size(), 1u) << "frame " << frame;
        names.push_back(name[0]);
        if (frame > 0) {  // the title's texture is made on the first frame
            ASSERT_EQ(title.size(), 1u) << "frame " << frame;
            titles.push_back(title[0]);
        }
    }
    g_fFrameElapsedTime = frameTime;
    // The expected height comes from the model entry and not from npc->titleHeight, which the
    // helper had set to 2. This shows that the loaded model replaced that value.
    const Vec3 at = Screen(npc->position + Vec3{0.0f, entry->m_fHeight + 0.3f, 0.0f});
    EXPECT_FLOAT_EQ(names[0].y, at.y) << "the model's height and 0.3 above the feet";
    for (size_t i = 1; i < names.size(); ++i) {
        // Compared exactly, without a tolerance, since even one pixel of change between frames
        // would be seen as trembling.
        EXPECT_EQ(names[i].x, names[0].x) << "frame " << i;
        EXPECT_EQ(names[i].y, names[0].y) << "frame " << i;
    }
    for (const TagQuad& title : titles) {
        EXPECT_EQ(title.x, titles[0].x);
        EXPECT_EQ(title.y, names[0].y - 15.0f);
    }
}

// ---- Corpses ----

TEST_F(NameTagsTest, ACorpsesNameColourFollowsInvisibilityCountryDuelAndWar) {
    // The cases also fix which rule wins. Invisible beats a foreign country (blue), a duel beats
    // invisible (red), and a disguise hides the foreign country (white). A guild war colours the
    // name only when the corpse's warFighter is set.
    struct Case {
        const char* what;
        uint8_t country;
        uint8_t invisible;
        uint8_t disguise;
        bool duel;
        bool war;
        uint8_t warFighter;
        Color colour;
    } const cases[] = {
        {"own country", kOwnCountry, 0, 0, false, false, 0, kWhite},
        {"invisible", kOtherCountry, 1, 0, false, false, 0, kBlue},
        {"other country", kOtherCountry, 0, 0, false, false, 0, kRed},
        {"other country disguised", kOtherCountry, 0, 11, false, false, 0, kWhite},
        {"duel opponent", kOwnCountry, 0, 0, true, false, 0, kRed},
        {"invisible duel opponent", kOwnCountry, 1, 0, true, false, 0, kRed},
        {"war enemy fighting", kOwnCountry, 0, 0, false, true, 1, kRed},
        {"war enemy not fighting", kOwnCountry, 0, 0, false, true, 0, kWhite},
    };
    for (const Case& c : cases) {
        Fresh();
        CCharacter* corpse = Corpse(300, "Fallen", {0.0f, 0.0f, 6.0f}, c.country);
        corpse->invisible = c.invisible;
        corpse->disguise = c.disguise;
        // The guild is the war enemy's in every case, so only the war state and warFighter decide.
        // In the same way the duel opponent's id is always 300, and only duelState turns the duel
        // on.
        corpse->guildId = 77;
        corpse->warFighter = c.warFighter;
        g_GameData.m_Duel.duelState = c.duel ? 2 : 0;
        g_GameData.m_Duel.duelOpponentId = 300;
        g_GameData.m_GuildWarState = c.war ? kGuildWarFought : 0;
        g_GameData.m_GuildWarEnemy = 77;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const auto quads = NameQuads(*corpse, mark);
        ASSERT_EQ(quads.size(), 1u) << c.what;
        EXPECT_EQ(quads[0].colour, c.colour) << c.what;
    }
}

TEST_F(NameTagsTest, ACorpseLiesLowerForOtherRacesAndARenamedOneGetsANewTexture) {
    for (uint8_t race : {3, 0}) {
        Fresh();
        CCharacter* corpse = Corpse(300, "Fallen", {0.0f, 0.0f, 6.0f});
        corpse->race = race;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const auto quads = NameQuads(*corpse, mark);
        ASSERT_EQ(quads.size(), 1u);
        // The anchor is 0.6 above the ground for race 3 and 0.4 for race 0.
        const Vec3 at = Screen({0.0f, race == 3 ? 0.6f : 0.4f, 6.0f});
        EXPECT_FLOAT_EQ(quads[0].y, at.y) << int{race};
    }
    // This is the corpse of the last round, still in the world with a texture made for "Fallen".
    CCharacter* corpse = world_.FindCorpse(300);
    const ITexture* before = corpse->nameTag->texture.Get();
    corpse->name = "Risen";
    const size_t mark = device_->Mark();
    world_.RenderNameTags();
    ASSERT_NE(corpse->nameTag, nullptr);
    EXPECT_NE(corpse->nameTag->texture.Get(), before);
    // nameTagText holds the text the current texture shows. Comparing it with the name is how a
    // rename can be noticed, so both must change together, along with the half width used for
    // centring.
    EXPECT_EQ(corpse->nameTagText, "Risen");
    EXPECT_EQ(corpse->nameTagHalfWidth, GetTextWidth("Risen") / 2);
    EXPECT_EQ(NameQuads(*corpse, mark).size(), 1u);
}

TEST_F(NameTagsTest, UserNameOffHidesOtherCharactersAndCorpsesButNotTheOwnName) {
    struct Case {
        // MY_NAME decides only about the own name, and USER_NAME about other characters and
        // corpses together. All four combinations are tried, so neither setting can depend on the
        // other unnoticed.
        int32_t myName, userName;
        size_t own, other, corpse;
    } const cases[] = {{1, 1, 1, 1, 1}, {1, 0, 1, 0, 0}, {0, 1, 0, 1, 1}, {0, 0, 0, 0, 0}};
    CCharacter* other = Tagged(60, "Other", {2.0f, 0.0f, 8.0f});
    CCharacter* corpse = Corpse(300, "Fallen", {-2.0f, 0.0f, 6.0f});
    world_.RenderNameTags();  // every texture made once
    for (const Case& c : cases) {
        g_Settings.USER.MY_NAME = c.myName;
        g_Settings.USER.USER_NAME = c.userName;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        EXPECT_EQ(NameQuads(*own_, mark).size(), c.own) << c.myName << c.userName;
        EXPECT_EQ(NameQuads(*other, mark).size(), c.other) << c.myName << c.userName;
        EXPECT_EQ(NameQuads(*corpse, mark).size(), c.corpse) << c.myName << c.userName;
    }
}

// ---- Characters ----

TEST_F(NameTagsTest, ACharactersNameColourAndTextFollowItsStateAndTitle) {
    // The defaults describe a plain character of the own country, so each case names only what it
    // changes. A titleOn of 1 with titleFlags of 4 leaves the name white, as the plain case shows.
    struct Case {
        const char* what;
        uint8_t country = kOwnCountry;
        uint8_t invisible = 0;
        uint8_t disguise = 0;
        bool party = false;
        bool duel = false;
        uint8_t nameReplace = 0;
        uint8_t titleFlags = 4;
        int32_t titleOn = 1;
        Color colour = kWhite;
        std::string text = "Other";
    };
    // Invisible beats party membership, and a foreign country beats it too. A title colour applies
    // for flags 1 and 2, even abroad, but only while titleOn is set. A replaced name is yellow
    // whatever the country, and its text comes from the system messages: 4 reads 5290 and 6 reads
    // 5292.
    const Case cases[] = {
        {.what = "plain"},
        {.what = "invisible", .invisible = 1, .party = true, .colour = kBlue},
        {.what = "party member", .party = true, .colour = kGreen},
        {.what = "party member abroad", .country = kOtherCountry, .party = true, .colour = kRed},
        {.what = "disguised foreigner", .country = kOtherCountry, .disguise = 12},
        {.what = "duel opponent", .duel = true, .colour = kRed},
        {.what = "title colour", .titleFlags = 1, .colour = 0xFF123456},
        {.what = "title pulse", .country = kOtherCountry, .titleFlags = 2, .colour = 0xFF123456},
        {.what = "title off", .titleFlags = 1, .titleOn = 0},
        {.what = "replaced 4", .nameReplace = 4, .colour = kYellow, .text = "Masked"},
        {.what = "replaced 6",
         .country = kOtherCountry,
         .nameReplace = 6,
         .colour = kYellow,
         .text = "Hidden one"},
    };
    SystemMessages().Set(5290, u"Masked");
    SystemMessages().Set(5292, u"Hidden one");
    for (const Case& c : cases) {
        Fresh(false);
        // The party is global and is not emptied by Fresh, so without this a member added for one
        // case would colour the names of the later ones.
        g_GameData.ClearParty();
        CCharacter* other = Tagged(60, "Other", {0.0f, 0.0f, 8.0f}, c.country);
        other->invisible = c.invisible;
        other->disguise = c.disguise;
        other->nameReplace = c.nameReplace;
        other->titleOn = c.titleOn;
        other->titleFlags = c.titleFlags;
        other->titleColour = 0xFF123456;
        if (c.party) {
            AddPartyMember(60);
        }
        g_GameData.m_Duel.duelState = c.duel ? 2 : 0;
        g_GameData.m_Duel.duelOpponentId = 60;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const auto quads = NameQuads(*other, mark);
        ASSERT_EQ(quads.size(), 1u) << c.what;
        EXPECT_EQ(quads[0].colour, c.colour) << c.what;
        EXPECT_EQ(other->nameTagText, c.text) << c.what;
        // Drawing a tag leaves nameListed at 0, whichever colour or text was chosen.
        EXPECT_EQ(other->nameListed, 0) << c.what;
    }
}

TEST_F(NameTagsTest, ACharactersTagStandsAboveItsBodyRideOrShape) {
    struct Case {
        const char* what;
        uint8_t race = 3;
        int32_t state = 0;
        float rideHeight = 0.0f;
        float shapeHeight = 0.0f;
        uint8_t mountStyle = 0;
        uint8_t mountKind = 0;
        // The height of the tag above the character's position. A ride or shape replaces the
        // body's height with its own less 0.9: a ride of 2.5 gives 1.6, and a mounted character
        // gets 0.5 more, 2.1. Ride style 1, and style 3 without a ride model, fall back to the
        // standing 1.3.
        float rise = 1.3f;
    };
    const Case cases[] = {
        {.what = "standing"},
        {.what = "other race", .race = 1, .rise = 1.1f},
        {.what = "dead", .state = 4, .rise = 0.6f},
        {.what = "seated elf", .race = 1, .state = 7, .rise = 0.4f},
        {.what = "ride", .rideHeight = 2.5f, .rise = -0.9f + 2.5f},
        {.what = "ride of style 1", .rideHeight = 2.5f, .mountStyle = 1},
        {.what = "shape of style 2", .shapeHeight = 3.0f, .mountStyle = 2, .rise = -0.9f + 3.0f},
        {.what = "mounted", .rideHeight = 2.5f, .mountKind = 1, .rise = -0.9f + 2.5f + 0.5f},
        {.what = "mount of style 3", .mountStyle = 3, .mountKind = 1},
    };
    for (const Case& c : cases) {
        Fresh(false);
        // The character stands at height 1 and not 0, so the rise must be added to its own height
        // for the check to pass.
        CCharacter* other = Tagged(60, "Other", {0.0f, 1.0f, 8.0f});
        other->race = c.race;
        other->state = c.state;
        other->mountStyle = c.mountStyle;
        other->mountKind = c.mountKind;
        if (c.rideHeight > 0.0f) {
            // Only the height of the ride matters here, so an otherwise empty monster is enough.
            // The same holds for the shape model below.
            other->rideModel = new CMonster;
            other->rideModel->height = c.rideHeight;
        }
        if (c.shapeHeight > 0.0f) {
            other->shapeModel = new CMonster;
            other->shapeModel->height = c.shapeHeight;
        }
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const auto quads = NameQuads(*other, mark);
        ASSERT_EQ(quads.size(), 1u) << c.what;
        const Vec3 at = Screen({0.0f, 1.0f + c.rise, 8.0f});
        EXPECT_FLOAT_EQ(quads[0].y, at.y) << c.what;
        EXPECT_FLOAT_EQ(quads[0].x, at.x - static_cast<float>(other->nameTagHalfWidth)) << c.what;
    }
}

TEST_F(NameTagsTest, APassengerTakesItsCarriersRideHeightAndSits15PixelsLower) {
    Fresh(false);
    // The carrier stands 5 to the side, so the check shows that only its ride height is borrowed,
    // while the rider's own position places the tag.
    CCharacter* carrier = Tagged(60, "Carrier", {5.0f, 1.0f, 8.0f});
    carrier->rideModel = new CMonster;
    carrier->rideModel->height = 2.0f;
    CCharacter* rider = Tagged(61, "Rider", {0.0f, 1.0f, 8.0f});
    rider->passenger = 1;
    rider->passengerId = 60;
    const size_t mark = device_->Mark();
    world_.RenderNameTags();
    const auto quads = NameQuads(*rider, mark);
    ASSERT_EQ(quads.size(), 1u);
    // The rider's ground height 1, less 0.9, plus the carrier's ride of 2 gives an anchor at 2.1.
    // The 15 pixels are added on the screen afterwards, which keeps the rider's tag clear of the
    // carrier's.
    const Vec3 at = Screen({0.0f, 1.0f - 0.9f + 2.0f, 8.0f});
    EXPECT_FLOAT_EQ(quads[0].y, at.y + 15.0f);
}

TEST_F(NameTagsTest, HiddenAndHalfFadedCharactersHaveNoTag) {
    struct Case {
        const char* what;
        uint8_t stealth = 0;
        uint8_t country = kOwnCountry;
        uint8_t invisible = 0;
        bool duel = false;
        float alpha = 1.0f;
        uint32_t visible = 1;
        // False by default, so each case that does not say otherwise expects no tag. Stealth of 1
        // hides a foreigner but not someone of the own country, and a duel opponent is hidden only
        // when in stealth as well.
        bool tagged = false;
    };
    const Case cases[] = {
        {.what = "in stealth abroad", .stealth = 1, .country = kOtherCountry},
        {.what = "in stealth at home", .stealth = 1, .tagged = true},
        {.what = "invisible in stealth", .stealth = 2, .invisible = 1},
        {.what = "duel opponent in stealth", .stealth = 2, .duel = true},
        {.what = "duel opponent", .duel = true, .tagged = true},
        {.what = "fading", .alpha = 0.5f},
        {.what = "out of view", .visible = 0},
    };
    for (const Case& c : cases) {
        Fresh(false);
        CCharacter* other = Tagged(60, "Other", {0.0f, 0.0f, 8.0f}, c.country);
        other->stealth = c.stealth;
        other->invisible = c.invisible;
        other->alpha = c.alpha;
        other->visible = c.visible;
        g_GameData.m_Duel.duelState = c.duel ? 2 : 0;
        g_GameData.m_Duel.duelOpponentId = 60;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        EXPECT_EQ(NameQuads(*other, mark).size(), c.tagged ? 1u : 0u) << c.what;
    }
}

TEST_F(NameTagsTest, ARenamedCharacterGetsANewNameTextureOnTheNextFrame) {
    CCharacter* other = Tagged(60, "Other", {0.0f, 0.0f, 8.0f});
    world_.RenderNameTags();
    ASSERT_NE(other->nameTag, nullptr);
    // The same texture after a second pass shows that a tag is made once and then reused. Only a
    // changed name leads to a new one.
    const ITexture* first = other->nameTag->texture.Get();
    world_.RenderNameTags();
    EXPECT_EQ(other->nameTag->texture.Get(), first) << "kept while the name stays";
    other->name = "Renamed fellow";
    const size_t mark = device_->Mark();
    world_.RenderNameTags();
    EXPECT_NE(other->nameTag->texture.Get(), first);
    EXPECT_EQ(other->nameTagHalfWidth, GetTextWidth("Renamed fellow") / 2);
    EXPECT_EQ(NameQuads(*other, mark).size(), 1u);
}

TEST_F(NameTagsTest, PartyAndTargetMarksStandBesideTheName) {
    struct Case {
        const char* what;
        uint32_t leader;
        int32_t emblem;
        bool leaderMark;
        // An emblem moves the mark 6 further left. With the name centred at 100 and a half width
        // of 20, the mark stands at 69 without an emblem and at 63 with one.
        float shift;
    } const cases[] = {{"member", 0, 0, false, 0.0f},
                       {"leader", 60, 0, true, 0.0f},
                       {"member with an emblem", 0, 5, false, -6.0f}};
    for (const Case& c : cases) {
        Fresh(false);
        g_GameData.ClearParty();
        AddPartyMember(60);
        g_GameData.m_PartyLeaderId = c.leader;
        CCharacter* other = Tagged(60, "Other", {0.0f, 0.0f, 8.0f});
        other->guildEmblem = c.emblem;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const auto leader = MarkQuads(world_.partyLeaderMark, mark);
        const auto member = MarkQuads(world_.partyMemberMark, mark);
        // The leader's mark takes the place of the member's mark, so a party character shows
        // exactly one of the two.
        ASSERT_EQ(leader.size(), c.leaderMark ? 1u : 0u) << c.what;
        ASSERT_EQ(member.size(), c.leaderMark ? 0u : 1u) << c.what;
        const TagQuad& drawn = c.leaderMark ? leader[0] : member[0];
        const Vec3 at = Screen({0.0f, 1.3f, 8.0f});
        EXPECT_FLOAT_EQ(drawn.x,
                        at.x - static_cast<float>(other->nameTagHalfWidth) + c.shift - 11.0f)
            << c.what;
        EXPECT_FLOAT_EQ(drawn.y, at.y - 3.0f) << c.what;
    }

    // The own player's target gets the target mark on both sides; a replaced name none.
    own_ = Tagged(kOwnId, "Hero", {});
    world_.myCharacter = own_;
    g_GameData.m_TargetKind = 2;
    own_->targetId = 60;
    for (uint8_t replace : {0, 5}) {
        // A replaced name hides both kinds of mark, so neither the party nor the target gives away
        // who is behind it.
        world_.FindCharacter(60)->nameReplace = replace;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        EXPECT_EQ(MarkQuads(world_.monsterMarks[0], mark).size(), replace == 0 ? 2u : 0u);
        EXPECT_EQ(MarkQuads(world_.partyMemberMark, mark).size(), replace == 0 ? 1u : 0u);
    }
}

TEST_F(NameTagsTest, GuildNamesStandOnTheirTopGuildPlateOrPlainUnderTheName) {
    // A plate needs both a topGuildRank and a guildRank below 3: the third case has a topGuildRank
    // of 1 and still gets none. With a plate the guild name stands 20 pixels above the name,
    // without one 15.
    struct Case {
        const char* what;
        uint8_t guildRank;
        uint32_t topGuildRank;
        uint8_t country;
        bool plate;
        float dy;
        Color colour;
    } const cases[] = {
        {"top guild master", 0, 1, kOwnCountry, true, -20.0f, 0xFFE0AFFA},
        {"top guild member", 2, 3, kOwnCountry, true, -20.0f, 0xFFE4E4E4},
        {"other guild", 3, 1, kOwnCountry, false, -15.0f, 0xFFE4E4E4},
        {"other guild abroad", 3, 0, kOtherCountry, false, -15.0f, 0xFFB84133},
    };
    for (const Case& c : cases) {
        Fresh(false);
        CCharacter* other = Tagged(60, "Other", {0.0f, 0.0f, 8.0f}, c.country);
        // The disguise does not affect the guild name, which still takes its foreign colour in the
        // last case.
        other->disguise = 11;  // a white name whatever the country
        other->guildName = "Wardens";
        other->guildRank = c.guildRank;
        other->topGuildRank = c.topGuildRank;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        ASSERT_NE(other->guildTag, nullptr) << c.what;
        const auto guild = QuadsOf(other->guildTag->texture.Get(), mark);
        ASSERT_EQ(guild.size(), 1u) << c.what;
        const Vec3 at = Screen({0.0f, 1.3f, 8.0f});
        EXPECT_FLOAT_EQ(guild[0].x, at.x - static_cast<float>(GetTextWidth("Wardens") / 2))
            << c.what;
        EXPECT_FLOAT_EQ(guild[0].y, at.y + c.dy) << c.what;
        EXPECT_EQ(guild[0].colour, c.colour) << c.what;
        // The first index is the guild rank, limited to 2 because the ranks from 2 upward share a
        // row; the second is the top guild's rank. For rank 3 this picks a plate only to show that
        // it was not drawn.
        const CSpriteImage& plate =
            world_.guildNameEffects[std::min<int>(c.guildRank, 2)][c.topGuildRank];
        const auto plates = MarkQuads(plate, mark);
        ASSERT_EQ(plates.size(), c.plate ? 1u : 0u) << c.what;
        if (c.plate) {
            // The plate is placed at a fixed offset from the anchor, 100 left and 50 up, whatever
            // the width of the guild name on it.
            EXPECT_FLOAT_EQ(plates[0].x, at.x - 100.0f);
            EXPECT_FLOAT_EQ(plates[0].y, at.y - 50.0f);
        }
    }
    // A replaced name hides the guild name.
    CCharacter* other = world_.FindCharacter(60);
    // The character of the last round already has its guild texture, so the empty result means
    // that the texture was not drawn, not that it was never made.
    other->nameReplace = 4;
    const size_t mark = device_->Mark();
    world_.RenderNameTags();
    EXPECT_TRUE(QuadsOf(other->guildTag->texture.Get(), mark).empty());
}

TEST_F(NameTagsTest, AnOpenShopShowsItsSignAboveTheNameAndAClosedOneFreesIt) {
    Fresh(false);
    CCharacter* other = Tagged(60, "Other", {0.0f, 0.0f, 8.0f});
    other->shopOpen = 1;
    world_.RenderNameTags();
    const Vec3 at = Screen({0.0f, 1.3f, 8.0f});
    ASSERT_EQ(world_.signs.size(), 1u);
    // Built in the same form as DrawShopSign writes it. The anchor is cut to whole pixels first
    // and then moved up by 40, and " depth" asks for a depth inside the range.
    EXPECT_EQ(world_.signs[0], "60 " + std::to_string(static_cast<int>(at.x)) + " " +
                                   std::to_string(static_cast<int>(at.y) - 40) + " depth");
    other->shopOpen = 0;
    // TagWorld's sign drawing makes no texture, so one is put in by hand to give the closed shop
    // something to free. The count of signs staying at 1 shows that the second pass drew none.
    other->signTag = std::make_unique<TextTexture>();
    world_.RenderNameTags();
    EXPECT_EQ(world_.signs.size(), 1u);
    EXPECT_EQ(other->signTag, nullptr);
}

TEST_F(NameTagsTest, TheTitleTextStandsInWhite30PixelsAboveTheName) {
    Fresh(false);
    CCharacter* other = Tagged(60, "Other", {0.0f, 0.0f, 8.0f});
    std::snprintf(other->titleText, sizeof other->titleText, "%s", "the Brave");
    struct Case {
        int32_t titleOn;
        uint8_t flags;
        // The text is shown only for titleOn equal to 1 with flags of 4. A titleOn of 2 does not
        // count as on, and flags of 1 colour the name instead.
        bool shown;
    } const cases[] = {{1, 4, true}, {1, 1, false}, {0, 4, false}, {2, 4, false}};
    for (const Case& c : cases) {
        other->titleOn = c.titleOn;
        other->titleFlags = c.flags;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        if (!c.shown) {
            // The first case made the texture, and it may be kept or dropped when the title goes
            // off. Either is accepted, as long as it is not drawn.
            EXPECT_TRUE(other->titleTexture == nullptr ||
                        QuadsOf(other->titleTexture->texture.Get(), mark).empty())
                << c.titleOn << " " << int{c.flags};
            continue;
        }
        ASSERT_NE(other->titleTexture, nullptr);
        const auto quads = QuadsOf(other->titleTexture->texture.Get(), mark);
        ASSERT_EQ(quads.size(), 1u);
        const Vec3 at = Screen({0.0f, 1.3f, 8.0f});
        EXPECT_FLOAT_EQ(quads[0].x, at.x - static_cast<float>(GetTextWidth("the Brave") / 2));
        EXPECT_FLOAT_EQ(quads[0].y, at.y - 30.0f);
        EXPECT_EQ(quads[0].colour, kWhite);
    }
}

TEST_F(NameTagsTest, EveryTagPutsTheDevicesTransformsBack) {
    Fresh(false);
    CCharacter* other = Tagged(60, "Other", {0.0f, 0.0f, 8.0f});
    other->shopOpen = 1;  // the sign moves the world transform
    // Three different matrices, none of them the identity or the sign's own translation, so a
    // transform reset to a default or left by the sign cannot pass for one that was put back.
    const plat::math::Matrix world = plat::math::MatrixTranslation(7, 8, 9);
    const plat::math::Matrix view = plat::math::MatrixTranslation(0, 0, 1);
    IDevice& device = *device_;
    device.SetTransform(TransformType::World, world);
    device.SetTransform(TransformType::View, view);
    const plat::math::Matrix projection = device.GetTransform(TransformType::Projection);
    world_.RenderNameTags();
    // Makes sure that the sign was drawn; otherwise nothing would have moved the world transform
    // and the next check would prove little.
    ASSERT_EQ(world_.signs.size(), 1u);
    EXPECT_EQ(device.GetTransform(TransformType::World), world);
    EXPECT_EQ(device.GetTransform(TransformType::View), view);
    EXPECT_EQ(device.GetTransform(TransformType::Projection), projection);
}

// A crowd's tags drawn one after another: plain ones, then a guild name, a shop sign (which
// moves the world transform), a party mark, a title and a renamed one between them; every draw
// of two frames sees the same device state as when each tag set all its states itself (the
// digest was taken from that drawing).
TEST_F(NameTagsTest, ARunOfTagsDrawsEachTagInTheStateItsOwnDrawSets) {
    Fresh(false);
    g_GameData.ClearParty();
    AddPartyMember(66);
    for (uint32_t i = 0; i < 10; ++i) {
        const std::string name = "Walker" + std::to_string(i);
        // The ten stand one unit apart, from x -5 to 4, and the special ones have plain
        // neighbours, so state left behind by a guild name, a sign or a mark would reach an
        // ordinary tag next.
        Tagged(60 + i, name.c_str(), {static_cast<float>(i) - 5.0f, 0.0f, 8.0f});
    }
    world_.FindCharacter(63)->guildName = "Guild";
    world_.FindCharacter(63)->guildRank = 3;
    world_.FindCharacter(65)->shopOpen = 1;
    CCharacter* titled = world_.FindCharacter(68);
    titled->titleOn = 1;
    titled->titleFlags = 0xFF;
    std::snprintf(titled->titleText, sizeof titled->titleText, "%s", "Brave");
    // The first pass makes the textures while drawing and the second mostly reuses them, with a
    // new one for the renamed character. Both passes enter the digest.
    world_.RenderNameTags();
    world_.FindCharacter(61)->name = "Renamed";
    world_.RenderNameTags();
    const std::vector<std::string> draws = velmor::test::DrawsWithState(device_->Events());
    // Ten names in two passes give at least 20 draws, so a digest over too few draws is caught
    // here with a clearer message.
    ASSERT_GE(draws.size(), 20u);
    // The digest covers the draws and their device state, so a change in the order of the tags,
    // their text or their placing alters it too, not only a wrong state.
    EXPECT_EQ(velmor::test::LinesDigest(draws), 16950494129211212199ull);
}

// ---- Monsters ----

TEST_F(NameTagsTest, TheHitPointBarFillsUpTo93PixelsOfItsImage) {
    // The width is hp * 93 / maxHp cut to a whole number and kept within 0 to 93: 500 of 1000
    // gives 46.5, so 46. A maxHp of zero or less gives 0 instead of dividing. In the last case
    // 2000000000 * 93 does not fit in 32 bits, so the product must be formed in a wider type.
    struct Case {
        int32_t hp, maxHp, width;
    } const cases[] = {{0, 1000, 0},     {500, 1000, 46}, {1000, 1000, 93},
                       {1500, 1000, 93}, {-20, 1000, 0},  {500, 0, 0},
                       {5, -3, 0},       {1, 93, 1},      {2000000000, 2100000000, 88}};
    for (const Case& c : cases) {
        EXPECT_EQ(MonsterHpBarWidth(c.hp, c.maxHp), c.width) << c.hp << "/" << c.maxHp;
    }

    g_GameData.m_TargetKind = 0;
    // Four cases are enough for the drawing: an empty bar, a half one, one above its maximum and
    // one without a maximum.
    for (const Case& c : {cases[0], cases[1], cases[3], cases[5]}) {
        Fresh();
        CMonster* wolf = TaggedMonster(1007, 7, {0.0f, 0.0f, 8.0f});
        wolf->hp = c.hp;
        wolf->maxHp = c.maxHp;
        own_->targetId = 1007;
        world_.RenderNameTags();  // the name textures made
        // The bar's images are loaded for the pass and released after it. Counting once the name
        // textures exist makes an image that stays behind show up as a higher count.
        const uint32_t textures = device_->LiveCount(ResourceType::Texture);
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        EXPECT_EQ(device_->LiveCount(ResourceType::Texture), textures)
            << "the bar's images go after the tag";
        const Vec3 at = Screen({0.0f, 2.0f, 8.0f});
        const float left = at.x - static_cast<float>(wolf->nameTagHalfWidth);
        // The background and the bar: the 128 x 8 quads that are not marks or names.
        std::vector<TagQuad> bars;
        for (const RecordedDraw& d : device_->Draws(mark)) {
            const float h = d.Position(2).y - d.Position(0).y;
            // The bar's textures are gone by now, so its quads are found by their height of 8,
            // which comes from the image files registered in SetUp.
            if (h == 8.0f) {
                bars.push_back({d.Position(0).x + 0.5f, d.Position(0).y + 0.5f,
                                d.Position(2).x - d.Position(0).x, h, d.Diffuse(0), d.Position(0).z,
                                d.TexCoord(2).x});
            }
        }
        // The background is drawn in every case, while an empty bar adds no quad of its own.
        ASSERT_EQ(bars.size(), c.width > 0 ? 2u : 1u) << c.hp << "/" << c.maxHp;
        EXPECT_FLOAT_EQ(bars[0].x, left);
        EXPECT_FLOAT_EQ(bars[0].y, at.y + 15.0f);
        EXPECT_FLOAT_EQ(bars[0].width, 128.0f);
        if (c.width > 0) {
            EXPECT_FLOAT_EQ(bars[1].x, left + 1.0f);
            EXPECT_FLOAT_EQ(bars[1].y, at.y + 16.0f);
            EXPECT_FLOAT_EQ(bars[1].width, static_cast<float>(c.width));
            // A bar of 46 pixels uses 46 / 128 of its image, about 0.36, so the image is cut off
            // at the right and keeps its scale.
            EXPECT_FLOAT_EQ(bars[1].u1, static_cast<float>(c.width) / 128.0f);
        }
    }
}

TEST_F(NameTagsTest, QuestAndMarkedMonstersNearbyAreTaggedInTheirLevelColour) {
    // The defaults describe a monster that is tagged because of a quest. Each later case breaks
    // one condition: the distance of 50, the view, the fading, the death, or being the target,
    // which the target's own part handles.
    struct Case {
        const char* what;
        bool quest = true;
        bool marked = false;
        float z = 8.0f;
        int32_t inView = 1;
        float alpha = 1.0f;
        int32_t action = 0;
        bool target = false;
        bool tagged = true;
    };
    const Case cases[] = {
        {.what = "quest target"},
        {.what = "marked", .quest = false, .marked = true},
        {.what = "neither", .quest = false, .tagged = false},
        {.what = "beyond 50", .z = 51.0f, .tagged = false},
        {.what = "out of view", .inView = 0, .tagged = false},
        {.what = "faded", .alpha = 0.005f, .tagged = false},
        {.what = "dead", .action = kMonsterActionDead, .tagged = false},
        {.what = "the target", .target = true, .tagged = false},
    };
    g_GameData.m_TargetKind = 1;  // no monster target: only the quest part draws
    for (const Case& c : cases) {
        Fresh();
        g_GameData.m_TrackedQuestMonsters.clear();
        g_GameData.m_MapMarkIds.clear();
        // When the monster is not wanted, another id goes in, so the list is not empty and the
        // test shows that the ids are compared.
        g_GameData.m_TrackedQuestMonsters.insert(c.quest ? 7u : 99u);
        if (c.marked) {
            // Map marks hold the object id 1007 of one monster, while tracked quests hold the
            // table id 7 that all monsters of the row share.
            g_GameData.m_MapMarkIds.push_back(1007);
        }
        CMonster* wolf = TaggedMonster(1007, 7, {0.0f, 0.0f, c.z});
        wolf->inView = c.inView;
        wolf->alpha = c.alpha;
        wolf->action = c.action;
        own_->targetId = c.target ? 1007 : kNoTarget;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const auto quads = NameQuads(*wolf, mark);
        ASSERT_EQ(quads.size(), c.tagged ? 1u : 0u) << c.what;
        if (c.tagged) {
            EXPECT_EQ(quads[0].colour, g_GameData.GetLevelColor(12)) << c.what;
        }
    }
}

TEST_F(NameTagsTest, TheTargetMonsterIsTaggedOnceAndDarkRedWhenAQuestOrEventMarkDrew) {
    struct Case {
        const char* what;
        bool quest = false;
        bool marked = false;
        uint16_t monsterId = 7;
        float z = 8.0f;
        int32_t monsterName = 1;
        bool tagged = true;
        Color colour = 0;  // 0: the level colour
        // A tagged target has two marks in one place. A quest mark and an event mark each take the
        // place of one attribute mark, so the attribute count goes from 2 to 1 to 0 as they are
        // added.
        int questMarks = 0, eventMarks = 0, attributeMarks = 2;
    };
    const Case cases[] = {
        {.what = "plain target"},
        {.what = "quest target",
         .quest = true,
         .colour = 0xFFB00000,
         .questMarks = 1,
         .attributeMarks = 1},
        {.what = "marked target",
         .marked = true,
         .colour = 0xFFB00000,
         .eventMarks = 1,
         .attributeMarks = 1},
        {.what = "quest and marked",
         .quest = true,
         .marked = true,
         .colour = 0xFFB00000,
         .questMarks = 1,
         .eventMarks = 1,
         .attributeMarks = 0},
        {.what = "attribute 7: no marks", .quest = true, .monsterId = 8, .attributeMarks = 0},
        {.what = "beyond 100", .z = 101.0f, .tagged = false},
        {.what = "names off", .monsterName = 0, .tagged = false},
    };
    g_GameData.m_TargetKind = 0;
    for (const Case& c : cases) {
        Fresh();
        g_GameData.m_TrackedQuestMonsters.clear();
        g_GameData.m_MapMarkIds.clear();
        if (c.quest) {
            // The quest is entered by table id and the map mark below by object id, the two ways
            // in which a monster can be singled out.
            g_GameData.m_TrackedQuestMonsters.insert(c.monsterId);
        }
        if (c.marked) {
            g_GameData.m_MapMarkIds.push_back(2000);
        }
        g_Settings.USER.MONSTER_NAME = c.monsterName;
        CMonster* wolf = TaggedMonster(2000, c.monsterId, {0.0f, 0.0f, c.z});
        own_->targetId = 2000;
        const size_t mark = device_->Mark();
        world_.RenderNameTags();
        const auto quads = NameQuads(*wolf, mark);
        ASSERT_EQ(quads.size(), c.tagged ? 1u : 0u) << c.what;
        if (!c.tagged) {
            continue;
        }
        const MONSTER_INFO* info = wolf->GetInfo();
        ASSERT_NE(info, nullptr);
        // Dark red needs a quest or event mark that was really drawn. The monster with attribute 7
        // is tracked too, yet it gets no marks and so keeps its level colour.
        EXPECT_EQ(quads[0].colour, c.colour != 0 ? c.colour : g_GameData.GetLevelColor(info->level))
            << c.what;
        // Image 5 is the quest mark and image 6 the event mark, and smaller attributes pick their
        // own image, such as 2 for row 7. The limit of 6 only keeps the index valid for attribute
        // 7, whose count is therefore not checked below.
        const int attribute = std::min<int>(info->attrib, 6);
        const auto questMarks = MarkQuads(world_.monsterMarks[5], mark);
        const auto eventMarks = MarkQuads(world_.monsterMarks[6], mark);
        const auto attributeMarks = MarkQuads(world_.monsterMarks[attribute], mark);
        EXPECT_EQ(questMarks.size(), static_cast<size_t>(c.questMarks)) << c.what;
        EXPECT_EQ(eventMarks.size(), static_cast<size_t>(c.eventMarks)) << c.what;
        if (info->attrib < 7) {
            EXPECT_EQ(attributeMarks.size(), static_cast<size_t>(c.attributeMarks)) << c.what;
        }
        const Vec3 at = Screen({0.0f, 2.0f, c.z});
        for (const auto* marks : {&questMarks, &eventMarks, &attributeMarks}) {
            for (const TagQuad& q : *marks) {
                // All marks stand at the same point, 30 left of the name's start and 3 above its
                // top, so the later one covers the earlier one.
                EXPECT_FLOAT_EQ(q.x, at.x - static_cast<float>(wolf->nameTagHalfWidth) - 30.0f)
                    << c.what;
                EXPECT_FLOAT_EQ(q.y, at.y - 3.0f) << c.what;
            }
        }
    }
}

TEST_F(NameTagsTest, AMonstersDebugNameShowsItsMonsterId) {
    g_Settings.m_LoginServerAddress = "";
    g_GameData.m_TargetKind = 0;
    CMonster* wolf = TaggedMonster(2000, 7, {0.0f, 0.0f, 8.0f});
    own_->targetId = 2000;
    world_.RenderNameTags();
    ASSERT_NE(wolf->nameTag, nullptr);
    // The number shown is the table id 7 and not the object id 2000, which would make the text
    // wider.
    EXPECT_EQ(wolf->nameTagHalfWidth, GetTextWidth("Wolf - ID: 7") / 2);
}

// ---- The water pass ----

TEST_F(NameTagsTest, TheWaterPassDrawsOnlyTheQuestMonsterTags) {
    CNpc* npc = TaggedNpc(900, "Smith", {1.0f, 0.0f, 6.0f});
    CCharacter* other = Tagged(60, "Other", {2.0f, 0.0f, 8.0f});
    CCharacter* corpse = Corpse(300, "Fallen", {-2.0f, 0.0f, 6.0f});
    CMonster* quest = TaggedMonster(2001, 7, {-1.0f, 0.0f, 9.0f});
    // The target comes from row 8, which is not tracked, so it can only be tagged as the target;
    // the quest monster comes from row 7. The five owners thus stand for five separate parts of
    // the drawing.
    CMonster* target = TaggedMonster(2002, 8, {1.0f, 0.0f, 9.0f});
    g_GameData.m_TrackedQuestMonsters.insert(7);
    g_GameData.m_TargetKind = 0;
    own_->targetId = 2002;
    world_.RenderNameTags();  // every texture made once, outside the pass
    // NameQuads also returns nothing for an owner without a texture. With every tag known to
    // exist, a count of zero in the water pass can only mean that it was not drawn.
    for (const void* tagged : {static_cast<const void*>(npc->nameTag.get()),
                               static_cast<const void*>(other->nameTag.get()),
                               static_cast<const void*>(corpse->nameTag.get()),
                               static_cast<const void*>(quest->nameTag.get()),
                               static_cast<const void*>(target->nameTag.get())}) {
        ASSERT_NE(tagged, nullptr);
    }

    g_Settings.VIDEO.WATER = 1;
    IDevice* before = SRenderContext::Get()->device;
    // The water renderer is made on the context's device, so the recording device has to be set
    // before RecreateWaterRenderer. The old device is put back at the end, after the water is
    // released.
    SRenderContext::Get()->SetDevice(device_);
    GameRenderClient().RecreateWaterRenderer();
    CWaterRenderer* water = GameRenderClient().WaterRenderer();
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(water->IsReady());
    size_t mark = 0;
    std::vector<size_t> counts;
    // CaptureReflection calls this hook while the reflection is being drawn, so the tags are drawn
    // and counted inside the pass. The lambda refers to local variables and the hooks are global,
    // so it must be removed before the test ends.
    GetSceneEngineHooks().water.renderWorld = [&] {
        mark = device_->Mark();
        world_.RenderNameTags();
        counts = {NameQuads(*npc, mark).size(), NameQuads(*other, mark).size(),
                  NameQuads(*corpse, mark).size(), NameQuads(*quest, mark).size(),
                  NameQuads(*target, mark).size()};
    };
    water->CaptureReflection();
    GetSceneEngineHooks().water.renderWorld = nullptr;
    GameRenderClient().ReleaseWater();
    SRenderContext::Get()->SetDevice(before);
    // The counts follow the order NPC, character, corpse, quest monster, target. The vector starts
    // empty, so the comparison also fails if the hook was never called.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 0, 1, 0}));
}

}  // namespace
}  // namespace world_test
