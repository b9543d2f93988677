// Loading a window's UI script of 300 views (text views, input fields, slots and plain views with
// images, colours and layouts) through the data archive and binding its views to a container,
// against TinyXML parsing the same bytes alone. The load should stay within three times the
// parse.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "bench/archive/ratio_reporter.h"
#include "platform/core/clock.h"
#include "platform/core/system_info.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/record/record_device.h"
#include "platform/window/display.h"
#include "tests/support/fake_font.h"
#include "tests/support/headless_render_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/ui_script_writer.h"
#include "ui/framework/view/ui_manager.h"
#include "ui/framework/view/ui_script.h"
#include "ui/framework/view/ui_view.h"
#include "ui/framework/view/ui_view_container.h"

namespace {

// This is the number asked of the script writer. The "views" counter reports what was really
// bound, counted from the finished tree.
constexpr int kViewCount = 300;
// The archive entry is named without the leading "data/": it is stored as
// Script/SampleWindow/SampleWindow.xml and asked for here with the folder in front. Rename one and
// the other has to follow.
constexpr const char* kScriptPath = "data/Script/SampleWindow/SampleWindow.xml";

// Keeps the script text as well as the archive, so that the parse benchmark works on the very
// bytes the load reads back.
struct World : velmor::test::HeadlessRenderDevice {
    velmor::test::TempDir dir;
    std::unique_ptr<velmor::test::ScopedWorkingDirectory> work;
    std::string xml;

    World() {
        plat::gfx::InstallFakeFont(plat::gfx::FakeFontMetrics{8, 8, 12});
        if (!Start()) {
            std::fprintf(stderr, "the record device did not start\n");
            std::exit(1);
        }

        xml = velmor::test::SampleWindowScript(kViewCount).Xml();
        VelmorAsset::ArchiveWriter writer;
        writer.AddFile("Script/SampleWindow/SampleWindow.xml", xml);
        for (const char* image : {"interface/frame.tga", "interface/icon.tga"}) {
            writer.AddFile(
                image, velmor::test::WriteTga(8, 8, velmor::test::SolidTexels(8, 8, 0xFFFFFFFF)));
        }
        writer.WriteFiles(dir.Path() + "/data");
        // The mount looks for the archive without being given a path, so the working directory is
        // switched first.
        work = std::make_unique<velmor::test::ScopedWorkingDirectory>(dir.Path());
        if (!MountDataArchive()) {
            std::fprintf(stderr, "mount failed: %s\n", GetMountError().c_str());
            std::exit(1);
        }
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// Counts the view itself and then everything below it: a view with two childless children gives 1
// + 1 + 1 = 3. The argument is a reference, so the caller has to rule out a null root.
int CountViews(const CUI_View& view) {
    int count = 1;
    for (const auto& child : view.Children()) {
        count += CountViews(*child);
    }
    return count;
}

// The document is created and destroyed inside the timed loop, so freeing its nodes counts towards
// the baseline. Iterations times the script's size gives the throughput in bytes per second.
void BM_TinyXmlParse(benchmark::State& state) {
    const std::string& xml = TheWorld().xml;
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_TinyXmlParse);

void BM_LoadAndBindScript(benchmark::State& state) {
    // Called only for its side effect: the archive has to be mounted before LoadScript can find
    // the script. The parse benchmark may have built the world already, in which case this does
    // nothing.
    TheWorld();
    UI_Manager* manager = UI_Manager::GetInstance();
    // One record serves all passes: LoadScript fills it and Bind reads it, so the two calls have
    // to stay in this order.
    UI_ScriptRecord& record = manager->ScriptRecord();
    int views = 0;
    for (auto _ : state) {
        // A new container per pass, so Bind starts without views from the pass before. Its
        // construction is part of the timed load.
        auto window = std::make_unique<CUI_ViewContainer>();
        manager->LoadScript(&record, kScriptPath);
        window->Bind(record);
        benchmark::DoNotOptimize(window->RootView());
        state.PauseTiming();  // deleting the views is not the load's
        // A window without a root view gives 0 instead of a crash, and the counter then shows that
        // nothing was bound.
        views = window->RootView() != nullptr ? CountViews(*window->RootView()) : 0;
        // Deleted by hand while the timer is stopped; left to the end of the scope, the deletion
        // would fall after ResumeTiming and be counted.
        window.reset();
        state.ResumeTiming();
    }
    // Holds the count from the last pass, since each pass overwrites it.
    state.counters["views"] = views;
}
BENCHMARK(BM_LoadAndBindScript);

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("BM_LoadAndBindScript", "BM_TinyXmlParse", 3.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
