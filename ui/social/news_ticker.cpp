/*
 * Runs two independent queues of notices, one for the server and one for local lines, and shows
 * the front notice of each. Queue stamps, measures and appends a notice; UpdateNewsTicker then
 * turns the application clock into a time step and moves each front notice through its states, and
 * RenderNewsTicker draws what that left. Position, colour and timing come from the style row,
 * which is looked up again at each step and not stored in the notice. The queues, the clock and
 * the image cache live in the one object that NewsTicker returns.
 */
#include "ui/social/news_ticker.h"

#include <algorithm>
#include <cstring>

#include "app/program/program_state.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "app/sound/sound_manager.h"
#include "state/chat_add.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/text/chat_log.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"

namespace {

using namespace plat::gfx;

constexpr const char* kTickerSound = "ui_news001.wav";
constexpr const char* kIconFolder = "data/interface";
constexpr int32_t kNoticeLineType = 11;
constexpr int32_t kNoticeMessage = 356;
// Text is kept this far inside the band's edges.
constexpr float kInnerMargin = 5.0f;
constexpr float kFadeRate = 2.0f;

// Null when the type has no row. Queue, AdvanceNewsNotice and Render each handle that case, so a
// notice can outlive its row.
const GmNoticeStyle* StyleOf(int32_t type) {
    const auto& styles = g_ExcelXmlData.m_NoticeStyles;
    const auto it = styles.find(type);
    return it != styles.end() ? &it->second : nullptr;
}

// The band of a row on the current screen: width, centre and left edge.
struct Band {
    float width;
    float centre;
    float left;
    float right() const { return centre + width / 2.0f; }
};

// widthScreenRate is a percentage of the screen width: 50 on a screen 1024 wide gives width 512,
// centre 512 and left edge 256. It is computed afresh on each call, so a changed screen width
// takes effect at once.
Band BandOf(const GmNoticeStyle& style) {
    const float width =
        static_cast<float>(style.widthScreenRate) * 0.01f * static_cast<float>(g_nScreenWidth);
    const auto centre = static_cast<float>(g_nScreenWidth / 2);
    return {width, centre, centre - width / 2.0f};
}

// The comparison is strict: in a band of 512 the usable width is 502, so a text of 501 fits and
// one of 502 scrolls.
bool Fits(const Band& band, const NewsNotice& notice) {
    return band.width - 2.0f * kInnerMargin > static_cast<float>(notice.width);
}

void PlayTickerSound() {
    g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, kTickerSound, CSoundManager::kRange2D);
}

// The text goes to the log as message 356, the text as its wide parameter <b>: the server's
// notices fill the same tag of the same message (0xF106, 0xF906), so the line names this notice,
// not the one before.
void SetNoticeParam(const std::u16string& text) {
    char16_t(&param)[std::size(g_MsgParams.ParamB)] = g_MsgParams.ParamB;
    // One unit is held back for the terminator; a longer text is cut to the size of the parameter.
    const size_t n = std::min(text.size(), std::size(param) - 1);
    std::copy_n(text.begin(), n, param);
    param[n] = u'\0';
}

void LogAsNoticeMessage(const std::u16string& text) {
    SetNoticeParam(text);
    AddChatMsg(kNoticeMessage, kNoticeLineType, kNoticeLineType);
}

// The sound plays in either case. A type without a style row is never queued: its text goes
// straight to the log. A null text counts as empty.
void Queue(std::list<NewsNotice>& queue, const char16_t* text, int32_t kind, int32_t type) {
    PlayTickerSound();
    const std::u16string wide = text != nullptr ? std::u16string(text) : std::u16string();
    if (StyleOf(type) == nullptr) {
        LogAsNoticeMessage(wide);
        return;
    }
    NewsNotice notice;
    notice.kind = kind;
    notice.type = type;
    notice.text = wide;
    notice.elapsed = NewsTicker().lastClock;
    // Both times start equal and elapsed grows only at the front of the queue, so time spent
    // behind other notices does not use up the first wait. That wait does include the fade-in:
    // with a rollingStartDelay of 3, it ends once the notice has been in front for more than 3
    // seconds.
    notice.stateStart = notice.elapsed;
    MeasureNewsNotice(notice);
    queue.push_back(std::move(notice));
}

// Takes one step per update. After a removal the next notice starts on the following update.
void AdvanceFront(std::list<NewsNotice>& queue, float dt) {
    if (!queue.empty() && !AdvanceNewsNotice(queue.front(), dt)) {
        queue.pop_front();
    }
}

void Render(const NewsNotice& notice) {
    const GmNoticeStyle* style = StyleOf(notice.type);
    if (style == nullptr) {
        return;
    }
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    const Band band = BandOf(*style);
    const auto alphaByte = static_cast<uint32_t>(notice.alpha * 255.0f);
    const Color textColour = alphaByte << 24 |
                             static_cast<uint32_t>(style->textColorR & 0xFF) << 16 |
                             static_cast<uint32_t>(style->textColorG & 0xFF) << 8 |
                             static_cast<uint32_t>(style->textColorB & 0xFF);
    const CSpriteImage* icon = GetNewsTickerIcon(style->backgroundImagePath);
    if (icon != nullptr && icon->IsLoaded()) {
        const auto w = static_cast<int32_t>(std::min(static_cast<float>(notice.width), band.width));
        if (device != nullptr) {
            device->SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
        }
        // The background is centred on the band and reaches 55 pixels past the text on both sides:
        // with w 300 and centre 512 it starts at 307 and is 410 wide, ending at 717.
        const int32_t left = static_cast<int32_t>(band.centre) - (w + 10) / 2 - 50;
        icon->DrawNineSlice(alphaByte << 24 | 0x00FFFFFFu, left, style->yMargin, w + 110,
                            notice.height + 8, 0.0f, 0.2f, 0.8f, 1.0f, 0.0f, 0.2f, 0.8f, 1.0f);
    }
    if (device != nullptr) {
        // A scrolling text is wider than the band, so it is clipped to the inner margins: a band
        // from 256 to 768 shows 261 to 763. The background is drawn before this and is not
        // clipped.
        device->SetScissorRect(Rect{static_cast<int32_t>(band.left + kInnerMargin), 0,
                                    static_cast<int32_t>(band.left + band.width - kInnerMargin),
                                    g_nScreenHeight});
        device->SetRenderState(RenderState::ScissorTestEnable, 1u);
    }
    rd.DrawTextLargeShadowedW(static_cast<int32_t>(notice.x), style->yMargin + 5, textColour,
                              notice.text.c_str());
    if (device != nullptr) {
        // The test must be switched off again, or later drawing would be clipped to this band too.
        device->SetRenderState(RenderState::ScissorTestEnable, 0u);
    }
}

}  // namespace

NewsTickerState& NewsTicker() {
    static NewsTickerState ticker;
    return ticker;
}

void ResetNewsTicker() {
    NewsTicker() = NewsTickerState{};
}

void AddNewsNotice(const char16_t* text, int32_t type) {
    Queue(NewsTicker().serverQueue, text, kServerNoticeKind, type);
}

void AddLocalNewsNotice(const char16_t* text, int32_t kind) {
    Queue(NewsTicker().localQueue, text, kind, kLocalNoticeType);
}

void MeasureNewsNotice(NewsNotice& notice) {
    CRenderDevice& rd = CRenderDevice::Get();
    TextExtent extent{};
    // At most the measuring limit; a longer text is measured by its start.
    const int n = static_cast<int>(std::min<size_t>(notice.text.size(), 2047));
    rd.MeasureTextW(notice.text.c_str(), n, &extent, kFontLargeBold);
    // No extent at all for a text that is not empty means the large font gave no measure, so the
    // default font is tried. An empty text keeps its zero size.
    if (extent.width == 0 && extent.height == 0 && n > 0) {
        rd.MeasureTextW(notice.text.c_str(), n, &extent, kFontDefault);
    }
    notice.width = extent.width;
    notice.height = extent.height;
}

// Makes at most one state change per call, and false tells AdvanceFront to drop the notice. The
// text is logged in state 0, so the log line appears as the notice starts to show, not when it is
// queued.
bool AdvanceNewsNotice(NewsNotice& notice, float dt) {
    const GmNoticeStyle* style = StyleOf(notice.type);
    if (style == nullptr) {
        return false;
    }
    notice.elapsed += dt;
    const Band band = BandOf(*style);
    switch (notice.state) {
        case 0:
            notice.x = Fits(band, notice) ? band.centre - static_cast<float>(notice.width / 2)
                                          : band.left + kInnerMargin;
            notice.state = 1;
            if (notice.kind == 10) {
                AddChatLineW(notice.text.c_str(), kNoticeLineType, kNoticeLineType);
            } else {
                LogAsNoticeMessage(notice.text);
            }
            break;
        case 1:
            if (notice.alpha < 0.99f) {
                // At 2.0 per second the fade takes half a second. With steps of 0.1 s alpha
                // reaches 1 on the fifth, and the sixth moves on to the wait.
                notice.alpha = std::min(notice.alpha + kFadeRate * dt, 1.0f);
            } else {
                notice.alpha = 1.0f;
                notice.state = 2;
            }
            break;
        case 2:
            if (notice.elapsed - notice.stateStart > style->rollingStartDelay) {
                notice.state = 3;
            }
            break;
        case 3:
            if (Fits(band, notice)) {
                notice.state = 4;
                notice.stateStart = notice.elapsed;
            } else {
                notice.x -= static_cast<float>(style->rollingSpeed) * dt;
                // Scrolling stops when the end of the text reaches the inner right edge. In a band
                // from 256 to 768, a text of 700 starts at 261 and stops at 63 or just below,
                // having moved about 198 pixels.
                if (band.right() - kInnerMargin >= notice.x + static_cast<float>(notice.width)) {
                    notice.state = 4;
                    // Restarting the mark here makes the second wait count from the end of the
                    // scrolling.
                    notice.stateStart = notice.elapsed;
                }
            }
            break;
        case 4:
            if (notice.elapsed - notice.stateStart > style->rollingEndDelay) {
                notice.state = 5;
            }
            break;
        case 5:
            if (notice.alpha > 0.01f) {
                notice.alpha = std::max(notice.alpha - kFadeRate * dt, 0.0f);
            } else {
                notice.alpha = 0.0f;
                // This call still returns true; the next one falls to the default case and ends
                // the notice.
                notice.state = 6;
            }
            break;
        default:
            return false;
    }
    return true;
}

void UpdateNewsTicker() {
    NewsTickerState& ticker = NewsTicker();
    // Both queues get the same step. A long gap between two updates reaches the front notices as
    // one large step.
    const float dt = g_fAppTime - ticker.lastClock;
    ticker.lastClock = g_fAppTime;
    AdvanceFront(ticker.serverQueue, dt);
    AdvanceFront(ticker.localQueue, dt);
}

void RenderNewsTicker() {
    NewsTickerState& ticker = NewsTicker();
    if (!ticker.serverQueue.empty()) {
        Render(ticker.serverQueue.front());
    }
    if (!ticker.localQueue.empty()) {
        Render(ticker.localQueue.front());
    }
}

// The cache owns the image; the pointer is valid only until ReleaseNewsTickerIcons or
// ResetNewsTicker.
CSpriteImage* GetNewsTickerIcon(const std::string& path) {
    std::unique_ptr<CSpriteImage>& entry = NewsTicker().iconCache[path];
    if (!entry) {
        // First use, or the first use after a release: a failed load stays cached without a
        // texture and is not tried again until the next release.
        entry = std::make_unique<CSpriteImage>();
        entry->Load(kIconFolder, path.c_str(), 64, 64);
    }
    return entry.get();
}

void ReleaseNewsTickerIcons() {
    for (auto& [path, image] : NewsTicker().iconCache) {
        if (image) {
            image->Release();
            // The path stays in the map with an empty pointer, which GetNewsTickerIcon takes as a
            // cue to load again.
            image.reset();
        }
    }
}
