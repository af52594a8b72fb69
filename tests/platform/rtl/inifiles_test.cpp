/*
 * Tests TIniFile against a file on disk. For reading: lookup of sections and keys without regard
 * to case, trimmed and quoted values, repeated keys, lines without "=", a cap on value length and
 * a missing file. For writing: in-place rewrites that keep comments, removal of keys and sections,
 * and failure on an unwritable path.
 */
#include "platform/rtl/inifiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/support.h"

namespace {
// Binary mode writes CRLF line ends exactly as given.
void WriteText(const std::string& Name, const std::string& Text) { std::ofstream(Name, std::ios::binary) << Text; }
std::string ReadText(const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}
}  // namespace

TEST(IniFile, ReadsWithThePrivateProfileRules) {
    testsupport::TempDir Dir;
    const std::string Name = Dir.file("Options.ini");
    // The file mixes a comment, a value with spaces around it, a quoted value, a hex value
    // repeated with a decimal one, a non-number and a line without "=".
    WriteText(Name,
              "; settings\r\n[OPTION]\r\n  Folder = /home/u/pics  \r\nQuoted=\"  a b  \"\r\nPaper=$1F\r\n"
              "Bad=12x\r\nPaper=99\r\nnoequals\r\n[Language]\r\nIndex=3\r\n");
    TIniFile Ini(Name);
    EXPECT_EQ(Ini.ReadString("option", "FOLDER", "?"), "/home/u/pics");
    EXPECT_EQ(Ini.ReadString("OPTION", "Quoted", "?"), "  a b  ");
    // $1F is 31, and the first of the two Paper lines wins.
    EXPECT_EQ(Ini.ReadInteger("OPTION", "Paper", 0), 31);  // the first of a repeated key
    // "12x" is not a whole number, so the default comes back.
    EXPECT_EQ(Ini.ReadInteger("OPTION", "Bad", -1), -1);
    EXPECT_EQ(Ini.ReadInteger("LANGUAGE", "index", 0), 3);
    EXPECT_EQ(Ini.ReadString("OPTION", "Index", "none"), "none");  // keys belong to their section
    EXPECT_EQ(Ini.ReadString("Missing", "x", "dflt"), "dflt");
    // The value 3 is nonzero and reads as true.
    EXPECT_TRUE(Ini.ReadBool("LANGUAGE", "Index", false));
    TStringList Values;
    Ini.ReadSectionValues("Option", Values);
    // Each key line is listed with the value a lookup gives, so the second Paper repeats the first
    // value; the line without "=" is left out.
    EXPECT_EQ(Values.Text(), "Folder=/home/u/pics\nQuoted=  a b  \nPaper=$1F\nBad=12x\nPaper=$1F\n");
    TStringList Keys;
    Ini.ReadSection("OPTION", Keys);
    // Each key is listed once, in file order.
    EXPECT_EQ(Keys.Text(), "Folder\nQuoted\nPaper\nBad\n");
    Ini.ReadSections(Keys);
    // Section names keep the case they have in the file.
    EXPECT_EQ(Keys.Text(), "OPTION\nLanguage\n");
    EXPECT_TRUE(Ini.SectionExists("language"));
    EXPECT_TRUE(Ini.ValueExists("option", "bad"));
    EXPECT_FALSE(Ini.ValueExists("option", "noequals"));

    // The same TIniFile reads the rewritten file, which shows it keeps no cached copy, and it cuts
    // the long value to 2047 characters.
    WriteText(Name, "[S]\nLong=" + std::string(3000, 'v') + "\n");
    EXPECT_EQ(Ini.ReadString("S", "Long", "").size(), 2047u);
    TIniFile Missing(Dir.file("none.ini"));
    EXPECT_EQ(Missing.ReadInteger("S", "x", 5), 5);
}

TEST(IniFile, WritesInPlaceKeepingCommentsAndCreatingWhatIsMissing) {
    testsupport::TempDir Dir;
    const std::string Name = Dir.file("new.ini");
    TIniFile Ini(Name);
    Ini.WriteInteger("OPTION", "Scale", 100);
    Ini.WriteString("OPTION", "Folder", "/tmp");
    Ini.WriteBool("LANGUAGE", "Chosen", true);
    // A new file gets LF line ends, a blank line between sections, and 1 for true.
    EXPECT_EQ(ReadText(Name), "[OPTION]\nScale=100\nFolder=/tmp\n\n[LANGUAGE]\nChosen=1\n");

    WriteText(Name, "; keep me\r\n[OPTION]\r\nscale=50 ; old\r\nOther=1\r\n\r\n[Z]\r\nk=v\r\n");
    Ini.WriteInteger("Option", "SCALE", 75);
    Ini.WriteString("OPTION", "Added", "x");
    // The key takes the caller's spelling, the old trailing comment goes, CRLF becomes LF, and a
    // new key goes at the end of its section, before the blank line.
    EXPECT_EQ(ReadText(Name), "; keep me\n[OPTION]\nSCALE=75\nOther=1\nAdded=x\n\n[Z]\nk=v\n");
    Ini.DeleteKey("option", "other");
    Ini.EraseSection("z");
    // EraseSection removes the section header with all its lines.
    EXPECT_EQ(ReadText(Name), "; keep me\n[OPTION]\nSCALE=75\nAdded=x\n\n");
    EXPECT_EQ(Ini.ReadInteger("OPTION", "Scale", 0), 75);

    TIniFile Unwritable(Dir.file("no/such/dir/x.ini"));
    EXPECT_THROW(Unwritable.WriteString("S", "k", "v"), EIniFileException);
}
