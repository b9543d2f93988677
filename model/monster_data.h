#pragma once
// CMonsterData: one MON model list (monsters, NPCs, gamble-area figures, vehicles or wings): one
// CMonsterModel per record, with its position in the list as its index and the list's kind.
// Loading reads the names only; each model loads its own files on its first reference.
//
// File layout (little-endian): "MO2", "MO3" or "MO4", int32 count, then count records. A string
// is an int32 length and that many bytes. Record: name string (not kept), uint8 opacity, 9
// animation names, 4 sound names, 4 (MO2) or 5 effect names, int32 partCount (at most 10),
// partCount x {mesh name, texture name}, float height, int32 attachmentCount, attachmentCount x
// {int32 bone, int32 effect id}.
//
// Every count and length is checked against the bytes left, and every name must fit, with its
// folder and terminator, in a 260-byte path: a list that breaks either loads no models.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/monster_model.h"

class qzByteReader;

class CMonsterData {
public:
    CMonsterData() = default;
    explicit CMonsterData(uint8_t kind) : m_byKind(kind) {}
    virtual ~CMonsterData();
    CMonsterData(const CMonsterData&) = delete;
    CMonsterData& operator=(const CMonsterData&) = delete;

    // Deletes the current models and reads folder/fileName. False, with no models, for a
    // missing or damaged list.
    bool Load(const char* folder, const char* fileName);
    // The same from bytes (copied: the models' names are views of the list's own bytes).
    bool Read(qzByteReader& source);
    void DeleteModels();

    // Null for an index the list does not have.
    CMonsterModel* GetModel(int32_t index) const;

    int32_t m_nVersion = 0;
    int32_t m_nCount = 0;
    uint8_t m_byKind = 0;  // MonsterKind, set before loading
    // m_nCount models, made together.
    std::unique_ptr<CMonsterModel[]> m_pModels;

private:
    // Builds the models from the list's bytes, read from the reader's position.
    bool Parse(qzByteReader& source);

    std::vector<uint8_t> m_Bytes;
};
