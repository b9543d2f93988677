#pragma once
// What the character windows of the demo look like: the colours the demo data paints their
// backgrounds, bars and icons in, for the generator (demo_char.cpp) and the probes that check
// the pictures (tests/e2e/demo_char_test.cpp). Colours are 0xAARRGGBB.

#include <cstdint>

namespace velmor::demo {

// The status sheet (330 x 504) and its HP, MP and SP bars (rows 1 to 3 of Status/graph).
inline constexpr uint32_t kDemoStatusColor = 0xFF2A3346;
inline constexpr uint32_t kDemoStatusPanelColor = 0xFF1C2230;
inline constexpr uint32_t kDemoStatusHpColor = 0xFFC83C3C;
inline constexpr uint32_t kDemoStatusMpColor = 0xFF3C64D2;
inline constexpr uint32_t kDemoStatusSpColor = 0xFF3CB45A;
// The fighter's job emblem at (20, 53) of the sheet.
inline constexpr uint32_t kDemoJobEmblemColor = 0xFFB48C3C;
// The skill sheet (505 x 624) and its icon cells.
inline constexpr uint32_t kDemoSkillSheetColor = 0xFF2E3A2E;
inline constexpr uint32_t kDemoSkillCellColor = 0xFF141A14;
// The behaviour sheet (275 x 466) and the first behaviour's icon.
inline constexpr uint32_t kDemoBehaviourColor = 0xFF3A2E3A;
inline constexpr uint32_t kDemoBehaviourIconColor = 0xFF5AA0C8;
// The inspect window (256 x 287) and its equipment cells.
inline constexpr uint32_t kDemoInspectColor = 0xFF36302A;
inline constexpr uint32_t kDemoInspectCellColor = 0xFF16120E;
// The priest's window (256 x 512) and its four tabs.
inline constexpr uint32_t kDemoPriestColor = 0xFF3E3424;
inline constexpr uint32_t kDemoPriestTabColor = 0xFF6A5A3A;
// The gene tome (icon cell 1 of icon/38.dds) and the gene conversion dialog's face.
inline constexpr uint32_t kDemoTomeIconColor = 0xFF8A3AB4;
inline constexpr uint32_t kDemoGeneColor = 0xFF2A3A46;
// The ring the player and Ysolde wear (icon cell 1 of icon/22.dds).
inline constexpr uint32_t kDemoRingIconColor = 0xFFE0C040;

}  // namespace velmor::demo
