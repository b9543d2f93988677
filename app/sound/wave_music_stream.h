#pragma once
// Music played from a WAV file through a 262144-byte looping stream buffer that a worker thread
// of its own refills every 63 ms, keeping the file open. A looping stream rewinds the file at
// its end; a play-once stream writes silence after the data and stops at the first buffer
// round that begins after the data was played.
//
// Positions are absolute byte counts since Start, kept in 32 bits: the buffer size divides 2^32,
// so the buffer offset of a position stays right when the counts wrap.
//
// Threads: the worker and its owner share only the stop request, the running flag and the
// buffer (whose device may be called from any thread). Refill and Write belong to the worker
// once Start has run.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "app/sound/music_stream.h"
#include "app/sound/wave_reader.h"
#include "platform/audio/sound_device.h"

class CMusicStream final : public IMusicStream {
public:
    static constexpr uint32_t kBufferSize = 0x40000;
    static constexpr uint32_t kRefillMs = 63;
    // Refill writes only when more than this is free, and never the last kGuardBytes before the
    // play cursor.
    static constexpr uint32_t kMinFreeBytes = 1024;
    static constexpr uint32_t kGuardBytes = 256;

    enum StopRequest : int32_t { kRun = 0, kStop = 1, kStopAndDelete = 2 };

    // The stream of "data/sound/music/<name>"; null when the file is missing, is no PCM WAVE
    // file, has no data, or no buffer can be made for it.
    static std::unique_ptr<CMusicStream> Create(const std::string& name);
    // Hands a stream over to its own worker, which deletes it when it ends (stop request 2).
    // A stream whose worker is not running is deleted at once.
    static void DeleteFromWorker(std::unique_ptr<CMusicStream> stream);

    ~CMusicStream() override;
    CMusicStream(const CMusicStream&) = delete;
    CMusicStream& operator=(const CMusicStream&) = delete;

    void SetLoopCount(int32_t count) override { m_loopCount = count; }
    bool SetVolume(int32_t volume) override;
    // Fills the whole buffer from the start of the data, plays it looping from offset 0 and
    // starts the worker (a worker still running from an earlier start is stopped first).
    bool Start() override;
    bool IsPlaying() override;
    // Stop request 1, then waits for the worker to end.
    void Stop() override;

    // One refill: 1 when the stream has ended (its buffer no longer plays, or a play-once
    // stream has played its data), else 0.
    int Refill();
    // Writes the next n bytes of sound at the buffer offset of `written`: the data, rewinding at
    // its end, and for a play-once stream silence once the data is written.
    void Write(uint32_t n);
    // The play cursor, or -1 when the buffer does not play or is lost.
    int64_t GetPlayPosition();

    // Asks the worker to stop (kStop) without waiting for it.
    void RequestStop() { m_stopRequest = kStop; }
    bool IsRunning() const { return m_running; }

    plat::ISoundBuffer* GetBuffer() const { return m_buffer.get(); }
    int32_t GetLoopCount() const { return m_loopCount; }
    uint32_t GetDataSize() const { return m_dataSize; }
    uint32_t GetWritten() const { return m_written; }
    uint32_t GetDataBase() const { return m_dataBase; }
    uint32_t GetLastPosition() const { return m_lastPosition; }
    uint32_t GetWrapBase() const { return m_wrapBase; }
    // How often the file was rewound to its data since Start (Start's own rewind not counted).
    uint32_t GetRewindCount() const { return m_rewinds; }

private:
    CMusicStream() = default;

    // Writes n bytes that neither pass the data's end nor the buffer's end; false when the
    // buffer cannot be locked.
    bool WritePiece(uint32_t n);
    void WorkerMain();
    void JoinWorker();

    // Kept by the worker when it ends, so that a stream handed over and a worker ending by
    // itself settle who deletes it.
    static constexpr int32_t kEnded = 3;

    std::atomic<int32_t> m_stopRequest{kRun};
    std::thread m_worker;
    CWaveReader m_reader;
    std::unique_ptr<plat::ISoundBuffer> m_buffer;
    uint32_t m_dataSize = 0;
    uint32_t m_bufferSize = kBufferSize;
    int32_t m_loopCount = 1;
    uint32_t m_lastPosition = 0;
    uint32_t m_wrapBase = 0;
    uint32_t m_written = 0;
    uint32_t m_dataBase = 0;
    uint32_t m_rewinds = 0;
    uint8_t m_silence = 0;
    std::atomic<bool> m_running{false};
};
