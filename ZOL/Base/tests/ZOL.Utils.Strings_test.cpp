/*
 * Exercises the string helpers: comparison, collation keys and folding, search, splitting,
 * replacing, case mapping, number parsing and surrogate pairs. Most tests walk a table and print
 * the failing text with the mismatch. The ordering functions are also held against each other:
 * keys and folds must agree with zoCompareStrings, and zoLogicalCompare must agree with a slow
 * reference written out here. The random tests use fixed seeds, so a failing round can be
 * repeated.
 */
#include "ZOL.Utils.Strings.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <unicode/ucol.h>

#include <cstring>
#include <random>

namespace {

// Brackets make empty parts and their places visible: the parts "a" and "" give "[a][]", while an
// empty list gives an empty text.
UnicodeString Joined(const std::vector<UnicodeString>& Parts)
{
    UnicodeString Result;
    for (const auto& Part : Parts)
        Result += u"[" + Part + u"]";
    return Result;
}

// Comparison

TEST(StringCompare, FollowsTheLocaleAndTheCaseFlag)
{
    struct Case
    {
        UnicodeStringView A, B;
        bool IgnoreCase;
        int Expected;
    };
    // Results are exactly -1, 0 or 1 and not just a sign, since they are checked for equality.
    const Case Cases[] = {
        {u"apple", u"Banana", false, -1}, // letters before case: not ordinal
        {u"a", u"A", false, -1},
        {u"ABC", u"abc", true, 0},
        {u"\u00E9", u"e", true, 1}, // accents still count when ignoring case
        {u"\u00E9", u"f", false, -1},
        {u"", u"", false, 0},
        {u"b", u"", false, 1},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(zoCompareStrings(C.A, C.B, C.IgnoreCase), C.Expected)
            << testing::PrintToString(UnicodeString(C.A)) << " "
            << testing::PrintToString(UnicodeString(C.B));
    // The lengths bound the comparison to "ab" and "AB"; the third characters differ and must not
    // be looked at.
    EXPECT_EQ(zoCompareStringBuffers(u"abX", 2, u"ABY", 2, true), 0);
}

// A key appended to a buffer compares byte by byte, a prefix first, as the texts compare.
TEST(StringCompare, CollationKeysCompareAsTheTexts)
{
    // The list mixes texts that become equal when case is ignored, such as "a" and "A", with
    // accents, punctuation, an ignorable control character and a long text that needs a long key.
    const UnicodeString Texts[] = {u"",
                                   u"a",
                                   u"A",
                                   u"\u00E1",
                                   u"ab",
                                   u"a b",
                                   u"a-b",
                                   u"file9",
                                   u"file10",
                                   u"\u00DF",
                                   u"ss",
                                   u"Stra\u00DFe",
                                   u"strasse",
                                   u"\uFF21",
                                   u"\u0001x",
                                   u"x",
                                   UnicodeString(300, u'\u4E00')};
    // memcmp compares bytes as unsigned values, which a comparison of plain char would not
    // guarantee. When the common part is equal the shorter key comes first, and the result is
    // reduced to -1, 0 or 1 to match zoCompareStrings.
    const auto Compare = [](const std::string& A, const std::string& B) {
        const int Result = std::memcmp(A.data(), B.data(), std::min(A.size(), B.size()));
        return Result != 0 ? (Result < 0 ? -1 : 1) : A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
    };
    for (const bool IgnoreCase : {false, true}) {
        // The buffer starts with text and is not cleared between keys, so a function that
        // overwrote it would be noticed. Start marks where a key begins, and the key is copied out
        // at once because the buffer keeps growing.
        std::string Buffer = "prefix";
        std::vector<std::string> Keys;
        for (const UnicodeString& Text : Texts) {
            const size_t Start = Buffer.size();
            zoAppendCollationKey(Text, IgnoreCase, Buffer);
            Keys.push_back(Buffer.substr(Start));
        }
        EXPECT_EQ(Buffer.substr(0, 6), "prefix");
        // Both orders of each pair are covered, as is each text against itself, so a key that
        // favoured one side would fail.
        for (size_t A = 0; A < std::size(Texts); ++A)
            for (size_t B = 0; B < std::size(Texts); ++B)
                EXPECT_EQ(Compare(Keys[A], Keys[B]), zoCompareStrings(Texts[A], Texts[B], IgnoreCase))
                    << A << " " << B << " " << IgnoreCase;
    }
}

TEST(StringCompare, SameTextPrefixSuffixAndOneOf)
{
    EXPECT_TRUE(zoSameText(u"Hello", u"hELLO"));
    EXPECT_FALSE(zoSameText(u"Hello", u"Hell"));
    EXPECT_TRUE(zoBeginsWith(u"Hello world", u"HELLO", true));
    EXPECT_FALSE(zoBeginsWith(u"Hello world", u"HELLO", false));
    // A prefix or suffix longer than the text is simply no match.
    EXPECT_FALSE(zoBeginsWith(u"He", u"Hello", true));
    EXPECT_TRUE(zoEndsWith(u"Hello world", u"World", true));
    EXPECT_FALSE(zoEndsWith(u"ld", u"world", true));
    EXPECT_TRUE(zoIsOneOf(u"b", {u"a", u"b"}, false));
    EXPECT_FALSE(zoIsOneOf(u"B", {u"a", u"b"}, false));
    EXPECT_TRUE(zoIsOneOf(u"B", {u"a", u"b"}, true));
    EXPECT_FALSE(zoIsOneOf(u"a", {}, true));
}

TEST(StringLogicalCompare, NumbersCompareAsNumbers)
{
    struct Case
    {
        UnicodeStringView A, B;
        int Expected;
    };
    // A digit run counts by value, so leading zeros do not matter: "a7" equals "a007". A text that
    // ends first sorts first. The last pair lies above the 64-bit range and differs by one; a
    // value capped at 64 bits would make the two equal.
    const Case Cases[] = {
        {u"file10", u"file9", 1},
        {u"a7", u"a007", 0},
        {u"a", u"a1", -1},
        {u"", u"", 0},
        {u"x", u"", 1},
        {u"", u"x", -1},
        {u"v1.10", u"v1.9", 1},
        {u"2 apples", u"10 apples", -1},
        {u"a\uFF12", u"a10", -1}, // fullwidth digits are digits
        {u"1a", u"a", -1},        // one digit against a letter: compared as characters
        // Runs longer than 64 bits still compare by value.
        {u"file99999999999999999999", u"file1", 1},
        {u"file18446744073709551617", u"file18446744073709551616", 1},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(zoLogicalCompare(C.A, C.B, false), C.Expected)
            << testing::PrintToString(UnicodeString(C.A)) << " "
            << testing::PrintToString(UnicodeString(C.B));
        // Swapping the arguments must flip the sign, and equal texts must stay at 0.
        EXPECT_EQ(zoLogicalCompare(C.B, C.A, false), -C.Expected);
    }
    EXPECT_EQ(zoLogicalCompare(u"File2", u"file10", true), -1);
    EXPECT_EQ(zoLogicalCompare(u"FILE", u"file", true), 0);
}

// The logical order as plainly stated: digit runs by value, one character against a digit, other runs
// through the collator.
int ReferenceLogicalCompare(UnicodeStringView A, UnicodeStringView B, bool IgnoreCase)
{
    auto Run = [](UnicodeStringView S, size_t I, bool Digits) {
        size_t E = I;
        while (E < S.size() && zoIsDigit(S[E]) == Digits)
            ++E;
        return S.substr(I, E - I);
    };
    // Fullwidth digits are mapped to ASCII ones, then leading zeros are cut. The cut stops before
    // the last character, so "000" becomes "0": the search finds no other digit, and size - 1 = 2
    // characters are erased. The run must not be empty, or size - 1 would wrap.
    auto Value = [](UnicodeStringView Digits) {
        UnicodeString V;
        for (Char C : Digits)
            V += Char(u'0' + (C >= 0xFF10 ? C - 0xFF10 : C - u'0'));
        V.erase(0, std::min(V.find_first_not_of(u'0'), V.size() - 1));
        return V;
    };
    size_t I = 0, J = 0;
    while (I < A.size()) {
        // A has characters left and B has none, so B is a prefix under this order and A comes
        // after it.
        if (J >= B.size()) return 1;
        bool DA = zoIsDigit(A[I]), DB = zoIsDigit(B[J]);
        int R;
        if (DA && DB) {
            auto RA = Run(A, I, true), RB = Run(B, J, true);
            auto VA = Value(RA), VB = Value(RB);
            // Without leading zeros the longer number is the larger one, and numbers of equal
            // length compare digit by digit. This works for runs of any length, since they are not
            // converted to an integer.
            R = VA.size() != VB.size() ? (VA.size() < VB.size() ? -1 : 1)
                : VA.compare(VB) < 0   ? -1
                                       : VA.compare(VB) > 0;
            I += RA.size();
            J += RB.size();
        } else if (DA || DB) {
            // A digit meeting another character is compared alone, not as a run. For "1a" against
            // "a" this compares "1" with "a", which settles the result at once.
            R = zoCompareStrings(A.substr(I, 1), B.substr(J, 1), IgnoreCase);
            ++I;
            ++J;
        } else {
            auto RA = Run(A, I, false), RB = Run(B, J, false);
            R = zoCompareStrings(RA, RB, IgnoreCase);
            I += RA.size();
            J += RB.size();
        }
        if (R != 0) return R;
    }
    // A is used up with no difference found: the texts are equal if B is used up too, otherwise A
    // sorts first.
    return J >= B.size() ? 0 : -1;
}

// The logical order skips its digit scan when two texts first differ in printable ASCII characters
// that are not case variants of each other: that holds when such characters always differ at the
// primary level of the collation.
TEST(StringLogicalCompare, PrintableAsciiDiffersAtThePrimaryLevel)
{
    UErrorCode Status = U_ZERO_ERROR;
    UCollator* Primary = ucol_open("en_US", &Status);
    // Returning early here leaks nothing, as no collator was opened. The checks below do not
    // return early, so ucol_close is reached.
    ASSERT_TRUE(U_SUCCESS(Status));
    // The primary level leaves out accent and case differences, so two characters that compare
    // equal here may differ in case alone.
    ucol_setStrength(Primary, UCOL_PRIMARY);
    for (Char A = 0x20; A < 0x7F; ++A)
        for (Char B = 0x20; B < 0x7F; ++B) {
            // Digits are left out because the logical order compares them by value and not through
            // the collator.
            if (zoIsDigit(A) || zoIsDigit(B)) continue;
            const bool CaseVariants = zoCharUpper(A) == zoCharUpper(B);
            EXPECT_EQ(ucol_strcoll(Primary, &A, 1, &B, 1) == UCOL_EQUAL, CaseVariants) << char(A) << char(B);
        }
    ucol_close(Primary);
}

TEST(StringLogicalCompare, AgreesWithThePlainRuleOnRandomTexts)
{
    // The alphabet is small so that equal characters and digit runs come up often. It mixes both
    // cases, punctuation, a control character, accented letters and a fullwidth digit, which take
    // different ways through the comparison.
    const UnicodeStringView Alphabet = u"aAbBlLzZ0123 -_.,~\t\x01\u00B7\u00E9\u00C9\u0436\uFF11";
    std::mt19937 Random(7);
    std::uniform_int_distribution<size_t> Pick(0, Alphabet.size() - 1);
    std::uniform_int_distribution<int> Length(0, 12);
    auto Text = [&] {
        UnicodeString S;
        for (int N = Length(Random); N > 0; --N)
            S += Alphabet[Pick(Random)];
        return S;
    };
    for (int Round = 0; Round < 20000; ++Round) {
        // Independent random texts tend to differ within the first characters. In every third
        // round B therefore starts with the first half of A, which moves the difference further
        // in, possibly into the middle of a digit run.
        UnicodeString A = Text(), B = Round % 3 ? Text() : A.substr(0, A.size() / 2) + Text();
        for (bool IgnoreCase : {false, true})
            ASSERT_EQ(zoLogicalCompare(A, B, IgnoreCase), ReferenceLogicalCompare(A, B, IgnoreCase))
                << testing::PrintToString(A) << " " << testing::PrintToString(B) << " " << IgnoreCase;
    }
}

TEST(StringCollationFold, TextsTheComparisonCallsEqualFoldAlike)
{
    struct Case
    {
        UnicodeStringView A, B;
        UnicodeStringView Folded;
    };
    // An empty third field means that the folded form itself is not checked, only that both texts
    // share it. ASCII results are the upper-case text.
    const Case Cases[] = {
        {u"key", u"KEY", u"KEY"},           {u"key", u"\uFF4B\uFF45\uFF59", u"KEY"}, // fullwidth
        {u"k\u0001ey", u"ke\x01y", u"KEY"},                                          // U+0001 is ignored
        {u"a b", u"A B", u"A B"},           {u"\u0436x", u"\u0416X", u""}, // not ASCII: folded to weights
    };
    for (const Case& C : Cases) {
        const UnicodeString What = UnicodeString(C.A) + u" / " + UnicodeString(C.B);
        // The pair must compare as equal first; otherwise alike folds would prove nothing.
        ASSERT_EQ(zoCompareStrings(C.A, C.B, true), 0) << testing::PrintToString(What);
        EXPECT_EQ(zoCollationFold(C.A), zoCollationFold(C.B)) << testing::PrintToString(What);
        if (!C.Folded.empty()) {
            EXPECT_EQ(zoCollationFold(C.A), C.Folded) << testing::PrintToString(What);
        }
    }
    // The reverse must hold as well: two different letters may not fold to the same text.
    EXPECT_NE(zoCollationFold(u"\u0436"), zoCollationFold(u"\u0437"));
}

TEST(StringCollationFold, AgreesWithTheComparisonOnRandomTexts)
{
    // Each character with variants the comparison calls equal to it, ignoring case.
    const std::vector<std::vector<UnicodeString>> Variants = {
        {u"a", u"A", u"\uFF41", u"\uFF21"}, {u"b", u"B", u"\uFF42"}, {u"1", u"\uFF11"}, {u"-"},  {u" "},
        {u"\u00E9", u"\u00C9", u"e\u0301"}, {u"\u0436", u"\u0416"},  {u"\u00B7"},       {u"\t"},
    };
    // Characters the comparison skips, and the empty text for adding nothing. They go after a
    // character in A and before it in B, so the two texts differ in where the ignored characters
    // stand.
    const std::vector<UnicodeString> Ignorables = {u"", u"\x01", u"\x02"};
    std::mt19937 Random(11);
    // ACount must be at least 1, since ACount - 1 would wrap for 0. Pick(8) gives 0 to 7, so empty
    // texts occur too.
    auto Pick = [&](size_t ACount) { return std::uniform_int_distribution<size_t>(0, ACount - 1)(Random); };
    int Compared = 0;
    for (int Round = 0; Round < 5000; ++Round) {
        UnicodeString A, B;
        for (size_t N = Pick(8); N > 0; --N) {
            const std::vector<UnicodeString>& Forms = Variants[Pick(Variants.size())];
            A += Forms[Pick(Forms.size())] + Ignorables[Pick(Ignorables.size())];
            B += Ignorables[Pick(Ignorables.size())] + Forms[Pick(Forms.size())];
        }
        // The two texts are built to be equal, but the comparison has the last word: a pair it
        // tells apart says nothing about folding and is passed over.
        if (zoCompareStrings(A, B, true) != 0) continue;
        ++Compared;
        ASSERT_EQ(zoCollationFold(A), zoCollationFold(B))
            << testing::PrintToString(A) << " " << testing::PrintToString(B);
    }
    // Guards against a test that passes because nearly all pairs were passed over: more than 4000
    // of the 5000 must have been compared.
    EXPECT_GT(Compared, 4000);
}

// Search

TEST(StringSearch, PosFindsFromTheStartPosition)
{
    struct Case
    {
        UnicodeStringView Sub, Text;
        bool IgnoreCase;
        int Start, Expected;
    };
    // Positions count from 0 and the start is the first place where a match may begin: from 4,
    // "lo" misses the hit at 3 and is found at 6. An empty pattern, a negative start and a start
    // at the end of the text give -1.
    const Case Cases[] = {
        {u"lo", u"hello lo", false, 0, 3},
        {u"lo", u"hello lo", false, 4, 6},
        {u"LO", u"hello", false, 0, -1},
        {u"LO", u"hello", true, 0, 3},
        {u"", u"hello", false, 0, -1},
        {u"h", u"hello", false, 5, -1},
        {u"h", u"hello", false, -1, -1},
        {u"\u00DF", u"STRA\u00DFE", true, 0, 4}, // case mapping keeps the positions
    };
    for (const auto& C : Cases)
        EXPECT_EQ(zoPos(C.Sub, C.Text, C.IgnoreCase, C.Start), C.Expected)
            << testing::PrintToString(UnicodeString(C.Sub)) << " in "
            << testing::PrintToString(UnicodeString(C.Text));
    EXPECT_TRUE(zoContains(u"ELL", u"hello", true));
    EXPECT_FALSE(zoContains(u"ELL", u"hello", false));
}

TEST(StringSearch, WholeWordsNeedDelimitersOnBothSides)
{
    // The hit at 0 is followed by "a" and is rejected, so the search goes on to 8, where a blank
    // and a dot enclose the word.
    EXPECT_EQ(zoFindText(u"cat", u"catalog cat.", false, true), 8);
    EXPECT_EQ(zoFindText(u"cat", u"catalog cat.", false, false), 0);
    EXPECT_EQ(zoFindText(u"CAT", u"bobcat (Cat)", true, true), 8);
    EXPECT_EQ(zoFindText(u"cat", u"o'cat\u00BB", false, true), 2);
    EXPECT_EQ(zoFindText(u"cat", u"cats", false, true), -1);
    // An underscore delimits words here, unlike the word boundary of regular expressions.
    EXPECT_EQ(zoFindText(u"cat", u"x_cat_", false, true), 2);
}

TEST(StringSearch, CharactersAndBytes)
{
    EXPECT_EQ(zoCharPos(u'l', u"hello"), 2);
    EXPECT_EQ(zoCharPos(u'z', u"hello"), -1);
    EXPECT_TRUE(zoCharInString(u'o', u"hello"));
    const Char* Text = u"abcabc";
    EXPECT_EQ(zoStrScan(Text, 6, u'c'), Text + 2);
    // The length bounds the scan, not a terminating zero: the "c" at index 2 lies outside the
    // first two characters.
    EXPECT_EQ(zoStrScan(Text, 2, u'c'), nullptr);
    const char* Bytes = "xyz";
    EXPECT_EQ(zoStrScan(Bytes, 3, 'z'), Bytes + 2);
    EXPECT_EQ(zoStrScan(Bytes, 2, 'z'), nullptr);
    EXPECT_EQ(zoCountChars(u"a,b;c,", u",;"), 3);

    const char Buffer[] = "abcXabcY";
    struct Case
    {
        std::string_view Pattern;
        int Start;
        bool Found;
        int Offset;
    };
    // A match must fit completely: from 4 there are four bytes left, too few for the five of
    // "abcYZ". The length passed is 8, which leaves out the terminating zero of Buffer.
    const Case Cases[] = {
        {"abc", 0, true, 0}, {"abc", 1, true, 4},     {"abcY", 0, true, 4},  {"Y", 7, true, 7},
        {"", 0, false, -1},  {"abcYZ", 4, false, -1}, {"abd", 0, false, -1}, {"a", -1, false, -1},
    };
    for (const auto& C : Cases) {
        int Offset = -1;
        EXPECT_EQ(zoFindBytes(C.Pattern, Buffer, 8, C.Start, Offset), C.Found) << C.Pattern;
        EXPECT_EQ(Offset, C.Offset) << C.Pattern;
    }
    const Char Wide[] = u"xAy";
    int Offset = -1;
    EXPECT_TRUE(zoFindBytes(UnicodeStringView(u"Ay"), Wide, int(sizeof(Wide)), 0, Offset));
    // Offsets count bytes even for a wide pattern: "A" is character 1 and a character takes two
    // bytes, so the offset is 2.
    EXPECT_EQ(Offset, 2);
}

// Building, splitting, replacing

TEST(StringSplit, PartsFlagsAndDelimiters)
{
    struct Case
    {
        UnicodeStringView Text, Delimiters;
        TZOLSplitFlags Flags;
        UnicodeStringView Expected;
        int Count;
    };
    // Each character of Delimiters separates on its own, and without any the whole text is one
    // part. A delimiter at the end leaves an empty last part unless empty parts are skipped, but
    // an empty text has no parts at all. Trimming alone keeps a part that becomes empty.
    const Case Cases[] = {
        {u"a,,b,", u",", 0, u"[a][][b][]", 4},
        {u"a,,b,", u",", zoSplitSkipEmpty, u"[a][b]", 2},
        {u" a , b ", u",", zoSplitTrim | zoSplitSkipEmpty, u"[a][b]", 2},
        {u" a , \t,b", u",", zoSplitTrim, u"[a][][b]", 3},
        {u"", u",", 0, u"", 0},
        {u"a;b,c", u",;", 0, u"[a][b][c]", 3},
        {u"abc", u"", 0, u"[abc]", 1},
    };
    for (const auto& C : Cases) {
        // The old entry must be gone afterwards: the parts replace the list and are not added to
        // it.
        std::vector<UnicodeString> Parts{u"stale"};
        EXPECT_EQ(zoSplitString(C.Text, C.Delimiters, Parts, C.Flags), C.Count);
        EXPECT_EQ(Joined(Parts), C.Expected) << testing::PrintToString(UnicodeString(C.Text));
    }

    UnicodeString Seen;
    // The callback receives the start and end of a part, not a terminated string, so the text is
    // copied out by range. The return value is the number of parts.
    EXPECT_EQ(zoSplitStringProc(u"x|y", u"|",
                                [&](const Char* S, const Char* E) { Seen += zoMakeString(S, E) + u"."; }),
              2);
    EXPECT_EQ(Seen, u"x.y.");

    std::string Bytes;
    // The length of 4 includes the control byte at the end, which trimming removes from the last
    // part.
    EXPECT_EQ(zoSplitBuffer(
                  "p q\x01", 4, " ",
                  [&](const char* S, const char* E) { Bytes += zoMakeAnsiString(S, E) + "."; }, zoSplitTrim),
              2);
    EXPECT_EQ(Bytes, "p.q.");
}

TEST(StringSplit, IntegerArrayFillsTheSlotsItHas)
{
    Integer Values[3] = {7, 7, 7};
    // The result counts the items in the text, not the slots filled: the fourth item is counted
    // but has no slot. An item that is not a number stores 0.
    EXPECT_EQ(zoSplitStringAsIntegerArray(u"1,x,-3,4", u',', Values, 3), 4);
    EXPECT_EQ(Values[0], 1);
    EXPECT_EQ(Values[1], 0);
    EXPECT_EQ(Values[2], -3);

    // With fewer items than slots the remaining slots keep their value.
    Integer Kept[3] = {7, 7, 7};
    EXPECT_EQ(zoSplitStringAsIntegerArray(u"5", u',', Kept, 3), 1);
    EXPECT_EQ(Kept[0], 5);
    EXPECT_EQ(Kept[1], 7);
    // Without an array or without slots nothing is counted, and the result is 0.
    EXPECT_EQ(zoSplitStringAsIntegerArray(u"5", u',', nullptr, 3), 0);
    EXPECT_EQ(zoSplitStringAsIntegerArray(u"5", u',', Kept, 0), 0);
}

TEST(StringReplace, PatternsWholeWordsAndCase)
{
    struct Case
    {
        UnicodeStringView Text, Pattern, Replacement;
        bool IgnoreCase, WholeWords;
        UnicodeStringView Expected;
    };
    // The scan goes from left to right and continues behind a replaced match: in "aaa" the first
    // "aa" becomes "b" and the single "a" stays, giving "ba". An empty pattern leaves the text as
    // it is.
    const Case Cases[] = {
        {u"cat catalog cat.", u"cat", u"dog", false, true, u"dog catalog dog."},
        {u"cat catalog cat.", u"cat", u"dog", false, false, u"dog dogalog dog."},
        {u"Cat CATALOG cAt", u"CAT", u"dog", true, true, u"dog CATALOG dog"},
        {u"aXbXc", u"x", u"--", true, false, u"a--b--c"},
        {u"text", u"", u"x", false, false, u"text"},
        {u"text", u"zz", u"x", false, false, u"text"},
        {u"aaa", u"aa", u"b", false, false, u"ba"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(zoStringReplace(C.Text, C.Pattern, C.Replacement, C.IgnoreCase, C.WholeWords), C.Expected)
            << testing::PrintToString(UnicodeString(C.Text));
}

TEST(StringReplace, CharactersAcrossTheWholeString)
{
    EXPECT_EQ(zoRemoveChar(u"a-b-c", u'-'), u"abc");
    EXPECT_EQ(zoReplaceChar(u"a-b-c", u'-', u'+'), u"a+b+c");
    EXPECT_EQ(zoReplaceChars(u"a-b_c", u"-_", u' '), u"a b c");
    // An embedded NUL does not end the string: characters after it are replaced too.
    const UnicodeString WithNul(u"a-\0-b", 5);
    EXPECT_EQ(zoReplaceChar(WithNul, u'-', u'+'), UnicodeString(u"a+\0+b", 5));
    // NUL is also an ordinary character to search for, not just one to pass over.
    EXPECT_EQ(zoReplaceChar(WithNul, u'\0', u' '), u"a- -b");
}

TEST(StringReplace, LineBreaksAreReplacedOnce)
{
    // CR LF counts as one break, and a lone CR or LF as one each, so this text gets three bars and
    // not four.
    EXPECT_EQ(zoReplaceLineBreaks(u"a\r\nb\rc\nd", u"|"), u"a|b|c|d");
    // A replacement that is itself a line break is not replaced again.
    EXPECT_EQ(zoReplaceLineBreaks(u"a\nb\rc", u"\r\n"), u"a\r\nb\r\nc");
    EXPECT_EQ(zoEncodeLineBreaks(u"a\r\nb\n"), u"a\\nb\\n");
    // Decoding writes CR LF, whatever kind of break was encoded, so a text with a lone LF does not
    // come back unchanged.
    EXPECT_EQ(zoDecodeLineBreaks(u"a\\nb"), u"a\r\nb");
    EXPECT_EQ(zoDupeString(u"ab", 3), u"ababab");
    EXPECT_EQ(zoDupeString(u"ab", 0), u"");
    // A negative count behaves as 0.
    EXPECT_EQ(zoDupeString(u"ab", -2), u"");
    EXPECT_EQ(zoIfThen(true, u"y", u"n"), u"y");
    EXPECT_EQ(zoIfThen(false, u"y", u"n"), u"n");
    EXPECT_EQ(zoMakeString(u"abc", 0), u"");
    EXPECT_EQ(zoMakeString(u"abc", 2), u"ab");
}

// Case, trimming, characters

TEST(StringCase, MapsPerCodeUnitAndKeepsTheLength)
{
    // The upper-case form of sharp s in full case mapping is two letters, which would change the
    // length; mapping unit by unit leaves it as it is.
    EXPECT_EQ(zoUpperCase(u"stra\u00DFe \u00E9\u0436"), u"STRA\u00DFE \u00C9\u0416");
    EXPECT_EQ(zoLowerCase(u"\u00C9\u0416 ABC"), u"\u00E9\u0436 abc");
    // Both halves of the surrogate pair pass through unchanged, while the letter behind them is
    // mapped.
    EXPECT_EQ(zoUpperCase(u"\U0001F600x"), u"\U0001F600X");
    // The upper-case form of this Latin-1 letter lies outside Latin-1, so adding or subtracting a
    // fixed distance would not do.
    EXPECT_EQ(zoCharUpper(u'\u00FF'), u'\u0178');
    EXPECT_EQ(zoCharLower(u'Z'), u'z');

    struct Case
    {
        UnicodeStringView Text;
        bool KeepRest;
        UnicodeStringView Expected;
    };
    // A blank, hyphen, underscore or angle quote starts a new word, but an apostrophe does not,
    // hence "O'neil". KeepRest leaves the letters after the first of a word as they were;
    // otherwise they become lower case.
    const Case Cases[] = {
        {u"HELLO wORLD", false, u"Hello World"},
        {u"HELLO wORLD", true, u"HELLO WORLD"},
        {u"o'neil", false, u"O'neil"},
        {u"rock-n-roll", false, u"Rock-N-Roll"},
        {u"\u00ABa\u00BB b_c", false, u"\u00ABA\u00BB B_C"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(zoCapitalizeWords(C.Text, C.KeepRest), C.Expected);
    // The first letter is raised, not the first character, so the digits are passed over. The rest
    // is lowered.
    EXPECT_EQ(zoCapitalizeFirst(u"123abc DEF"), u"123Abc def");
}

TEST(StringCharacters, TrimAccentsAndCopy)
{
    EXPECT_EQ(zoTrim(u" \t\r\n\x01 "), u"");
    EXPECT_EQ(zoTrim(u"\x01 a b\x20"), u"a b");
    EXPECT_EQ(zoRemoveAccents(u"\u0401\u043B\u043A\u0430"), u"\u0415\u043B\u043A\u0430");
    EXPECT_EQ(zoRemoveAccents(u"\u00C7a"), u"\u00C7a");
    // Letters are replaced one for one, so the ligatures become a single A or a. Not all accents
    // go: small c with caron becomes c, while the capital one and n with tilde stay.
    EXPECT_EQ(zoRemoveAccents(u"\u00C0\u00C6\u00E6\u00FC\u010D\u0159\u017E\u010C\u00F1"),
              u"AAaucrz\u010C\u00F1");

    Char Buffer[5];
    // Filling the buffer with 0xFF makes it visible which cells were written: the short text is
    // padded with zeros to four characters, and the fifth cell stays untouched.
    std::memset(Buffer, 0xFF, sizeof(Buffer));
    zoStrLCopy(Buffer, u"ab", 4);
    EXPECT_EQ(UnicodeString(Buffer, 4), UnicodeString(u"ab\0\0", 4));
    EXPECT_EQ(Buffer[4], Char(0xFFFF));
    zoStrLCopy(Buffer, u"abcdef", 4);
    EXPECT_EQ(UnicodeString(Buffer, 4), u"abcd");
}

TEST(StringCharacters, IntegerTextsAndOverflow)
{
    struct Case
    {
        UnicodeStringView Text;
        bool Valid;
        Int64 Value;
    };
    // A minus sign is accepted, but a plus sign, blanks and trailing characters are not. The
    // limits are tested on both sides: the magnitude of INT64_MIN is one more than INT64_MAX, so
    // it is valid only with its sign.
    const Case Cases[] = {
        {u"-12", true, -12},
        {u"0", true, 0},
        {u"\uFF11\uFF12", true, 12},
        {u"+1", false, 0},
        {u"-", false, 0},
        {u"", false, 0},
        {u" 1", false, 0},
        {u"1x", false, 0},
        {u"9223372036854775807", true, INT64_MAX},
        {u"-9223372036854775808", true, INT64_MIN},
        {u"9223372036854775808", false, 0},
        {u"-9223372036854775809", false, 0},
        {u"99999999999999999999", false, 0},
    };
    for (const auto& C : Cases) {
        Int64 Value = 0;
        EXPECT_EQ(zoTryStrToInt64(C.Text.data(), int(C.Text.size()), Value), C.Valid)
            << testing::PrintToString(UnicodeString(C.Text));
        // The output is checked on success alone. The default of 42 below differs from all values
        // in the table, so it cannot be mistaken for a parsed one.
        if (C.Valid) {
            EXPECT_EQ(Value, C.Value);
        }
        EXPECT_EQ(zoStrToInt64Def(C.Text.data(), int(C.Text.size()), 42), C.Valid ? C.Value : 42);
    }
    EXPECT_TRUE(zoIsDigit(u'7'));
    EXPECT_TRUE(zoIsDigit(u'\uFF19'));
    EXPECT_FALSE(zoIsDigit(u'\u0663')); // other scripts' digits are not digits here
}

TEST(StringCharacters, SurrogatePairs)
{
    // The text has four code units: "a" at 0, the two halves of the pair at 1 and 2, and "b" at 3.
    const UnicodeString S = u"a\U0001F600b";
    EXPECT_EQ(zoCharLength(S, 0), 1);
    EXPECT_EQ(zoCharLength(S, 1), 2);
    // An index inside the pair sees the second half alone, which counts as one unit.
    EXPECT_EQ(zoCharLength(S, 2), 1);
    // Nothing stands before the start, so the length is 0. Before index 3 stands the whole pair,
    // which gives 2.
    EXPECT_EQ(zoCharLengthBefore(S.data(), 0), 0);
    EXPECT_EQ(zoCharLengthBefore(S.data(), 1), 1);
    EXPECT_EQ(zoCharLengthBefore(S.data(), 3), 2);
    EXPECT_EQ(zoCodePointAt(S, 1), U'\U0001F600');
    EXPECT_EQ(zoCodePointAt(S, 3), U'b');
    // Reading a code point needs a whole character: the second half of a pair and a first half
    // without its partner are both refused. An index at the end of the text raises the range
    // exception instead.
    EXPECT_THROW((void)zoCodePointAt(S, 2), EArgumentException);
    EXPECT_THROW((void)zoCodePointAt(UnicodeString(1, Char(0xD800)), 0), EArgumentException);
    EXPECT_THROW((void)zoCodePointAt(S, 4), EArgumentOutOfRangeException);
}

} // namespace
