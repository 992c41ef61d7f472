#include "OVIX.Playlists.Texts.h"

#include "Graphics.Fonts.h"

#include "RTL.Strings.h"

#include <fontconfig/fontconfig.h>

bool FontHasCodePoint(const UnicodeString& AFamily, char32_t ACodePoint)
{
    if (!FcInit()) return false;
    const std::string Family(UTF8Encode(AFamily));
    FcPattern* Pattern = FcPatternCreate();
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
    FcConfigSubstitute(nullptr, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result;
    FcPattern* Match = FcFontMatch(nullptr, Pattern, &Result);
    FcCharSet* Characters = nullptr;
    const bool Has = Match && FcPatternGetCharSet(Match, FC_CHARSET, 0, &Characters) == FcResultMatch &&
                     FcCharSetHasChar(Characters, FcChar32(ACodePoint));
    if (Match) FcPatternDestroy(Match);
    FcPatternDestroy(Pattern);
    return Has;
}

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
