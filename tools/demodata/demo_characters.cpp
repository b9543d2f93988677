// The characters' action lists and bodies: every race, sex and body kind has a list whose motions
// all play one still pose of a single bone (kDemoReferenceBoneY above the feet), six part lists
// (upper body, hands, lower body, feet, face, hair) whose entries all name the race's one part of
// that kind: a skinned box (two for the hands) from the feet up, in a colour of its own, and a
// shadow caster of the figure's outline.

#include <string>
#include <utility>
#include <vector>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demodata/demo_meshes.h"
#include "tools/writers/model_file_writer.h"
#include "tools/writers/model_list_writer.h"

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

// The motions that play once and end: the weapons' attacks, the bare-handed attack (1, which is
// also the walk: a walker's movement keeps it going, step after step), the hit reaction (114)
// and the death (9, which leaves the corpse). Every other motion loops. An attack that looped
// would keep the character in its attack state for good, where the movement keys and clicks are
// not taken and no further blow is asked for.
bool PlaysOnce(int motion) {
    static constexpr int kSingles[] = {1, 9, 31, 56, 86, 87, 89, 90, 92, 93, 95, 96, 114};
    static constexpr int kRanges[][2] = {{24, 27}, {35, 38}, {42, 45}, {49, 52},  {60, 61},
                                         {65, 68}, {72, 75}, {79, 82}, {100, 110}};
    for (const auto& range : kRanges) {
        if (motion >= range[0] && motion <= range[1]) {
            return true;
        }
    }
    for (int single : kSingles) {
        if (motion == single) {
            return true;
        }
    }
    return false;
}

// The motions that end by going on into another (end rule 2): sitting down into the seated
// pose, standing up into the idle; -1 for the others.
int SitChain(int motion) {
    return motion == 10 ? 12 : motion == 11 ? 0 : -1;
}

// The parts in the lists' order, each as boxes (lo, hi) from the feet (y 0) up, and its colour.
struct DemoPart {
    const char* name;
    std::vector<std::pair<test::Float3, test::Float3>> boxes;
    uint32_t colour;
};
const std::vector<DemoPart>& DemoParts() {
    static const std::vector<DemoPart> parts = {
        {"upper", {{{-0.28f, 0.85f, -0.16f}, {0.28f, 1.45f, 0.16f}}}, 0xFF3A5A8A},
        {"hand",
         {{{-0.40f, 0.90f, -0.08f}, {-0.30f, 1.40f, 0.08f}},
          {{0.30f, 0.90f, -0.08f}, {0.40f, 1.40f, 0.08f}}},
         0xFFD8B090},
        {"lower", {{{-0.20f, 0.15f, -0.12f}, {0.20f, 0.85f, 0.12f}}}, 0xFF5A4630},
        {"foot", {{{-0.22f, 0.0f, -0.18f}, {0.22f, 0.15f, 0.15f}}}, 0xFF2A2420},
        {"face", {{{-0.12f, 1.45f, -0.12f}, {0.12f, 1.73f, 0.12f}}}, 0xFFD8B090},
        {"hair", {{{-0.13f, 1.70f, -0.13f}, {0.13f, 1.82f, 0.13f}}}, 0xFF3A2A1A},
    };
    return parts;
}
// Every mesh lies from the feet up in the figure's frame: its bone offset takes it into the frame
// of the pose's one bone, which stands above the feet.
test::Float16 BoneOffset() {
    return test::Translation16(0.0f, -kDemoReferenceBoneY, 0.0f);
}

// The projected shadow's caster: the figure's outline, its body (trunk and arms) over its legs
// under its head, on the pose's one bone.
test::MeshFileSpec ShadowMesh() {
    test::MeshFileSpec mesh;
    mesh.boneOffsets = {BoneOffset()};
    AppendBox(mesh, {-0.40f, 0.85f, -0.16f}, {0.40f, 1.45f, 0.16f});
    AppendBox(mesh, {-0.22f, 0.0f, -0.18f}, {0.22f, 0.85f, 0.15f});
    AppendBox(mesh, {-0.13f, 1.45f, -0.13f}, {0.13f, 1.82f, 0.13f});
    return mesh;
}

// Entries per part list: every part id the road's characters wear or are made with names one.
constexpr int kPartEntries = 64;

}  // namespace

void AddCharacters(DemoData& data) {
    test::AniFileSpec pose;
    pose.endFrame = 30;
    test::AniBoneSpec root;
    root.bind = test::Translation16(0.0f, kDemoReferenceBoneY, 0.0f);
    root.rotationKeys = {{0, {0, 0, 0, 1}}};
    root.positionKeys = {{0, {0, kDemoReferenceBoneY, 0}}};
    pose.bones = {root};
    const std::vector<uint8_t> animation = test::WriteAnimation(pose);

    test::ActionListSpec list;
    for (int m = 0; m < kMotions; ++m) {
        test::ActionEntrySpec entry;
        entry.name = "pose.ANI";
        entry.values[0] = PlaysOnce(m) ? 0 : 1;  // end rule: 0 back to standing, 1 loops
        // Sitting down (10) ends seated (12, which loops); standing up (11) ends standing (0).
        if (const int chain = SitChain(m); chain >= 0) {
            entry.values[0] = 2;
            entry.values[1] = chain;
        }
        list.entries.push_back(entry);
    }
    const std::vector<uint8_t> actions = test::WriteActionList(list);

    for (int race = 0; race < 4; ++race) {
        const std::string folder = kRaceFolders[race];
        data.archiveFiles.push_back({folder + "/ANI/pose.ANI", animation});
        data.archiveFiles.push_back({folder + "/ANI6/pose.ANI", animation});
        for (const char* name : kListNames[race]) {
            data.archiveFiles.push_back({folder + "/" + name, actions});
            const std::string code = std::string(name).substr(0, 4);
            data.archiveFiles.push_back(
                {folder + "/3DC/" + code + "_shadow.3DC", test::WriteMeshFile(ShadowMesh())});
        }
        for (const DemoPart& part : DemoParts()) {
            const std::string stem = std::string("demo_") + part.name;
            test::MeshFileSpec mesh;
            mesh.boneOffsets = {BoneOffset()};
            for (const auto& [lo, hi] : part.boxes) {
                AppendBox(mesh, lo, hi);
            }
            data.archiveFiles.push_back(
                {folder + "/3DC/" + stem + ".3DC", test::WriteMeshFile(mesh)});
            data.archiveFiles.push_back({folder + "/DDS/" + stem + ".dds", SolidDds(part.colour)});
            data.archiveFiles.push_back({folder + "/DDS/" + stem + "_M.dds", SolidDds(0xFF000000)});
            test::PartListSpec list;
            list.meshNames = {stem + ".3DC"};
            list.textureNames = {stem + ".dds"};
            list.entries.assign(kPartEntries, test::PartListEntrySpec{});
            const std::vector<uint8_t> bytes = test::WritePartList(list);
            for (const char* name : kListNames[race]) {
                // "humf_action.ALT" names the code "humf".
                const std::string code = std::string(name).substr(0, 4);
                data.archiveFiles.push_back(
                    {folder + "/" + code + "_" + part.name + ".MLT", bytes});
            }
        }
    }
}

}  // namespace velmor::demo
