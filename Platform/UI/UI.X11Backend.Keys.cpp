// The key symbols of X11 as virtual keys.

#include "UI.X11Backend.h"

#include "UI.Input.h"

#include <X11/keysym.h>

// Contiguous runs are handled by offset and single keys by the switch. A result of 0 means no
// virtual key, which makes TranslateKey send the press as text or drop it.
Word TX11Backend::VirtualKeyOf(unsigned long AKeysym)
{
    // Both cases of a letter give the same key: XK_c lies 2 after XK_a, so it becomes 'A' + 2,
    // which is 'C'. Case has to come from the Shift state or the typed text.
    if (AKeysym >= XK_a && AKeysym <= XK_z) return Word('A' + (AKeysym - XK_a));
    if (AKeysym >= XK_A && AKeysym <= XK_Z) return Word('A' + (AKeysym - XK_A));
    if (AKeysym >= XK_0 && AKeysym <= XK_9) return Word('0' + (AKeysym - XK_0));
    // These symbols stand for the keypad with Num Lock on: XK_KP_7 gives VK_NUMPAD0 + 7.
    if (AKeysym >= XK_KP_0 && AKeysym <= XK_KP_9) return Word(VK_NUMPAD0 + (AKeysym - XK_KP_0));
    if (AKeysym >= XK_F1 && AKeysym <= XK_F24) return Word(VK_F1 + (AKeysym - XK_F1));
    switch (AKeysym) {
    case XK_BackSpace:
        return VK_BACK;
    case XK_Tab:
    // Many layouts send this symbol for Shift+Tab, so without it Tab would lose its key while
    // Shift is held.
    case XK_ISO_Left_Tab:
        return VK_TAB;
    case XK_Clear:
    case XK_KP_Begin:
        return VK_CLEAR;
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_Shift_L:
        return VK_LSHIFT;
    case XK_Shift_R:
        return VK_RSHIFT;
    case XK_Control_L:
        return VK_LCONTROL;
    case XK_Control_R:
        return VK_RCONTROL;
    case XK_Alt_L:
    case XK_Meta_L:
        return VK_LMENU;
    case XK_Alt_R:
    case XK_Meta_R:
    // AltGr arrives under this symbol on layouts with a third level and counts as the right Alt.
    case XK_ISO_Level3_Shift:
        return VK_RMENU;
    case XK_Pause:
        return VK_PAUSE;
    case XK_Caps_Lock:
        return VK_CAPITAL;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_space:
        return VK_SPACE;
    case XK_Prior:
    // A keypad symbol shares the virtual key of its navigation twin, here and below. TranslateKey
    // tells the two apart through Extended.
    case XK_KP_Prior:
        return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next:
        return VK_NEXT;
    case XK_End:
    case XK_KP_End:
        return VK_END;
    case XK_Home:
    case XK_KP_Home:
        return VK_HOME;
    case XK_Left:
    case XK_KP_Left:
        return VK_LEFT;
    case XK_Up:
    case XK_KP_Up:
        return VK_UP;
    case XK_Right:
    case XK_KP_Right:
        return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down:
        return VK_DOWN;
    case XK_Print:
        return VK_SNAPSHOT;
    case XK_Insert:
    case XK_KP_Insert:
        return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete:
        return VK_DELETE;
    case XK_Help:
        return VK_HELP;
    case XK_Super_L:
        return VK_LWIN;
    case XK_Super_R:
        return VK_RWIN;
    case XK_Menu:
        return VK_APPS;
    case XK_KP_Multiply:
        return VK_MULTIPLY;
    case XK_KP_Add:
        return VK_ADD;
    case XK_KP_Separator:
        return VK_SEPARATOR;
    case XK_KP_Subtract:
        return VK_SUBTRACT;
    case XK_KP_Decimal:
        return VK_DECIMAL;
    case XK_KP_Divide:
        return VK_DIVIDE;
    case XK_Num_Lock:
        return VK_NUMLOCK;
    case XK_Scroll_Lock:
        return VK_SCROLL;
    case XK_semicolon:
    // The punctuation pairs are the unshifted and shifted symbols of one key on a US layout, so
    // either names that key.
    case XK_colon:
        return VK_OEM_1;
    case XK_equal:
    case XK_plus:
        return VK_OEM_PLUS;
    case XK_comma:
    case XK_less:
        return VK_OEM_COMMA;
    case XK_minus:
    case XK_underscore:
        return VK_OEM_MINUS;
    case XK_period:
    case XK_greater:
        return VK_OEM_PERIOD;
    case XK_slash:
    case XK_question:
        return VK_OEM_2;
    case XK_grave:
    case XK_asciitilde:
        return VK_OEM_3;
    case XK_bracketleft:
    case XK_braceleft:
        return VK_OEM_4;
    case XK_backslash:
    case XK_bar:
        return VK_OEM_5;
    case XK_bracketright:
    case XK_braceright:
        return VK_OEM_6;
    case XK_apostrophe:
    case XK_quotedbl:
        return VK_OEM_7;
    default:
        return 0;
    }
}
