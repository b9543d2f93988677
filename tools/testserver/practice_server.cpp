/*
 * Serves a login port and a game port from a single loop that polls the sockets, cuts the incoming
 * bytes into frames and passes each body to the request table. A row's answer works through the
 * PracticeSession interface, which Connection implements with a queue for delayed frames. Both
 * connections share the server's cipher, account values, faction and entry count, so these outlast
 * any one connection. Listen must succeed before Run; Start does both, with Run on its own thread.
 * Other threads follow the run through the log lines and the done flag, which the mutex guards.
 */
#include "tools/testserver/practice_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/testserver/server_cipher.h"
#include "tools/writers/packet_writer.h"
#include "tools/writers/test_key_pair.h"

namespace velmor::practice {

namespace {

using Clock = std::chrono::steady_clock;
// Bounds each poll, so the run loop looks at the stop flag, the held-back frames and the time
// limits about every 20 ms even when the sockets are quiet.
constexpr int kPollMs = 20;
// A frame from the client is at most 4096 bytes; a length outside 4..4096 breaks the stream.
constexpr size_t kMaxRequestFrame = 4096;

std::string Hex16(uint16_t value) {
    char text[8];
    // "0x" with four digits and the terminator takes 7 of the 8 bytes; 263 gives "0x0107".
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

const char* PortName(PracticePort port) {
    return port == PracticePort::Login ? "login" : "game";
}

// Returns a listening socket that the caller must close, or -1 with the reason in `error`; the
// failing paths after socket() close the descriptor themselves.
int ListenOn(const std::string& address, uint16_t port, std::string& error) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = "no socket to listen on";
        return -1;
    }
    const int on = 1;
    // Lets a restarted server bind again while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1) {
        error = "not an IPv4 address: " + address;
        close(fd);
        return -1;
    }
    // Loopback only: the practice server is never reachable from another machine.
    if ((ntohl(at.sin_addr.s_addr) >> 24) != 127) {
        error = "not a loopback address: " + address;
        close(fd);
        return -1;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || listen(fd, 4) != 0) {
        // The message is built before close(), which could overwrite errno.
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " +
                std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void AnswerPracticeRequest(PracticePort port, PracticeSession& session,
                           const std::vector<uint8_t>& body) {
    if (body.size() < 2) {
        return;
    }
    // The opcode comes low byte first: the bytes 07 01 make 0x0107.
    const uint16_t opcode = static_cast<uint16_t>(body[0] | (body[1] << 8));
    const PracticeRow* row = FindPracticeRow(port, opcode);
    // Logged ahead of the answer, so the request's line precedes whatever the answer itself notes.
    // A request without a row is logged too.
    session.Note(std::string(PortName(port)) + " " + Hex16(opcode) + " " +
                 (row != nullptr ? row->name : "(no row)"));
    if (row != nullptr && row->answer != nullptr) {
        row->answer(session, std::vector<uint8_t>(body.begin() + 2, body.end()));
    }
}

// ---- one client connection ----

class PracticeServer::Connection final : public PracticeSession {
public:
    Connection(PracticeServer& server, PracticePort port, int fd)
        : m_server(server), m_port(port), m_fd(fd) {}
    // Close does nothing on a connection already closed, so destroying one after an earlier Close
    // is fine.
    ~Connection() override { Close(); }

    bool Open() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    // Reads what is there and answers every whole frame.
    void Serve() {
        uint8_t buffer[16384];
        // Must not block: the readiness Run saw may belong to a connection that Accept has just
        // replaced, and then there may be nothing to read here.
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        // Zero means the client ended its side; a negative value here is an error other than
        // "nothing yet" or an interrupted call.
        if (n <= 0) {
            Close();
            return;
        }
        // TCP keeps no frame boundaries, so a read may end inside a frame; the bytes wait here for
        // the rest.
        m_pending.insert(m_pending.end(), buffer, buffer + n);
        size_t at = 0;
        // Open() is asked again each round because an answer may close the connection, and frames
        // behind it are then left unanswered.
        while (Open() && m_pending.size() - at >= 2) {
            // The length is low byte first and counts its own two bytes: 06 00 announces a frame
            // of 6, whose body is the 4 bytes after it.
            const size_t length = m_pending[at] | (m_pending[at + 1] << 8);
            if (length < 4 || length > kMaxRequestFrame) {
                Note("# " + std::string(PortName(m_port)) + ": a frame length of " +
                     std::to_string(length) + ", closing");
                Close();
                return;
            }
            if (m_pending.size() - at < length) {
                break;
            }
            std::vector<uint8_t> body(m_pending.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                      m_pending.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
            Answer(body);
        }
        // Whole frames are dropped in one go, and a partial one moves to the front, so the buffer
        // starts at a frame boundary on the next read.
        if (Open()) {
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }

    // Sends what is due of the frames held back.
    void SendDue() {
        while (!m_later.empty() && Clock::now() >= m_later.front().due) {
            // The entry leaves the queue before it is sent: SendNow hands this session to
            // OnPracticeSent, and a Send from there could re-enter this loop with the entry still
            // in front.
            const Later next = std::move(m_later.front());
            m_later.erase(m_later.begin());
            SendNow(next.opcode, next.fields);
        }
    }

    // PracticeSession.
    void Send(uint16_t opcode, const std::vector<uint8_t>& fields) override {
        if (!m_later.empty()) {
            // Behind what is held back: the stream cipher enciphers in wire order.
            SendLater(std::chrono::milliseconds(0), opcode, fields);
            return;
        }
        SendNow(opcode, fields);
    }
    void SendLater(std::chrono::milliseconds delay, uint16_t opcode,
                   const std::vector<uint8_t>& fields) override {
        Clock::time_point due = Clock::now() + delay;
        if (!m_later.empty()) {
            // Never due before the frame queued ahead. With one frame due in 500 ms, a second
            // given delay 0 gets the same due time and follows it.
            due = std::max(due, m_later.back().due);
        }
        m_later.push_back({due, opcode, fields});
        // With an empty queue and no delay the frame goes out within this call.
        SendDue();
    }
    void SendNow(uint16_t opcode, const std::vector<uint8_t>& fields) {
        if (!Open()) {
            return;
        }
        std::vector<uint8_t> frame = velmor::test::MakeFrame(opcode, fields);
        // The two length bytes stay in clear. Enciphering advances the shared cipher, so it
        // happens at the moment of sending and not when a frame is queued.
        m_server.m_cipher->EncipherOutgoing(frame.data() + 2, frame.size() - 2);
        // Comes after the enciphering, so a cipher change made there starts with the next frame
        // and leaves this one as it is.
        OnPracticeSent(m_port, *this, opcode);
        size_t sent = 0;
        // Bounded: a client that takes nothing for a second is gone.
        const auto deadline = Clock::now() + std::chrono::seconds(1);
        while (sent < frame.size() && Clock::now() < deadline) {
            pollfd p{m_fd, POLLOUT, 0};
            if (poll(&p, 1, kPollMs) <= 0) {
                continue;
            }
            const ssize_t n =
                send(m_fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                Close();
                return;
            }
            // A full socket buffer or an interrupted call adds nothing, and the loop tries again
            // until the deadline.
            sent += n > 0 ? static_cast<size_t>(n) : 0;
        }
        // A frame cut short would leave the client reading the next frame's bytes as the rest of
        // this one, so the connection ends.
        if (sent < frame.size()) {
            Close();
        }
    }
    const PracticeOptions& Options() const override { return m_server.m_options; }
    CServerCipher& Cipher() override { return *m_server.m_cipher; }
    // Answer tests this flag frame by frame: the request being answered is already past that test,
    // but the next one is deciphered even if it came in the same read.
    void DecipherFromNow() override { m_enciphered = true; }
    uint32_t AccountValue() const override { return m_server.m_accountValue; }
    const std::vector<uint8_t>& SessionValue() const override { return m_server.m_sessionValue; }
    uint8_t& AccountFaction() override { return m_server.m_faction; }
    int& WorldEntries() override { return m_server.m_worldEntries; }
    WorldRoadState& Road() override { return m_road; }
    // The world road's own pace: the walker, the wanderer, the monsters coming back.
    void Tick() {
        if (m_port == PracticePort::Game && m_server.m_options.worldRoad) {
            TickWorldRoad(*this, Clock::now());
        }
    }
    void Note(const std::string& line) override { m_server.Log(line); }
    void Close() override {
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
            m_server.Log(std::string("# ") + PortName(m_port) + " closed");
        }
    }

private:
    void Answer(std::vector<uint8_t>& body) {
        if (m_enciphered) {
            // The whole body is deciphered in place, opcode included, so this must precede the
            // table lookup.
            m_server.m_cipher->DecipherIncoming(body.data(), body.size());
        }
        AnswerPracticeRequest(m_port, *this, body);
    }

    PracticeServer& m_server;
    PracticePort m_port;
    int m_fd;
    struct Later {
        Clock::time_point due;
        uint16_t opcode;
        std::vector<uint8_t> fields;
    };

    // Belongs to the connection, so a new one starts with frames in clear.
    bool m_enciphered = false;
    WorldRoadState m_road;
    std::vector<uint8_t> m_pending;
    // Due times never decrease from front to back, which is why SendDue need only look at the
    // front.
    std::vector<Later> m_later;
};

// ---- server ----

PracticeServer::PracticeServer(PracticeOptions options)
    : m_options(std::move(options)),
      m_cipher(std::make_unique<CServerCipher>(velmor::test::TestKeyPair1024())),
      m_accountValue(4242),
      m_sessionValue{0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
                     0x59, 0x5a, 0x5b, 0x5c, 0x5d, 0x5e, 0x5f, 0x60},
      m_faction(m_options.characters ? 0 : 2) {}

PracticeServer::~PracticeServer() {
    // The serving thread writes to the log file, so it must be joined before the file is closed.
    Stop();
    if (m_logFile != nullptr) {
        std::fclose(m_logFile);
    }
}

bool PracticeServer::Listen() {
    if (!m_options.logPath.empty()) {
        m_logFile = std::fopen(m_options.logPath.c_str(), "w");
        if (m_logFile == nullptr) {
            m_error = "cannot write the log " + m_options.logPath;
            return false;
        }
    }
    m_loginListen = ListenOn(m_options.address, m_options.loginPort, m_error);
    if (m_loginListen < 0) {
        return false;
    }
    m_gameListen = ListenOn(m_options.address, m_options.gamePort, m_error);
    if (m_gameListen < 0) {
        // Leaves no half-open state: either both ports listen or neither does.
        close(m_loginListen);
        m_loginListen = -1;
        return false;
    }
    return true;
}

bool PracticeServer::Start() {
    if (!Listen()) {
        std::lock_guard lock(m_mutex);
        // No run will follow, so WaitDone returns true at once instead of waiting out its timeout.
        m_done = true;
        return false;
    }
    // Both ports already listen here, so a client may connect as soon as Start has returned true.
    m_thread = std::thread([this] { Run(); });
    return true;
}

void PracticeServer::Accept(int listener, PracticePort port, std::unique_ptr<Connection>& slot) {
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // One client at a time on each port: a new connection replaces the old one.
    slot = std::make_unique<Connection>(*this, port, fd);
    // The assignment above destroys the old connection, so its "closed" line, if it was still
    // open, precedes this one.
    Log(std::string("# ") + PortName(port) + " connected");
    OnPracticeConnect(port, *slot);
}

void PracticeServer::Run() {
    const auto started = Clock::now();
    const auto hardEnd = started + m_options.maxRunTime;
    bool anyClient = false;
    auto lastOpen = started;
    Log("# listening on " + m_options.address + " ports " + std::to_string(m_options.loginPort) +
        " and " + std::to_string(m_options.gamePort) + ", " +
        (m_options.keystreamChoice != 0 ? "LCG" : "AES") + " keystream");
    while (!m_stop && Clock::now() < hardEnd) {
        std::vector<pollfd> fds{{m_loginListen, POLLIN, 0}, {m_gameListen, POLLIN, 0}};
        for (const auto* c : {&m_login, &m_game}) {
            // poll ignores a negative descriptor, so a missing connection keeps its place and
            // indices 2 and 3 stay login and game.
            fds.push_back({*c && (*c)->Open() ? (*c)->Fd() : -1, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), kPollMs) > 0) {
            if (fds[0].revents & POLLIN) {
                Accept(m_loginListen, PracticePort::Login, m_login);
            }
            if (fds[1].revents & POLLIN) {
                Accept(m_gameListen, PracticePort::Game, m_game);
            }
            if (m_login && m_login->Open() && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
                m_login->Serve();
            }
            if (m_game && m_game->Open() && (fds[3].revents & (POLLIN | POLLHUP | POLLERR))) {
                m_game->Serve();
            }
        }
        for (const auto* c : {&m_login, &m_game}) {
            if (*c && (*c)->Open()) {
                (*c)->Tick();
                (*c)->SendDue();
            }
        }
        const bool open = (m_login && m_login->Open()) || (m_game && m_game->Open());
        const auto now = Clock::now();
        // Two limits apply. Before any client, the time runs from the start (120 s by default);
        // afterwards it runs from the last turn with an open connection (5 s by default), so
        // moving from login to game does not end the run.
        if (open) {
            anyClient = true;
            lastOpen = now;
        } else if (anyClient ? now - lastOpen > m_options.graceTime
                             : now - started > m_options.firstClientTime) {
            break;
        }
    }
    // Destroyed on the serving thread before the final log line, so the "closed" lines come ahead
    // of it.
    m_login.reset();
    m_game.reset();
    Log(m_stop ? "# stopped" : anyClient ? "# the client went" : "# no client came");
    for (int* fd : {&m_loginListen, &m_gameListen}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_changed.notify_all();
}

void PracticeServer::Stop() {
    // Run sees the flag at its next turn. The join means Stop must not be called on the serving
    // thread; when Run was called directly there is nothing to join.
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool PracticeServer::WaitDone(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_done; });
}

void PracticeServer::Log(const std::string& line) {
    if (m_logFile != nullptr) {
        std::fprintf(m_logFile, "%s\n", line.c_str());
        std::fflush(m_logFile);
    }
    if (m_options.logToStdout) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    // The lock covers only the kept lines, and the notify wakes WaitForLine to look again.
    std::lock_guard lock(m_mutex);
    m_lines.push_back(line);
    m_changed.notify_all();
}

std::vector<std::string> PracticeServer::Lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

int PracticeServer::WaitForLine(const std::string& line, std::chrono::milliseconds timeout,
                                size_t from) const {
    std::unique_lock lock(m_mutex);
    int found = -1;
    // The condition is tested before any waiting, so a line already logged is found at once.
    // Passing the returned index plus one as `from` finds the next equal line.
    m_changed.wait_for(lock, timeout, [&] {
        for (size_t i = from; i < m_lines.size(); ++i) {
            if (m_lines[i] == line) {
                found = static_cast<int>(i);
                return true;
            }
        }
        return false;
    });
    return found;
}

bool ParsePracticeOptions(const std::vector<std::string>& args, PracticeOptions& options,
                          std::string& error) {
    // The command line logs to standard output unless --log names a file. Options are changed in
    // place, so after a failure those read earlier remain set.
    options.logToStdout = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but stands last matches no branch below and ends as "not
        // understood".
        const bool hasValue = i + 1 < args.size();
        // Reads the argument after the option, so it may be called only when hasValue is true; it
        // steps over the value only on success.
        auto seconds = [&](std::chrono::milliseconds& out) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(args[i + 1].c_str(), &end, 10);
            // Refuses text without digits, text with a tail such as "12x", and more than a day.
            // "-1" wraps to the largest value and fails the bound.
            if (end == args[i + 1].c_str() || *end != '\0' || value > 86400) {
                error = a + " takes a number of seconds (at most 86400)";
                return false;
            }
            out = std::chrono::seconds(value);
            ++i;
            return true;
        };
        if (a == "--lcg") {
            options.keystreamChoice = 1;
        } else if (a == "--no-characters") {
            options.characters = false;
        } else if (a == "--world-road") {
            options.worldRoad = true;
        } else if (a == "--auth-level" && hasValue) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(args[i + 1].c_str(), &end, 10);
            // Checked before the cast to eight bits, where 256 would become 0.
            if (end == args[i + 1].c_str() || *end != '\0' || value > 255) {
                error = a + " takes an account level (0 to 255)";
                return false;
            }
            options.authLevel = static_cast<uint8_t>(value);
            ++i;
        } else if (a == "--aes") {
            options.keystreamChoice = 0;
        } else if (a == "--address" && hasValue) {
            options.address = args[++i];
        } else if (a == "--token" && hasValue) {
            options.tokens.push_back(args[++i]);
        } else if (a == "--log" && hasValue) {
            options.logPath = args[++i];
            options.logToStdout = false;
        } else if (a == "--first-client-seconds" && hasValue) {
            if (!seconds(options.firstClientTime)) {
                return false;
            }
        } else if (a == "--list-delay-ms" && hasValue) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(args[i + 1].c_str(), &end, 10);
            if (end == args[i + 1].c_str() || *end != '\0' || value > 60000) {
                error = a + " takes a number of milliseconds (at most 60000)";
                return false;
            }
            options.listDelay = std::chrono::milliseconds(value);
            ++i;
        } else if (a == "--grace-seconds" && hasValue) {
            if (!seconds(options.graceTime)) {
                return false;
            }
        } else {
            error = "not understood: " + a;
            return false;
        }
    }
    return true;
}

}  // namespace velmor::practice
