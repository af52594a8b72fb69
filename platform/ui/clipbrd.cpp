/*
 * Keeps the clipboard as a mutex-guarded, process-wide store of format-to-bytes pairs, plus the
 * list of registered format names. The Open flag and Owner gate writes, in the order
 * OpenClipboard, EmptyClipboard or SetClipboardData, then CloseClipboard. Closing tells the
 * display backend that the contents changed. Reads need no open, and reading CF_TEXT first asks
 * the backend to fetch. TClipboard wraps these calls for text stored as zero-terminated bytes.
 */
#include "platform/ui/clipbrd.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/rtl/sysutils.h"
#include "platform/ui/backend.h"

namespace {
struct TClipboardStore {
    std::mutex Lock;
    std::vector<std::string> Names;  // index + 0xC000
    std::vector<std::pair<UINT, std::vector<uint8_t>>> Data;
    bool Open = false;
    HWND Owner = 0;
};

TClipboardStore& Store()
{
    // The store is never deleted, so calls made while other statics are being destroyed still find
    // it.
    static TClipboardStore* store = new TClipboardStore();  // lives until exit
    return *store;
}
}  // namespace

UINT RegisterClipboardFormat(const std::string& FormatName)
{
    if (FormatName.empty()) return 0;
    TClipboardStore& s = Store();
    std::lock_guard<std::mutex> lock(s.Lock);
    for (size_t i = 0; i < s.Names.size(); ++i)
        if (SameText(s.Names[i], FormatName)) return static_cast<UINT>(0xC000 + i);
    s.Names.push_back(FormatName);
    return static_cast<UINT>(0xC000 + s.Names.size() - 1);
}

std::string GetClipboardFormatName(UINT Format)
{
    TClipboardStore& s = Store();
    std::lock_guard<std::mutex> lock(s.Lock);
    // The lower bound is checked before the unsigned subtraction. Numbers below 0xC000, or past
    // the last registered name, give an empty string.
    if (Format < 0xC000 || Format - 0xC000 >= s.Names.size()) return {};
    return s.Names[Format - 0xC000];
}

bool OpenClipboard(HWND Owner)
{
    TClipboardStore& s = Store();
    std::lock_guard<std::mutex> lock(s.Lock);
    // The same owner may open again without closing first. Any other owner is refused until the
    // clipboard is closed.
    if (s.Open && s.Owner != Owner) return false;
    s.Open = true;
    s.Owner = Owner;
    return true;
}

bool CloseClipboard()
{
    TClipboardStore& s = Store();
    {
        std::lock_guard<std::mutex> lock(s.Lock);
        // Closing a clipboard that is not open fails without telling the backend.
        if (!s.Open) return false;
        s.Open = false;
        s.Owner = 0;
    }
    // The backend is called after the lock is released, so it can call back into these functions
    // without blocking on the mutex.
    UIBackend().ClipboardChanged();
    return true;
}

bool EmptyClipboard()
{
    TClipboardStore& s = Store();
    std::lock_guard<std::mutex> lock(s.Lock);
    if (!s.Open) return false;
    s.Data.clear();
    return true;
}

bool SetClipboardData(UINT Format, std::vector<uint8_t> Data)
{
    TClipboardStore& s = Store();
    std::lock_guard<std::mutex> lock(s.Lock);
    // Writes need an open clipboard, and format 0 is refused.
    if (!s.Open || Format == 0) return false;
    auto it = std::find_if(s.Data.begin(), s.Data.end(), [Format](const auto& e) { return e.first == Format; });
    // Setting a format again replaces its bytes in place, keeping its original position in
    // ClipboardFormats.
    if (it != s.Data.end())
        it->second = std::move(Data);
    else
        s.Data.emplace_back(Format, std::move(Data));
    return true;
}

std::optional<std::vector<uint8_t>> GetClipboardData(UINT Format)
{
    // The fetch runs before the lock is taken, for the same reason as in CloseClipboard.
    if (Format == CF_TEXT) UIBackend().ClipboardFetch();
    TClipboardStore& s = Store();
    std::lock_guard<std::mutex> lock(s.Lock);
    for (const auto& e : s.Data)
        if (e.first == Format) return e.second;
    return std::nullopt;
}

bool IsClipboardFormatAvailable(UINT Format)
{
    // This goes through GetClipboardData, so checking CF_TEXT also triggers a backend fetch and
    // copies the data.
    return GetClipboardData(Format).has_value();
}

Integer CountClipboardFormats()
{
    TClipboardStore& s = Store();
    std::lock_guard<std::mutex> lock(s.Lock);
    return static_cast<Integer>(s.Data.size());
}

std::vector<UINT> ClipboardFormats()
{
    TClipboardStore& s = Store();
    std::lock_guard<std::mutex> lock(s.Lock);
    std::vector<UINT> formats;
    for (const auto& e : s.Data) formats.push_back(e.first);
    return formats;
}

std::string TClipboard::AsText() const
{
    const auto data = GetClipboardData(CF_TEXT);
    if (!data) return {};
    // Text stops at the first zero byte, or runs to the end of the data if there is none.
    const auto end = std::find(data->begin(), data->end(), uint8_t{0});
    return std::string(data->begin(), end);
}

void TClipboard::SetAsText(const std::string& Value)
{
    // If another owner has the clipboard open, the text is dropped without notice.
    if (!OpenClipboard(0)) return;
    // Emptying removes every other format, so the text is left alone on the clipboard.
    EmptyClipboard();
    std::vector<uint8_t> bytes(Value.begin(), Value.end());
    bytes.push_back(0);
    SetClipboardData(CF_TEXT, std::move(bytes));
    CloseClipboard();
}

void TClipboard::Clear()
{
    if (!OpenClipboard(0)) return;
    EmptyClipboard();
    CloseClipboard();
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
