/*
 * Moves bytes between one socket and the packet handlers. Inbound, OnSocketMessage leads through
 * OnNotification to OnReadable, which fills the buffer that ConsumeFrames cuts into frames.
 * Outbound, both SendPacket variants meet in SendFrame, which hands the frame to the socket or to
 * QueueLocked, and FlushPendingSend drains that queue. CreateSocketWindow has to come before
 * ConnectServer, because notifications are addressed to m_window. m_sendMutex is not recursive:
 * the methods ending in Locked expect it held, and the handler is called without it so that it may
 * send or reconnect.
 */
#include "net/server_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "net/brenlow_net.h"
#include "net/cipher/crypto.h"
#include "net/frame_cipher.h"
#include "net/packet_dispatch.h"
#include "net/packet_log.h"
#include "net/packet_reader.h"
#include "net/requests/login_requests.h"
#include "platform/socket/socket_service.h"

namespace {

// Low byte first: 0x1234 is stored as 34 12. Higher bits are cut off, which the callers' limit of
// 4096 bytes per frame rules out for lengths.
void PutU16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// Both services are kept by reference and used again in the destructor, so they must outlive the
// connection.
CServerConnection::CServerConnection(plat::MessageQueue& queue, plat::ISocketLayer& sockets)
    : m_queue(queue), m_sockets(sockets) {}

// The window goes too, because its procedure captured `this` and must not run once the object is
// gone.
CServerConnection::~CServerConnection() {
    if (m_socket != 0) {
        m_sockets.Close(m_socket);
    }
    if (m_window) {
        m_queue.DestroyWindow(m_window);
    }
}

// The lock keeps the cipher from being swapped while SendFrame is enciphering with it. The cipher
// stays the caller's and must live until it is replaced.
void CServerConnection::SetCipher(IFrameCipher* cipher) {
    std::lock_guard lock(m_sendMutex);
    m_cipher = cipher;
}

// Takes effect with the next frame, since ConsumeFrames looks at m_table per frame; null goes back
// to DispatchPacket.
void CServerConnection::SetDispatchTable(const CPacketDispatchTable* table) {
    m_table = table;
}

uint8_t CServerConnection::CreateSocketWindow() {
    if (!m_queue.IsWindow(m_window)) {
        m_window = m_queue.CreateWindow(
            [this](plat::WindowHandle w, uint32_t message, uintptr_t param1, intptr_t param2) {
                return OnSocketMessage(w, message, param1, param2);
            });
    }
    return 0;
}

// The lock is held through the whole blocking connect, so a send from the other thread waits and
// then sees the outcome. Clearing m_connected first makes sends fail with -ENOTCONN after a failed
// attempt. Pending bytes are dropped because they were enciphered for the old connection.
int CServerConnection::ConnectServer(const char* address, uint16_t port) {
    std::lock_guard lock(m_sendMutex);
    if (m_socket != 0) {
        m_sockets.Close(m_socket);
    }
    m_connected = false;
    m_sendBroken = false;
    m_pendingLength = 0;
    m_peer = std::string(address != nullptr ? address : "") + ":" + std::to_string(port);
    int error = 0;
    m_socket = m_sockets.Create(error);
    if (m_socket == 0) {
        return kNoSocket;
    }
    // The socket stays set after a failure; the next close or connect takes it away.
    if (m_sockets.Connect(m_socket, address != nullptr ? address : "", port) != 0) {
        return kConnectFailed;
    }
    m_connected = true;
    // Leftovers of the previous connection would otherwise be read as the start of the new stream.
    m_receiveStart = 0;
    m_receiveEnd = 0;
    if (m_sockets.Select(m_socket, m_window, kSocketMessage,
                         plat::kSocketRead | plat::kSocketClose) != 0) {
        return kSelectFailed;
    }
    return kConnected;
}

intptr_t CServerConnection::OnSocketMessage(plat::WindowHandle window, uint32_t message,
                                            uintptr_t param1, intptr_t param2) {
    if (message == kSocketMessage) {
        OnNotification(static_cast<plat::SocketId>(param1), plat::SocketEventOf(param2),
                       plat::SocketErrorOf(param2));
    }
    return m_queue.DefaultProc(window, message, param1, param2);
}

// The error is looked at before the event. That is how the report posted by BreakSendLocked, a
// close event with a nonzero error, ends in CloseAfterError, while a close without an error only
// tells the handler and leaves m_socket set.
void CServerConnection::OnNotification(plat::SocketId socket, uint32_t event, uint16_t error) {
    // Notifications still queued for a socket that was closed or replaced are stale.
    if (socket == 0 || socket != m_socket) {
        return;
    }
    if (error != 0) {
        CloseAfterError(error);
        return;
    }
    switch (event) {
        case plat::kSocketRead:
            OnReadable();
            break;
        case plat::kSocketWrite:
            FlushPendingSend();
            break;
        case plat::kSocketClose:
            if (m_handler != nullptr) {
                m_handler->OnDisconnected();
            }
            break;
        default:
            break;
    }
}

void CServerConnection::OnReadable() {
    // Moves an incomplete frame to the front to make room behind it: with start 10 and end 16, six
    // bytes move and the end becomes 6. The ranges may overlap, hence memmove.
    if (m_receiveStart > 0) {
        std::memmove(m_receive, m_receive + m_receiveStart, m_receiveEnd - m_receiveStart);
        m_receiveEnd -= m_receiveStart;
        m_receiveStart = 0;
    }
    // Whole frames never stay behind and none is longer than 8194 bytes, so at least 8190 bytes
    // are free here.
    const uint32_t space = std::min(kMaxReceiveChunk, kReceiveCapacity - m_receiveEnd);
    const plat::SocketIo got = m_sockets.Receive(m_socket, m_receive + m_receiveEnd, space);
    if (got.error == plat::kSocketWouldBlock) {
        return;
    }
    if (got.error != 0) {
        CloseAfterError(static_cast<uint16_t>(got.error));
        return;
    }
    m_receiveEnd += static_cast<uint32_t>(got.bytes);
    ConsumeFrames();
}

void CServerConnection::ConsumeFrames() {
    // The state is read afresh each round: a handler may run a message loop in which this
    // procedure consumes further frames, connects again or closes.
    while (m_receiveEnd - m_receiveStart >= kMinReceivedFrame) {
        const uint8_t* frame = m_receive + m_receiveStart;
        // The length word is outside the cipher, so it can be read before deciphering: 0C 00 means
        // 12 bytes, the word itself included.
        const uint32_t length = frame[0] | (frame[1] << 8);
        if (length < kMinReceivedFrame || length > kMaxReceivedFrame) {
            CloseForBadFrame();
            return;
        }
        // The rest of the frame has not arrived; the bytes stay where they are until a later
        // notification completes them.
        if (length > m_receiveEnd - m_receiveStart) {
            return;
        }
        // The reader takes its own copy of the frame: a message loop inside the handler may move
        // or overwrite the receive buffer while the decoder still reads its fields.
        CPacketReader reader(frame + 2, length - 2, m_handler);
        // Advanced before dispatching, so that a nested run of this loop inside a handler starts
        // at the next frame instead of handling this one twice. It also keeps the addition from
        // spoiling a start that a reconnect in the handler has reset to 0.
        m_receiveStart += length;
        if (m_cipher != nullptr) {
            m_cipher->DecipherIncoming(reader.Data(), reader.Length());
        }
        // The opcode is enciphered like the fields, so it can be read only after deciphering.
        const uint16_t opcode = reader.ReadU16();
        if (m_table == nullptr) {
            DispatchPacket(reader, opcode);
        } else {
            m_table->Dispatch(reader, opcode);
        }
    }
    if (m_receiveStart == m_receiveEnd) {
        m_receiveStart = 0;
        m_receiveEnd = 0;
    }
}

// The inner block releases the lock before the handler hears of the error; a handler that
// reconnects or sends from OnSocketError would otherwise block on the mutex this thread already
// holds.
void CServerConnection::CloseAfterError(uint16_t error) {
    {
        std::lock_guard lock(m_sendMutex);
        m_sockets.Close(m_socket);
        m_socket = 0;
        m_connected = false;
        m_pendingLength = 0;
    }
    if (m_handler != nullptr) {
        m_handler->OnSocketError(error);
    }
}

// Emptying the buffer first also ends any outer ConsumeFrames loop that is still waiting for a
// handler to return, as it finds no bytes left.
void CServerConnection::CloseForBadFrame() {
    // The stream cannot be framed any more: nothing after this point can be trusted.
    m_receiveStart = 0;
    m_receiveEnd = 0;
    CloseServerSocket();
    if (m_handler != nullptr) {
        m_handler->OnDisconnected();
    }
}

// The 4094-byte limit leaves room for the length word. A bare opcode has length 2 and becomes a
// 4-byte frame starting 04 00. The caller's buffer is copied, so enciphering never alters it.
int CServerConnection::SendPacket(uint32_t length, const uint8_t* buffer) {
    if (buffer == nullptr || length < 2 || length > kMaxRequestFrame - 2) {
        return -EMSGSIZE;
    }
    const uint16_t opcode = static_cast<uint16_t>(buffer[0] | (buffer[1] << 8));
    LogSendPacket(buffer, length, opcode);
    uint8_t frame[kMaxRequestFrame];
    PutU16(frame, length + 2);
    std::memcpy(frame + 2, buffer, length);
    const int result = SendFrame(frame, length + 2);
    // Has to follow SendFrame, which still works on this stack copy.
    if (IsSecretRequest(opcode)) {
        WipeSecret(frame, length + 2);
    }
    return result;
}

// A null body is accepted only with length 0. The limit is two bytes lower than in SendPacket
// because the opcode is not counted in `length`.
int CServerConnection::SendPacketWithOpcode(uint32_t length, const uint8_t* body, uint16_t opcode) {
    if (length > kMaxRequestFrame - 4 || (length > 0 && body == nullptr)) {
        return -EMSGSIZE;
    }
    LogSendPacket(body, length, opcode);
    uint8_t frame[kMaxRequestFrame];
    PutU16(frame, length + 4);
    PutU16(frame + 2, opcode);
    if (length > 0) {
        std::memcpy(frame + 4, body, length);
    }
    return SendFrame(frame, length + 4);
}

// Enciphers the caller's frame in place, all but the length word. Checking the connection first
// matters: a refused frame must not advance the cipher, or later frames would no longer fit the
// stream.
int CServerConnection::SendFrame(uint8_t* frame, uint32_t size) {
    std::lock_guard lock(m_sendMutex);
    if (m_socket == 0 || !m_connected || m_sendBroken) {
        return -ENOTCONN;
    }
    if (m_cipher != nullptr) {
        m_cipher->EncipherOutgoing(frame + 2, size - 2);
    }
    // While anything waits, a new frame goes behind it: the cipher stream is in wire order.
    if (m_pendingLength > 0) {
        return QueueLocked(frame, size) ? static_cast<int>(size) : -ENOBUFS;
    }
    const plat::SocketIo sent = m_sockets.Send(m_socket, frame, size);
    if (sent.error == 0 && sent.bytes == size) {
        return static_cast<int>(size);
    }
    // The socket took part of the frame or none, and the rest is queued. If 40 of 100 bytes went
    // out, 60 are queued from offset 40 and the result is still 100, since the caller has nothing
    // more to do.
    if (sent.error == 0 || sent.error == plat::kSocketWouldBlock) {
        return QueueLocked(frame + sent.bytes, size - static_cast<uint32_t>(sent.bytes))
                   ? static_cast<int>(size)
                   : -ENOBUFS;
    }
    BreakSendLocked(sent.error);
    return -sent.error;
}

// Takes all the bytes or none, because a cut frame would ruin the framing of everything behind it.
// With 16000 bytes pending 384 still fit; 385 break the connection.
bool CServerConnection::QueueLocked(const uint8_t* data, uint32_t size) {
    if (size > kPendingCapacity - m_pendingLength) {
        BreakSendLocked(ENOBUFS);
        return false;
    }
    const bool wasEmpty = m_pendingLength == 0;
    std::memcpy(m_pending + m_pendingLength, data, size);
    m_pendingLength += size;
    // Write notifications are requested only when the queue stops being empty; later frames join a
    // queue that already has them.
    if (wasEmpty) {
        m_sockets.Select(m_socket, m_window, kSocketMessage,
                         plat::kSocketRead | plat::kSocketWrite | plat::kSocketClose);
    }
    return true;
}

// Only the first failure posts a report; m_sendBroken then refuses further sends until a connect
// or CloseServerSocket clears it.
void CServerConnection::BreakSendLocked(int error) {
    if (m_sendBroken) {
        return;
    }
    // Frames already enciphered cannot be re-sent on another connection; the connection ends.
    // The report goes through the socket window so the handler hears it on the main thread.
    m_sendBroken = true;
    m_pendingLength = 0;
    // The socket id travels along, so the report is ignored if the socket has been replaced
    // meanwhile. An error of 0 becomes EIO, since 0 would be taken for an ordinary close.
    m_queue.Post(m_window, kSocketMessage, m_socket,
                 plat::SocketNotification(plat::kSocketClose, error != 0 ? error : EIO));
}

void CServerConnection::FlushPendingSend() {
    std::lock_guard lock(m_sendMutex);
    if (m_socket == 0 || !m_connected || m_sendBroken) {
        return;
    }
    if (m_pendingLength > 0) {
        const plat::SocketIo sent = m_sockets.Send(m_socket, m_pending, m_pendingLength);
        if (sent.error == plat::kSocketWouldBlock) {
            return;  // still wanted: the next write notification comes when it drains
        }
        if (sent.error != 0) {
            BreakSendLocked(sent.error);
            return;
        }
        // A partial send keeps the tail: 300 of 1000 bytes placed leaves 700 at the front, and
        // write notifications stay on.
        const auto placed = static_cast<uint32_t>(sent.bytes);
        std::memmove(m_pending, m_pending + placed, m_pendingLength - placed);
        m_pendingLength -= placed;
        if (m_pendingLength > 0) {
            return;
        }
    }
    m_sockets.Select(m_socket, m_window, kSocketMessage, plat::kSocketRead | plat::kSocketClose);
}

// The cipher is told under the same lock, so no frame can be enciphered between the close and its
// reset. OnConnectionClosed must therefore not call back into methods that lock.
void CServerConnection::CloseServerSocket() {
    std::lock_guard lock(m_sendMutex);
    if (m_socket != 0) {
        m_sockets.Close(m_socket);
    }
    m_socket = 0;
    m_connected = false;
    m_sendBroken = false;
    m_pendingLength = 0;
    if (m_cipher != nullptr) {
        m_cipher->OnConnectionClosed();
    }
}

void CServerConnection::LogSendPacket(const uint8_t* data, uint32_t length, uint16_t opcode) {
    if (m_log != nullptr) {
        m_log->LogNet(FormatSendPacketLine(data, length, opcode));
    }
}

// Closing comes first, while the cipher is still set and can be told. The socket window is kept.
void CServerConnection::Reset() {
    CloseServerSocket();
    m_receiveStart = 0;
    m_receiveEnd = 0;
    m_peer.clear();
    m_handler = nullptr;
    SetCipher(nullptr);
    m_table = nullptr;
    m_log = nullptr;
}

uint32_t CServerConnection::PendingLength() const {
    std::lock_guard lock(m_sendMutex);
    return m_pendingLength;
}

// Built on first use, which the language makes safe even when two threads arrive together. The
// free functions below all act on this one object.
CServerConnection& GetServerConnection() {
    static CServerConnection connection(plat::MainMessageQueue(), plat::MainSocketService());
    return connection;
}

uint8_t CreateSocketWindow() {
    return GetServerConnection().CreateSocketWindow();
}
int ConnectServer(const char* address, uint16_t port) {
    return GetServerConnection().ConnectServer(address, port);
}
int SendPacket(uint32_t length, const uint8_t* buffer) {
    return GetServerConnection().SendPacket(length, buffer);
}
int SendPacketWithOpcode(uint32_t length, const uint8_t* body, uint16_t opcode) {
    return GetServerConnection().SendPacketWithOpcode(length, body, opcode);
}
void FlushPendingSend() {
    GetServerConnection().FlushPendingSend();
}
void CloseServerSocket() {
    GetServerConnection().CloseServerSocket();
}
void LogSendPacket(const uint8_t* data, uint32_t length, uint16_t opcode) {
    GetServerConnection().LogSendPacket(data, length, opcode);
}
