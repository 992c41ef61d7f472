/*
 * Supplies the hint for a playlist row whose text does not fit: it finds the row under the point,
 * pairs each text line with its rectangle and font, and fills the hint data from the first line
 * that lies under the point and is too wide.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "ZOL.Graphics.h"

void TVOZPlaylistViewHintWindow::GetHint(TVOZPlaylistView* AView, TVOZHintData& AData, const TPoint& APoint)
{
    TVOZPlaylistViewItem* Row = nullptr;
    (void)AView->HitTest(APoint, Row);
    if (!Row) return;
    struct TArea
    {
        UnicodeString Text;
        TRect Rect;
        TZOLFont* Font = nullptr;
    };
    TVOZPlaylistViewPainter* Painter = AView->Painter();
    const Byte State = Row->StateFlags();
    // The second entry stays empty for groups and one-line views; the loop skips empty text.
    TArea Areas[2];
    if (TOVIXPlaylistItem* Item = Row->Item()) {
        Areas[0] = {Item->GetDisplayText(), AView->ItemViewInfo()->Line1, Painter->GetLine1Font(State)};
        if (AView->DisplayFlag(VOZPlaylistDisplay::TwoLines))
            Areas[1] = {Item->GetSecondLine(), AView->ItemViewInfo()->Line2, Painter->GetLine2Font(State)};
    } else {
        TOVIXPlaylistGroup* Group = Row->Group();
        const bool Totals = AView->DisplayFlag(VOZPlaylistDisplay::Durations) && Group->GetDuration() >= 1;
        Areas[0] = {Totals ? Group->ToString() : Group->GetDisplayText(), AView->GroupViewInfo()->Text,
                    Painter->GetHeaderFont(State)};
    }
    const TPoint Origin = AView->ContentToClient(Row->Origin());
    TCanvas* Canvas = zoMeasureCanvas();
    for (TArea& Area : Areas) {
        // Layout rectangles are relative to the row, so they are moved to client coordinates
        // before the test against the point.
        Area.Rect.Offset(Origin.X, Origin.Y);
        if (Area.Text.empty() || !Area.Rect.Contains(APoint)) continue;
        Canvas->GetFont()->Assign(Area.Font);
        const TSize Size = Canvas->TextExtent(Area.Text);
        if (Size.cx <= Area.Rect.Width()) continue;
        AData.Reset();
        AData.Rect = Bounds(Origin.X, Origin.Y, Row->ViewInfo()->Width, Row->ViewInfo()->Height);
        AData.Font = zoFontToString(Area.Font->GetName(), Integer(Area.Font->GetColor()), Area.Font->GetHeight(),
                                    Area.Font->GetStyle());
        AData.Text = Area.Text;
        // Centres the hint over the drawn line: a 14 pixel text in a 20 pixel area starts 3 pixels
        // down.
        const Integer Top = Area.Rect.Top + (Area.Rect.Height() - Size.cy) / 2;
        AData.TextRect = Rect(Area.Rect.Left, Top, Area.Rect.Right, Top + Size.cy);
        return;
    }
}
