#include "ZOL.UI.TreeList.Style.h"

#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLStyleTreeList)
{
    using C = TZOLStyleTreeList;
    P.Property(u"CheckMark", &C::GetTexture, &C::SetTexture).Index(0).Stored(&C::IsTextureStored);
    const char16_t* Colors[] = {u"BorderColor",        u"BackgroundColor",   u"BackgroundColorDisabled",
                                u"FocusRectColor",     u"GridColor",         u"IncSearchColor",
                                u"IncSearchColorText", u"SelectionRectColor"};
    Integer Index = 0;
    for (const char16_t* Name : Colors)
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
    P.Property(u"ColumnHeader", &C::GetTexture, &C::SetTexture).Index(1).Stored(&C::IsTextureStored);
    P.Property(u"ColumnHeaderFont", &C::GetFont, &C::SetFont).Index(0).Stored(&C::IsFontStored);
    P.Property(u"ColumnHeaderSortingArrow", &C::GetTexture, &C::SetTexture)
        .Index(2)
        .Stored(&C::IsTextureStored);
    P.Property(u"GroupHeaderColor", &C::GetColor, &C::SetColor).Index(8).Stored(&C::IsColorStored);
    P.Property(u"GroupHeaderColorBorder", &C::GetColor, &C::SetColor).Index(9).Stored(&C::IsColorStored);
    P.Property(u"GroupHeaderContentOffsets", &C::GetMargins, &C::SetMargins)
        .Index(0)
        .Stored(&C::IsMarginsStored);
    P.Property(u"GroupHeaderExpandButton", &C::GetTexture, &C::SetTexture)
        .Index(3)
        .Stored(&C::IsTextureStored);
    P.Property(u"GroupHeaderFont", &C::GetFont, &C::SetFont).Index(1).Stored(&C::IsFontStored);
    const char16_t* RowColors[] = {u"RowColor1",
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
                                   u"RowColorText"};
    Index = 10;
    for (const char16_t* Name : RowColors)
        P.Property(Name, &C::GetColor, &C::SetColor).Index(Index++).Stored(&C::IsColorStored);
    P.Property(u"RowContentOffsets", &C::GetMargins, &C::SetMargins).Index(1).Stored(&C::IsMarginsStored);
    P.Property(u"RowCornerRadius", &C::GetInteger, &C::SetInteger).Index(0).Stored(&C::IsIntegerStored);
    P.Property(u"RowExpandButton", &C::GetTexture, &C::SetTexture).Index(4).Stored(&C::IsTextureStored);
}

TAlphaColor zoAlphaColorBlendOver(TAlphaColor AUpper, TAlphaColor ALower)
{
    if (!zoAlphaColorIsValid(AUpper)) return ALower;
    const Cardinal Alpha = zoAlphaColorAlpha(AUpper);
    if (Alpha == 255 || !zoAlphaColorIsValid(ALower)) return AUpper;
    const Cardinal LowerAlpha = zoAlphaColorAlpha(ALower);
    // Straight (not premultiplied) colours: out = (up * a + low * lowA * (1 - a)) / outA.
    const Cardinal OutAlpha = Alpha + LowerAlpha * (255 - Alpha) / 255;
    if (OutAlpha == 0) return claNone;
    Byte Channels[3];
    for (Integer I = 0; I < 3; ++I) {
        const Cardinal Up = zoAlphaColorComponent(AUpper, I), Low = zoAlphaColorComponent(ALower, I);
        Channels[I] = Byte((Up * Alpha + Low * LowerAlpha * (255 - Alpha) / 255) / OutAlpha);
    }
    return zoMakeAlphaColor(Byte(OutAlpha), Channels[2], Channels[1], Channels[0]);
}

void TZOLStyleTreeList::InitializeResources()
{
    CheckMark()->InitializeDefaults(u"Buttons.Textures.CheckBox");
    BorderColor()->InitializeDefaults(u"EditBox.Colors.Border", true);
    BackgroundColor()->InitializeDefaults(u"EditBox.Colors.Content", true);
    BackgroundColorDisabled()->InitializeDefaults(u"", false);
    FocusRectColor()->InitializeDefaultsFromColor(u"", clDefault);
    GridColor()->InitializeDefaults(u"TreeList.Colors.Grid", true);
    IncSearchColor()->InitializeDefaults(u"TreeList.Colors.IncSearch", false);
    IncSearchColorText()->InitializeDefaults(u"TreeList.Colors.IncSearchText", false);
    SelectionRectColor()->InitializeDefaults(u"TreeList.Colors.SelectionRect", true);
    ColumnHeader()->InitializeDefaults(u"TreeList.Textures.ColumnHeader");
    ColumnHeaderFont()->InitializeDefaults(u"TreeList.Fonts.ColumnHeader");
    ColumnHeaderSortingArrow()->InitializeDefaults(u"TreeList.Textures.ColumnHeaderSortingArrow");
    GroupHeaderColor()->InitializeDefaults(u"TreeList.Colors.GroupHeader", true);
    GroupHeaderColorBorder()->InitializeDefaults(u"TreeList.Colors.GroupHeaderBorder", true);
    GroupHeaderContentOffsets()->InitializeDefaults(u"TreeList.Margins.GroupHeaderContentOffsets",
                                                    Rect(4, 4, 4, 4));
    GroupHeaderExpandButton()->InitializeDefaults(u"TreeList.Textures.GroupHeaderExpandButton");
    GroupHeaderFont()->InitializeDefaults(u"TreeList.Fonts.GroupHeader");
    RowColor1()->InitializeDefaults(u"TreeList.Colors.Row1", true);
    RowColor2()->InitializeDefaults(u"TreeList.Colors.Row2", true);
    RowColorFocused()->InitializeDefaults(u"TreeList.Colors.RowFocused", true);
    RowColorFocusedText()->InitializeDefaults(u"TreeList.Colors.RowFocusedText", false);
    RowColorHovered()->InitializeDefaults(u"TreeList.Colors.RowHovered", true);
    RowColorHoveredText()->InitializeDefaults(u"TreeList.Colors.RowHoveredText", false);
    RowColorSelected()->InitializeDefaults(u"TreeList.Colors.RowSelected", true);
    RowColorSelectedInactive()->InitializeDefaults(u"TreeList.Colors.RowSelectedInactive", true);
    RowColorSelectedText()->InitializeDefaults(u"TreeList.Colors.RowSelectedText", false);
    RowColorSelectedTextInactive()->InitializeDefaults(u"TreeList.Colors.RowSelectedTextInactive", false);
    RowColorDisabledText()->InitializeDefaults(u"EditBox.Colors.TextDisabled", false);
    RowColorText()->InitializeDefaults(u"EditBox.Colors.Text", false);
    RowContentOffsets()->InitializeDefaults(u"TreeList.Margins.RowContentOffsets", Rect(4, 4, 4, 4));
    RowCornerRadius()->InitializeDefaults(u"TreeList.Margins.RowCornerRadius", 0);
    RowExpandButton()->InitializeDefaults(u"TreeList.Textures.RowExpandButton");
}

TRect TZOLStyleTreeList::ColumnHeaderContentOffsets() const
{
    TZOLResourceTexture* Texture = ColumnHeader();
    if (!Texture->Image()) return {};
    return zoScaleRectByDpi(Texture->Image()->ContentOffsets(), Texture->ImageDPI());
}

TAlphaColor TZOLStyleTreeList::GetRowColorText(bool AEnabled) const
{
    return (AEnabled ? RowColorText() : RowColorDisabledText())->GetValue();
}

void TZOLStyleTreeList::DrawBackground(TCanvas* ACanvas, const TRect& R, TZOLBorders ABorders)
{
    zoFillRectAlpha(ACanvas, R, BackgroundColor()->GetValue());
    zoDrawFrameBordersAlpha(ACanvas, R, BorderColor()->GetValue(), ABorders, 1);
}

void TZOLStyleTreeList::DrawCheckMark(TCanvas* ACanvas, const TRect& R, Byte AButtonState,
                                      TCheckBoxState ACheckState)
{
    if (R.IsEmpty()) return;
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

void TZOLStyleTreeList::DrawGridline(TCanvas* ACanvas, const TRect& R, TZOLBorder ASide)
{
    const TAlphaColor Color = GridColor()->GetValue();
    if (!zoAlphaColorIsValid(Color)) return;
    zoDrawFrameBordersAlpha(ACanvas, R, Color, TZOLBorders{ASide}, 1);
}

void TZOLStyleTreeList::DrawSortingArrow(TCanvas* ACanvas, const TRect& R, bool AAscending, bool AEnabled)
{
    ColumnHeaderSortingArrow()->Draw(ACanvas, R, Integer(AAscending) * 2 + Integer(AEnabled));
}

void TZOLStyleTreeList::DrawRowExpandButton(TCanvas* ACanvas, const TRect& R, bool AExpanded, bool ASelected)
{
    Integer Frame = AExpanded ? 1 : 0;
    if (ASelected && RowExpandButton()->Image() && RowExpandButton()->Image()->FrameCount() >= 4) Frame += 2;
    RowExpandButton()->Draw(ACanvas, R, Frame);
}
