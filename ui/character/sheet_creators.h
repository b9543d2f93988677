#pragma once
// The creators of the three character sheets: status, skills and behaviours.

class CWindowCreators;

void RegisterCharacterSheets(CWindowCreators& creators);
