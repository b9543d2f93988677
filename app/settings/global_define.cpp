#include "app/settings/global_define.h"

#include "app/settings/settings.h"

std::unique_ptr<IGlobalDefine> g_pGlobalDefine;

namespace {

struct DefinitionRow {
    int32_t key;
    int32_t values[CGlobalDefine::kValueCount];
};

// Rows of a key and the countries it applies to, ended by the row whose key is 1. No country
// has a definition at present.
constexpr DefinitionRow kDefinitions[] = {
    {1, {CGlobalDefine::kEndOfValues, 0, 0, 0, 0, 0, 0, 0}},
};
constexpr int32_t kEndRowKey = 1;

}  // namespace

CGlobalDefine::CGlobalDefine() {
    const int32_t language = g_Settings.LOGIN.LANGUAGE;
    // The table has room for one entry.
    for (const DefinitionRow& row : kDefinitions) {
        if (row.key == kEndRowKey) {
            break;
        }
        m_bHasEntry = true;
        m_nKey = row.key;
        bool ended = false;
        for (int i = 0; i < kValueCount; ++i) {
            ended = ended || row.values[i] == kEndOfValues;
            m_Values[i] = ended ? kEndOfValues : row.values[i];
            if (m_Values[i] == language) {
                ++m_nCount;
            }
        }
        break;
    }
}

int32_t CGlobalDefine::GetCountry() {
    return g_Settings.LOGIN.LANGUAGE;
}

bool CGlobalDefine::IsDefined(int32_t key) {
    // An empty entry (key -1, values -1) defines nothing, even for a language of -1.
    if (!m_bHasEntry || key != m_nKey) {
        return false;
    }
    const int32_t language = g_Settings.LOGIN.LANGUAGE;
    for (int32_t value : m_Values) {
        if (value == kEndOfValues) {
            break;
        }
        if (value == language) {
            return true;
        }
    }
    return false;
}

void CGlobalDefine::Trace(std::string_view /*text*/) {}
