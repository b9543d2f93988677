// Internal: moves our records into GLM and back. Only .cpp files of this folder include it.
//
// A row-vector matrix stored row by row has the same 16 floats as GLM's column-major matrix of
// the same transform for column vectors, so both directions copy element for element. Products
// swap: our a * b is GLM's b * a.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/types.h"

namespace plat::math::detail {

inline glm::mat4 ToGlm(const Matrix& m) {
    glm::mat4 g;
    for (int i = 0; i < 4; ++i) {
        g[i] = glm::vec4(m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]);
    }
    return g;
}

inline Matrix FromGlm(const glm::mat4& g) {
    Matrix m;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            m.m[i][j] = g[i][j];
        }
    }
    return m;
}

inline glm::vec3 ToGlm(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromGlm(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

// glm::quat's constructor takes w first.
inline glm::quat ToGlm(Quat q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
inline Quat FromGlm(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace plat::math::detail
