// The handler object's life, its report of short packets and its fallback for the messages
// without a case of the dispatcher. The handlers of the messages are in state/handlers/.

#include "state/net_work.h"

#include <cstdio>
#include <cstring>

#include "corelibs/qzcommon/crash_report.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"

CNetWork* g_pNetWork = nullptr;

std::string SERVER_RECORD::Name() const {
    const char* name = reinterpret_cast<const char*>(bytes + 6);
    return std::string(name, strnlen(name, 32));
}

CNetWork::CNetWork() = default;

CNetWork::~CNetWork() {
    if (g_pNetWork == this) {
        g_pNetWork = nullptr;
    }
}

void CNetWork::OnPacketUnderflow(const CPacketReader* reader) {
    if (reader == nullptr) {
        m_LastUnderflowReader = nullptr;
        return;
    }
    if (reader == m_LastUnderflowReader) {
        return;
    }
    m_LastUnderflowReader = reader;
    char text[128];
    std::snprintf(text, sizeof text, "Packet Underflow. Protocol : 0x%04X Size : %d Read %d",
                  reader->Opcode(), static_cast<int>(reader->Length()),
                  static_cast<int>(reader->ReadWanted()));
    if (qzGetDumpReportSettings().m_Mode != kQzDumpReportMail) {
        return;
    }
    char body[160];
    std::snprintf(body, sizeof body, "Error Report : %s \r\n\r\n", text);
    SetDumpReportField(2, "Velmor Error Report-Packet Error");
    SetDumpReportField(3, body);
    qzUnhandledExceptionFilter(nullptr);
}

void CNetWork::OnPacketRejected(const CPacketReader& /*reader*/, uint32_t /*value*/,
                                uint32_t /*capacity*/) {
    // The decoder drops the message; the state stays as it was.
}

void CNetWork::OnUnhandledPacket(uint16_t opcode, CPacketReader& reader) {
    GetPacketDispatchTable().DispatchFallback(reader, opcode, *this);
}
