#pragma once
// The practice server: a login server (port 30800) and a game server (port 30810) on one
// loopback address, enough for the client's road from the token login through the server list
// and the game-server hand-over to the faction select. It is test infrastructure grown up, not a
// game server: every answer comes from the request table (practice_table.cpp), one row per
// request the client sends, so what a later step of the road needs is one more row there.
//
// It serves one client at a time on each port, logs one line per received message ("login
// 0xA110 SendLogin_Token"; lines about the connections start with "#"), and stops by itself when
// the client goes: when no connection is open for the grace time after the last one closed, or
// when no client comes at all within the first-client time.
//
//   PracticeServer server({.address = "127.0.0.5"});
//   server.Start();          // on a thread of its own; Run() serves on the caller's thread
//   ... velmor start 127.0.0.5 demo ...
//   server.WaitForLine("game 0x0107 SendWorld_Leave", 30s);

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/testserver/world_road.h"

class CServerCipher;

namespace velmor::practice {

// One row of the server list (0xA201).
struct PracticeServerEntry {
    uint8_t id = 0;
    uint8_t status = 0;  // 0 open, 1 locked, 2 closed
    uint16_t players = 0;
    uint16_t capacity = 0;
    std::string name;
};

// "Practice" (open, lightly loaded), "Crowded" (open but full), "Retired" (closed): one of each
// status the list draws.
std::vector<PracticeServerEntry> DefaultServerList();

// What the game server does by itself a while after the client entered the world (it asks for
// its own character then): sends it back to the character select (0x0107, then the account's
// character list again, as after a leave), or tells it to quit (0x010D).
enum class PracticeWorldEventKind { ReturnToSelect, Quit };
struct PracticeWorldEvent {
    std::chrono::milliseconds after{0};
    PracticeWorldEventKind kind = PracticeWorldEventKind::ReturnToSelect;
};

struct PracticeOptions {
    std::string address = "127.0.0.1";
    uint16_t loginPort = 30800;
    uint16_t gamePort = 30810;
    // 0: the AES counter keystream; 1: the LCG keystream.
    uint8_t keystreamChoice = 0;
    // Tokens the login accepts; empty accepts every token but the empty one.
    std::vector<std::string> tokens;
    std::vector<PracticeServerEntry> servers = DefaultServerList();
    // How long the login server holds the server list back after the login reply, so that the
    // login screen stands for a while (the demo shows it; 0 sends it at once).
    std::chrono::milliseconds listDelay{0};
    // The account's characters: three in the five slots with faction 0 (the client stands on
    // the character select), or none and no faction yet (it goes to the faction select).
    bool characters = true;
    // Where the log goes: a file path, or empty for standard output. Tests read Lines().
    std::string logPath;
    bool logToStdout = false;
    // The server stops when no client connected within this time of starting ...
    std::chrono::milliseconds firstClientTime{120000};
    // ... or when no connection was open for this time after one closed (the client moves from
    // the login server to the game server and back within it).
    std::chrono::milliseconds graceTime{5000};
    // The events of each entry into the world in turn (the first list for the first entry, ...);
    // entries past the lists' end have none.
    std::vector<std::vector<PracticeWorldEvent>> worldEvents;
    // With each entry into the world: the bags, skills and quick slots, an NPC, another player
    // beside the client's character (details on request) who walks a loop from the player's
    // first move on, two monsters that fight back, that player's chat line and a notice; moves
    // echoed, attacks, kills, the player's death and revival answered (world_road.h,
    // world_death.h).
    bool worldRoad = false;
    // The account's level as the login gives it: 100 a player; 10 or less a game master, whose
    // commands the world road answers (world_commands.h).
    uint8_t authLevel = 100;
    // A hard bound on one run, whatever the client does.
    std::chrono::milliseconds maxRunTime{3600000};
};

// What a row's answer can do to the connection it came on (server thread only).
class PracticeSession {
public:
    virtual ~PracticeSession() = default;
    virtual void Send(uint16_t opcode, const std::vector<uint8_t>& fields = {}) = 0;
    // Sends after `delay`, in order with what else is sent later.
    virtual void SendLater(std::chrono::milliseconds delay, uint16_t opcode,
                           const std::vector<uint8_t>& fields) = 0;
    virtual const PracticeOptions& Options() const = 0;
    virtual CServerCipher& Cipher() = 0;
    // Frames received after this call arrive enciphered with the streams.
    virtual void DecipherFromNow() = 0;
    // What the login issued, which the game server's entry request must carry back.
    virtual uint32_t AccountValue() const = 0;
    virtual const std::vector<uint8_t>& SessionValue() const = 0;
    // The account's faction: 2 until the player chooses 0 (Light) or 1 (Fury).
    virtual uint8_t& AccountFaction() = 0;
    // How many times the client entered the world so far.
    virtual int& WorldEntries() = 0;
    // The world road's state of this connection (world_road.h).
    virtual WorldRoadState& Road() = 0;
    virtual void Note(const std::string& line) = 0;
    virtual void Close() = 0;
};

enum class PracticePort { Login, Game };

// One row of the request table: the request's opcode, its sender's name for the log, and the
// answer (null: logged, not answered).
struct PracticeRow {
    PracticePort port;
    uint16_t opcode;
    const char* name;
    void (*answer)(PracticeSession& session, const std::vector<uint8_t>& fields);
};

// The request table.
const std::vector<PracticeRow>& PracticeRequestTable();
// The row of a request, or null.
const PracticeRow* FindPracticeRow(PracticePort port, uint16_t opcode);
// Logs one request (its body, opcode and fields, deciphered; the server cuts frames of 4 to 4096
// bytes) through the session's Note and gives its row's answer.
void AnswerPracticeRequest(PracticePort port, PracticeSession& session,
                           const std::vector<uint8_t>& body);
// What the server does when a client connects (the login server opens the key agreement).
void OnPracticeConnect(PracticePort port, PracticeSession& session);
// What the server does once a frame went out: the client's receive cipher changes after some
// messages (the quick-slot layout turns its stream off, the return to the character select turns
// it on again), so the server's outgoing cipher follows from the next frame on.
void OnPracticeSent(PracticePort port, PracticeSession& session, uint16_t opcode);

class PracticeServer {
public:
    explicit PracticeServer(PracticeOptions options);
    ~PracticeServer();
    PracticeServer(const PracticeServer&) = delete;
    PracticeServer& operator=(const PracticeServer&) = delete;

    // Listens on both ports; false (with the reason in Error()) when it cannot.
    bool Listen();
    // Listens and serves on a thread of its own.
    bool Start();
    // Serves on this thread until the client went (or Stop); Listen first.
    void Run();
    void Stop();
    // Waits at most `timeout` for the run to end.
    bool WaitDone(std::chrono::milliseconds timeout) const;

    const std::string& Error() const { return m_error; }
    std::vector<std::string> Lines() const;
    // Waits at most `timeout` for a log line equal to `line` at or after index `from`; its index
    // or -1.
    int WaitForLine(const std::string& line, std::chrono::milliseconds timeout,
                    size_t from = 0) const;

private:
    class Connection;
    friend class Connection;

    void Log(const std::string& line);
    void Accept(int listener, PracticePort port, std::unique_ptr<Connection>& slot);

    PracticeOptions m_options;
    std::unique_ptr<CServerCipher> m_cipher;
    int m_loginListen = -1;
    int m_gameListen = -1;
    std::unique_ptr<Connection> m_login;
    std::unique_ptr<Connection> m_game;
    uint32_t m_accountValue = 0;
    std::vector<uint8_t> m_sessionValue;
    uint8_t m_faction = 2;
    int m_worldEntries = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::string m_error;
    std::FILE* m_logFile = nullptr;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_done = false;
};

// The program's command line: velmor-practice-server [--address A] [--lcg] [--token T]...
// [--log FILE] [--first-client-seconds N] [--grace-seconds N] [--list-delay-ms N]
// [--no-characters] [--world-road] [--auth-level N]. False with a
// message when it is not understood.
bool ParsePracticeOptions(const std::vector<std::string>& args, PracticeOptions& options,
                          std::string& error);

}  // namespace velmor::practice
