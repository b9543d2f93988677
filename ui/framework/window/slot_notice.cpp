/*
 * Carries notices from the code that raises them to the windows that handle them. PushSlotNotice
 * fills a SLOT_NOTICE and appends it to one shared queue; DeliverSlotNotices takes notices off the
 * front and calls OnNotice on the window at the target index. Ownership moves with the unique_ptr,
 * from the caller into the queue and then to the delivery loop, which frees each notice after its
 * turn.
 */
#include "ui/framework/window/slot_notice.h"

#include "corelibs/qzcommon/singleton.h"
#include "ui/framework/window/window.h"

std::unique_ptr<SLOT_NOTICE> CUIMsgObjMng::NewNotice(int32_t target, int32_t kind, int32_t value1,
                                                     int32_t value2, int32_t value3,
                                                     int32_t value4) {
    auto notice = std::make_unique<SLOT_NOTICE>();
    notice->target = target;
    notice->kind = kind;
    notice->value1 = value1;
    notice->value2 = value2;
    notice->value3 = value3;
    notice->value4 = value4;
    return notice;
}

int CUIMsgObjMng::Push(std::unique_ptr<SLOT_NOTICE> notice) {
    if (!notice) {
        return 0;
    }
    m_Notices.push_back(std::move(notice));
    return 1;
}

std::unique_ptr<SLOT_NOTICE> CUIMsgObjMng::Pop() {
    if (m_Notices.empty()) {
        return nullptr;
    }
    // The pointer is moved out first, because pop_front destroys the element it removes.
    std::unique_ptr<SLOT_NOTICE> first = std::move(m_Notices.front());
    m_Notices.pop_front();
    return first;
}

void CUIMsgObjMng::Clear() {
    m_Notices.clear();
}

CUIMsgObjMng* GetUIMsgObjMng() {
    return qzSingletonNew<CUIMsgObjMng>::GetSingleton();
}

void PushSlotNotice(int32_t target, int32_t kind, int32_t value1, int32_t value2, int32_t value3,
                    int32_t value4) {
    CUIMsgObjMng* queue = qzSingletonNew<CUIMsgObjMng>::CreateSingleton();
    if (queue != nullptr) {
        queue->Push(CUIMsgObjMng::NewNotice(target, kind, value1, value2, value3, value4));
    }
}

void DeliverSlotNotices(std::span<CWindow* const> windows) {
    CUIMsgObjMng* queue = GetUIMsgObjMng();
    if (queue == nullptr) {
        return;
    }
    // A window may push further notices while handling one; they are delivered in this pass.
    while (std::unique_ptr<SLOT_NOTICE> notice = queue->Pop()) {
        const int32_t target = notice->target;
        if (target >= 0 && static_cast<size_t>(target) < windows.size() &&
            windows[static_cast<size_t>(target)] != nullptr) {
            // The notice is already off the queue here, so a handler can push without disturbing
            // the one it reads.
            windows[static_cast<size_t>(target)]->OnNotice(*notice);
        }
    }
}
