/*
 * Holds a font's values, publishes them as properties and converts them to and from the LOGFONTW
 * behind a font handle. The setters for single values end in Change, which calls Changed only for
 * a real difference, while Assign and SetHandle replace many values and call it once. Size has no
 * field of its own: it is worked out from Height and the pixels per inch.
 */
#include "Graphics.Font.h"

#include "RTL.Math.h"

RTL_PUBLISH(TFont)
{
    P.Property(u"Charset", &TFont::GetCharset, &TFont::SetCharset);
    P.Property(u"Color", &TFont::GetColor, &TFont::SetColor);
    P.Property(u"Height", &TFont::GetHeight, &TFont::SetHeight);
    P.Property(u"Name", &TFont::GetName, &TFont::SetName);
    P.Property(u"Orientation", &TFont::GetOrientation, &TFont::SetOrientation).Default(0);
    P.Property(u"Pitch", &TFont::GetPitch, &TFont::SetPitch).Default(TFontPitch::fpDefault);
    // Not stored, because Height already carries the same value.
    P.Property(u"Size", &TFont::GetSize, &TFont::SetSize).Stored(false);
    P.Property(u"Style", &TFont::GetStyle, &TFont::SetStyle);
    P.Property(u"Quality", &TFont::GetQuality, &TFont::SetQuality).Default(TFontQuality::fqDefault);
}

namespace {

Byte PitchBits(TFontPitch Pitch)
{
    switch (Pitch) {
    case TFontPitch::fpVariable:
        return VARIABLE_PITCH;
    case TFontPitch::fpFixed:
        return FIXED_PITCH;
    case TFontPitch::fpDefault:
        break;
    }
    return DEFAULT_PITCH;
}

TFontPitch PitchOfBits(Byte Bits)
{
    // The low two bits hold the pitch and the higher ones the family, so 0x22 is read as 2,
    // VARIABLE_PITCH.
    switch (Bits & 3) {
    case VARIABLE_PITCH:
        return TFontPitch::fpVariable;
    case FIXED_PITCH:
        return TFontPitch::fpFixed;
    }
    return TFontPitch::fpDefault;
}

} // namespace

TFontData& DefFontData()
{
    // Filled on the first call. The constructor copies it, so later changes reach new fonts but
    // not existing ones.
    static TFontData Data{DefaultFontHeight, TFontPitch::fpDefault, {}, DEFAULT_CHARSET, DefaultFontName()};
    return Data;
}

TFont::TFont() : FData(DefFontData()) {}

template <class T> void TFont::Change(T& Field, const T& Value)
{
    // Setting an equal value keeps the handle and fires no event.
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TFont::Assign(TPersistent* Source)
{
    auto* Font = dynamic_cast<TFont*>(Source);
    if (!Font) return inherited::Assign(Source);
    FData = Font->FData;
    FColor = Font->FColor;
    FOrientation = Font->FOrientation;
    FQuality = Font->FQuality;
    // Overwrites the height just copied. A source at 96 pixels per inch with height -16 has size
    // 12, which at 144 becomes height -24.
    if (FPixelsPerInch != Font->FPixelsPerInch) FData.Height = -MulDiv(Font->GetSize(), FPixelsPerInch, 72);
    Changed();
}

HFONT TFont::GetHandle()
{
    return HandleOf<HFONT>([this] {
        const LOGFONTW Log = GetLogFont();
        return CreateFontIndirectW(&Log);
    });
}

void TFont::SetHandle(HFONT Value)
{
    LOGFONTW Log;
    // A handle that does not yield a whole LOGFONTW leaves the font as it was.
    if (GetObject(Value, sizeof Log, &Log) != sizeof Log) return;
    FData.Height = Log.lfHeight;
    FData.Pitch = PitchOfBits(Log.lfPitchAndFamily);
    FData.Charset = Log.lfCharSet;
    FData.Name =
        UnicodeString(Log.lfFaceName, std::find(Log.lfFaceName, Log.lfFaceName + LF_FACESIZE, u'\0'));
    FData.Style = {};
    // Weights shrink to bold or not: 600 comes back from GetLogFont as FW_NORMAL.
    if (Log.lfWeight >= FW_BOLD) FData.Style.Include(TFontStyle::fsBold);
    if (Log.lfItalic) FData.Style.Include(TFontStyle::fsItalic);
    if (Log.lfUnderline) FData.Style.Include(TFontStyle::fsUnderline);
    if (Log.lfStrikeOut) FData.Style.Include(TFontStyle::fsStrikeOut);
    FOrientation = Log.lfEscapement;
    // Checked before the cast so that FQuality stays within its enumeration.
    FQuality = Log.lfQuality <= Byte(TFontQuality::fqClearTypeNatural) ? TFontQuality(Log.lfQuality)
                                                                       : TFontQuality::fqDefault;
    Changed();
}

void TFont::SetCharset(TFontCharset Value)
{
    Change(FData.Charset, Value);
}

void TFont::SetColor(TColor Value)
{
    Change(FColor, Value);
}

void TFont::SetHeight(Integer Value)
{
    Change(FData.Height, Value);
}

void TFont::SetName(const TFontName& Value)
{
    // An empty name is ignored and the old one stays.
    if (!Value.empty()) Change(FData.Name, Value);
}

void TFont::SetOrientation(Integer Value)
{
    Change(FOrientation, Value);
}

void TFont::SetPitch(TFontPitch Value)
{
    Change(FData.Pitch, Value);
}

Integer TFont::GetSize() const
{
    // Height -16 at 96 pixels per inch gives 12; a positive height gives a negative size.
    return -MulDiv(FData.Height, 72, FPixelsPerInch);
}

void TFont::SetSize(Integer Value)
{
    // Rounds to whole pixels: size 10 at 96 pixels per inch becomes height -13, which reads back
    // as 10.
    SetHeight(-MulDiv(Value, FPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles Value)
{
    Change(FData.Style, Value);
}

void TFont::SetQuality(TFontQuality Value)
{
    Change(FQuality, Value);
}

LOGFONTW TFont::GetLogFont() const
{
    LOGFONTW Log;
    Log.lfHeight = FData.Height;
    Log.lfEscapement = Log.lfOrientation = FOrientation;
    Log.lfWeight = FData.Style.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
    Log.lfItalic = FData.Style.Contains(TFontStyle::fsItalic);
    Log.lfUnderline = FData.Style.Contains(TFontStyle::fsUnderline);
    Log.lfStrikeOut = FData.Style.Contains(TFontStyle::fsStrikeOut);
    Log.lfCharSet = FData.Charset;
    Log.lfQuality = Byte(FQuality);
    Log.lfPitchAndFamily = PitchBits(FData.Pitch);
    // Longer names are cut, so the array's last element is never overwritten.
    std::copy_n(FData.Name.begin(), std::min<size_t>(FData.Name.size(), LF_FACESIZE - 1), Log.lfFaceName);
    return Log;
}
