/*
 * Adapts the system option page to the lobby's option sheet interface by forwarding calls to a
 * page held by value; Reload rebuilds that page, and MoveTo writes its position fields directly
 * without rebuilding it.
 */
#include "ui/quest/lobby_option_sheet.h"

#include "ui/quest/system_option_page.h"

namespace {

class CLobbyOptionSheet final : public ILobbyOptionSheet {
public:
    int Update() override { return m_Page.Update(); }
    void Draw() override { m_Page.Draw(); }
    void Reload() override { m_Page.Build(); }
    void MoveTo(int32_t x, int32_t y) override {
        m_Page.m_nX = x;
        m_Page.m_nY = y;
    }
    int32_t Width() const override { return SheetSystemOption::kWidth; }
    int32_t Height() const override { return SheetSystemOption::kHeight; }

private:
    SheetSystemOption m_Page;
};

}  // namespace

std::unique_ptr<ILobbyOptionSheet> CreateLobbyOptionSheet() {
    return std::make_unique<CLobbyOptionSheet>();
}
