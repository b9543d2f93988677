/*
 * Checks how a screenshot is named and what a save leaves on disk. The name tests call
 * ChooseScreenshotName directly on temporary folders filled with one-byte files. The device tests
 * mount an archive holding a white 512 x 128 logo, create a device and call SaveScreenshot, which
 * answers through its return value and the caller's name buffer. They then look at the recorded
 * draws, the folder and the decoded picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/render/screenshot.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/gfx/image.h"
#include "tests/app/render/render_fixture.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;
using velmor::test::ChannelDistance;
using velmor::test::ScopedWorkingDirectory;
using velmor::test::SolidTexels;
using velmor::test::TempDir;
using velmor::test::WriteTga;
using VelmorAsset::ArchiveWriter;

// The temporary stream closes at the end of the statement, so the file is on disk on return. The
// parent folder must exist: a stream that cannot open fails without throwing.
void Touch(const fs::path& path) {
    std::ofstream(path).put('x');
}

struct NameCase {
    std::vector<std::string> present;
    std::string next;
};

TEST(ScreenshotNameTest, TakesTheFirstNumberFreeInBothCases) {
    // The fourth case has a gap: 0, 1 and 3 are taken in mixed cases, so the answer is 2 and not
    // one past the highest number.
    const NameCase cases[] = {
        {{}, "Velmor0000.JPG"},
        {{"Velmor0000.jpg"}, "Velmor0001.JPG"},
        {{"Velmor0000.JPG"}, "Velmor0001.JPG"},
        {{"Velmor0000.jpg", "Velmor0001.JPG", "Velmor0003.JPG"}, "Velmor0002.JPG"},
        // Names compare exactly: another spelling is another file.
        {{"velmor0000.jpg", "Velmor0000.Jpg"}, "Velmor0000.JPG"},
    };
    for (const NameCase& c : cases) {
        // A new folder for each case, so files of an earlier case cannot take numbers.
        TempDir dir;
        for (const std::string& name : c.present) {
            Touch(fs::path(dir.Path()) / name);
        }
        EXPECT_EQ(ChooseScreenshotName(fs::path(dir.Path())), c.next)
            << ::testing::PrintToString(c.present);
    }
}

TEST(ScreenshotNameTest, FromOneThousandTheNumberHasNoLeadingZeros) {
    TempDir dir;
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        // Even numbers end in .JPG and odd ones in .jpg. Had only one spelling counted, 0 or 1
        // would look free and the search would stop there.
        std::snprintf(name, sizeof name, i % 2 ? "Velmor%04d.jpg" : "Velmor%04d.JPG", i);
        Touch(fs::path(dir.Path()) / name);
    }
    EXPECT_EQ(ChooseScreenshotName(fs::path(dir.Path())), "Velmor1000.JPG");
}

class ScreenshotTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        ArchiveWriter writer;
        writer.AddFile("interface/loading_title.tga",
                       WriteTga(512, 128, SolidTexels(512, 128, 0xFFFFFFFF)));
        writer.WriteFiles(fs::path(dir_.Path()) / "data");
        // A failed mount returns from SetUp before a device is created; the test body is then
        // skipped, but TearDown still runs.
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        CreateDevice();
    }
    void TearDown() override {
        UnmountDataArchive();
        RenderDeviceTest::TearDown();
    }

    // A failed assertion here returns from this helper only, and the calling test goes on.
    void ClearScreen(Color color) {
        ASSERT_EQ(Device()->BeginScene(), Result::Ok);
        Device()->Clear({}, clear::Target, color, 1.0f, 0);
        ASSERT_EQ(Device()->EndScene(), Result::Ok);
    }

    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        // With an error code the iterator does not throw on a missing folder but is already at its
        // end, so a missing and an empty folder both give an empty list.
        std::error_code error;
        for (const auto& entry :
             fs::directory_iterator(fs::path(dir_.Path()) / kScreenshotFolder, error)) {
            files.push_back(entry.path().filename());
        }
        return files;
    }

    // Declared before work_, so the folder exists before it becomes the working directory and
    // outlives that use.
    TempDir dir_;
    ScopedWorkingDirectory work_{dir_.Path()};
};

TEST_F(ScreenshotTest, WritesTheBackBufferAsAJpegInANewFolderWithTheLogoBottomRight) {
    ClearScreen(0xFF3060C0);
    char name[260] = "";
    // Taken after the clear, so the draws counted below come from SaveScreenshot alone.
    const size_t mark = Device()->Mark();
    ASSERT_EQ(Rd().SaveScreenshot(name, sizeof name), 1);
    EXPECT_STREQ(name, "Velmor0000.JPG");
    ASSERT_EQ(Files(), std::vector<fs::path>{"Velmor0000.JPG"});

    // The logo: a 512 x 128 image drawn from the bottom-right corner.
    const auto draws = Device()->Draws(mark);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Position(0).x, 1000 - 512 - 0.5f);
    EXPECT_EQ(draws[0].Position(0).y, 800 - 128 - 0.5f);

    std::ifstream in(fs::path(dir_.Path()) / kScreenshotFolder / name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(bytes, image, &error)) << error;
    EXPECT_EQ(image.Width(), 1000u);
    EXPECT_EQ(image.Height(), 800u);
    uint32_t texel = 0;
    // Four bytes per texel and 1000 texels per row: this is texel (10, 10), well away from the
    // logo, which starts at x = 487.5.
    std::memcpy(&texel, image.levels[0].bytes.data() + 4 * (10 * 1000 + 10), 4);
    // JPEG is lossy, so the colour need not come back exactly.
    EXPECT_LE(ChannelDistance(texel, 0xFF3060C0), 3u) << std::hex << texel;
}

TEST_F(ScreenshotTest, NumbersFollowTheFilesAlreadyThere) {
    fs::create_directory(fs::path(dir_.Path()) / kScreenshotFolder);
    Touch(fs::path(dir_.Path()) / kScreenshotFolder / "Velmor0000.jpg");
    char name[260] = "";
    ASSERT_EQ(Rd().SaveScreenshot(name, sizeof name), 1);
    EXPECT_STREQ(name, "Velmor0001.JPG");
}

TEST_F(ScreenshotTest, FailuresLeaveTheNameEmptyAndNoFileBehind) {
    char name[260] = "";
    // The back buffer cannot be read.
    Device()->FailNextCreates(ResourceType::Surface, 1);
    EXPECT_EQ(Rd().SaveScreenshot(name, sizeof name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(Files().empty());

    // The name does not fit the caller's buffer.
    char small[8] = "";
    // "Velmor0000.JPG" needs 15 bytes with its terminator and the buffer has 8.
    EXPECT_EQ(Rd().SaveScreenshot(small, sizeof small), 0);
    EXPECT_STREQ(small, "");
    EXPECT_TRUE(Files().empty());

    // The folder's name is taken by a file.
    fs::remove_all(fs::path(dir_.Path()) / kScreenshotFolder);
    Touch(fs::path(dir_.Path()) / kScreenshotFolder);
    EXPECT_EQ(Rd().SaveScreenshot(name, sizeof name), 0);
    EXPECT_STREQ(name, "");
}

}  // namespace
}  // namespace render_test
