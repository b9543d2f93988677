// The mail box (0x2A01..0x2A05): the mails by id that the mail box window draws, and the
// attachments the player takes from them. The older postbox protocol is in mail_postbox.cpp.

#include <cstdint>
#include <cstring>

#include "state/game_data.h"
#include "state/net_work.h"
#include "state/state_hooks.h"

namespace {

constexpr int32_t kMailWindow = 7;
constexpr int32_t kMailListChanged = 26;
constexpr int32_t kMailBoxNotice = 27;
constexpr size_t kHeldAttachments = 259;
constexpr size_t kAttachments = 260;
constexpr size_t kAttachmentBytes = 9;
constexpr int kAttachmentCount = 10;

uint32_t LoadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void StoreU32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, sizeof v);
}

uint64_t MailId(const uint8_t* record) {
    uint64_t id;
    std::memcpy(&id, record, sizeof id);
    return id;
}

// A mail already held keeps its record.
void InsertMail(const uint8_t* record) {
    MAILBOX_DATA mail;
    std::memcpy(mail.bytes, record, sizeof mail.bytes);
    g_GameData.m_MailMap.emplace(MailId(record), mail);
}

void TakeAttachments(MAILBOX_DATA& mail) {
    CGameData& game = g_GameData;
    for (int i = 0; i < kAttachmentCount; ++i) {
        uint8_t* entry = mail.bytes + kAttachments + kAttachmentBytes * i;
        const uint32_t itemId = LoadU32(entry);
        if (itemId == 0) {
            continue;
        }
        const ITEM_INFO* info = game.m_DataFile.GetItemInfoById(itemId);
        if (info == nullptr) {
            continue;
        }
        const uint32_t stack = info->count != 0 ? info->count : 1;
        const uint32_t count = LoadU32(entry + 4);
        if (stack < count) {
            // One stack went into the bags; the rest waits in the mail.
            StoreU32(entry + 4, count - stack);
            entry[8] = 0;
            game.m_MailFlag = 1;
        } else {
            StoreU32(entry, 0);
            StoreU32(entry + 4, 0);
            entry[8] = 0;
            if (mail.bytes[kHeldAttachments] != 0) {
                --mail.bytes[kHeldAttachments];
            }
        }
    }
}

}  // namespace

void CNetWork::OnPacket_2A01(const MAIL_LIST_MSG& list) {
    CGameData& game = g_GameData;
    game.m_MailMap.clear();
    const uint32_t count = list.count <= kMailListCapacity ? list.count : kMailListCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        InsertMail(list.mails[i].bytes);
    }
    game.m_MailFlag = 0;
    game.m_MailCount = static_cast<int32_t>(list.value3);
    PushStateNotice(kMailWindow, kMailListChanged);
}

void CNetWork::OnPacket_2A02() {
    PushStateNotice(kMailWindow, kMailBoxNotice);
}

void CNetWork::OnPacket_2A03(const MSG_2A03& record) {
    if (record.value1 == 1) {
        auto found = g_GameData.m_MailMap.find(record.value2);
        if (found != g_GameData.m_MailMap.end()) {
            TakeAttachments(found->second);
        }
    }
    PushStateNotice(kMailWindow, kMailListChanged);
}

void CNetWork::OnPacket_2A04(const MSG_2A03& record) {
    CGameData& game = g_GameData;
    if (record.value1 == 1) {
        game.m_MailMap.erase(record.value2);
    }
    if (game.m_MailCount > 0) {
        --game.m_MailCount;
    }
}

void CNetWork::OnPacket_2A05(const MSG_2A05& record) {
    if (MailId(record.mail.bytes) != 0) {
        InsertMail(record.mail.bytes);
    }
    PushStateNotice(kMailWindow, kMailListChanged);
}
