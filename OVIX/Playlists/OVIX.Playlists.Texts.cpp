#include "OVIX.Playlists.Texts.h"

#include "Graphics.FontFamilies.h"

#include "RTL.Strings.h"

UnicodeString PlaylistLockedGlyph()
{
    // Fonts without the lock sign would show a box.
    static const bool Covered = FontHasCodePoint(DefaultFontName(), U'\U0001F512');
    return Covered ? UnicodeString(u"\U0001F512") : UnicodeString(u"*");
}

UnicodeString PlaylistArrowGlyph()
{
    return u"\u2192";
}
