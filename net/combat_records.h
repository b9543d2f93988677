#pragma once
// The records that the decoders of the player-action, combat and monster messages hand to the
// handler, named after their message. Fields keep the wire order and are numbered from 1.

#include <cstdint>

#include "net/world_records.h"

// 0x0502.
struct MSG_0502 {
    uint8_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;
    uint16_t value4 = 0;
    uint16_t value5 = 0;
    uint16_t value6 = 0;
};

// 0x0507.
struct MSG_0507 {
    uint32_t value1 = 0;
    uint8_t values2to5[4] = {};
    uint8_t block6[27] = {};
    uint8_t block7[24] = {};
};

// 0x050D.
struct MSG_050D {
    uint32_t value1 = 0;
    uint16_t value2 = 0;
    uint8_t value3 = 0;
};

// 0x0511, the skill result on a character, and 0x0541, the untargeted skill result: one record.
struct MSG_0511 {
    uint8_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;
    uint16_t value4 = 0;
    uint8_t value5 = 0;
    uint16_t value6 = 0;
    uint16_t value7 = 0;
    uint16_t value8 = 0;
    uint8_t value9 = 0;
};

// 0x0518.
struct MSG_0518 {
    uint8_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;
    uint16_t value4 = 0;
    uint8_t value5 = 0;
    uint16_t values6to11[6] = {};
};

// 0x051D.
struct MSG_051D {
    uint32_t value1 = 0;
    uint8_t value2 = 0;
    uint32_t value3 = 0;
    uint32_t value4 = 0;
};

// 0x0534.
struct MSG_0534 {
    uint32_t value1 = 0;
    uint16_t value2 = 0;
    uint8_t value3 = 0;
};

// 0x0536.
struct MSG_0536 {
    uint32_t value1 = 0;
    uint8_t value2 = 0;
};

// 0x0537.
struct MSG_0537 {
    uint32_t value1 = 0;
    uint16_t value2 = 0;
    uint16_t value3 = 0;
    uint8_t value4 = 0;
};

// 0x0540.
struct MSG_0540 {
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint16_t value3 = 0;
    uint8_t value4 = 0;
};

// 0x0541: the record of 0x0511.
using MSG_0541 = MSG_0511;

// 0x055C.
struct MSG_055C {
    VALUE_GROUP groups1[15];
};

// 0x0601.
struct MSG_0601 {
    uint32_t value1 = 0;
    uint8_t value2 = 0;
    uint16_t value3 = 0;
    uint32_t value4 = 0;
    uint32_t value5 = 0;
};

// 0x0523: at most 255 UTF-16 units, kept terminated.
constexpr uint32_t kMsg0523TextCapacity = 255;
