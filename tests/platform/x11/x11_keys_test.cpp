// Keysyms to virtual keys and characters, modifier masks and UTF-8 decoding of the X11
// backend (no server needed).
#include <gtest/gtest.h>

#include "platform/x11/x11display.h"

namespace {
TEST(X11Keys, KeysymsGiveVirtualKeysAndCharacters)
{
    struct Case {
        KeySym Sym;
        uint16_t Key;
        char32_t Char;
    };
    const Case cases[] = {
        {XK_a, 'A', U'a'},           {XK_Z, 'Z', U'Z'},          {XK_7, '7', U'7'},
        {XK_KP_3, 0x63, U'3'},       {XK_F5, VK_F5, 0},          {XK_F12, VK_F12, 0},
        {XK_Return, VK_RETURN, 13},  {XK_KP_Enter, VK_RETURN, 13}, {XK_ISO_Left_Tab, VK_TAB, 9},
        {XK_BackSpace, VK_BACK, 8},  {XK_Escape, VK_ESCAPE, 27}, {XK_Delete, VK_DELETE, 0},
        {XK_Left, VK_LEFT, 0},       {XK_KP_Prior, VK_PRIOR, 0}, {XK_Shift_R, VK_SHIFT, 0},
        {XK_Control_L, VK_CONTROL, 0}, {XK_Alt_L, VK_MENU, 0},   {XK_udiaeresis, 0, U'ü'},
        {0x10020AC, 0, U'€'},        {XK_space, VK_SPACE, U' '},  {XK_comma, 0xBC, U','},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyOfKeysym(c.Sym), c.Key) << std::hex << c.Sym;
        EXPECT_EQ(CharOfKeysym(c.Sym), c.Char) << std::hex << c.Sym;
    }
}

TEST(X11Keys, ModifierMasksAndUtf8)
{
    EXPECT_EQ(ShiftStateOf(ShiftMask | ControlMask), ssShift | ssCtrl);
    EXPECT_EQ(ShiftStateOf(Mod1Mask | Button1Mask | Button3Mask), ssAlt | ssLeft | ssRight);
    EXPECT_EQ(ShiftStateOf(LockMask | Mod2Mask), 0);  // caps and num lock are no shift
    EXPECT_EQ(DecodeUtf8("aß€😀"), (std::vector<char32_t>{U'a', U'ß', U'€', U'😀'}));
    // Malformed bytes come out one by one instead of swallowing their neighbours.
    EXPECT_EQ(DecodeUtf8("\xC3x\xE2\x82"), (std::vector<char32_t>{0xC3, U'x', 0xE2, 0x82}));
}
}  // namespace
