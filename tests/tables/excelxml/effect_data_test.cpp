/*
 * Checks the ownership rules of CEffectData: what it gives back on release, on destruction and
 * before a load, and how it keeps its path. Models, textures and loading go through global hooks,
 * which the tests replace with functions that record the calls. Templates are owned by the object
 * itself, so a counting subclass shows when they are deleted. The fixture installs the model hook
 * before each test and clears the hooks it touches afterwards.
 */
#include "tables/excelxml/effect_data.h"
#include "app/render/texture.h"
#include "tables/tables_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmor::test {
namespace {

// A template that counts its deletions.
class CountedTemplate : public CEffectTemplate {
public:
    // The counter is held by reference and must outlive the template, because the destructor still
    // writes to it.
    explicit CountedTemplate(int& deleted) : m_deleted(deleted) {}
    ~CountedTemplate() override { ++m_deleted; }

private:
    int& m_deleted;
};

class EffectDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook captures the fixture, so it must not stay installed once the fixture is gone.
        // Objects local to a test body are destroyed before TearDown, so their releases still
        // reach it.
        GetTablesHooks().ReleaseEffectModel = [this](CEffectModel* model) {
            m_released.push_back(model);
        };
    }
    void TearDown() override {
        GetTablesHooks().ReleaseEffectModel = {};
        GetTablesHooks().ReleaseEffectTexture = {};
        GetTablesHooks().LoadEffectData = {};
    }

    // Fills an object as a loaded file would.
    void Fill(CEffectData& effect) {
        // The counts are separate fields and are set by hand to match the vectors. The null second
        // model stands for an entry without a model.
        effect.m_ModelCount = 2;
        effect.m_Models = {Model(1), nullptr};
        effect.m_TemplateCount = 1;
        effect.m_Templates.push_back(std::make_unique<CountedTemplate>(m_deletedTemplates));
        effect.m_EffectCount = 1;
        effect.m_EntryCounts = {1};
        effect.m_Effects = {{{0, 0.5f}}};
    }
    // Makes a fake pointer from a number. It is only compared and must not be dereferenced, which
    // works because the installed hook just stores it.
    static CEffectModel* Model(uintptr_t n) { return reinterpret_cast<CEffectModel*>(n); }

    std::vector<CEffectModel*> m_released;
    int m_deletedTemplates = 0;
};

TEST_F(EffectDataTest, ReleaseGivesBackReferencesAndKeepsThePath) {
    CEffectData effect;
    ASSERT_TRUE(effect.SetPath("data/Effect/fire.EFT"));
    Fill(effect);
    effect.Release();
    EXPECT_EQ(m_released, (std::vector<CEffectModel*>{Model(1)})) << "null entries are skipped";
    EXPECT_EQ(m_deletedTemplates, 1);
    EXPECT_EQ(effect.m_ModelCount, 0);
    EXPECT_EQ(effect.m_TemplateCount, 0);
    EXPECT_EQ(effect.m_EffectCount, 0);
    EXPECT_TRUE(effect.m_Models.empty());
    EXPECT_TRUE(effect.m_Effects.empty());
    EXPECT_TRUE(effect.m_EntryCounts.empty());
    EXPECT_STREQ(effect.GetPath(), "data/Effect/fire.EFT");
}

// Textures go back to the installed releaser (the effect texture cache); without one the holder
// releases each texture itself.
TEST_F(EffectDataTest, TexturesGoBackThroughTheInstalledReleaser) {
    CTexture first;
    CTexture second;
    // With two references each, giving one back leaves the count at 1, so these stack objects
    // never drop to zero.
    first.m_nRefCount = 2;
    second.m_nRefCount = 2;
    std::vector<CTexture*> given;
    GetTablesHooks().ReleaseEffectTexture = [&given](CTexture* t) { given.push_back(t); };
    CEffectData effect;
    effect.m_TextureCount = 3;
    effect.m_Textures = {&first, nullptr, &second};
    effect.Release();
    // The null entry is skipped and the others are passed on in their order.
    EXPECT_EQ(given, (std::vector<CTexture*>{&first, &second}));
    EXPECT_EQ(first.m_nRefCount, 2) << "the releaser's to count";
    EXPECT_EQ(effect.m_TextureCount, 0);

    GetTablesHooks().ReleaseEffectTexture = {};
    // The first release emptied the holder, so it is filled again to try the path without a hook.
    effect.m_TextureCount = 1;
    effect.m_Textures = {&first};
    effect.Release();
    EXPECT_EQ(first.m_nRefCount, 1);
}

TEST_F(EffectDataTest, TheDestructorReleases) {
    {
        // The inner block ends the object's life before the checks, with no explicit call to
        // Release.
        CEffectData effect;
        Fill(effect);
    }
    EXPECT_EQ(m_released.size(), 1u);
    EXPECT_EQ(m_deletedTemplates, 1);
}

TEST_F(EffectDataTest, LoadReleasesFirstAndAsksTheInstalledLoader) {
    CEffectData effect;
    Fill(effect);
    // The load fails, but the old content has already been released by then, as the next two
    // checks show.
    EXPECT_EQ(effect.Load(), 0) << "no loader installed";
    EXPECT_EQ(m_deletedTemplates, 1);
    EXPECT_EQ(effect.m_TemplateCount, 0);

    std::string asked;
    // The loader is handed the object itself, reads the path from it and fills it in place. Its
    // true result becomes 1 from Load.
    GetTablesHooks().LoadEffectData = [&asked](CEffectData& e) {
        asked = e.GetPath();
        e.m_TemplateCount = 3;
        return true;
    };
    effect.SetPath("p/a.EFT");
    EXPECT_EQ(effect.Load(), 1);
    EXPECT_EQ(asked, "p/a.EFT");
    EXPECT_EQ(effect.m_TemplateCount, 3);
}

TEST_F(EffectDataTest, APathMustFitWithItsTerminator) {
    CEffectData effect;
    // The limit is 260 bytes with the terminator, so 259 characters are the longest path that
    // fits.
    EXPECT_TRUE(effect.SetPath(std::string(259, 'p')));
    EXPECT_EQ(std::string(effect.GetPath()).size(), 259u);
    EXPECT_FALSE(effect.SetPath(std::string(260, 'p')));
    // A path that is too long clears the earlier one instead of keeping or cutting it.
    EXPECT_STREQ(effect.GetPath(), "");
}

}  // namespace
}  // namespace velmor::test
