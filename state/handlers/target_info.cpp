// The target-information lists: one record per 0xE110 with its labelled lines, removed by id.

#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "state/game_data.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"

namespace {

// The labels of the twelve values after the id and its two companions, in wire order. A number
// is a system message's text.
struct Label {
    const char* text;
    int32_t message;
};
constexpr Label kLabels[] = {
    {"Speed:", 0}, {nullptr, 474}, {nullptr, 475}, {nullptr, 476}, {nullptr, 477}, {nullptr, 478},
    {nullptr, 479}, {nullptr, 416}, {nullptr, 417}, {nullptr, 418}, {"P.Def", 0}, {"M.Def", 0},
};
static_assert(std::size(kLabels) == std::extent_v<decltype(TARGET_INFO_MSG::values4to15)>);

}  // namespace

void CNetWork::OnPacket_E110(TARGET_INFO_MSG record) {
    CGameData::TARGET_INFO info;
    std::copy(std::begin(record.values1to3), std::end(record.values1to3), info.values);
    std::copy(std::begin(record.values4to15), std::end(record.values4to15), info.values + 3);
    for (size_t i = 0; i < std::size(kLabels); ++i) {
        const Label& label = kLabels[i];
        info.lines.emplace_back(label.text != nullptr ? label.text : GetMsg(label.message),
                                record.values4to15[i]);
    }
    g_GameData.m_TargetInfos.push_back(std::move(info));
}

void CNetWork::OnPacket_E111(uint32_t id) {
    std::list<CGameData::TARGET_INFO>& infos = g_GameData.m_TargetInfos;
    for (auto it = infos.begin(); it != infos.end(); ++it) {
        if (it->Id() == id) {
            infos.erase(it);
            return;
        }
    }
}
