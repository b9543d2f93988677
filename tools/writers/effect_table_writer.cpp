/*
 * Writes the whole table in one pass, row by row in the order given, and passes the file's version
 * down to each entry so that its tail matches. Rows must come in rising index order for the gaps
 * between them to be filled.
 */
#include "tools/writers/effect_table_writer.h"

#include "tools/writers/packet_writer.h"

namespace velmor::test {

namespace {

void I32(PacketWriter& w, int32_t value) {
    w.U32(static_cast<uint32_t>(value));
}

void Entry(PacketWriter& w, const EffectTableEntrySpec& e, int32_t version) {
    I32(w, e.rate);
    w.F32(e.speedVariation);
    I32(w, e.blendMode);
    I32(w, e.kind);
    I32(w, e.lifetime);
    w.F32(e.alpha);
    // Counts UTF-16 units, not bytes or characters, so a surrogate pair adds 2.
    I32(w, e.nameUnits.value_or(static_cast<int32_t>(e.textureName.size())));
    for (char16_t unit : e.textureName) {
        w.U16(static_cast<uint16_t>(unit));
    }
    w.U8(e.colour[0]).U8(e.colour[1]).U8(e.colour[2]);
    w.F32(e.offset[0]).F32(e.offset[1]).F32(e.offset[2]);
    w.F32(e.radius).F32(e.halfSize).U8(e.attached).F32(e.angularSpeed);
    if (version > 2) {
        w.F32(e.sizeVariation);
    }
    if (version > 3) {
        w.F32(e.rise);
    }
    if (version > 5) {
        I32(w, e.reserved);
    }
}

}  // namespace

std::vector<uint8_t> WriteEffectTable(const EffectTableSpec& spec) {
    PacketWriter w;
    I32(w, spec.version);
    for (int i = 0; i < 6; ++i) {
        w.U16(0);
    }
    I32(w, spec.rowCount.value_or(static_cast<int32_t>(spec.rows.size())));
    int32_t slot = 0;
    for (const EffectTableRowSpec& row : spec.rows) {
        // Rows 2 and 4 with gapIndex -1 give -1, -1, 2 and body, -1, 4 and body; no gaps follow
        // the last row.
        for (; slot < row.index; ++slot) {
            I32(w, spec.gapIndex);
        }
        slot = row.index + 1;
        I32(w, row.index);
        I32(w, row.entryCount.value_or(static_cast<int32_t>(row.entries.size())));
        for (const EffectTableEntrySpec& e : row.entries) {
            Entry(w, e, spec.version);
        }
    }
    return w.Data();
}

}  // namespace velmor::test
