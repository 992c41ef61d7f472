/*
 * Checks the translation of X key symbols into virtual keys with a table of pairs, without a
 * display connection.
 */
#include "UI.X11Backend.h"

#include "UI.Input.h"

#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would hit.
#include <X11/keysym.h>

namespace {

TEST(X11Keys, KeySymbolsBecomeTheVirtualKeysOfTheirPlace)
{
    // Keypad digits stay apart from the top row, while keypad Enter and Home share the key of
    // their main counterpart. A symbol without a virtual key gives 0.
    const std::pair<unsigned long, Word> Cases[] = {
        {XK_a, 'A'},
        {XK_Z, 'Z'},
        {XK_7, '7'},
        {XK_KP_7, VK_NUMPAD0 + 7},
        {XK_F1, VK_F1},
        {XK_F24, VK_F24},
        {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN},
        {XK_Shift_R, VK_RSHIFT},
        {XK_Control_L, VK_LCONTROL},
        {XK_ISO_Level3_Shift, VK_RMENU},
        {XK_KP_Home, VK_HOME},
        {XK_Delete, VK_DELETE},
        {XK_ISO_Left_Tab, VK_TAB},
        {XK_Menu, VK_APPS},
        {XK_semicolon, VK_OEM_1},
        {XK_bracketleft, VK_OEM_4},
        {XK_apostrophe, VK_OEM_7},
        {XK_Cyrillic_a, 0},
    };
    for (const auto& [Sym, Key] : Cases)
        EXPECT_EQ(TX11Backend::VirtualKeyOf(Sym), Key) << std::hex << Sym;
}

} // namespace
