#pragma once
// Stand-ins for the windows the inventory works with, each recording what the inventory asked
// of it: the enchant windows (reset, build, the lapisian's repetition), the enchant help's pages
// and a shop's sell panel. Header only: the game library is linked by the suites that use it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/framework/window/window_creators.h"
#include "ui/item/inventory_links.h"

namespace velmor::test {

class StubEnchantWindow : public CInertWindow, public IEnchantWindow {
public:
    explicit StubEnchantWindow(int32_t width) {
        m_nWidth = width;
        m_bShown = 0;
    }
    void Reset() override { calls.push_back("Reset"); }
    void Build(int32_t x, int32_t y) override {
        calls.push_back("Build " + std::to_string(x) + " " + std::to_string(y));
    }
    bool IsAutoRunning() const override { return autoRunning; }
    void AskStopAuto() override { calls.push_back("AskStopAuto"); }
    bool AcceptsForQuest(const ITEM_DATA&, const ITEM_DATA&) const override { return false; }

    bool autoRunning = false;
    std::vector<std::string> calls;
};

class StubEnchantHelp : public CInertWindow, public IEnchantHelpWindow {
public:
    StubEnchantHelp() {
        m_nWidth = 512;
        m_bShown = 0;
    }
    void OpenPage(int32_t page) override { pages.push_back(page); }
    std::vector<int32_t> pages;
};

class StubSellPanel : public CInertWindow, public IInventorySellPanel {
public:
    bool IsSellPanelOpen() const override { return open; }
    void OpenSellPanel() override { open = true; }
    void CloseSellPanel() override { open = false; }
    bool SellListHolds(uint8_t, uint8_t) const override { return false; }
    bool TakePick(uint8_t, uint8_t) override { return false; }
    void PrepareRemoteSell(int32_t x, int32_t y) override { placed = {x, y}; }
    void ClearSellList() override {}
    bool open = false;
    std::pair<int32_t, int32_t> placed{-1, -1};
};

// The inventory's window table: window ids to the stand-ins a test placed.
struct InventoryWindowTable {
    StubEnchantWindow remodeling{300};  // 27
    StubEnchantWindow rapisian{280};    // 28
    StubEnchantWindow gem{260};         // 29
    StubEnchantHelp help;               // 30
    std::map<int32_t, CWindow*> extra;

    CWindow* Find(int32_t id) {
        switch (id) {
            case 27:
                return &remodeling;
            case 28:
                return &rapisian;
            case 29:
                return &gem;
            case 30:
                return &help;
            default: {
                const auto it = extra.find(id);
                return it != extra.end() ? it->second : nullptr;
            }
        }
    }
};

}  // namespace velmor::test
