#pragma once
// A handler object over the program's game state, with a fake clock and no hooks; messages go
// through the program's dispatcher and decoders as received packets would.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "net/server_connection.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "state/net_work.h"
#include "state/skill_stats.h"
#include "state/state_hooks.h"
#include "tests/support/fake_clock.h"
#include "tests/support/game_state_builder.h"
#include "tools/writers/packet_writer.h"

namespace velmor::test {

class NetWorkTest : public ::testing::Test {
protected:
    NetWorkTest() {
        g_GameData.RestoreDefaults();
        ResetStateHooks();
        plat::SetClock(&m_clock);
    }
    ~NetWorkTest() override {
        plat::SetClock(nullptr);
        ResetStateHooks();
        g_GameData.RestoreDefaults();
    }

    // One received packet: the opcode, then the fields.
    void Receive(uint16_t opcode, const std::vector<uint8_t>& fields = {}) {
        std::vector<uint8_t> packet = PacketWriter().U16(opcode).Data();
        packet.insert(packet.end(), fields.begin(), fields.end());
        CPacketReader reader(packet.data(), packet.size(), &m_net);
        DispatchPacket(reader, reader.ReadU16());
    }

    GameStateBuilder Build() { return GameStateBuilder(g_GameData); }

    plat::FakeClock m_clock;
    CNetWork m_net;
};

// The handler object on the program's connection, deciphering as the game does, for tests that
// talk to a scripted game server over a loopback socket (the clock runs for real: waiting for
// the sockets needs time that passes).
class ConnectedNetWorkTest : public NetWorkTest {
protected:
    ConnectedNetWorkTest() {
        plat::SetClock(nullptr);
        PacketCipher_Reset();
        ResetPlayerProgress();
        CServerConnection& c = GetServerConnection();
        c.Reset();
        c.CreateSocketWindow();
        c.SetHandler(&m_net);
        c.SetCipher(&GetPacketFrameCipher());
    }
    ~ConnectedNetWorkTest() override {
        GetServerConnection().Reset();
        PacketCipher_Reset();
        ResetPlayerProgress();
    }
};

}  // namespace velmor::test
