/*
 * Runs a door as a small state machine: open tells where it last came to rest, moving that it is
 * on its way to the other state. OpenGroup and CloseGroup set moving through the linked doors,
 * Update carries the motion out and flips open on arrival, and BuildTransform turns the current
 * angle or distance into a matrix for Render.
 */
#include "scene/entity/ent_door.h"

#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "scene/entity/static_model.h"
#include "scene/render/frame_helpers.h"
#include "scene/render/render_context.h"

using plat::math::Matrix;
using plat::math::Vec3;

void SEntDoor::Init() {
    kind = 0;
    swingLimit = 90.0f;
    slideLimit = 3.0f;
    slideSpeed = 1.0f;
    swingSpeed = 12.0f;
    autoClose = 1;
    autoCloseDelay = 30000;
    valueA = valueB = 0;
    inverseLink = 0;
    previous = next = nullptr;
    swingAngle = slideDistance = 0;
    open = moving = 0;
    restClock = 0;
}

namespace {

// Moves value towards 0 (open) or limit (closed); true when it arrived.
bool Step(float& value, float step, float limit, uint8_t open) {
    if (open != 0) {
        value -= step;
        if (value <= 0) {
            value = 0;
            return true;
        }
        return false;
    }
    value += step;
    if (value >= limit) {
        value = limit;
        return true;
    }
    return false;
}

}  // namespace

void SEntDoor::Update(int32_t elapsedMs) {
    if (moving != 0) {
        if (kind < 0 || kind > 7) {
            return;
        }
        // Kinds 4 to 7 swing by degrees per 100 ms, kinds 0 to 3 slide by units per second. With
        // the defaults, 50 ms gives 6 degrees or 0.05 units, so a full swing takes 750 ms and a
        // full slide 3 s.
        const bool arrived =
            kind >= 4 ? Step(swingAngle, static_cast<float>(elapsedMs) / 100.0f * swingSpeed,
                             swingLimit, open)
                      : Step(slideDistance, static_cast<float>(elapsedMs) / 1000.0f * slideSpeed,
                             slideLimit, open);
        if (arrived) {
            // Changes only on arrival, since Step reads it during the motion as the state being
            // left.
            open = open != 0 ? 0 : 1;
            moving = 0;
        }
        return;
    }
    if (autoClose != 0 && open != 0) {
        restClock += elapsedMs;
        if (restClock >= autoCloseDelay) {
            // Enough to start closing: with open still set, Step runs the value back to 0.
            moving = 1;
            restClock = 0;
        }
    }
}

Matrix SEntDoor::BuildTransform() const {
    if (kind >= 4 && kind <= 7) {
        // Kinds 4 and 5 turn about the model's y axis, 6 and 7 about its x axis, the even kind of
        // each pair in the negative direction. The rotation comes before the placement, so the
        // hinge is the model's origin.
        const float sign = (kind == 4 || kind == 6) ? -1.0f : 1.0f;
        const Vec3 axis = kind <= 5 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        plat::math::Quat q;
        QuaternionFromAxisAngle(q, axis, sign * swingAngle * 0.0174532924f);
        return plat::math::MatrixMultiply(plat::math::MatrixRotationQuaternion(q),
                                          PlacementMatrix());
    }
    Vec3 offset;
    // Sideways direction of the placed door; kinds 0 and 1 slide along it in opposite senses,
    // kinds 2 and 3 along up.
    const Vec3 side = plat::math::Cross(facing, up);
    switch (kind) {
        case 0:
            offset = side * slideDistance;
            break;
        case 1:
            offset = side * -slideDistance;
            break;
        case 2:
            offset = up * slideDistance;
            break;
        case 3:
            offset = up * -slideDistance;
            break;
        default:
            break;
    }
    return PlacementFrame(position + offset, facing, up);
}

void SEntDoor::Render() {
    plat::gfx::IDevice* device = SRenderContext::Get()->device;
    if (model == nullptr || device == nullptr) {
        return;
    }
    device->SetTransform(plat::gfx::TransformType::World, BuildTransform());
    DrawPartsTextured(model->parts);
}

void SEntDoor::OpenGroup(SEntDoor* d) {
    if (d == nullptr || d->moving != 0) {
        return;
    }
    while (d->open == 0) {
        // Set before the neighbours are visited, which is what ends the recursion. For a pair A, B
        // with B used, B starts, the walk steps back to A, and A's call on B returns at once
        // because B is moving.
        d->moving = 1;
        if (d->next != nullptr) {
            if (d->inverseLink != 0) {
                CloseGroup(d->next);
            } else {
                OpenGroup(d->next);
            }
        }
        SEntDoor* p = d->previous;
        if (p == nullptr) {
            return;
        }
        // With an inverse link the previous door does the opposite, so the other function takes
        // over and this walk ends.
        if (d->inverseLink != 0) {
            CloseGroup(p);
            return;
        }
        if (p->moving != 0) {
            return;
        }
        d = p;
    }
}

// Mirror of OpenGroup; a door already closed ends the walk, as an open one does there.
void SEntDoor::CloseGroup(SEntDoor* d) {
    if (d == nullptr || d->moving != 0) {
        return;
    }
    while (d->open != 0) {
        d->moving = 1;
        if (d->next != nullptr) {
            if (d->inverseLink != 0) {
                OpenGroup(d->next);
            } else {
                CloseGroup(d->next);
            }
        }
        SEntDoor* p = d->previous;
        if (p == nullptr) {
            return;
        }
        if (d->inverseLink != 0) {
            OpenGroup(p);
            return;
        }
        if (p->moving != 0) {
            return;
        }
        d = p;
    }
}

void SEntDoor::Unlink() {
    // A partner's link is cleared only if it still points here, so a partner since linked to
    // another door keeps that link.
    if (previous != nullptr && previous->next == this) {
        previous->next = nullptr;
    }
    if (next != nullptr && next->previous == this) {
        next->previous = nullptr;
    }
    previous = next = nullptr;
}
