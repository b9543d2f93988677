/*
 * Runs one client connection through a list of steps on a server thread, while the test thread
 * watches and waits. Incoming bytes are recorded raw, split into frame bodies, deciphered in order
 * and appended to the frame record, from which steps consume through a cursor. The records, open
 * gates and progress counters are shared under one mutex, and changes to them are announced on one
 * condition variable. The session's socket, split buffer and cipher pointer belong to the server
 * thread and are used without the lock.
 */
#include "tools/testserver/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "net/frame_cipher.h"
#include "tools/writers/packet_writer.h"

namespace velmor::test {

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound on a single blocking wait. Stop sets a flag without waking the thread, so this is
// also roughly how long a waiting step takes to notice it.
constexpr auto kSlice = std::chrono::milliseconds(10);

// Gives poll a timeout between 0 and the cap: with a cap of 10, 250 ms left gives 10, 3 ms gives
// 3, and a deadline already past gives 0. The lower bound matters because poll takes a negative
// timeout as waiting forever.
int MillisecondsUntil(Clock::time_point deadline, std::chrono::milliseconds cap) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp(left, std::chrono::milliseconds(0), cap).count());
}

std::string Hex16(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

}  // namespace

// ---- session ----

Clock::time_point ServerSession::Deadline() const {
    return Clock::now() + m_server.m_options.stepTimeout;
}

// Takes the server's mutex, which is not recursive, so a caller must not hold it. Recording a
// failure does not end the script; the step's false result does.
void ServerSession::Fail(const std::string& why) {
    std::lock_guard lock(m_server.m_mutex);
    m_server.m_failures.push_back(why);
    m_server.m_changed.notify_all();
}

bool ServerSession::Send(uint16_t opcode, const std::vector<uint8_t>& fields) {
    return Send(std::vector<OutFrame>{{opcode, fields}});
}

bool ServerSession::Send(const std::vector<OutFrame>& frames) {
    std::vector<uint8_t> bytes;
    for (const OutFrame& f : frames) {
        std::vector<uint8_t> frame = MakeFrame(f.opcode, f.fields);
        if (m_cipher != nullptr) {
            // The two length bytes stay plain so that the receiver can find the frame's end before
            // deciphering. A frame with one field byte is 5 bytes long, and the cipher covers the
            // last 3.
            m_cipher->EncipherOutgoing(frame.data() + 2, frame.size() - 2);
        }
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return SendAll(bytes);
}

bool ServerSession::SendRaw(const std::vector<uint8_t>& bytes) {
    return SendAll(bytes);
}

// One deadline covers the whole buffer, however many partial writes it takes. Nothing is read from
// the client meanwhile, so a client that stops reading ends in the timeout.
bool ServerSession::SendAll(const std::vector<uint8_t>& bytes) {
    const auto deadline = Deadline();
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (m_closed || m_server.m_stop) {
            Fail("cannot send: the connection is closed");
            return false;
        }
        pollfd p{m_fd, POLLOUT, 0};
        if (poll(&p, 1, MillisecondsUntil(deadline, kSlice)) <= 0) {
            if (Clock::now() >= deadline) {
                Fail("timed out sending to the client");
                return false;
            }
            continue;
        }
        // MSG_NOSIGNAL turns a broken connection into an error result instead of a SIGPIPE that
        // could end the test process. MSG_DONTWAIT keeps the call from blocking beyond the
        // deadline checks.
        const ssize_t n =
            send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            Fail(std::string("send failed: ") + std::strerror(errno));
            return false;
        }
        sent += n > 0 ? static_cast<size_t>(n) : 0;
    }
    return true;
}

// Makes at most one read and returns true when bytes arrived. False covers a timeout, a stop and a
// closed connection alike, so callers check m_closed to tell them apart.
bool ServerSession::ReadSome(Clock::time_point deadline) {
    if (m_closed || m_server.m_stop) {
        return false;
    }
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, MillisecondsUntil(deadline, kSlice)) <= 0) {
        return false;
    }
    uint8_t buffer[65536];
    const ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return false;
    }
    // Zero is an orderly close; a remaining error, such as a reset, is treated as the client
    // having closed too.
    if (n <= 0) {
        MarkClientClosed();
        return false;
    }
    {
        // The bytes are recorded before any deciphering. The lock has to be released before Split,
        // which may call Fail and lock the same mutex.
        std::lock_guard lock(m_server.m_mutex);
        m_server.m_received.insert(m_server.m_received.end(), buffer, buffer + n);
        m_server.m_changed.notify_all();
    }
    Split(buffer, static_cast<size_t>(n));
    return true;
}

// The descriptor stays open here and is released later by Close. A close made by the script does
// not pass through here, so ClientClosed reports the client's side.
void ServerSession::MarkClientClosed() {
    m_closed = true;
    std::lock_guard lock(m_server.m_mutex);
    m_server.m_clientClosed = true;
    m_server.m_changed.notify_all();
}

// Collects bytes until whole frames are present, since a read can end in the middle of one. The
// length counts its own two bytes: 05 00 04 00 01 is a frame of 5 whose queued body is 04 00 01.
void ServerSession::Split(const uint8_t* data, size_t size) {
    if (m_broken) {
        return;
    }
    m_split.insert(m_split.end(), data, data + size);
    size_t at = 0;
    while (m_split.size() - at >= 2) {
        const size_t length = m_split[at] | (m_split[at + 1] << 8);
        // A frame needs at least its length and opcode, which also guarantees DecipherOne two
        // bytes to read. After a bad length the next boundary is unknown, so later bytes are
        // recorded raw but no longer split; frames queued earlier remain usable.
        if (length < 4) {
            Fail("the client sent a frame length of " + std::to_string(length));
            m_broken = true;
            break;
        }
        if (m_split.size() - at < length) {
            break;
        }
        m_undeciphered.emplace_back(m_split.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                    m_split.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    m_split.erase(m_split.begin(), m_split.begin() + static_cast<std::ptrdiff_t>(at));
}

// Uses the cipher set at this moment, not the one set when the frame arrived. The cipher runs
// before the lock is taken, and the opcode is read low byte first.
void ServerSession::DecipherOne() {
    std::vector<uint8_t> body = std::move(m_undeciphered.front());
    m_undeciphered.pop_front();
    if (m_cipher != nullptr) {
        m_cipher->DecipherIncoming(body.data(), body.size());
    }
    ReceivedFrame frame;
    frame.opcode = static_cast<uint16_t>(body[0] | (body[1] << 8));
    frame.fields.assign(body.begin() + 2, body.end());
    std::lock_guard lock(m_server.m_mutex);
    m_server.m_frames.push_back(std::move(frame));
    m_server.m_changed.notify_all();
}

void ServerSession::DecipherAll() {
    while (!m_undeciphered.empty()) {
        DecipherOne();
    }
}

// Looks first at recorded frames, then at queued ones, and reads the socket last. Frames that
// arrived before a close are therefore still handed out.
bool ServerSession::NextFrame(ReceivedFrame& frame) {
    const auto deadline = Deadline();
    for (;;) {
        {
            std::lock_guard lock(m_server.m_mutex);
            if (m_cursor < m_server.m_frames.size()) {
                frame = m_server.m_frames[m_cursor++];
                return true;
            }
        }
        if (!m_undeciphered.empty()) {
            // Deciphering a single frame lets the step that consumes it change the cipher before
            // the next one is touched.
            DecipherOne();
            continue;
        }
        if (m_closed || m_server.m_stop || Clock::now() >= deadline) {
            Fail(m_closed ? "the client closed while a frame was expected"
                          : "timed out waiting for a frame from the client");
            return false;
        }
        ReadSome(deadline);
    }
}

// A frame with the wrong opcode is still consumed, because the cursor has already moved past it.
bool ServerSession::Expect(uint16_t opcode, ReceivedFrame* out) {
    ReceivedFrame frame;
    if (!NextFrame(frame)) {
        return false;
    }
    if (frame.opcode != opcode) {
        Fail("expected a frame " + Hex16(opcode) + ", got " + Hex16(frame.opcode));
        return false;
    }
    if (out != nullptr) {
        *out = std::move(frame);
    }
    return true;
}

// Counts bytes taken from the socket during this call, so those read earlier do not count towards
// n. They also go through Split, and a frame completed this way is available to a later Expect.
bool ServerSession::ReadBytes(size_t n) {
    const auto deadline = Deadline();
    size_t got = 0;
    while (got < n) {
        if (m_closed || m_server.m_stop || Clock::now() >= deadline) {
            Fail("could not read " + std::to_string(n) + " bytes from the client");
            return false;
        }
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, MillisecondsUntil(deadline, kSlice)) <= 0) {
            continue;
        }
        uint8_t buffer[65536];
        // The cap leaves bytes beyond n in the socket. With 12 wanted and 8 already read, at most
        // 4 are requested.
        const ssize_t r = recv(m_fd, buffer, std::min(sizeof buffer, n - got), MSG_DONTWAIT);
        if (r <= 0) {
            if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                MarkClientClosed();
            }
            continue;
        }
        got += static_cast<size_t>(r);
        {
            std::lock_guard lock(m_server.m_mutex);
            m_server.m_received.insert(m_server.m_received.end(), buffer, buffer + r);
            m_server.m_changed.notify_all();
        }
        Split(buffer, static_cast<size_t>(r));
    }
    return true;
}

// The condition is called without the lock held, so it may lock the mutex itself, as WaitGate's
// does. It is tested before the deadline, so it gets at least one chance even when time has run
// out.
bool ServerSession::Idle(const std::function<bool()>& done, Clock::time_point deadline) {
    for (;;) {
        DecipherAll();
        if (done()) {
            return true;
        }
        if (m_server.m_stop || Clock::now() >= deadline) {
            return false;
        }
        if (m_reading && !m_closed) {
            ReadSome(std::min(deadline, Clock::now() + kSlice));
        } else {
            // With no reading to do, waiting on the condition variable lets Open wake the step
            // early and avoids a busy loop.
            std::unique_lock lock(m_server.m_mutex);
            m_server.m_changed.wait_for(lock, kSlice);
        }
    }
}

// Gates are not removed once opened, so one opened before this step lets it pass at once, and
// several steps can share it.
bool ServerSession::WaitGate(const std::string& gate) {
    const bool opened = Idle(
        [&] {
            std::lock_guard lock(m_server.m_mutex);
            return m_server.m_openGates.contains(gate);
        },
        Deadline());
    if (!opened) {
        Fail("gate \"" + gate + "\" was never opened");
    }
    return opened;
}

void ServerSession::Sleep(std::chrono::milliseconds time) {
    Idle([] { return false; }, Clock::now() + time);
}

void ServerSession::Close(bool reset) {
    if (m_fd < 0) {
        return;
    }
    if (reset) {
        // Lingering switched on with a time of zero makes close drop unsent data and reset the
        // connection.
        linger l{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    close(m_fd);
    m_fd = -1;
    // Later sends and reads test this flag and stop before using the descriptor, which is now -1.
    m_closed = true;
}

// ---- script ----

ServerScript& ServerScript::Send(uint16_t opcode, const std::vector<uint8_t>& fields) {
    // The arguments are captured by value because the step runs later on the server's thread, when
    // the caller's objects may be gone.
    return Do([opcode, fields](ServerSession& s) { return s.Send(opcode, fields); });
}

ServerScript& ServerScript::Send(std::vector<OutFrame> frames) {
    return Do([frames = std::move(frames)](ServerSession& s) { return s.Send(frames); });
}

ServerScript& ServerScript::SendRaw(std::vector<uint8_t> bytes) {
    return Do([bytes = std::move(bytes)](ServerSession& s) { return s.SendRaw(bytes); });
}

ServerScript& ServerScript::Expect(uint16_t opcode) {
    return Do([opcode](ServerSession& s) { return s.Expect(opcode); });
}

ServerScript& ServerScript::ReadBytes(size_t n) {
    return Do([n](ServerSession& s) { return s.ReadBytes(n); });
}

ServerScript& ServerScript::PauseReading() {
    return Do([](ServerSession& s) {
        s.SetReading(false);
        return true;
    });
}

ServerScript& ServerScript::ResumeReading() {
    return Do([](ServerSession& s) {
        s.SetReading(true);
        return true;
    });
}

ServerScript& ServerScript::WaitFor(std::string gate) {
    return Do([gate = std::move(gate)](ServerSession& s) { return s.WaitGate(gate); });
}

ServerScript& ServerScript::Sleep(std::chrono::milliseconds time) {
    return Do([time](ServerSession& s) {
        s.Sleep(time);
        return true;
    });
}

ServerScript& ServerScript::Close() {
    return Do([](ServerSession& s) {
        s.Close(false);
        return true;
    });
}

ServerScript& ServerScript::Reset() {
    return Do([](ServerSession& s) {
        s.Close(true);
        return true;
    });
}

ServerScript& ServerScript::Do(ServerStep step) {
    m_steps.push_back(std::move(step));
    return *this;
}

// ---- server ----

TestServer::TestServer() : TestServer(Options{}) {}

TestServer::TestServer(Options options) : m_options(options) {}

// The thread uses this object's members, so it has to be joined before they are destroyed.
TestServer::~TestServer() {
    Stop();
}

bool TestServer::Start(const std::string& address, uint16_t port, ServerScript script) {
    auto fail = [this](const std::string& why) {
        std::lock_guard lock(m_mutex);
        m_failures.push_back(why);
        // No thread will run after a failed start, so the script counts as done and WaitDone
        // returns without using up its timeout.
        m_done = true;
        return false;
    };
    m_address = address;
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) {
        return fail("no socket to listen on");
    }
    const int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Set before listening because accepted sockets inherit the size, and the TCP window scale is
    // settled while a connection is being made.
    if (m_options.receiveBuffer > 0) {
        setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &m_options.receiveBuffer,
                   sizeof m_options.receiveBuffer);
    }
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1) {
        return fail("not an IPv4 address: " + address);
    }
    if (bind(m_listen, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
        listen(m_listen, 1) != 0) {
        return fail("cannot listen on " + address + ": " + std::strerror(errno));
    }
    // Reads back the bound address, which gives the real port when 0 was asked for. This precedes
    // the thread, so Port is valid once Start returns true.
    socklen_t size = sizeof at;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &size);
    m_port = ntohs(at.sin_port);
    m_thread =
        std::thread([this, script = std::move(script)]() mutable { Run(std::move(script)); });
    return true;
}

// The listening socket is closed after the join because Run may still be polling it. A second call
// finds nothing left to do. It must not be called from a script step, which would make the thread
// join itself.
void TestServer::Stop() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_listen >= 0) {
        close(m_listen);
        m_listen = -1;
    }
}

void TestServer::Run(ServerScript script) {
    ServerSession session(*this);
    const auto deadline = Clock::now() + m_options.stepTimeout;
    while (session.m_fd < 0 && !m_stop && Clock::now() < deadline) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, MillisecondsUntil(deadline, kSlice)) > 0) {
            session.m_fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        }
    }
    if (session.m_fd < 0) {
        // A stop before a client arrives is a normal end and records no failure.
        if (!m_stop) {
            session.Fail("no client connected");
        }
    } else {
        for (const ServerStep& step : script.Steps()) {
            // A step that fails is not counted: if the third of five returns false, StepsDone
            // stays at 2 and the last two do not run.
            if (m_stop || !step(session)) {
                break;
            }
            // Locked after the step has returned, since steps take this mutex themselves.
            std::lock_guard lock(m_mutex);
            ++m_stepsDone;
            m_changed.notify_all();
        }
    }
    {
        std::lock_guard lock(m_mutex);
        // Means that the script has ended, not that it succeeded; Failures tells the difference.
        m_done = true;
        m_changed.notify_all();
    }
    // Keep recording what the client sends until the test stops the server.
    if (session.m_fd >= 0) {
        // With no deadline this lasts until Stop, even if the client has closed. A script that
        // closed the connection itself has no descriptor left and skips it.
        session.Idle([] { return false; }, Clock::time_point::max());
        session.Close(false);
    }
}

void TestServer::Open(const std::string& gate) {
    std::lock_guard lock(m_mutex);
    m_openGates.insert(gate);
    m_changed.notify_all();
}

// The condition runs with the mutex held, unlike the one given to Idle, so it must read members
// directly; calling Frames or StepsDone inside it would lock twice. On a timeout the result is the
// condition's last value.
bool TestServer::WaitFor(std::chrono::milliseconds timeout,
                         const std::function<bool()>& done) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, done);
}

bool TestServer::WaitDone(std::chrono::milliseconds timeout) const {
    return WaitFor(timeout, [this] { return m_done; });
}

bool TestServer::WaitForSteps(size_t count, std::chrono::milliseconds timeout) const {
    return WaitFor(timeout, [this, count] { return m_stepsDone >= count; });
}

// Counts deciphered frames. One that has arrived but is still queued is not included until a step
// or an idle wait processes it.
bool TestServer::WaitForFrames(size_t count, std::chrono::milliseconds timeout) const {
    return WaitFor(timeout, [this, count] { return m_frames.size() >= count; });
}

bool TestServer::WaitForBytes(size_t count, std::chrono::milliseconds timeout) const {
    return WaitFor(timeout, [this, count] { return m_received.size() >= count; });
}

bool TestServer::WaitForClientClose(std::chrono::milliseconds timeout) const {
    return WaitFor(timeout, [this] { return m_clientClosed; });
}

// Returns a copy made under the lock, because the server thread may append while the test examines
// the result.
std::vector<ReceivedFrame> TestServer::Frames() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
}

std::vector<uint8_t> TestServer::Received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<std::string> TestServer::Failures() const {
    std::lock_guard lock(m_mutex);
    return m_failures;
}

size_t TestServer::StepsDone() const {
    std::lock_guard lock(m_mutex);
    return m_stepsDone;
}

bool TestServer::ClientClosed() const {
    std::lock_guard lock(m_mutex);
    return m_clientClosed;
}

}  // namespace velmor::test
