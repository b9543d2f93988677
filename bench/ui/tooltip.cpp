// A full item tooltip on the record device with recording off: a set item with six filled
// sockets and a worn item to compare with, its box, lines, sockets, arrows, set box and the worn
// item's tooltip; against handing the same lines straight to the screen writer. The tooltip
// should stay within three times the lines alone.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/render/cursor.h"
#include "app/settings/rapis_code.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "bench/archive/ratio_reporter.h"
#include "platform/gfx/font_face.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/fake_font.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/headless_render_device.h"
#include "tests/support/recording_line_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/sdata_writer.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/tool_tip.h"

namespace {

using velmor::test::NamedRow;

// The item type shared by the item rows, the set's members, the worn item, the bag item and the
// tooltip. They only refer to the same items while they all use this one value.
constexpr uint8_t kHelmet = 16;
// Ties three tables together: the set row and the set text row carry it as their id, and the item
// rows carry it in "drop".
constexpr uint16_t kSetId = 4;

// Builds the header for either set table. With texts it is id, name and 13 effects, 15 columns;
// without, it is id and 13 pairs of category and number, 27 columns. The rows written in World are
// padded to these same widths.
velmor::test::SDataColumns SetColumns(bool texts) {
    velmor::test::SDataColumns columns = {"id"};
    if (texts) {
        columns.push_back("name");
    }
    for (int n = 1; n <= 13; ++n) {
        if (texts) {
            columns.push_back("seteff" + std::to_string(n));
        } else {
            columns.push_back("category" + std::to_string(n));
            columns.push_back("number" + std::to_string(n));
        }
    }
    return columns;
}

// Puts a complete set of game data in place: images and set tables in the archive, item rows, one
// worn helmet, one in a bag with filled sockets, and message texts. The archive has to be written
// and mounted before the images are loaded.
struct World : velmor::test::HeadlessRenderDevice {
    velmor::test::TempDir dir;
    std::unique_ptr<velmor::test::ScopedWorkingDirectory> work;

    World() {
        plat::gfx::InstallFakeFont(plat::gfx::FakeFontMetrics{7, 3, 12});
        if (!Start()) {
            std::fprintf(stderr, "the record device did not start\n");
            std::exit(1);
        }
        VelmorAsset::ArchiveWriter writer;
        for (const char* name : {"interface/Common/tipbox.tga", "interface/Common/tipbox2.tga",
                                 "interface/Common/tipbox3.tga"}) {
            writer.AddFile(name, velmor::test::WriteTga(
                                     32, 32, velmor::test::SolidTexels(32, 32, 0xFFFFFFFF)));
        }
        writer.AddFile("interface/Common/tooltip_arrow.tga",
                       velmor::test::WriteTga(16, 8, velmor::test::SolidTexels(16, 8, ~0u)));
        std::vector<uint64_t> set = {kSetId};
        for (uint64_t member = 1; member <= 5; ++member) {
            set.push_back(kHelmet);
            set.push_back(member);
        }
        // The id and five pairs make 1 + 10 = 11 values; zeros fill the remaining 16 so that the
        // row matches its 27 columns.
        set.resize(27, 0);
        writer.AddFile("BinarySData/DBSetItemData.SData",
                       velmor::test::WriteSDataBody(SetColumns(false), {set}));
        std::vector<std::string> texts = {"Guard set", "Two: +5 STR", "Three: +5 DEX",
                                          "Four: +10 REC and a longer text that wraps"};
        // The name and three effects make 4 texts, and "0" fills the other ten. With the numeric
        // id in front, the row has the 15 columns of SetColumns(true).
        texts.resize(14, "0");
        writer.AddFile("BinarySData/DBSetItemText____.SData",
                       velmor::test::WriteSDataTextTable(SetColumns(true), {{{kSetId}, texts}}));
        writer.WriteFiles(dir.Path() + "/data");
        work = std::make_unique<velmor::test::ScopedWorkingDirectory>(dir.Path());
        if (!MountDataArchive()) {
            std::fprintf(stderr, "mount failed: %s\n", GetMountError().c_str());
            std::exit(1);
        }
        LoadFrameImages();
        LoadIconImages();

        const NamedRow jobs = {{"attackfighter", 1}, {"defensefighter", 1}, {"patrolrogue", 1},
                               {"shootrogue", 1},    {"attackmage", 1},     {"defensemage", 1}};
        std::vector<NamedRow> rows;
        // Ids 1 to 5 are exactly the members listed in the set row. Strength grows with the id, so
        // the worn helmet 2 has 20 and the bag helmet 3 has 30, which gives the comparison a
        // difference to show.
        for (uint64_t id = 1; id <= 5; ++id) {
            NamedRow row = {{"itemtype", kHelmet}, {"itemtypeid", id}, {"conststr", 10 * id},
                            {"constdex", 4},       {"consthp", 50},    {"slot", 6},
                            {"quality", 60},       {"drop", kSetId},   {"level", 10},
                            {"buy", 123456},       {"sell", 1000}};
            row.insert(jobs.begin(), jobs.end());
            rows.push_back(row);
        }
        // This is the item the sockets hold: EncodeRapisCode(30, 1) below names the same type and
        // id, six times over.
        rows.push_back({{"itemtype", 30}, {"itemtypeid", 1}, {"conststr", 3}, {"constdex", 2}});
        // Helmet 2 is worn in slot 0 and helmet 3 lies in bag 1, slot 0. The benchmarks pass these
        // same bag and slot numbers, so moving an item here means changing their calls too.
        velmor::test::GameStateBuilder(g_GameData)
            .ItemRows(rows)
            .Equip(0, kHelmet, 2, 60)
            .Item(1, 0, kHelmet, 3, 1, 40)
            .Lapis(1, 0, std::vector<int32_t>(6, EncodeRapisCode(30, 1)));
        // The size argument limits the copy to the array and guarantees the closing zero.
        std::snprintf(g_GameData.m_Bags[1][0].text, sizeof(g_GameData.m_Bags[1][0].text), "%s",
                      "05030000000000000060");
        g_GameData.m_Level = 30;
        g_GameData.m_Money = 1000000;
        // One text for all the ids keeps the message lines filled without a message table in the
        // archive.
        for (int id : {416, 474, 475, 485, 523, 5082, 5211, 5220, 5221, 5634, 6541, 6542}) {
            SystemMessages().Set(id, u"Message text");
        }
        g_Cursor.m_nX = 700;
        g_Cursor.m_nY = 200;
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// Describes helmet 3, the one in the bag. For the worn item the caller changes the id to 2 and
// leaves the rest.
CToolTip ShownTip() {
    CToolTip tip;
    tip.m_bShown = 1;
    tip.m_byItemType = kHelmet;
    tip.m_byItemTypeId = 3;
    return tip;
}

// Obtains its lines by drawing both tooltips once into a recorder, the bag item first and then the
// worn one. Only the replay to the screen writer is timed, so the baseline leaves out building
// texts, boxes, sockets and arrows.
void BM_LinesStraightToTheWriter(benchmark::State& state) {
    TheWorld();
    // The lines of both tooltips, as the builder hands them over.
    velmor::test::RecordingLineWriter recorder;
    CToolTip tip = ShownTip();
    ShowItemTooltip(tip, 0, 1, 0, -1, 0, nullptr);  // remember the line counts first
    int32_t layout = 0;
    DrawItemTooltip(&recorder, tip, layout, 0, 1, 0, -1, 0, 0, 0);
    CToolTip worn = ShownTip();
    // Has to name the helmet equipped in World, because the call below asks for bag 0, slot 0.
    worn.m_byItemTypeId = 2;
    DrawItemTooltip(&recorder, worn, layout, 0, 0, 0, -1, 0, 1, 0);
    ITooltipLineWriter& screen = ScreenLineWriter();
    for (auto _ : state) {
        for (const velmor::test::TooltipLine& l : recorder.lines) {
            // The recorded text goes in as an argument to "%s", so a percent sign inside it is
            // printed and not taken for a format.
            WriteTooltipLine(screen, l.x, l.y, l.r, l.g, l.b, 0, l.line, "%s", l.text.c_str());
        }
    }
    // Shows how many lines the baseline wrote. If this falls towards zero, the ratio to the full
    // tooltip loses its meaning.
    state.counters["lines"] = static_cast<double>(recorder.lines.size());
}
BENCHMARK(BM_LinesStraightToTheWriter);

void BM_FullItemTooltip(benchmark::State& state) {
    TheWorld();
    CToolTip tip = ShownTip();
    for (auto _ : state) {
        // Set again in each pass, so that a frame starts from helmet 3 whatever the call before
        // left in the tip.
        tip.m_byItemTypeId = 3;
        ShowItemTooltip(tip, 0, 1, 0, -1, 0, nullptr);
        benchmark::DoNotOptimize(tip.m_nValue1);
    }
}
BENCHMARK(BM_FullItemTooltip);

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("BM_FullItemTooltip", "BM_LinesStraightToTheWriter", 3.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
