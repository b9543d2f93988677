#pragma once
// Slot notices: what handlers and windows queue for another window ("an item was picked for
// you", "a guide step was reached"). The window manager delivers the queue once per frame, in
// order, to the window registered under each notice's target id.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>

class CWindow;

// A bag or slot field of 255 means "none".
inline constexpr int32_t kNoticeNone = 255;

struct SLOT_NOTICE {
    int32_t target = 0;  // id of the receiving window in the window manager's table
    int32_t kind = 0;    // what happened, in the receiving window's terms
    int32_t value1 = 0;  // as a rule the bag
    int32_t value2 = 0;  // as a rule the slot
    int32_t value3 = 0;
    int32_t value4 = 0;
    int32_t reserved = 0;
};

// The program-wide notice queue, created at initialisation through qzSingletonNew.
class CUIMsgObjMng {
public:
    CUIMsgObjMng() = default;
    ~CUIMsgObjMng() { Clear(); }
    CUIMsgObjMng(const CUIMsgObjMng&) = delete;
    CUIMsgObjMng& operator=(const CUIMsgObjMng&) = delete;

    // A notice with those fields; the caller owns it until it is pushed.
    static std::unique_ptr<SLOT_NOTICE> NewNotice(int32_t target, int32_t kind, int32_t value1,
                                                  int32_t value2, int32_t value3, int32_t value4);
    // Appends to the queue, which then owns the notice. A null notice is ignored (0).
    int Push(std::unique_ptr<SLOT_NOTICE> notice);
    // The oldest notice, taken off the queue; null when it is empty.
    std::unique_ptr<SLOT_NOTICE> Pop();
    void Clear();
    size_t Count() const { return m_Notices.size(); }

private:
    std::deque<std::unique_ptr<SLOT_NOTICE>> m_Notices;
};

// The program's queue; null before initialisation and after shutdown.
CUIMsgObjMng* GetUIMsgObjMng();
// Pushes a new notice to the program's queue (creating it when needed); what state handlers
// call.
void PushSlotNotice(int32_t target, int32_t kind, int32_t value1, int32_t value2, int32_t value3,
                    int32_t value4);

// Empties the program's queue: each notice goes to the OnNotice of the window at its target
// index of the table; a target outside the table or without a window drops the notice.
void DeliverSlotNotices(std::span<CWindow* const> windows);
