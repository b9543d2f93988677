#pragma once
// The world's small screen drawings shared with the windows: the grade a number of points
// reaches (the name tags' grade mark) and the layout of the digit image the number text uses.

#include <array>
#include <cstdint>

// Grade i is reached at the i-th value; below the first the grade is 0.
inline constexpr std::array<int32_t, 31> kGradeThresholds = {
    1,      50,     300,    1000,   5000,   10000,  20000,  30000,  40000,  50000,  70000,
    90000,  110000, 130000, 150000, 200000, 250000, 300000, 350000, 400000, 450000, 500000,
    550000, 600000, 650000, 700000, 750000, 800000, 850000, 900000, 1000000};

// The grade (0..30) the points reach.
int GradeOfPoints(int32_t points);
