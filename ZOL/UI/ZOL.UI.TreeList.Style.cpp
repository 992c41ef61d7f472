/*
 * Ties the look of tree lists to named resources and draws the parts built from them. Textures,
 * colours, fonts, margins and integers are reached by kind and index, and the class accessors, the
 * order of the published names and the tables of resource names must agree on those indexes. The
 * drawing methods read their resources at the time of the call and store nothing in the style, so
 * the caller supplies the state: borders, expanded, selected, enabled. Where a texture is drawn,
 * that state is turned into a frame number. A free function composes two translucent colours into
 * one.
 */
#include "ZOL.UI.TreeList.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLStyleTreeList)
{
    using C = TZOLStyleTreeList;
    // The position of a name in the list is its index, so the order must follow the GetTexture
    // numbers of the accessors. A name inserted in the middle would shift the later ones onto
    // their neighbours' textures.
    Integer Index = 0;
    for (const char16_t* Name : {u"CheckMark", u"ColumnHeader", u"ColumnHeaderSortingArrow",
                                 u"GroupHeaderExpandButton", u"RowExpandButton"})
        P.Property(Name, &C::GetTexture, &C::SetTexture).Index(Index++).Stored(&C::IsTextureStored);
    // Colours count from 0 again, because an index only has meaning within its kind. GridColor is
    // the fifth name, gets index 4 and so matches GetColor(4) in its accessor.
    Index = 0;
    for (const char16_t* Name : {u"BorderColor",
                                 u"BackgroundColor",
                                 u"BackgroundColorDisabled",
                                 u"FocusRectColor",
                                 u"GridColor",
                                 u"IncSearchColor",
                                 u"IncSearchColorText",
                                 u"SelectionRectColor",
                                 u"GroupHeaderColor",
                                 u"GroupHeaderColorBorder",
                                 u"RowColor1",
                                 u"RowColor2",
                                 u"RowColorFocused",
                                 u"RowColorFocusedText",
                                 u"RowColorHovered",
                                 u"RowColorHoveredText",
                                 u"RowColorSelected",
                                 u"RowColorSelectedInactive",
                                 u"RowColorSelectedText",
                                 u"RowColorSelectedTextInactive",
                                 u"RowColorDisabledText",
                                 u"RowColorText"})
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
    // The remaining kinds are short enough to carry their indexes by hand. Index 0 occurs for a
    // font, a margin and an integer without a clash, since each goes through its own getter and
    // setter.
    P.Property(u"ColumnHeaderFont", &C::GetFont, &C::SetFont).Index(0).Stored(&C::IsFontStored);
    P.Property(u"GroupHeaderFont", &C::GetFont, &C::SetFont).Index(1).Stored(&C::IsFontStored);
    P.Property(u"GroupHeaderContentOffsets", &C::GetMargins, &C::SetMargins)
        .Index(0)
        .Stored(&C::IsMarginsStored);
    P.Property(u"RowContentOffsets", &C::GetMargins, &C::SetMargins).Index(1).Stored(&C::IsMarginsStored);
    P.Property(u"RowCornerRadius", &C::GetInteger, &C::SetInteger).Index(0).Stored(&C::IsIntegerStored);
}

void TZOLStyleTreeList::InitializeResources()
{
    // Listed in texture index order, as the loop below passes the array position to GetTexture.
    // The check mark takes the texture of the check box buttons, so the two share their look.
    const char16_t* Textures[] = {u"Buttons.Textures.CheckBox", u"TreeList.Textures.ColumnHeader",
                                  u"TreeList.Textures.ColumnHeaderSortingArrow",
                                  u"TreeList.Textures.GroupHeaderExpandButton",
                                  u"TreeList.Textures.RowExpandButton"};
    for (Integer Index = 0; Index < 5; ++Index)
        GetTexture(Index)->InitializeDefaults(Textures[Index]);
    // Identifier and whether its alpha may be edited; index 2 has no identifier, index 3 a value alone.
    const std::pair<const char16_t*, bool> Colors[] = {{u"EditBox.Colors.Border", true},
                                                       {u"EditBox.Colors.Content", true},
                                                       {nullptr, false},
                                                       {nullptr, false},
                                                       {u"TreeList.Colors.Grid", true},
                                                       {u"TreeList.Colors.IncSearch", false},
                                                       {u"TreeList.Colors.IncSearchText", false},
                                                       {u"TreeList.Colors.SelectionRect", true},
                                                       {u"TreeList.Colors.GroupHeader", true},
                                                       {u"TreeList.Colors.GroupHeaderBorder", true},
                                                       {u"TreeList.Colors.Row1", true},
                                                       {u"TreeList.Colors.Row2", true},
                                                       {u"TreeList.Colors.RowFocused", true},
                                                       {u"TreeList.Colors.RowFocusedText", false},
                                                       {u"TreeList.Colors.RowHovered", true},
                                                       {u"TreeList.Colors.RowHoveredText", false},
                                                       {u"TreeList.Colors.RowSelected", true},
                                                       {u"TreeList.Colors.RowSelectedInactive", true},
                                                       {u"TreeList.Colors.RowSelectedText", false},
                                                       {u"TreeList.Colors.RowSelectedTextInactive", false},
                                                       {u"EditBox.Colors.TextDisabled", false},
                                                       {u"EditBox.Colors.Text", false}};
    // The position in the table is the colour index, so an entry without a name still has to hold
    // its place. Without the one at index 2, the grid's resource at index 4 would land on the
    // focus rectangle's index 3.
    for (Integer Index = 0; Index < Integer(std::size(Colors)); ++Index)
        if (Colors[Index].first)
            GetColor(Index)->InitializeDefaults(Colors[Index].first, Colors[Index].second);
    FocusRectColor()->InitializeDefaults(u"", claDefault);
    ColumnHeaderFont()->InitializeDefaults(u"TreeList.Fonts.ColumnHeader");
    GroupHeaderFont()->InitializeDefaults(u"TreeList.Fonts.GroupHeader");
    GroupHeaderContentOffsets()->InitializeDefaults(u"TreeList.Margins.GroupHeaderContentOffsets",
                                                    Rect(4, 4, 4, 4));
    RowContentOffsets()->InitializeDefaults(u"TreeList.Margins.RowContentOffsets", Rect(4, 4, 4, 4));
    RowCornerRadius()->InitializeDefaults(u"TreeList.Margins.RowCornerRadius", 0);
}

// Draws one line for each rectangle along the same side, all within a single BeginPaint and
// EndPaint pair rather than one pair per line.
void TZOLStyleTreeList::DrawGridlines(TCanvas* ACanvas, std::span<const TRect> ARects, TZOLBorder ASide)
{
    const TAlphaColor Color = GridColor()->GetValue();
    // Leaving before BeginPaint means there is no paint to close when no colour is set or there is
    // nothing to draw.
    if (!zoAlphaColorIsValid(Color) || ARects.empty()) return;
    TZOL2DRender* Render = Default2DRender();
    Render->BeginPaint(ACanvas);
    try {
        // Each rectangle is copied, so narrowing it to a line leaves the caller's array as it was.
        // The line lies inside the rectangle: for (10, 20, 110, 40) and mBottom, Top becomes 39
        // and the fill covers (10, 39, 110, 40).
        for (TRect Line : ARects) {
            switch (ASide) {
            case TZOLBorder::mLeft:
                Line.Right = Line.Left + 1;
                break;
            case TZOLBorder::mTop:
                Line.Bottom = Line.Top + 1;
                break;
            case TZOLBorder::mRight:
                Line.Left = Line.Right - 1;
                break;
            case TZOLBorder::mBottom:
                Line.Top = Line.Bottom - 1;
                break;
            }
            Render->FillRectangle(Line, Color);
        }
    } catch (...) {
        // The renderer is shared, so the paint begun above has to be ended before the exception
        // travels on.
        Render->EndPaint();
        throw;
    }
    Render->EndPaint();
}

TColor TZOLStyleTreeList::GetRowColorText(bool AEnabled)
{
    return (AEnabled ? RowColorText() : RowColorDisabledText())->GetAsColor();
}

// With an upper alpha of 128 over an opaque lower colour, the resulting alpha is 128 + 255 * 127 /
// 255 = 255. A channel of 200 over 100 then gives (25600 + 12700) / 255 = 150 in integer
// arithmetic.
TAlphaColor zoAlphaColorBlendOver(TAlphaColor AUpper, TAlphaColor ALower)
{
    if (!zoAlphaColorIsValid(AUpper)) return ALower;
    const Cardinal Alpha = zoAlphaColorAlpha(AUpper);
    // An opaque upper colour hides the lower one. With no lower colour there is nothing to mix in,
    // and the upper one is returned with its own alpha, even a translucent one.
    if (Alpha == 255 || !zoAlphaColorIsValid(ALower)) return AUpper;
    const Cardinal LowerAlpha = zoAlphaColorAlpha(ALower);
    // Straight (not premultiplied) colours: out = (up * a + low * lowA * (1 - a)) / outA.
    const Cardinal OutAlpha = Alpha + LowerAlpha * (255 - Alpha) / 255;
    // This happens only when both alphas are 0, and it keeps the division below from dividing by
    // zero.
    if (OutAlpha == 0) return claNone;
    Byte Channels[3];
    for (Integer I = 0; I < 3; ++I) {
        const Cardinal Up = zoAlphaColorComponent(AUpper, I), Low = zoAlphaColorComponent(ALower, I);
        Channels[I] = Byte((Up * Alpha + Low * LowerAlpha * (255 - Alpha) / 255) / OutAlpha);
    }
    return zoMakeAlphaColor(Byte(OutAlpha), Channels[2], Channels[1], Channels[0]);
}

// Without an image there are no offsets to scale, and the result is a zero rectangle.
TRect TZOLStyleTreeList::ColumnHeaderContentOffsets() const
{
    TZOLResourceTexture* Texture = ColumnHeader();
    if (!Texture->Image()) return {};
    return zoScaleRectByDpi(Texture->Image()->ContentOffsets(), Texture->ImageDPI());
}

void TZOLStyleTreeList::DrawBackground(TCanvas* ACanvas, const TRect& R, TZOLBorders ABorders)
{
    // The fill comes first so that a translucent border blends with the background instead of
    // being painted over.
    zoFillRectAlpha(ACanvas, R, BackgroundColor()->GetValue());
    zoDrawFrameBordersAlpha(ACanvas, R, BorderColor()->GetValue(), ABorders, 1);
}

void TZOLStyleTreeList::DrawCheckMark(TCanvas* ACanvas, const TRect& R, Byte AButtonState,
                                      TCheckBoxState ACheckState)
{
    if (R.IsEmpty()) return;
    // Each check state owns a run of five frames. Checked has the value 1, so with button state 2
    // it draws frame 7. A button state above 4 would run into the frames of the next check state.
    CheckMark()->Draw(ACanvas, R, Integer(ACheckState) * 5 + AButtonState);
}

void TZOLStyleTreeList::DrawColumnHeader(TCanvas* ACanvas, const TRect& R, Byte AState)
{
    ColumnHeader()->Draw(ACanvas, R, AState);
}

void TZOLStyleTreeList::DrawGroupExpandButton(TCanvas* ACanvas, const TRect& R, bool AExpanded)
{
    GroupHeaderExpandButton()->Draw(ACanvas, R, AExpanded ? 1 : 0);
}

void TZOLStyleTreeList::DrawGroupHeader(TCanvas* ACanvas, const TRect& R, TZOLBorders ABorders)
{
    zoFillRectAlpha(ACanvas, R, GroupHeaderColor()->GetValue());
    zoDrawFrameBordersAlpha(ACanvas, R, GroupHeaderColorBorder()->GetValue(), ABorders, 1);
}

void TZOLStyleTreeList::DrawSortingArrow(TCanvas* ACanvas, const TRect& R, bool AAscending, bool AEnabled)
{
    // Descending uses frames 0 (disabled) and 1 (enabled), ascending 2 and 3.
    ColumnHeaderSortingArrow()->Draw(ACanvas, R, Integer(AAscending) * 2 + Integer(AEnabled));
}

void TZOLStyleTreeList::DrawRowExpandButton(TCanvas* ACanvas, const TRect& R, bool AExpanded, bool ASelected)
{
    Integer Frame = AExpanded ? 1 : 0;
    // A texture with only the collapsed and expanded frames serves selected rows with those same
    // two. With four frames, an expanded selected row draws frame 3. The image is tested first,
    // since its frame count is read through it.
    if (ASelected && RowExpandButton()->Image() && RowExpandButton()->Image()->FrameCount() >= 4) Frame += 2;
    RowExpandButton()->Draw(ACanvas, R, Frame);
}
