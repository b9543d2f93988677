/*
 * Stands in for the music streams by installing a factory whose streams only keep state and write
 * to the owner's log. The live streams are found by name through m_live, which each stream enters
 * when made and leaves when deleted. Streams refer to their FakeMusic until their destructor has
 * run, so it must outlive them.
 */
#include "tests/app/sound/fake_music.h"

#include <algorithm>

namespace velmor::test {

class FakeMusic::Stream final : public IMusicStream {
public:
    Stream(FakeMusic& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {
        m_owner.m_live[m_name] = this;
        Log("create " + m_name);
    }
    ~Stream() override {
        Log(m_name + " delete");
        auto it = m_owner.m_live.find(m_name);
        // A newer stream of the same name takes over the entry; deleting the older one must then
        // leave it alone.
        if (it != m_owner.m_live.end() && it->second == this) {
            m_owner.m_live.erase(it);
        }
    }

    void SetLoopCount(int32_t count) override {
        m_loop = count;
        Log(m_name + " loop " + std::to_string(count));
    }
    bool SetVolume(int32_t volume) override {
        Log(m_name + " volume " + std::to_string(volume));
        // Logged before this check, so a refused volume shows in the log while m_volume keeps its
        // old value.
        if (volume > 0 || volume < -10000) {
            return false;
        }
        m_volume = volume;
        return true;
    }
    bool Start() override {
        Log(m_name + " start");
        m_playing = true;
        return true;
    }
    bool IsPlaying() override { return m_playing; }
    void Stop() override {
        Log(m_name + " stop");
        m_playing = false;
    }

    int32_t m_volume = 0;
    int32_t m_loop = 1;
    bool m_playing = false;

private:
    void Log(const std::string& line) { m_owner.m_log.push_back(line); }

    FakeMusic& m_owner;
    std::string m_name;
};

FakeMusic::FakeMusic() {
    // The factory captures this, which is why the destructor uninstalls it.
    SetMusicStreamFactory([this](const std::string& name) -> std::unique_ptr<IMusicStream> {
        if (std::find(m_refused.begin(), m_refused.end(), name) != m_refused.end()) {
            m_log.push_back("refuse " + name);
            return nullptr;
        }
        return std::make_unique<Stream>(*this, name);
    });
}

FakeMusic::~FakeMusic() {
    SetMusicStreamFactory(nullptr);
}

int32_t FakeMusic::Volume(const std::string& name) const {
    auto it = m_live.find(name);
    // 1 lies outside the accepted range of -10000 to 0, so it can't be mistaken for a stream's
    // volume.
    return it == m_live.end() ? 1 : it->second->m_volume;
}

int32_t FakeMusic::LoopCount(const std::string& name) const {
    auto it = m_live.find(name);
    return it == m_live.end() ? 0 : it->second->m_loop;
}

void FakeMusic::SetPlaying(const std::string& name, bool playing) {
    auto it = m_live.find(name);
    if (it != m_live.end()) {
        // Set without a log line, so the log holds only what the code under test did.
        it->second->m_playing = playing;
    }
}

}  // namespace velmor::test
