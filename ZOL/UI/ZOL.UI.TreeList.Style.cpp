#include "ZOL.UI.TreeList.h"

#include "ZOL.Graphics.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLStyleTreeList)
{
    using C = TZOLStyleTreeList;
    Integer Index = 0;
    for (const char16_t* Name : {u"CheckMark", u"ColumnHeader", u"ColumnHeaderSortingArrow",
                                 u"GroupHeaderExpandButton", u"RowExpandButton"})
        P.Property(Name, &C::GetTexture, &C::SetTexture).Index(Index++).Stored(&C::IsTextureStored);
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

void TZOLStyleTreeList::DrawGridline(TCanvas* ACanvas, const TRect& R, TZOLBorder ASide)
{
    const TAlphaColor Color = GridColor()->GetValue();
    if (Color == claNone) return;
    TRect Line = R;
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
    zoFillRectAlpha(ACanvas, Line, Color);
}

TColor TZOLStyleTreeList::GetRowColorText(bool AEnabled)
{
    return (AEnabled ? RowColorText() : RowColorDisabledText())->GetAsColor();
}
