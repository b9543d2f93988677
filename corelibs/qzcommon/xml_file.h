#pragma once
// One XML document (TinyXML) whose root is its "CONTENTS" element, as the game's XML scripts
// are written. The caller reads the file through the asset layer and hands over its text.

#include <cstddef>
#include <memory>
#include <string>

class TiXmlDocument;
// TinyXML steps over a whole multi-byte character from its lead byte, so a lead byte at the end
// of a text would take it past a single terminator: every text it parses ends in a few more.
void PadForXmlParser(std::string& text);

class TiXmlElement;

class qzXmlFile {
public:
    enum Mode { kClosed = 0, kReading = 1 };

    qzXmlFile();
    ~qzXmlFile();
    qzXmlFile(const qzXmlFile&) = delete;
    qzXmlFile& operator=(const qzXmlFile&) = delete;

    // Parses the text; false (closed) when it is no XML or has no "CONTENTS" element, which
    // otherwise becomes both the root and the current element.
    bool Open(const char* text, size_t length);
    void Close();

    int GetMode() const { return m_Mode; }
    TiXmlDocument* GetDocument() { return m_Document.get(); }
    TiXmlElement* GetRoot() { return m_Root; }
    TiXmlElement* GetCurrent() { return m_Current; }
    void SetCurrent(TiXmlElement* element) { m_Current = element; }

private:
    int m_Mode = kClosed;
    std::unique_ptr<TiXmlDocument> m_Document;
    TiXmlElement* m_Root = nullptr;
    TiXmlElement* m_Current = nullptr;
};
