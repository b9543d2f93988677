#pragma once
// The auction window on the record device over a window harness: a 1024 x 768 screen (the
// window at (142, 104)), the answers going through the program's dispatcher into the window as
// the NPC dialogue's service 5, a clock at 2026-01-01 00:00 UTC and a few item rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program/program_state.h"
#include "state/handlers/event_hooks.h"
#include "state/net_work.h"
#include "tables/text/system_message.h"
#include "tests/support/auction_records.h"
#include "tests/support/received_packet.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/trade/auction.h"
#include "ui/trade/auction_data.h"
#include "ui/trade/auction_detailed.h"

namespace ui_test {

using Requests = std::vector<std::vector<uint8_t>>;

// Item kinds: a sword (grade 3, three sockets), a potion stacking 10, a trade-locked ring.
inline constexpr uint8_t kAuctionSword = 45, kAuctionPotion = 38, kAuctionRing = 37;
// 2026-06-01 00:00 packed: far ahead of the fixture's clock.
inline constexpr uint32_t kLater = (26u << 26) | (6u << 22) | (1u << 17);
// 2025-12-01 00:00 packed: gone.
inline constexpr uint32_t kPast = (25u << 26) | (12u << 22) | (1u << 17);

class AuctionTest : public UiTest {
protected:
    static constexpr int32_t kX = 142, kY = 104;

    void SetUp() override {
        UiTest::SetUp();
        m_harness = std::make_unique<velmor::test::WindowHarness>();
        H().clock.SetUnixTimeMs(1767225600000);
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_fAppTime = 100.0f;
        CAuction::ClearLists();
        H().Game().ItemRows({
            {{"itemtype", kAuctionSword},
             {"itemtypeid", 1},
             {"count", 1},
             {"dex", 3},
             {"slot", 3},
             {"level", 40}},
            {{"itemtype", kAuctionPotion}, {"itemtypeid", 1}, {"count", 10}},
            {{"itemtype", kAuctionRing}, {"itemtypeid", 1}, {"count", 1}, {"og", 1}},
        });
        g_GameData.m_DataFile.EditItemInfo(kAuctionSword, 1)->name = "Sword";
        g_GameData.m_DataFile.EditItemInfo(kAuctionPotion, 1)->name = "Potion";
        g_GameData.m_DataFile.EditItemInfo(kAuctionRing, 1)->name = "Ring";
        SocialHandlerHooks& hooks = GetSocialHandlerHooks();
        hooks.npcServiceType = [this] { return m_service; };
        hooks.openNpcService = [this](int32_t service) { m_opened.push_back(service); };
        hooks.auctionWindow = [this]() -> IAuctionWindow* { return auction.get(); };
        m_tooltipSources = GetItemTooltipSources();
        InstallAuctionTooltipSources();
        auction = std::make_unique<CAuction>();
        auction->Build();
    }
    void TearDown() override {
        auction.reset();
        CAuction::ClearLists();
        GetItemTooltipSources() = m_tooltipSources;
        ResetSocialHandlerHooks();
        FreeSystemMessages();
        m_harness.reset();
        UiTest::TearDown();
    }

    velmor::test::WindowHarness& H() { return *m_harness; }

    // One answer through the dispatcher.
    void Answer(uint16_t opcode, const velmor::test::PacketWriter& fields) {
        velmor::test::ReceivePacket(m_net, opcode, fields);
    }
    // A search page of listing records for those market ids (swords of price 1000, buy-now
    // 2000), which also gives the window its input back.
    void SearchResults(const std::vector<uint32_t>& ids, uint16_t opcode = 0x1C01) {
        std::vector<std::vector<uint8_t>> records;
        for (const uint32_t id : ids) {
            records.push_back(velmor::test::ListingRecord(
                id, 1000, 2000, kLater, velmor::test::AuctionItemOf(kAuctionSword, 1)));
        }
        Answer(opcode, velmor::test::AuctionPage(1, 1, records));
    }
    // Entry `index` of list 0 selected by a click on its row, well apart from other clicks.
    void SelectSearchRow(int32_t row) {
        g_fAppTime += 1.0f;
        H().Click(kX + 300, kY + 130 + 51 * row, [&] { return auction->Update(); });
    }
    std::vector<uint32_t> Ids(int32_t list) {
        std::vector<uint32_t> ids;
        if (AuctionList* entries = auction->PresentList(list)) {
            for (const auto& entry : *entries) {
                ids.push_back(entry->marketId);
            }
        }
        return ids;
    }
    // Frames with the mouse away until the window's own controls are ready again.
    void Settle() {
        g_fAppTime += 1.0f;
        H().Idle();
        auction->Update();
    }
    // The open box answered with Enter (OK), then a frame without it.
    void AnswerBox() {
        ASSERT_NE(auction->m_pMessageBox, nullptr);
        H().Frame(-100, -100, kButtonUp, kButtonUp, {kModalEnter});
        auction->Update();
        H().Idle();
    }
    static constexpr uint8_t kModalEnter = 0x1C;

    std::unique_ptr<velmor::test::WindowHarness> m_harness;
    std::unique_ptr<CAuction> auction;
    CNetWork m_net;
    ItemTooltipSources m_tooltipSources;
    int32_t m_service = 5;
    std::vector<int32_t> m_opened;
};

}  // namespace ui_test
