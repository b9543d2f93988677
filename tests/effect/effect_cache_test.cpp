// The texture and 3DE model caches the effect files share: one object per name with a use count,
// nothing cached for a file that does not load, and the cache's end deleting what is left.
#include <gtest/gtest.h>

#include "app/render/texture.h"
#include "effect/effect_list.h"
#include "effect/effect_model_list.h"
#include "effect/texture_list.h"
#include "model/effect_model.h"
#include "tests/effect/effect_files_fixture.h"

namespace effect_test {
namespace {

using plat::gfx::ResourceType;

// Checks the use counts of the shared texture and model caches from two sides: through effect file
// rows that load and release their lists, and through direct Acquire and Release calls. Tests add
// their files first and call Mount before anything is loaded. FileNaming builds the smallest file
// that names given textures and models. Beside the counts, the tests compare the device's live
// textures and index buffers with a number taken beforehand, which shows whether the resources
// themselves were made once and destroyed.
class EffectCacheTest : public EffectFilesTest {
protected:
    static EffectFileSpec FileNaming(std::vector<std::string> textures,
                                     std::vector<std::string> models = {}) {
        EffectFileSpec spec;
        spec.models = std::move(models);
        spec.textures = std::move(textures);
        spec.templates = {EffectTemplateSpec{}};
        return spec;
    }
};

TEST_F(EffectCacheTest, TwoFilesShareATextureUntilBothAreReleased) {
    AddTexture("spark.dds");
    AddModel("ring.3DE");
    AddEffectFile("a.EFT", FileNaming({"spark.dds"}, {"ring.3DE"}));
    AddEffectFile("b.EFT", FileNaming({"spark.dds"}, {"ring.3DE"}));
    Mount();
    // Later checks are relative to these numbers, so resources the device already holds do not
    // disturb them. A loaded model is seen by the one index buffer it adds.
    const uint32_t texturesBefore = device_->LiveCount(ResourceType::Texture);
    const uint32_t buffersBefore = device_->LiveCount(ResourceType::IndexBuffer);
    ASSERT_EQ(EffectList[20].LoadFile("a.EFT", "data/Effect"), 1);
    ASSERT_EQ(EffectList[21].LoadFile("b.EFT", "data/Effect"), 1);
    CTexture* spark = EffectList[20].m_Textures[0];
    CEffectModel* ring = EffectList[20].m_Models[0];
    ASSERT_NE(spark, nullptr);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(EffectList[21].m_Textures[0], spark);
    EXPECT_EQ(EffectList[21].m_Models[0], ring);
    EXPECT_EQ(spark->m_nRefCount, 2);
    EXPECT_EQ(ring->m_nUseCount, 2);
    EXPECT_EQ(device_->LiveCount(ResourceType::Texture), texturesBefore + 1) << "made once";
    EXPECT_EQ(device_->LiveCount(ResourceType::IndexBuffer), buffersBefore + 1);

    // Takes both counts from 2 to 1: the row gives up its own use, and the objects stay because
    // row 21 still points at them.
    EffectList[20].Release();
    EXPECT_EQ(Textures().Find("spark.dds"), spark);
    EXPECT_EQ(spark->m_nRefCount, 1);
    EXPECT_EQ(Models().Find("ring.3DE"), ring);
    EXPECT_EQ(ring->m_nUseCount, 1);

    EffectList[21].Release();
    // Both objects are gone by now, so spark and ring must not be followed any more; the caches
    // are asked by name instead.
    EXPECT_EQ(Textures().Find("spark.dds"), nullptr);
    EXPECT_EQ(Models().Find("ring.3DE"), nullptr);
    EXPECT_EQ(device_->LiveCount(ResourceType::Texture), texturesBefore) << "destroyed";
    EXPECT_EQ(device_->LiveCount(ResourceType::IndexBuffer), buffersBefore);
}

TEST_F(EffectCacheTest, WhatDoesNotLoadIsNotCachedAndLeavesANullSlot) {
    AddTexture("spark.dds");
    AddModel("ring.3DE");
    // Two ways to fail are covered: the broken files are in the archive but hold only a few bytes
    // that cannot be read, while the gone files are not there at all.
    AddFile("Effect/DDS/broken.dds", {1, 2, 3, 4});
    AddFile("Effect/3DE/broken.3DE", {9, 9});
    AddEffectFile("a.EFT", FileNaming({"gone.dds", "spark.dds", "broken.dds"},
                                      {"gone.3DE", "broken.3DE", "ring.3DE"}));
    Mount();
    CEffectData& row = EffectList[22];
    ASSERT_EQ(row.LoadFile("a.EFT", "data/Effect"), 1) << "the file itself loads";
    // A failed name still takes up its slot, so the positions match the file's order: ring.3DE
    // stays at index 2 even though the two names before it failed.
    EXPECT_EQ(row.m_TextureCount, 3);
    EXPECT_EQ(row.m_Textures[0], nullptr);
    EXPECT_NE(row.m_Textures[1], nullptr);
    EXPECT_EQ(row.m_Textures[2], nullptr);
    EXPECT_EQ(row.m_ModelCount, 3);
    EXPECT_EQ(row.m_Models[0], nullptr);
    EXPECT_EQ(row.m_Models[1], nullptr);
    EXPECT_NE(row.m_Models[2], nullptr);
    EXPECT_EQ(Textures().Size(), 1u);
    EXPECT_EQ(Models().Size(), 1u);
    EXPECT_EQ(Textures().Acquire("gone.dds"), nullptr);
    EXPECT_EQ(Textures().Size(), 1u);
    EXPECT_EQ(Textures().Acquire(std::string(250, 'n')), nullptr) << "a path that does not fit";
}

TEST_F(EffectCacheTest, AModelWhoseCountFellToZeroIsReadAgain) {
    AddModel("ring.3DE");
    Mount();
    CEffectModel* ring = Models().Acquire("ring.3DE");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->m_nUseCount, 1);
    ASSERT_EQ(ring->m_nVertexCount, 4);
    // Frees the model's data and zeroes its count by hand, leaving the emptied object in the
    // cache. The next Acquire has to find that same object, read the file into it again and count
    // from 0 to 1.
    ring->Free();
    ring->m_nUseCount = 0;
    EXPECT_EQ(Models().Acquire("ring.3DE"), ring);
    EXPECT_EQ(ring->m_nUseCount, 1);
    EXPECT_EQ(ring->m_nVertexCount, 4) << "read from its path again";
    // With a count above zero, Acquire only adds a use.
    EXPECT_EQ(Models().Acquire("ring.3DE"), ring);
    EXPECT_EQ(ring->m_nUseCount, 2);
    Models().Release(ring);
    EXPECT_EQ(ring->m_nUseCount, 1);

    // A pointer the cache does not hold is not its to release.
    CEffectModel stranger;
    // The count starts at 1 so that a release which skipped the membership check would show as 0.
    // The object is also on the stack, so the cache must not delete it.
    stranger.m_nUseCount = 1;
    Models().Release(&stranger);
    EXPECT_EQ(stranger.m_nUseCount, 1);
    // Gives back the last use, 1 to 0, which removes the entry.
    Models().Release(ring);
    EXPECT_EQ(Models().Size(), 0u);
}

TEST_F(EffectCacheTest, ACacheDeletesWhatIsLeftWhenItEnds) {
    AddTexture("spark.dds");
    AddTexture("fire.dds");
    AddModel("ring.3DE");
    Mount();
    const uint32_t textures = device_->LiveCount(ResourceType::Texture);
    const uint32_t buffers = device_->LiveCount(ResourceType::IndexBuffer);
    {
        // Local caches instead of the program's, so that the closing brace ends them while every
        // use is still outstanding.
        CTextureList textureList;
        CEffectModelList modelList;
        ASSERT_NE(textureList.Acquire("spark.dds"), nullptr);
        ASSERT_NE(textureList.Acquire("fire.dds"), nullptr);
        // A second use of the same object: the device gains two textures for three Acquire calls,
        // and the count of 2 must not keep this one alive when the cache ends.
        ASSERT_NE(textureList.Acquire("fire.dds"), nullptr);
        ASSERT_NE(modelList.Acquire("ring.3DE"), nullptr);
        EXPECT_EQ(device_->LiveCount(ResourceType::Texture), textures + 2);
        EXPECT_EQ(device_->LiveCount(ResourceType::IndexBuffer), buffers + 1);
    }
    EXPECT_EQ(device_->LiveCount(ResourceType::Texture), textures);
    EXPECT_EQ(device_->LiveCount(ResourceType::IndexBuffer), buffers);
}

// The program's rows hold references of the program's caches; the releasers give them back.
TEST_F(EffectCacheTest, TheInstalledReleasersGiveReferencesBackToTheCaches) {
    AddTexture("spark.dds");
    AddModel("ring.3DE");
    Mount();
    CTexture* spark = Textures().Acquire("spark.dds");
    CEffectModel* ring = Models().Acquire("ring.3DE");
    {
        CEffectData holder;
        // The row is filled by hand, each count matching the length of its list, so that its
        // destructor has one texture and one model to give back.
        holder.m_TextureCount = 1;
        holder.m_Textures = {Textures().Acquire("spark.dds")};
        holder.m_ModelCount = 1;
        holder.m_Models = {Models().Acquire("ring.3DE")};
        EXPECT_EQ(spark->m_nRefCount, 2);
        EXPECT_EQ(ring->m_nUseCount, 2);
    }
    // The holder's destructor gave back its uses at the closing brace. The pointers are still good
    // because the test's own Acquire calls keep one use each.
    EXPECT_EQ(spark->m_nRefCount, 1);
    EXPECT_EQ(ring->m_nUseCount, 1);
    // Called directly, the releasers drop the test's own uses, the last ones, so both caches end
    // up empty.
    ReleaseEffectTextureReference(spark);
    ReleaseEffectModelReference(ring);
    EXPECT_EQ(Textures().Size(), 0u);
    EXPECT_EQ(Models().Size(), 0u);
}

}  // namespace
}  // namespace effect_test
