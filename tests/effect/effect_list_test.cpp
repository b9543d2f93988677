// The effect-list rows over an archive: loading a file into a row, a missing file retried on
// use, the files that fail, the effects, particle systems and textures a row gives.
#include "effect/effect_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/render/texture.h"
#include "model/effect_model.h"
#include "tests/effect/effect_files_fixture.h"

namespace effect_test {
namespace {

// Exercises effect-list rows against an in-memory archive. A test builds effect files from specs,
// adds them with their models and textures, and mounts the archive; only then does a row's
// LoadFile find anything. A load fills the row with counts and with pointers into the shared model
// and texture caches, so the tests check the caches' sizes and reference counts as well as the
// row. The same rows then hand out effects, particle systems and textures by index, and those
// calls also retry a load that found no file.
class EffectListTest : public EffectFilesTest {
protected:
    // Two models, two textures, three templates (the first on model 0, the second on model 2,
    // which the file lacks, the third on model 1) and two effects.
    static EffectFileSpec FireFile() {
        // Each part is distinguishable by its counts and indices: "cast" has two entries on
        // templates 0 and 1, "hit" has one on template 2. A test can therefore tell which effect
        // it was given from the entry count and the first template alone.
        EffectFileSpec spec;
        spec.models = {"ring.3DE", "orb.3DE"};
        spec.textures = {"spark.dds", "fire.dds"};
        spec.templates = {DistinctTemplate(), EffectTemplateSpec{}, EffectTemplateSpec{}};
        // One past the last valid model index, since the file has models 0 and 1. The template
        // itself stays usable; only its model cannot be found.
        spec.templates[1].modelIndex = 2;
        spec.templates[2].modelIndex = 1;
        spec.effects = {MakeEffect("cast", {{0, 0.0f}, {1, 0.5f}}),
                        MakeEffect("hit", {{2, 0.25f}})};
        return spec;
    }

    // Adds the effect file and everything it names, but does not mount. The caller must call Mount
    // afterwards, and again if it adds files to an archive already mounted.
    void AddFireFile(const char* name = "fire.EFT") {
        AddEffectFile(name, FireFile());
        AddModel("ring.3DE");
        AddModel("orb.3DE");
        AddTexture("spark.dds");
        AddTexture("fire.dds");
    }
};

// A load joins directory and name into the stored path, and the row's pointers are the very
// objects the caches find by bare file name, not private copies.
TEST_F(EffectListTest, LoadFileStoresThePathAndFillsTheRowWithCachedReferences) {
    AddFireFile();
    Mount();
    CEffectData& row = EffectList[21];
    ASSERT_EQ(row.LoadFile("fire.EFT", "data/Effect"), 1);
    EXPECT_STREQ(row.GetPath(), "data/Effect/fire.EFT");
    EXPECT_EQ(row.m_ModelCount, 2);
    EXPECT_EQ(row.m_TextureCount, 2);
    EXPECT_EQ(row.m_TemplateCount, 3);
    EXPECT_EQ(row.m_EffectCount, 2);
    // One count per effect in file order: two entries for "cast", one for "hit".
    EXPECT_EQ(row.m_EntryCounts, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(row.m_Models[0], Models().Find("ring.3DE"));
    EXPECT_EQ(row.m_Models[1], Models().Find("orb.3DE"));
    ASSERT_NE(row.m_Models[1], nullptr);
    EXPECT_EQ(row.m_Textures[0], Textures().Find("spark.dds"));
    ASSERT_NE(row.m_Textures[1], nullptr);
    EXPECT_TRUE(row.m_Textures[1]->m_pTexture) << "loaded through the archive";
    EXPECT_STREQ(row.m_Textures[1]->m_szPath, "data/Effect/DDS/fire.dds");
    EXPECT_EQ(GetEffectListRow(21), &row);
    // Row 349 is the last one the lookup gives; 350 and negative numbers yield null, so callers
    // have to check the result.
    EXPECT_EQ(GetEffectListRow(349), &EffectList[349]);
    EXPECT_EQ(GetEffectListRow(350), nullptr) << "a monster model's own rows are not list rows";
    EXPECT_EQ(GetEffectListRow(-1), nullptr);
}

// Each of the three rows is retried through a different call. Sharing one row would hide a call
// that does not retry, because the first successful use would fill the row for the others.
TEST_F(EffectListTest, AMissingFileLoadsEmptyAndEveryUseTriesAgain) {
    const std::function<bool(CEffectData&)> uses[] = {
        [](CEffectData& row) { return CreateParticleSystem(row, 0) != nullptr; },
        [](CEffectData& row) {
            int32_t count = 0;
            return row.GetEffect(0, count) != nullptr && count == 2;
        },
        [](CEffectData& row) { return row.GetTexture(1) != nullptr; },
    };
    // Puts something other than fire.EFT into the mounted archive, so the loads below miss only
    // the file they ask for.
    AddTexture("unrelated.dds");
    Mount();
    for (int32_t i = 0; i < 3; ++i) {
        // A missing file still returns 1, unlike a broken one, which returns 0. The row stays
        // empty but can be filled later.
        ASSERT_EQ(EffectList[30 + i].LoadFile("fire.EFT", "data/Effect"), 1) << "missing is fine";
        EXPECT_EQ(EffectList[30 + i].m_TemplateCount, 0);
    }
    EXPECT_TRUE(logLines_.empty()) << "a missing effect file is not reported";
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(uses[i](EffectList[30 + i])) << "still missing: " << i;
    }

    // The file appears only now. No LoadFile call follows, so a row can fill itself only from what
    // its first load left behind.
    AddFireFile();
    Mount();
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(uses[i](EffectList[30 + i]));
        EXPECT_EQ(EffectList[30 + i].m_TemplateCount, 3);
    }
}

// Each broken file differs from the good one in a single point: the magic, a frame count of -3, or
// a 400-character effect name. The rest of the content would load, so the emptiness afterwards
// comes from that point.
TEST_F(EffectListTest, AFileThatFailsLeavesTheRowEmptyAndHoldsNoReferences) {
    EffectFileSpec wrongMagic = FireFile();
    wrongMagic.magic = "XYZ";
    EffectFileSpec negativeFrames = FireFile();
    negativeFrames.templates[2].frameCount = -3;
    EffectFileSpec longName = FireFile();
    longName.effects[1].name = std::string(400, 'x');
    AddEffectFile("magic.EFT", wrongMagic);
    AddEffectFile("frames.EFT", negativeFrames);
    AddEffectFile("name.EFT", longName);
    AddFireFile();
    Mount();
    for (const char* name : {"magic.EFT", "frames.EFT", "name.EFT"}) {
        SCOPED_TRACE(name);
        CEffectData& row = EffectList[40];
        // Fills the row first in each round, so the failing load has two textures and two models
        // to give back. Without this the zero sizes at the end would prove nothing.
        ASSERT_EQ(row.LoadFile("fire.EFT", "data/Effect"), 1);
        ASSERT_EQ(Textures().Size(), 2u);
        // Taken after the good load, so the difference of one counts only the failing load's
        // report.
        const size_t reports = logLines_.size();
        EXPECT_EQ(row.LoadFile(name, "data/Effect"), 0);
        EXPECT_EQ(logLines_.size(), reports + 1) << "one report names the file";
        EXPECT_NE(logLines_.back().find(name), std::string::npos) << logLines_.back();
        EXPECT_EQ(row.m_TemplateCount, 0);
        EXPECT_EQ(row.m_ModelCount, 0);
        EXPECT_EQ(row.m_TextureCount, 0);
        EXPECT_EQ(row.m_EffectCount, 0);
        EXPECT_EQ(Textures().Size(), 0u) << "the fire file's textures went back with it";
        EXPECT_EQ(Models().Size(), 0u);
    }
}

// Both files use fire.dds, which makes its reference count the telling value: a reload that kept
// the old reference would leave 2 instead of 1.
TEST_F(EffectListTest, LoadingAFilledRowAgainReleasesItFirst) {
    EffectFileSpec other;
    other.textures = {"fire.dds"};
    other.templates = {EffectTemplateSpec{}};
    other.effects = {MakeEffect("one", {{0, 0.0f}})};
    AddEffectFile("other.EFT", other);
    AddFireFile();
    Mount();
    CEffectData& row = EffectList[5];
    ASSERT_EQ(row.LoadFile("fire.EFT", "data/Effect"), 1);
    CTexture* fire = Textures().Find("fire.dds");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->m_nRefCount, 1);
    ASSERT_EQ(row.LoadFile("other.EFT", "data/Effect"), 1);
    EXPECT_STREQ(row.GetPath(), "data/Effect/other.EFT");
    EXPECT_EQ(row.m_TemplateCount, 1);
    EXPECT_EQ(row.m_ModelCount, 0);
    EXPECT_EQ(Textures().Find("spark.dds"), nullptr) << "released with the old content";
    EXPECT_EQ(Models().Size(), 0u);
    ASSERT_NE(Textures().Find("fire.dds"), nullptr);
    EXPECT_EQ(Textures().Find("fire.dds")->m_nRefCount, 1) << "one file holds it";
    ASSERT_EQ(row.LoadFile("fire.EFT", "data/Effect"), 1);
    EXPECT_EQ(Textures().Find("fire.dds")->m_nRefCount, 1);

    // The stored path has a fixed limit. An overlong one fails with 0, clears the path and still
    // releases the old content, so the row does not fall back to the earlier file.
    EXPECT_EQ(row.LoadFile(std::string(300, 'f').c_str(), "data/Effect"), 0)
        << "a path that does not fit";
    EXPECT_STREQ(row.GetPath(), "");
    EXPECT_EQ(Textures().Size(), 0u);
}

// Ids past the end are lowered to the last effect: with two effects, id 1000 becomes 1 and gives
// one entry on template 2. Negative ids and rows without effects give null and a count of 0.
TEST_F(EffectListTest, GetEffectLowersAnIdBeyondTheLastAndGivesNothingBelowZero) {
    AddFireFile();
    EffectFileSpec noEffects = FireFile();
    noEffects.effects.clear();
    AddEffectFile("quiet.EFT", noEffects);
    Mount();
    CEffectData& fire = EffectList[2];
    CEffectData& quiet = EffectList[3];
    ASSERT_EQ(fire.LoadFile("fire.EFT", "data/Effect"), 1);
    ASSERT_EQ(quiet.LoadFile("quiet.EFT", "data/Effect"), 1);
    const struct {
        CEffectData* row;
        int32_t id;
        int32_t count;  // -1: null
        int32_t firstTemplate;
    } cases[] = {
        {&fire, 0, 2, 0},    {&fire, 1, 1, 2},           {&fire, 2, 1, 2},
        {&fire, 1000, 1, 2}, {&fire, -1, -1, 0},         {&quiet, 0, -1, 0},
        {&quiet, 5, -1, 0},  {&EffectList[4], 0, -1, 0},  // a row nothing filled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row->GetPath() << " id " << c.id);
        // A value no case expects, so a count of 0 shows that the call wrote it even when it
        // returns null.
        int32_t count = 99;
        const EFFECT_ENTRY* entries = c.row->GetEffect(c.id, count);
        if (c.count < 0) {
            EXPECT_EQ(entries, nullptr);
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_NE(entries, nullptr);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(entries[0].particleTemplate, c.firstTemplate);
    }
}

// A template index outside the file makes no system, whereas a model index outside the file makes
// a system without a model. Index 1 shows the second case: its template asks for model 2 of two.
TEST_F(EffectListTest, CreateParticleSystemCopiesTheTemplateAndAttachesOnlyAModelOfTheFile) {
    AddFireFile();
    Mount();
    CEffectData& row = EffectList[60];
    ASSERT_EQ(row.LoadFile("fire.EFT", "data/Effect"), 1);
    const struct {
        int32_t index;
        bool made;
        CEffectModel* model;
    } cases[] = {
        {0, true, row.m_Models[0]},  // model index 0
        {1, true, nullptr},          // model index 2 of two models
        {2, true, row.m_Models[1]},  // model index 1
        {3, false, nullptr},        {-1, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const std::unique_ptr<CParticleSystem> system = CreateParticleSystem(row, c.index);
        ASSERT_EQ(system != nullptr, c.made);
        if (system) {
            EXPECT_EQ(system->m_pModel, c.model);
        }
    }
    ASSERT_NE(row.m_Models[0], nullptr);
    // The loop's systems are destroyed by now, and the count is still the single one held by the
    // row. A system's model pointer is therefore only borrowed from the row.
    EXPECT_EQ(row.m_Models[0]->m_nUseCount, 1) << "a system takes no reference of its own";

    const std::unique_ptr<CParticleSystem> system = CreateParticleSystem(row, 0);
    // Destination blend 5 and frames 2, 0, 1 are the distinct template's values, so they cannot be
    // mistaken for defaults.
    EXPECT_EQ(system->m_nDestBlend, 5);
    EXPECT_EQ(system->m_Frames, (ParticleList<int32_t>{2, 0, 1}));
    EXPECT_EQ(system->m_ColorKeys.size(), 3u);
    EXPECT_EQ(system->m_nRow, 0) << "the owner's to set";
    EXPECT_EQ(system->m_fStartDelay, 0.0f);
    EXPECT_TRUE(system->m_Particles.empty());
    // Gives Clear a particle to remove; the list is empty in a new system.
    system->m_Particles.emplace_back();
    system->Clear();
    EXPECT_EQ(system->m_pModel, nullptr);
    EXPECT_TRUE(system->m_Particles.empty());
    EXPECT_EQ(system->m_Frames.size(), 3u) << "a system's Clear keeps the template's lists";
}

// Indices follow the file's texture order. Unlike effect ids, an index past the end is not lowered
// to the last one: with two textures, index 2 gives null.
TEST_F(EffectListTest, GetTextureGivesTheFilesTexturesAndNothingOutsideTheList) {
    AddFireFile();
    Mount();
    CEffectData& row = EffectList[70];
    ASSERT_EQ(row.LoadFile("fire.EFT", "data/Effect"), 1);
    EXPECT_EQ(row.GetTexture(0), Textures().Find("spark.dds"));
    EXPECT_EQ(row.GetTexture(1), Textures().Find("fire.dds"));
    EXPECT_EQ(row.GetTexture(2), nullptr);
    EXPECT_EQ(row.GetTexture(-1), nullptr);
}

}  // namespace
}  // namespace effect_test
