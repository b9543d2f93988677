#pragma once
// The class field a lapis or a lapisian must carry to go with an item of a type group: weapons
// ask for `level`, each armour group for its class column, pets for `arg4`; groups that ask for
// none take any.

#include <cstdint>

struct ITEM_INFO;

// `petGroups` 1: group 121 asks for `arg4`; 2: groups 121 and 122 do.
bool LapisFieldFitsGroup(const ITEM_INFO& info, uint8_t group, int32_t petGroups);
