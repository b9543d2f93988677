/*
 * Composes the wings' world matrix from one placement row, whose absence counts as a row of
 * defaults.
 */
#include "model/wing_matrix.h"

#include "platform/math/matrix.h"
#include "tables/excelxml/excel_xml_data.h"

using namespace plat::math;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

Matrix BuildWingMatrix(const WingPositionInfo* placement, const Matrix& attachment,
                       const Matrix& world) {
    const WingPositionInfo p = placement != nullptr ? *placement : WingPositionInfo{};
    // Translation comes first, so the rotations that follow also swing the offset around the
    // attachment's origin; a positive frontBack moves toward negative z.
    Matrix m = MatrixTranslation(p.leftRight, p.upDown, -p.frontBack);
    m = MatrixMultiply(m, MatrixRotationX(static_cast<float>(p.rotX) * kDegreesToRadians));
    m = MatrixMultiply(m, MatrixRotationY(static_cast<float>(p.rotY) * kDegreesToRadians));
    m = MatrixMultiply(m, MatrixRotationZ(static_cast<float>(p.rotZ) * kDegreesToRadians));
    m = MatrixMultiply(m, attachment);
    return MatrixMultiply(m, world);
}
