/*
 * Keeps timed text as a list of parts and converts it from and to plain text, LRC and SubRip. A
 * load clears the list, lets the chosen format append parts and then sorts them by start time; a
 * save hands the list to the format, which appends to a string builder. The LRC reader walks its
 * own copy of the text as a small state machine and leaves its parts open, so their finish times
 * can be filled in only after sorting. The formats are shared instances reached through a list
 * that can be extended at run time.
 */
#include "QUD.SubTitles.h"

#include "RTL.Conversions.h"
#include "RTL.Encoding.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <limits>
#include <vector>

RTL_DEFINE_CLASS(TQUDSubTitlesPart);

RTL_PUBLISH(TQUDSubTitles)
{
    P.Property(u"Album", &TQUDSubTitles::Album, &TQUDSubTitles::Album);
    P.Property(u"Creator", &TQUDSubTitles::Creator, &TQUDSubTitles::Creator);
    P.Property(u"CreatorApp", &TQUDSubTitles::CreatorApp, &TQUDSubTitles::CreatorApp);
    P.Property(u"CreatorAppVersion", &TQUDSubTitles::CreatorAppVersion, &TQUDSubTitles::CreatorAppVersion);
    P.Property(u"Lyricist", &TQUDSubTitles::Lyricist, &TQUDSubTitles::Lyricist);
    P.Property(u"Offset", &TQUDSubTitles::Offset, &TQUDSubTitles::Offset);
    P.Property(u"Title", &TQUDSubTitles::Title, &TQUDSubTitles::Title);
}

namespace {

constexpr UnicodeStringView CRLF = u"\r\n";
// Stands for the dropped word timings until the line is flushed.
constexpr Char DroppedTag = u'\x0001';

// ASCII digits only, at most nine of them; else -1.
Integer ParseDigits(UnicodeStringView AText)
{
    // Nine digits give at most 999999999, so the sum below cannot overflow 32 bits.
    if (AText.empty() || AText.size() > 9) return -1;
    Integer Value = 0;
    for (Char C : AText) {
        if (C < u'0' || C > u'9') return -1;
        Value = Value * 10 + (C - u'0');
    }
    return Value;
}

UnicodeString Padded(Integer AValue, Integer AWidth)
{
    UnicodeString Text = IntToStr(AValue);
    // A number that is already wide enough passes unchanged: 7 gives "07" for width 2, and 123
    // stays "123".
    if (Integer(Text.size()) < AWidth) Text.insert(0, size_t(AWidth) - Text.size(), u'0');
    return Text;
}

// Characters below 33 removed at both ends.
UnicodeStringView TrimControls(UnicodeStringView AText)
{
    // Space is character 32, so blanks go together with line breaks and tabs. The result is a view
    // into the caller's text and lives no longer than it.
    while (!AText.empty() && AText.front() < 33)
        AText.remove_prefix(1);
    while (!AText.empty() && AText.back() < 33)
        AText.remove_suffix(1);
    return AText;
}

} // namespace

// ---- TQUDSubTitlesPart ----

TQUDSubTitlesPart::TQUDSubTitlesPart(UnicodeStringView AText, Integer AStart, Integer AFinish, Integer AIndex)
    : Start(AStart), Text(AText), Finish(AFinish), Index(AIndex)
{
    std::erase(Text, u'\x200B');
}

// ---- TQUDSubTitles ----

TQUDSubTitles::TQUDSubTitles() : FParts(TZOLObjectListOf<TQUDSubTitlesPart>::Create(true)) {}

TQUDSubTitles::~TQUDSubTitles()
{
    delete FParts;
}

void TQUDSubTitles::BeforeDestruction()
{
    inherited::BeforeDestruction();
    TZOLObjectLinks::Release(this);
}

void TQUDSubTitles::Add(UnicodeStringView AText, Integer AStart, Integer AFinish)
{
    AddPart(AText, AStart, AFinish);
    // This sorts on each call, so a caller with many parts does better with AddPart and a single
    // ValidateOrder at the end.
    ValidateOrder();
}

void TQUDSubTitles::AddPart(UnicodeStringView AText, Integer AStart, Integer AFinish)
{
    // While no part is deleted, the count grows by one with each add, so parts that start together
    // keep the order in which they came.
    FParts->Add(TQUDSubTitlesPart::Create(AText, AStart, AFinish, FParts->Count()));
}

void TQUDSubTitles::Assign(TPersistent* ASource)
{
    auto* Source = dynamic_cast<TQUDSubTitles*>(ASource);
    // Assigning an object to itself has to stop here, because the Clear below would empty the list
    // that is about to be copied.
    if (!Source || Source == this) return;
    FParts->Clear();
    for (Integer I = 0; I < Source->Count(); ++I) {
        const TQUDSubTitlesPart* Part = Source->Items(I);
        // The copies are numbered afresh from 0 in the source's present order, so parts with equal
        // starts stay in that order in a later sort.
        AddPart(Part->Text, Part->Start, Part->Finish);
    }
    Album = Source->Album;
    Creator = Source->Creator;
    CreatorApp = Source->CreatorApp;
    CreatorAppVersion = Source->CreatorAppVersion;
    Lyricist = Source->Lyricist;
    Offset = Source->Offset;
    Title = Source->Title;
}

void TQUDSubTitles::Clear()
{
    FParts->Clear();
    Album.clear();
    Creator.clear();
    CreatorApp.clear();
    CreatorAppVersion.clear();
    Lyricist.clear();
    Title.clear();
    Offset = 0;
}

void TQUDSubTitles::Delete(Integer AIndex)
{
    FParts->Delete(AIndex);
}

Integer TQUDSubTitles::FindPart(Integer ATime) const
{
    // The sum is formed in 64 bits and then clamped, so it cannot wrap: 2147483000 with an offset
    // of 1000 becomes 2147483647 instead of a negative time.
    const Int64 Time = std::clamp<Int64>(Int64(ATime) + Offset, std::numeric_limits<Integer>::min(),
                                         std::numeric_limits<Integer>::max());
    // Both ends of a part count as inside it. With parts 0 to 1000 and 1000 to 2000, the time 1000
    // gives index 0, the earlier one.
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Contains(Integer(Time))) return I;
    return -1;
}

bool TQUDSubTitles::HasTimeStamps() const
{
    // A part that starts exactly at 0 does not count, since untimed text is stored with that start
    // too.
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Start > 0) return true;
    return false;
}

void TQUDSubTitles::ValidateOrder()
{
    // Starts are compared, not subtracted, so far-apart values cannot overflow and turn the order
    // round.
    FParts->Sort([](TQUDSubTitlesPart* const& A, TQUDSubTitlesPart* const& B) -> Integer {
        if (A->Start != B->Start) return A->Start < B->Start ? -1 : 1;
        return A->Index < B->Index ? -1 : (A->Index > B->Index ? 1 : 0);
    });
}

UnicodeString TQUDSubTitles::ToString() const
{
    UnicodeString Result;
    for (Integer I = 0; I < Count(); ++I) {
        Result += Items(I)->Text;
        Result += CRLF;
    }
    return Result;
}

void TQUDSubTitles::LoadFromString(const UnicodeString& AText, TQUDSubTitlesFormatClass AFormat)
{
    // Readers append parts and set just the fields they meet in the text, so whatever an earlier
    // load left must go first.
    Clear();
    AFormat->Read(this, AText);
    // The LRC and SubRip readers have sorted by now, so for them this changes nothing; it covers a
    // registered format that leaves its parts unordered.
    ValidateOrder();
}

void TQUDSubTitles::LoadFromStream(TStream* AStream, TQUDSubTitlesFormatClass AFormat)
{
    TEncoding* Encoding = nullptr;
    LoadFromString(zoLoadString(AStream, TEncoding::UTF8(), Encoding), AFormat);
}

UnicodeString TQUDSubTitles::SaveToString(TQUDSubTitlesFormatClass AFormat) const
{
    TZOLStringBuilder Builder(4096);
    AFormat->Write(this, Builder);
    return Builder.ToString();
}

void TQUDSubTitles::SaveToStream(TStream* AStream, TQUDSubTitlesFormatClass AFormat) const
{
    zoSaveString(AStream, SaveToString(AFormat), TEncoding::UTF8(), true);
}

// ---- Plain text ----

TQUDSubTitlesFormatClass TQUDSubTitlesFormatTXT::Instance()
{
    // The instance is built on the first call, so the format list can ask for it in its own
    // initialisation whatever the order of static objects. It lives until the program ends and
    // callers must not delete it.
    static const TQUDSubTitlesFormatTXT Format;
    return &Format;
}

void TQUDSubTitlesFormatTXT::Read(TQUDSubTitles* ASubTitles, const UnicodeString& AText) const
{
    // Start 0 with an open finish makes FindPart return this part for every looked-up time from 0
    // on.
    ASubTitles->AddPart(AText, 0, -1);
}

void TQUDSubTitlesFormatTXT::Write(const TQUDSubTitles* ASubTitles, TZOLStringBuilder& ABuilder) const
{
    ABuilder.Append(ASubTitles->ToString());
}

// ---- LRC ----

namespace {

// Ties a tag key to the string member that takes its value, so one loop can serve all the text
// fields.
struct TLRCMetaField
{
    UnicodeStringView Key;
    UnicodeString TQUDSubTitles::*Field;
};

// The keys must stay the same as those Write puts out, or saved fields are lost on loading. The
// offset is missing here because it is a number and is handled apart.
constexpr TLRCMetaField LRCMetaFields[] = {
    {u"ti", &TQUDSubTitles::Title},     {u"al", &TQUDSubTitles::Album},
    {u"ar", &TQUDSubTitles::Lyricist},  {u"by", &TQUDSubTitles::Creator},
    {u"re", &TQUDSubTitles::CreatorApp}, {u"ve", &TQUDSubTitles::CreatorAppVersion},
};

// The key and value of a meta tag's content, or false.
bool ParseMetaTag(UnicodeStringView AText, UnicodeStringView& AKey, UnicodeStringView& AValue)
{
    // The first colon splits, so the value may hold more of them: "ti:Part 2: Rain" gives "ti" and
    // "Part 2: Rain". AKey may already be set when the result is false.
    const size_t Colon = AText.find(u':');
    if (Colon == UnicodeStringView::npos || Colon == 0) return false;
    AKey = AText.substr(0, Colon);
    for (Char C : AKey)
        if (!((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'))) return false;
    AValue = AText.substr(Colon + 1);
    return true;
}

void ApplyMetaTag(TQUDSubTitles* ASubTitles, UnicodeStringView AKey, UnicodeStringView AValue)
{
    if (AKey == u"offset") {
        // An offset that is not a number counts as 0.
        ASubTitles->Offset = StrToIntDef(AValue, 0);
        return;
    }
    // Keys are compared exactly, so "TI" or an unknown key matches nothing; its tag has still been
    // taken out of the text and the value is discarded.
    for (const TLRCMetaField& Meta : LRCMetaFields)
        if (AKey == Meta.Key) ASubTitles->*Meta.Field = UnicodeString(AValue);
}

UnicodeString LRCTimeTag(Integer AMilliseconds)
{
    // A negative time (only a plug-in can set one) is written as 0.
    const Integer Time = std::max(AMilliseconds, 0);
    // The last digit of the milliseconds is cut off, not rounded: 83456 gives "[01:23.45]".
    // Minutes do not carry into hours, so 3725000 gives "[62:05.00]".
    return u"[" + Padded(Time / 60000, 2) + u":" + Padded(Time / 1000 % 60, 2) + u"." +
           Padded(Time % 1000 / 10, 2) + u"]";
}

// The reader's walk over its own copy of the text.
class TLRCReader
{
public:
    TLRCReader(TQUDSubTitles* ASubTitles, const UnicodeString& AText) : FSubTitles(ASubTitles), FText(AText) {}

    // Text is not collected character by character: FLineStart marks where it begins, and Flush
    // cuts it out when the next tag is met. In "[00:01.00][00:05.00]La", a line break and
    // "[00:03.00]Do", the first two tags leave 1000 and 5000 pending, the third flushes "La" at
    // both times, and the end of the text flushes "Do" at 3000. Sorting later puts them in the
    // order 1000, 3000, 5000.
    void Run()
    {
        size_t I = 0;
        while (I < FText.size()) {
            const Char C = FText[I];
            if (C == u'\r' || C == u'\n') {
                // Meta tags count only until the first part or time tag exists. After that,
                // "[ar:x]" at the start of a line is part of the lyrics.
                FState = FSubTitles->Count() == 0 && FPending.empty() ? HeaderZone : LineStart;
                ++I;
            } else if (C == u'<') {
                const size_t Close = FText.find(u'>', I + 1);
                if (Close != UnicodeString::npos && IsTime(I, Close)) {
                    // The state is left alone, so a "[...]" time tag right behind a word timing at
                    // the start of a line still opens a new line.
                    Drop(I, Close);
                    I = Close + 1;
                } else
                    ++I;
            } else if (C != u'[') {
                // Even a space counts as text: in "[00:01.00] [00:02.00]" the second tag is inside
                // the line and is dropped.
                FState = InText;
                ++I;
            } else
                I = Bracket(I);
        }
        // No tag follows the last line, so its text has to be flushed here.
        Flush(FText.size());
    }

private:
    // Decides what a "[" means: in InText it is inside a line, in HeaderZone it may open a meta or
    // a time tag, in LineStart a time tag only, and in AfterTime a further time tag joins those
    // already pending.
    enum TState
    {
        InText,
        HeaderZone,
        LineStart,
        AfterTime
    };

    // The position after the "[" at AOpen.
    size_t Bracket(size_t AOpen)
    {
        const size_t Close = FText.find(u']', AOpen + 1);
        if (Close == UnicodeString::npos) {
            FState = InText;
            return AOpen + 1;
        }
        const UnicodeStringView Content = UnicodeStringView(FText).substr(AOpen + 1, Close - AOpen - 1);
        const Integer Time = FState != InText ? TQUDSubTitlesFormatLRC::ParseTime(Content) : -1;
        UnicodeStringView Key, Value;
        if (Time >= 0) {
            // Only the first tag of a run ends the line before it. Flushing between adjacent tags
            // would give the earlier time an empty text.
            if (FState != AfterTime) Flush(AOpen);
            FPending.push_back(Time);
            FState = AfterTime;
        } else if (FState == HeaderZone && ParseMetaTag(Content, Key, Value)) {
            // Untimed text in front of the meta tag becomes a part of its own instead of being
            // skipped.
            Flush(AOpen);
            ApplyMetaTag(FSubTitles, Key, Value);
            FState = InText;
        } else {
            // A time tag inside a line is dropped; any other bracket is text.
            if (FState == InText && IsTime(AOpen, Close)) Drop(AOpen, Close);
            FState = InText;
            // FLineStart stays where it is, so the bracket remains in the current text, and the
            // walk goes on inside it.
            return AOpen + 1;
        }
        FLineStart = Close + 1;
        return Close + 1;
    }

    [[nodiscard]] bool IsTime(size_t AOpen, size_t AClose) const
    {
        return TQUDSubTitlesFormatLRC::ParseTime(UnicodeStringView(FText).substr(AOpen + 1, AClose - AOpen - 1)) >= 0;
    }
    void Drop(size_t AOpen, size_t AClose)
    {
        // Overwriting keeps the length of the text, so FLineStart and the walk's position stay
        // valid; erasing here would shift both.
        std::fill(FText.begin() + std::ptrdiff_t(AOpen), FText.begin() + std::ptrdiff_t(AClose) + 1, DroppedTag);
    }

    // The text from the line start to AEnd becomes a part per pending time, or an untimed part.
    void Flush(size_t AEnd)
    {
        // A line break alone does not end a part, so a following line without a tag stays in the
        // same text. The filler character is below 33, so trimming also removes it at the ends,
        // with the blanks beside it: "<00:01.00> La" gives "La".
        UnicodeString Text(TrimControls(UnicodeStringView(FText).substr(FLineStart, AEnd - FLineStart)));
        std::erase(Text, DroppedTag);
        if (!FPending.empty()) {
            // An empty text still gives a part here: a bare time tag marks where the line before
            // it ends.
            for (Integer Time : FPending)
                FSubTitles->AddPart(Text, Time, -1);
            FPending.clear();
        } else if (!Text.empty())
            FSubTitles->AddPart(Text, 0, -1);
    }

    TQUDSubTitles* FSubTitles;
    UnicodeString FText;
    // Everything before this position has already been turned into parts, fields or pending times.
    size_t FLineStart = 0;
    // The times of the tags in front of the current text; empty while that text is untimed.
    std::vector<Integer> FPending;
    TState FState = HeaderZone;
};

} // namespace

TQUDSubTitlesFormatClass TQUDSubTitlesFormatLRC::Instance()
{
    static const TQUDSubTitlesFormatLRC Format;
    return &Format;
}

Integer TQUDSubTitlesFormatLRC::ParseTime(UnicodeStringView AText)
{
    // The largest minutes whose times still fit in 32 bits.
    constexpr Integer MaxMinutes = 35790;
    const size_t Colon = AText.find(u':');
    if (Colon == UnicodeStringView::npos) return -1;
    // A piece that is empty or not made of digits gives -1, and the one range check below turns
    // all these cases down together.
    const Integer Minutes = ParseDigits(AText.substr(0, Colon));
    const UnicodeStringView Rest = AText.substr(Colon + 1);
    const size_t Dot = Rest.find(u'.');
    Integer Seconds = 0;
    Integer Fraction = 0;
    if (Dot != UnicodeStringView::npos) {
        Seconds = ParseDigits(Rest.substr(0, Dot));
        const UnicodeStringView FractionText = Rest.substr(Dot + 1);
        Fraction = ParseDigits(FractionText);
        // The number of digits sets the unit, so "1:05.3" gives 65300 while "1:05.03" gives 65030.
        // A failed parse is not scaled and stays negative.
        if (Fraction >= 0 && FractionText.size() == 1) Fraction *= 100;
        if (Fraction >= 0 && FractionText.size() == 2) Fraction *= 10;
    } else
        Seconds = ParseDigits(Rest);
    if (Minutes < 0 || Minutes > MaxMinutes || Seconds < 0 || Seconds >= 60 || Fraction < 0 || Fraction > 999)
        return -1;
    // With these limits the largest result is 35790 * 60000 + 59 * 1000 + 999 = 2147459999, which
    // still fits.
    return Minutes * 60000 + Seconds * 1000 + Fraction;
}

void TQUDSubTitlesFormatLRC::Read(TQUDSubTitles* ASubTitles, const UnicodeString& AText) const
{
    TLRCReader(ASubTitles, AText).Run();
    // A repeated line can stand far from its neighbours in time, so the list must be in order
    // before a part can end where the next one starts. The last part stays open.
    ASubTitles->ValidateOrder();
    for (Integer I = 0; I + 1 < ASubTitles->Count(); ++I)
        if (ASubTitles->Items(I)->Finish < 0) ASubTitles->Items(I)->Finish = ASubTitles->Items(I + 1)->Start;
}

void TQUDSubTitlesFormatLRC::Write(const TQUDSubTitles* ASubTitles, TZOLStringBuilder& ABuilder) const
{
    const auto Header = [&](UnicodeStringView AKey, const UnicodeString& AValue) {
        if (AValue.empty()) return;
        UnicodeString Value = AValue;
        // A "]" in the value would end the tag early when it is read back, so "Live [2]" is
        // written as "Live _2_".
        std::replace(Value.begin(), Value.end(), u'[', u'_');
        std::replace(Value.begin(), Value.end(), u']', u'_');
        ABuilder.Append(u"[").Append(AKey).Append(u":").Append(Value).Append(u"]").Append(CRLF);
    };
    Header(u"ti", ASubTitles->Title);
    Header(u"al", ASubTitles->Album);
    Header(u"ar", ASubTitles->Lyricist);
    if (ASubTitles->Offset != 0) Header(u"offset", IntToStr(ASubTitles->Offset));
    Header(u"by", ASubTitles->Creator);
    Header(u"re", ASubTitles->CreatorApp);
    Header(u"ve", ASubTitles->CreatorAppVersion);

    const Integer Count = ASubTitles->Count();
    // A single part at 0 is taken as untimed and written without a tag, so plain text stays plain.
    if (Count == 1 && ASubTitles->Items(0)->Start == 0) {
        ABuilder.Append(ASubTitles->Items(0)->Text);
        return;
    }
    for (Integer I = 0; I < Count; ++I) {
        const TQUDSubTitlesPart* Part = ASubTitles->Items(I);
        ABuilder.Append(LRCTimeTag(Part->Start)).Append(Part->Text).Append(CRLF);
        // The reader ends a part at the next start, so a finish needs its own bare tag only before
        // a gap or at the end: a part from 1000 to 2000 followed by one at 3000 is closed with
        // "[00:02.00]".
        if (Part->Finish >= 0 && (I + 1 == Count || Part->Finish < ASubTitles->Items(I + 1)->Start))
            ABuilder.Append(LRCTimeTag(Part->Finish)).Append(CRLF);
    }
}

// ---- SubRip ----

namespace {

// "h:m:s,ms" with exactly four numbers (each 0 when it is none), else 0.
Integer ParseSRTTime(UnicodeStringView AText)
{
    // Hours may have nine digits, whose milliseconds need 64 bits.
    Int64 Numbers[4] = {};
    size_t Count = 0;
    size_t Start = 0;
    // The loop runs one step past the text so that its end closes the last number, just as a
    // separator does.
    for (size_t I = 0; I <= AText.size(); ++I) {
        if (I < AText.size() && AText[I] != u':' && AText[I] != u',') continue;
        // A fifth number is turned down before it could be stored outside the array.
        if (Count == 4) return 0;
        Numbers[Count++] = std::max<Integer>(ParseDigits(TrimView(AText.substr(Start, I - Start))), 0);
        Start = I + 1;
    }
    if (Count != 4) return 0;
    // "00:01:02,345" gives 60000 + 2000 + 345 = 62345.
    const Int64 Time = Numbers[0] * 3600000 + Numbers[1] * 60000 + Numbers[2] * 1000 + Numbers[3];
    return Time <= std::numeric_limits<Integer>::max() ? Integer(Time) : 0;
}

UnicodeString SRTTime(Integer AMilliseconds)
{
    const Integer Time = std::max(AMilliseconds, 0);
    // 3725042 gives "01:02:05,042".
    return Padded(Time / 3600000, 2) + u":" + Padded(Time / 60000 % 60, 2) + u":" + Padded(Time / 1000 % 60, 2) +
           u"," + Padded(Time % 1000, 3);
}

// Line breaks of any kind as CR LF.
UnicodeString WithCRLF(UnicodeStringView AText)
{
    UnicodeString Result;
    Result.reserve(AText.size());
    for (size_t I = 0; I < AText.size(); ++I) {
        if (AText[I] == u'\r' || AText[I] == u'\n') {
            // A CR LF pair is one break, while a lone CR or LF is a break by itself. Parts read
            // from SubRip hold lone CRs, so writing depends on this.
            if (AText[I] == u'\r' && I + 1 < AText.size() && AText[I + 1] == u'\n') ++I;
            Result += CRLF;
        } else
            Result += AText[I];
    }
    return Result;
}

} // namespace

TQUDSubTitlesFormatClass TQUDSubTitlesFormatSRT::Instance()
{
    static const TQUDSubTitlesFormatSRT Format;
    return &Format;
}

void TQUDSubTitlesFormatSRT::Read(TQUDSubTitles* ASubTitles, const UnicodeString& AText) const
{
    // CR LF must be replaced first. Otherwise each pair would become two CRs, which is the mark
    // that ends a text block.
    const UnicodeString Text = zoStringReplace(zoStringReplace(AText, u"\r\n", u"\r", false, false), u"\n", u"\r",
                                               false, false);
    enum
    {
        IndexLine,
        TimeLine,
        TextBlock
    } Step = IndexLine;
    Integer Start = 0;
    Integer Finish = 0;
    size_t Cursor = 0;
    while (Cursor < Text.size()) {
        const UnicodeStringView Delimiter = Step == TextBlock ? u"\r\r" : u"\r";
        // Without a further delimiter the token runs to the end of the text, and Cursor then lies
        // past it, which ends the loop.
        const size_t End = std::min(Text.find(Delimiter, Cursor), Text.size());
        UnicodeStringView Token = UnicodeStringView(Text).substr(Cursor, End - Cursor);
        Cursor = End + Delimiter.size();
        switch (Step) {
        case IndexLine:
            // Extra blank lines between blocks are skipped. The number itself is not looked at,
            // since the order comes from the start times.
            if (!TrimView(Token).empty()) Step = TimeLine;
            break;
        case TimeLine: {
            const size_t Arrow = Token.find(u" --> ");
            // Without an arrow the whole line is read as the start and the finish becomes 0. The 5
            // below is the length of the arrow with its two spaces.
            Start = ParseSRTTime(Token.substr(0, Arrow));
            Finish = Arrow == UnicodeStringView::npos ? 0 : ParseSRTTime(Token.substr(Arrow + 5));
            Step = TextBlock;
            break;
        }
        case TextBlock:
            // Only the last block, which runs to the end of the text, can end with a line break.
            while (!Token.empty() && Token.back() == u'\r')
                Token.remove_suffix(1);
            ASubTitles->Add(Token, Start, Finish);
            Step = IndexLine;
            break;
        }
    }
}

void TQUDSubTitlesFormatSRT::Write(const TQUDSubTitles* ASubTitles, TZOLStringBuilder& ABuilder) const
{
    const Integer Count = ASubTitles->Count();
    for (Integer I = 0; I < Count; ++I) {
        const TQUDSubTitlesPart* Part = ASubTitles->Items(I);
        Integer Finish = Part->Finish;
        // An open part that is last and starts at 60000 is written as ending at 65000.
        if (Finish < 0) Finish = I + 1 < Count ? ASubTitles->Items(I + 1)->Start : Part->Start + LastOpenPartLength;
        ABuilder.Append(IntToStr(I)).Append(CRLF);
        ABuilder.Append(SRTTime(Part->Start)).Append(u" --> ").Append(SRTTime(Finish)).Append(CRLF);
        // Blank lines at the start of a text would read back as the end of its block, so both ends
        // are trimmed. The two breaks behind it make the blank line that closes the block.
        ABuilder.Append(WithCRLF(Trim(Part->Text))).Append(CRLF).Append(CRLF);
    }
}

// ---- The repository ----

namespace {

std::vector<TQUDSubTitlesFormatClass>& Formats()
{
    // Built on first use, so Register also works from the static initialisers of other units.
    // There is no lock, so formats should be registered before other threads use the list.
    static std::vector<TQUDSubTitlesFormatClass> List{
        TQUDSubTitlesFormatLRC::Instance(), TQUDSubTitlesFormatSRT::Instance(), TQUDSubTitlesFormatTXT::Instance()};
    return List;
}

} // namespace

void TQUDSubTitlesFormatRepository::Register(TQUDSubTitlesFormatClass AFormat)
{
    // Only the pointer is kept, so the format must live as long as the list is used. Registering
    // it twice lists it twice.
    Formats().push_back(AFormat);
}

TQUDSubTitlesFormatClass TQUDSubTitlesFormatRepository::Get(Integer AIndex)
{
    // An index out of range raises std::out_of_range; a negative one turns into a huge unsigned
    // value and fails the same way.
    return Formats().at(size_t(AIndex));
}

Integer TQUDSubTitlesFormatRepository::Count()
{
    return Integer(Formats().size());
}
