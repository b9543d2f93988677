/*
 * Copies one extra value per workbook row into item records that already exist, so the item table
 * has to be loaded first.
 */
#include "tables/datafile/item_add_option.h"

#include "tables/datafile/data_file.h"
#include "tables/excelxml/excel_xml_reader.h"
#include "tables/sdata/table_file.h"

bool LoadItemAddOptionData(CDataFile& data) {
    ExcelXmlReader reader;
    if (!reader.Open("data/ExcelXml/ItemAddOptionData.xml")) {
        ReportTableNotLoaded("data/ExcelXml/ItemAddOptionData.xml");
        return false;
    }
    // The row count is itself a valid row number, hence <=; rows 1 and 2 are never read.
    for (int32_t row = 3; row <= reader.GetRowCount(); ++row) {
        int32_t type = 0;
        reader.GetInt("Type", type, row);
        if (type == 0) {
            continue;
        }
        int32_t typeId = 0;
        reader.GetInt("TypeID", typeId, row);
        if (typeId == 0) {
            continue;
        }
        int32_t criticalHitDamage = 0;
        reader.GetInt("CriticalHitDamage", criticalHitDamage, row);
        // The type is cut to its low byte: 298 would look up type 42.
        if (ITEM_INFO* item = data.EditItemInfo(static_cast<uint8_t>(type), typeId)) {
            item->CriticalHitDamage = static_cast<uint32_t>(criticalHitDamage);
        }
    }
    return true;
}
