#pragma once
// A socket layer that hands a prepared byte stream to one connection as a socket's receive
// would: at most `chunk` bytes per read, then "would block" once the stream is used up. Sends
// are taken whole and dropped. The stream is not copied and must outlive the layer.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/socket/socket_layer.h"

namespace velmor::test {

class StreamSockets : public plat::ISocketLayer {
public:
    explicit StreamSockets(std::span<const uint8_t> stream, size_t chunk = SIZE_MAX)
        : m_stream(stream), m_chunk(chunk) {}
    void Rewind() { m_at = 0; }
    bool Done() const { return m_at == m_stream.size(); }
    bool Closed() const { return m_closed; }

    plat::SocketId Create(int& error) override {
        error = 0;
        return 1;
    }
    int Connect(plat::SocketId, std::string_view, uint16_t) override { return 0; }
    int Select(plat::SocketId, plat::WindowHandle, uint32_t, uint32_t) override { return 0; }
    plat::SocketIo Receive(plat::SocketId, void* buffer, size_t size) override {
        const size_t n = std::min({size, m_chunk, m_stream.size() - m_at});
        std::memcpy(buffer, m_stream.data() + m_at, n);
        m_at += n;
        return {n, n == 0 ? plat::kSocketWouldBlock : 0};
    }
    plat::SocketIo Send(plat::SocketId, const void*, size_t size) override { return {size, 0}; }
    void Close(plat::SocketId) override { m_closed = true; }

private:
    std::span<const uint8_t> m_stream;
    size_t m_chunk;
    size_t m_at = 0;
    bool m_closed = false;
};

}  // namespace velmor::test
