/*
 * Moves static models by scripts of up to four motions: swing, spin, orbit and travel. A script is
 * read once into SMeshAniParams and Attach points an entity at it, so the script must outlive that
 * use. Update advances the entity's own angles and travel position, then refreshes the bounds;
 * BuildTransform turns that state into the matrix shared by drawing, bounds and ray tests.
 */
#include "scene/entity/ent_animate.h"

#include <cmath>

#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/entity/section_reader.h"
#include "scene/entity/static_model.h"
#include "scene/render/frame_helpers.h"
#include "scene/render/render_context.h"

using plat::math::Matrix;
using plat::math::Vec3;

namespace {

// The angle is passed on unconverted, so script angles are in radians, unlike a door's swing,
// which is converted from degrees.
Matrix RotationAbout(const Vec3& axis, float angle) {
    plat::math::Quat q;
    QuaternionFromAxisAngle(q, axis, angle);
    return plat::math::MatrixRotationQuaternion(q);
}

}  // namespace

void SMeshAniParams::Init() {
    *this = SMeshAniParams{};
}

bool SMeshAniParams::Load(const char* fileName) {
    // Restores the defaults first, so a short file does not keep values from an earlier load.
    Init();
    return LoadEntityRecord(*this, "data/entity/mani", fileName);
}

bool SMeshAniParams::Read(qzByteReader& source) {
    // The one field that must be present; a file that ends later still counts as read.
    if (!source.ReadI32(tickInterval)) {
        return false;
    }
    // These two are 16 bits wide in the file and are widened within the chain as soon as each is
    // read. If the file ends between them, travelOn is kept and travelWait stays at its default.
    uint16_t travelOn16 = 0;
    uint16_t travelWait16 = 0;
    // Each read stands only when all before it did.
    (void)(source.ReadI32(swingOn) && ReadVec3(source, swingAxis) && source.ReadF32(swingLimit) &&
           source.ReadF32(swingStep) && source.ReadF32(spare) && source.ReadI32(swingHold) &&
           source.ReadI32(orbitOn) && ReadVec3(source, orbitAxis) && source.ReadF32(orbitStep) &&
           source.ReadF32(orbitRadius) && source.ReadI32(spinOn) && ReadVec3(source, spinAxis) &&
           source.ReadF32(spinStep) && source.ReadU16(travelOn16) &&
           (travelOn = travelOn16, source.ReadU16(travelWait16)) &&
           (travelWait = travelWait16, ReadVec3(source, travelDirection)) &&
           source.ReadF32(travelSpeed) && source.ReadF32(travelAcceleration) &&
           source.ReadF32(travelLength));
    return true;
}

void SEntAnimate::Attach(const SMeshAniParams* script) {
    params = script;
    tickClock = 0;
    if (script == nullptr) {
        return;
    }
    // Copied because Update speeds the entity up as it travels, while the script stays unchanged
    // as the source for the reset at each end.
    travelSpeed = script->travelSpeed;
    swingStep = script->swingStep;
    travelStart = {};
    // The line starts at zero as an offset from the placement: direction (1, 0, 0) and length 10
    // end it at (10, 0, 0).
    travelEnd = script->travelDirection * script->travelLength;
}

void SEntAnimate::Update(int32_t elapsedMs) {
    if (params == nullptr) {
        return;
    }
    // Makes at most one step per call and drops the surplus. With an interval of 33 and calls of
    // 16 ms, the clock reads 16, 32, 48; the third call steps and starts again from 0.
    tickClock += elapsedMs;
    if (tickClock < params->tickInterval) {
        return;
    }
    if (params->swingOn != 0) {
        if (swingHold > 0) {
            swingHold -= elapsedMs;
        } else {
            swingAngle += swingBack != 0 ? -swingStep : swingStep;
            // The angle may overshoot the limit and is not clamped. With limit 1.0 and step 0.3 it
            // turns back at 1.2, and the next step gives 0.9.
            if (std::fabs(swingAngle) >= params->swingLimit) {
                swingBack = swingBack != 0 ? 0 : 1;
                swingStep = params->swingStep;
                swingHold = params->swingHold;
            }
        }
    }
    if (params->orbitOn != 0) {
        orbitAngle += params->orbitStep;
        if (orbitAngle >= 360.0f) {
            orbitAngle = 0;
        }
    }
    if (params->spinOn != 0) {
        spinAngle += params->spinStep;
        if (spinAngle >= 360.0f) {
            spinAngle = 0;
        }
    }
    if (params->travelOn != 0) {
        if (travelWait > 0) {
            travelWait -= elapsedMs;
        } else {
            const Vec3 d = travelEnd - travelStart;
            const float length = plat::math::Length(d);
            // A line of no length has nowhere to go.
            if (length > 0 && std::isfinite(length)) {
                // Dividing by length makes the step travelSpeed units long. On a line of 10 with
                // speed 2 and acceleration 1.5, the positions are 2, 5 and 9.5; the next would be
                // 16.25, so it snaps to 10 and the ends swap.
                travelPosition = travelPosition + d * (travelSpeed / length);
                travelSpeed *= params->travelAcceleration;
                if (plat::math::Length(travelPosition - travelStart) > length) {
                    travelPosition = travelEnd;
                    std::swap(travelStart, travelEnd);
                    travelSpeed = params->travelSpeed;
                    travelWait = params->travelWait;
                }
            }
        }
    }
    tickClock = 0;
    UpdateBounds();
}

Matrix SEntAnimate::BuildTransform() const {
    Matrix local = plat::math::MatrixIdentity();
    Vec3 offset;
    if (params != nullptr) {
        if (params->swingOn != 0) {
            local = RotationAbout(params->swingAxis, swingAngle);
        }
        if (params->spinOn != 0) {
            const Matrix spin = RotationAbout(params->spinAxis, spinAngle);
            local = params->swingOn != 0 ? plat::math::MatrixMultiply(local, spin) : spin;
        }
        if (params->orbitOn != 0) {
            const Matrix orbit = RotationAbout(params->orbitAxis, orbitAngle);
            // The orbit shifts the model without turning it: the unit z vector is rotated and
            // scaled by the radius.
            offset = plat::math::TransformNormal({0, 0, 1}, orbit) * params->orbitRadius;
        }
        if (params->travelOn != 0) {
            offset = offset + travelPosition;
        }
    }
    // The offset is added to the position before facing and up apply, so orbit and travel follow
    // world axes.
    const Matrix world = PlacementFrame(position + offset, facing, up);
    return plat::math::MatrixMultiply(local, world);
}

void SEntAnimate::UpdateBounds() {
    if (model != nullptr) {
        SetBounds(BuildTransform(), model->sphereCentre, model->sphereRadius, model->box);
    }
}

void SEntAnimate::Render() {
    plat::gfx::IDevice* device = SRenderContext::Get()->device;
    if (model == nullptr || device == nullptr) {
        return;
    }
    device->SetTransform(plat::gfx::TransformType::World, BuildTransform());
    DrawPartsTextured(model->parts);
}

bool SEntAnimate::IntersectRay(const Vec3& start, const Vec3& end, float& distance, Vec3& point,
                               float) {
    if (model == nullptr) {
        return false;
    }
    // Cheap rejection before the mesh test; it relies on the sphere set by the last UpdateBounds.
    if (!SegmentReachesSphere(start, end, sphereCentre, sphereRadius)) {
        return false;
    }
    return IntersectRayOnMesh(start, end, corners, BuildTransform(), model->collision, distance,
                              point);
}
