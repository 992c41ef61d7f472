#include "OVIXSE.Dialogs.Styling.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.RTTI.h"

#include "Graphics.Font.h"
#include "RTL.Properties.h"

#include <map>

RTL_PUBLISH(TSynHelperHighlighter)
{
    using C = TSynHelperHighlighter;
    P.Property(u"BaseBackground", &C::BaseBackground, &C::SetBaseBackground).Default(clWindow);
    P.Property(u"BaseForeground", &C::BaseForeground, &C::SetBaseForeground).Default(clWindowText);
    P.Property(u"Theme", &C::Theme, &C::SetTheme).Default(TSynHelperHighlighterTheme::hhtDefault);
}

namespace {

const std::map<TColor, UnicodeString>& StyleColorMap()
{
    static const std::map<TColor, UnicodeString> Map{
        {clBtnFace, u"Common.Colors.Background1"},
        {clBtnText, u"Common.Colors.Text"},
        {clGrayText, u"EditBox.Colors.TextDisabled"},
        {clHighlight, {}},
        {clHighlightText, {}},
        {clInfoBk, u"Hint.Colors.Background1"},
        {clInfoText, u"Hint.Colors.Text"},
        {clSilver, u"EditBox.Colors.TextDisabled"},
        {clWindow, u"EditBox.Colors.Content"},
        {clWindowText, u"EditBox.Colors.Text"},
    };
    return Map;
}

// The colour of a resource of the built-in style; false when the style lacks it.
bool StyleColor(const UnicodeString& AID, TColor& AColor)
{
    auto* Resource = dynamic_cast<TZOLResourceColor*>(
        TZOLRootResourceCollection::GetResource(AID, ClassOf<TZOLResourceColor>(), nullptr));
    if (!Resource) return false;
    AColor = Resource->GetAsColor();
    return true;
}

TColor MappedStyleColor(TColor AKey, TColor AFallback)
{
    TColor Result = AFallback;
    StyleColor(StyleColorMap().at(AKey), Result);
    return Result;
}

void Recolor(TObject* AObject, TColor ABackground, TColor AForeground)
{
    std::span<const TPropInfo* const> Properties;
    if (!AObject || !TRTTI::GetProperties(AObject, Properties)) return;
    for (const TPropInfo* Prop : Properties) {
        if (Prop->Kind() == TTypeKind::tkClass) {
            TObject* Value = Prop->GetObject(AObject);
            if (!Value || dynamic_cast<TComponent*>(Value)) continue;
            if (auto* Font = dynamic_cast<TFont*>(Value))
                Font->SetColor(AForeground);
            else
                Recolor(Value, ABackground, AForeground);
            continue;
        }
        if (Prop->PropType() != TypeInfo<TColor>() || !Prop->HasDefault() || !Prop->IsWritable()) continue;
        const auto Default = TColor(Integer(Prop->DefaultOrd()));
        if (Default == clNone || Default == clDefault) continue;
        const auto& Map = StyleColorMap();
        if (const auto It = Map.find(Default); It != Map.end()) {
            TColor Color;
            if (!It->second.empty() && StyleColor(It->second, Color)) Prop->SetOrd(AObject, Integer(Color));
        } else {
            Prop->SetOrd(AObject, Integer(TStylingHelper::CalculateColor(Default, ABackground, AForeground)));
        }
    }
}

double Lightness(TColor AColor)
{
    double H, S, L;
    TZOLColors::RGBtoHSL(TColor(ColorToRGB(AColor)), H, S, L);
    return L;
}

} // namespace

// ---- TStylingHelper ----

void TStylingHelper::Apply(TObject* AObject)
{
    if (!AObject) return;
    Recolor(AObject, MappedStyleColor(clWindow, clWindow), MappedStyleColor(clWindowText, clWindowText));
}

TColor TStylingHelper::CalculateColor(TColor AColor, TColor ABackground, TColor AForeground)
{
    double H, S, L;
    TZOLColors::RGBtoHSL(TColor(ColorToRGB(AColor)), H, S, L);
    const double Lb = Lightness(ABackground), Lf = Lightness(AForeground);
    return TZOLColors::HSLtoRGB(H, S, L * Lb + (1 - L) * Lf);
}

// ---- TSynHelperHighlighter ----

TSynHelperHighlighter::TSynHelperHighlighter(TComponent* AOwner) : TSynCustomHighlighter(AOwner)
{
    FCodeAttr = TSynHighlighterAttributes::Create(u"CodeAttr", u"CodeAttr");
    FAutoUrlAttr = TSynHighlighterAttributes::Create(u"AutoUrlAttr", u"AutoUrlAttr");
    FParamAttr = TSynHighlighterAttributes::Create(u"ParamAttr", u"ParamAttr");
    FDefaultAttr = TSynHighlighterAttributes::Create(u"DefaultAttr", u"DefaultAttr");
    AddAttribute(FParamAttr);
    AddAttribute(FAutoUrlAttr);
    AddAttribute(FDefaultAttr);
    AddAttribute(FCodeAttr);
    ApplyTheme();
}

void TSynHelperHighlighter::SetBaseBackground(TColor Value)
{
    FBaseBackground = Value;
    ApplyTheme();
}

void TSynHelperHighlighter::SetBaseForeground(TColor Value)
{
    FBaseForeground = Value;
    ApplyTheme();
}

void TSynHelperHighlighter::SetTheme(TSynHelperHighlighterTheme Value)
{
    if (Value == FTheme) return;
    FTheme = Value;
    ApplyTheme();
}

void TSynHelperHighlighter::ApplyTheme()
{
    const auto Calc = [this](Byte R, Byte G, Byte B) {
        return TStylingHelper::CalculateColor(TColor(RGB(R, G, B)), FBaseBackground, FBaseForeground);
    };
    const TFontStyles Bold{TFontStyle::fsBold};
    switch (FTheme) {
    case TSynHelperHighlighterTheme::hhtDefault:
        FAutoUrlAttr->SetStyle({TFontStyle::fsUnderline});
        FAutoUrlAttr->SetForeground(Calc(0x00, 0x00, 0xA0));
        FCodeAttr->SetStyle(Bold);
        FCodeAttr->SetForeground(Calc(0x00, 0x00, 0x80));
        FParamAttr->SetStyle(Bold);
        break;
    case TSynHelperHighlighterTheme::httBlend:
        FAutoUrlAttr->SetStyle({});
        FAutoUrlAttr->SetForeground(Calc(0x1F, 0x47, 0xA3));
        FCodeAttr->SetStyle(Bold);
        FCodeAttr->SetForeground(Calc(0x80, 0x80, 0x80));
        FParamAttr->SetStyle({});
        break;
    case TSynHelperHighlighterTheme::httUltraBlend:
        FAutoUrlAttr->SetStyle({});
        FAutoUrlAttr->SetForeground(TColor(RGB(0xA4, 0xC0, 0xF4)));
        FCodeAttr->SetStyle(Bold);
        FCodeAttr->SetForeground(Calc(0xC0, 0xC0, 0xC0));
        FParamAttr->SetStyle({});
        break;
    }
    FParamAttr->SetForeground(Calc(0x80, 0x00, 0x00));
}

void TSynHelperHighlighter::SetKind(TbbTokenKind AKind)
{
    FTokenKind = AKind;
    FTagName.clear();
}

bool TSynHelperHighlighter::IsIdentChar(Char C) const
{
    return C != u'/' && C != u'=' && C != u'?' && C != u'[' && C != u']';
}

TSynHighlighterAttributes* TSynHelperHighlighter::GetTokenAttribute() const
{
    switch (FTokenKind) {
    case TbbTokenKind::bbtkCode:
    case TbbTokenKind::bbtkParamSeparator:
        return FCodeAttr;
    case TbbTokenKind::bbtkParam:
        return FParamAttr;
    case TbbTokenKind::bbtkURL:
    case TbbTokenKind::bbtkAutoURL:
    case TbbTokenKind::bbtkAutoURLInParam:
        return FAutoUrlAttr;
    default:
        return FDefaultAttr;
    }
}

namespace {

bool IsReferenceChar(Char C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || (C >= u'0' && C <= u'9') || C == u'_' ||
           C == u'.';
}

} // namespace

void TSynHelperHighlighter::Next()
{
    FTokenPos = FRun;
    const Char C = At(FRun);
    const bool AtEnd = FRun >= FLineLength;
    if (AtEnd) {
        SetKind(TbbTokenKind::bbtkNull);
        ++FRun;
        return;
    }
    switch (C) {
    case u'[':
        SetKind(TbbTokenKind::bbtkCode);
        ++FRun;
        while (FRun < FLineLength) {
            if (At(FRun) == u'=') {
                FTagName = FLine.substr(FTokenPos + 1, FRun - FTokenPos - 1);
                return;
            }
            if (At(FRun++) == u']') return;
        }
        return;
    case u']':
        SetKind(TbbTokenKind::bbtkCode);
        ++FRun;
        return;
    case u'=':
        if (FTokenKind == TbbTokenKind::bbtkCode)
            FTokenKind = TbbTokenKind::bbtkParamSeparator;
        else
            SetKind(TbbTokenKind::bbtkText);
        ++FRun;
        return;
    case u'/':
        if (FTokenKind == TbbTokenKind::bbtkParam) {
            if (At(FRun + 1) == u']') {
                SetKind(TbbTokenKind::bbtkCode);
                FRun += 2;
            } else {
                ++FRun;
            }
            return;
        }
        return TextRun();
    case u'?':
        if (IsReferenceChar(At(FRun + 1))) {
            SetKind(FTokenKind == TbbTokenKind::bbtkParam ? TbbTokenKind::bbtkAutoURLInParam
                                                          : TbbTokenKind::bbtkAutoURL);
            ++FRun;
            while (FRun < FLineLength && IsReferenceChar(At(FRun)))
                ++FRun;
            if (At(FRun - 1) == u'.') --FRun;
            return;
        }
        if (FTokenKind != TbbTokenKind::bbtkParam) SetKind(TbbTokenKind::bbtkText);
        ++FRun;
        return;
    default:
        break;
    }
    if (FTokenKind == TbbTokenKind::bbtkParamSeparator || FTokenKind == TbbTokenKind::bbtkAutoURLInParam) {
        SetKind(FTagName == u"url" || FTagName == u"include" ? TbbTokenKind::bbtkURL
                                                             : TbbTokenKind::bbtkParam);
        ++FRun;
        while (FRun < FLineLength && At(FRun) != u'/' && At(FRun) != u'?' && At(FRun) != u']')
            ++FRun;
        return;
    }
    TextRun();
}

void TSynHelperHighlighter::TextRun()
{
    SetKind(TbbTokenKind::bbtkText);
    ++FRun;
    while (FRun < FLineLength && At(FRun) != u'?' && At(FRun) != u'[')
        ++FRun;
}

namespace {

const bool Registered = [] {
    RegisterPlaceableHighlighter(ClassOf<TSynHelperHighlighter>());
    return true;
}();

} // namespace
