// A crowd of characters drawn one after another on the record device: every draw is made in
// exactly the device state it was made in before the renderer learnt to skip sets that repeat
// what the device already holds (bone rows, samplers, shader constants). The golden digest was
// taken from the renderer that sets everything each time.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/render/texture.h"
#include "corelibs/qzcommon/byte_reader.h"
#include "model/action_list.h"
#include "model/skinned_mesh.h"
#include "tests/support/drawn_state.h"
#include "tests/world/character_motion_fixture.h"

namespace character_test {
namespace {

namespace usage = plat::gfx::usage;
using plat::gfx::EventKind;
using plat::gfx::Format;
using plat::gfx::Pool;

class CharacterCrowdStateTest : public CharacterMotionTest {
protected:
    void AddFiles() override {
        // Three bones that turn and move over 30 frames, so each pose gives other bone rows.
        AniFileSpec animation;
        animation.endFrame = 30;
        for (int b = 0; b < 3; ++b) {
            AniBoneSpec bone;
            bone.parent = b - 1;
            bone.rotationKeys = {{0, {0, 0, 0, 1}}, {30, {0, 0.38268343f, 0, 0.9238795f}}};
            bone.positionKeys = {{0, {0, 0.5f * static_cast<float>(b), 0}},
                                 {30, {0.25f, 0.5f * static_cast<float>(b), 0.1f}}};
            animation.bones.push_back(bone);
        }
        AddFile("Character/Human/ANI/crowd.ANI", WriteAnimation(animation));
    }

    void SetUp() override {
        CharacterMotionTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        CreateDevice();
        const std::vector<uint8_t> bytes = WriteActionListOfOne("crowd.ANI");
        qzByteReader reader(bytes);
        ASSERT_TRUE(actions_.Read(reader, "data/Character/Human/ANI"));
        ASSERT_NE(actions_.GetAnimation(0), nullptr);
        // Meshes whose palettes differ: bone 0 only, bones 0 and 1, bones 0 and 2.
        for (int m = 0; m < 3; ++m) {
            ASSERT_TRUE(meshes_[m].BuildShaderLayout(
                WriteMeshFile(SquareMeshSpec(static_cast<uint8_t>(m)))));
        }
        for (int t = 0; t < 2; ++t) {
            textures_[t].m_pTexture =
                device_->CreateTexture(1, 1, 1, usage::None, Format::A8R8G8B8, Pool::Managed);
        }
    }

    void TearDown() override {
        for (size_t i = 0; i < crowd_.size(); ++i) {
            CCharacter& c = *crowd_[i];
            for (int p = 0; p < CCharacter::kPartCount; ++p) {
                c.partMeshes[p] = nullptr;
                c.partTextures[p] = nullptr;
            }
            c.actionList = ownLists_[i];  // released by the character, as it was acquired
        }
        crowd_.clear();
        for (C3DCMesh* mesh : {&meshes_[0], &meshes_[1], &meshes_[2], &alike_, &moved_}) {
            mesh->Free();
        }
        for (CTexture& texture : textures_) {
            texture.m_pTexture = nullptr;
        }
        CharacterMotionTest::TearDown();
    }

    // Character i of the crowd: its place, pose, part meshes and textures follow i, every
    // third is a ghost, every fourth fades.
    CCharacter& Add(int i) {
        crowd_.push_back(Human());
        CCharacter& c = *crowd_.back();
        c.appearanceReady = 1;
        ownLists_.push_back(c.actionList);
        c.actionList = &actions_;
        c.position[0] = static_cast<float>(i) * 2.0f;
        c.position[2] = static_cast<float>(i % 3);
        c.direction[2] = -1.0f;
        c.motionTime = static_cast<float>(i * 7 % 30);
        c.translucent = i % 3 == 2 ? 1 : 0;
        c.alpha = i % 4 == 3 ? 0.5f : 1.0f;
        for (int p = 0; p < CCharacter::kPartCount; ++p) {
            c.partMeshes[p] = &meshes_[(p + i) % 3 == 0 ? 0 : (i % 2 == 0 ? 1 : 2)];
            c.partTextures[p] = &textures_[(p + i) % 2];
        }
        // The even ones show a face without a mask, drawn in three passes.
        c.partKinds[4] = i % 2 == 0 ? 0 : 1;
        return c;
    }

    // Two frames of the crowd, the second with the poses moved on.
    std::vector<std::string> DrawTwoFrames() {
        const size_t mark = device_->Mark();
        for (int frame = 0; frame < 2; ++frame) {
            for (auto& c : crowd_) {
                c->motionTime = static_cast<float>(static_cast<int>(c->motionTime + 5.0f) % 30);
                c->Render(0);
            }
        }
        // Every line from the device's start, so no state set before the mark is missed.
        std::vector<std::string> draws = velmor::test::DrawsWithState(device_->Events());
        EXPECT_EQ(device_->Draws(mark).size(), draws.size()) << "a draw before the crowd's";
        return draws;
    }

    // Lines of one kind from a mark on that start with `head`.
    size_t Count(size_t mark, EventKind kind, const std::string& head) const {
        size_t n = 0;
        for (const std::string& line : device_->Lines(kind, mark)) {
            n += line.rfind(head, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    CAniListData actions_;
    C3DCMesh meshes_[3];
    C3DCMesh alike_;  // the file of meshes_[1] read again
    C3DCMesh moved_;  // meshes_[1] with another offset for bone 1
    CTexture textures_[2];
    std::vector<std::unique_ptr<ProbeCharacter>> crowd_;
    std::vector<CAniListData*> ownLists_;
};

TEST_F(CharacterCrowdStateTest, EveryDrawSeesTheStateItSawWhenEverySetWasMade) {
    for (int i = 0; i < 6; ++i) {
        Add(i);
    }
    const std::vector<std::string> draws = DrawTwoFrames();
    // Six parts of six characters in each of two frames; three faces take two passes more.
    ASSERT_EQ(draws.size(), 2u * (6u * 6u + 3u * 2u));
    EXPECT_EQ(velmor::test::LinesDigest(draws), 2847561518845722771ull) << draws.front();
}

// In the order drawn (0, 1, 2, 3, 5, 4), parts that repeat what the part before them left on
// the device send nothing again; what differs is sent.
TEST_F(CharacterCrowdStateTest, APartSendsOnlyWhatDiffersFromThePartBeforeIt) {
    g_Settings.VIDEO.HELMET = 1;
    ASSERT_TRUE(alike_.BuildShaderLayout(WriteMeshFile(SquareMeshSpec(1))));
    MeshFileSpec moved = SquareMeshSpec(1);
    moved.boneOffsets[1] = Translation16(0.0f, 0.25f, 0.0f);
    ASSERT_TRUE(moved_.BuildShaderLayout(WriteMeshFile(moved)));
    struct Sent {
        size_t boneRows, textures, dyes, buffers;
    };
    struct Case {
        const char* name;
        C3DCMesh* odd;   // the mesh of parts 1, 3 and 5 (the others wear meshes_[1])
        int oddTexture;  // the texture of parts 1, 3 and 5 (the others wear texture 0)
        bool dyedApart;  // each part has a dye colour of its own
        Sent sent;
    };
    // Drawn: meshes A B A B B A; changes at five of the six parts.
    const Case cases[] = {
        {"one mesh, texture and dye", &meshes_[1], 0, false, {1, 1, 1, 1}},
        {"a mesh alike", &alike_, 0, false, {1, 1, 1, 5}},
        {"bone offsets apart", &moved_, 0, false, {5, 1, 1, 5}},
        {"a palette apart", &meshes_[2], 0, false, {5, 1, 1, 5}},
        {"textures apart", &meshes_[1], 1, false, {1, 5, 1, 1}},
        {"dyes apart", &meshes_[1], 0, true, {1, 1, 6, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CCharacter& c = Add(0);
        c.translucent = 0;
        c.alpha = 1.0f;
        for (int p = 0; p < CCharacter::kPartCount; ++p) {
            c.partMeshes[p] = p % 2 == 1 ? k.odd : &meshes_[1];
            c.partTextures[p] = &textures_[p % 2 == 1 ? k.oddTexture : 0];
            c.partKinds[p] = 1;
            c.dyes[p].entries[0].on = k.dyedApart ? 1 : 0;
            c.dyes[p].entries[0].value = k.dyedApart ? 0x102030u * static_cast<uint32_t>(p) : 0;
        }
        const size_t mark = device_->Mark();
        c.Render(0);
        ASSERT_EQ(device_->Draws(mark).size(), 6u);
        EXPECT_EQ(Count(mark, EventKind::Shader, "vsconst c10 "), k.sent.boneRows);
        EXPECT_EQ(Count(mark, EventKind::Texture, "texture 0 "), k.sent.textures);
        EXPECT_EQ(Count(mark, EventKind::Shader, "psconst c0 "), k.sent.dyes);
        EXPECT_EQ(Count(mark, EventKind::VertexInput, "indices "), k.sent.buffers);
    }
}

// Outside a pass over the body (a part drawn on its own) each part sends everything.
TEST_F(CharacterCrowdStateTest, APartDrawnOnItsOwnSendsEverything) {
    CCharacter& c = Add(0);
    CAniData* pose = actions_.GetAnimation(0);
    ShaderSet()->Apply(1);
    const size_t mark = device_->Mark();
    c.DrawPart(0, 1.0f, 0, pose);
    c.DrawPart(0, 1.0f, 0, pose);
    EXPECT_EQ(Count(mark, EventKind::Shader, "vsconst c10 "), 2u);
    EXPECT_EQ(Count(mark, EventKind::Texture, "texture 0 "), 2u);
    EXPECT_EQ(Count(mark, EventKind::VertexInput, "indices "), 2u);
}

}  // namespace
}  // namespace character_test
