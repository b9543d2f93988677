#pragma once
// Extra values of the item records kept in a workbook beside the item table.

class CDataFile;

// Reads data/ExcelXml/ItemAddOptionData.xml into the items of `data` (their CriticalHitDamage);
// rows of type or type id 0 and items the table lacks are skipped. False, without a message,
// when the workbook is missing.
bool LoadItemAddOptionData(CDataFile& data);
