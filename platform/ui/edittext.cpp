/*
 * Walks UTF-8 byte strings one character at a time. SequenceLength sizes the sequence at a byte
 * offset and Decode turns it into a code point. Map sends each decoded character through a case
 * function and re-encodes it with EncodeUtf8, copying any byte that starts no valid sequence
 * unchanged. Utf8CharStarts uses the same sizing to list where each character starts.
 */
#include "platform/ui/edittext.h"

namespace {
// Length of the well-formed sequence at S[i], or 0.
size_t SequenceLength(const std::string& S, size_t i)
{
    // The lead byte fixes the length: C2..DF two, E0..EF three, F0..F4 four, and other non-ASCII
    // leads give 0. For "é" (C3 A9) the result is 2.
    const auto c = static_cast<unsigned char>(S[i]);
    size_t n = 0;
    if (c < 0x80)
        return 1;
    else if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 0;
    // A sequence cut off by the end of the string, or with a following byte outside 80..BF, counts
    // as not well-formed.
    if (i + n > S.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(S[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

char32_t Decode(const std::string& S, size_t i, size_t n)
{
    const auto c = static_cast<unsigned char>(S[i]);
    // The lead keeps 7, 5, 4 or 3 payload bits and each continuation byte adds 6: C3 A9 gives (3
    // << 6) | 0x29 = 0xE9.
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(S[i + k]) & 0x3F);
    return cp;
}

char32_t Upper(char32_t c)
{
    // Each range maps by a fixed offset, e.g. 'a' (0x61) - 32 = 'A' (0x41); 0x450..0x45F move down
    // by 80 to 0x400..0x40F, the reverse of Lower.
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

char32_t Lower(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

template <class F>
std::string Map(const std::string& S, F f)
{
    std::string out;
    out.reserve(S.size());
    for (size_t i = 0; i < S.size();) {
        const size_t n = SequenceLength(S, i);
        if (n == 0) {
            // A byte that starts no valid sequence is copied as it is, and the walk moves on by
            // one byte.
            out += S[i++];
            continue;
        }
        out += EncodeUtf8(f(Decode(S, i, n)));
        i += n;
    }
    return out;
}
}  // namespace

std::vector<size_t> Utf8CharStarts(const std::string& S)
{
    std::vector<size_t> starts;
    starts.reserve(S.size() + 1);
    for (size_t i = 0; i < S.size();) {
        starts.push_back(i);
        const size_t n = SequenceLength(S, i);
        // An invalid byte takes one slot, so there is one entry per character plus the final size:
        // "aé" gives {0, 1, 3}.
        i += n == 0 ? 1 : n;
    }
    starts.push_back(S.size());
    return starts;
}

std::string EncodeUtf8(char32_t c)
{
    std::string s;
    // The byte count follows the range: below 0x80 one byte, below 0x800 two, below 0x10000 three,
    // below 0x110000 four; any larger value yields an empty string.
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string Utf8UpperCase(const std::string& S) { return Map(S, Upper); }
std::string Utf8LowerCase(const std::string& S) { return Map(S, Lower); }
