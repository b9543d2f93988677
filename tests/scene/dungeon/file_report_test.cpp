// A damaged or missing file is reported in one sentence: its archive path, where in it the
// problem lies and what was wrong.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/log_line.h"
#include "scene/entity/section_reader.h"
#include "scene/entity/static_model.h"
#include "scene/world/world_objects.h"
#include "scene/world/world_state.h"
#include "tests/scene/dungeon/dungeon_fixture.h"
#include "tools/writers/entity_file_writer.h"

namespace scene_test {
namespace {

using velmor::test::ByteWriter;
using velmor::test::DungeonSpec;
using velmor::test::StaticModelSpec;
using velmor::test::WriteDungeon;
using Bytes = std::vector<uint8_t>;

// Overwrites four bytes in place, lowest byte first: 1000 (0x3E8) becomes E8 03 00 00. The size
// does not change, and at + 3 must lie inside the buffer.
void PutI32(Bytes& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

// Writes a valid one-part model unless change spoils it. The hook runs after the part is added, so
// it may use parts[0].
Bytes Model(std::function<void(StaticModelSpec&)> change = {}) {
    StaticModelSpec spec;
    spec.parts.push_back(QuadPart());
    if (change) {
        change(spec);
    }
    return WriteStaticModel(spec);
}

Bytes Dungeon() {
    DungeonSpec spec;
    spec.textures = {"wall.dds"};
    return WriteDungeon(spec);
}

struct DamageCase {
    const char* name;
    // Puts the damaged file in place (below data/) and loads it; the load's result.
    std::function<bool(DungeonTest&, std::map<std::string, Bytes>&)> load;
    std::string sentence;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// DungeonTest already brings testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FileReportTest : public DungeonTest, public testing::WithParamInterface<DamageCase> {
protected:
    void SetUp() override {
        DungeonTest::SetUp();
        // Installed after the base set-up, so lines logged there are not collected. The sink
        // captures this and must be removed before the fixture is destroyed.
        plat::SetLogLineSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        // The sink goes first, so nothing logged during the rest of the teardown reaches lines_.
        // The world objects are reset because one case loads into that shared state.
        plat::SetLogLineSink(nullptr);
        ResetWorldObjects();
        DungeonTest::TearDown();
    }

public:
    // The load callbacks are not members of the fixture; they mount files and reach the mesh
    // through these two.
    void MountFiles(const std::map<std::string, Bytes>& files) { Mount(files); }
    SDungeonMesh& Mesh() { return mesh_; }

    std::vector<std::string> lines_;
};

bool LoadModel(FileReportTest& test, const Bytes& bytes) {
    test.MountFiles({{"entity/object/m001.3dc", bytes}});
    SStaticModel model;
    // The result is kept so that the model can be freed on success and on failure alike.
    const bool ok = model.Load("data/entity/object", "m001.3dc");
    model.Free();
    return ok;
}

TEST_P(FileReportTest, ADamagedFileIsRefusedWithOneSentence) {
    const DamageCase& c = GetParam();
    std::map<std::string, Bytes> unused;
    EXPECT_FALSE(c.load(*this, unused));
    // Comparing the whole list also fails when a second layer reports the same problem again or
    // when nothing is logged.
    EXPECT_EQ(lines_, std::vector<std::string>{c.sentence});
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FileReportTest,
    testing::Values(
        // Sphere and box (40 bytes), the part count at 0x28, the part's name length at 0x2c
        // and its vertex count at 0x30; 188 bytes follow.
        DamageCase{"ModelVertexCountBeyondTheFile",
                   [](DungeonTest& t, auto&) {
                       // The cast holds because the test body passes itself, a FileReportTest.
                       // Only the count is changed; the vertices written stay those of the quad.
                       return LoadModel(static_cast<FileReportTest&>(t), Model([](auto& spec) {
                                            spec.parts[0].vertexCount = 4000000;
                                        }));
                   },
                   "data/entity/object/m001.3dc: vertex count 4000000 at offset 0x30 exceeds "
                   "the 188 bytes left"},
        DamageCase{"ModelCutInsideItsBox",
                   [](DungeonTest& t, auto&) {
                       Bytes bytes = Model();
                       // 0x16 is 22 bytes: the read at 0x14 needs bytes 20 to 23 and finds only
                       // two of them.
                       bytes.resize(0x16);
                       return LoadModel(static_cast<FileReportTest&>(t), bytes);
                   },
                   "data/entity/object/m001.3dc: read of 4 bytes at offset 0x14 runs past the "
                   "end (2 bytes left)"},
        DamageCase{"ModelMissing",
                   [](DungeonTest& t, auto&) {
                       auto& test = static_cast<FileReportTest&>(t);
                       // The archive exists but holds another name, so the failure is about the
                       // one file and not about the archive.
                       test.MountFiles({{"entity/object/other.3dc", Model()}});
                       SStaticModel model;
                       return model.Load("data/entity/object", "m001.3dc");
                   },
                   "data/entity/object/m001.3dc: the file is missing"},
        // The box (24 bytes), then the texture count at 0x18 and one 256-byte name.
        DamageCase{"DungeonTextureCountBeyondTheFile",
                   [](DungeonTest& t, auto&) {
                       auto& test = static_cast<FileReportTest&>(t);
                       Bytes bytes = Dungeon();
                       // 1000 names of 256 bytes would need 256000 bytes, far more than the 264
                       // that follow the count.
                       PutI32(bytes, 0x18, 1000);
                       test.MountFiles({{"world/dungeon/crypt.dun", bytes}});
                       // The sentence shows the path as the loader joins it, with a backslash
                       // before the file name.
                       return test.Mesh().Load("crypt.dun");
                   },
                   "data/world/dungeon\\crypt.dun: texture count 1000 at offset 0x18 exceeds "
                   "the 264 bytes left"},
        // One collision box (28 bytes), then an area-box count with no boxes after it.
        DamageCase{"WorldObjectAreaCountBeyondTheFile",
                   [](DungeonTest&, auto&) {
                       ByteWriter w;
                       w.I32(1);
                       for (int i = 0; i < 7; ++i) {
                           w.F32(0);
                       }
                       // The count sits at 4 + 28 = 32 (0x20) and is the last thing written, hence
                       // 0 bytes left.
                       w.I32(2);
                       qzByteReader reader(w.Bytes());
                       // A reader over memory has no file behind it, so the path that opens the
                       // sentence is given here.
                       reader.SetPath("data/world/w01.obj");
                       return LoadWorldObjects(reader);
                   },
                   "data/world/w01.obj: area box count 2 at offset 0x20 exceeds the 0 bytes "
                   "left"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scene_test
