#pragma once
// Choosing the keys of a time in a morph mesh's keys or an effect mesh's frames (records with an
// int32 `time`, in file order): k is the first key whose time is greater than t - 2, stepped
// back by one (not below 0) when its time is greater than t. At or past the last key's time, or
// with a single key, key k is shown as it is; otherwise keys k and k + 1 are blended by
// (t - time[k]) / (time[k + 1] - time[k]), which is 0 when the two times are equal.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

struct SKeyChoice {
    size_t key = 0;
    bool blend = false;  // false: key k as it is
    float factor = 0.0f;
};

template <typename Key>
SKeyChoice ChooseKeys(const std::vector<Key>& keys, float t) {
    SKeyChoice choice;
    const size_t n = keys.size();
    if (n == 0) {
        return choice;
    }
    size_t k = 0;
    if (n >= 2) {
        while (k < n - 1 && static_cast<float>(keys[k].time) <= t - 2.0f) {
            ++k;
        }
    }
    if (k > 0 && static_cast<float>(keys[k].time) > t) {
        --k;
    }
    choice.key = k;
    if (n == 1 || t >= static_cast<float>(keys[n - 1].time) || k + 1 >= n) {
        return choice;
    }
    const float span = static_cast<float>(keys[k + 1].time) - static_cast<float>(keys[k].time);
    choice.blend = true;
    const float factor = span != 0.0f ? (t - static_cast<float>(keys[k].time)) / span : 0.0f;
    choice.factor = std::isfinite(factor) ? factor : 0.0f;
    return choice;
}
