/*
 * Lays out text in a rectangle and then draws it or only reports its size. The public functions
 * check their arguments and end in DrawTextCore, which lets ResolvePrefixes take out the "&"
 * marks, has TLineMaker split, wrap and cut the lines, and then places each one. Line indices
 * count UTF-16 units of the text without its marks, and TShownText::Source leads back to the
 * caller's text. The order matters: lines are dropped before any is cut, and widths are taken
 * after cutting.
 */
#include "Graphics.DrawText.h"

#include "Graphics.Text.h"

#include <cerrno>
#include <optional>

using namespace GraphicsDetail;

namespace {

constexpr Char Ellipsis = u'\u2026';

bool IsHighSurrogate(Char C)
{
    return C >= 0xD800 && C < 0xDC00;
}

// The text as shown: prefixes resolved, with each unit's index in the caller's text.
struct TShownText
{
    UnicodeString Text;
    std::vector<Integer> Source;
    // The unit that the prefix underlines, -1 for none.
    Integer Underline = -1;
};

// An "&" at the very end has nothing to mark and is shown itself. For "A&B&&C" the shown text is
// "AB&C", Underline is 1 and Source is 0, 2, 4, 5, 6.
TShownText ResolvePrefixes(UnicodeStringView Text, Cardinal Format)
{
    TShownText Shown;
    Shown.Text.reserve(Text.size());
    const bool Prefixes = !(Format & DT_NOPREFIX);
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Prefixes && Text[I] == u'&' && I + 1 < Text.size()) {
            ++I;
            if (Text[I] != u'&' && Shown.Underline < 0 && !(Format & DT_HIDEPREFIX))
                Shown.Underline = Integer(Shown.Text.size());
        }
        Shown.Text += Text[I];
        Shown.Source.push_back(Integer(I));
    }
    // One entry past the text, so that a line's End can be looked up even when it equals the
    // length.
    Shown.Source.push_back(Integer(Text.size()));
    return Shown;
}

// A cut line shows its units [0, HeadEnd), "…", then [TailStart, length).
struct TCut
{
    // Both members index the line's text as it was before the cut.
    Integer HeadEnd;
    Integer TailStart;
};

struct TLine
{
    TLine(Integer AStart, Integer AEnd, bool ALast) : Start(AStart), End(AEnd), Last(ALast) {}

    // Units of the shown text.
    Integer Start = 0;
    Integer End = 0;
    // The line ends the text or a paragraph.
    bool Last = false;
    // Set once the line is cut; Text then holds the shortened text, while Start and End still span
    // the whole line.
    std::optional<TCut> Cut;
    UnicodeString Text;
    Integer Width = 0;
};

// Measures and lays out lines for one call, tab stops included.
class TLineMaker
{
public:
    // AWidth is the room between the margins. The tab distance is kept at 1 or more because
    // NextStop divides by it.
    TLineMaker(TTextContext& AText, Cardinal AFormat, Integer AWidth, Integer TabLength)
        : FText(AText), FFormat(AFormat), FWidth(AWidth),
          FTab(std::max(1, TabLength * AText.Metrics().tmAveCharWidth))
    {}

    // The x after each unit of S.
    std::vector<Integer> Positions(UnicodeStringView S)
    {
        std::vector<Integer> Out(S.size());
        Integer X = 0;
        size_t Start = 0;
        while (Start <= S.size()) {
            const size_t Tab = Tabs() ? S.find(u'\t', Start) : UnicodeStringView::npos;
            const size_t End = Tab == UnicodeStringView::npos ? S.size() : Tab;
            const std::span<const Integer> Extents = FText.Extents(S.substr(Start, End - Start));
            for (size_t I = 0; I < Extents.size(); ++I)
                Out[Start + I] = X + Extents[I];
            if (End == S.size()) break;
            // A tab's own entry is the stop it reaches, which lies past the current x: with stops
            // every 40, 25 goes to 40 and 40 goes to 80. The test avoids back() on an empty piece,
            // as between two tabs.
            X = NextStop(End > Start ? X + Extents.back() : X);
            Out[End] = X;
            Start = End + 1;
        }
        return Out;
    }

    Integer Width(UnicodeStringView S)
    {
        if (!Tabs() || S.find(u'\t') == UnicodeStringView::npos) return FText.Width(S);
        const std::vector<Integer> P = Positions(S);
        return P.empty() ? 0 : P.back();
    }

    // The lines of the shown text, wrapped when asked.
    std::vector<TLine> Lines(const UnicodeString& Shown)
    {
        std::vector<TLine> Lines;
        const bool Single = FFormat & DT_SINGLELINE;
        size_t Start = 0;
        for (;;) {
            size_t End = Single ? Shown.size() : Shown.find_first_of(u"\r\n", Start);
            if (End == UnicodeString::npos) End = Shown.size();
            if (FFormat & DT_WORDBREAK && !Single)
                Wrap(Shown, Integer(Start), Integer(End), Lines);
            else
                Lines.emplace_back(Integer(Start), Integer(End), true);
            // When a break ends the text, End is still short of the size, so one more round adds
            // an empty line.
            if (End == Shown.size()) break;
            Start = End + (Shown.compare(End, 2, u"\r\n") == 0 ? 2 : 1);
        }
        for (TLine& Line : Lines)
            Line.Text = Shown.substr(size_t(Line.Start), size_t(Line.End - Line.Start));
        return Lines;
    }

    // Cuts the line to the width by the format's ellipsis; Force adds "…" even to a line that fits.
    void Cut(TLine& Line, bool Force)
    {
        const Integer Length = Integer(Line.Text.size());
        if (!Force && Width(Line.Text) <= FWidth) return;
        const std::vector<Integer> P = Positions(Line.Text);
        const Integer Dots = FText.Width(UnicodeStringView(&Ellipsis, 1));
        const auto Before = [&P](Integer N) { return N > 0 ? P[size_t(N - 1)] : 0; };
        // Counts the leading units that end within Room. The binary search relies on P never
        // falling, and a high surrogate at the end is given up rather than parted from its
        // partner. With P 10, 20, 30, 40, FWidth 35 and an ellipsis of 8, Room is 27 and the
        // answer 2.
        const auto Head = [&](Integer Room) {
            Integer N = Integer(std::upper_bound(P.begin(), P.end(), Room) - P.begin());
            if (N > 0 && IsHighSurrogate(Line.Text[size_t(N - 1)])) --N;
            return std::max(0, N);
        };
        if (FFormat & DT_PATH_ELLIPSIS && !Force) {
            const size_t Separator = Line.Text.find_last_of(u"\\/");
            if (Separator != UnicodeString::npos) {
                // The tail begins with the separator itself. If it fits beside the ellipsis, the
                // head gets the room left over; if not, the head goes and the tail loses units
                // from its front, down to the bare ellipsis.
                const Integer Tail = Integer(Separator);
                const Integer TailWidth = P.back() - Before(Tail);
                if (Dots + TailWidth <= FWidth) {
                    Line.Cut = TCut{std::min(Tail, Head(FWidth - Dots - TailWidth)), Tail};
                } else {
                    Integer From = Tail;
                    while (From < Length && Dots + P.back() - Before(From) > FWidth)
                        ++From;
                    Line.Cut = TCut{0, From};
                }
            } else {
                // No separator: keep the two ends.
                for (Integer Keep = Length - 1; Keep >= 0; --Keep) {
                    // An odd unit goes to the head: with Length 10, Keep 5 leaves units 0 to 2 and
                    // 8 to 9. Keep 0 is taken whatever the width.
                    const Integer HeadEnd = (Keep + 1) / 2, TailStart = Length - Keep / 2;
                    if (Before(HeadEnd) + Dots + P.back() - Before(TailStart) <= FWidth || Keep == 0) {
                        Line.Cut = TCut{HeadEnd, TailStart};
                        break;
                    }
                }
            }
        } else {
            Line.Cut = TCut{Head(FWidth - Dots), Length};
        }
        const TCut& Cut = *Line.Cut;
        Line.Text =
            Line.Text.substr(0, size_t(Cut.HeadEnd)) + Ellipsis + Line.Text.substr(size_t(Cut.TailStart));
    }

private:
    [[nodiscard]] bool Tabs() const { return FFormat & DT_EXPANDTABS; }
    [[nodiscard]] Integer NextStop(Integer X) const { return (X / FTab + 1) * FTab; }

    // Greedy wrapping of the paragraph [Start, End) after spaces.
    void Wrap(const UnicodeString& Shown, Integer Start, Integer End, std::vector<TLine>& Lines)
    {
        const UnicodeStringView Paragraph(Shown.data() + Start, size_t(End - Start));
        // Measured once for the paragraph; each line subtracts the x at its start. With units 10
        // wide and FWidth 50, "one two three" first gives Fit 5, goes back to Break 4, trims the
        // line to [0, 3) and continues from 4.
        const std::vector<Integer> P = Positions(Paragraph);
        const auto At = [&P](Integer I) { return I > 0 ? P[size_t(I - 1)] : 0; };
        const auto IsSpace = [&](Integer I) {
            return Paragraph[size_t(I)] == u' ' || Paragraph[size_t(I)] == u'\t';
        };
        const Integer Length = End - Start;
        Integer From = 0;
        // Runs at least once, so an empty paragraph still yields a line.
        do {
            const Integer Left = At(From);
            Integer Fit = From;
            // Spaces count as fitting at any width, so they never push the word before them to the
            // next line.
            while (Fit < Length && (P[size_t(Fit)] - Left <= FWidth || IsSpace(Fit)))
                ++Fit;
            Integer LineEnd = Fit, Next = Fit;
            if (Fit < Length) {
                Integer Break = Fit;
                while (Break > From && !IsSpace(Break - 1))
                    --Break;
                if (Break > From) {
                    LineEnd = Next = Break;
                } else if (FFormat & DT_EDITCONTROL) {
                    // Between characters, never inside a surrogate pair, at least one character a line.
                    Integer Cut = Fit;
                    if (Cut > From && IsHighSurrogate(Paragraph[size_t(Cut - 1)])) --Cut;
                    if (Cut == From)
                        Cut = From + 1 + (IsHighSurrogate(Paragraph[size_t(From)]) && From + 1 < Length);
                    LineEnd = Next = Cut;
                } else {
                    // Fit may still equal From if the first unit is too wide. That unit is no
                    // space, so Next moves on and the outer loop makes progress.
                    while (Next < Length && !IsSpace(Next))
                        ++Next;
                    LineEnd = Next;
                }
            }
            // LineEnd gives up the spaces at the break and Next skips them, so spaces that end the
            // paragraph add no line and Last is still set.
            while (LineEnd > From && IsSpace(LineEnd - 1))
                --LineEnd;
            while (Next < Length && IsSpace(Next))
                ++Next;
            Lines.emplace_back(Start + From, Start + LineEnd, Next >= Length);
            From = Next;
        } while (From < Length);
    }

    TTextContext& FText;
    Cardinal FFormat;
    Integer FWidth;
    Integer FTab;
};

Integer DrawTextCore(HDC hdc, UnicodeStringView Source, Char* Writable, RECT* lprc, Cardinal Format,
                     DRAWTEXTPARAMS* Params)
{
    TTextContext Text(hdc, Format & DT_RTLREADING);
    if (!Text.IsValid()) return 0;
    const TShownText Shown = ResolvePrefixes(Source, Format);
    const Integer LeftMargin = Params ? Params->iLeftMargin : 0,
                  RightMargin = Params ? Params->iRightMargin : 0;
    const Integer Left = lprc->Left + LeftMargin, Right = lprc->Right - RightMargin;
    const Integer LineHeight = Text.Metrics().tmHeight;
    TLineMaker Maker(Text, Format, Right - Left, Params ? Params->iTabLength : 8);
    std::vector<TLine> Lines = Maker.Lines(Shown.Text);

    const bool Calculate = Format & DT_CALCRECT;
    // Lines that the rectangle shows only in part are left out; the first always stays.
    size_t Kept = Lines.size();
    // With DT_CALCRECT the bottom is a result, not a limit. In a height of 40 with lines of 16, 4
    // lines need 64 and 3 need 48, so 2 stay.
    if (Format & DT_EDITCONTROL && !Calculate)
        while (Kept > 1 && lprc->Top + Integer(Kept) * LineHeight > lprc->Bottom)
            --Kept;
    const bool LeftOut = Kept < Lines.size();
    // Uses erase because resize would need a default constructor, which TLine lacks.
    Lines.erase(Lines.begin() + std::ptrdiff_t(Kept), Lines.end());

    for (size_t I = 0; I < Lines.size(); ++I) {
        TLine& Line = Lines[I];
        if (Format & DT_END_ELLIPSIS && LeftOut && I + 1 == Lines.size())
            Maker.Cut(Line, true);
        else if ((Format & DT_END_ELLIPSIS && Line.Last) || Format & (DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
            Maker.Cut(Line, false);
        Line.Width = Maker.Width(Line.Text);
    }

    Integer Top = lprc->Top;
    if (Format & DT_SINGLELINE) {
        if (Format & DT_VCENTER)
            Top = lprc->Top + (lprc->Bottom - lprc->Top - LineHeight) / 2;
        else if (Format & DT_BOTTOM)
            Top = lprc->Bottom - LineHeight;
    }
    const Integer Height = Integer(Lines.size()) * LineHeight;
    // For a rectangle 100 high and a line of 16, DT_VCENTER starts 42 below the top and answers
    // 58; DT_BOTTOM starts at 84 and answers 100.
    const Integer Answer =
        Format & DT_SINGLELINE && Format & (DT_VCENTER | DT_BOTTOM) ? Top - lprc->Top + LineHeight : Height;

    // Source counts the removed marks back in: if "&Open file" is kept up to "Open", End 4 becomes
    // 5.
    if (Params)
        Params->uiLengthDrawn =
            Cardinal(LeftOut ? Shown.Source[size_t(Lines.back().End)] : Integer(Source.size()));
    // Writable is the same buffer that Source views, and only Source.size() units of it are known
    // to exist. A longer result is therefore not written, and the zero only when it falls inside.
    // Lines hold copies, so the drawing below does not depend on the buffer.
    if (Format & DT_MODIFYSTRING && Writable && Lines.size() == 1 && Lines[0].Cut &&
        Lines[0].Text.size() <= Source.size()) {
        std::copy(Lines[0].Text.begin(), Lines[0].Text.end(), Writable);
        if (Lines[0].Text.size() < Source.size()) Writable[Lines[0].Text.size()] = 0;
    }
    if (Calculate) {
        Integer Widest = 0;
        for (const TLine& Line : Lines)
            Widest = std::max(Widest, Line.Width);
        lprc->Right = lprc->Left + LeftMargin + Widest + RightMargin;
        lprc->Bottom = lprc->Top + Height;
        return Answer;
    }

    const TRect Clip = *lprc;
    for (size_t I = 0; I < Lines.size(); ++I) {
        const TLine& Line = Lines[I];
        const Integer X = Format & DT_CENTER  ? Left + (Right - Left - Line.Width) / 2
                          : Format & DT_RIGHT ? Right - Line.Width
                                              : Left;
        TTextRun Run;
        Run.Clip = Format & DT_NOCLIP ? nullptr : &Clip;
        Run.UnderlineOnly = Format & DT_PREFIXONLY;
        if (Shown.Underline >= Line.Start && Shown.Underline < Line.End) {
            // In a cut line the tail follows the head and one ellipsis unit: with HeadEnd 2 and
            // TailStart 7, unit 8 moves to 2 + 1 + 8 - 7 = 4. A unit that was cut away gives -1
            // and no underline.
            Integer At = Shown.Underline - Line.Start;
            if (Line.Cut)
                At = At < Line.Cut->HeadEnd      ? At
                     : At >= Line.Cut->TailStart ? Line.Cut->HeadEnd + 1 + At - Line.Cut->TailStart
                                                 : -1;
            if (At >= 0) {
                Run.UnderlineStart = At;
                Run.UnderlineEnd = At + 1 + IsHighSurrogate(Line.Text[size_t(At)]);
            }
        }
        const Integer Y = Top + Integer(I) * LineHeight;
        if (!(Format & DT_EXPANDTABS) || Line.Text.find(u'\t') == UnicodeString::npos) {
            Text.Draw({X, Y}, Line.Text, Run);
            continue;
        }
        // Tabs: each piece at its stop, the underline with the piece that holds it.
        const std::vector<Integer> P = Maker.Positions(Line.Text);
        // A piece starts at the stop of the tab before it, P[Start - 1], and its underline indices
        // count from the piece's own start. After the last piece, Start becomes the size plus 1
        // and ends the loop.
        for (size_t Start = 0; Start <= Line.Text.size();) {
            const size_t End = std::min(Line.Text.find(u'\t', Start), Line.Text.size());
            TTextRun Piece = Run;
            const bool Holds = Run.UnderlineEnd > Run.UnderlineStart && size_t(Run.UnderlineStart) >= Start &&
                               size_t(Run.UnderlineStart) < End;
            Piece.UnderlineStart = Holds ? Run.UnderlineStart - Integer(Start) : 0;
            Piece.UnderlineEnd = Holds ? Run.UnderlineEnd - Integer(Start) : 0;
            Text.Draw({X + (Start > 0 ? P[Start - 1] : 0), Y},
                      UnicodeStringView(Line.Text).substr(Start, End - Start), Piece);
            Start = End + 1;
        }
    }
    return Answer;
}

} // namespace

Integer DrawTextW(HDC hdc, const Char* lpchText, Integer cchText, RECT* lprc, Cardinal format)
{
    // Nothing is written through the cast pointer: without DT_MODIFYSTRING, DrawTextExW passes a
    // null Writable.
    return DrawTextExW(hdc, const_cast<Char*>(lpchText), cchText, lprc, format & ~DT_MODIFYSTRING, nullptr);
}

Integer DrawTextW(HDC hdc, Char* lpchText, Integer cchText, RECT* lprc, Cardinal format)
{
    return DrawTextExW(hdc, lpchText, cchText, lprc, format, nullptr);
}

Integer DrawTextExW(HDC hdc, Char* lpchText, Integer cchText, RECT* lprc, Cardinal format,
                    DRAWTEXTPARAMS* lpdtp)
{
    if (!lprc || cchText < -1 || (cchText != 0 && !lpchText) ||
        (lpdtp && lpdtp->cbSize != sizeof(DRAWTEXTPARAMS)))
        return Fail(0, EINVAL);
    const size_t Length = cchText == -1 ? std::char_traits<Char>::length(lpchText) : size_t(cchText);
    // Empty text leaves the rectangle and lpdtp as they were, even with DT_CALCRECT, and sets no
    // error.
    if (Length == 0) return 0;
    return DrawTextCore(hdc, UnicodeStringView(lpchText, Length),
                        format & DT_MODIFYSTRING ? lpchText : nullptr, lprc, format, lpdtp);
}
