#include "app/sound/wave_music_stream.h"

#include <algorithm>
#include <cstring>

#include "app/sound/sound_output.h"
#include "platform/core/clock.h"

namespace {

constexpr const char* kMusicFolder = "data/sound/music";

}  // namespace

std::unique_ptr<CMusicStream> CMusicStream::Create(const std::string& name) {
    std::unique_ptr<CMusicStream> stream(new CMusicStream());
    if (!stream->m_reader.Open(true, std::string(kMusicFolder) + "/" + name)) {
        return nullptr;
    }
    // Without data a write would never get past the end of the file.
    stream->m_dataSize = stream->m_reader.GetDataSize();
    if (stream->m_dataSize == 0) {
        return nullptr;
    }
    plat::ISoundDevice* device = GetSoundDevice();
    if (!device) {
        return nullptr;
    }
    const plat::SoundFormat format = stream->m_reader.GetSoundFormat();
    stream->m_buffer = device->CreateStreamBuffer(format, kBufferSize);
    if (!stream->m_buffer) {
        return nullptr;
    }
    stream->m_silence = format.bitsPerSample == 8 ? 0x80 : 0x00;
    return stream;
}

void CMusicStream::DeleteFromWorker(std::unique_ptr<CMusicStream> stream) {
    if (!stream) {
        return;
    }
    if (!stream->m_worker.joinable()) {
        return;  // no worker: deleted here
    }
    CMusicStream* owned = stream.release();
    owned->m_worker.detach();
    // A worker that already ended left kEnded behind and will not delete the stream.
    if (owned->m_stopRequest.exchange(kStopAndDelete) == kEnded) {
        delete owned;
    }
}

CMusicStream::~CMusicStream() {
    JoinWorker();
    if (m_buffer) {
        m_buffer->Stop();
    }
}

bool CMusicStream::SetVolume(int32_t volume) {
    return m_buffer && m_buffer->SetVolume(volume);
}

bool CMusicStream::Start() {
    JoinWorker();
    m_written = 0;
    m_dataBase = 0;
    m_lastPosition = 0;
    m_wrapBase = 0;
    m_rewinds = 0;
    m_reader.Rewind();
    // A stopped buffer starts again from offset 0.
    m_buffer->Stop();
    Write(m_bufferSize);
    const bool playing = m_buffer->Play(true);
    m_stopRequest = kRun;
    m_running = true;
    m_worker = std::thread(&CMusicStream::WorkerMain, this);
    return playing;
}

bool CMusicStream::IsPlaying() {
    return m_buffer && m_buffer->IsPlaying();
}

void CMusicStream::Stop() {
    JoinWorker();
}

void CMusicStream::JoinWorker() {
    if (m_worker.joinable()) {
        m_stopRequest = kStop;
        m_worker.join();
    }
    m_running = false;
}

void CMusicStream::WorkerMain() {
    do {
        plat::Sleep(kRefillMs);
    } while (Refill() == 0 && m_stopRequest == kRun);
    m_running = false;
    // Nothing of the stream may be touched after this exchange unless it asks for the delete.
    if (m_stopRequest.exchange(kEnded) == kStopAndDelete) {
        delete this;
    }
}

int64_t CMusicStream::GetPlayPosition() {
    uint32_t status = 0;
    if (!m_buffer->GetStatus(status) || (status & plat::kSoundStatusPlaying) == 0 ||
        (status & plat::kSoundStatusLost) != 0) {
        return -1;
    }
    uint32_t offset = 0;
    if (!m_buffer->GetPlayPosition(offset)) {
        return -1;
    }
    return offset;
}

int CMusicStream::Refill() {
    const int64_t cursor = GetPlayPosition();
    if (cursor < 0) {
        return 1;
    }
    const auto p = static_cast<uint32_t>(cursor);
    if (m_wrapBase + p < m_lastPosition) {
        m_wrapBase += m_bufferSize;  // the cursor went round the buffer
    }
    m_lastPosition = m_wrapBase + p;
    // Bytes written and not yet played; a cursor that overtook the writes finds the whole
    // buffer free.
    const auto ahead = static_cast<int32_t>(m_written - m_lastPosition);
    const uint32_t free = ahead < 0
                              ? m_bufferSize
                              : m_bufferSize - std::min(static_cast<uint32_t>(ahead), m_bufferSize);
    if (free > kMinFreeBytes) {
        Write(free - kGuardBytes);
    }
    if (m_loopCount == 1 && m_wrapBase >= m_dataSize) {
        m_buffer->Stop();
        return 1;
    }
    return 0;
}

void CMusicStream::Write(uint32_t n) {
    while (n > 0) {
        const uint32_t intoPass = m_written - m_dataBase;
        if (uint64_t{intoPass} + n > m_dataSize) {
            // The rest of this pass, then the data again from its start.
            const uint32_t rest = m_dataSize - intoPass;
            for (uint32_t left = rest; left > 0;) {
                const uint32_t piece = std::min(left, m_bufferSize - m_written % m_bufferSize);
                if (!WritePiece(piece)) {
                    return;
                }
                left -= piece;
            }
            m_reader.Rewind();
            ++m_rewinds;
            m_dataBase += m_dataSize;
            n -= rest;
            n &= ~7u;
            continue;
        }
        const uint32_t piece = std::min(n, m_bufferSize - m_written % m_bufferSize);
        if (!WritePiece(piece)) {
            return;
        }
        n -= piece;
    }
}

bool CMusicStream::WritePiece(uint32_t n) {
    uint8_t* bytes = m_buffer->Lock(m_written % m_bufferSize, n);
    if (!bytes) {
        return false;
    }
    if (m_loopCount == 1 && m_written >= m_dataSize) {
        std::memset(bytes, m_silence, n);
    } else {
        // A file that gives fewer bytes than it promised plays silence, not stale music.
        const uint32_t got = m_reader.ReadData(bytes, n);
        std::memset(bytes + got, m_silence, n - std::min(got, n));
    }
    m_buffer->Unlock();
    m_written += n;
    return true;
}
