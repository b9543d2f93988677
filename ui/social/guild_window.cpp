/*
 * Runs the guild list window, where the player sorts and selects guilds, reads a guild's message
 * and starts creating, joining, leaving or dissolving one. The dialogue's menu choices arrive in
 * OnNotice, which opens the create form or a confirmation box; m_nMode remembers what is being
 * asked, and UpdateBox sends the matching request when the player agrees. Each Update first tells
 * the dialogue which entries are usable, then gives input to the box, the form or the message view
 * before the list itself. m_SelectedGuild links the parts: the rows set it, and joining and the
 * message view read it.
 */
#include "ui/social/guild_window.h"

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "app/settings/country.h"
#include "net/requests/party_guild_requests.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/input_focus.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/guild_service_rows.h"

namespace {

constexpr uint8_t kNoGuild = 255;
constexpr int32_t kMsgTalk = 5179;
constexpr int32_t kMsgDissolve = 10005;
constexpr int32_t kMsgLeave = 10018;
constexpr int32_t kMsgJoin = 8034;
constexpr int32_t kCaptionOk = 12004;
constexpr int32_t kCaptionCancel = 12005;
constexpr int32_t kCaptionView = 12069;
constexpr int32_t kRowLeft = 23, kRowRight = 309, kRowHeight = 18;
constexpr int32_t kScrollWidth = 13;
constexpr int32_t kScrollArrow = 19;
constexpr float kListRowsVisible = 12.0f;

// The image is drawn wider than the area that takes clicks, so neighbours overlap on screen but
// not under the mouse. The name button draws from 45 to 173 but takes clicks only up to 160, just
// before the next button at 161.
struct SortButtonSpec {
    const char* image;
    int32_t x, drawWidth, hitWidth;
};
constexpr SortButtonSpec kSortButtons[4] = {
    {"Guild/button/guild_manager_sort_ranking", 18, 32, 25},
    {"Guild/button/guild_manager_sort_name", 45, 128, 115},
    {"Guild/button/guild_manager_sort_point", 161, 64, 61},
    {"Guild/button/guild_manager_sort_master", 223, 128, 100},
};

bool MouseIn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t mx = MouseX(), my = MouseY();
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

void GuildSortButtonRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    // Quarters 1, 2, 3, 3 and 4 of the height.
    constexpr float kTops[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.75f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {0.0f, 1.0f, kTops[i], kTops[i] + 0.25f};
    }
}

}  // namespace

void CreateGuildSortButtons(CButton (&buttons)[4], int32_t x, int32_t y, int32_t sortY) {
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    GuildSortButtonRects(rects);
    for (int i = 0; i < 4; ++i) {
        const SortButtonSpec& spec = kSortButtons[i];
        const std::string image = AppendCountrySuffix(spec.image, ".tga");
        buttons[i].CreateFromUVHit(x, y, spec.x, sortY, spec.drawWidth, 32, spec.hitWidth, 29,
                                   nullptr, image.c_str(), kButtonPush, rects);
    }
}

// Button i sorts by key i + 1, so the ranking button passes 1, the same key the constructor starts
// with. The first button that reports a click ends the walk.
int ClickedGuildSortButton(CButton (&buttons)[4], int32_t x, int32_t y) {
    for (int i = 0; i < 4; ++i) {
        if (buttons[i].Update(x, y) != 0) {
            g_GameData.SortGuildList(i + 1);
            return 1;
        }
    }
    return 0;
}

void CreateGuildCloseButton(CButton& button, int32_t x, int32_t y, int32_t closeX,
                            int32_t closeY) {
    // The first three states are the quarters 1 to 3 of the width; the last two are empty.
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    for (int i = 0; i < 3; ++i) {
        rects[i] = {0.25f * static_cast<float>(i), 0.25f * static_cast<float>(i + 1), 0.0f, 1.0f};
    }
    rects[3] = rects[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    button.CreateFromUVHit(x, y, closeX, closeY, 32, 32, 22, 22, nullptr,
                           "Common/button/close.tga", kButtonPush, rects);
}

void CreateGuildListScrollBar(CScrollBar& bar, int32_t x, int32_t y, int32_t scrollX,
                              int32_t scrollY, int32_t length) {
    const auto len = static_cast<float>(length);
    bar.CreateVertical(x, y, static_cast<float>(scrollX), static_cast<float>(scrollY),
                       kScrollWidth, len, kScrollArrow, kScrollArrow, 0.0f, kScrollArrow,
                       kScrollWidth, len - 2.0f * kScrollArrow,
                       StripScrollBarImages("Common/scrollbar.tga"), 4.0f, 4.0f, 1);
}

// The order matters: BuildControls needs the layout's offsets and the centred position. The Update
// call posts the entry states to the dialogue straight away, and its result is not needed.
CGuild::CGuild() {
    ApplyLayout();
    CentreGuildWindow(*this, kWidth, kHeight);
    m_FormImages.Add("Guild/guild_create_message", 0, 0, 0);
    m_FormImages.Add("Guild/text/guild_create_message_01", 64, 39, 1);
    m_FormImages.Add("Guild/text/guild_create_message_02", 64, 105, 1);
    m_ViewImages.Add("Guild/guild_message_input", 0, 0, 0);
    m_ViewImages.Add("Guild/text/guild_message_input_01", 0, 13, 1);
    m_ListImages.Add("Guild/guild_manager_list", 0, 0, 0);
    m_ListImages.Add("Guild/text/guild_master_MainTitie", 109, 8, 1);
    BuildControls();
    PostTalkText(kMsgTalk);
    Update();
    g_GameData.SortGuildList(1);
}

CGuild::~CGuild() {
    // The create form holds the text entry, which would otherwise stay active after the window is
    // gone.
    if (m_nMode == kCreate) {
        EndTextEntry();
    }
    m_pBox.reset();
    m_FormImages.Clear();
    m_ViewImages.Clear();
    m_ListImages.Clear();
}

// The values fill the layout's fields by position, so their order has to match the struct.
// BuildControls and ForEachRow read them.
void CGuild::SetCurrentLayout() {
    m_Layout = {311, 9, 56, 91, 312, 82, 365};
}
void CGuild::SetLayoutA() {
    m_Layout = {559, 14, 69, 110, 563, 97, 355};
}
void CGuild::SetLayoutB() {
    m_Layout = {555, 12, 60, 95, 563, 86, 365};
}

void CGuild::BuildControls() {
    const int32_t x = m_nX, y = m_nY;
    CreateGuildSortButtons(m_SortButtons, x, y, m_Layout.sortY);
    m_CreateOk.CreateDesign(28, 45, 216, 67, GetMsg(kCaptionOk), 0);
    m_CreateCancel.CreateDesign(28, 145, 216, 67, GetMsg(kCaptionCancel), 0);
    m_ViewOk.CreateDesign(28, 95, 115, 67, GetMsg(kCaptionOk), 0);
    m_ViewButton.CreateDesign(28, 217, 454, 91, GetMsg(kCaptionView), 0);
    // The button stays off until PostEntryStates finds a guild selected.
    m_ViewButton.m_bEnabled = 0;
    CreateGuildListScrollBar(m_Scroll, x, y, m_Layout.scrollX, m_Layout.scrollY,
                             m_Layout.scrollLength);
    m_Scroll.SetWheelArea(x + 270, y + 94, 286, 533, 120.0f, 0);
    CreateGuildCloseButton(m_CloseButton, x, y, m_Layout.closeX, m_Layout.closeY);
}

// The buttons and the scroll bar get the window's position with each update and draw, so they
// follow by themselves. The wheel area is stored in screen coordinates and has to be set again.
void CGuild::Place(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    // The wheel turns the list where the window stands.
    m_Scroll.SetWheelArea(x + 270, y + 94, 286, 533, 120.0f, 0);
}

void CGuild::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind != kGuildEntryChosen) {
        return;
    }
    switch (notice.value1) {
        case 1:
            BeginCreate();
            break;
        case 2:
            AskJoin();
            break;
        case 3:
            // A question already on screen is kept. Opening another would change m_nMode and with
            // it what the player's answer does.
            if (!m_pBox) {
                OpenBox(kDissolve, kMsgDissolve);
            }
            break;
        case 4:
            if (!m_pBox) {
                OpenBox(kLeave, kMsgLeave);
            }
            break;
        default:
            break;
    }
}

void CGuild::OpenBox(int32_t mode, int32_t message) {
    m_nMode = mode;
    m_pBox = std::make_unique<ModalMessageBox>(1, 255, GetMsg(message), 0);
}

void CGuild::AskJoin() {
    if (m_pBox) {
        return;
    }
    const GUILD_DATA2* guild = g_GameData.m_GuildRankMap.Find(m_SelectedGuild);
    if (guild == nullptr) {
        return;
    }
    // The name has to be in place before OpenBox, which fetches the message text at once. Clearing
    // the whole buffer first keeps the tail of a longer earlier name from showing.
    std::fill(std::begin(g_MsgParams.ParamP), std::end(g_MsgParams.ParamP), u'\0');
    CopyAnsiToWide(guild->name, g_MsgParams.ParamP);
    OpenBox(kJoin, kMsgJoin);
}

// A player without a guild may create one, and join once a row is selected; a member may only
// dissolve or leave. The view button is only ever switched on here, not off again.
void CGuild::PostEntryStates() {
    const bool selected = m_SelectedGuild != 0;
    if (selected) {
        m_ViewButton.m_bEnabled = 1;
    }
    if (g_GameData.m_GuildPosition == kNoGuild) {
        PostEntryState(1, true);
        PostEntryState(3, false);
        PostEntryState(2, selected);
        PostEntryState(4, false);
    } else {
        PostEntryState(1, false);
        PostEntryState(2, false);
        PostEntryState(3, true);
        PostEntryState(4, true);
    }
}

int CGuild::UpdateBox() {
    // 0 means the box is still waiting, 1 that the player agreed; other answers close it without a
    // request. Update reads no row clicks while the box is open, so a join goes to the guild the
    // question named.
    const int answer = m_pBox->Update();
    if (answer == 0) {
        return 1;
    }
    if (answer == 1) {
        switch (m_nMode) {
            case kDissolve:
                SendGuild_Disband();
                break;
            case kLeave:
                SendGuild_Leave();
                break;
            case kJoin:
                SendGuild_Op0D07(m_SelectedGuild);
                break;
            default:
                break;
        }
    }
    // The question may have been opened over the create form and replaced its mode. The destructor
    // would then no longer end the text entry, so it is ended here.
    EndTextEntry();
    m_nMode = kList;
    m_pBox.reset();
    return 1;
}

// Drawing, hovering and selecting all walk the rows through here, so they agree on which guild
// stands at which height for the current scroll position.
template <class Visit>
void CGuild::ForEachRow(Visit visit) const {
    ForEachGuildRow(m_Scroll.m_fPosition, m_nY + m_Layout.firstRowY, visit);
}

// Row 0 is the first row visited at the current scroll position, not the first guild of the list.
// The result is null when fewer rows are visited.
const GUILD_DATA2* CGuild::RowGuild(int row) const {
    const GUILD_DATA2* found = nullptr;
    int index = 0;
    ForEachRow([&](const GUILD_DATA2& guild, int32_t) {
        if (index++ == row) {
            found = &guild;
        }
    });
    return found;
}

void CGuild::SelectRowUnderMouse() {
    bool hit = false;
    ForEachRow([&](const GUILD_DATA2& guild, int32_t rowY) {
        if (MouseIn(m_nX + kRowLeft, rowY, m_nX + kRowRight, rowY + kRowHeight)) {
            m_SelectedGuild = guild.guildId;
            hit = true;
        }
    });
    if (hit) {
        PlayInterfaceSound(kSoundIdButton);
    }
}

// Returns 2 when the close button was clicked, 1 when the input was taken and 0 otherwise. The
// box, the create form and the message view each return early, so nothing beneath them reacts
// while they are up.
int CGuild::Update() {
    PostEntryStates();
    if (m_pBox) {
        return UpdateBox();
    }
    if (m_nMode == kCreate) {
        UpdateForm();
        return 1;
    }
    if (m_bMessageView != 0) {
        if (m_ViewOk.Update(m_nX + kFormX, m_nY + kFormY) != 0) {
            m_bMessageView = 0;
        }
        return 1;
    }
    if (ClickedGuildSortButton(m_SortButtons, m_nX, m_nY) != 0) {
        return 1;
    }
    if (m_ViewButton.Update(m_nX, m_nY) != 0) {
        m_bMessageView = 1;
        return 1;
    }
    // The list can change size between updates, so the range is set again before the bar moves.
    m_Scroll.SetRange(kListRowsVisible, static_cast<float>(g_GameData.m_GuildRankMap.Size()));
    if (m_Scroll.Update(m_nX, m_nY) != 0) {
        return 1;
    }
    // Selecting a row does not return, so the close button is still updated; the last line then
    // reports the press as taken because it lies inside the window.
    if (FreshLeftPress()) {
        SelectRowUnderMouse();
    }
    if (m_CloseButton.Update(m_nX, m_nY) != 0) {
        return 2;
    }
    return FreshLeftPress() && MouseIn(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight) ? 1 : 0;
}

void CGuild::DrawRows() {
    CRenderDevice& device = CRenderDevice::Get();
    const uint8_t ranked = static_cast<uint8_t>(g_GameData.m_GuildRankedCount);
    ForEachRow([&](const GUILD_DATA2& guild, int32_t rowY) {
        uint8_t r = 130, g = 128, b = 120;
        if (MouseIn(m_nX + kRowLeft, rowY, m_nX + kRowRight, rowY + kRowHeight) && !m_pBox) {
            r = g = b = 170;
        }
        // Tested after the hover so that the selected row stays white under the mouse.
        if (guild.guildId == m_SelectedGuild) {
            r = g = b = 255;
        }
        // Guilds ranked beyond the ranked count show dashes for ranking and points: with a count
        // of 20, ranking 20 shows its numbers and 21 does not.
        if (guild.ranking > ranked) {
            device.PrintTextRGB(m_nX + 23, rowY, r, g, b, "-");
            device.PrintTextRGB(m_nX + 164, rowY, r, g, b, "-");
        } else {
            device.PrintTextRGB(m_nX + 23, rowY, r, g, b, "%3d", guild.ranking);
            device.PrintTextRGB(m_nX + 164, rowY, r, g, b, "%d", guild.points);
        }
        device.PrintTextRGB(m_nX + 54, rowY, r, g, b, "%s", guild.name);
        device.PrintTextRGB(m_nX + 229, rowY, r, g, b, "%s", guild.secondName);
    });
}

// Later parts cover earlier ones, so the form, the box and the message view come after the list.
void CGuild::Draw() {
    m_ListImages.Draw(m_nX, m_nY);
    for (CButton& button : m_SortButtons) {
        button.DrawAt(m_nX, m_nY);
    }
    DrawRows();
    m_Scroll.Draw(m_nX, m_nY);
    m_CloseButton.DrawAt(m_nX, m_nY);
    m_ViewButton.DrawAt(m_nX, m_nY);
    if (m_nMode == kCreate && g_bTextInputActive != 0) {
        DrawForm();
    }
    if (m_pBox) {
        m_pBox->Draw();
    }
    if (m_bMessageView != 0) {
        DrawMessageView();
    }
}

// The message is shown through the shared edit control, which is filled again on each draw.
// BoundedLength keeps the read inside the array when the text has no terminator. If the guild has
// no record the text is left out, but the OK button is still drawn so the view can be closed.
void CGuild::DrawMessageView() {
    const int32_t ox = m_nX + kFormX, oy = m_nY + kFormY;
    m_ViewImages.Draw(ox, oy);
    if (const GUILD_DATA2* guild = g_GameData.m_GuildRankMap.Find(m_SelectedGuild)) {
        SetEditFor(kMessageField, true);
        CRenderDevice& device = CRenderDevice::Get();
        device.HoldCaretHidden();
        const size_t units = BoundedLength(guild->notice, std::size(guild->notice));
        g_Input.m_IMEEdit.SetText(std::u16string_view(guild->notice, units));
        device.DrawEditText(m_nX + 188, m_nY + 190);
    }
    m_ViewOk.DrawAt(ox, oy);
}
