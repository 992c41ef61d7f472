/*
 * Looks up system colours in a table expanded from the header's list, and translates between
 * colour values and identifiers by linear search of a second table built from the same lists. One
 * atomic flag chooses the light or dark column at each lookup, so a switch takes effect at the
 * next call and nothing is rebuilt.
 */
#include "Graphics.Colors.h"

#include "RTL.Strings.h"

#include <atomic>

namespace {

struct TSystemColor
{
    Integer Index;
    COLORREF Light, Dark;
};

// Swaps the byte order of the scheme tables: 0x99B4D1 has red 0x99, green 0xB4 and blue 0xD1, and
// becomes the COLORREF 0x00D1B499.
constexpr COLORREF FromRGB(Cardinal Value)
{
    return RGB(Byte(Value >> 16), Byte(Value >> 8), Byte(Value));
}

constexpr TSystemColor SystemColors[] = {
#define GRAPHICS_SYSTEM_COLOR_ENTRY(Name, Index, Light, Dark) {Index, FromRGB(Light), FromRGB(Dark)},
    GRAPHICS_SYSTEM_COLORS(GRAPHICS_SYSTEM_COLOR_ENTRY)
#undef GRAPHICS_SYSTEM_COLOR_ENTRY
};

struct TColorIdent
{
    Integer Color;
    UnicodeStringView Ident;
};

constexpr TColorIdent ColorIdents[] = {
#define GRAPHICS_STANDARD_COLOR_IDENT(Name, Value) {Integer(Name), u"" #Name},
#define GRAPHICS_SYSTEM_COLOR_IDENT(Name, Index, Light, Dark) {Integer(Name), u"" #Name},
    GRAPHICS_STANDARD_COLORS(GRAPHICS_STANDARD_COLOR_IDENT)
        GRAPHICS_SYSTEM_COLORS(GRAPHICS_SYSTEM_COLOR_IDENT)
#undef GRAPHICS_STANDARD_COLOR_IDENT
#undef GRAPHICS_SYSTEM_COLOR_IDENT
            {Integer(clNone), u"clNone"},
    {Integer(clDefault), u"clDefault"},
};

std::atomic<bool> Dark{false};

} // namespace

COLORREF GetSysColor(Integer nIndex)
{
    for (const TSystemColor& Entry : SystemColors)
        if (Entry.Index == nIndex) return Dark.load(std::memory_order_relaxed) ? Entry.Dark : Entry.Light;
    return 0;
}

void SetDarkSysColors(bool Value)
{
    Dark.store(Value, std::memory_order_relaxed);
}

bool DarkSysColors()
{
    return Dark.load(std::memory_order_relaxed);
}

Integer ColorToRGB(TColor Color)
{
    // clBtnFace is 0xFF00000F, negative as an Integer; its low byte 15 is the index looked up,
    // giving 0xF0F0F0 in the light scheme.
    return Integer(Color) < 0 ? Integer(GetSysColor(Integer(Color) & 0xFF)) : Integer(Color);
}

bool IdentToColor(UnicodeStringView Ident, Integer& Color)
{
    for (const TColorIdent& Entry : ColorIdents)
        if (SameText(Entry.Ident, Ident)) {
            Color = Entry.Color;
            return true;
        }
    return false;
}

bool ColorToIdent(Integer Color, UnicodeString& Ident)
{
    for (const TColorIdent& Entry : ColorIdents)
        if (Entry.Color == Color) {
            Ident = Entry.Ident;
            return true;
        }
    return false;
}
