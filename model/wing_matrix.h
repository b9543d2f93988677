#pragma once
// Where worn wings sit: the wing placement of the owner's family, job and sex (a row of the
// ExcelXml wing positions) turned into the wings' world matrix.

#include "platform/math/types.h"

struct WingPositionInfo;

// T(leftRight, upDown, -frontBack) x Rx x Ry x Rz x attachment x world (row vectors), the
// rotations in whole degrees; without a placement every value is 0.
plat::math::Matrix BuildWingMatrix(const WingPositionInfo* placement,
                                   const plat::math::Matrix& attachment,
                                   const plat::math::Matrix& world);
