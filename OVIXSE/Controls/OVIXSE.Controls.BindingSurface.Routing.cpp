// The wires of the binding surface: where each link runs (the layout calculator) and the rectangles and
// arrowheads it is drawn with.

#include "OVIXSE.Controls.BindingSurface.h"

#include "ZOL.Graphics.h"

#include "RTL.Math.h"

#include <climits>
#include <cmath>

namespace {

// One link's place in the routing grid. Rows count AStep-high bands down from the top of the area,
// and Position is the fraction of the width at which the vertical run sits, so the default 0.5 is
// the middle.
struct TRouteRecord
{
    float Position = 0.5f;
    Integer SourceRow = 0;
    TZOLBindingSurfaceLink* Link = nullptr;
    Integer TargetRow = 0;
};

// The y of a link end on its row: several links of one row spread evenly over its height.
Integer EndY(TZOLBindingSurfaceObject* ACard, TZOLBindingSurfaceObjectProperty* ARow,
             TZOLBindingSurfaceLink* ALink)
{
    // Relies on the row's card having been laid out already. A lone link sits at mid-height; two
    // links on a row 30 high sit 10 and 20 below its top.
    const TRect R = ACard->PropertyRect(ARow->Index());
    const std::vector<TZOLBindingSurfaceLink*>& Links = ARow->Links();
    const Integer K = Integer(std::find(Links.begin(), Links.end(), ALink) - Links.begin());
    return R.Top + MulDiv(K + 1, R.Height(), Integer(Links.size()) + 1);
}

// The grid cells of a path: row ASource left of channel C, channel C between the rows, row ATarget from
// C on (channel 0 is the source side).
template <class TVisit>
void WalkPath(Integer AChannels, Integer ASourceRow, Integer ATargetRow, Integer C, TVisit&& AVisit)
{
    for (Integer X = 0; X < C; ++X)
        AVisit(ASourceRow, X);
    for (Integer Y = std::min(ASourceRow, ATargetRow); Y <= std::max(ASourceRow, ATargetRow); ++Y)
        AVisit(Y, C);
    // Starts at C again, so the corner cell on the target row is visited twice: it weighs double
    // in a cost sum, and marking it twice changes nothing.
    for (Integer X = C; X < AChannels; ++X)
        AVisit(ATargetRow, X);
}

} // namespace

// ---- The layout calculator ----

void TZOLBindingSurfaceLayoutCalculator::CandidateOrder(Integer AChannels, std::vector<Integer>& AOrder)
{
    // Takes the middle first, then halves the distance with each pass, so that links spread over
    // the width. For 8 channels M is 4 and the order is 4, 2, 6, 1, 3, 5, 7, 0; slots that no pass
    // fills keep 0. Fewer than two channels give an empty order.
    const Integer M = AChannels / 2;
    AOrder.assign(size_t(std::max(2 * M, 0)), 0);
    if (M == 0) return;
    AOrder[0] = M;
    size_t Filled = 1, PassStart = 0, PassEnd = 1;
    for (Integer D = M / 2; D > 0 && Filled < AOrder.size(); D /= 2) {
        for (size_t I = PassStart; I < PassEnd && Filled < AOrder.size(); ++I) {
            AOrder[Filled++] = AOrder[I] - D;
            if (Filled < AOrder.size()) AOrder[Filled++] = AOrder[I] + D;
        }
        PassStart = PassEnd;
        PassEnd = Filled;
    }
}

// Gives the links their channels one by one in list order, so an earlier link gets the freer
// choice and the caller's sorting shapes the picture. It writes only TargetY, SourceY and
// ChannelX; the segments are built afterwards by the links' own Calculate.
void TZOLBindingSurfaceLayoutCalculator::Execute(TZOLBindingSurfaceLinks* ALinks, const TRect& R,
                                                 Integer AStep)
{
    const Integer Count = ALinks->Count();
    if (Count == 0 || AStep <= 0) return;
    std::vector<TRouteRecord> Records(static_cast<size_t>(Count));
    Integer Rows = 0;
    for (Integer I = 0; I < Count; ++I) {
        TZOLBindingSurfaceLink* Link = ALinks->Items(I);
        TRouteRecord& Rec = Records[size_t(I)];
        Rec.Link = Link;
        Rec.SourceRow =
            std::max((EndY(Link->SourceObject(), Link->SourceProperty(), Link) - R.Top) / AStep, 0);
        Rec.TargetRow =
            std::max((EndY(Link->TargetObject(), Link->TargetProperty(), Link) - R.Top) / AStep, 0);
        Rows = std::max({Rows, Rec.SourceRow + 1, Rec.TargetRow + 1});
    }
    const Integer W = R.Width();
    // One channel takes two steps of width, but there are at least as many channels as links. With
    // a step of 4, a width of 176 and 5 links, N is 22.
    const Integer N = std::max(Count, W / (2 * AStep));
    std::vector<Integer> Grid(size_t(Rows) * size_t(N), 0);
    const auto Cell = [&](Integer Y, Integer X) -> Integer& {
        return Grid[size_t(Y) * size_t(N) + size_t(X)];
    };
    std::vector<Integer> Order;
    CandidateOrder(N, Order);

    for (Integer I = 0; I < Count; ++I) {
        TRouteRecord& Rec = Records[size_t(I)];
        Integer Best = -1, BestCost = INT_MAX;
        for (const Integer C : Order) {
            // The cost adds up the numbers of the links already on the path, so sharing cells with
            // a later link weighs more than with an earlier one, and 0 means a free path.
            Int64 Cost = 0;
            WalkPath(N, Rec.SourceRow, Rec.TargetRow, C, [&](Integer Y, Integer X) { Cost += Cell(Y, X); });
            if (Cost < BestCost) {
                Best = C;
                BestCost = Integer(std::min<Int64>(Cost, INT_MAX - 1));
            }
            if (Cost == 0) break;
        }
        // Without channels (a routing area too narrow for two) the link keeps the middle.
        if (Best < 0) continue;
        WalkPath(N, Rec.SourceRow, Rec.TargetRow, Best, [&](Integer Y, Integer X) { Cell(Y, X) = I + 1; });
        // Channel 0 lies at the right edge, next to the sources: with N at 10, channel 5 gives 0.5
        // and channel 2 gives 0.8.
        Rec.Position = 1.0f - float(Best) / float(N);
    }
    for (const TRouteRecord& Rec : Records) {
        Rec.Link->TargetY = R.Top + Rec.TargetRow * AStep;
        Rec.Link->SourceY = R.Top + Rec.SourceRow * AStep;
        Rec.Link->ChannelX = R.Left + Integer(std::nearbyint(double(W) * double(Rec.Position)));
    }
}

// ---- Links ----

TZOLBindingSurfaceLink::TZOLBindingSurfaceLink(TZOLBindingSurface* ASurface,
                                               TZOLBindingSurfaceObject* ASourceObject,
                                               TZOLBindingSurfaceObject* ATargetObject,
                                               TZOLBindingSurfaceObjectProperty* ASourceProperty,
                                               TZOLBindingSurfaceObjectProperty* ATargetProperty)
    : FSurface(ASurface), FSourceObject(ASourceObject), FTargetObject(ATargetObject),
      FSourceProperty(ASourceProperty), FTargetProperty(ATargetProperty)
{
    // Both rows keep a plain pointer to the link until its destructor erases it, so a link must be
    // freed before its rows.
    FSourceProperty->FLinks.push_back(this);
    FTargetProperty->FLinks.push_back(this);
}

TZOLBindingSurfaceLink::~TZOLBindingSurfaceLink()
{
    for (TZOLBindingSurfaceObjectProperty* Row : {FSourceProperty, FTargetProperty})
        std::erase(Row->FLinks, this);
}

void TZOLBindingSurfaceLink::SetColor(TColor Value)
{
    if (FColor == Value) return;
    FColor = Value;
    FSurface->Invalidate();
}

// Asks the surface on the first call and caches the answer, because Calculate runs again whenever
// the hot or selected object changes.
TZOLBindingSurfaceLinkDirections TZOLBindingSurfaceLink::Directions()
{
    if (!FDirectionsKnown) {
        FDirections = FSurface->DoGetLinkDirection(this);
        FDirectionsKnown = true;
    }
    return FDirections;
}

bool TZOLBindingSurfaceLink::IsHighlighted() const
{
    return FSurface->IsHot(this) || FSurface->Selection() == this;
}

void TZOLBindingSurfaceLink::Calculate()
{
    const Integer A = FSurface->ScaleValue(4);
    const Integer T = FSurface->ScaleValue(IsHighlighted() ? 4 : 2);
    const Integer H = T / 2;
    const Integer Left = FSurface->LinksArea().Left, Right = FSurface->LinksArea().Right;
    FSegments.clear();
    // Ends more than 8 pixels apart at 96 DPI get two horizontal runs joined by a vertical one;
    // closer ends are drawn as one straight bar at TargetY.
    if (std::abs(TargetY - SourceY) > 2 * A) {
        FSegments.push_back(Rect(Left, TargetY - H, ChannelX + 2 * H, TargetY + H));
        FSegments.push_back(
            Rect(ChannelX, std::min(TargetY, SourceY), ChannelX + 2 * H, std::max(TargetY, SourceY)));
        FSegments.push_back(Rect(ChannelX, SourceY - H, Right, SourceY + H));
    } else
        FSegments.push_back(Rect(Left, TargetY - H, Right, TargetY + H));
    const TZOLBindingSurfaceLinkDirections D = Directions();
    FHasTargetArrow = D.Contains(TZOLBindingSurfaceLinkDirection::ldToTarget);
    if (FHasTargetArrow) {
        // S refers to the stored segment: the arrow is taken from its full length first, then the
        // bar is cut back to the arrow's base. With a single bar, both arrows trim the same
        // rectangle, one at each end.
        TRect& S = FSegments.front();
        FTargetArrow = {TPoint(S.Left, S.Top), TPoint(S.Left, S.Bottom - 1),
                        TPoint(S.Left + A, S.Bottom - 1 + A), TPoint(S.Left + A, S.Top - A)};
        S.Left += A;
    }
    FHasSourceArrow = D.Contains(TZOLBindingSurfaceLinkDirection::ldToSource);
    if (FHasSourceArrow) {
        TRect& L = FSegments.back();
        FSourceArrow = {TPoint(L.Right, L.Top), TPoint(L.Right, L.Bottom - 1),
                        TPoint(L.Right - A, L.Bottom - 1 + A), TPoint(L.Right - A, L.Top - A)};
        L.Right -= A;
    }
}

TRect TZOLBindingSurfaceLink::BoundsRect() const
{
    TRect Result;
    for (const TRect& S : FSegments)
        Result = Result.IsEmpty() ? S : TRect::Union(Result, S);
    return Result;
}

TPoint TZOLBindingSurfaceLink::TargetEndPoint() const
{
    return FSegments.empty() ? TPoint() : FSegments.front().TopLeft();
}

TPoint TZOLBindingSurfaceLink::SourceEndPoint() const
{
    return FSegments.empty() ? TPoint() : FSegments.back().BottomRight();
}

bool TZOLBindingSurfaceLink::CalculateHitTest(TPoint P) const
{
    for (TRect S : FSegments) {
        // S is a copy, so the widened hit area leaves the drawn segment as it is.
        S.Inflate(4, 4);
        if (S.Contains(P)) return true;
    }
    return false;
}

void TZOLBindingSurfaceLink::Draw(TCanvas* ACanvas) const
{
    ACanvas->GetPen()->SetWidth(1);
    ACanvas->GetPen()->SetColor(FColor);
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsSolid);
    ACanvas->GetBrush()->SetColor(FColor);
    for (const TRect& S : FSegments)
        ACanvas->FillRect(S);
    if (FHasTargetArrow) ACanvas->Polygon(FTargetArrow);
    if (FHasSourceArrow) ACanvas->Polygon(FSourceArrow);
}
