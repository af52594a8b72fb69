// The clipboard: formats registered by name get stable numbers (0xC000 up, one per name,
// names compared case-insensitively); data is kept per format in this process. A
// display backend offers the text to other programs and reads theirs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/types.h"
#include "platform/ui/messages.h"

enum : UINT { CF_TEXT = 1, CF_BITMAP = 2, CF_DIB = 8, CF_UNICODETEXT = 13 };

// The number of a named format; 0 for an empty name.
UINT RegisterClipboardFormat(const std::string& FormatName);
// The name of a registered format; empty for the standard ones and unknown numbers.
std::string GetClipboardFormatName(UINT Format);

// Opens the clipboard for Owner; False while another owner has it open.
bool OpenClipboard(HWND Owner);
bool CloseClipboard();
// Empties it (the clipboard must be open).
bool EmptyClipboard();
// Stores Data under Format (the clipboard must be open); False otherwise.
bool SetClipboardData(UINT Format, std::vector<uint8_t> Data);
// The data of Format, if present (reading needs no open).
std::optional<std::vector<uint8_t>> GetClipboardData(UINT Format);
bool IsClipboardFormatAvailable(UINT Format);
Integer CountClipboardFormats();
// The formats present, in the order they were set.
std::vector<UINT> ClipboardFormats();

// The framework's clipboard object: text as UTF-8 in CF_TEXT (with a trailing zero byte).
class TClipboard {
public:
    std::string AsText() const;
    void SetAsText(const std::string& Value);
    bool HasFormat(UINT Format) const { return IsClipboardFormatAvailable(Format); }
    void Clear();
    void Open() { OpenClipboard(0); }
    void Close() { CloseClipboard(); }
};
TClipboard* Clipboard();
