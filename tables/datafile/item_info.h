#pragma once
// One item kind of the item table, keyed by (item type, type id). Column fields hold the low
// bytes of their cells; the ride, pet and lapis fields are moved out of the columns the table
// reuses for those kinds.

#include <cstdint>

struct ITEM_INFO {
    const char* name;  // the text table's strings; never owned
    const char* text;
    uint8_t itemtype;
    uint8_t itemtypeid;
    uint8_t image;
    uint8_t icon;
    uint16_t level;
    uint8_t country;
    uint8_t attackfighter;
    uint8_t defensefighter;
    uint8_t patrolrogue;
    uint8_t shootrogue;
    uint8_t attackmage;
    uint8_t defensemage;
    uint8_t grow;
    uint16_t str;
    uint16_t dex;
    uint16_t rec;
    uint16_t intel;  // the "int" column
    uint16_t wis;
    uint32_t luc;
    uint16_t vg;
    uint8_t og;
    uint8_t ig;
    uint16_t range;
    uint8_t attacktime;
    uint8_t attrib;
    uint8_t special;
    uint8_t slot;
    uint16_t quality;
    uint16_t effect[4];
    uint16_t consthp;
    uint16_t constsp;
    uint16_t constmp;
    uint16_t conststr;
    uint16_t constdex;
    uint16_t constrec;
    uint16_t constint;
    uint16_t constwis;
    uint16_t constluc;
    uint8_t speed;
    uint8_t exp;
    uint32_t buy;
    uint32_t sell;
    uint16_t grade;
    uint16_t drop;
    uint8_t server;
    uint8_t count;  // the most items one inventory slot holds
    uint32_t duration;
    uint8_t extduration;
    uint8_t secoption;
    uint8_t optionrate;
    uint8_t buymethod;
    uint8_t maxlevel;
    uint8_t weaponpart;
    uint8_t dyeingtype;
    uint8_t arg3;
    uint8_t arg4;
    uint8_t usecontype;
    uint32_t useconvar;
    uint32_t moneytype;
    uint32_t itemskill;
    uint32_t itemupgrade;
    uint32_t arg10;
    uint32_t genecount;
    uint32_t arg12;
    uint32_t spellbookexp;
    uint32_t spellbookdurability;
    uint32_t casttime;
    // Rides and transformations (item types 42 and 125).
    uint32_t ridemodel;
    uint32_t rideparam;
    uint32_t rideparams[4];
    uint32_t ridekind;
    uint32_t ridevalue;
    uint32_t ridetransform;  // 0 for a ride
    float ridescale;
    // Pets (item types 121 and 122): the pet's monster id.
    uint32_t petmonster;
    // Lapis (item types 30 and 98) and item type 95.
    uint32_t lapisarg;
    // Written by the item add-option table after loading.
    uint32_t CriticalHitDamage;
};
