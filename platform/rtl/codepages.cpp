/*
 * Converts text between UTF-8, UTF-16 and other code pages. UTF-8 and UTF-16 are decoded and
 * encoded by hand through DecodeUtf8 and AppendUtf8, which turn each malformed sequence into
 * U+FFFD. Other code pages go through iconv by name, and IconvConvert writes a replacement and
 * skips input wherever iconv stops on bad or unmappable data. When iconv knows neither encoding,
 * the text comes back unchanged.
 */
#include "platform/rtl/codepages.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

Cardinal GetACP() { return CP_UTF8; }

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at S[I] and its length; false (with U+FFFD and length 1) for a malformed
// sequence: a bad lead or continuation byte, an overlong form, a surrogate, or a cut end.
bool DecodeUtf8(std::string_view S, size_t I, char32_t& Cp, size_t& Len) {
    const unsigned char C = S[I];
    Len = 1;
    Cp = kReplacement;
    if (C < 0x80) {
        Cp = C;
        return true;
    }
    size_t Need;
    char32_t V, Min;
    // The lead byte fixes the number of continuation bytes and the smallest value that length may
    // encode. For example, 0xC3 gives Need 1, V 3 and Min 0x80, while a stray continuation byte or
    // 0xF8 and above fails.
    if ((C & 0xE0) == 0xC0) Need = 1, V = C & 0x1F, Min = 0x80;
    else if ((C & 0xF0) == 0xE0) Need = 2, V = C & 0x0F, Min = 0x800;
    else if ((C & 0xF8) == 0xF0) Need = 3, V = C & 0x07, Min = 0x10000;
    else return false;
    // The last continuation byte sits at I + Need, so a sequence cut off by the end of S fails
    // with length 1.
    if (I + Need >= S.size()) return false;
    for (size_t K = 1; K <= Need; ++K) {
        const unsigned char T = S[I + K];
        if ((T & 0xC0) != 0x80) return false;
        V = (V << 6) | (T & 0x3F);
    }
    // Overlong forms fall below Min. For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is at
    // least 0x80, so it passes.
    if (V < Min || V > 0x10FFFF || (V >= 0xD800 && V <= 0xDFFF)) return false;
    Cp = V;
    Len = Need + 1;
    return true;
}

// Callers here pass at most 0x10FFFF, so the four-byte form's lead byte stays between 0xF0 and
// 0xF4.
void AppendUtf8(std::string& Out, char32_t Cp) {
    if (Cp < 0x80) {
        Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
        Out += static_cast<char>(0xC0 | (Cp >> 6));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
        Out += static_cast<char>(0xE0 | (Cp >> 12));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Cp >> 18));
        Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
}

// Each listed number maps to an iconv name, and any other number is tried as "CP" followed by it:
// 1252 gives "CP1252".
std::string IconvName(Cardinal CodePage) {
    switch (CodePage) {
        case CP_UTF8: return "UTF-8";
        case 20127: return "ASCII";
        case 28591: return "ISO-8859-1";
        case 28592: return "ISO-8859-2";
        case 28595: return "ISO-8859-5";
        case 28597: return "ISO-8859-7";
        case 28605: return "ISO-8859-15";
        case 20866: return "KOI8-R";
        case 54936: return "GB18030";
        default: return "CP" + std::to_string(CodePage);
    }
}

// Converts with iconv, replacing what cannot be converted: Replace is appended and the
// input advances by Skip(position) bytes. False when iconv knows neither encoding.
template <class SkipFn>
bool IconvConvert(std::string_view In, const std::string& From, const std::string& To, std::string_view Replace,
                  SkipFn Skip, std::string& Out) {
    iconv_t Cd = iconv_open(To.c_str(), From.c_str());
    if (Cd == reinterpret_cast<iconv_t>(-1)) return false;
    Out.clear();
    char Buf[1024];
    char* Src = const_cast<char*>(In.data());
    size_t SrcLeft = In.size();
    while (SrcLeft > 0) {
        char* Dst = Buf;
        size_t DstLeft = sizeof Buf;
        const size_t R = iconv(Cd, &Src, &SrcLeft, &Dst, &DstLeft);
        // errno is read right after iconv so that the append cannot overwrite it.
        const int Err = errno;
        Out.append(Buf, static_cast<size_t>(Dst - Buf));
        if (R != static_cast<size_t>(-1)) break;
        // E2BIG only means Buf filled up; its bytes are already kept, so conversion resumes.
        if (Err == E2BIG) continue;
        // EILSEQ or EINVAL (an incomplete sequence at the end): replace and go on.
        Out.append(Replace);
        // Src has stopped at the offending byte. Skip gets that byte's offset in In, and the min
        // keeps a skip from passing the end.
        const size_t N = std::min(SrcLeft, Skip(static_cast<size_t>(Src - In.data())));
        Src += N;
        SrcLeft -= N;
        // Resets the conversion state before resuming after a replacement.
        iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* Dst = Buf;
    size_t DstLeft = sizeof Buf;
    iconv(Cd, nullptr, nullptr, &Dst, &DstLeft);  // a stateful encoding's closing bytes
    Out.append(Buf, static_cast<size_t>(Dst - Buf));
    iconv_close(Cd);
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view S) {
    char32_t Cp;
    for (size_t I = 0, Len; I < S.size(); I += Len)
        if (!DecodeUtf8(S, I, Cp, Len)) return false;
    return true;
}

// DecodeUtf8's result is ignored: a malformed byte comes out as U+FFFD and the loop advances by
// one. Code points from 0x10000 become a pair: U+1F600 minus 0x10000 is 0xF600, which gives 0xD800
// + 0x3D and 0xDC00 + 0x200.
std::u16string Utf8ToUtf16(std::string_view S) {
    std::u16string Out;
    Out.reserve(S.size());
    char32_t Cp;
    for (size_t I = 0, Len; I < S.size(); I += Len) {
        DecodeUtf8(S, I, Cp, Len);
        if (Cp >= 0x10000) {
            Out += static_cast<char16_t>(0xD800 + ((Cp - 0x10000) >> 10));
            Out += static_cast<char16_t>(0xDC00 + ((Cp - 0x10000) & 0x3FF));
        } else {
            Out += static_cast<char16_t>(Cp);
        }
    }
    return Out;
}

std::string Utf16ToUtf8(std::u16string_view S) {
    std::string Out;
    Out.reserve(S.size());
    for (size_t I = 0; I < S.size(); ++I) {
        char32_t Cp = S[I];
        // Only a high surrogate followed by a low one is joined; any other surrogate becomes
        // U+FFFD.
        if (Cp >= 0xD800 && Cp <= 0xDBFF && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] <= 0xDFFF) {
            Cp = 0x10000 + ((Cp - 0xD800) << 10) + (S[I + 1] - 0xDC00);
            ++I;
        } else if (Cp >= 0xD800 && Cp <= 0xDFFF) {
            Cp = kReplacement;
        }
        AppendUtf8(Out, Cp);
    }
    return Out;
}

std::string CodePageToUtf8(std::string_view S, Cardinal CodePage) {
    // UTF-8 input bypasses iconv: the round trip through UTF-16 keeps valid text and replaces each
    // malformed byte with U+FFFD.
    if (CodePage == CP_UTF8) return Utf16ToUtf8(Utf8ToUtf16(S));
    std::string Out;
    // Each byte iconv cannot convert is replaced by U+FFFD and skipped on its own.
    if (!IconvConvert(S, IconvName(CodePage), "UTF-8", "\xEF\xBF\xBD", [](size_t) { return size_t(1); }, Out))
        return std::string(S);
    return Out;
}

std::string Utf8ToCodePage(std::string_view S, Cardinal CodePage, char DefaultChar) {
    if (CodePage == CP_UTF8) return std::string(S);
    std::string Out;
    // Skips the whole UTF-8 character the target cannot hold, so one DefaultChar stands for it; a
    // malformed byte is skipped alone.
    const auto Skip = [S](size_t At) {
        size_t Len;
        char32_t Cp;
        DecodeUtf8(S, At, Cp, Len);
        return Len;
    };
    if (!IconvConvert(S, "UTF-8", IconvName(CodePage), std::string_view(&DefaultChar, 1), Skip, Out))
        return std::string(S);
    return Out;
}

// Valid UTF-8 comes back as it is; otherwise every byte is read as code page 1252.
std::string Utf8OrWindows1252(std::string_view S) {
    return IsValidUtf8(S) ? std::string(S) : CodePageToUtf8(S, 1252);
}
