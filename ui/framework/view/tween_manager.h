#pragma once
// TweenManager: named vectors of numbers animated from start to end values over a duration,
// after a delay, with one of four easings. Views start tweens by name and read the values back
// each frame; the frame function calls Update once per frame with the frame time.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TWEEN {
    std::string name;
    std::vector<double> current;
    float duration = 0.0f;  // seconds of animation time
    float delay = 0.0f;     // animation time before it starts
    float elapsed = 0.0f;   // animation time so far
    float progress = 0.0f;  // (elapsed - delay) / duration, not capped
    std::vector<double> start;
    std::vector<double> end;
    int32_t easing = 0;  // 0 linear, 1 exponential in, 2 exponential out, 3 exponential in-out
};

class TweenManager {
public:
    bool Add(const std::string& name, float duration, int32_t easing, float delay, double start,
             double end);
    // Replaces a tween of the same name. The end values are taken component by component; a
    // component without an end value keeps its start.
    bool AddVector(const std::string& name, const std::vector<double>& start,
                   const std::vector<double>& end, float duration, int32_t easing, float delay);
    // The first current value; false (out unchanged) for an unknown name or no components.
    bool GetValue(const std::string& name, double& out) const;
    // Animation time runs at twice the frame time. A tween is removed by the first update that
    // finds its progress past 1.1, so it holds its end values for a few frames first.
    void Update(float frameTime);
    void Clear() { m_Tweens.clear(); }

    const TWEEN* Find(const std::string& name) const;
    size_t Count() const { return m_Tweens.size(); }

private:
    std::map<std::string, TWEEN> m_Tweens;
};

// ease(e, b, c, t, d): the start b moved by the change c at time t of d. An unknown easing gives 0.
double TweenEase(int32_t easing, double begin, double change, float t, float d);

extern TweenManager g_TweenManager;
