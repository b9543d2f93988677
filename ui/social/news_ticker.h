#pragma once
// The news ticker: server announcements and the chat log's notice lines shown one after another
// in a band near the top of the screen. Each notice fades in, waits, scrolls left when it is
// wider than its band, waits again and fades out; how it looks and moves is its notice type's
// row of the GM notice table (g_ExcelXmlData.m_NoticeStyles). The window manager advances it
// first in its frame, draws it last among its overlays and releases its images when it goes.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "app/render/sprite_image.h"

// The notice type of every local notice (the chat log's notice lines).
inline constexpr int32_t kLocalNoticeType = 9999;
// The kind of a server notice.
inline constexpr int32_t kServerNoticeKind = 11;

struct NewsNotice {
    int32_t kind = kServerNoticeKind;  // 11 server; a local notice's chat line type (10, 15)
    int32_t type = 0;                  // the notice type's row
    std::u16string text;
    float elapsed = 0.0f;     // grows while the notice is first in its queue
    float stateStart = 0.0f;  // the clock at queueing; the end of the scrolling later
    float x = 0.0f;
    float alpha = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    // 0 queued, 1 fading in, 2 first wait, 3 scrolling, 4 second wait, 5 fading out, 6 done.
    int32_t state = 0;
};

struct NewsTickerState {
    std::list<NewsNotice> serverQueue;
    std::list<NewsNotice> localQueue;
    // Background images by path; an entry emptied by the release loads again on its next use.
    std::map<std::string, std::unique_ptr<CSpriteImage>> iconCache;
    float lastClock = 0.0f;  // the application clock at the previous update
};

NewsTickerState& NewsTicker();
// Both queues, the cache and the clock back to their start (tests).
void ResetNewsTicker();

// A server notice of a notice type; the ticker's sound plays first.
void AddNewsNotice(const char16_t* text, int32_t type);
// A chat-log notice line of chat line type `kind`; it reaches the log when it starts to show.
void AddLocalNewsNotice(const char16_t* text, int32_t kind);
void UpdateNewsTicker();
void RenderNewsTicker();
void ReleaseNewsTickerIcons();
// The cached background image of a path, loaded on first use (it may hold no texture).
CSpriteImage* GetNewsTickerIcon(const std::string& path);
// One step of a notice; false once it is finished (or its type lost its row).
bool AdvanceNewsNotice(NewsNotice& notice, float dt);
void MeasureNewsNotice(NewsNotice& notice);
