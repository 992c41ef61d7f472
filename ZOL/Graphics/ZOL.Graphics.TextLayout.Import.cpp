// Reading text into blocks: the token and word readers, the markup tags, link detection and the
// accelerator prefixes.

#include "ZOL.Graphics.TextLayout.h"

#include "ZOL.Parsers.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Web.h"

#include "RTL.Conversions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using TContext = TZOLTextImporter::TContext;

// ---- Characters ----

bool IsSpaceChar(Char C)
{
    // A zero character counts as a space too, so it ends a word instead of becoming part of it.
    return C == u' ' || C == u'\r' || C == u'\n' || C == u'\t' || C == 0;
}

// The characters that end a word (and form a word of their own).
bool IsBreakChar(Char C)
{
    // Characters below 0x80 are settled here, so ordinary text does not search the table.
    if (C < 0x80) return IsSpaceChar(C) || C == u'[' || C == u']' || C == u'(' || C == u')' || C == u'\\';
    static constexpr std::array<Char, 25> WideBreakChars{
        u'\u200B', u'\u201C', u'\u201D', u'\u2018', u'\u2019', u'\uFF08', u'\uFF09', u'\uFF0C', u'\uFF1A',
        u'\uFF1B', u'\uFF1F', u'\u060C', u'\u3000', u'\u3001', u'\u3002', u'\u300C', u'\u300D', u'\u300E',
        u'\u300F', u'\u300A', u'\u300B', u'\u3008', u'\u3009', u'\u3014', u'\u3015'};
    return std::find(WideBreakChars.begin(), WideBreakChars.end(), C) != WideBreakChars.end();
}

// ---- Links ----

// An opening link to ATarget, a text block over the characters and a closing link, into Target.
void AddLink(TContext& AContext, const Char* AText, Integer ALength, const UnicodeString& ATarget)
{
    // What is pending stands before the link in the text and has to reach the target first. The
    // two link blocks have no position or length, because no characters of their own exist for
    // them.
    AContext.FlushPending();
    AContext.AddToTarget(TZOLTextLayoutBlockHyperlink::Create(nullptr, 0, true, ATarget));
    AContext.AddToTarget(AContext.NewText(AText, ALength));
    AContext.AddToTarget(TZOLTextLayoutBlockHyperlink::Create(nullptr, 0, false, UnicodeString()));
}

bool ReadEmail(TContext& AContext, const Char* AWord, Integer ALength)
{
    const UnicodeStringView Word(AWord, size_t(ALength));
    // The cheap search for "@" comes first, so most words never reach the full check.
    if (Word.find(u'@') == UnicodeStringView::npos || !zoIsEmail(AWord, ALength)) return false;
    AddLink(AContext, AWord, ALength, u"mailto:" + UnicodeString(Word));
    return true;
}

bool ReadUrl(TContext& AContext, const Char* AWord, Integer ALength)
{
    // A word that directly follows a tag or another piece without a break between them is only
    // part of a longer word, so it is not taken for an address.
    if (AContext.Pending.Count() > 0) return false;
    const UnicodeStringView Word(AWord, size_t(ALength));
    if (zoIsUrlFileName(Word)) {
        AddLink(AContext, AWord, ALength, UnicodeString(Word));
        return true;
    }
    if (ALength >= 5 && Word.starts_with(u"www.") && Word.find(u'.', 4) != UnicodeStringView::npos) {
        AddLink(AContext, AWord, ALength, u"https://" + UnicodeString(Word));
        return true;
    }
    return false;
}

// ---- Tags ----

enum class TTagKind : Byte
{
    Bold,
    Italic,
    Underline,
    StrikeOut,
    Color,
    BackColor,
    Big,
    Small,
    Size,
    Url
};

struct TTagName
{
    UnicodeStringView Name;
    TTagKind Kind;
};

constexpr std::array<TTagName, 10> TagNames{{{u"B", TTagKind::Bold},
                                             {u"I", TTagKind::Italic},
                                             {u"U", TTagKind::Underline},
                                             {u"S", TTagKind::StrikeOut},
                                             {u"COLOR", TTagKind::Color},
                                             {u"BACKCOLOR", TTagKind::BackColor},
                                             {u"BIG", TTagKind::Big},
                                             {u"SMALL", TTagKind::Small},
                                             {u"SIZE", TTagKind::Size},
                                             {u"URL", TTagKind::Url}}};

bool FindTag(UnicodeStringView AName, TTagKind& AKind)
{
    // The table is in capitals while zoPrefixToMarkup writes "[u]", so the lookup relies on
    // zoCompareTokens to match them.
    for (const TTagName& Tag : TagNames)
        if (zoCompareTokens(AName, Tag.Name)) {
            AKind = Tag.Kind;
            return true;
        }
    return false;
}

// The block covers the whole tag in the source text, brackets included. Closing tags come with
// AInclude false and an empty value.
TZOLTextLayoutBlock* NewTagBlock(TTagKind AKind, const Char* AStart, Integer ALength, bool AInclude,
                                 UnicodeStringView AValue)
{
    auto Style = [&](TFontStyle S) {
        return TZOLTextLayoutBlockFontStyle::Create(AStart, ALength, AInclude, S);
    };
    auto Size = [&](const Variant& V) {
        return TZOLTextLayoutBlockFontSize::Create(AStart, ALength, AInclude, V);
    };
    switch (AKind) {
    case TTagKind::Bold:
        return Style(TFontStyle::fsBold);
    case TTagKind::Italic:
        return Style(TFontStyle::fsItalic);
    case TTagKind::Underline:
        return Style(TFontStyle::fsUnderline);
    case TTagKind::StrikeOut:
        return Style(TFontStyle::fsStrikeOut);
    case TTagKind::Color:
        return TZOLTextLayoutBlockFontColor::Create(AStart, ALength, AInclude, AValue);
    case TTagKind::BackColor:
        return TZOLTextLayoutBlockFillColor::Create(AStart, ALength, AInclude, AValue);
    case TTagKind::Big:
        return Size(Currency{11000});
    case TTagKind::Small:
        return Size(Currency{9000});
    case TTagKind::Size:
        // The text after "=" is passed on as a string; the exporter's OnFontSize reads a value
        // that is not floating-point as points.
        return Size(UnicodeString(AValue));
    case TTagKind::Url:
        break;
    }
    return TZOLTextLayoutBlockHyperlink::Create(AStart, ALength, AInclude, UnicodeString(AValue));
}

// "[[" is one literal "[", so that texts from outside can be shown as they are.
bool ReadEscapedBracket(TContext& AContext, const Char*& APosition, const Char* AEnd)
{
    if (APosition + 1 >= AEnd || APosition[1] != u'[') return false;
    AContext.FlushPending();
    // The block covers just the first bracket while the position moves past both. After "[[b]" the
    // reader therefore goes on at "b", and no tag is seen.
    AContext.AddToTarget(AContext.NewText(APosition, 1));
    APosition += 2;
    return true;
}

// "[name]", "[name=value]" or "[/name]" with a known name; anything else is left to the word reader.
bool ReadTag(TContext& AContext, const Char*& APosition, const Char* AEnd)
{
    if (*APosition != u'[') return false;
    if (ReadEscapedBracket(AContext, APosition, AEnd)) return true;
    const Char* Close = APosition + 1;
    while (Close < AEnd && *Close != u']') {
        const Char C = *Close;
        // A tag has to close on its own line and before another bracket opens. Spaces are allowed,
        // so values may contain them.
        if (C == u'[' || C == u'\r' || C == u'\n' || C == u'\t' || C == 0) return false;
        ++Close;
    }
    if (Close >= AEnd) return false;

    const Char* NameStart = APosition + 1;
    // For "[]" the name is empty; it counts as an opening tag here and then fails in FindTag.
    const bool Include = NameStart == Close || *NameStart != u'/';
    if (!Include) ++NameStart;
    UnicodeStringView Name(NameStart, size_t(Close - NameStart));
    UnicodeStringView Value;
    if (Include)
        if (const size_t Equals = Name.find(u'='); Equals != UnicodeStringView::npos) {
            // Split at the first "=", so a value may contain more of them: "[url=a?b=c]" has the
            // value "a?b=c". Closing tags are not split.
            Value = Name.substr(Equals + 1);
            Name = Name.substr(0, Equals);
        }
    TTagKind Kind;
    if (!FindTag(Name, Kind)) return false;

    const Integer Length = Integer(Close + 1 - APosition);
    // Tags wait together with the word pieces around them, so that a word split by tags can later
    // be kept whole.
    AContext.AddPending(NewTagBlock(Kind, APosition, Length, Include, Value));
    // While a link is open, ReadWord does no link detection, which keeps detected links from being
    // nested in it.
    if (Kind == TTagKind::Url) AContext.HyperlinkDepth += Include ? 1 : -1;
    APosition = Close + 1;
    return true;
}

// ---- Token readers ----

bool ReadTimeCode(TContext& AContext, const Char*& APosition, const Char* AEnd)
{
    // Parsing moves a copy, so on failure the position is untouched and the next reader starts at
    // the same character.
    const Char* Scan = APosition;
    float Seconds;
    if (!TZOLTimeFormat::Parse(Scan, AEnd, Seconds)) return false;
    // The text stays as written, and the target carries whole seconds: a time of 90.7 seconds
    // gives "time:90".
    AddLink(AContext, APosition, Integer(Scan - APosition),
            u"time:" + IntToStr(Int64(std::trunc(double(Seconds)))));
    APosition = Scan;
    return true;
}

bool ReadEscapedLineBreak(TContext& AContext, const Char*& APosition, const Char* AEnd)
{
    // Matches the two characters backslash and "n", not a real line feed.
    if (*APosition != u'\\' || APosition + 1 >= AEnd || APosition[1] != u'n') return false;
    AContext.FlushPending();
    AContext.AddToTarget(TZOLTextLayoutBlockLineBreak::Create(APosition, 2));
    APosition += 2;
    return true;
}

bool ReadLineBreak(TContext& AContext, const Char*& APosition, const Char* AEnd)
{
    Integer Length;
    if (*APosition == u'\n')
        Length = 1;
    else if (*APosition == u'\r')
        Length = APosition + 1 < AEnd && APosition[1] == u'\n' ? 2 : 1;
    else
        return false;
    AContext.FlushPending();
    AContext.AddToTarget(TZOLTextLayoutBlockLineBreak::Create(APosition, Length));
    APosition += Length;
    return true;
}

bool ReadSpace(TContext& AContext, const Char*& APosition, const Char*)
{
    if (!IsSpaceChar(*APosition)) return false;
    // A space ends the word, so the pieces collected so far go out first. Each space character
    // gets a block of its own.
    AContext.FlushPending();
    AContext.AddToTarget(AContext.NewSpace(APosition, 1));
    ++APosition;
    return true;
}

bool ReadWord(TContext& AContext, const Char*& APosition, const Char* AEnd)
{
    // A bracket or backslash that no earlier reader accepted ends up here as a one-character text,
    // which also separates the words around it.
    if (IsBreakChar(*APosition)) {
        AContext.FlushPending();
        AContext.AddToTarget(AContext.NewText(APosition, 1));
        ++APosition;
        return true;
    }
    const Char* Finish = APosition;
    while (Finish < AEnd && !IsBreakChar(*Finish))
        ++Finish;
    const Integer Length = Integer(Finish - APosition);
    // The readers are asked in order and the first that makes a link ends the search. Inside a
    // link from a tag none is asked.
    const bool Linked =
        AContext.HyperlinkDepth < 1 && std::any_of(AContext.WordReaders.begin(), AContext.WordReaders.end(),
                                                   [&](TZOLTextImporter::TWordReader AReader) {
                                                       return AReader(AContext, APosition, Length);
                                                   });
    if (!Linked) AContext.AddPending(AContext.NewText(APosition, Length));
    APosition = Finish;
    // This reader accepts whatever it is given and uses up at least one character, which is what
    // keeps the loop in Import moving forward.
    return true;
}

} // namespace

// ---- TZOLTextImporter ----

TZOLTextImporter::TContext::TContext(const TZOLTextImportSettings& ASettings,
                                     TZOLTextLayoutBlockList* ATarget, TZOLTextLayoutSpares* ASpares)
    : Settings(ASettings), Spares(ASpares), Target(ATarget)
{
    // The order decides who gets a character first. Tags and escaped breaks begin with characters
    // ReadWord would take as words, and line breaks also count as spaces, so ReadWord has to be
    // last and ReadLineBreak has to precede ReadSpace.
    if (ASettings.DetectTimeCodes) Tokens.push_back(&ReadTimeCode);
    if (ASettings.Markup) Tokens.push_back(&ReadTag);
    if (ASettings.EscapedLineBreaks) Tokens.push_back(&ReadEscapedLineBreak);
    Tokens.insert(Tokens.end(), {&ReadLineBreak, &ReadSpace, &ReadWord});
    if (ASettings.DetectEmails) WordReaders.push_back(&ReadEmail);
    if (ASettings.DetectUrls) WordReaders.push_back(&ReadUrl);
}

// The blocks point into AText instead of copying it, so the text has to stay in place for as long
// as they are used.
void TZOLTextImporter::TContext::Import(const Char* AText, Integer ALength)
{
    // What a former import left when it raised belongs to nobody here.
    Pending.SetCount(0);
    HyperlinkDepth = 0;
    const Char* Position = AText;
    // A negative length is treated as an empty text.
    const Char* End = AText + std::max(0, ALength);
    while (Position < End)
        for (TTokenReader Reader : Tokens)
            if (Reader(*this, Position, End)) break;
    // The text may end within a word, and its last pieces are still waiting.
    FlushPending();
}

void TZOLTextImporter::TContext::FlushPending()
{
    const TClass TextClass = TZOLTextLayoutBlockText::StaticClass();
    // Two or more text pieces with no break between them form one word, which goes out as a span
    // so that the layout can keep it on one row. "a[b]b[/b]" has two pieces and becomes a span;
    // "[b]ab[/b]" has one, and its blocks are added singly.
    if (Pending.Count() > 1 && Pending.CountOfClass(TextClass) > 1) {
        Target->Add(TZOLTextLayoutBlockSpan::Create(Pending));
        return;
    }
    for (Integer I = 0; I < Pending.Count(); ++I)
        Target->Add(Pending.Items(I));
    // Keeps its room for the next word.
    Pending.SetCount(0);
}

TZOLTextLayoutBlockText* TZOLTextImporter::TContext::NewText(const Char* APositionInText, Integer ALength)
{
    // Spare blocks are reused when a store was given; otherwise a new block is made.
    return Spares ? Spares->NewText(APositionInText, ALength)
                  : TZOLTextLayoutBlockText::Create(APositionInText, ALength);
}

TZOLTextLayoutBlockSpace* TZOLTextImporter::TContext::NewSpace(const Char* APositionInText, Integer ALength)
{
    return Spares ? Spares->NewSpace(APositionInText, ALength)
                  : TZOLTextLayoutBlockSpace::Create(APositionInText, ALength);
}

std::unique_ptr<TZOLTextImporter::TContext>
TZOLTextImporter::CreateContext(const TZOLTextImportSettings& ASettings, TZOLTextLayoutBlockList* ATarget)
{
    return std::make_unique<TContext>(ASettings, ATarget);
}

// ---- Accelerator prefixes ----

UnicodeString zoEscapeMarkup(const UnicodeString& AText)
{
    // Doubling the opening bracket is enough, as a closing one has no meaning without it.
    // ReadEscapedBracket turns the pair back into one.
    return zoStringReplace(AText, u"[", u"[[", false, false);
}

void zoPrefixToMarkup(UnicodeString& AText, Cardinal& AOptions, bool AHidePrefix)
{
    if (AText.find(u'&') == UnicodeString::npos) return;
    UnicodeString Result;
    // The tags add 7 characters and the dropped "&" removes one, so 8 more are enough room for the
    // single underline.
    Result.reserve(AText.size() + 8);
    // Starting as already wrapped makes the loop drop the prefixes without underlining anything.
    bool Wrapped = AHidePrefix;
    for (size_t I = 0; I < AText.size(); ++I) {
        if (AText[I] != u'&') {
            // "&Save && E&xit" becomes "[u]S[/u]ave & Exit": a doubled "&" stands for itself, the
            // first single one underlines the character after it, and later ones are dropped, as
            // is one at the very end.
            Result += AText[I];
        } else if (I + 1 < AText.size() && AText[I + 1] == u'&') {
            Result += u'&';
            ++I;
        } else if (!Wrapped && I + 1 < AText.size()) {
            // The marked character may take more than one code unit, and all of them have to go
            // inside the tags.
            const size_t Length = size_t(zoCharLength(AText, Integer(I + 1)));
            Result += u"[u]" + AText.substr(I + 1, Length) + u"[/u]";
            // Without this option the inserted tags would be shown as plain text. It is set only
            // when a tag was really written.
            AOptions |= zoTextLayoutMarkup;
            Wrapped = true;
            I += Length;
        }
    }
    AText = std::move(Result);
}
