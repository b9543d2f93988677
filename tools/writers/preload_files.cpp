/*
 * Builds a list of path and content pairs in memory and writes nothing to disk. Contents that
 * several paths share, such as the animation, the shadow mesh and the empty lists, are made once
 * and copied into each entry. The key and signature affect only the NPC and quest table, and the
 * country code only the name of its text file.
 */
#include "tools/writers/preload_files.h"

#include "tools/writers/cloak_file_writer.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/model_file_writer.h"
#include "tools/writers/model_list_writer.h"
#include "tools/writers/monster_list_writer.h"
#include "tools/writers/npc_file_writer.h"
#include "tools/writers/sdata_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace velmor::test {

namespace {

constexpr const char* kRaceFolders[4] = {"Character/Human", "Character/Elf", "Character/Vile",
                                         "Character/DeathEater"};
// Rows go with kRaceFolders by index, so the two tables must keep the same race order.
constexpr const char* kRaceCodes[4][4] = {
    {"humf", "humm", "huwf", "huwm"},
    {"elmr", "elmm", "elwr", "elwm"},
    {"vimr", "vimm", "viwr", "viwm"},
    {"demf", "demr", "dewf", "dewr"},
};
// Every motion a character asks for names the one pose.
constexpr int kMotions = 120;

std::vector<uint8_t> SmallTexture() {
    // A 4 by 4 image needs exactly the 16 texels given.
    return WriteDds(DdsKind::A8R8G8B8, 4, 4,
                    {DdsTexelBytes(DdsKind::A8R8G8B8, Texels(16, 0xFF808080u))});
}

std::vector<uint8_t> SmallStaticMesh() {
    StaticMeshSpec mesh;
    // The vertices keep their default values; three are needed because the triangle uses indices 0
    // to 2.
    mesh.vertices.resize(3);
    mesh.triangles = {{0, 1, 2}};
    return WriteStaticMeshFile(mesh);
}

}  // namespace

std::vector<PreloadFile> PreloadModelFiles(const std::string& countryCode, const SDataKey& key,
                                           std::string_view signature) {
    std::vector<PreloadFile> files;
    // Takes its arguments by value and moves them into the list. A named buffer passed in is
    // copied first, so it can be used again for the next path.
    const auto add = [&files](std::string path, std::vector<uint8_t> bytes) {
        files.emplace_back(std::move(path), std::move(bytes));
    };

    // The common preload's textures.
    add("cl.tga", WriteTga(8, 8, Texels(64, 0xFFFFFFFFu)));
    add("shadow.tga", WriteTga(8, 8, Texels(64, 0x80000000u)));
    add("spheremap.bmp", WriteBmp(8, 8, Texels(64, 0xFF8080FFu)));

    // The race action lists with their pose, and the projected shadows' meshes.
    AniFileSpec pose;
    pose.endFrame = 30;
    AniBoneSpec root;
    // One rotation key and one position key, both at 0, hold the bone still for the whole length.
    root.rotationKeys = {{0, {0, 0, 0, 1}}};
    root.positionKeys = {{0, {0, 0, 0}}};
    pose.bones = {root};
    const std::vector<uint8_t> animation = WriteAnimation(pose);
    ActionListSpec actions;
    // All 120 entries name the same file, so one animation per folder is enough.
    for (int m = 0; m < kMotions; ++m) {
        ActionEntrySpec entry;
        entry.name = "pose.ANI";
        entry.values[0] = 1;
        actions.entries.push_back(entry);
    }
    const std::vector<uint8_t> actionList = WriteActionList(actions);
    MeshFileSpec shadowMesh;
    shadowMesh.boneOffsets = {kIdentity16};
    shadowMesh.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    shadowMesh.triangles = {{0, 1, 2}};
    const std::vector<uint8_t> shadow = WriteMeshFile(shadowMesh);
    // Each race gets ten files: the animation in two folders, then an action list and a shadow
    // mesh for each of its four codes.
    for (int race = 0; race < 4; ++race) {
        const std::string folder = kRaceFolders[race];
        add(folder + "/ANI/pose.ANI", animation);
        add(folder + "/ANI6/pose.ANI", animation);
        for (const char* code : kRaceCodes[race]) {
            add(folder + "/" + code + "_action.ALT", actionList);
            add(folder + "/3DC/" + code + "_shadow.3DC", shadow);
        }
    }

    // The model lists.
    const std::vector<uint8_t> noMonsters = WriteMonsterList({});
    add("Monster/Monster.MON", noMonsters);
    add("Character/Wing/Wing.MON", noMonsters);
    add("Npc/Npc.MON", noMonsters);
    // The names differ in case, which matters on a case-sensitive file system.
    for (const char* name :
         {"Vehicle_Hu_01.MON", "vehicle_El_01.MON", "Vehicle_Vi_01.MON", "Vehicle_De_01.MON"}) {
        add(std::string("Vehicle/") + name, noMonsters);
    }
    const std::vector<uint8_t> noItems = WriteItemModelList({});
    // The group numbers have gaps, so this is a list and not a range. Two digits are forced: group
    // 1 becomes "Item/01.ITM", which fits the 16-byte buffer with its terminator.
    for (int group : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 19, 34}) {
        char name[16];
        std::snprintf(name, sizeof name, "Item/%02d.ITM", group);
        add(name, noItems);
    }

    // The cloak textures and emblems load their images on first use.
    for (const char* race : {"DE", "EL", "HU", "VI"}) {
        add(std::string("cloak/clothTexture/CLOTH_TEXTHRE_") + race + ".CTL",
            WriteNameList({"cloth.dds"}, 256));
    }
    for (const char* list : {"emblemlist.dat", "emblemback.dat", "emblemfront.dat"}) {
        add(std::string("cloak/emblem/") + list, WriteNameList({"emblem.dds"}, 260));
    }

    // The arrow and the drop-item models.
    const std::vector<uint8_t> texture = SmallTexture();
    const std::vector<uint8_t> mesh = SmallStaticMesh();
    for (const char* name : {"arrow", "drop_item001", "drop_item002", "drop_item003", "gold"}) {
        add(std::string("Item/DDS/") + name + ".DDS", texture);
        add(std::string("Item/3DO/") + name + ".3DO", mesh);
    }

    // The tables of the world preload.
    add("BinarySData/KillStatus.SData", WriteKillStatusBody({}));
    // Even an empty spec gives a body of 524,344 bytes, nearly all of it the item-quest grid.
    // Padding and header bring the file to 524,416.
    add("NPC/NpcQuest.SData", EncipherDataFile(WriteNpcQuestBody({}), key, signature));
    // The match is exact and case-sensitive, and any other code, an empty one included, falls back
    // to USA. "GER" gives NPC/NpcQuestTrans_GERMANY.SData.
    const char* quest = countryCode == "GER"   ? "GERMANY"
                        : countryCode == "FRC" ? "FRANCE"
                        : countryCode == "ITA" ? "ITALY"
                        : countryCode == "BRZ" ? "BRAZIL"
                        : countryCode == "SPN" ? "SPAIN"
                                               : "USA";
    add(std::string("NPC/NpcQuestTrans_") + quest + ".SData", WriteNpcQuestTexts({}));
    return files;
}

}  // namespace velmor::test
