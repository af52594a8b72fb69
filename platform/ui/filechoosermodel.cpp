/*
 * Implements the file chooser's logic apart from its controls: filter text becomes entries, names
 * are wildcard-matched, a folder is listed as sorted subfolders then matching files, and the name
 * field is split, joined and resolved. TFileChooserModel keeps the folder, its listing, the filter
 * entries and the active index. ChangeFolder lists at once through Refresh, but SetFilter and
 * SetFilterIndex do not, so the caller refreshes after them. On OK, Validate resolves and checks
 * the typed names, and Confirm then asks the overwrite and create questions; both report refusals
 * in message boxes captioned Title.
 */
#include "platform/ui/filechoosermodel.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/rtl/files.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& S)
{
    // Only blanks and tabs are stripped, and an all-blank text gives an empty string: "  *.txt\t"
    // becomes "*.txt".
    const size_t b = S.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const size_t e = S.find_last_not_of(" \t");
    return S.substr(b, e - b + 1);
}

// Empty parts are kept. "a||b" gives "a", "", "b", a trailing separator adds an empty last part,
// and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& S, char Sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t p = S.find(Sep, start);
        parts.push_back(S.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) return parts;
        start = p + 1;
    }
}

// Only ASCII letters fold, so any other byte, UTF-8 included, must match exactly.
char Fold(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

// "?" takes exactly one character and "*" any run, the empty run included.
bool Match(const char* N, const char* P)
{
    // Iterative wildcard match with one backtrack point for the last "*".
    const char* starP = nullptr;
    const char* starN = nullptr;
    while (*N != '\0') {
        if (*P == '*') {
            starP = ++P;
            starN = N;
        } else if (*P == '?' || (*P != '\0' && Fold(*P) == Fold(*N))) {
            ++P;
            ++N;
        } else if (starP != nullptr) {
            // On a mismatch after a "*", the star swallows one more name character and matching
            // restarts just past the star. For "*.c" against "a.b.c", the star grows to "a.b"
            // before ".c" matches the tail.
            P = starP;
            N = ++starN;
        } else {
            return false;
        }
    }
    while (*P == '*') ++P;
    // The name is used up, so any trailing stars may match nothing, and the name matches only if
    // the pattern is used up too.
    return *P == '\0';
}

bool LessByName(const TFileChooserEntry& A, const TFileChooserEntry& B)
{
    // Names equal without case fall back to a byte compare, so "A" sorts before "a" and the order
    // does not depend on input order.
    const Integer c = CompareText(A.Name, B.Name);
    return c != 0 ? c < 0 : A.Name < B.Name;
}

bool IsDirectory(const std::string& Name) { return DirectoryExists(Name); }

bool Ask(const std::string& Text, const std::string& Caption, uint32_t Flags)
{
    // Only a Yes answer counts as consent; any other result is a no.
    return Application->MessageBox(Text, Caption, Flags) == IDYES;
}

void Tell(const std::string& Text, const std::string& Caption)
{
    Application->MessageBox(Text, Caption, MB_OK | MB_ICONWARNING);
}

}  // namespace

std::vector<TFileFilterEntry> ParseFileFilter(const std::string& Filter)
{
    std::vector<TFileFilterEntry> entries;
    if (Filter.empty()) return entries;
    const std::vector<std::string> parts = Split(Filter, '|');
    // Parts pair up as description and patterns. "Text|*.txt;*.log|All" gives two entries, and
    // "All" gets no patterns, so it shows every file. An empty filter gives no entries, which
    // ActivePatterns also treats as every file.
    for (size_t i = 0; i < parts.size(); i += 2) {
        TFileFilterEntry e;
        e.Description = parts[i];
        if (i + 1 < parts.size())
            for (const std::string& p : Split(parts[i + 1], ';')) {
                std::string t = Trim(p);
                // Empty pieces are dropped, so "*.a; ;" yields just "*.a".
                if (!t.empty()) e.Patterns.push_back(std::move(t));
            }
        entries.push_back(std::move(e));
    }
    return entries;
}

bool MatchesFilePattern(const std::string& Name, const std::string& Pattern)
{
    // Match would demand a dot, so "*.*" is taken as match-all and "README" passes too.
    if (Pattern == "*.*") return true;
    return Match(Name.c_str(), Pattern.c_str());
}

bool MatchesAnyFilePattern(const std::string& Name, const std::vector<std::string>& Patterns)
{
    // No patterns means no filtering.
    if (Patterns.empty()) return true;
    return std::any_of(Patterns.begin(), Patterns.end(),
                       [&](const std::string& p) { return MatchesFilePattern(Name, p); });
}

std::vector<TFileChooserEntry> ListChooserFolder(const std::string& Folder, const std::vector<std::string>& Patterns,
                                                 bool ShowHidden)
{
    std::vector<TFileChooserEntry> folders, files;
    std::error_code ec;
    // The error-code forms do not throw. An unreadable folder sets ec, so nothing is listed, and
    // an error while iterating stops the loop with what was gathered so far.
    fs::directory_iterator it(fs::path(Folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        TFileChooserEntry e;
        e.Name = it->path().filename().string();
        // Hidden names are skipped before any status call.
        if (!ShowHidden && !e.Name.empty() && e.Name[0] == '.') continue;
        std::error_code sec;
        // Following links makes a link to a folder list as a folder, and a broken link fails here
        // and is left out.
        const fs::file_status st = it->status(sec);  // links followed
        if (sec) continue;
        // Folders are never filtered by the patterns.
        if (fs::is_directory(st)) {
            e.IsFolder = true;
            folders.push_back(std::move(e));
        } else if (fs::is_regular_file(st) && MatchesAnyFilePattern(e.Name, Patterns)) {
            // A size that cannot be read is shown as 0 rather than dropping the file.
            const auto size = it->file_size(sec);
            e.Size = sec ? 0 : static_cast<Int64>(size);
            files.push_back(std::move(e));
        }
    }
    std::sort(folders.begin(), folders.end(), LessByName);
    std::sort(files.begin(), files.end(), LessByName);
    // The result is every folder first, then the files.
    folders.insert(folders.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    return folders;
}

std::vector<std::string> ParseFileNameField(const std::string& Text)
{
    std::vector<std::string> names;
    // Without quotes the whole text is one name, so "my file.txt" stays a single name.
    if (Text.find('"') == std::string::npos) {
        std::string t = Trim(Text);
        if (!t.empty()) names.push_back(std::move(t));
        return names;
    }
    std::string cur;
    bool quoted = false;
    bool inWord = false;
    // Quotes end any bare word. `"a b" c` gives "a b" and "c", `x"y"` gives "x" and "y", and an
    // empty pair "" adds nothing.
    for (char c : Text) {
        if (c == '"') {
            if (quoted) {
                if (!cur.empty()) names.push_back(cur);
                cur.clear();
            } else if (inWord) {
                names.push_back(cur);
                cur.clear();
            }
            quoted = !quoted;
            inWord = false;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) names.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            // inWord is set only outside quotes, so a closing quote never pushes the quoted text
            // twice.
            inWord = !quoted;
        }
    }
    // An unclosed quote still gives its name.
    if (!cur.empty()) names.push_back(cur);
    return names;
}

std::string FormatFileNameField(const std::vector<std::string>& Names)
{
    // A single name stays bare, so it parses back as the same one name.
    if (Names.size() == 1) return Names[0];
    std::string s;
    for (const std::string& n : Names) {
        if (!s.empty()) s += ' ';
        s += '"' + n + '"';
    }
    return s;
}

std::string ResolveChooserName(const std::string& Folder, const std::string& Name)
{
    // An empty name stands for the folder itself.
    if (Name.empty()) return Folder;
    if (Name[0] == '/') return ExpandFileName(Name);
    return ExpandFileName(IncludeTrailingPathDelimiter(Folder) + Name);
}

std::string AddDefaultExtension(const std::string& Name, const std::string& DefaultExt)
{
    std::string ext = DefaultExt;
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    if (ext.empty()) return Name;
    // A name that ends in a dot takes the extension after that dot.
    if (ExtractFileExt(Name) == ".") return Name + ext;
    if (!ExtractFileExt(Name).empty()) return Name;
    return Name + "." + ext;
}

TFileChooserModel::TFileChooserModel()
{
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    // If the working directory cannot be read, the chooser starts at the root.
    FFolder = ec ? std::string("/") : cwd.string();
}

bool TFileChooserModel::ChangeFolder(const std::string& Folder)
{
    if (Folder.empty()) return false;
    // Expanding "/" and removing its delimiter leaves an empty string, which the next line turns
    // back into "/".
    const std::string abs = ExcludeTrailingPathDelimiter(ExpandFileName(Folder));
    const std::string folder = abs.empty() ? std::string("/") : abs;
    // On refusal FFolder and FEntries stay as they were.
    if (!IsDirectory(folder)) return false;
    FFolder = folder;
    Refresh();
    return true;
}

bool TFileChooserModel::EnterFolder(const std::string& Folder)
{
    if (!IsDirectory(Folder)) {
        // The listing is refreshed before the message because it may still show a folder that is
        // gone.
        Refresh();
        Tell(Folder + "\nFolder not found.\nCheck the name and try again.", Title);
        return false;
    }
    // Reading lists the folder and execute permission enters it, so both are required.
    if (access(Folder.c_str(), R_OK | X_OK) != 0) {
        Tell(Folder + "\nAccess denied.\nChoose another folder.", Title);
        return false;
    }
    return ChangeFolder(Folder);
}

bool TFileChooserModel::GoUp()
{
    // The root has no parent, so GoUp stops there.
    if (FFolder == "/") return false;
    return ChangeFolder(ExtractFileDir(FFolder));
}

void TFileChooserModel::Refresh()
{
    FEntries = ListChooserFolder(FFolder, ActivePatterns(), HasOption(Options, ofForceShowHidden));
}

void TFileChooserModel::SetFilter(const std::string& Filter)
{
    FFilters = ParseFileFilter(Filter);
    // Re-clamps the index against the new entries: index 3 with two entries becomes 1. The listing
    // is not refreshed here.
    SetFilterIndex(FFilterIndex);
}

void TFileChooserModel::SetFilterIndex(Integer Index)
{
    // Because of this clamp, FFilterIndex is always a valid 1-based index whenever FFilters is
    // non-empty.
    FFilterIndex = (Index >= 1 && Index <= static_cast<Integer>(FFilters.size())) ? Index : 1;
}

std::vector<std::string> TFileChooserModel::ActivePatterns() const
{
    if (FFilters.empty()) return {};
    // Safe to index because SetFilterIndex keeps FFilterIndex in range for non-empty filters.
    return FFilters[static_cast<size_t>(FFilterIndex - 1)].Patterns;
}

TChooserVerdict TFileChooserModel::Validate(const std::string& FieldText, std::vector<std::string>& Names,
                                            std::string& NewFolder, TOpenOptions& OutOptions) const
{
    Names.clear();
    NewFolder.clear();
    // Only ofExtensionDifferent is reset; every other bit of OutOptions is left as the caller
    // passed it.
    OutOptions &= ~OptionBit(ofExtensionDifferent);
    std::vector<std::string> typed = ParseFileNameField(FieldText);
    // An empty field is refused without a message.
    if (typed.empty()) return cvRefuse;
    // Without multi-select, several typed names are joined back into one quoted text and treated
    // as a single name.
    if (!HasOption(Options, ofAllowMultiSelect) && typed.size() > 1) typed = {FormatFileNameField(typed)};
    // Only a single name can navigate, and that check comes before any option check.
    if (typed.size() == 1) {
        const std::string only = ResolveChooserName(FFolder, typed[0]);
        if (IsDirectory(only)) {
            NewFolder = only;
            return cvNavigate;
        }
    }
    const bool mustExist = HasOption(Options, ofFileMustExist);
    // ofFileMustExist implies that the path must exist too.
    const bool pathMustExist = mustExist || HasOption(Options, ofPathMustExist);
    std::string defExt = DefaultExt;
    if (!defExt.empty() && defExt[0] == '.') defExt.erase(0, 1);
    for (const std::string& t : typed) {
        std::string name = ResolveChooserName(FFolder, t);
        // A name typed without extension keeps it only when that very file exists.
        if (!FileExists(name)) name = AddDefaultExtension(name, defExt);
        if (pathMustExist && !IsDirectory(ExtractFileDir(name))) {
            Tell(name + "\nPath does not exist.\nCheck the path and try again.", Title);
            return cvRefuse;
        }
        if (mustExist && !FileExists(name)) {
            Tell(name + "\nFile not found.\nCheck the file name and try again.", Title);
            return cvRefuse;
        }
        // Only an existing file without write access is refused; a new name passes.
        if (HasOption(Options, ofNoReadOnlyReturn) && FileExists(name) && access(name.c_str(), W_OK) != 0) {
            Tell(name + "\nThis file is read-only.\nChoose another name.", Title);
            return cvRefuse;
        }
        std::string ext = ExtractFileExt(name);
        if (!ext.empty()) ext.erase(0, 1);
        // The extension compare ignores case, so "a.TXT" with "txt" sets nothing and "a.log" sets
        // the flag. An empty DefaultExt never sets it.
        if (!defExt.empty() && !SameText(ext, defExt)) OutOptions |= OptionBit(ofExtensionDifferent);
        Names.push_back(std::move(name));
    }
    return cvAccept;
}

bool TFileChooserModel::Confirm(const std::vector<std::string>& Names) const
{
    for (const std::string& name : Names) {
        // A folder of that name counts as existing as well.
        const bool exists = FileExists(name) || DirectoryExists(name);
        // The overwrite question comes only in save mode, with No as the default button.
        if (exists && SaveMode && HasOption(Options, ofOverwritePrompt) &&
            !Ask(name + " already exists.\nDo you want to replace it?", Title,
                 MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2))
            return false;
        // The create question is asked in open and save mode alike. Any No stops the loop at once.
        if (!exists && HasOption(Options, ofCreatePrompt) &&
            !Ask(name + "\nThis file does not exist.\nDo you want to create it?", Title, MB_YESNO | MB_ICONQUESTION))
            return false;
    }
    return true;
}
