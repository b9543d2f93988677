#include "tools/testserver/world_road.h"

#include <string>

#include "tools/testserver/practice_server.h"
#include "tools/writers/packet_writer.h"

namespace velmor::practice {

namespace {

using velmor::test::PacketWriter;

// Two steps east of where the selected character stands (practice_table.cpp's 0x0105).
constexpr float kNeighbourX = 122.0f;
constexpr float kNeighbourY = 8.5f;
constexpr float kNeighbourZ = -40.0f;
constexpr uint16_t kRoadMonsterType = 1;
constexpr size_t kEquipListBytes = 540;

void TextUnits(PacketWriter& w, const std::u16string& text) {
    for (char16_t unit : text) {
        w.U16(unit);
    }
}

}  // namespace

void SendWorldRoad(PracticeSession& s) {
    // Standing (state 0), facing north, no bound-to id, nothing worn, no dyes. Sent twice: the
    // first brings the neighbour into view, the second (its next update) finds its details
    // missing, so the client asks for them once.
    for (int update = 0; update < 2; ++update) {
        s.Send(0x0201, PacketWriter()
                           .U32(kRoadNeighbourId)
                           .U8(0)
                           .U16(0)
                           .F32(kNeighbourX)
                           .F32(kNeighbourY)
                           .F32(kNeighbourZ)
                           .U32(0)
                           .U32(0)
                           .Zeros(kEquipListBytes)
                           .U32(0)
                           .U32(0)
                           .U32(0)
                           .Data());
    }
    s.Send(0x0601, PacketWriter()
                       .U32(kRoadMonsterId)
                       .U8(0)
                       .U16(kRoadMonsterType)
                       .F32(kNeighbourX + 6.0f)
                       .F32(kNeighbourZ + 6.0f)
                       .Data());
    const std::u16string chat = kRoadChatText;
    PacketWriter line;
    line.U32(kRoadNeighbourId).U8(static_cast<uint8_t>(chat.size()));
    TextUnits(line, chat);
    s.Send(0x1101, line.Data());
    const std::u16string notice = kRoadNoticeText;
    PacketWriter noticeFields;
    noticeFields.U16(static_cast<uint16_t>(notice.size()));
    TextUnits(noticeFields, notice);
    s.Send(0xF106, noticeFields.Data());
}

void AnswerCharacterDetails(PracticeSession& s, const std::vector<uint8_t>& fields) {
    const uint32_t id =
        fields.size() >= 4
            ? static_cast<uint32_t>(fields[0] | fields[1] << 8 | fields[2] << 16 | fields[3] << 24)
            : 0;
    if (id != kRoadNeighbourId) {
        return;
    }
    // Alive and standing; country 0, race 0, hair 1, face 1, size 0, sex 0, job 0; display byte
    // 0 and the eleventh byte 0; nothing worn.
    PacketWriter w;
    w.U32(id).U8(0).U8(0).U8(0).U8(0).U8(1).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0);
    w.U32(0).Zeros(17 * 3).Zeros(kEquipListBytes).Text(kRoadNeighbourName, 21);
    w.U8(0).U32(0).Zeros(24).Text("", 25);
    s.Send(0x0303, w.Data());
}

}  // namespace velmor::practice
