// TReader's scanner: one token at a time from the text, one function per kind of token.
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/ui/filertoken.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
// Allowing '.' makes a dotted path such as Font.Color one identifier, which SplitPath then splits.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

TReader::TToken TReader::Peek()
{
    // Only looks ahead: FPos moves only on an unexpected character, so that Malformed reports that
    // character's line.
    size_t p = FPos;
    while (p < FText.size() && IsBlank(FText[p])) ++p;
    // At end of text the token has kind End and ends at the text's length.
    if (p >= FText.size()) {
        TToken t;
        t.End = p;
        return t;
    }
    const char c = FText[p];
    if (IsIdentStart(c)) return ScanIdent(p);
    if (c == '$') return ScanHex(p);
    // A sign starts a number only when a digit follows it.
    if (IsDigit(c) || ((c == '-' || c == '+') && p + 1 < FText.size() && IsDigit(FText[p + 1]))) return ScanNumber(p);
    if (c == '\'' || c == '#') return ScanString(p);
    if (c == '{') return ScanBinary(p);
    if (std::string_view("=:()[],").find(c) != std::string_view::npos) return ScanSymbol(p);
    FPos = p;
    Malformed(Format("unexpected character '%s'", std::string(1, c)));
}

TReader::TToken TReader::Take()
{
    TToken t = Peek();
    // Advancing to the token's end makes any blanks before it consumed as well.
    FPos = t.End;
    return t;
}

TReader::TToken TReader::ScanIdent(size_t P) const
{
    size_t e = P;
    while (e < FText.size() && IsIdentChar(FText[e])) ++e;
    TToken t;
    t.Kind = TToken::K::Ident;
    t.Text = FText.substr(P, e - P);
    t.End = e;
    return t;
}

TReader::TToken TReader::ScanHex(size_t P) const
{
    size_t e = P + 1;
    uint64_t v = 0;
    while (e < FText.size() && HexValue(FText[e]) >= 0) {
        // The check fires on a seventeenth digit, so at most 16 digits are read and v fits in 64
        // bits without overflow.
        if (e - P > 16) Malformed("number out of range");
        v = v * 16 + static_cast<uint64_t>(HexValue(FText[e]));
        ++e;
    }
    if (e == P + 1) Malformed("hexadecimal digits expected");
    TToken t;
    t.Kind = TToken::K::Int;
    t.Int = static_cast<Int64>(v);
    t.Hex = true;
    t.End = e;
    return t;
}

TReader::TToken TReader::ScanNumber(size_t P) const
{
    bool isFloat = false;
    const size_t e = NumberEnd(P, isFloat);
    // A leading '+' is skipped because from_chars does not accept it, while '-' is kept.
    const char* first = FText.data() + P + (FText[P] == '+' ? 1 : 0);
    const char* last = FText.data() + e;
    TToken t;
    t.End = e;
    if (isFloat) {
        const auto r = std::from_chars(first, last, t.Float);
        // Out-of-range text and infinite results are rejected, which matches the writer's refusal
        // of non-finite values.
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(t.Float)) Malformed("number out of range");
        t.Kind = TToken::K::Float;
    } else {
        const auto r = std::from_chars(first, last, t.Int);
        if (r.ec != std::errc() || r.ptr != last) Malformed("number out of range");
        t.Kind = TToken::K::Int;
    }
    return t;
}

size_t TReader::NumberEnd(size_t P, bool& IsFloat) const
{
    // The first character is a digit or sign, so the scan starts after it; "1.x" ends before the
    // '.', since a digit must follow it.
    size_t e = P + 1;
    while (e < FText.size() && IsDigit(FText[e])) ++e;
    if (e + 1 < FText.size() && FText[e] == '.' && IsDigit(FText[e + 1])) {
        IsFloat = true;
        for (++e; e < FText.size() && IsDigit(FText[e]);) ++e;
    }
    // An exponent alone makes a float: "1e3" is a float, while "1e" fails.
    if (e < FText.size() && (FText[e] == 'e' || FText[e] == 'E')) {
        size_t x = e + 1;
        if (x < FText.size() && (FText[x] == '+' || FText[x] == '-')) ++x;
        if (x >= FText.size() || !IsDigit(FText[x])) Malformed("exponent expected");
        while (x < FText.size() && IsDigit(FText[x])) ++x;
        IsFloat = true;
        e = x;
    }
    return e;
}

TReader::TToken TReader::ScanString(size_t P) const
{
    TToken t;
    t.Kind = TToken::K::Str;
    size_t e = P;
    // Adjacent pieces with no blanks between them join into one string: 'ab'#13#10'cd' gives ab,
    // carriage return, line feed, cd.
    while (e < FText.size() && (FText[e] == '\'' || FText[e] == '#'))
        e = FText[e] == '#' ? ScanCharCode(e, t.Text) : ScanQuoted(e, t.Text);
    t.End = e;
    return t;
}

size_t TReader::ScanCharCode(size_t P, std::string& Text) const
{
    size_t x = P + 1;
    int code = 0;
    while (x < FText.size() && IsDigit(FText[x]) && code <= 255) code = code * 10 + (FText[x++] - '0');
    if (x == P + 1 || code > 255) Malformed("character code expected");
    Text += static_cast<char>(code);
    return x;
}

size_t TReader::ScanQuoted(size_t P, std::string& Text) const
{
    for (size_t e = P + 1;; ++e) {
        if (e >= FText.size()) Malformed("unterminated string");
        if (FText[e] != '\'') {
            Text += FText[e];
        } else if (e + 1 < FText.size() && FText[e + 1] == '\'') {
            Text += '\'';
            ++e;
        } else {
            return e + 1;
        }
    }
}

TReader::TToken TReader::ScanBinary(size_t P) const
{
    size_t e = P + 1;
    std::string hex;
    for (;; ++e) {
        if (e >= FText.size()) Malformed("unterminated binary value");
        const char h = FText[e];
        if (h == '}') break;
        // Blanks may separate digits, so "{0A ff}" gives the two bytes 0x0A and 0xFF.
        if (IsBlank(h)) continue;
        if (HexValue(h) < 0) Malformed("hexadecimal digits expected");
        hex += h;
    }
    if (hex.size() % 2 != 0) Malformed("odd number of hexadecimal digits");
    TToken t;
    // Each pair of hex digits becomes one byte, high digit first.
    for (size_t i = 0; i < hex.size(); i += 2) t.Text += static_cast<char>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1]));
    t.Kind = TToken::K::Bin;
    t.End = e + 1;
    return t;
}

TReader::TToken TReader::ScanSymbol(size_t P) const
{
    TToken t;
    t.Kind = TToken::K::Sym;
    t.Text = std::string(1, FText[P]);
    t.End = P + 1;
    return t;
}
