/*
 * Keeps named animations in one map and turns elapsed time into current values. Adding a tween
 * stores its start and end vectors, Update advances the stored entries and writes the eased
 * numbers, and GetValue or Find reads them until the entry is erased. A single number travels as a
 * vector of one component.
 */
#include "ui/framework/view/tween_manager.h"

#include <algorithm>
#include <cmath>

TweenManager g_TweenManager;

// d must not be 0; Update passes d = 1 and a t capped at 1. Easing 3 joins two exponential halves
// at s = 1: with t = 0.25 and d = 1, s is 0.5 and the result is begin + change x 0.015625.
double TweenEase(int32_t easing, double begin, double change, float t, float d) {
    switch (easing) {
        case 0:
            return begin + change * t / d;
        case 1:
            return begin + change * std::pow(2.0f, 10.0f * (t / d - 1.0f));
        case 2:
            return begin + change * (1.0f - std::pow(2.0f, -10.0f * t / d));
        case 3: {
            const float s = t / (d / 2.0f);
            if (s < 1.0f) {
                return begin + change / 2.0 * std::pow(2.0f, 10.0f * (s - 1.0f));
            }
            return begin + change / 2.0 * (2.0f - std::pow(2.0f, -10.0f * (s - 1.0f)));
        }
        default:
            return 0.0;
    }
}

bool TweenManager::Add(const std::string& name, float duration, int32_t easing, float delay,
                       double start, double end) {
    return AddVector(name, {start}, {end}, duration, easing, delay);
}

bool TweenManager::AddVector(const std::string& name, const std::vector<double>& start,
                             const std::vector<double>& end, float duration, int32_t easing,
                             float delay) {
    TWEEN tween;
    tween.name = name;
    tween.current = start;
    tween.duration = duration;
    tween.delay = delay;
    tween.start = start;
    tween.end = end;
    // Updates read one end value per start value.
    tween.end.resize(start.size());
    // The resize above drops surplus end values and pads missing ones with 0; the padding is
    // replaced here so that such a component has a change of 0.
    for (size_t i = end.size(); i < start.size(); ++i) {
        tween.end[i] = start[i];
    }
    tween.easing = easing;
    m_Tweens.insert_or_assign(name, std::move(tween));
    return true;
}

bool TweenManager::GetValue(const std::string& name, double& out) const {
    const auto it = m_Tweens.find(name);
    if (it == m_Tweens.end() || it->second.current.empty()) {
        return false;
    }
    out = it->second.current.front();
    return true;
}

const TWEEN* TweenManager::Find(const std::string& name) const {
    const auto it = m_Tweens.find(name);
    return it == m_Tweens.end() ? nullptr : &it->second;
}

void TweenManager::Update(float frameTime) {
    for (auto it = m_Tweens.begin(); it != m_Tweens.end();) {
        TWEEN& tween = it->second;
        // Tested before time advances, so a tween without duration, whose progress is set to 2,
        // can still be read for one frame.
        if (tween.progress > 1.1f) {
            it = m_Tweens.erase(it);
            continue;
        }
        tween.elapsed += 2.0f * frameTime;
        const float run = tween.elapsed - tween.delay;
        // Until the delay has passed, current keeps the start values. With a delay of 0.5 and
        // frames of 0.1, elapsed reaches 0.6 on the third update and the motion begins.
        if (run >= 0.0f) {
            if (tween.duration > 0.0f) {
                tween.progress = run / tween.duration;
                const float t = std::min(tween.progress, 1.0f);
                for (size_t i = 0; i < tween.current.size(); ++i) {
                    tween.current[i] = TweenEase(tween.easing, tween.start[i],
                                                 tween.end[i] - tween.start[i], t, 1.0f);
                }
            } else {
                // Nothing to animate over: the end values at once, and the tween is done.
                tween.progress = 2.0f;
                tween.current = tween.end;
            }
        }
        ++it;
    }
}
