#pragma once
// The queries over the world objects: the portal area at a point, the collision boxes in the
// player's collide-and-slide, the named object under the mouse (which also tracks the zone
// title area the player stands in), the event areas of the running events, and the display
// names of the named objects from the world's UTF-16 text file.

#include "platform/math/types.h"
#include "scene/core/geometry.h"
#include "scene/world/world_objects.h"

// The first area box whose box as read holds the point (faces included); null for none.
SAreaBox* FindWorldAreaBoxAt(const plat::math::Vec3& point);
// Adds the contacts of every collision box within its sphere radius + 1.0; always false.
bool CollideWorldBoxes(SCollisionQuery& query);
// The nearest clickable named object the ray hits within 200 units, unless the dungeon or an
// entity tree lies in between or the hit is not nearer than the limit; null otherwise.
SNamedObject* PickNamedObject(const plat::math::Vec3& origin, const plat::math::Vec3& direction,
                              float limit);
void RebuildEventAreaObjects();
// Names the named objects from "<number>\t<text>" lines. False when the file is missing.
bool LoadWorldObjectNames(const char* path);
