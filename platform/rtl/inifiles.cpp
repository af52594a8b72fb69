/*
 * Reads and writes INI files by loading every line on each call and locating sections and keys in
 * that line list. Writes save the whole list back through a temporary file that is renamed over
 * the original. Each method reloads the file, so it sees the file as it is on disk at that moment.
 * Section and key names match case-insensitively through SameText, and the first matching header
 * and the first matching key within it win. Values are trimmed, unquoted and cut to 2047
 * characters when read, but stored exactly as given when written.
 */
#include "platform/rtl/inifiles.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "platform/rtl/files.h"

namespace {

constexpr size_t kMaxValue = 2047;

// The section name of a "[name]" line.
std::optional<std::string> SectionOf(const std::string& Line) {
    const std::string T = Trim(Line);
    // Text after ']' is ignored, and a '[' line without ']' is not a header, so "[ Main ] ;x"
    // gives "Main".
    if (T.size() < 2 || T.front() != '[') return std::nullopt;
    const size_t Close = T.find(']');
    if (Close == std::string::npos) return std::nullopt;
    return Trim(std::string_view(T).substr(1, Close - 1));
}

// Key and raw value of a "key=value" line; nothing for comments and other lines.
bool SplitEntry(const std::string& Line, std::string& Key, std::string& Value) {
    const std::string T = TrimLeft(Line);
    // Lines starting with ';' or '[' never count as entries, even when they contain '='.
    if (T.empty() || T[0] == ';' || T[0] == '[') return false;
    const size_t Eq = T.find('=');
    if (Eq == std::string::npos) return false;
    Key = Trim(std::string_view(T).substr(0, Eq));
    // The value keeps its surrounding spaces here; CleanValue trims them when the value is read.
    Value = T.substr(Eq + 1);
    return !Key.empty();
}

std::string CleanValue(const std::string& Raw) {
    std::string V = Trim(Raw);
    // Quotes are removed only when the same quote character opens and closes the trimmed value.
    if (V.size() >= 2 && (V.front() == '"' || V.front() == '\'') && V.back() == V.front()) V = V.substr(1, V.size() - 2);
    if (V.size() > kMaxValue) V.resize(kMaxValue);
    return V;
}

// Line indexes [Begin, End) of a section's body; Header is the "[...]" line; -1 when absent.
struct TSectionRange {
    int Header = -1, Begin = -1, End = -1;
};

TSectionRange FindSection(const std::vector<std::string>& Lines, const std::string& Section) {
    TSectionRange R;
    for (int I = 0; I < static_cast<int>(Lines.size()); ++I) {
        const auto S = SectionOf(Lines[I]);
        if (!S) continue;
        // The body ends at the next header of any name, so a repeated section further down is
        // never seen.
        if (R.Header >= 0) {
            R.End = I;
            return R;
        }
        if (SameText(*S, Section)) {
            R.Header = I;
            R.Begin = I + 1;
        }
    }
    // The matched section was the last one, so its body runs to the end of the file.
    if (R.Header >= 0) R.End = static_cast<int>(Lines.size());
    return R;
}

int FindKey(const std::vector<std::string>& Lines, const TSectionRange& R, const std::string& Ident) {
    std::string Key, Value;
    for (int I = R.Begin; I < R.End; ++I)
        if (SplitEntry(Lines[I], Key, Value) && SameText(Key, Ident)) return I;
    return -1;
}

}  // namespace

std::vector<std::string> TIniFile::LoadLines() const {
    std::vector<std::string> Lines;
    std::ifstream In(FFileName, std::ios::binary);
    for (std::string L; std::getline(In, L);) {
        // CRLF files read the same as LF files; lines are written back with LF only.
        if (!L.empty() && L.back() == '\r') L.pop_back();
        Lines.push_back(std::move(L));
    }
    return Lines;
}

void TIniFile::SaveLines(const std::vector<std::string>& Lines) const {
    // A new file renamed over the old one: a failed write leaves the old settings whole.
    const std::string Temp = FFileName + ".new";
    {
        std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
        for (const std::string& L : Lines) Out << L << '\n';
        // flush makes a write error show in the stream state before the check.
        Out.flush();
        if (!Out) {
            DeleteFile(Temp);
            throw EIniFileException(Format("Unable to write to %s", FFileName));
        }
    }
    if (!RenameFile(Temp, FFileName)) {
        DeleteFile(Temp);
        throw EIniFileException(Format("Unable to write to %s", FFileName));
    }
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
    const auto Lines = LoadLines();
    const int I = FindKey(Lines, FindSection(Lines, Section), Ident);
    if (I < 0) return Default;
    std::string Key, Value;
    SplitEntry(Lines[I], Key, Value);
    return CleanValue(Value);
}

Integer TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, Integer Default) const {
    return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
    // Any non-zero integer reads as true; text that is not an integer falls back to Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
    auto Lines = LoadLines();
    const TSectionRange R = FindSection(Lines, Section);
    const std::string Entry = Ident + "=" + Value;
    if (R.Header < 0) {
        // A blank line separates the new section from earlier text, unless the file already ends
        // with a blank line.
        if (!Lines.empty() && !Trim(Lines.back()).empty()) Lines.emplace_back();
        Lines.push_back("[" + Section + "]");
        Lines.push_back(Entry);
    } else if (const int I = FindKey(Lines, R, Ident); I >= 0) {
        // An existing key is replaced where it stands, and the line takes the new Ident spelling.
        Lines[I] = Entry;
    } else {
        // After the section's last non-blank line, so that a blank separator stays last.
        int At = R.End;
        while (At > R.Begin && Trim(Lines[At - 1]).empty()) --At;
        Lines.insert(Lines.begin() + At, Entry);
    }
    SaveLines(Lines);
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, Integer Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TIniFile::ReadSection(const std::string& Section, TStrings& Strings) const {
    Strings.Clear();
    const auto Lines = LoadLines();
    const TSectionRange R = FindSection(Lines, Section);
    std::string Key, Value;
    // I >= 0 skips the loop for a missing section, whose Begin and End are both -1.
    for (int I = R.Begin; I >= 0 && I < R.End; ++I) {
        if (!SplitEntry(Lines[I], Key, Value)) continue;
        bool Seen = false;
        // Duplicates are dropped case-insensitively, keeping the first spelling.
        for (Integer K = 0; K < Strings.Count() && !Seen; ++K) Seen = SameText(Strings[K], Key);
        if (!Seen) Strings.Add(Key);
    }
}

void TIniFile::ReadSections(TStrings& Strings) const {
    Strings.Clear();
    for (const std::string& L : LoadLines())
        if (const auto S = SectionOf(L)) Strings.Add(*S);
}

void TIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings) const {
    Strings.Clear();
    const auto Lines = LoadLines();
    const TSectionRange R = FindSection(Lines, Section);
    std::string Key, Value;
    for (int I = R.Begin; I >= 0 && I < R.End; ++I) {
        if (!SplitEntry(Lines[I], Key, Value)) continue;
        // A repeated key reports the value of its first occurrence, yet still adds one entry per
        // occurrence.
        const int First = FindKey(Lines, R, Key);
        SplitEntry(Lines[First], Key, Value);
        Strings.Add(Key + "=" + CleanValue(Value));
    }
}

bool TIniFile::SectionExists(const std::string& Section) const {
    return FindSection(LoadLines(), Section).Header >= 0;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
    const auto Lines = LoadLines();
    return FindKey(Lines, FindSection(Lines, Section), Ident) >= 0;
}

void TIniFile::EraseSection(const std::string& Section) {
    auto Lines = LoadLines();
    const TSectionRange R = FindSection(Lines, Section);
    if (R.Header < 0) return;
    // The header and the whole body go, including blank lines before the next header.
    Lines.erase(Lines.begin() + R.Header, Lines.begin() + R.End);
    SaveLines(Lines);
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
    auto Lines = LoadLines();
    const int I = FindKey(Lines, FindSection(Lines, Section), Ident);
    if (I < 0) return;
    // Only the first matching line is removed. A later duplicate then becomes the one that reads
    // return.
    Lines.erase(Lines.begin() + I);
    SaveLines(Lines);
}
