#include "tools/demodata/demo_data.h"

#include <filesystem>

#include "asset/archive_writer.h"
#include "tools/writers/file_output.h"

namespace velmor::demo {

DemoData BuildDemoData() {
    DemoData data;
    AddSettings(data);
    AddSystemMessages(data);
    AddInterfaceImages(data);
    AddInterfaceScripts(data);
    AddSounds(data);
    AddPreloadTables(data);
    AddPreloadTextures(data);
    AddEffects(data);
    AddWorlds(data);
    AddCharacters(data);
    return data;
}

void WriteDemoData(const DemoData& data, const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const DemoFile& file : data.folderFiles) {
        test::WriteFileIn(folder, file.path, file.bytes);
    }
    // Every record carries time 0, so that two runs give the same index.
    VelmorAsset::ArchiveWriter archive;
    for (const DemoFile& file : data.archiveFiles) {
        archive.AddFile(file.path, file.bytes, 0);
    }
    archive.WriteFiles(folder + "/data");
}

}  // namespace velmor::demo
