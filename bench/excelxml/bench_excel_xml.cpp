// Reading a workbook against the floor of parsing its text: a generated 5,000-row, 20-column
// table opened from a mounted archive, selected and read cell by cell with GetInt, and the same
// text parsed by TinyXML alone. The target: BM_OpenSelectReadAll takes at most three times as
// long as BM_TinyXmlParse in the same run.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "bench/archive/ratio_reporter.h"
#include "tables/excelxml/excel_xml_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/writers/workbook_writer.h"

namespace {

using namespace velmor::test;
using VelmorAsset::ArchiveWriter;

// Together with kColumns this gives 100,000 cells. The read loop takes its own bound from
// GetRowCount.
constexpr int kRows = 5000;
constexpr int kColumns = 20;
// The archive is written into data under the temporary directory and its entry is named
// ExcelXml/Bench.xml, so this path must stay the two joined.
const char kPath[] = "data/ExcelXml/Bench.xml";

// The member order matters: work needs the path of dir, and being declared later it is destroyed
// first, so the working directory is left before dir goes.
struct Fixture {
    TempDir dir;
    ScopedWorkingDirectory work{dir.Path()};
    std::string text;
    std::vector<std::string> names;

    Fixture() {
        for (int c = 0; c < kColumns; ++c) {
            names.push_back("Column " + std::to_string(c));
        }
        std::vector<std::vector<std::string>> rows(kRows);
        // A fixed seed makes the same table in each run. It must not be zero, since the xor and
        // shift steps would then give zero for ever.
        uint32_t x = 0x9E3779B9;
        for (auto& row : rows) {
            for (int c = 0; c < kColumns; ++c) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                row.push_back(std::to_string(x % 100000));
            }
        }
        text =
            WriteWorkbook({TableSheet(names, rows)}, {.excelNamespace = true, .lineEnd = "\r\n"});
        ArchiveWriter archive;
        archive.AddFile("ExcelXml/Bench.xml", text);
        archive.WriteFiles(dir / "data");
        if (!MountDataArchive()) {
            throw std::runtime_error(GetMountError());
        }
    }
};

// Built on the first call and shared. Both benchmarks call this before their loops, so making the
// table is not timed.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BM_TinyXmlParse(benchmark::State& state) {
    const std::string& text = Data().text;
    // This is a static switch of TinyXML, so it stays off for whatever is parsed later in the
    // process.
    TiXmlBase::SetCondenseWhiteSpace(false);
    for (auto _ : state) {
        // Declared inside the loop, so freeing the tree is timed along with building it.
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        benchmark::DoNotOptimize(document.RootElement());
    }
}
BENCHMARK(BM_TinyXmlParse)->Unit(benchmark::kMillisecond);

void BM_OpenSelectReadAll(benchmark::State& state) {
    const std::vector<std::string>& names = Data().names;
    for (auto _ : state) {
        ExcelXmlReader reader;
        if (!reader.Open(kPath) || !reader.SelectSheet(1)) {
            state.SkipWithError("the workbook did not open");
            break;
        }
        // 64 bits are needed: 100,000 cells of up to 99,999 can add up to nearly 10,000,000,000.
        int64_t sum = 0;
        for (int32_t row = 3; row <= reader.GetRowCount(); ++row) {
            for (const std::string& name : names) {
                // Reset for each cell, because the result of GetInt is not tested and an earlier
                // value must not be added twice.
                int32_t value = 0;
                reader.GetInt(name, value, row);
                sum += value;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OpenSelectReadAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    velmor::bench::RatioReporter reporter("BM_OpenSelectReadAll", "BM_TinyXmlParse", 3.0);
    return velmor::bench::RunWithRatio(argc, argv, reporter);
}
