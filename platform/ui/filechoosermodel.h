// What the file chooser knows without pixels: the filter entries, a folder listed through
// the active entry's patterns, the text of the name field (several quoted names), and the
// checks and questions that decide whether a choice is taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/types.h"

// The chooser options, one bit each (1 << option).
enum TOpenOption : uint8_t {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
    ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
    ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
    ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = uint32_t;
inline constexpr TOpenOptions OptionBit(TOpenOption O) { return TOpenOptions{1} << O; }
inline constexpr bool HasOption(TOpenOptions Set, TOpenOption O) { return (Set & OptionBit(O)) != 0; }

// One entry of a filter text "Description|*.a;*.b|Description|*.c".
struct TFileFilterEntry {
    std::string Description;
    std::vector<std::string> Patterns;
};

// The entries in order; a description without its pattern part gets no patterns (shows
// every file), blanks around patterns are dropped.
std::vector<TFileFilterEntry> ParseFileFilter(const std::string& Filter);
// "*" and "?" wildcards, ASCII letters compared without case; "*.*" takes names without
// a dot as well.
bool MatchesFilePattern(const std::string& Name, const std::string& Pattern);
// True for an empty list.
bool MatchesAnyFilePattern(const std::string& Name, const std::vector<std::string>& Patterns);

struct TFileChooserEntry {
    std::string Name;
    bool IsFolder = false;
    Int64 Size = 0;  // bytes; 0 for folders
};

// The folder's subfolders (all of them) and then its regular files that match Patterns,
// each group sorted by name without case. Names starting with "." are left out unless
// ShowHidden. Pipes, sockets and devices are not listed; an unreadable folder lists nothing.
std::vector<TFileChooserEntry> ListChooserFolder(const std::string& Folder, const std::vector<std::string>& Patterns,
                                                 bool ShowHidden);

// The names in the name field: the whole trimmed text when it holds no double quote,
// else every quoted part and every blank-separated word outside quotes, in field order.
std::vector<std::string> ParseFileNameField(const std::string& Text);
// One name as it stands, several each in double quotes separated by one blank.
std::string FormatFileNameField(const std::vector<std::string>& Names);
// Name made absolute against Folder ("." and ".." resolved); an absolute name is kept.
std::string ResolveChooserName(const std::string& Folder, const std::string& Name);
// The default extension (with or without its dot) added to a name whose file part has
// no extension; empty DefaultExt adds nothing.
std::string AddDefaultExtension(const std::string& Name, const std::string& DefaultExt);

// What the chooser does with the text of its name field on OK.
enum TChooserVerdict : uint8_t {
    cvAccept,    // Names hold the chosen files
    cvNavigate,  // the text named a folder: Folder is the new folder, the field is emptied
    cvRefuse,    // stays open (the reason was shown, or the field was empty)
};

// The chooser's state and rules apart from its controls.
class TFileChooserModel {
public:
    TFileChooserModel();

    // Absolute, without a trailing "/" (but "/" for the root).
    const std::string& Folder() const { return FFolder; }
    // Lists Folder when it exists (False, nothing changed, otherwise).
    bool ChangeFolder(const std::string& Folder);
    // ChangeFolder for a folder the user asked for: one that is gone or cannot be read is
    // refused with a message box (the listing is refreshed first, it may be stale).
    bool EnterFolder(const std::string& Folder);
    // The parent of Folder; False at the root.
    bool GoUp();
    void Refresh();
    const std::vector<TFileChooserEntry>& Entries() const { return FEntries; }

    void SetFilter(const std::string& Filter);
    const std::vector<TFileFilterEntry>& Filters() const { return FFilters; }
    // 1-based; values outside the entries select the first.
    Integer FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(Integer Index);
    // The patterns of the active entry (empty: every file).
    std::vector<std::string> ActivePatterns() const;

    TOpenOptions Options = 0;
    // With or without its dot: ".pdf" and "pdf" both add ".pdf".
    std::string DefaultExt;
    // Save choosers ask before overwriting; open choosers check existence.
    bool SaveMode = false;
    // Caption of the message boxes.
    std::string Title;

    // Step one of OK: the names of the field resolved against the folder and checked for
    // existence as the options ask (a message box tells why a name is refused). Sets
    // ofExtensionDifferent in OutOptions when a name's extension is not DefaultExt.
    TChooserVerdict Validate(const std::string& FieldText, std::vector<std::string>& Names,
                             std::string& NewFolder, TOpenOptions& OutOptions) const;
    // Step two, after the caller's own veto: the overwrite and create questions. False
    // when the user declined one.
    bool Confirm(const std::vector<std::string>& Names) const;

private:
    std::string FFolder;
    std::vector<TFileChooserEntry> FEntries;
    std::vector<TFileFilterEntry> FFilters;
    Integer FFilterIndex = 1;
};
