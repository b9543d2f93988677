#include <gtest/gtest.h>

#include <vector>

#include "scene/entity/world_effect_grid.h"

namespace grid_test {
namespace {

struct PlacedEffect {
    plat::math::Vec3 position;
};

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
        grid.Add(&effect, effect.position);
        EXPECT_EQ(Items(grid.All()), std::vector<PlacedEffect*>{&effect});
        EXPECT_EQ(CellsOf(grid, &effect), c.cells) << c.position.x << ", " << c.position.z;
    }
}

TEST(WorldEffectGridTest, KeepsRegistrationOrderAndRepeats) {
    Grid grid;
    PlacedEffect a{{10, 0, 10}}, b{{20, 0, 20}};
    grid.Add(&a, a.position);
    grid.Add(&b, b.position);
    grid.Add(&a, a.position);
    EXPECT_EQ(Items(grid.All()), (std::vector<PlacedEffect*>{&a, &b, &a}));
    EXPECT_EQ(Items(grid.Cell(0, 0)), (std::vector<PlacedEffect*>{&a, &b, &a}));
}

// One effect in the middle of every cell of the 22 x 22 grid, so a collection shows which cells
// it took (the last row and column are never filed and stay empty).
class FilledGrid : public ::testing::Test {
protected:
    void SetUp() override {
        for (int j = 0; j < Grid::kCells; ++j) {
            for (int i = 0; i < Grid::kCells; ++i) {
                effects_[i][j].position = {100.0f * i + 50.0f, 0.0f, 100.0f * j + 50.0f};
                grid_.Add(&effects_[i][j], effects_[i][j].position);
            }
        }
    }

    // The (i, j) cells of the collected effects, in collection order.
    std::vector<std::pair<int, int>> CollectedCells() {
        std::vector<std::pair<int, int>> cells;
        for (PlacedEffect* e = grid_.FirstCollected(); e != nullptr; e = grid_.Collected().Next()) {
            cells.emplace_back(static_cast<int>(e->position.x) / 100,
                               static_cast<int>(e->position.z) / 100);
        }
        return cells;
    }

    Grid grid_;
    PlacedEffect effects_[Grid::kCells][Grid::kCells];
};

TEST_F(FilledGrid, CollectsTheNineCellsAroundRowByRow) {
    using Cells = std::vector<std::pair<int, int>>;
    const struct {
        int x, z;
        Cells cells;
    } cases[] = {
        // j outer, i inner.
        {150, 150, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        // i = 21: beyond the filed cells, nothing.
        {2150, 500, {}},
        // -50 / 100 truncates to 0: the cells with i 0 and 1.
        {-50, 300, {{0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {1, 4}}},
        // i = -1: only its neighbour i = 0.
        {-150, 300, {{0, 2}, {0, 3}, {0, 4}}},
        // Far below 0 on one axis: nothing.
        {-1000, 300, {}},
        // The last filed centre visits the empty row 21.
        {2050, 2050, {{19, 19}, {20, 19}, {19, 20}, {20, 20}}},
    };
    for (const auto& c : cases) {
        grid_.CollectAround(c.x, c.z);
        EXPECT_EQ(CollectedCells(), c.cells) << c.x << ", " << c.z;
    }
}

TEST(WorldEffectGridTest, EachCollectionReplacesTheLastAndClearEmptiesIt) {
    Grid grid;
    PlacedEffect near{{150, 0, 150}}, far{{1550, 0, 1550}}, outside{{2150, 0, 150}};
    grid.Add(&near, near.position);
    grid.Add(&far, far.position);
    grid.Add(&outside, outside.position);
    grid.CollectAround(150, 150);
    EXPECT_EQ(Items(grid.Collected()), std::vector<PlacedEffect*>{&near});
    grid.CollectAround(1500, 1500);
    EXPECT_EQ(Items(grid.Collected()), std::vector<PlacedEffect*>{&far});
    // An effect beyond the cells is in the list of all only: no collection reaches it.
    for (int x = 0; x <= 2200; x += 100) {
        grid.CollectAround(x, 150);
        for (PlacedEffect* e : Items(grid.Collected())) {
            EXPECT_NE(e, &outside) << x;
        }
    }
    EXPECT_EQ(Items(grid.All()).size(), 3u);
    grid.Clear();
    EXPECT_EQ(grid.FirstCollected(), nullptr);
    EXPECT_TRUE(grid.All().Empty());
}

}  // namespace
}  // namespace grid_test
