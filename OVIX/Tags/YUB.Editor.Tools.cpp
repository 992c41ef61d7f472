/*
 * Takes featured artists and bonus marks out of titles with PCRE2 and offers this to inline
 * expressions as a function. Process drops the bonus marks, feeds the artists already known into a
 * list, then runs the title patterns one after another, each on the text the one before it left.
 * Names found on the way go through SplitArtists, which breaks them into single artists, and
 * TArtistList joins these without duplicates. The compiled patterns and the editor's shared
 * objects are function-local statics, built on first use. The patterns do not change after that;
 * what a match writes lives in a block of its thread.
 */
#include "YUB.Editor.Tools.h"

#include "QUD.RecentList.h"

#include "RTL.Exceptions.h"
#include "RTL.Strings.h"
#include "ZOL.Expressions.Factory.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

RTL_DEFINE_CLASS(TYUBInlineExpressionContext);
RTL_DEFINE_CLASS(TYUBInlineExpressions);

namespace {

// Relaxed order is enough for this flag, because no other data is published through it.
std::atomic<bool> GJitEnabled{true};

// Outside texts: the patterns are fixed, and a text that needs more steps than these is left alone.
constexpr uint32_t MatchLimit = 1'000'000;
// The depth limit bounds the interpreter's nested backtracking. JIT code ignores it, so there only
// the match limit applies.
constexpr uint32_t DepthLimit = 10'000;
// Without UCP a Cyrillic letter would not count as a word character, and \b would let "feat."
// match when glued to the end of a Cyrillic word. DOTALL is not set, so ".*" stops at a newline.
constexpr uint32_t TextOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF;
// PCRE2_LITERAL accepts few other options: adding UCP or MULTILINE here would make the compilation
// fail. Ignoring case matters for " and ", so that " AND " splits too.
constexpr uint32_t LiteralOptions = PCRE2_LITERAL | PCRE2_UTF | PCRE2_CASELESS | PCRE2_MATCH_INVALID_UTF;
// Enough pairs for the groups of every pattern here.
constexpr uint32_t MatchPairs = 8;

// Relies on Char being as wide as PCRE2's 16-bit unit. A view need not end in NUL, so texts are
// passed with their length; the group names are literals, which do end in one.
PCRE2_SPTR Code(UnicodeStringView AText)
{
    return reinterpret_cast<PCRE2_SPTR>(AText.data());
}

// Start and End are offsets in UTF-16 units, End exclusive. Data2 tells a group that is missing or
// took no part (nullopt) from one that matched an empty text, while Data is empty in both cases.
struct TMatch
{
    size_t Start = 0;
    size_t End = 0;
    UnicodeString Data;
    std::optional<UnicodeString> Data2;
};

// Owns the compiled code and the match context, hence no copies. FindAll only reads both, which
// PCRE2 allows from several threads at once.
class TPattern
{
public:
    TPattern(UnicodeStringView ASource, uint32_t AOptions)
    {
        int Error = 0;
        PCRE2_SIZE ErrorOffset = 0;
        FCode = pcre2_compile(Code(ASource), ASource.size(), AOptions, &Error, &ErrorOffset, nullptr);
        // Thrown while nothing is held yet: a constructor that throws runs no destructor.
        if (!FCode) throw Exception(u"Invalid pattern: " + UnicodeString(ASource));
        (void)pcre2_jit_compile(FCode, PCRE2_JIT_COMPLETE);
        // A name the pattern lacks gives a negative number, which FindAll takes as "no such
        // group". That is the case for both names in Bonus and in the separators.
        FData = pcre2_substring_number_from_name(FCode, Code(u"data"));
        FData2 = pcre2_substring_number_from_name(FCode, Code(u"data2"));
        FContext = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(FContext, MatchLimit);
        pcre2_set_depth_limit(FContext, DepthLimit);
    }
    ~TPattern()
    {
        pcre2_match_context_free(FContext);
        pcre2_code_free(FCode);
    }
    TPattern(const TPattern&) = delete;
    TPattern& operator=(const TPattern&) = delete;

    // The non-overlapping matches from the start, or nothing when the engine gave up.
    [[nodiscard]] std::optional<std::vector<TMatch>> FindAll(UnicodeStringView AText) const
    {
        // One block for each thread, shared by the patterns. The next match overwrites it, so the
        // loop copies offsets and groups out before it goes on.
        thread_local const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> MatchData(
            pcre2_match_data_create(MatchPairs, nullptr), &pcre2_match_data_free);
        const uint32_t Options = GJitEnabled.load(std::memory_order_relaxed) ? 0 : PCRE2_NO_JIT;
        std::vector<TMatch> Matches;
        size_t Offset = 0;
        // The offset may equal the size, since an empty match is possible at the very end of a
        // text.
        while (Offset <= AText.size()) {
            const int Result =
                pcre2_match(FCode, Code(AText), AText.size(), Offset, Options, MatchData.get(), FContext);
            if (Result == PCRE2_ERROR_NOMATCH) break;
            // A limit reached, like any other engine error, also discards the matches found so
            // far, so that a caller never works on half a text.
            if (Result < 0) return std::nullopt;
            const PCRE2_SIZE* Vector = pcre2_get_ovector_pointer(MatchData.get());
            TMatch& Match = Matches.emplace_back();
            Match.Start = Vector[0];
            Match.End = Vector[1];
            if (FData > 0) Match.Data = Group(AText, Vector, FData).value_or(UnicodeString());
            if (FData2 > 0) Match.Data2 = Group(AText, Vector, FData2);
            if (Match.End > Match.Start) {
                Offset = Match.End;
                continue;
            }
            // An empty match: go on after the character at its place.
            Offset = Match.End + (Match.End + 1 < AText.size() && IsLeadSurrogate(AText[Match.End]) ? 2 : 1);
        }
        return Matches;
    }

    // AText without the matches (AText itself when the engine gave up); AMatches receives them.
    [[nodiscard]] UnicodeString Remove(UnicodeStringView AText, std::vector<TMatch>& AMatches) const
    {
        std::optional<std::vector<TMatch>> Found = FindAll(AText);
        // Cleared before the return for a text given up on, so a vector used again holds no
        // matches of an earlier text.
        AMatches.clear();
        if (!Found) return UnicodeString(AText);
        AMatches = std::move(*Found);
        UnicodeString Result;
        Result.reserve(AText.size());
        size_t Kept = 0;
        // Needs the matches in ascending order without overlap, as FindAll gives them. In "Song
        // (feat. X) live" the match is 4 to 14, which leaves "Song" and " live".
        for (const TMatch& Match : AMatches) {
            Result.append(AText.substr(Kept, Match.Start - Kept));
            Kept = Match.End;
        }
        Result.append(AText.substr(Kept));
        return Result;
    }

private:
    static bool IsLeadSurrogate(Char C) { return C >= 0xD800 && C <= 0xDBFF; }

    static std::optional<UnicodeString> Group(UnicodeStringView AText, const PCRE2_SIZE* AVector, int AGroup)
    {
        // Pair 0 is the whole match and group N sits in slots 2N and 2N + 1. Equal offsets are an
        // empty group, not an unset one.
        const PCRE2_SIZE Start = AVector[2 * AGroup];
        const PCRE2_SIZE End = AVector[2 * AGroup + 1];
        if (Start == PCRE2_UNSET || End < Start) return std::nullopt;
        return UnicodeString(AText.substr(Start, End - Start));
    }

    pcre2_code* FCode = nullptr;
    pcre2_match_context* FContext = nullptr;
    int FData = 0;
    int FData2 = 0;
};

// The patterns, compiled once for every thread.
struct TPatterns
{
    // The blank before the bracket belongs to the match, so "Song (Bonus Track)" becomes "Song"
    // without a trailing blank.
    TPattern Bonus{uR"re( (\(|\[).*(exclusive|bonus).*(\)|\]))re", TextOptions};
    // The order matters. The first pattern turns "A feat. B - Song" into "Song" and must run
    // before the third, whose open-ended group would take the song name too. The bracketed forms
    // run before the bare ones of the same words, so that the brackets go with the name.
    TPattern Title[5] = {
        {uR"re((?<data>.*) \b(featuring |feat\.|feat |ft |ft\.)(?<data2>.*) - )re", TextOptions},
        {uR"re( ?(\(|\[)\b(featuring |feat\.|feat |ft |ft\.)(?<data>[^)]*)(\)|\]))re", TextOptions},
        {uR"re( ?\b(featuring |feat\.|feat |ft |ft\.)(?<data>.*))re", TextOptions},
        {uR"re( ?(\(|\[)(п-у |при уч\.|при участии |уч\.)(?<data>[^)]*)(\)|\]))re", TextOptions},
        {uR"re( ?(п-у |при уч\.|при участии |уч\.)(?<data>.*))re", TextOptions},
    };
    // Data is greedy: "A feat. B feat. C" gives "A feat. B" and " C", and SplitArtists then splits
    // the first part again.
    TPattern Featuring{uR"re((?<data>.*) \b(featuring |feat\.|feat |ft |ft\.)(?<data2>.*))re", TextOptions};
    // The first of them that occurs splits a list of artists.
    TPattern Separators[4] = {
        {u", ", LiteralOptions},
        {u" & ", LiteralOptions},
        {u" and ", LiteralOptions},
        {u" × ", LiteralOptions},
    };
};

// The language runs this initialisation once even when several threads arrive together. If a
// pattern does not compile, the exception leaves here and the next call tries again.
const TPatterns& Patterns()
{
    static const TPatterns Instance;
    return Instance;
}

// Trimmed artists in the order found, without duplicates (letter case ignored) or empty entries. A ";"
// inside a name found in a title separates two entries, so that the joined list stays a list.
class TArtistList
{
public:
    void Add(UnicodeStringView AArtists)
    {
        // With "A;B" the pieces start at 0 and 2, then Start becomes 4, beyond the size of 3, and
        // the loop ends. A trailing ";" yields one more, empty piece, which AddOne drops.
        for (size_t Start = 0; Start <= AArtists.size();) {
            const size_t Next = std::min(AArtists.find(u';', Start), AArtists.size());
            AddOne(AArtists.substr(Start, Next - Start));
            Start = Next + 1;
        }
    }
    [[nodiscard]] UnicodeString Joined() const
    {
        UnicodeString Result;
        for (const UnicodeString& Item : FItems) {
            // AddOne admits no empty item, so a non-empty Result means that an item came before.
            if (!Result.empty()) Result += u';';
            Result += Item;
        }
        return Result;
    }

private:
    void AddOne(UnicodeStringView AArtist)
    {
        UnicodeString Artist = Trim(AArtist);
        if (Artist.empty()) return;
        // The spelling found first stays: "abba" after "ABBA" is dropped.
        for (const UnicodeString& Item : FItems)
            if (SameText(Item, Artist)) return;
        FItems.push_back(std::move(Artist));
    }

    std::vector<UnicodeString> FItems;
};

// The rest of an artist text: cut at every occurrence of the first separator it holds.
void AddPieces(UnicodeStringView AText, TArtistList& AList)
{
    // "A & B, C" holds a comma, which comes first in the array, so the pieces are "A & B" and "C"
    // and the "&" stays.
    for (const TPattern& Separator : Patterns().Separators) {
        const std::optional<std::vector<TMatch>> Found = Separator.FindAll(AText);
        // A separator whose search gave up counts as absent, and the next one is tried.
        if (!Found || Found->empty()) continue;
        size_t Kept = 0;
        for (const TMatch& Match : *Found) {
            AList.Add(AText.substr(Kept, Match.Start - Kept));
            Kept = Match.End;
        }
        AList.Add(AText.substr(Kept));
        return;
    }
    AList.Add(AText);
}

// Featured artists first, each split in turn, then the pieces of what is left. A work list in place of
// recursion: a text can hold any number of "feat." phrases.
void SplitArtists(const UnicodeString& AText, TArtistList& AList)
{
    // Pieces is false for a text still to be searched for "feat." and true for a remainder that is
    // only cut at separators.
    struct TStep
    {
        UnicodeString Text;
        bool Pieces;
    };
    std::vector<TStep> Steps{{AText, false}};
    std::vector<TMatch> Matches;
    // The loop ends because each group pushed is shorter than the text it came from: the match
    // also holds the "feat." word.
    while (!Steps.empty()) {
        TStep Step = std::move(Steps.back());
        Steps.pop_back();
        if (Step.Pieces) {
            AddPieces(Step.Text, AList);
            continue;
        }
        UnicodeString Rest = Patterns().Featuring.Remove(Step.Text, Matches);
        // The last step pushed is taken first, so everything is pushed in reverse. "A feat. B"
        // pushes the empty rest, " B" and "A", and the list receives A, then B.
        Steps.push_back({std::move(Rest), true});
        for (auto Match = Matches.rbegin(); Match != Matches.rend(); ++Match) {
            if (Match->Data2) Steps.push_back({*Match->Data2, false});
            Steps.push_back({Match->Data, false});
        }
    }
}

// ATitle without the matches of APattern, whose groups go to AHandler.
UnicodeString RemoveArtists(const TPattern& APattern, const UnicodeString& ATitle,
                            const TYUBMetaDataResolver::THandler& AHandler)
{
    std::vector<TMatch> Matches;
    UnicodeString Result = APattern.Remove(ATitle, Matches);
    for (const TMatch& Match : Matches) {
        // Caught for each match: a failure on Data skips Data2 of the same match, while later
        // matches are still handed on.
        try {
            AHandler.Found(Match.Data);
            if (Match.Data2) AHandler.Found(*Match.Data2);
        } catch (const Exception&) {
            // The match is removed all the same.
        }
    }
    return Result;
}

} // namespace

// ---- TYUBInlineExpressions ----

void TYUBInlineExpressions::RegisterFunctions()
{
    using F = TYUBInlineExpressions;
    inherited::RegisterFunctions();
    RegisterFunction(u"CleanTitle", TZOLExpressionFunctionProc(this, &F::DoCleanTitle), 1, true, CategoryText);
    RegisterMacro(u"CueSheet", TZOLFormatStringMacroGetter(this, &F::GetCueSheet), CategoryCueSheet);
    RegisterMacro(u"Value", TZOLFormatStringMacroGetter(this, &F::GetEditedValue), CategoryGeneral);
}

Variant TYUBInlineExpressions::DoCleanTitle(TObject* AContext, const TZOLExpressionElements& AParams)
{
    // Artists starts empty and is thrown away; only the title side of Process is wanted here.
    UnicodeString Title = VarToStr(AParams.Evaluate(0, AContext));
    UnicodeString Artists;
    TYUBMetaDataResolver::Process(Title, Artists);
    return Variant(Title);
}

UnicodeString TYUBInlineExpressions::GetCueSheet(TObject* AContext)
{
    return ContextOf(AContext).FileInfo()->GetValue(qivCueSheet);
}

UnicodeString TYUBInlineExpressions::GetEditedValue(TObject* AContext)
{
    const auto* Context = dynamic_cast<TYUBInlineExpressionContext*>(AContext);
    return Context ? Context->Value : UnicodeString();
}

// ---- TYUBMetaDataResolver ----

void TYUBMetaDataResolver::Process(UnicodeString& ATitle, UnicodeString& AArtists)
{
    const TPatterns& P = Patterns();
    std::vector<TMatch> Ignored;
    // Must come before the title patterns: in "Song feat. X (Bonus Track)" the third of them would
    // take the mark as part of the artist.
    ATitle = P.Bonus.Remove(ATitle, Ignored);

    TArtistList List;
    // Holds List by reference, so the handler must not outlive this call.
    const THandler Handler([&List](const UnicodeString& AText) { SplitArtists(AText, List); });
    size_t Start = 0;
    while (Start <= AArtists.size()) {
        // The artists given go in before those of the title, so they keep their place and their
        // spelling.
        const size_t Next = std::min(AArtists.find(u';', Start), AArtists.size());
        Handler.Found(AArtists.substr(Start, Next - Start));
        Start = Next + 1;
    }
    for (const TPattern& Pattern : P.Title)
        ATitle = RemoveArtists(Pattern, ATitle, Handler);
    // Replaced only now, because the loop above still reads the old list.
    AArtists = List.Joined();
}

UnicodeString TYUBMetaDataResolver::RemoveBrackets(UnicodeStringView AText)
{
    UnicodeString Result(AText);
    for (;;) {
        // Each pass removes one "(" with the first ")" after it, so the loop ends. An opening
        // bracket that is never closed stays in the text.
        const size_t Open = Result.find(u'(');
        if (Open == UnicodeString::npos) break;
        const size_t Close = Result.find(u')', Open + 1);
        if (Close == UnicodeString::npos) break;
        Result.erase(Open, Close - Open + 1);
    }
    size_t Kept = 0;
    for (size_t I = 0; I < Result.size(); ++I) {
        // Compacts in place: Kept never passes I, so a character is read before its place is
        // overwritten. Comparing with the last kept character shrinks a run of any length to one
        // blank.
        if (Result[I] == u' ' && Kept > 0 && Result[Kept - 1] == u' ') continue;
        Result[Kept++] = Result[I] == u'`' ? u'\'' : Result[I];
    }
    Result.resize(Kept);
    return Result;
}

// ---- The unit's shared objects ----

namespace {

struct TEditorTools
{
    TEditorTools()
        : RecentExpressions(TQUDRecentList::Create(10)), InlineExpressions(TYUBInlineExpressions::Create()),
          ExpressionCache(TZOLExpressionCache::Create(InlineExpressions, 255))
    {}
    ~TEditorTools()
    {
        // The cache was created on InlineExpressions and so is freed before it.
        delete ExpressionCache;
        delete InlineExpressions;
        delete RecentExpressions;
    }
    TEditorTools(const TEditorTools&) = delete;
    TEditorTools& operator=(const TEditorTools&) = delete;

    // Members are built in the order declared here, and ExpressionCache is created from
    // InlineExpressions, which must be set by then.
    TQUDRecentList* RecentExpressions;
    TYUBInlineExpressions* InlineExpressions;
    TZOLExpressionCache* ExpressionCache;
};

TEditorTools& EditorTools()
{
    static TEditorTools Instance;
    return Instance;
}

} // namespace

TQUDRecentList* YUBRecentExpressions()
{
    return EditorTools().RecentExpressions;
}

TYUBInlineExpressions* YUBInlineExpressions()
{
    return EditorTools().InlineExpressions;
}

TZOLExpressionCache* YUBExpressionCache()
{
    return EditorTools().ExpressionCache;
}

// Applies from the next FindAll on any thread; one already running keeps the option it read.
void YUBDetail::SetJitEnabled(bool AValue)
{
    GJitEnabled.store(AValue, std::memory_order_relaxed);
}
