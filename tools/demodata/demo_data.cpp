/*
 * Gathers the demo set in memory and then puts it on disk. BuildDemoData passes one DemoData
 * through a run of Add steps, and the preload models come last to fill the gaps the others left.
 * WriteDemoData takes the finished set, writes the loose files one by one and packs the rest into
 * a single archive.
 */
#include "tools/demodata/demo_data.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "asset/archive_writer.h"
#include "tools/demodata/demo_char.h"
#include "tools/demodata/demo_item_windows.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/file_output.h"
#include "tools/writers/preload_files.h"

namespace velmor::demo {

namespace {

// What the world's preloads need and the set has not made in its own way yet.
void AddPreloadModels(DemoData& data) {
    const auto lower = [](std::string text) {
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which a plain char above 127 can be.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    for (auto& [path, bytes] : test::PreloadModelFiles("USA", DataKey(), kDataSignature)) {
        // Paths are compared without regard to case, so "A/b.3DC" counts as present when "a/B.3dc"
        // is there. The search also covers entries this loop has just added.
        const bool present =
            std::any_of(data.archiveFiles.begin(), data.archiveFiles.end(),
                        [&](const DemoFile& file) { return lower(file.path) == lower(path); });
        if (!present) {
            data.archiveFiles.push_back({path, std::move(bytes)});
        }
    }
}

}  // namespace

DemoData BuildDemoData() {
    DemoData data;
    AddSettings(data);
    AddSystemMessages(data);
    AddInterfaceImages(data);
    AddInterfaceScripts(data);
    AddItemPictures(data);
    AddOptionPictures(data);
    AddQuestPictures(data);
    AddCharacterWindowPictures(data);
    AddTravelPictures(data);
    AddWarPictures(data);
    AddEventPictures(data);
    AddDungeonPictures(data);
    AddJournalPictures(data);
    AddMailboxPictures(data);
    AddCommunityPictures(data);
    AddGuildPictures(data);
    AddSounds(data);
    AddZoneSounds(data);
    AddPreloadTables(data);
    AddPreloadTextures(data);
    AddEffects(data);
    AddWorlds(data);
    AddCharacters(data);
    AddWeaponModels(data);
    AddZoneMonsters(data);
    AddZoneNpcs(data);
    AddZoneMaps(data);
    AddItemWindowPictures(data);
    AddTradePictures(data);
    AddAuctionPictures(data);
    AddGamblePictures(data);
    AddPointShopPictures(data);
    AddItemWorkPictures(data);
    // Has to stay behind every step that adds archive files: it only sees what is already in the
    // list, so a model added later would end up there twice.
    AddPreloadModels(data);
    return data;
}

void WriteDemoData(const DemoData& data, const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const DemoFile& file : data.folderFiles) {
        test::WriteFileIn(folder, file.path, file.bytes);
    }
    // Every record carries time 0, so that two runs give the same index.
    VelmorAsset::ArchiveWriter archive;
    // Files go in by list order, so reordering the Add steps changes the order they are packed in.
    for (const DemoFile& file : data.archiveFiles) {
        archive.AddFile(file.path, file.bytes, 0);
    }
    archive.WriteFiles(folder + "/data");
}

}  // namespace velmor::demo
