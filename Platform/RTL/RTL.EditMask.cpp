/*
 * Lays a value out through an edit mask. FormatMaskText cuts the mask from its two option fields,
 * ParseMask turns it into one entry per output character, and the final loop walks entries and
 * value side by side. The result's length therefore depends on the mask alone; surplus characters
 * of the value are ignored.
 */
#include "RTL.EditMask.h"

#include "RTL.FormatSettings.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

namespace {

enum class TCaseMode : uint8_t
{
    Keep,
    Upper,
    Lower
};

struct TMaskPosition
{
    Char Kind; // the input character of the mask; 0 for a literal
    Char Literal;
    // Recorded for literals too, but applied to input characters only.
    TCaseMode Case;
};

bool IsDigit(Char C)
{
    return C >= u'0' && C <= u'9';
}

bool Fits(Char AKind, Char C)
{
    switch (AKind) {
    case u'L':
    case u'l':
        return u_isalpha(C);
    case u'A':
    case u'a':
        return u_isalpha(C) || IsDigit(C);
    case u'0':
    case u'9':
        return IsDigit(C);
    case u'#':
        return IsDigit(C) || C == u'+' || C == u'-';
    default:
        // C and c take whatever is there; 0 is what FormatMaskText passes once the value has run
        // out, and it fits no kind.
        return C != 0;
    }
}

std::vector<TMaskPosition> ParseMask(UnicodeStringView AMask)
{
    std::vector<TMaskPosition> Positions;
    TCaseMode Case = TCaseMode::Keep;
    for (size_t I = 0; I < AMask.size(); ++I) {
        const Char C = AMask[I];
        // Must be tested before the single signs, or "<>" would read as lower case followed by
        // upper case.
        if (C == u'<' && I + 1 < AMask.size() && AMask[I + 1] == u'>') {
            Case = TCaseMode::Keep;
            ++I;
        } else if (C == u'>') {
            Case = TCaseMode::Upper;
        } else if (C == u'<') {
            Case = TCaseMode::Lower;
        } else if (C == u'!') {
        } else if (C == u'\\' && I + 1 < AMask.size()) {
            // A backslash that ends the mask has nothing to escape and becomes a literal itself in
            // the last branch.
            Positions.push_back({0, AMask[++I], Case});
        } else if (UnicodeStringView(u"LlAaCc09#").find(C) != UnicodeStringView::npos) {
            Positions.push_back({C, 0, Case});
        } else if (C == u'_') {
            Positions.push_back({0, u' ', Case});
        } else if (C == u':') {
            Positions.push_back({0, FormatSettings().TimeSeparator, Case});
        } else if (C == u'/') {
            Positions.push_back({0, FormatSettings().DateSeparator, Case});
        } else {
            Positions.push_back({0, C, Case});
        }
    }
    return Positions;
}

Char ApplyCase(TCaseMode ACase, Char C)
{
    if (ACase == TCaseMode::Upper) return Char(u_toupper(C));
    if (ACase == TCaseMode::Lower) return Char(u_tolower(C));
    return C;
}

} // namespace

UnicodeString FormatMaskText(UnicodeStringView AEditMask, UnicodeStringView AValue)
{
    // The mask ends at the first ';' not behind '\\'.
    size_t MaskEnd = 0;
    while (MaskEnd < AEditMask.size() && AEditMask[MaskEnd] != u';')
        MaskEnd += AEditMask[MaskEnd] == u'\\' ? 2 : 1;
    // A backslash at the very end makes the loop step one past the string.
    MaskEnd = std::min(MaskEnd, AEditMask.size());
    const UnicodeStringView Mask = AEditMask.substr(0, MaskEnd);
    const UnicodeStringView Fields = AEditMask.substr(std::min(MaskEnd + 1, AEditMask.size()));
    const size_t BlankField = Fields.find(u';');
    // A missing or empty field counts as saved literals. With "00-00;0;*" the literals are not in
    // the value and the blank is '*', so "123" gives "12-3*".
    const bool SaveLiterals = Fields.substr(0, BlankField) != u"0";
    const Char Blank = BlankField != UnicodeStringView::npos && BlankField + 1 < Fields.size()
                           ? Fields[BlankField + 1]
                           : u'_';
    UnicodeString Result;
    size_t Next = 0;
    for (const TMaskPosition& Position : ParseMask(Mask)) {
        if (Position.Kind == 0) {
            Result += Position.Literal;
            // The value's character at a literal's place is skipped without being compared with
            // it.
            if (SaveLiterals && Next < AValue.size()) ++Next;
            continue;
        }
        // A character that does not fit is still used up, so those after it keep their positions.
        const Char C = Next < AValue.size() ? AValue[Next++] : Char(0);
        Result += Fits(Position.Kind, C) ? ApplyCase(Position.Case, C) : Blank;
    }
    return Result;
}
