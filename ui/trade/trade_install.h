#pragma once
// The trade area installs itself: the creators of its windows and NPC services and the hooks
// through which the rest of the game reaches them. The shell calls it once at start-up, from its
// list of area installers.

void InstallTradeArea();
