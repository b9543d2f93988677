#pragma once
// Command files: an ini-like text of "[section]" headers and "key = value" lines, parsed from
// memory. Section names and keys are kept in lower case and found in any case; values keep
// theirs. Reads of a missing key add it with its default, in memory only.

#include <cstddef>
#include <map>
#include <string>

#include "corelibs/qzcommon/malloc_buffer.h"

class qzCommand {
public:
    using Keys = std::map<std::string, std::string>;
    using Sections = std::map<std::string, Keys>;

    qzCommand() = default;
    virtual ~qzCommand();

    // Adds the sections and keys of a text to this object and sets the loaded flag. A line
    // fits one rule or is skipped: empty; a comment ("#", "@" or ";" first); "[name]"; or a key
    // and a value split at the first TAB, ":" or "=" (the value begins after the run of
    // separators) and trimmed of spaces, tabs and CRs. Never fails.
    bool Parse(const char* text, size_t length);
    // The same, taking the text over (it is freed when parsed).
    bool Parse(qzMallocBuffer text, size_t length);

    // True when the section has the key; adds nothing.
    bool HasKey(const std::string& key, const std::string& section) const;
    // The value read as atoi reads it; a missing key is added with the default as "%d".
    int GetInt(const std::string& key, const std::string& section, int defaultValue);
    // The value; a missing key is added empty.
    std::string GetString(const std::string& key, const std::string& section);
    void SetValue(const std::string& section, const std::string& key, const std::string& value);

    bool IsLoaded() const { return m_Loaded; }
    // Empties both levels and clears the loaded flag.
    void Clear();
    const Sections& GetSections() const { return m_Sections; }

    // One section, made empty when missing.
    class qzSection {
    public:
        qzSection(qzCommand& command, std::string name);
        virtual ~qzSection() = default;

        // One value of the section, made empty when missing.
        class qzProxy {
        public:
            qzProxy(qzSection& section, std::string key);
            virtual ~qzProxy() = default;

            const std::string& GetString() const { return *m_Value; }
            // True for exactly "true" or "TRUE", otherwise when atoi of the value is not 0.
            bool GetBool() const;
            void SetInt(int number);
            void SetTrue();

        private:
            std::string* m_Value;
        };

    private:
        Keys* m_Keys;
    };

private:
    Keys& SectionFor(const std::string& name);

    Sections m_Sections;
    bool m_Loaded = false;
};

// atoi as the runtime library has it: leading white space, a sign, digits up to the first other
// character; 0 without digits; saturating at the int range.
int qzAtoi(const std::string& text);
