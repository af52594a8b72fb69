// The CLIPBOARD selection: our text offered to other clients while the clipboard holds
// text, and other owners' text brought in (with a bounded wait) when it is read.
#include <algorithm>
#include <optional>
#include <poll.h>

#include "platform/ui/clipbrd.h"
#include "platform/x11/x11display.h"

namespace {
// Each byte from 0x80 to 0xFF becomes two bytes. For example, 0xE9 becomes 0xC3 0xA9.
std::string Latin1ToUtf8(const std::string& Text)
{
    std::string out;
    for (unsigned char c : Text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Utf8ToLatin1(const std::string& Text)
{
    std::string out;
    // Code points above 0xFF become '?'. Malformed bytes come out of DecodeUtf8 as single values
    // below 0x100 and pass through unchanged.
    for (char32_t c : DecodeUtf8(Text)) out += c < 0x100 ? static_cast<char>(c) : '?';
    return out;
}
}  // namespace

bool TX11Backend::OwnsClipboard()
{
    return XGetSelectionOwner(FDisplay, AtomOf("CLIPBOARD")) == FUtility;
}

void TX11Backend::ClipboardChanged()
{
    // Reentry guard: reading the clipboard here, or writing it in ClipboardFetch, may lead back to
    // this method.
    if (FClipboardBusy) return;
    FClipboardBusy = true;
    const auto data = GetClipboardData(CF_TEXT);
    FClipboardBusy = false;
    if (data) {
        // The text ends at the first NUL, the terminator stored with CF_TEXT.
        const auto end = std::find(data->begin(), data->end(), uint8_t{0});
        FOffered.assign(data->begin(), end);
        // Ownership with CurrentTime. From now on SelectionRequest events are answered from
        // FOffered.
        XSetSelectionOwner(FDisplay, AtomOf("CLIPBOARD"), FUtility, CurrentTime);
    } else if (OwnsClipboard()) {
        FOffered.clear();
        XSetSelectionOwner(FDisplay, AtomOf("CLIPBOARD"), None, CurrentTime);
    }
    XFlush(FDisplay);
}

void TX11Backend::ClipboardFetch()
{
    if (FClipboardBusy) return;
    const Window owner = XGetSelectionOwner(FDisplay, AtomOf("CLIPBOARD"));
    // There is nothing to fetch when no client owns the selection, or when we own it, because the
    // clipboard already holds our text.
    if (owner == None || owner == FUtility) return;
    FClipboardBusy = true;
    std::optional<std::string> text;
    // UTF8_STRING is asked for first. STRING is tried only when the owner refuses, which it
    // signals with property None.
    for (const char* target : {"UTF8_STRING", "STRING"}) {
        const Atom property = AtomOf("FOLIVANT_SELECTION");
        // The property is deleted first, so a value left by an earlier read is not taken as the
        // answer.
        XDeleteProperty(FDisplay, FUtility, property);
        XConvertSelection(FDisplay, AtomOf("CLIPBOARD"), AtomOf(target), property, FUtility, CurrentTime);
        XFlush(FDisplay);
        XEvent event{};
        bool answered = false;
        const uint32_t deadline = Now() + ClipboardFetchTimeout;
        // Only the SelectionNotify for the utility window is taken. Other events stay queued for
        // ProcessEvents.
        while (!(answered = XCheckTypedWindowEvent(FDisplay, FUtility, SelectionNotify, &event))) {
            const uint32_t now = Now();
            if (now >= deadline) break;
            pollfd fd{ConnectionNumber(FDisplay), POLLIN, 0};
            // Sleeps until the socket has data or the deadline passes. Here deadline - now is
            // above zero.
            poll(&fd, 1, static_cast<int>(deadline - now));
            // Reads the new data into Xlib's queue so the next check can find the reply.
            XEventsQueued(FDisplay, QueuedAfterReading);
        }
        if (!answered) break;  // the owner does not answer: keep what we have
        if (event.xselection.property == None) continue;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The property is deleted as it is read. Incremental (INCR) transfers and formats other
        // than 8 bits leave text empty.
        if (XGetWindowProperty(FDisplay, FUtility, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr && format == 8 && type != AtomOf("INCR")) {
            const std::string raw(reinterpret_cast<char*>(data), count);
            text = type == XA_STRING ? Latin1ToUtf8(raw) : raw;
        }
        if (data != nullptr) XFree(data);
        break;
    }
    if (text) {
        // Our own handle: a clipboard the program holds open is left alone.
        if (FClipboardOwner == 0) FClipboardOwner = AllocateHWnd();
        // When the program holds the clipboard open, OpenClipboard fails and nothing is written.
        if (OpenClipboard(FClipboardOwner)) {
            EmptyClipboard();
            std::vector<uint8_t> bytes(text->begin(), text->end());
            // Adds the terminator that ClipboardChanged cuts at.
            bytes.push_back(0);
            SetClipboardData(CF_TEXT, std::move(bytes));
            CloseClipboard();
        }
    }
    FClipboardBusy = false;
}

void TX11Backend::AnswerSelectionRequest(const XSelectionRequestEvent& Request)
{
    XEvent reply{};
    XSelectionEvent& r = reply.xselection;
    r.type = SelectionNotify;
    r.display = Request.display;
    r.requestor = Request.requestor;
    r.selection = Request.selection;
    r.target = Request.target;
    r.time = Request.time;
    r.property = None;
    // A request with property None uses the target atom as the property.
    const Atom property = Request.property != None ? Request.property : Request.target;
    const Atom utf8 = AtomOf("UTF8_STRING");
    if (Request.selection == AtomOf("CLIPBOARD") && OwnsClipboard()) {
        if (Request.target == AtomOf("TARGETS")) {
            // Advertises four targets: TARGETS itself and the three text forms answered below.
            const Atom targets[] = {AtomOf("TARGETS"), utf8, XA_STRING, AtomOf("TEXT")};
            XChangeProperty(FDisplay, Request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(targets), 4);
            r.property = property;
        } else if (Request.target == utf8 || Request.target == AtomOf("TEXT") || Request.target == XA_STRING) {
            // STRING gets Latin-1 bytes. UTF8_STRING and TEXT get the stored UTF-8 as it is.
            const bool latin1 = Request.target == XA_STRING;
            const std::string bytes = latin1 ? Utf8ToLatin1(FOffered) : FOffered;
            XChangeProperty(FDisplay, Request.requestor, property, latin1 ? XA_STRING : utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
            r.property = property;
        }
    }
    // A reply is always sent. Property None tells the requestor the conversion was refused.
    XSendEvent(FDisplay, Request.requestor, False, NoEventMask, &reply);
    XFlush(FDisplay);
}
