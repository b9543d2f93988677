#pragma once
// The client's one TCP connection to a game server: received bytes become whole frames, each
// deciphered and dispatched by its opcode; requests are framed, enciphered and sent in order,
// with what the socket cannot take yet kept pending until it can.
//
// Frame on the wire (both directions, little-endian): uint16 total length counting itself,
// uint16 opcode, the fields. Everything after the length word goes through the cipher.
//
// The socket's readiness arrives as message kSocketMessage at a hidden socket window, whose
// procedure is OnSocketMessage: receiving runs on the main thread inside the message loops, so a
// handler that opens a modal loop sees the frames that arrive meanwhile. Sending may come from
// the main thread and the loading screen's thread; one lock keeps framing, enciphering, sending
// and the pending bytes in one order.
//
// Trouble ends the connection through the handler: a frame length below 4 or above 8194 closes it
// and reports OnDisconnected; a failed receive, a hard send error or more pending bytes than fit
// report OnSocketError (on the main thread) and close it. No byte is dropped silently.
//
// What the game installs: the handler (IBrenlowNet, SetHandler), the packet cipher
// (IFrameCipher, SetCipher) and, when it keeps one, the network log (IPacketLog, SetPacketLog).

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/socket/socket_layer.h"
#include "platform/window/message_queue.h"

class CPacketDispatchTable;
class IBrenlowNet;
class IFrameCipher;
class IPacketLog;

class CServerConnection {
public:
    static constexpr uint32_t kSocketMessage = 0x2B10;
    static constexpr uint32_t kReceiveCapacity = 16384;
    static constexpr uint32_t kPendingCapacity = 16384;
    static constexpr uint32_t kMaxReceiveChunk = 8192;
    static constexpr uint32_t kMaxRequestFrame = 4096;
    static constexpr uint32_t kMinReceivedFrame = 4;
    static constexpr uint32_t kMaxReceivedFrame = 8194;

    enum ConnectResult : int {
        kConnected = 0,
        kNoSocket = 1,
        kConnectFailed = 2,
        kSelectFailed = 3
    };

    CServerConnection(plat::MessageQueue& queue, plat::ISocketLayer& sockets);
    ~CServerConnection();
    CServerConnection(const CServerConnection&) = delete;
    CServerConnection& operator=(const CServerConnection&) = delete;

    // Borrowed; each may be null (no handler: frames are dropped; no cipher: plain; no log).
    void SetHandler(IBrenlowNet* handler) { m_handler = handler; }
    void SetCipher(IFrameCipher* cipher);
    // The program's table unless set.
    void SetDispatchTable(const CPacketDispatchTable* table);
    void SetPacketLog(IPacketLog* log) { m_log = log; }
    IBrenlowNet* Handler() const { return m_handler; }

    // Creates the hidden socket window (once); always 0.
    uint8_t CreateSocketWindow();
    // Connects to a dotted IPv4 address, waiting until the connection stands. A socket still open
    // is closed first. 0 connected, 1 no socket, 2 the connection failed, 3 no notifications.
    int ConnectServer(const char* address, uint16_t port);
    // The socket window's procedure.
    intptr_t OnSocketMessage(plat::WindowHandle window, uint32_t message, uintptr_t param1,
                             intptr_t param2);
    // Frames and sends a request whose buffer starts with its uint16 opcode; `length` counts the
    // opcode and the fields (at most 4094). Gives the frame's size when it was sent or queued,
    // else a negative error number (the frame is not sent).
    int SendPacket(uint32_t length, const uint8_t* buffer);
    // The same frame built from an opcode and a body of `length` bytes (at most 4092; 0 sends a
    // frame of 4 bytes).
    int SendPacketWithOpcode(uint32_t length, const uint8_t* body, uint16_t opcode);
    // Sends pending bytes; when none remain the write notification is no longer wanted.
    void FlushPendingSend();
    // Closes the socket, drops pending bytes (they belong to this connection's cipher stream)
    // and turns the cipher off. Received bytes stay until the next connect.
    void CloseServerSocket();
    // One line of the outgoing hex dump, when a log is set.
    void LogSendPacket(const uint8_t* data, uint32_t length, uint16_t opcode);

    // Forgets the socket, the buffered bytes, the handler, cipher, table and log. For tests of
    // the program-wide connection.
    void Reset();

    plat::WindowHandle SocketWindow() const { return m_window; }
    // "address:port" of the last connect, for reports; empty before the first.
    const std::string& Peer() const { return m_peer; }
    plat::SocketId Socket() const { return m_socket; }
    uint32_t ReceiveFill() const { return m_receiveEnd - m_receiveStart; }
    uint32_t PendingLength() const;

private:
    void OnNotification(plat::SocketId socket, uint32_t event, uint16_t error);
    void OnReadable();
    void ConsumeFrames();
    void CloseAfterError(uint16_t error);
    void CloseForBadFrame();
    int SendFrame(uint8_t* frame, uint32_t size);
    bool QueueLocked(const uint8_t* data, uint32_t size);
    void BreakSendLocked(int error);

    plat::MessageQueue& m_queue;
    plat::ISocketLayer& m_sockets;
    IBrenlowNet* m_handler = nullptr;
    IFrameCipher* m_cipher = nullptr;
    const CPacketDispatchTable* m_table = nullptr;  // null: the program's (DispatchPacket)
    IPacketLog* m_log = nullptr;
    plat::WindowHandle m_window;

    // Written on the main thread under m_sendMutex; the send path reads it under the lock.
    plat::SocketId m_socket = 0;
    bool m_connected = false;
    std::string m_peer;

    // Receiving: main thread only. Frames start at m_receiveStart; consumed bytes are moved out
    // once per notification, not once per frame.
    uint32_t m_receiveStart = 0;
    uint32_t m_receiveEnd = 0;
    uint8_t m_receive[kReceiveCapacity];

    // Sending: whole enciphered frames (or the unsent tail of one) in wire order.
    mutable std::mutex m_sendMutex;
    bool m_sendBroken = false;
    uint32_t m_pendingLength = 0;
    uint8_t m_pending[kPendingCapacity];
};

// The program's connection, on the main queue and its sockets.
CServerConnection& GetServerConnection();

// The program's connection under the names its callers use.
uint8_t CreateSocketWindow();
int ConnectServer(const char* address, uint16_t port);
int SendPacket(uint32_t length, const uint8_t* buffer);
int SendPacketWithOpcode(uint32_t length, const uint8_t* body, uint16_t opcode);
void FlushPendingSend();
void CloseServerSocket();
void LogSendPacket(const uint8_t* data, uint32_t length, uint16_t opcode);
