// The weapons' models: the item model list of the sword group (Item/01.ITM, in its newer form
// with a placement for every race, body kind, sex and hand) with the practice sword (entry 0)
// and the practice axe (entry 1), each a few boxes of a static mesh with a two-colour texture
// (metal on its left half, wood on its right). Held, a weapon sits on the pose's one bone at the
// hand (below the bone, which stands at the shoulders), tilted forward.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/demodata/demo_meshes.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/model_list_writer.h"
#include "tools/writers/unskinned_mesh_writer.h"

namespace velmor::demo {

namespace {

// Where each part of a weapon takes its colour from: the texture's metal or wood half.
constexpr float kMetalU = 0.25f;
constexpr float kWoodU = 0.75f;

struct WeaponBox {
    test::Float3 lo, hi;
    float u;
};

// A static mesh of boxes in the weapon's own frame: the grip at the origin, the weapon along +y.
std::vector<uint8_t> WeaponMesh(const std::vector<WeaponBox>& boxes) {
    test::StaticMeshSpec mesh;
    mesh.name = "weapon";
    for (const WeaponBox& box : boxes) {
        for (const BoxFace& face : BoxFaces(box.lo, box.hi)) {
            const auto first = static_cast<uint16_t>(mesh.vertices.size());
            for (const test::Float3& corner : face.corners) {
                mesh.vertices.push_back({corner, face.normal, box.u, 0.5f});
            }
            AppendFaceTriangles(mesh.triangles, first);
        }
    }
    return test::WriteStaticMeshFile(mesh);
}

// A 4 x 4 texture: the two left columns metal, the two right ones wood.
std::vector<uint8_t> WeaponTexture(uint32_t metal, uint32_t wood) {
    std::vector<uint8_t> texels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint32_t argb = x < 2 ? metal : wood;
            texels.insert(texels.end(),
                          {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                           static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)});
        }
    }
    return test::WriteDds(test::DdsKind::A8R8G8B8, 4, 4, {texels});
}

// Every placement: the main hand (hand 0) on the figure's right, the off hand on its left, each
// at the bottom of the hand's box (demo_characters.cpp) with the weapon leaning forward.
std::vector<test::ItemPlacementSpec> HandPlacements() {
    const float half = kDemoWeaponLeanDegrees * 3.14159265f / 360.0f;
    std::vector<test::ItemPlacementSpec> placements;
    for (int record = 0; record < test::kItemPlacementCount; ++record) {
        const bool mainHand = record % 2 == 0;
        test::ItemPlacementSpec p;
        p.bone = 0;
        p.position = {mainHand ? kDemoMainHandX : -kDemoMainHandX,
                      kDemoHandGripY - kDemoReferenceBoneY, 0.0f};
        p.rotation = {std::sin(half), 0.0f, 0.0f, std::cos(half)};
        placements.push_back(p);
    }
    return placements;
}

}  // namespace

void AddWeaponModels(DemoData& data) {
    // The sword: a grip, a cross-guard and a long blade.
    data.archiveFiles.push_back(
        {"Item/3DO/demo_sword.3DO",
         WeaponMesh({{{-0.02f, -0.06f, -0.02f}, {0.02f, 0.10f, 0.02f}, kWoodU},
                     {{-0.09f, 0.10f, -0.025f}, {0.09f, 0.13f, 0.025f}, kMetalU},
                     {{-0.03f, 0.13f, -0.008f}, {0.03f, 0.85f, 0.008f}, kMetalU}})});
    // The axe: a long haft with a broad head at its top, out to one side.
    data.archiveFiles.push_back(
        {"Item/3DO/demo_axe.3DO",
         WeaponMesh({{{-0.02f, -0.08f, -0.02f}, {0.02f, 0.70f, 0.02f}, kWoodU},
                     {{-0.03f, 0.48f, -0.012f}, {0.20f, 0.70f, 0.012f}, kMetalU}})});
    data.archiveFiles.push_back(
        {"Item/DDS/demo_sword.dds", WeaponTexture(kDemoSwordIconColor, 0xFF4A3420)});
    data.archiveFiles.push_back(
        {"Item/DDS/demo_axe.dds", WeaponTexture(0xFF8A9098, kDemoAxeIconColor)});

    test::ItemModelListSpec list;
    list.magic = "IT2";
    list.meshNames = {"demo_sword.3DO", "demo_axe.3DO"};
    list.textureNames = {"demo_sword.dds", "demo_axe.dds"};
    for (int32_t model = 0; model < 2; ++model) {
        test::ItemModelEntrySpec entry;
        entry.meshIndex = model;
        entry.textureIndex = model;
        entry.glowKind = -1;
        entry.placements = HandPlacements();
        list.entries.push_back(entry);
    }
    data.archiveFiles.push_back({"Item/01.ITM", test::WriteItemModelList(list)});
}

}  // namespace velmor::demo
