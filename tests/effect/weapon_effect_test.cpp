// Weapon glows: reading .Seff tables (versions, skipped slots, damaged counts), choosing the
// weapon's row, building emitters from a row, and the emitters' billboards on the record backend
// with a fake millisecond clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "app/render/frame_time.h"
#include "effect/weapon_effect.h"
#include "platform/core/code_page.h"
#include "platform/core/crt_rand.h"
#include "scene/terrain/roam_scene_chunk.h"
#include "tests/model/model_fixture.h"
#include "tools/writers/effect_table_writer.h"
#include "tools/writers/image_writer.h"

namespace effect_test {
namespace {

namespace lock = plat::gfx::lock;
using model_test::ModelTest;
using plat::gfx::Blend;
using plat::gfx::Compare;
using plat::gfx::PrimitiveType;
using plat::gfx::RecordedDraw;
using plat::gfx::RenderState;
using plat::gfx::Result;
using plat::math::Vec3;
using velmor::test::EffectTableEntrySpec;
using velmor::test::EffectTableRowSpec;
using velmor::test::EffectTableSpec;
using velmor::test::WriteEffectTable;

// Writes effect tables to bytes in memory, reads them back through CWeaponEffectTable, and turns
// rows into glows whose emitters run on the record device. Entry gives the version-dependent
// fields values unlike those an older file yields, so a field that was read can be told from a
// default. EffectTableTest parses into a table of its own, while WeaponEffectTest also resets the
// global table, the frame time and the random sequence that its tests share. An emitter has to be
// updated before its billboards can be inspected, because the first update makes the pool; Render
// then fades the billboards and draws them.
EffectTableEntrySpec Entry(int32_t rate) {
    EffectTableEntrySpec e;
    e.rate = rate;
    e.sizeVariation = 0.5f;
    e.rise = 2.0f;
    e.reserved = 7;
    return e;
}

class EffectTableTest : public ::testing::Test {
protected:
    // Parses into the one table_, so repeated calls in a test also read over what the last call
    // left there.
    bool Read(const EffectTableSpec& spec) { return table_.Read(WriteEffectTable(spec), "t.Seff"); }
    CWeaponEffectTable table_;
};

TEST_F(EffectTableTest, LaterVersionsAddSizeVariationRiseAndTheReservedField) {
    struct Case {
        int32_t version;
        float sizeVariation, rise;
        int32_t reserved;
    };
    // A field its version lacks comes out as 0.01, 0 or -999: size variation is read from version
    // 3 on, rise from 4 and the reserved field from 6.
    const Case cases[] = {{2, 0.01f, 0, -999},
                          {3, 0.5f, 0, -999},
                          {4, 0.5f, 2, -999},
                          {5, 0.5f, 2, -999},
                          {6, 0.5f, 2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EffectTableSpec spec;
        spec.version = c.version;
        spec.rows = {{0, {Entry(10), Entry(11)}, {}}, {1, {Entry(12)}, {}}};
        ASSERT_TRUE(Read(spec));
        ASSERT_TRUE(table_.m_Rows[1]);
        // The second entry is checked because a wrong entry size for the version would shift it,
        // while the start of the first would still line up.
        const WEAPON_EFFECT_ENTRY& e = *table_.m_Rows[0]->entries[1];
        EXPECT_EQ(e.rate, 11);
        EXPECT_EQ(e.sizeVariation, c.sizeVariation);
        EXPECT_EQ(e.rise, c.rise);
        EXPECT_EQ(e.reserved, c.reserved);
        EXPECT_EQ(table_.m_Rows[1]->entries[0]->rate, 12) << "the next row lines up";
    }
}

TEST_F(EffectTableTest, AnIndexThatIsNotItsSlotMovesOnAndTheCountEndsTheRows) {
    EffectTableSpec spec;
    spec.rows = {{0, {Entry(1)}, {}}, {2, {Entry(3)}, {}}, {3, {Entry(4)}, {}}};
    spec.gapIndex = 9;  // slot 1 reads index 9: nothing for slot 1
    // The count covers rows that are present, not slots: rows 0 and 2 use it up, the skipped slot
    // 1 costs nothing, and row 3 is left unread although its bytes are in the file.
    spec.rowCount = 2;
    ASSERT_TRUE(Read(spec));
    EXPECT_EQ(table_.m_nRowCount, 2);
    ASSERT_TRUE(table_.m_Rows[0]);
    EXPECT_FALSE(table_.m_Rows[1]);
    ASSERT_TRUE(table_.m_Rows[2]);
    EXPECT_EQ(table_.m_Rows[2]->entries[0]->rate, 3);
    EXPECT_FALSE(table_.m_Rows[3]) << "two rows were counted";
    // The mismatched index must not be taken as a slot to fill either.
    EXPECT_FALSE(table_.m_Rows[9]);
}

TEST_F(EffectTableTest, OversizedRowsAndNamesAreReadAndCut) {
    EffectTableSpec spec;
    EffectTableRowSpec many{0, {}, {}};
    // Twelve entries for a row that keeps ten: rates 100 to 109 stay, and the last two must still
    // be read past or row 1 would start at the wrong byte.
    for (int32_t i = 0; i < 12; ++i) {
        many.entries.push_back(Entry(100 + i));
    }
    EffectTableEntrySpec named = Entry(50);
    // Of the 200 units 127 are kept; the other 73 have to be passed over for row 2 to give its
    // rate of 60.
    named.textureName = std::u16string(200, u'a');
    spec.rows = {many, {1, {named}, {}}, {2, {Entry(60)}, {}}};
    ASSERT_TRUE(Read(spec));
    EXPECT_EQ(table_.m_Rows[0]->entryCount, 10);
    EXPECT_EQ(table_.m_Rows[0]->entries[9]->rate, 109);
    const WEAPON_EFFECT_ENTRY& e = *table_.m_Rows[1]->entries[0];
    EXPECT_EQ(std::u16string(e.textureName), std::u16string(127, u'a'));
    EXPECT_EQ(table_.m_Rows[2]->entries[0]->rate, 60) << "reading goes on after both";
}

TEST_F(EffectTableTest, DamagedCountsEmptyTheTable) {
    struct Case {
        const char* name;
        EffectTableSpec spec;
    };
    EffectTableSpec negativeRows;
    negativeRows.rows = {{0, {Entry(1)}, {}}};
    negativeRows.rowCount = -1;
    EffectTableSpec hugeRows = negativeRows;
    hugeRows.rowCount = 1000000;
    EffectTableSpec negativeEntries;
    // Row 0 is whole and the damage sits in row 1, so a reader that kept what it had parsed before
    // the failure would leave m_Rows[0] set.
    negativeEntries.rows = {{0, {Entry(1)}, {}}, {1, {Entry(2)}, -3}};
    EffectTableSpec hugeEntries;
    hugeEntries.rows = {{0, {Entry(1)}, {}}, {1, {Entry(2)}, 100000}};
    EffectTableSpec hugeName;
    EffectTableEntrySpec named = Entry(1);
    // At two bytes a unit this length overflows a signed 32-bit byte count, so a bounds check done
    // in that type could let it through.
    named.nameUnits = 0x7FFFFFF0;
    hugeName.rows = {{0, {Entry(1)}, {}}, {1, {named}, {}}};
    const Case cases[] = {{"negative row count", negativeRows},
                          {"row count beyond the bytes", hugeRows},
                          {"negative entry count", negativeEntries},
                          {"entry count beyond the bytes", hugeEntries},
                          {"name beyond the bytes", hugeName}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Read(c.spec));
        EXPECT_EQ(table_.m_nRowCount, 0);
        EXPECT_FALSE(table_.m_Rows[0]);
    }
    // A file cut short in an entry.
    EffectTableSpec whole;
    whole.rows = {{0, {Entry(1)}, {}}};
    std::vector<uint8_t> bytes = WriteEffectTable(whole);
    // The counts still match what was written; only the tail is gone, so the failure has to come
    // from running out of bytes.
    bytes.resize(bytes.size() - 6);
    EXPECT_FALSE(table_.Read(bytes, "cut.Seff"));
    EXPECT_FALSE(table_.m_Rows[0]);
}

// Emitters draw on the render device and age by the fake clock.
class WeaponEffectTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        CreateDevice();
        // Starts the random sequence over, so that what a test emits does not depend on the tests
        // run before it.
        plat::ResetRand();
        g_WeaponEffectTable.Clear();
    }
    // Undoes the globals a test may have changed: the table that CreateWeaponEffect reads, the
    // frame time that drives glows, and the code page set by the texture test.
    void TearDown() override {
        g_WeaponEffectTable.Clear();
        g_fFrameElapsedTime = 0.0f;
        plat::ResetAnsiCodePage();
        ModelTest::TearDown();
    }
    // Counts the slots whose free flag is 0. Call it only after an update, since m_pBillboards is
    // null until then.
    static int32_t Live(const CWeaponEffectEmitter& e) {
        int32_t n = 0;
        for (int32_t i = 0; i < kWeaponBillboards; ++i) {
            n += e.m_pBillboards[i].free == 0 ? 1 : 0;
        }
        return n;
    }
};

// The expected rows fit six to a kind, for grades 5 to 10: (kind - 1) x 6 + grade - 4, with the
// grade capped at 10. So (15, 2) gives 6 + 10 - 4 = 12, (5, 3) gives 13 and (200, 3) gives 18.
TEST_F(WeaponEffectTest, TheWeaponRowFollowsGradeAndKind) {
    EffectTableSpec spec;
    EffectTableEntrySpec e = Entry(33);
    e.kind = 6;
    e.colour = {1, 2, 3};
    e.offset = {4, 5, 6};
    e.radius = 7;
    e.halfSize = 0.25f;
    e.attached = 1;
    e.angularSpeed = 3;
    e.alpha = 0.75f;
    e.lifetime = 1234;
    e.blendMode = 2;
    spec.rows = {{0, {Entry(1)}, {}}, {12, {e, Entry(44)}, {}}, {18, {Entry(2)}, {}}};
    ASSERT_TRUE(g_WeaponEffectTable.Read(WriteEffectTable(spec)));

    std::unique_ptr<CWeaponEffect> glow = CWeaponEffectTable::CreateWeaponEffect(15, 2);
    ASSERT_TRUE(glow);
    ASSERT_EQ(glow->m_Emitters.size(), 2u);
    EXPECT_EQ(glow->m_nWord0, -1);
    EXPECT_EQ(glow->m_nWord1, 1);
    const CWeaponEffectEmitter& m = *glow->m_Emitters[0];
    // Emitters keep the order of the row's entries, and m_nIndex is the position in it: rate 33 is
    // 0, rate 44 is 1.
    EXPECT_EQ(m.m_nIndex, 0);
    EXPECT_EQ(glow->m_Emitters[1]->m_nIndex, 1);
    EXPECT_EQ(glow->m_Emitters[1]->m_nRate, 44);
    EXPECT_EQ(m.m_nRate, 33);
    EXPECT_EQ(m.m_nKind, 6);
    EXPECT_EQ(m.m_nBlendMode, 2);
    EXPECT_EQ(m.m_nLifetime, 1234);
    EXPECT_EQ(m.m_fAlpha, 0.75f);
    EXPECT_EQ(m.m_byRed, 1);
    EXPECT_EQ(m.m_byBlue, 3);
    EXPECT_EQ(m.m_vOffset, (Vec3{4, 5, 6}));
    EXPECT_EQ(m.m_fRadius, 7.0f);
    EXPECT_EQ(m.m_fHalfSize, 0.25f);
    EXPECT_EQ(m.m_bAttached, 1);
    EXPECT_EQ(m.m_fAngularSpeed, 3.0f);
    EXPECT_EQ(m.m_fSizeVariation, 0.5f);
    EXPECT_EQ(m.m_fRise, 2.0f);
    EXPECT_FALSE(m.m_pTexture) << "no name, no texture";

    // Grade 4 gives 0 + 4 - 4 = 0. Row 0 holds an entry here, so the null result comes from the
    // row number and not from an empty slot.
    EXPECT_FALSE(CWeaponEffectTable::CreateWeaponEffect(4, 1)) << "row 0 is refused";
    EXPECT_FALSE(CWeaponEffectTable::CreateWeaponEffect(10, 16)) << "kind 16 is refused";
    EXPECT_FALSE(CWeaponEffectTable::CreateWeaponEffect(5, 3)) << "row 13 is absent";
    EXPECT_TRUE(CWeaponEffectTable::CreateWeaponEffect(200, 3)) << "grade 200 counts as 10";
    EXPECT_FALSE(CWeaponEffectTable::CreateEffect(nullptr, 12));
}

TEST_F(WeaponEffectTest, AnEmittersTextureComesFromTheEffectTextureFolder) {
    const velmor::test::ImageBytes image =
        velmor::test::WriteTga(4, 4, velmor::test::SolidTexels(4, 4, 0xFFFFFFFF));
    AddFile("effect/dds/spark.tga", image);
    // Each \xE9 escape ends where it should because t and the dot are not hex digits; a letter
    // from a to f there would be swallowed into the escape.
    AddFile("effect/dds/\xE9t\xE9.tga", image);  // the name in the western code page
    Mount();
    // Must come before CreateEffect, which needs the table's UTF-16 name as bytes: in this page
    // U+00E9 becomes E9, the byte in the file name added above.
    ASSERT_TRUE(plat::SetAnsiCodePage(plat::kCodePageWestern));
    EffectTableSpec spec;
    EffectTableEntrySpec found = Entry(1);
    found.textureName = u"spark.tga";
    EffectTableEntrySpec missing = Entry(1);
    missing.textureName = u"none.tga";
    EffectTableEntrySpec cut = Entry(1);
    // Reading cuts this to 127 letters, which names no file. As with none.tga, the emitter is
    // still made and only its texture stays null.
    cut.textureName = std::u16string(200, u'a');
    EffectTableEntrySpec accented = Entry(1);
    accented.textureName = u"\u00e9t\u00e9.tga";
    spec.rows = {{0, {found, missing, cut, accented}, {}}};
    CWeaponEffectTable table;
    ASSERT_TRUE(table.Read(WriteEffectTable(spec)));
    // Takes the row number as given, so row 0 works here although CreateWeaponEffect refuses it.
    std::unique_ptr<CWeaponEffect> glow = CWeaponEffectTable::CreateEffect(&table, 0);
    ASSERT_TRUE(glow);
    EXPECT_TRUE(glow->m_Emitters[0]->m_pTexture);
    EXPECT_FALSE(glow->m_Emitters[1]->m_pTexture);
    EXPECT_FALSE(glow->m_Emitters[2]->m_pTexture);
    EXPECT_TRUE(glow->m_Emitters[3]->m_pTexture);
}

TEST_F(WeaponEffectTest, ARateOfTwentyCarriesTheRestOfAFrame) {
    CWeaponEffect glow;
    CWeaponEffectEmitter& e = *glow.AddEmitter();
    EXPECT_FALSE(e.m_pBillboards) << "the pool waits for the first update";
    g_fFrameElapsedTime = 0.1f;
    // Twenty a second is one every 50 ms, emitted only while the timer is above 50. 100 ms gives
    // one and leaves 50; the next update makes 150, gives two and leaves 50 again.
    glow.Update();
    ASSERT_TRUE(e.m_pBillboards);
    EXPECT_EQ(Live(e), 1);
    EXPECT_EQ(e.m_nEmitTimer, 50u);
    glow.Update();
    EXPECT_EQ(Live(e), 3);

    // A rate beyond 1000 a second counts as 1000.
    CWeaponEffectEmitter fast;
    fast.m_nRate = 100000;
    fast.Update(0.1f);
    // With a step of 1 ms, 100 ms gives 99, since the last millisecond is not above the step.
    // Uncapped, 1000 / 100000 in whole milliseconds would be a step of 0.
    EXPECT_EQ(Live(fast), 99);
}

TEST_F(WeaponEffectTest, TheFirstEmissionMakesTheQuad) {
    CWeaponEffectEmitter e;
    e.m_nRate = 20;
    e.m_fHalfSize = 0.5f;
    EXPECT_FALSE(e.m_pQuad);
    // 10 ms is short of the 50 ms step; the next update brings the timer to 110 and emits.
    e.Update(0.01f);
    EXPECT_FALSE(e.m_pQuad) << "nothing emitted yet";
    e.Update(0.1f);
    ASSERT_TRUE(e.m_pQuad);
    void* data = nullptr;
    ASSERT_EQ(e.m_pQuad->Lock(0, 0, &data, lock::ReadOnly), Result::Ok);
    // Four vertices of six 4-byte values: x, y, z, a packed colour, u and v.
    float v[24];
    std::memcpy(v, data, sizeof v);
    e.m_pQuad->Unlock();
    // The corners go round the edge of the quad, the order a two-triangle fan needs. The lower
    // edge has v = 1 because v grows downwards in the texture.
    const float expected[4][4] = {{-0.5f, -0.5f, 0, 1},
                                  {-0.5f, 0.5f, 0, 0},
                                  {0.5f, 0.5f, 1, 0},
                                  {0.5f, -0.5f, 1, 1}};  // x, y, u, v
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k * 6 + 0], expected[k][0]) << k;
        EXPECT_EQ(v[k * 6 + 1], expected[k][1]) << k;
        EXPECT_EQ(v[k * 6 + 2], 0.0f) << k;
        uint32_t colour = 0;
        // The colour is copied out as an integer because the bits FFFFFFFF read as a float are a
        // NaN, which equals nothing.
        std::memcpy(&colour, &v[k * 6 + 3], 4);
        EXPECT_EQ(colour, 0xFFFFFFFFu) << k;
        EXPECT_EQ(v[k * 6 + 4], expected[k][2]) << k;
        EXPECT_EQ(v[k * 6 + 5], expected[k][3]) << k;
    }
}

TEST_F(WeaponEffectTest, KindFiveShowsOneBillboardInItsStartState) {
    CWeaponEffect glow;
    CWeaponEffectEmitter& e = *glow.AddEmitter();
    e.m_nKind = 5;
    e.m_vOffset = {1, 2, 3};
    // For an emitting kind, 500 ms at 20 a second would make nine billboards in the first update.
    // Kind 5 must stay at one, and Render must not fade it.
    g_fFrameElapsedTime = 0.5f;
    for (int frame = 0; frame < 3; ++frame) {
        glow.Update();
        glow.Render();
        EXPECT_EQ(Live(e), 1);
        EXPECT_EQ(e.m_pBillboards[0].free, 0);
        EXPECT_EQ(e.m_pBillboards[0].alpha, e.m_fAlpha) << "not aged";
        // Row 3 of the matrix is the translation, so this is the x of m_vOffset.
        EXPECT_EQ(e.m_pBillboards[0].local.m[3][0], 1.0f);
    }
}

TEST_F(WeaponEffectTest, CircleKindsPlaceTheLastBillboardOnTheCircle) {
    struct Case {
        int32_t kind;
        Vec3 point;  // a quarter turn on a circle of radius 1
    };
    // Kinds 6 and 7 reach opposite points in the xz plane, while kind 8 turns in the xy plane.
    for (const Case& c : {Case{6, {0, 0, 1}}, Case{7, {0, 0, -1}}, Case{8, {0, 1, 0}}}) {
        SCOPED_TRACE(c.kind);
        CWeaponEffectEmitter e;
        e.m_nKind = c.kind;
        e.m_nRate = 20;
        e.m_fRadius = 50;  // 50 x 100 / 5000 = 1
        // Radians a second: over the 0.1 s update this makes a quarter turn. The same 0.1 s emits
        // just one billboard at rate 20, so slot 0 is also the last one placed.
        e.m_fAngularSpeed = std::numbers::pi_v<float> / 2 / 0.1f;
        e.Update(0.1f);
        ASSERT_EQ(Live(e), 1);
        EXPECT_NEAR(e.m_pBillboards[0].local.m[3][0], c.point.x, 1e-5f);
        EXPECT_NEAR(e.m_pBillboards[0].local.m[3][1], c.point.y, 1e-5f);
        EXPECT_NEAR(e.m_pBillboards[0].local.m[3][2], c.point.z, 1e-5f);
    }
}

TEST_F(WeaponEffectTest, ATinyRadiusSpreadsNothing) {
    for (int32_t kind : {1, 2, 3, 4, 9}) {
        SCOPED_TRACE(kind);
        CWeaponEffectEmitter e;
        e.m_nKind = kind;
        e.m_nRate = 20;
        // The position is compared with exactly 0, so a radius this small has to drop out
        // altogether and not merely scale a random offset down.
        e.m_fRadius = 0.001f;
        e.m_bAttached = 1;
        e.Update(0.1f);
        ASSERT_EQ(Live(e), 1);
        EXPECT_EQ(e.m_pBillboards[0].local.m[3][0], 0.0f);
        EXPECT_EQ(e.m_pBillboards[0].local.m[3][1], 0.0f);
        EXPECT_EQ(e.m_pBillboards[0].local.m[3][2], 0.0f);
    }
}

TEST_F(WeaponEffectTest, SnapToGroundStartsBillboardsAtTheTerrainHeight) {
    SRoamSceneChunk terrain;
    ASSERT_TRUE(terrain.PrepareFlat(1024));
    const size_t n = static_cast<size_t>(terrain.GridWidth()) * terrain.GridWidth();
    // With every grid point equal, the height at (300, 500) is 100 however the terrain
    // interpolates between points.
    std::fill(terrain.Steps(), terrain.Steps() + n, uint16_t{15000});  // 15000 x 0.02 - 200
    terrain.LinkAll();
    struct Case {
        int32_t snap;
        const SRoamSceneChunk* terrain;
        float height;
    };
    // The terrain height is used only when the flag is set and a terrain is given; otherwise the
    // offset's own y of 7 stays.
    for (const Case c : {Case{1, &terrain, 100.0f}, Case{0, &terrain, 7.0f},
                         Case{1, nullptr, 7.0f}}) {
        SCOPED_TRACE(c.snap);
        CWeaponEffectEmitter e;
        e.m_nKind = 5;
        // At one a second, 0.1 s is far below the 1000 ms step, yet one billboard is live: kind 5
        // does not wait for the emission timer.
        e.m_nRate = 1;
        e.m_vOffset = {300, 7, 500};
        e.m_bSnapToGround = c.snap;
        e.m_pTerrain = c.terrain;
        e.Update(0.1f);
        ASSERT_EQ(Live(e), 1);
        EXPECT_FLOAT_EQ(e.m_pBillboards[0].local.m[3][1], c.height);
        // Snapping replaces the height alone; x is still the offset's.
        EXPECT_EQ(e.m_pBillboards[0].local.m[3][0], 300.0f);
    }
}

TEST_F(WeaponEffectTest, FadingRisesThenFallsAfterTheLifetimeAndFreesTheSlot) {
    CWeaponEffect glow;
    CWeaponEffectEmitter& e = *glow.AddEmitter();
    e.m_fAlpha = 0.5f;
    e.m_nLifetime = 1000;
    // 60 ms is just above the 50 ms step, so exactly one billboard is emitted, with the alpha of
    // 0.5 set above.
    e.Update(0.06f);
    ASSERT_EQ(Live(e), 1);
    e.m_nRate = 0;  // no more
    // Alpha rises by three times the frame time and falls by twice: 0.5 + 0.375 = 0.875, then 1.25
    // is held at 1, and later each render takes off 0.25. These fractions are exact in binary, so
    // the checks can use EXPECT_EQ.
    g_fFrameElapsedTime = 0.125f;
    CWeaponBillboard& b = e.m_pBillboards[0];
    glow.Render();
    EXPECT_EQ(b.alpha, 0.875f);
    glow.Render();
    EXPECT_EQ(b.alpha, 1.0f);
    // Age is measured on the fake clock, not by adding up frame times. The fall starts only when
    // more than the lifetime has passed: 1000 ms is still within it, 1001 is not.
    clock_.Advance(1000);
    glow.Render();
    EXPECT_EQ(b.alpha, 1.0f) << "still within its lifetime";
    clock_.Advance(1);
    glow.Render();
    EXPECT_EQ(b.alpha, 0.75f);
    glow.Render();
    glow.Render();
    EXPECT_EQ(b.alpha, 0.25f);
    EXPECT_EQ(b.free, 0);
    // The fourth falling render takes alpha from 0.25 to 0, and the slot is freed in that same
    // render.
    glow.Render();
    EXPECT_EQ(b.free, 1);
}

TEST_F(WeaponEffectTest, BlendModesSetTheirBlendAlphaTestAndArgument) {
    struct Case {
        int32_t mode;
        Blend dest;
        bool alphaTest;
        const char* argument;
    };
    // Modes 0 and 3 add to the picture, 1 and 2 blend over it. Only 2 and 3 test alpha, and they
    // take Current instead of the texture factor as second colour argument.
    const Case cases[] = {{0, Blend::One, false, "tss0 ColorArg2=TFactor"},
                          {1, Blend::InvSrcAlpha, false, "tss0 ColorArg2=TFactor"},
                          {2, Blend::InvSrcAlpha, true, "tss0 ColorArg2=Current"},
                          {3, Blend::One, true, "tss0 ColorArg2=Current"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CWeaponEffect glow;
        CWeaponEffectEmitter& e = *glow.AddEmitter();
        e.m_nBlendMode = c.mode;
        e.m_byRed = 0x10;
        e.m_byGreen = 0x20;
        e.m_byBlue = 0x30;
        e.m_fAlpha = 0.5f;
        e.Update(0.06f);
        const size_t mark = device_->Mark();
        // No time passes, so the fade leaves alpha at 0.5 and the texture factor below can be
        // compared exactly.
        g_fFrameElapsedTime = 0.0f;
        glow.Render();
        EXPECT_EQ(device_->GetRenderState(RenderState::SrcBlend),
                  static_cast<uint32_t>(Blend::SrcAlpha));
        EXPECT_EQ(device_->GetRenderState(RenderState::DestBlend), static_cast<uint32_t>(c.dest));
        EXPECT_EQ(device_->GetRenderState(RenderState::AlphaTestEnable), c.alphaTest ? 1u : 0u);
        if (c.alphaTest) {
            EXPECT_EQ(device_->GetRenderState(RenderState::AlphaRef), 80u);
            EXPECT_EQ(device_->GetRenderState(RenderState::AlphaFunc),
                      static_cast<uint32_t>(Compare::GreaterEqual));
        }
        const std::vector<std::string> lines = device_->Lines(mark);
        // Searches the recorded calls for the line, leaving its place among the other states open.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.argument), lines.end())
            << device_->Dump(mark);
        const std::vector<RecordedDraw> draws = device_->Draws(mark);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].type, PrimitiveType::TriangleFan);
        EXPECT_EQ(draws[0].primCount, 2u);
        // The top byte is alpha, 0.5 x 255 = 127.5 cut to 127 = 7F, followed by red, green and
        // blue.
        EXPECT_EQ(device_->GetRenderState(RenderState::TextureFactor), 0x7F102030u);
        EXPECT_EQ(device_->GetRenderState(RenderState::ZWriteEnable), 1u) << "restored";
    }
}

}  // namespace
}  // namespace effect_test
