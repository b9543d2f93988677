#pragma once
// The world's placed effects (fires, smoke, glows), kept twice: in the list of all placed
// effects, in registration order, and in the list of the 100 x 100 cell they stand in, so each
// frame only the cells around the player are collected. The grid owns none of the effects:
// the world manager frees them when it clears the world.
//
// CollectAround fills a third list, the result, with the effects of the 3 x 3 cells around a
// point; FirstCollected starts a walk of it (Collected().Next() goes on).
//
// A template over the effect type, which lives above the scene engine, and over the list type
// (any non-owning list with PushBack). Whoever adds an effect gives where it stands.

#include "platform/math/types.h"
#include "scene/core/pooled_list.h"

template <typename Effect, typename List = SList<Effect>>
class CWorldEffectGrid {
public:
    static constexpr int kCells = 22;
    // Cells 0 to 20 on each axis receive effects; the collection around a position uses the
    // same range.
    static constexpr int kLastFiledCell = 20;
    static constexpr float kCellSize = 100.0f;

    // Adds the effect standing at `p` to the list of all and to its cell.
    void Add(Effect* effect, const plat::math::Vec3& p) {
        m_All.PushBack(effect);
        // Truncation toward zero: a coordinate between -100 and 0 falls in cell 0. Finite
        // coordinates only, so the conversion is defined.
        const float fx = p.x / kCellSize;
        const float fz = p.z / kCellSize;
        if (!(fx > -1.0f && fx < kLastFiledCell + 1.0f && fz > -1.0f &&
              fz < kLastFiledCell + 1.0f)) {
            return;
        }
        const int cx = static_cast<int>(fx);
        const int cz = static_cast<int>(fz);
        m_Cells[cx][cz].PushBack(effect);
    }

    // Drops every node of every list; the effects are the caller's to free first.
    void Clear() {
        for (auto& column : m_Cells) {
            for (List& cell : column) {
                cell.Clear();
            }
        }
        m_All.Clear();
        m_Collected.Clear();
    }

    // The result becomes the effects of the cells (i + di, j + dj) around i = x / 100 and
    // j = z / 100 (whole units, truncated toward zero), dj outer and di inner from -1 to 1, each
    // cell in its own order. A neighbour below 0 is skipped, and nothing is collected when the
    // centre lies beyond cell 20; a neighbour at 21 is visited but never holds anything.
    void CollectAround(int x, int z) {
        m_Collected.Clear();
        const int ci = x / static_cast<int>(kCellSize);
        const int cj = z / static_cast<int>(kCellSize);
        if (ci > kLastFiledCell || cj > kLastFiledCell) {
            return;
        }
        for (int dj = -1; dj <= 1; ++dj) {
            for (int di = -1; di <= 1; ++di) {
                const int i = ci + di;
                const int j = cj + dj;
                // Centres below 0 still visit their neighbours at 0 and up, but nothing beyond
                // the array: a centre far below 0 collects nothing.
                if (i < 0 || j < 0 || i >= kCells || j >= kCells) {
                    continue;
                }
                List& cell = m_Cells[i][j];
                for (Effect* effect = cell.Begin(); effect != nullptr; effect = cell.Next()) {
                    m_Collected.PushBack(effect);
                }
            }
        }
    }

    // The first collected effect, null when none; the result's cursor stands on it.
    Effect* FirstCollected() { return m_Collected.Begin(); }
    List& Collected() { return m_Collected; }

    List& All() { return m_All; }
    // Cell (cx, cz) covers x from 100 cx to 100 cx + 100 and z from 100 cz to 100 cz + 100.
    List& Cell(int cx, int cz) { return m_Cells[cx][cz]; }

private:
    List m_Cells[kCells][kCells];
    List m_All;
    List m_Collected;
};
