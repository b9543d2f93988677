// The loading screen on the main thread: layout, picture choice, one frame, tips.

#include "ui/lobby/loading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/render/render_device.h"
#include "platform/core/crt_rand.h"
#include "tests/ui/lobby/lobby_fixture.h"
#include "tools/writers/utf16_text_writer.h"

namespace lobby_test {
namespace {

using velmor::test::JoinLines;
using velmor::test::Utf16LeBytes;

// A seed whose first draw gives r for the ten pictures.
uint32_t SeedForPicture(int r) {
    // Tries the seeds upwards from 1 and gives the lowest that fits. The loop has no other end, so
    // r must be from 0 to 9; a larger value would keep it running for good.
    for (uint32_t seed = 1;; ++seed) {
        if (plat::CrtRand(seed).Next() % 10 == r) {
            return seed;
        }
    }
}

class LoadingTest : public LobbyTest {
protected:
    // The seed must be in place before a screen is built, because the constructor makes its draws
    // from it: the picture first, then the first tip. Picture 0 is the default, and a test that
    // wants another one sets its own seed before Make.
    void SetUp() override {
        LobbyTest::SetUp();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        SetLoadingRandSeed(SeedForPicture(0));
    }
    void TearDown() override {
        ClearLoadingRandSeed();
        LobbyTest::TearDown();
    }

    // Of the drawn pictures only 0 and 3 are in the archive, beside the one for map 64. The
    // picture test relies on number 9 being absent.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/Loading/loading_USA.jpg", Jpeg(16, 16));
        writer.AddFile("interface/Loading/loading64_USA.jpg", Jpeg(16, 16));
        writer.AddFile("interface/Loading/random_loading03_USA.jpg", Jpeg(16, 16));
        writer.AddFile("interface/Loading/loadbar_bg.tga", Tga(4, 8));
        writer.AddFile("interface/Loading/loadbar_light.tga", Tga(256, 32));
        writer.AddFile("interface/Loading/loadbar_light2.tga", Tga(64, 64));
    }

    // Gives the textures the names that Quads reports. The background and the bar get fixed names,
    // so expectations hold whichever picture was loaded, while the glows keep their file names.
    std::unique_ptr<CLoading> Make() {
        auto screen = std::make_unique<CLoading>();
        Name(screen->m_Background, "background");
        Name(screen->m_Bar, "bar");
        Name(screen->m_Glow);
        return screen;
    }

    // Call this before Make: the screen reads its tips while it is built, so a file written later
    // would not reach it.
    void WriteTips(const std::u16string& text) {
        m_dir.Write("Tip/Tip_USA.txt", Utf16LeBytes(text));
    }
};

TEST_F(LoadingTest, BarAndGlowsFollowTheShownProgress) {
    auto screen = Make();
    // The bar starts at x 20, and 20 + 984 = 1004 leaves the same 20 pixels free on the right of a
    // 1024 wide screen.
    EXPECT_EQ(screen->m_nBarLength, 984);
    EXPECT_EQ(screen->m_nBarY, 703);

    // The first step from -0.1 towards 1.0 closes a tenth of the gap: 0.01 of 984 pixels.
    size_t mark = Device()->Mark();
    screen->SetProgress(1.0f);
    EXPECT_EQ(screen->m_nFill, 9);
    // The bar is drawn at its whole length whatever the progress, and only the glows move with the
    // fill. At a fill of 9 the small glow spans x -151 to -87, which is wholly off the screen.
    EXPECT_EQ(Quads(mark),
              (std::vector<Quad>{{"background", 0, 0, 1024, 768},
                                 {"bar", 20, 703, 984, 8},
                                 {"Loading/loadbar_light2.tga", 9 - 160, 654 + 44, 64, 64},
                                 {"Loading/loadbar_light.tga", 9, 654, 256, 32}}));

    // Towards 0 the bar starts below its beginning: the glow stands left of the bar.
    auto fresh = Make();
    fresh->SetProgress(0.0f);
    // The step goes from -0.1 to -0.09, and -0.09 * 984 = -88.56 is cut towards zero to -88.
    EXPECT_EQ(fresh->m_nFill, -88);

    // With the shown value equal to the target there is no gap left to close, so the fill is
    // exactly 0.5 * 984 = 492 and the next SetProgress(0.5f) does not move it.
    fresh->m_fShownProgress = 0.5f;
    fresh->m_fTargetProgress = 0.5f;
    fresh->Animate();
    EXPECT_EQ(fresh->m_nFill, 492);
    mark = Device()->Mark();
    fresh->SetProgress(0.5f);
    EXPECT_EQ(Quads(mark).back(), (Quad{"Loading/loadbar_light.tga", 492, 654, 256, 32}));
}

TEST_F(LoadingTest, ThePictureFollowsTheMapOrTheSeededDraw) {
    struct Case {
        uint16_t map;
        int r;
        const char* file;
        bool exists;
    };
    // Map 64 has its own picture whatever the draw, as the draws 3 and 0 show. On the other maps
    // draw 0 gives loading_USA and draw 3 gives random_loading03. Draw 9 names a file that is not
    // in the archive, so the name is still formed but nothing loads.
    for (const Case& c : {Case{64, 3, "Loading/loading64_USA.jpg", true},
                          Case{1, 0, "Loading/loading_USA.jpg", true},
                          Case{1, 3, "Loading/random_loading03_USA.jpg", true},
                          Case{64, 0, "Loading/loading64_USA.jpg", true},
                          Case{2, 9, "Loading/random_loading09_USA.jpg", false}}) {
        SCOPED_TRACE(c.file);
        g_GameData.m_MapId = c.map;
        // Both the map and the seed have to be set before Make, since the picture is chosen during
        // construction.
        SetLoadingRandSeed(SeedForPicture(c.r));
        auto screen = Make();
        EXPECT_EQ(screen->BackgroundFile(), c.file);
        EXPECT_EQ(screen->m_Background.IsLoaded(), c.exists);

        // A missing picture draws nothing; the bar and the glows still do.
        const size_t mark = Device()->Mark();
        screen->SetProgress(0.0f);
        const std::vector<Quad> quads = Quads(mark);
        // Four quads are the background, the bar and two glows; without a background the bar moves
        // up to index 0.
        ASSERT_EQ(quads.size(), c.exists ? 4u : 3u);
        EXPECT_EQ(quads[c.exists ? 1 : 0].name, "bar");
    }
}

TEST_F(LoadingTest, SetProgressDrawsOneWholeFrameAndPresentsIt) {
    WriteTips(u"Tip");
    auto screen = Make();
    clock_.SetMilliseconds(2000);  // the tip fully shown
    const size_t mark = Device()->Mark();
    screen->SetProgress(0.3f);

    const std::vector<std::string> lines = Device()->Lines(mark);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "beginscene");
    EXPECT_EQ(lines[1], "clear Target|ZBuffer FF000000 z=1 stencil=0");
    EXPECT_EQ(lines[lines.size() - 2], "endscene");
    EXPECT_EQ(lines.back(), "present");
    EXPECT_EQ(Device()->Lines(EventKind::Present, mark).size(), 1u);
    for (const char* state :
         {"rs AlphaBlendEnable=true", "rs SrcBlend=SrcAlpha", "rs DestBlend=InvSrcAlpha",
          "tss0 ColorOp=Modulate", "tss0 AlphaOp=Modulate"}) {
        // This asks only that each state is set somewhere in the frame, not where or in what
        // order.
        EXPECT_NE(std::find(lines.begin(), lines.end(), state), lines.end()) << state;
    }

    // "Tip" is 21 pixels wide: x = (1024 - 21) / 2, y = 768 - 40; four black copies, then white.
    EXPECT_EQ(TextLinesFrom(mark),
              (std::vector<std::string>{Line("default", 500, 729, 0xFF000000, "Tip"),
                                        Line("default", 502, 727, 0xFF000000, "Tip"),
                                        Line("default", 500, 727, 0xFF000000, "Tip"),
                                        Line("default", 502, 729, 0xFF000000, "Tip"),
                                        Line("default", 501, 728, 0xFFFFFFFF, "Tip")}));
    // The quads come after the clear and before the text.
    EXPECT_EQ(Quads(mark).size(), 4u);
}

TEST_F(LoadingTest, InsideAFrameTheCallerBeganNothingIsPresented) {
    auto screen = Make();
    ASSERT_EQ(Rd().BeginScene(), 1);
    // The mark is taken after the caller's beginscene, so the one scene line expected below is the
    // caller's endscene. A frame begun by SetProgress itself would add lines of its own.
    const size_t mark = Device()->Mark();
    screen->SetProgress(0.0f);
    Rd().EndScene();
    const std::vector<std::string> scenes = Device()->Lines(EventKind::Scene, mark);
    EXPECT_EQ(scenes, std::vector<std::string>{"endscene"}) << "no frame of its own";
    EXPECT_EQ(Device()->Lines(EventKind::Present, mark).size(), 1u) << "the caller's present";
    EXPECT_TRUE(Device()->Lines(EventKind::Refused, mark).empty());
    EXPECT_EQ(Quads(mark).size(), 4u);
}

// The present watch sees each frame the screen presents on its own, drawn and not yet
// presented, with the fill and tip colour it shows; a frame drawn into the caller's is not the
// screen's to present and goes unseen.
TEST_F(LoadingTest, ThePresentWatchSeesEachOwnFrameBeforeItsPresent) {
    // The hook copies these values out while SetProgress is still running, because the screen and
    // the device's record both change afterwards.
    struct Seen {
        int32_t fill;
        uint32_t tipColor;
        std::string lastLine;
    };
    std::vector<Seen> seen;
    LoadingPresentHook() = [&](const CLoading& screen) {
        const std::vector<std::string> lines = Device()->Lines();
        seen.push_back({screen.m_nFill, screen.m_TipColor, lines.empty() ? "" : lines.back()});
    };
    auto screen = Make();
    clock_.SetMilliseconds(2000);

    screen->SetProgress(1.0f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].fill, 9);
    // The top byte is the tip's alpha, 255 here. It follows the clock even though this test has no
    // tip file.
    EXPECT_EQ(seen[0].tipColor, 0xFF000000u);
    EXPECT_EQ(seen[0].lastLine, "endscene") << "the frame is whole and not yet presented";

    ASSERT_EQ(Rd().BeginScene(), 1);
    screen->SetProgress(1.0f);
    Rd().EndScene();
    EXPECT_EQ(seen.size(), 1u) << "the caller's frame";

    screen->SetProgress(1.0f);
    // The frame drawn into the caller's scene still moved the bar but was not seen, so the second
    // entry belongs to the third SetProgress.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].fill, screen->m_nFill);
    EXPECT_GT(seen[1].fill, seen[0].fill);
    // The hook is global and its lambda refers to locals of this test, so it must be emptied
    // before they go out of scope.
    LoadingPresentHook() = nullptr;
}

TEST_F(LoadingTest, TipsComeLineByLineFromTheLanguagesFile) {
    struct Case {
        const char* name;
        std::u16string text;
        int count;
        std::vector<std::pair<int, std::u16string>> tips;  // index, text
    };
    std::vector<std::u16string> many;
    for (int i = 0; i < 150; ++i) {
        many.push_back(u"line " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
    }
    // A tip holds at most 255 characters, so 300 are split into 255 and 45. The newline stays with
    // the piece that ends the line, which is why the first piece has none and "next" becomes the
    // third tip.
    const std::u16string long300(300, u'x');
    const std::vector<Case> cases = {
        {"150 lines keep the first 100",
         JoinLines(many),
         100,
         {{0, u"line 0\n"}, {99, u"line 9\n"}}},
        {"a 300-character line is two tips",
         JoinLines({long300, u"next"}),
         3,
         {{0, std::u16string(255, u'x')}, {1, std::u16string(45, u'x') + u"\n"}, {2, u"next\n"}}},
        {"a blank line is a tip that shows nothing",
         JoinLines({u"a", u"", u"b"}),
         3,
         {{1, u"\n"}, {2, u"b\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, and the new screen made after it reads the new text.
        WriteTips(c.text);
        auto screen = Make();
        EXPECT_EQ(screen->m_nTipCount, c.count);
        for (const auto& [index, text] : c.tips) {
            EXPECT_EQ(std::u16string(screen->m_Tips[index]), text) << index;
        }
    }
}

TEST_F(LoadingTest, WithoutATipFileTheTipLineIsEmpty) {
    auto screen = Make();
    EXPECT_EQ(screen->m_nTipCount, 0);
    EXPECT_EQ(std::u16string(screen->CurrentTip()), u"");
    clock_.SetMilliseconds(20000);  // a tip change with no tips to choose from
    EXPECT_TRUE(screen->Animate());
    // With a count of 0 there is nothing to take a draw modulo of, so the index has to stay 0
    // instead of being drawn.
    EXPECT_EQ(screen->m_nTipIndex, 0);
    const size_t mark = Device()->Mark();
    screen->SetProgress(0.0f);
    // A frame that draws the empty string passes, and so does one that draws no text at all.
    for (const std::string& line : TextLinesFrom(mark)) {
        EXPECT_NE(line.find("\"\""), std::string::npos) << line;
    }
}

TEST_F(LoadingTest, TheTipChangesAtTenSecondsAndFadesInAndOut) {
    const uint32_t seed = SeedForPicture(0);
    // A second generator with the same seed foretells the screen's draws. The order matters: the
    // first draw is spent on the picture, and the following ones pick tips modulo the seven lines
    // written below.
    plat::CrtRand expected(seed);
    expected.Next();  // the picture
    const int first = expected.Next() % 7;
    const int second = expected.Next() % 7;
    WriteTips(JoinLines({u"a", u"b", u"c", u"d", u"e", u"f", u"g"}));
    clock_.SetMilliseconds(50000);
    auto screen = Make();
    EXPECT_EQ(screen->m_nTipIndex, first);

    // Alpha rises over the first second and falls over the last, with fractions dropped: at 4 ms 4
    // * 255 / 1000 = 1.02 gives 1, at 500 ms 127.5 gives 127, and at 9001 ms the 999 ms left give
    // 254.
    const struct {
        uint32_t d;
        uint32_t alpha;
    } fades[] = {{0, 0},      {1, 0},      {4, 1},      {500, 127},  {999, 254}, {1000, 255},
                 {5000, 255}, {9000, 255}, {9001, 254}, {9500, 127}, {9999, 0}};
    for (const auto& f : fades) {
        clock_.SetMilliseconds(50000 + f.d);
        screen->Animate();
        EXPECT_EQ(screen->m_TipColor, f.alpha << 24) << f.d;
    }
    EXPECT_EQ(screen->m_nTipIndex, first);
    EXPECT_EQ(screen->m_TipStartMs, 50000u);

    // Exactly 10000 ms after the start at 50000, which is already enough for a change.
    clock_.SetMilliseconds(60000);
    screen->m_fShownProgress = screen->m_fTargetProgress;  // nothing else moves
    // The fill must agree with the progress just set. Otherwise Animate could report a change
    // because of the bar, and its result would say nothing about the tip.
    screen->m_nFill = static_cast<int32_t>(screen->m_nBarLength * screen->m_fShownProgress);
    EXPECT_TRUE(screen->Animate());
    EXPECT_EQ(screen->m_TipStartMs, 60000u);
    EXPECT_EQ(screen->m_nTipIndex, second);
    EXPECT_EQ(screen->m_TipColor, 0u);
    EXPECT_FALSE(screen->Animate()) << "nothing changed at the same moment";
}

}  // namespace
}  // namespace lobby_test
