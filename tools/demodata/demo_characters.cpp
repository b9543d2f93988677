// The characters' action lists: every race, sex and body kind has a list whose motions all play
// one still pose of a single bone, so previews and players stand and pose without a body of
// their own yet.

#include <string>

#include "tools/demodata/demo_data.h"
#include "tools/writers/model_file_writer.h"

namespace velmor::demo {

namespace {

constexpr const char* kRaceFolders[4] = {"Character/Human", "Character/Elf", "Character/Vile",
                                         "Character/DeathEater"};
constexpr const char* kListNames[4][4] = {
    {"humf_action.ALT", "humm_action.ALT", "huwf_action.ALT", "huwm_action.ALT"},
    {"elmr_action.ALT", "elmm_action.ALT", "elwr_action.ALT", "elwm_action.ALT"},
    {"vimr_action.ALT", "vimm_action.ALT", "viwr_action.ALT", "viwm_action.ALT"},
    {"demf_action.ALT", "demr_action.ALT", "dewf_action.ALT", "dewr_action.ALT"},
};
// Enough motions for the idle, walk and run, death, the fidgets and the select pose.
constexpr int kMotions = 120;

}  // namespace

void AddCharacters(DemoData& data) {
    test::AniFileSpec pose;
    pose.endFrame = 30;
    test::AniBoneSpec root;
    root.rotationKeys = {{0, {0, 0, 0, 1}}};
    root.positionKeys = {{0, {0, 0, 0}}};
    pose.bones = {root};
    const std::vector<uint8_t> animation = test::WriteAnimation(pose);

    test::ActionListSpec list;
    for (int m = 0; m < kMotions; ++m) {
        test::ActionEntrySpec entry;
        entry.name = "pose.ANI";
        entry.values[0] = 1;  // loops
        list.entries.push_back(entry);
    }
    const std::vector<uint8_t> actions = test::WriteActionList(list);

    for (int race = 0; race < 4; ++race) {
        const std::string folder = kRaceFolders[race];
        data.archiveFiles.push_back({folder + "/ANI/pose.ANI", animation});
        data.archiveFiles.push_back({folder + "/ANI6/pose.ANI", animation});
        for (const char* name : kListNames[race]) {
            data.archiveFiles.push_back({folder + "/" + name, actions});
        }
    }
}

}  // namespace velmor::demo
