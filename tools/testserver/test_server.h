#pragma once
// A scripted game server for tests. It listens on a loopback address and port that the test
// picks (port 0 lets the system pick a free one), accepts one client and runs its script on a
// thread of its own: send these frames, expect a frame with this opcode, pause reading, wait for
// the test, close. It records every byte it receives and every frame in it, and speaks the
// framing (uint16 length, uint16 opcode, fields); a cipher set on the session enciphers what it
// sends and deciphers what it receives.
//
//   TestServer server;
//   server.Start("127.0.0.5", 0, ServerScript().Send(0x0004, {1}).Expect(0x0003));
//   ... connect the client to server.Address(), server.Port() and pump its messages ...
//   EXPECT_TRUE(server.WaitDone());
//
// Received frames are deciphered in arrival order, each when a step first looks at it (or, while
// a step waits for something else and after the script, as it arrives); a step that turns the
// cipher on should consume the frame after which the client's frames are enciphered.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class IFrameCipher;

namespace velmor::test {

struct ReceivedFrame {
    uint16_t opcode = 0;
    std::vector<uint8_t> fields;  // after the opcode
};

// A frame the server sends: opcode and fields, framed (and enciphered) on the way out.
struct OutFrame {
    uint16_t opcode = 0;
    std::vector<uint8_t> fields;
};

class TestServer;

// The server's side of the connection, for the steps (server thread only). Every call that waits
// gives up after the server's step timeout and records why; false means the script should stop.
class ServerSession {
public:
    bool Send(uint16_t opcode, const std::vector<uint8_t>& fields = {});
    // Several frames in one write, so that they arrive together.
    bool Send(const std::vector<OutFrame>& frames);
    // Bytes as they stand: no framing, no cipher.
    bool SendRaw(const std::vector<uint8_t>& bytes);
    // The next frame from the client, whatever its opcode.
    bool NextFrame(ReceivedFrame& frame);
    // The next frame, which must have this opcode.
    bool Expect(uint16_t opcode, ReceivedFrame* frame = nullptr);
    // Reads exactly n bytes (recorded like everything else), even while reading is paused.
    bool ReadBytes(size_t n);
    // While paused the server reads only in NextFrame, Expect and ReadBytes.
    void SetReading(bool on) { m_reading = on; }
    // Waits until the test opens the gate.
    bool WaitGate(const std::string& gate);
    void Sleep(std::chrono::milliseconds time);
    // Closes the client's connection; with `reset` the client sees it broken, not closed.
    void Close(bool reset);
    // Borrowed; null sends and receives plain.
    void SetCipher(IFrameCipher* cipher) { m_cipher = cipher; }
    void Fail(const std::string& why);

private:
    friend class TestServer;
    explicit ServerSession(TestServer& server) : m_server(server) {}

    bool ReadSome(std::chrono::steady_clock::time_point deadline);
    void MarkClientClosed();
    void Split(const uint8_t* data, size_t size);
    void DecipherOne();
    void DecipherAll();
    bool SendAll(const std::vector<uint8_t>& bytes);
    // Keeps reading (when on) until `done` holds or the deadline passes.
    bool Idle(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);
    std::chrono::steady_clock::time_point Deadline() const;

    TestServer& m_server;
    int m_fd = -1;
    bool m_reading = true;
    bool m_closed = false;
    bool m_broken = false;
    IFrameCipher* m_cipher = nullptr;
    std::vector<uint8_t> m_split;
    std::deque<std::vector<uint8_t>> m_undeciphered;
    size_t m_cursor = 0;  // next recorded frame a step consumes
};

using ServerStep = std::function<bool(ServerSession&)>;

class ServerScript {
public:
    ServerScript& Send(uint16_t opcode, const std::vector<uint8_t>& fields = {});
    ServerScript& Send(std::vector<OutFrame> frames);
    ServerScript& SendRaw(std::vector<uint8_t> bytes);
    ServerScript& Expect(uint16_t opcode);
    ServerScript& ReadBytes(size_t n);
    ServerScript& PauseReading();
    ServerScript& ResumeReading();
    ServerScript& WaitFor(std::string gate);
    ServerScript& Sleep(std::chrono::milliseconds time);
    ServerScript& Close();
    ServerScript& Reset();
    ServerScript& Do(ServerStep step);

    const std::vector<ServerStep>& Steps() const { return m_steps; }

private:
    std::vector<ServerStep> m_steps;
};

class TestServer {
public:
    struct Options {
        // The accepted socket's receive buffer in bytes (0: the system's); small values make a
        // client's sends back up sooner while the script is not reading.
        int receiveBuffer = 0;
        std::chrono::milliseconds stepTimeout{10000};
    };

    TestServer();
    explicit TestServer(Options options);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Listens, then runs the script on the server's thread. False (with a failure recorded) when
    // it cannot listen.
    bool Start(const std::string& address, uint16_t port, ServerScript script);
    void Stop();

    const std::string& Address() const { return m_address; }
    uint16_t Port() const { return m_port; }

    // Lets a WaitFor step with this gate pass (now or later).
    void Open(const std::string& gate);

    // Each waits at most `timeout` (reached only when something went wrong).
    bool WaitDone(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool WaitForSteps(size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool WaitForFrames(size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool WaitForBytes(size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool WaitForClientClose(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    std::vector<ReceivedFrame> Frames() const;
    std::vector<uint8_t> Received() const;
    std::vector<std::string> Failures() const;
    size_t StepsDone() const;
    bool ClientClosed() const;

private:
    friend class ServerSession;

    void Run(ServerScript script);
    bool WaitFor(std::chrono::milliseconds timeout, const std::function<bool()>& done) const;

    Options m_options;
    std::string m_address;
    uint16_t m_port = 0;
    int m_listen = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<uint8_t> m_received;
    std::vector<ReceivedFrame> m_frames;
    std::vector<std::string> m_failures;
    std::set<std::string> m_openGates;
    size_t m_stepsDone = 0;
    bool m_done = false;
    bool m_clientClosed = false;
};

}  // namespace velmor::test
