#include <gtest/gtest.h>

#include <vector>

#include "scene/entity/world_effect_grid.h"

namespace grid_test {
namespace {

struct PlacedEffect {
    plat::math::Vec3 position;
};

plat::math::Vec3 WorldEffectPosition(const PlacedEffect& effect) {
    return effect.position;
}

using Grid = CWorldEffectGrid<PlacedEffect>;

std::vector<PlacedEffect*> Items(SList<PlacedEffect>& list) {
    std::vector<PlacedEffect*> out;
    for (PlacedEffect* e = list.Begin(); e != nullptr; e = list.Next()) {
        out.push_back(e);
    }
    return out;
}

// The cells holding the effect.
std::vector<std::pair<int, int>> CellsOf(Grid& grid, PlacedEffect* effect) {
    std::vector<std::pair<int, int>> cells;
    for (int cx = 0; cx < Grid::kCells; ++cx) {
        for (int cz = 0; cz < Grid::kCells; ++cz) {
            for (PlacedEffect* e : Items(grid.Cell(cx, cz))) {
                if (e == effect) {
                    cells.emplace_back(cx, cz);
                }
            }
        }
    }
    return cells;
}

TEST(WorldEffectGridTest, EffectsAreFiledByCellAndInTheListOfAll) {
    const struct {
        plat::math::Vec3 position;
        std::vector<std::pair<int, int>> cells;
    } cases[] = {
        {{250.0f, 40.0f, 1999.9f}, {{2, 19}}}, {{-50.0f, 0.0f, 30.0f}, {{0, 0}}},
        {{2099.9f, 0.0f, 0.0f}, {{20, 0}}},    {{5.0f, 0.0f, -99.0f}, {{0, 0}}},
        {{-150.0f, 0.0f, 30.0f}, {}},          {{2100.0f, 0.0f, 30.0f}, {}},
        {{30.0f, 0.0f, 2150.0f}, {}},          {{-100.0f, 0.0f, 30.0f}, {}},
    };
    for (const auto& c : cases) {
        Grid grid;
        PlacedEffect effect{c.position};
        grid.Add(&effect);
        EXPECT_EQ(Items(grid.All()), std::vector<PlacedEffect*>{&effect});
        EXPECT_EQ(CellsOf(grid, &effect), c.cells) << c.position.x << ", " << c.position.z;
    }
}

TEST(WorldEffectGridTest, KeepsRegistrationOrderAndRepeats) {
    Grid grid;
    PlacedEffect a{{10, 0, 10}}, b{{20, 0, 20}};
    grid.Add(&a);
    grid.Add(&b);
    grid.Add(&a);
    EXPECT_EQ(Items(grid.All()), (std::vector<PlacedEffect*>{&a, &b, &a}));
    EXPECT_EQ(Items(grid.Cell(0, 0)), (std::vector<PlacedEffect*>{&a, &b, &a}));
}

}  // namespace
}  // namespace grid_test
