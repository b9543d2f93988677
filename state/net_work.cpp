// The handler object's life, its report of short packets and the messages without a decoder of
// their own: server time, skill cooldowns and the gem window's values.

#include "state/net_work.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "corelibs/qzcommon/crash_report.h"
#include "net/packet_reader.h"
#include "platform/core/clock.h"
#include "state/date_time.h"
#include "state/game_data.h"
#include "state/state_hooks.h"

CNetWork* g_pNetWork = nullptr;

namespace {

constexpr uint16_t kSkillKindNoCooldown = 150;
constexpr uint8_t kSecondTableLevel = 100;

// The cooldown's skill record: the second table's level 1 for level 100, else the first table.
const SKILL_INFO* FindCooldownSkill(uint16_t skillId, uint8_t level) {
    if (level == kSecondTableLevel) {
        return g_GameData.m_NpcSkillDataFile.GetSkillInfo(skillId, 1);
    }
    return g_GameData.m_DataFile.GetSkillInfo(skillId, level);
}

// Skills of this kind keep no cooldown entry.
bool HasNoCooldown(uint16_t skillId, uint8_t level) {
    const SKILL_INFO* own = g_GameData.m_DataFile.GetSkillInfo(skillId, level);
    return own != nullptr && own->type == kSkillKindNoCooldown;
}

// A skill's marker byte: set for toggled skills.
uint32_t CooldownFlag(const SKILL_INFO* skill) {
    return skill != nullptr && skill->toggletype == 1 ? 1u : 0u;
}

// Truncates toward zero; NaN gives 0 and values out of range the nearest end.
int32_t SaturatingTruncate(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

}  // namespace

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
    switch (opcode) {
        case 0x0114:
            OnServerTime(reader, true);
            return;
        case 0x0115:
            OnServerTime(reader, false);
            return;
        case 0x0118:
            OnPacket_0118(reader);
            return;
        case 0x030B:
            OnCooldownList(reader);
            return;
        case 0x030C:
            OnCooldownStarted(reader);
            return;
        case 0x030D:
            OnCooldownEnded(reader);
            return;
        case 0x0809:
        case 0x080A:
            OnGemValues(reader);
            return;
        case 0xA112:
            OnLoginRefused(reader);
            return;
        default:
            // Auction (0x1Cxx), mail (0x1Dxx) and the rest: nothing here takes them.
            return;
    }
}

void CNetWork::OnLoginRefused(CPacketReader& reader) {
    reader.ReadU32();
    const uint32_t code = reader.ReadU32();
    if (const auto& refused = GetStateHooks().loginRefused) {
        refused(code);
    }
}

void CNetWork::OnServerTime(CPacketReader& reader, bool setServerTime) {
    const uint32_t packed = reader.ReadU32();
    const int64_t now = plat::UnixTime();
    plat::CalendarTime temporary;
    plat::CalendarTime& date = setServerTime ? g_GameData.m_ServerTime : temporary;
    UnpackDateTime(packed, date);
    int64_t converted = 0;
    if (date.year < 1900 || !plat::Clock().FromLocal(date, converted)) {
        converted = 0;
    }
    const int64_t offset = converted - now;
    if (setServerTime) {
        g_GameData.m_ServerTimeOffset = offset;
    }
    g_GameData.m_EventTimeOffset = offset;
}

void CNetWork::OnCooldownList(CPacketReader& reader) {
    CGameData& game = g_GameData;
    game.m_SkillCooldowns.clear();
    game.m_CooldownOwnerKind = reader.ReadU8();
    game.m_CooldownOwnerId = reader.ReadU32();
    const uint8_t count = reader.ReadU8();
    const uint32_t tick = plat::Milliseconds();
    for (uint8_t i = 0; i < count; ++i) {
        const uint16_t skillId = reader.ReadU16();
        const uint8_t level = reader.ReadU8();
        const uint32_t seconds = reader.ReadU32();
        if (reader.Underflowed()) {
            return;  // what follows the end is no entry
        }
        const uint32_t flag = CooldownFlag(FindCooldownSkill(skillId, level));
        if (HasNoCooldown(skillId, level)) {
            continue;
        }
        game.m_SkillCooldowns.push_back({skillId, level, seconds * 1000u, tick, flag});
    }
}

void CNetWork::OnCooldownStarted(CPacketReader& reader) {
    CGameData& game = g_GameData;
    const uint8_t ownerKind = reader.ReadU8();
    const uint32_t ownerId = reader.ReadU32();
    if (ownerKind != game.m_CooldownOwnerKind || ownerId != game.m_CooldownOwnerId) {
        return;
    }
    const uint16_t skillId = reader.ReadU16();
    const uint8_t level = reader.ReadU8();
    const SKILL_INFO* skill = FindCooldownSkill(skillId, level);
    if (skill == nullptr) {
        return;
    }
    const uint32_t duration = uint32_t{skill->resettime} * 1000u;
    for (SKILL_COOLDOWN& entry : game.m_SkillCooldowns) {
        if (entry.skillId == skillId && entry.level == level) {
            entry.durationMs = duration;
            return;
        }
    }
    if (skill->type == kSkillKindNoCooldown) {
        return;
    }
    game.m_SkillCooldowns.push_back(
        {skillId, level, duration, plat::Milliseconds(), CooldownFlag(skill)});
}

void CNetWork::OnCooldownEnded(CPacketReader& reader) {
    CGameData& game = g_GameData;
    const uint8_t ownerKind = reader.ReadU8();
    const uint32_t ownerId = reader.ReadU32();
    const uint16_t skillId = reader.ReadU16();
    const uint8_t level = reader.ReadU8();
    if (ownerKind != game.m_CooldownOwnerKind || ownerId != game.m_CooldownOwnerId) {
        return;
    }
    for (auto it = game.m_SkillCooldowns.begin(); it != game.m_SkillCooldowns.end(); ++it) {
        if (it->skillId == skillId && it->level == level) {
            game.m_SkillCooldowns.erase(it);
            return;
        }
    }
}

void CNetWork::OnGemValues(CPacketReader& reader) {
    reader.ReadU8();
    const double value = std::bit_cast<double>(reader.ReadU64());
    const uint32_t value2 = reader.ReadU32();
    if (const auto& gem = GetStateHooks().gemWindowValues) {
        gem(SaturatingTruncate(value), value2);
    }
}
