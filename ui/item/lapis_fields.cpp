/*
 * Picks, by group number, the one ITEM_INFO column that must be non-zero: the range 1 to 15 is
 * tested first, the rest by the switch. Groups 17 and 32 share attackfighter, for example, while
 * group 24 reaches the default and passes.
 */
#include "ui/item/lapis_fields.h"

#include "tables/datafile/item_info.h"

bool LapisFieldFitsGroup(const ITEM_INFO& info, uint8_t group, int32_t petGroups) {
    if (group >= 1 && group <= 15) {
        return info.level != 0;
    }
    switch (group) {
        case 16:
        case 31:
            return info.country != 0;
        case 17:
        case 32:
            return info.attackfighter != 0;
        case 18:
        case 33:
            return info.defensefighter != 0;
        case 19:
        case 34:
            return info.patrolrogue != 0;
        case 20:
        case 35:
            return info.shootrogue != 0;
        case 21:
        case 36:
            return info.attackmage != 0;
        case 22:
            return info.defensemage != 0;
        case 23:
            return info.grow != 0;
        case 40:
            return info.str != 0;
        case 121:
            return info.lapisarg != 0;
        case 122:
            // With petGroups 1 this group passes whatever the item holds; with 2 it needs
            // lapisarg, as group 121 does.
            return petGroups < 2 || info.lapisarg != 0;
        default:
            return true;
    }
}
