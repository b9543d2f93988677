// The mail box's drawing: its images and buttons, the labels, the page's rows and the selected
// mail's details with its attachments and their tooltip.

#include <string>

#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "state/date_time.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/social/mail_box_window.h"
#include "ui/social/mail_record.h"

namespace {

constexpr int32_t kStyleHeader = 17;
constexpr int32_t kStyleLabel = 3;
constexpr int32_t kStyleValue = 4;
constexpr int32_t kStyleNumber = 5;
constexpr int32_t kStyleExpiredText = 33;
constexpr int32_t kStyleExpiredDays = 34;
constexpr size_t kRowTextChars = 9;
constexpr size_t kDetailTextChars = 15;
constexpr int32_t kTooltipKind = 100;  // no worn item beside it
constexpr uint32_t kWhite = 0xFFFFFFFFu;

std::u16string Msg(int32_t id) {
    const char16_t* text = GetMsgW(id);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::u16string Number(int64_t value) {
    const std::string digits = std::to_string(value);
    // The digits and the minus sign are ASCII, so widening them one by one gives valid UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

// A caption style of the table; white with a black stroke where the table has none.
ButtonTextStyle Style(int32_t index) {
    ButtonTextStyle style{kWhite, 0xFF000000u, 0, kTextStyleOutlined};
    CButtonTextSetting::GetInstance().GetStyle(index, style);
    return style;
}

void Text(int32_t x, int32_t y, const std::u16string& text, int32_t style) {
    CRenderDevice::Get().DrawTextInStyleW(x, y, text.c_str(), Style(style));
}

// Centred on the box's centre point.
void CentredText(int32_t x, int32_t y, int32_t width, int32_t height, const std::u16string& text,
                 int32_t style) {
    // Style returns a copy, so adding the centring flag does not change the table's entry.
    ButtonTextStyle s = Style(style);
    s.flags |= kTextStyleCentered;
    CRenderDevice::Get().DrawTextInStyleW(x + width / 2, y + height / 2, text.c_str(), s);
}

}  // namespace

// The order sets what covers what: background and buttons first, then labels, rows and details,
// and the message box on top of them.
void CSheetMailBoxWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    for (CButton* button :
         {&m_CloseButton, &m_DeleteButton, &m_TakeButton, &m_PrevButton, &m_NextButton}) {
        button->DrawAt(m_nX, m_nY);
    }
    DrawLabels();
    // BeginWait sets this flag when it empties the mail map, and the list notice clears it. Until
    // then there are no rows or details to show.
    if (m_LoadingPage == 0) {
        // The list goes first because it drops a selection that has expired, so the details drawn
        // in the same frame no longer show that mail.
        DrawList();
        DrawDetails();
    }
    if (m_pMessageBox) {
        m_pMessageBox->Draw();
    }
}

void CSheetMailBoxWindow::DrawLabels() {
    CentredText(m_nX + 20, m_nY + 51, 141, 15, Msg(12028), kStyleHeader);
    CentredText(m_nX + 164, m_nY + 51, 47, 15, Msg(13631), kStyleHeader);
    Text(m_nX + 240, m_nY + 53, Msg(13625), kStyleLabel);
    Text(m_nX + 240, m_nY + 77, Msg(13626), kStyleLabel);
    Text(m_nX + 240, m_nY + 101, Msg(13627), kStyleLabel);
    Text(m_nX + 42, m_nY + 357, Msg(13628), kStyleLabel);
    CentredText(m_nX + 305, m_nY + 141, 122, 14, Msg(13629), kStyleNumber);
    CentredText(m_nX + 85, m_nY + 319, 62, 14, PageText(), kStyleNumber);
}

void CSheetMailBoxWindow::DrawList() {
    const std::vector<const MAILBOX_DATA*> rows = PageRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const MailRecordView mail = ReadMailRecord(*rows[i]);
        const int32_t dy = kRowStep * static_cast<int32_t>(i);
        const bool never = MailNeverExpires(mail.expiry);
        // The 0 for a mail without expiry is only a filler; the test below checks `never` first,
        // so such a mail does not count as expired.
        const int64_t days = never ? 0 : MailDaysLeft(mail.expiry);
        const bool expired = !never && days <= 0;
        // Drawing changes state here. m_ExpiredSeen makes the next use of the page buttons start
        // again at the first page, and clearing the selection lets EnableButtons switch off delete
        // and take.
        if (expired) {
            m_ExpiredSeen = 1;
            if (mail.id == m_SelectedId) {
                m_SelectedId = 0;
            }
        }
        // The corners take an eighth of the 32 pixel image, 4 pixels on each side, and the part
        // between them fills the rest of the row.
        if (mail.id == m_SelectedId && m_SelectionImage.IsLoaded()) {
            m_SelectionImage.DrawNineSlice(kWhite, m_nX + kListX, m_nY + kListY + dy, kRowWidth,
                                           kRowHeight, 0.0f, 0.125f, 0.875f, 1.0f, 0.0f, 0.125f,
                                           0.875f, 1.0f);
        }
        // An expired mail gets the read icon even if it was never opened.
        const CSpriteImage& icon = mail.read != 0 || expired ? m_ReadIcon : m_UnreadIcon;
        if (icon.IsLoaded()) {
            icon.Draw(m_nX + 19, m_nY + 76 + dy);
        }
        Text(m_nX + 40, m_nY + 79 + dy, ShortenMailText(mail.text2, kRowTextChars),
             expired ? kStyleExpiredText : kStyleLabel);
        if (never) {
            if (m_NoExpiryIcon.IsLoaded()) {
                m_NoExpiryIcon.Draw(m_nX + 177, m_nY + 78 + dy);
            }
        } else {
            // Days already past are negative, so an expired mail shows 0 instead.
            CentredText(m_nX + 164, m_nY + 79 + dy, 46, 14,
                        Number(expired ? 0 : days) + Msg(13632),
                        expired ? kStyleExpiredDays : kStyleNumber);
        }
    }
}

void CSheetMailBoxWindow::DrawDetails() {
    // Hidden before anything else, so a tooltip from the frame before does not stay when the
    // selection or the hovered item is gone.
    m_HoverTip.m_bShown = 0;
    const MAILBOX_DATA* selected = SelectedMail();
    if (selected == nullptr) {
        return;
    }
    const MailRecordView mail = ReadMailRecord(*selected);
    constexpr int32_t kValueX = 316 + 166;
    Text(m_nX + kValueX, m_nY + 53, mail.text1, kStyleValue);
    Text(m_nX + kValueX, m_nY + 77, ShortenMailText(mail.text2, kDetailTextChars), kStyleValue);
    plat::CalendarTime date{};
    // The date is stored packed and has to be split before year, month and day can be joined with
    // their unit texts.
    UnpackDateTime(mail.date, date);
    Text(m_nX + kValueX, m_nY + 101,
         Number(date.year) + Msg(13622) + Number(date.month) + Msg(13623) + Number(date.day) +
             Msg(13624),
         kStyleValue);

    const int32_t mx = MouseX(), my = MouseY();
    for (int i = 0; i < kMailAttachmentSlots; ++i) {
        const MailAttachment& slot = mail.attachments[static_cast<size_t>(i)];
        // A skipped slot keeps its place in the grid, because the position comes from the slot
        // index; the attachments after it do not move up.
        if (slot.hidden != 0 || slot.itemId == 0) {
            continue;
        }
        const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfoById(slot.itemId);
        // An item the data file does not know, or one of type 0, has no icon to draw and gets no
        // tooltip either.
        if (info == nullptr || info->itemtype == 0) {
            continue;
        }
        // The remainder gives the column and the quotient the row: in a grid five wide, slot 7
        // would sit in column 2 of row 1.
        const int32_t x = m_nX + kGridX + kGridStep * (i % kGridColumns);
        const int32_t y = m_nY + kGridY + kGridStep * (i / kGridColumns);
        DrawIconWithCount(kWhite, x, y, info->itemtype, info->itemtypeid,
                          static_cast<int32_t>(slot.count), 0, 1);
        // The borders count as inside. If two icons both contain the mouse, the later slot wins,
        // since it overwrites the tip's item.
        if (mx >= x && mx <= x + kIconSize && my >= y && my <= y + kIconSize) {
            m_HoverTip.m_bShown = 1;
            m_HoverTip.m_byItemType = info->itemtype;
            m_HoverTip.m_byItemTypeId = info->itemtypeid;
        }
    }
    // Drawn after the loop so that the icons of later slots do not cover the tooltip.
    if (m_HoverTip.m_bShown != 0) {
        ShowItemTooltip(&m_HoverTip, 0, 255, 255, -1, kTooltipKind, nullptr);
    }
}
