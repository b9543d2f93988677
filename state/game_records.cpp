#include "state/game_records.h"

void DeletePartyBuffVector(PARTY_DATA* member) {
    if (member == nullptr) {
        return;
    }
    member->buffs.DeleteAll();
    delete member;
}

void ClearPartyBuffMap(CMap<unsigned long, PARTY_DATA>& map) {
    // The member's destructor frees its buffs; emptying the map deletes each member once.
    map.RemoveAll();
}
