#pragma once
// Warnings before a time-limited item runs out, and the server's expiry notices, as chat lines.
//
// CheckItemExpiryWarnings runs once a frame from the window manager's input pass and looks at the
// items a little more than once a minute: an item of the bags (equipment included) or of the store
// with exactly 5, 30 or 720 whole minutes left gets a warning line.
//
// The server's notices reach the item detail view (window 37) as window message 8 with
// (item type, item type id, number, message id); the view hands them to ShowItemExpiryNotice.

#include <cstdint>

// The window message of an expiry notice.
inline constexpr int32_t kExpiryNoticeKind = 8;

void CheckItemExpiryWarnings();
// The check's clock back to "not started" (tests, and a new game scene).
void ResetItemExpiryWarnings();

// 883/884: the notice; when the item opens an NPC service (special 200) whose skill names the NPC
// being talked to, the service ends (UI mode 0). 885..888: the notice with the number.
void ShowItemExpiryNotice(int32_t itemType, int32_t itemTypeId, int32_t number, int32_t messageId);
