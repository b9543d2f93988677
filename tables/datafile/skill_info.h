#pragma once
// One level of one skill, keyed by (skill id, level). The ten ability types are kept together
// and then the ten ability values, while the file interleaves them.

#include <cstdint>

struct SKILL_INFO {
    uint16_t id;
    uint8_t skilllevel;
    const char* name;  // the text table's strings; never owned
    uint16_t image;
    uint8_t ani;
    uint16_t effect;
    uint8_t toggletype;
    uint16_t sound;
    uint16_t level;
    uint8_t country;
    uint8_t attackfighter;
    uint8_t defensefighter;
    uint8_t patrolrogue;
    uint8_t shootrogue;
    uint8_t attackmage;
    uint8_t defensemage;
    uint8_t grow;
    uint8_t point;
    uint8_t typeshow;
    uint8_t typeattack;
    uint8_t typeeffect;
    uint16_t type;  // the column's value modulo 1000
    uint8_t needweapon[15];
    uint8_t shield;
    uint16_t sp;
    uint16_t mp;
    uint8_t readytime;
    uint16_t resettime;
    uint8_t attackrange;
    uint8_t statetype;
    uint8_t attribtype;
    uint16_t disable;
    uint16_t prevskill;
    uint8_t successtype;
    uint8_t successvalue;
    uint8_t targettype;
    uint8_t applyrange;
    uint8_t multiattack;
    uint16_t keeptime;
    uint8_t weapon1;
    uint8_t weapon2;
    uint8_t weaponvalue;
    uint8_t bag;
    uint16_t arrow;
    uint8_t damagetype;
    uint16_t damage[3];
    uint8_t timedamagetype;
    uint16_t timedamage[3];
    uint16_t adddamage[3];
    uint8_t abilitytype[10];
    uint16_t abilityvalue[10];
    uint16_t heal[3];
    uint16_t timeheal[3];
    uint8_t defencetype;
    uint8_t defencevalue;
    uint8_t limithp;
    uint8_t fixrange;
    uint16_t changetype;
    uint16_t changelevel;
    uint8_t tacticzonebound;  // always 0 for the skills of non-player characters
    const char* text;
};
