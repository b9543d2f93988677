#pragma once
// The world's placed effects (fires, smoke, glows), kept twice: in the list of all placed
// effects, in registration order, and in the list of the 100 x 100 cell they stand in, so each
// frame only the cells around the player are collected. The grid owns none of the effects:
// the world manager frees them when it clears the world.
//
// A template over the effect type, which lives above the scene engine, and over the list type
// (any non-owning list with PushBack). The effect's position comes from
// `WorldEffectPosition(const Effect&)`, found next to the effect type.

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

    void Add(Effect* effect) {
        m_All.PushBack(effect);
        const plat::math::Vec3 p = WorldEffectPosition(*effect);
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
    }

    List& All() { return m_All; }
    // Cell (cx, cz) covers x from 100 cx to 100 cx + 100 and z from 100 cz to 100 cz + 100.
    List& Cell(int cx, int cz) { return m_Cells[cx][cz]; }

private:
    List m_Cells[kCells][kCells];
    List m_All;
};
