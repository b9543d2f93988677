#include "corelibs/qzcommon/xml_file.h"

#include <tinyxml.h>

#include <string>

void PadForXmlParser(std::string& text) {
    // More than the longest character the parser steps over.
    constexpr size_t kPadding = 8;
    text.append(kPadding, '\0');
}

qzXmlFile::qzXmlFile() = default;

qzXmlFile::~qzXmlFile() {
    Close();
}

bool qzXmlFile::Open(const char* text, size_t length) {
    Close();
    m_Document = std::make_unique<TiXmlDocument>();
    // The parser wants a terminated text; the caller's bytes may lack the terminator.
    std::string copy(text != nullptr ? text : "", text != nullptr ? length : 0);
    PadForXmlParser(copy);
    m_Document->Parse(copy.c_str());
    if (m_Document->Error()) {
        Close();
        return false;
    }
    TiXmlElement* contents = m_Document->FirstChildElement("CONTENTS");
    if (contents == nullptr) {
        Close();
        return false;
    }
    m_Root = contents;
    m_Current = contents;
    m_Mode = kReading;
    return true;
}

void qzXmlFile::Close() {
    m_Mode = kClosed;
    m_Root = nullptr;
    m_Current = nullptr;
    m_Document.reset();
}
