// Keysyms to the UI layer's virtual keys and characters, modifier masks to shift states.
#include "platform/ui/msgcodes.h"
#include "platform/x11/x11display.h"

namespace {
// Keysym and virtual-key pairs for keys that the ranges in VirtualKeyOfKeysym do not cover.
struct TKeyPair {
    KeySym Sym;
    uint16_t Key;
};

// Left and right modifiers and keypad variants share one key code. The table is searched in order,
// and the first match wins.
constexpr TKeyPair kKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},          {XK_ISO_Left_Tab, VK_TAB},   {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},  {XK_Pause, VK_PAUSE},        {XK_Caps_Lock, VK_CAPITAL},
    {XK_Escape, VK_ESCAPE},      {XK_space, VK_SPACE},      {XK_KP_Space, VK_SPACE},     {XK_Prior, VK_PRIOR},
    {XK_KP_Prior, VK_PRIOR},     {XK_Next, VK_NEXT},        {XK_KP_Next, VK_NEXT},       {XK_End, VK_END},
    {XK_KP_End, VK_END},         {XK_Home, VK_HOME},        {XK_KP_Home, VK_HOME},       {XK_Left, VK_LEFT},
    {XK_KP_Left, VK_LEFT},       {XK_Up, VK_UP},            {XK_KP_Up, VK_UP},           {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},     {XK_Down, VK_DOWN},        {XK_KP_Down, VK_DOWN},       {XK_Select, VK_SELECT},
    {XK_Execute, VK_EXECUTE},    {XK_Print, VK_SNAPSHOT},   {XK_Insert, VK_INSERT},      {XK_KP_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},      {XK_KP_Delete, VK_DELETE}, {XK_Help, VK_HELP},          {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},      {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},         {XK_Meta_L, VK_MENU},      {XK_Meta_R, VK_MENU},        {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Cancel, VK_CANCEL},      {XK_Menu, 0x5D},           {XK_Super_L, 0x5B},          {XK_Super_R, 0x5C},
    {XK_KP_Multiply, 0x6A},      {XK_KP_Add, 0x6B},         {XK_KP_Separator, 0x6C},     {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},       {XK_KP_Divide, 0x6F},      {XK_Num_Lock, 0x90},         {XK_Scroll_Lock, 0x91},
    {XK_semicolon, 0xBA},        {XK_equal, 0xBB},          {XK_comma, 0xBC},            {XK_minus, 0xBD},
    {XK_period, 0xBE},           {XK_slash, 0xBF},          {XK_grave, 0xC0},            {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},        {XK_bracketright, 0xDD},   {XK_apostrophe, 0xDE},
};
}  // namespace

uint16_t VirtualKeyOfKeysym(KeySym Sym)
{
    // Lowercase and uppercase letters give the same code: XK_b and XK_B both give 'B'.
    if (Sym >= XK_a && Sym <= XK_z) return static_cast<uint16_t>('A' + (Sym - XK_a));
    if (Sym >= XK_A && Sym <= XK_Z) return static_cast<uint16_t>(Sym);
    if (Sym >= XK_0 && Sym <= XK_9) return static_cast<uint16_t>(Sym);
    // Keypad digits give 0x60 plus the digit, so XK_KP_7 gives 0x67.
    if (Sym >= XK_KP_0 && Sym <= XK_KP_9) return static_cast<uint16_t>(0x60 + (Sym - XK_KP_0));
    // F-key keysyms are consecutive, so XK_F5 gives VK_F1 + 4.
    if (Sym >= XK_F1 && Sym <= XK_F24) return static_cast<uint16_t>(VK_F1 + (Sym - XK_F1));
    for (const TKeyPair& k : kKeys)
        if (k.Sym == Sym) return k.Key;
    return 0;
}

char32_t CharOfKeysym(KeySym Sym)
{
    // Latin-1 keysyms are their code points; Unicode keysyms carry theirs below 0x01000000.
    if ((Sym >= 0x20 && Sym <= 0x7E) || (Sym >= 0xA0 && Sym <= 0xFF)) return static_cast<char32_t>(Sym);
    // Keysym 0x010020AC gives U+20AC.
    if ((Sym & 0xFF000000) == 0x01000000) return static_cast<char32_t>(Sym & 0x00FFFFFF);
    switch (Sym) {
    // Backspace, the tabs, the two enters and Escape give their ASCII control codes.
    case XK_BackSpace: return 8;
    case XK_Tab: case XK_ISO_Left_Tab: return 9;
    case XK_Return: case XK_KP_Enter: return 13;
    case XK_Escape: return 27;
    default: break;
    }
    // Keypad digits type '0' to '9'.
    if (Sym >= XK_KP_0 && Sym <= XK_KP_9) return static_cast<char32_t>('0' + (Sym - XK_KP_0));
    return 0;
}

TShiftState ShiftStateOf(unsigned int State)
{
    // Only Mod1 counts as Alt. Lock, Mod2 to Mod5 and buttons 4 and 5 are ignored.
    TShiftState shift = 0;
    if ((State & ShiftMask) != 0) shift |= ssShift;
    if ((State & ControlMask) != 0) shift |= ssCtrl;
    if ((State & Mod1Mask) != 0) shift |= ssAlt;
    if ((State & Button1Mask) != 0) shift |= ssLeft;
    if ((State & Button2Mask) != 0) shift |= ssMiddle;
    if ((State & Button3Mask) != 0) shift |= ssRight;
    return shift;
}

std::vector<char32_t> DecodeUtf8(const std::string& Text)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < Text.size();) {
        const auto c = static_cast<unsigned char>(Text[i]);
        // The lead byte sets the length: 110xxxxx means 2 bytes, 1110xxxx means 3 and 11110xxx
        // means 4. Continuation bytes and bytes from 0xF8 up give 0.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A lead byte alone or cut off at the end comes out as its own value, and decoding goes on
        // at the next byte.
        if (n == 0 || i + n > Text.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        bool valid = true;
        for (size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(Text[i + k]);
            // Keeps accumulating after a bad byte; cp is then thrown away.
            valid = valid && (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Only the lead byte is emitted, and the bytes after it are decoded again on their own:
        // "\xC3A" gives 0xC3 then 'A'.
        if (!valid) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}
