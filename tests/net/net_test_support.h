#pragma once
// Doubles and helpers shared by the connection, reader and dispatcher tests.

#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/brenlow_net.h"
#include "net/cipher/packet_cipher.h"
#include "net/frame_cipher.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "platform/socket/socket_layer.h"
#include "platform/window/message_queue.h"
#include "tools/writers/packet_writer.h"

namespace velmor::test {

inline std::string Hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// The packet cipher's switches as "SRT": enciphered sending, and receiving through the stream
// and through the table; a '-' for each one that is off.
inline std::string CipherFlags() {
    const PacketCipherState& s = PacketCipher();
    return std::string(s.m_SendCipher ? "S" : "-") + (s.m_ReceiveStream ? "R" : "-") +
           (s.m_ReceiveTable ? "T" : "-");
}

// Records every call it hears as one line.
class RecordingHandler : public IBrenlowNet {
public:
    std::vector<std::string> calls;
    // Runs inside OnPacket_0004, after the call is recorded.
    std::function<void(uint8_t)> on0004;

    void OnSocketError(uint16_t error) override { Add("socket error " + std::to_string(error)); }
    void OnDisconnected() override { Add("disconnected"); }
    void OnPacketUnderflow(const CPacketReader* reader) override {
        Add(reader != nullptr ? "underflow " + Hex4(reader->Opcode()) : "underflow cleared");
    }
    void OnPacketRejected(const CPacketReader&, uint32_t value, uint32_t capacity) override {
        Add("rejected " + std::to_string(value) + " over " + std::to_string(capacity));
    }
    void OnUnhandledPacket(uint16_t opcode, CPacketReader& reader) override {
        Add("unhandled " + Hex4(opcode) + " with " + std::to_string(reader.Remaining()) + " left");
    }
    void OnPacket_0002() override { Add("0002"); }
    void OnPacket_0004(uint8_t value) override {
        Add("0004 " + std::to_string(value));
        if (on0004) {
            on0004(value);
        }
    }
    void OnPacket_0102(uint8_t value) override { Add("0102 " + std::to_string(value)); }
    void OnPacket_0202(uint32_t value) override { Add("0202 " + std::to_string(value)); }
    void OnPacket_0230(uint16_t value) override { Add("0230 " + std::to_string(value)); }
    void OnPacket_0832(uint8_t value) override { Add("0832 " + std::to_string(value)); }
    void OnPacket_0B16(uint32_t flag) override { Add("0B16 " + std::to_string(flag)); }
    void OnPacket_3110(const uint8_t* block) override {
        Add("3110 " + std::to_string(block[0]) + ".." + std::to_string(block[27]));
    }

    void Add(std::string line) { calls.push_back(std::move(line)); }
};

// Pumps the queue until `done` holds; waits at most half a minute, which only a failure (or a
// badly overloaded machine) reaches.
// Reads the message (opcode and fields) as a frame's body and hands it through the program's
// table to the handler.
inline void DispatchMessage(IBrenlowNet& handler, uint16_t opcode,
                            const std::vector<uint8_t>& fields) {
    const std::vector<uint8_t> body = PacketWriter().U16(opcode).Bytes(fields).Data();
    CPacketReader reader(body.data(), body.size(), &handler);
    DispatchPacket(reader, reader.ReadU16());
}

inline bool PumpUntil(plat::MessageQueue& queue, const std::function<bool()>& done) {
    plat::Message m;
    for (int round = 0; round < 6000; ++round) {
        while (queue.Peek(m, plat::PeekMode::Remove)) {
            queue.Dispatch(m);
        }
        if (done()) {
            return true;
        }
        queue.Wait(5);
    }
    return done();
}

// Dispatches what is ready now.
inline void PumpReady(plat::MessageQueue& queue) {
    plat::Message m;
    while (queue.Peek(m, plat::PeekMode::Remove)) {
        queue.Dispatch(m);
    }
}

// A socket layer whose far end the test plays: received chunks are handed out in order, sends
// are taken up to the room left, and every call is recorded. Nothing is posted by itself; tests
// deliver notifications through the connection's window procedure.
class FakeSockets : public plat::ISocketLayer {
public:
    plat::SocketId Create(int& error) override {
        error = createError;
        return createError != 0 ? 0 : ++lastId;
    }
    int Connect(plat::SocketId, std::string_view, uint16_t) override { return connectError; }
    int Select(plat::SocketId, plat::WindowHandle, uint32_t, uint32_t events) override {
        std::lock_guard lock(mutex);
        selects.push_back(events);
        return 0;
    }
    plat::SocketIo Receive(plat::SocketId, void* buffer, size_t size) override {
        std::lock_guard lock(mutex);
        if (receiveError != 0) {
            return {0, receiveError};
        }
        if (incoming.empty()) {
            return {0, plat::kSocketWouldBlock};
        }
        std::vector<uint8_t>& chunk = incoming.front();
        const size_t n = std::min(size, chunk.size());
        std::copy(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n),
                  static_cast<uint8_t*>(buffer));
        chunk.erase(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        if (chunk.empty()) {
            incoming.pop_front();
        }
        return {n, 0};
    }
    plat::SocketIo Send(plat::SocketId, const void* data, size_t size) override {
        std::lock_guard lock(mutex);
        ++sendCalls;
        if (sendError != 0) {
            return {0, sendError};
        }
        if (room == 0) {
            return {0, plat::kSocketWouldBlock};
        }
        const size_t n = std::min(size, room);
        room -= n;
        const auto* bytes = static_cast<const uint8_t*>(data);
        wire.insert(wire.end(), bytes, bytes + n);
        return {n, 0};
    }
    void Close(plat::SocketId socket) override {
        std::lock_guard lock(mutex);
        closed.push_back(socket);
    }

    std::mutex mutex;
    plat::SocketId lastId = 0;
    int createError = 0;
    int connectError = 0;
    int receiveError = 0;
    int sendError = 0;
    size_t room = SIZE_MAX;
    int sendCalls = 0;
    std::deque<std::vector<uint8_t>> incoming;
    std::vector<uint8_t> wire;
    std::vector<uint32_t> selects;
    std::vector<plat::SocketId> closed;
};

// A stream cipher stand-in: XOR with a keystream whose position carries from frame to frame,
// one stream per direction, as the real ones do.
class StreamCipher : public IFrameCipher {
public:
    static void Apply(uint32_t& position, uint8_t* data, size_t size) {
        for (size_t i = 0; i < size; ++i, ++position) {
            data[i] ^= static_cast<uint8_t>((position * 131u + 7u) >> 3);
        }
    }
    void EncipherOutgoing(uint8_t* body, size_t size) override { Apply(sendPosition, body, size); }
    void DecipherIncoming(uint8_t* body, size_t size) override {
        Apply(receivePosition, body, size);
    }
    void OnConnectionClosed() override { ++closes; }
    uint32_t sendPosition = 0;
    uint32_t receivePosition = 0;
    int closes = 0;
};

}  // namespace velmor::test
