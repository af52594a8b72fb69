// INI files with the private-profile rules of the original platform: every call reads
// (or rewrites) the file itself, section and key names ignore letter case, values are
// trimmed and lose one pair of surrounding quotes, anything missing gives the default,
// and a write changes one line in place, keeping the others and their comments.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/classes.h"

FOLIVANT_EXCEPTION_CLASS(EIniFileException, Exception);

class TIniFile : public TObject {
public:
    explicit TIniFile(std::string AFileName) : FFileName(std::move(AFileName)) {}
    const std::string& FileName() const { return FFileName; }

    // At most 2047 characters of a value are read.
    std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
    // Default when the value is no integer ("$hex" and "0x" forms are integers).
    Integer ReadInteger(const std::string& Section, const std::string& Ident, Integer Default) const;
    // "0" is false, any other integer true; Default otherwise.
    bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
    // Creates the file or the section when missing. EIniFileException when the file
    // cannot be written.
    void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
    void WriteInteger(const std::string& Section, const std::string& Ident, Integer Value);
    void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

    // The keys of a section in file order (each once).
    void ReadSection(const std::string& Section, TStrings& Strings) const;
    void ReadSections(TStrings& Strings) const;
    // "key=value" lines in file order; a repeated key shows its first value each time.
    void ReadSectionValues(const std::string& Section, TStrings& Strings) const;
    bool SectionExists(const std::string& Section) const;
    bool ValueExists(const std::string& Section, const std::string& Ident) const;
    void EraseSection(const std::string& Section);
    void DeleteKey(const std::string& Section, const std::string& Ident);
    // Writes go to the file at once; nothing is pending.
    void UpdateFile() {}

private:
    std::vector<std::string> LoadLines() const;
    void SaveLines(const std::vector<std::string>& Lines) const;
    std::string FFileName;
};
