// velmor-pack: packs a data folder into an archive (<base>.sah + <base>.saf), lists an archive
// and extracts one into a folder.
//
//   velmor-pack pack <folder> <archive>        e.g. velmor-pack pack data out/data.sah
//   velmor-pack list <archive>
//   velmor-pack extract <archive> <folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/data_exception.h"
#include "asset/index_reader.h"
#include "asset/readers.h"
#include "asset/source_folder_reader.h"

namespace fs = std::filesystem;
using VelmorAsset::DataContainer;
using VelmorAsset::Dir;

namespace {

// Returns 2 so that a caller can tell a wrong command line from a run that started and failed,
// which ends with 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: velmor-pack pack <folder> <archive>\n"
                 "       velmor-pack list <archive>\n"
                 "       velmor-pack extract <archive> <folder>\n");
    return 2;
}

// "data.sah", "data.saf" or "data" all name the archive with base "data".
std::string BaseOf(const std::string& archive) {
    // The comparison is case-sensitive and at most one suffix comes off, since the first match
    // returns: "out/data.sah" gives "out/data", "a.saf.sah" gives "a.saf". A name that is nothing
    // but ".sah" stays whole because of the length test.
    for (const char* suffix : {".sah", ".saf"}) {
        if (archive.size() > 4 && archive.compare(archive.size() - 4, 4, suffix) == 0) {
            return archive.substr(0, archive.size() - 4);
        }
    }
    return archive;
}

// Walks the source tree depth first, a folder's files before its subfolders. The prefix is the
// archive path so far with its closing slash: "" at the root, then "ui/", then "ui/map/". A file
// that cannot be read is counted in failures and the walk goes on.
void AddFolder(VelmorAsset::ArchiveWriter& writer, const Dir& dir, const std::string& prefix,
               int& failures) {
    // A folder with content is named by the paths below it; an empty one has to be recorded by
    // itself, without the closing slash, so "ui/empty/" becomes "ui/empty". The root has no name
    // to record.
    if (dir.GetCount() == 0 && dir.GetSubDirCount() == 0 && !prefix.empty()) {
        writer.AddFolder(prefix.substr(0, prefix.size() - 1));
    }
    for (size_t i = 0; i < dir.GetCount(); ++i) {
        // The cast is unchecked and relies on the tree coming from SourceFolderReader, as it does
        // in Pack.
        const auto* file = static_cast<const VelmorAsset::SourceAssetFile*>(dir.GetAt(i));
        if (!writer.AddFileFrom(prefix + file->Name(), file->GetSourcePath(), file->GetTime())) {
            std::fprintf(stderr, "cannot read %s\n", file->GetSourcePath().c_str());
            ++failures;
        }
    }
    for (size_t i = 0; i < dir.GetSubDirCount(); ++i) {
        const Dir& child = *dir.GetSubDirAt(i);
        AddFolder(writer, child, prefix + child.GetName() + "/", failures);
    }
}

// The source is opened first, so if that throws, an existing archive has not yet been truncated.
// The walk then fills the .saf, and the .sah index follows once the data is complete.
int Pack(const std::string& folder, const std::string& archive) {
    auto source = VelmorAsset::SourceFolderReader(folder).Open();
    const std::string base = BaseOf(archive);
    const fs::path parent = fs::path(base).parent_path();
    // A bare base such as "data" has an empty parent path, which names no folder to create.
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
    std::ofstream data(base + ".saf", std::ios::binary | std::ios::trunc);
    if (!data) {
        std::fprintf(stderr, "cannot write %s.saf\n", base.c_str());
        return 1;
    }
    VelmorAsset::ArchiveWriter writer;
    // The writer gets the stream's address, so the stream is declared before it and outlives it.
    writer.SetDataStream(&data);
    int failures = 0;
    AddFolder(writer, *source->GetRoot(), "", failures);
    // Closing flushes the last buffered bytes, and a failure there shows only in the stream state
    // afterwards. Testing before the close would miss it and write an index for incomplete data.
    data.close();
    if (!data) {
        std::fprintf(stderr, "cannot write %s.saf\n", base.c_str());
        return 1;
    }
    writer.WriteFiles(base);
    // Unreadable files do not stop the archive from being written; they only turn the exit code
    // into 1.
    return failures == 0 ? 0 : 1;
}

void ListFolder(const Dir& dir) {
    for (size_t i = 0; i < dir.GetCount(); ++i) {
        const auto* file = dir.GetAt(i);
        // The column widths match the heading that List prints; the offset is cast to fit %llu
        // whatever its own type.
        std::printf("%12llu %10u %10u %s\n", static_cast<unsigned long long>(file->GetOffset()),
                    file->GetLength(), file->GetTime(), file->GetPath(true).c_str());
    }
    for (size_t i = 0; i < dir.GetSubDirCount(); ++i) {
        ListFolder(*dir.GetSubDirAt(i));
    }
}

int List(const std::string& archive) {
    auto container = VelmorAsset::IndexReader().Open(BaseOf(archive) + ".sah", false, false);
    std::printf("%12s %10s %10s %s\n", "offset", "length", "time", "path");
    ListFolder(*container->GetRoot());
    return 0;
}

// A stored name becomes one path component on disk: nothing that climbs out of the target
// folder or names a folder of its own.
bool SafeComponent(const std::string& name) {
    // Dots matter only as the whole name, so "a..b" passes while ".." does not. Both slashes are
    // refused on every platform.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

// Creates the target folder before looking at its content, so empty folders are restored too. A
// failing entry is counted and the rest still gets extracted.
void ExtractFolder(DataContainer& container, const Dir& dir, const fs::path& target,
                   int& failures) {
    fs::create_directories(target);
    for (size_t i = 0; i < dir.GetCount(); ++i) {
        VelmorAsset::File* file = dir.GetAt(i);
        if (!SafeComponent(file->Name())) {
            std::fprintf(stderr, "skipped unsafe name in %s\n", dir.GetPath(true).c_str());
            ++failures;
            continue;
        }
        try {
            auto reader = container.CreateReader(file);
            std::ofstream out(target / file->Name(), std::ios::binary | std::ios::trunc);
            // Asks for 1 MiB (1 << 20 bytes) at a time, so a large file is not held in memory
            // whole. An empty chunk marks the end.
            for (;;) {
                const std::vector<uint8_t> chunk = reader->Read(1 << 20);
                if (chunk.empty()) {
                    break;
                }
                out.write(reinterpret_cast<const char*>(chunk.data()),
                          static_cast<std::streamsize>(chunk.size()));
            }
            // Stream errors stick, so this one test after the loop also shows a failed open or an
            // earlier failed write.
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", (target / file->Name()).c_str());
                ++failures;
            }
        } catch (const VelmorAsset::DataException& failure) {
            // Only a DataException is confined to its file; other exceptions, such as one from
            // create_directories, pass up to main and end the run.
            std::fprintf(stderr, "%s: %s\n", file->GetPath(true).c_str(), failure.what());
            ++failures;
        }
    }
    for (size_t i = 0; i < dir.GetSubDirCount(); ++i) {
        const Dir& child = *dir.GetSubDirAt(i);
        // Skipping the folder drops everything below it, yet counts as one failure.
        if (!SafeComponent(child.GetName())) {
            std::fprintf(stderr, "skipped unsafe folder name in %s\n", dir.GetPath(true).c_str());
            ++failures;
            continue;
        }
        ExtractFolder(container, child, target / child.GetName(), failures);
    }
}

int Extract(const std::string& archive, const std::string& folder) {
    auto container = VelmorAsset::IndexReader().Open(BaseOf(archive) + ".sah", false, false);
    int failures = 0;
    ExtractFolder(*container, *container->GetRoot(), folder, failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "pack") {
            return Pack(args[1], args[2]);
        }
        if (args.size() == 2 && args[0] == "list") {
            return List(args[1]);
        }
        if (args.size() == 3 && args[0] == "extract") {
            return Extract(args[1], args[2]);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "velmor-pack: %s\n", failure.what());
        return 1;
    }
    // Reached by an unknown command or a wrong number of arguments, since each command is matched
    // together with its exact count.
    return Usage();
}
