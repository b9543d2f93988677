#pragma once
// A music-stream factory for tests: every stream plays once started, and the log records what
// the channels did with it: "create a.wav", "a.wav loop -1", "a.wav volume -2000",
// "a.wav start", "a.wav stop", "a.wav delete". Tests end a stream with SetPlaying.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/music_stream.h"

namespace velmor::test {

class FakeMusic {
public:
    FakeMusic();
    ~FakeMusic();
    FakeMusic(const FakeMusic&) = delete;
    FakeMusic& operator=(const FakeMusic&) = delete;

    const std::vector<std::string>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    // The last volume of the live stream of that name; 1 when there is none.
    int32_t Volume(const std::string& name) const;
    int32_t LoopCount(const std::string& name) const;
    bool IsLive(const std::string& name) const { return m_live.contains(name); }
    void SetPlaying(const std::string& name, bool playing);
    // Names that cannot be made into a stream.
    void Refuse(const std::string& name) { m_refused.push_back(name); }

private:
    class Stream;

    std::vector<std::string> m_log;
    std::map<std::string, Stream*> m_live;
    std::vector<std::string> m_refused;
};

}  // namespace velmor::test
