// The skill-effect workbook: worksheet 2 says which effects each skill plays, worksheet 1 where
// each effect file sits on its user and target. Every named effect file is loaded once here.

#include <string>

#include "platform/core/ascii.h"
#include "platform/core/code_page.h"
#include "platform/window/message_box.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tables/excelxml/excel_xml_reader.h"

namespace {

constexpr int32_t kFirstRow = 3;

// Works on single bytes of ANSI text, with the same six blanks as the workbook reader.
constexpr bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Names are lowered both when stored and when looked up, so effect lookups ignore ASCII case.
std::string Lower(std::string text) {
    for (char& c : text) {
        c = plat::LowerAscii(c);
    }
    return text;
}

// A new effect object for "<folder>/<name>.EFT", loaded. A path too long for the object's
// buffer leaves it empty and unloaded.
std::unique_ptr<CEffectData> LoadEffect(const std::string& folder, const std::string& name) {
    // The result is never null. The outcome of Load is not passed on, so a name whose file fails
    // to load still gets an entry.
    auto effect = std::make_unique<CEffectData>();
    if (effect->SetPath(folder + "/" + name + ".EFT")) {
        effect->Load();
    }
    return effect;
}

}  // namespace

// Runs of separators count as one: " fire  ice " gives "fire" and "ice". The names are added to
// what `out` already holds.
void SplitEffectNames(std::string_view text, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && !IsSeparator(text[i])) {
            ++i;
        }
        // Trailing separators bring start to the end of the text; the test keeps that from adding
        // an empty name.
        if (i > start) {
            out.emplace_back(text.substr(start, i - start));
        }
    }
}

// Works in three steps whose order matters. Worksheet 2 fills the skills and collects the names
// they use, worksheet 1 creates the entries with offsets, and the last step adds the collected
// names still absent. Run earlier, that step would load files from the default folder that
// worksheet 1 places elsewhere.
void CExcelXmlData::LoadSkillEffects() {
    m_EffectNames.clear();
    ExcelXmlReader reader;
    if (!reader.Open("data/Effect/SkillEffect.xml")) {
        return;
    }

    // Worksheet 2: the skills. Every name a row mentions is loaded below, also the row that ends
    // the list.
    std::vector<std::string> referenced;
    reader.SelectSheet(2);
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        // Declared inside the loop so that nothing carries over from the row before: a getter
        // leaves its output alone when the column is unknown, and the id then stays 0 and ends the
        // list.
        int32_t skillId = 0;
        std::string in;
        SkillEffectInfo info;
        reader.GetInt("SkillID", skillId, row);
        // Blanks are removed before SplitEffectNames sees the text, so only line breaks, tabs and
        // the like separate names here: "fire", a line break and "ice big" give "fire" and
        // "icebig".
        reader.GetString("IN_EffectName", in, row, true);
        reader.GetString("CA_EffectName", info.CA_EffectName, row, true);
        reader.GetString("DA_EffectName", info.DA_EffectName, row, true);
        reader.GetString("SkillSound", info.SkillSound, row);
        SplitEffectNames(in, info.IN_EffectName);
        for (std::string& name : info.IN_EffectName) {
            name = Lower(std::move(name));
            referenced.push_back(name);
        }
        info.CA_EffectName = Lower(std::move(info.CA_EffectName));
        info.DA_EffectName = Lower(std::move(info.DA_EffectName));
        referenced.push_back(info.CA_EffectName);
        referenced.push_back(info.DA_EffectName);
        // Tested after the names are collected, so the ending row contributes its names but no
        // skill.
        if (skillId == 0) {
            break;
        }
        // The key is the low 16 bits of the id, so 1 and 65537 share an entry and the later row
        // wins.
        m_SkillEffects.insert_or_assign(static_cast<uint16_t>(skillId), std::move(info));
    }

    // Worksheet 1: the effect files and their offsets.
    reader.SelectSheet(1);
    // Worksheets come in two layouts: XPos, YPos and ZPos, or the same offsets under User names.
    // The presence of XPos decides for all three; the Mob columns are read in both.
    const bool hasXPos = reader.HasColumn("XPos");
    for (int32_t row = kFirstRow; row <= reader.GetRowCount(); ++row) {
        std::string fileName;
        std::string filePath;
        EffectEntry entry;
        reader.GetString("FileName", fileName, row);
        reader.GetString("FilePath", filePath, row);
        if (hasXPos) {
            reader.GetFloat("XPos", entry.UserXpos, row);
            reader.GetFloat("YPos", entry.UserYpos, row);
            reader.GetFloat("ZPos", entry.UserZpos, row);
        } else {
            reader.GetFloat("UserXpos", entry.UserXpos, row);
            reader.GetFloat("UserYpos", entry.UserYpos, row);
            reader.GetFloat("UserZpos", entry.UserZpos, row);
        }
        reader.GetFloat("MobXpos", entry.MobXpos, row);
        reader.GetFloat("MobYpos", entry.MobYpos, row);
        reader.GetFloat("MobZpos", entry.MobZpos, row);
        if (fileName.empty()) {
            break;
        }
        fileName = Lower(std::move(fileName));
        // A duplicate is only reported. The later row still replaces the earlier one below.
        if (m_EffectNames.contains(fileName)) {
            plat::ShowMessageBox(
                {},
                plat::Utf8ToAnsi("1번 시트에서 중복 이펙트가 발견되었습니다. 지워주세요!! Name: ") +
                    fileName,
                "", plat::message_box::Ok);
        }
        // The path is built from the lowered name, the same form as the map key.
        entry.effect = LoadEffect(filePath, fileName);
        m_EffectNames.insert_or_assign(fileName, std::move(entry));
    }

    // Names the skills play that worksheet 1 lacks come from the effect folder.
    for (const std::string& name : referenced) {
        // Checking before loading also means that a name shared by many skills is loaded once.
        if (!m_EffectNames.contains(name)) {
            EffectEntry entry;
            entry.effect = LoadEffect("data/Effect", name);
            m_EffectNames.emplace(name, std::move(entry));
        }
    }
}

EffectEntry* CExcelXmlData::FindEffect(std::string_view name) {
    const auto found = m_EffectNames.find(Lower(std::string(name)));
    return found == m_EffectNames.end() ? nullptr : &found->second;
}

const EffectEntry* CExcelXmlData::GetEffectData(std::string_view name) const {
    const auto found = m_EffectNames.find(Lower(std::string(name)));
    return found == m_EffectNames.end() ? nullptr : &found->second;
}

const SkillEffectInfo* CExcelXmlData::GetSkillEffect(int32_t skillId) const {
    // Narrowed just as LoadSkillEffects narrows its keys, so stored and requested ids agree.
    const auto found = m_SkillEffects.find(static_cast<uint16_t>(skillId));
    return found == m_SkillEffects.end() ? nullptr : &found->second;
}

// Moves the effect on the user and on the target alike; an unknown name is ignored.
void CExcelXmlData::SetEffectPosX(std::string_view name, float value) {
    if (EffectEntry* entry = FindEffect(name)) {
        entry->UserXpos = value;
        entry->MobXpos = value;
    }
}

void CExcelXmlData::SetEffectPosY(std::string_view name, float value) {
    if (EffectEntry* entry = FindEffect(name)) {
        entry->UserYpos = value;
        entry->MobYpos = value;
    }
}

void CExcelXmlData::SetEffectPosZ(std::string_view name, float value) {
    if (EffectEntry* entry = FindEffect(name)) {
        entry->UserZpos = value;
        entry->MobZpos = value;
    }
}
