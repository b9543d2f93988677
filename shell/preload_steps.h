#pragma once
// The preloads and the release as named steps run in order: a step that answers false ends the
// run there, the steps after it do not run and what ran stays done. Tests watch the names and
// may put a step of their own in place of one (the device-bound and model steps need files and a
// device they do not always have).

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

struct PreloadStep {
    std::string_view name;
    std::function<bool()> run;
};

// True when every step succeeded.
bool RunPreloadSteps(std::span<const PreloadStep> steps);

struct PreloadWatch {
    std::function<void(std::string_view name)> ran;  // before each step runs
    std::map<std::string, std::function<bool()>, std::less<>> replace;
};
PreloadWatch& GetPreloadWatch();
void ResetPreloadWatchForTests();
