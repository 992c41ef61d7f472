#include "VOZ.Controls.Displays.Text.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.Graphics.Fonts.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.Clipboard.h"
#include "ZOL.Utils.DPIAware.h"

#include "OS.Clipboard.h"
#include "UI.Menus.h"

#include <algorithm>

RTL_DEFINE_CLASS(TVOZAbstractTextDisplay);
RTL_DEFINE_CLASS(TVOZCustomSingleLineTextDisplay);

RTL_PUBLISH(TVOZTextDisplay)
{
    P.Property(u"AllowCopyToClipboard", &TVOZTextDisplay::AllowCopyToClipboard,
               &TVOZTextDisplay::SetAllowCopyToClipboard)
        .Default(false);
    P.Property(u"Alignment", &TVOZTextDisplay::Alignment, &TVOZTextDisplay::SetAlignment)
        .Default(TAlignment::taLeftJustify);
    P.Property(u"AlignmentVertical", &TVOZTextDisplay::AlignmentVertical,
               &TVOZTextDisplay::SetAlignmentVertical)
        .Default(TVerticalAlignment::taVerticalCenter);
    P.Property(u"AutoSize", &TVOZTextDisplay::AutoSize, &TVOZTextDisplay::SetAutoSize)
        .Default(TVOZContentSizes{});
    P.Property(u"Color", &TVOZTextDisplay::Color, &TVOZTextDisplay::SetColor);
    P.Property(u"FlipHorizontally", &TVOZTextDisplay::FlipHorizontally, &TVOZTextDisplay::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZTextDisplay::FlipVertically, &TVOZTextDisplay::SetFlipVertically)
        .Default(false);
    P.Property(u"HitTestByText", &TVOZTextDisplay::HitTestByText, &TVOZTextDisplay::SetHitTestByText)
        .Default(false);
    P.Property(u"Template", &TVOZTextDisplay::Template, &TVOZTextDisplay::SetTemplate);
}

namespace {

// One popup menu for every text display, made on first use and owned by the skin manager.
class TVOZTextDisplayBuiltInMenu final : public TComponent
{
    RTL_CLASS_INLINE(TVOZTextDisplayBuiltInMenu, TComponent)
public:
    explicit TVOZTextDisplayBuiltInMenu(TComponent* AOwner)
        : TComponent(AOwner), FMenu(TZOLPopupMenu::Create(this))
    {}
    ~TVOZTextDisplayBuiltInMenu() override
    {
        if (Instance == this) Instance = nullptr;
    }

    static TVOZTextDisplayBuiltInMenu* Get()
    {
        if (!Instance) Instance = TVOZTextDisplayBuiltInMenu::Create(VOZManager());
        return Instance;
    }

    // The items for ATarget; nil when it has none.
    TZOLPopupMenu* Prepare(TVOZAbstractTextDisplay* ATarget)
    {
        FMenu->Items()->Clear();
        (void)zoComponentFieldSet(FTarget, this, ATarget);
        if (ATarget->AllowCopyToClipboard()) {
            TMenuItem* Item = TMenuItem::Create(FMenu);
            Item->SetCaption(TZOLEditContextMenu::Caption(TZOLEditAction::eaCopy));
            Item->OnClick = TNotifyEvent(this, &TVOZTextDisplayBuiltInMenu::CopyClick);
            FMenu->Items()->Add(Item);
        }
        return FMenu->Items()->Count() > 0 ? FMenu : nullptr;
    }

private:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove && AComponent == FTarget) FTarget = nullptr;
    }
    void CopyClick(TObject*)
    {
        if (FTarget) FTarget->CopyToClipboard();
    }

    static inline TVOZTextDisplayBuiltInMenu* Instance = nullptr;
    TZOLPopupMenu* FMenu;
    TVOZAbstractTextDisplay* FTarget = nullptr;
};

} // namespace

// ---- TVOZAbstractTextDisplay ----

TVOZAbstractTextDisplay::TVOZAbstractTextDisplay(TComponent* AOwner) : TImplements(AOwner)
{
    TVOZTextureAssignedValues Values = Skin()->AvailableValues();
    Values.Include(TVOZTextureAssignedValue::atavColor);
    Skin()->SetAvailableValues(Values);
}

void TVOZAbstractTextDisplay::AfterConstruction()
{
    TImplements::AfterConstruction();
    InitTexture();
}

void TVOZAbstractTextDisplay::InitTexture()
{
    Skin()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmTransparent);
}

UnicodeString TVOZAbstractTextDisplay::GetDisplayText()
{
    UnicodeString Text = FTemplate;
    if (!FTemplateIsConstant && !Bindings()->GetValueAsText(u"DisplayValue", FTemplate, Text))
        Text = FTemplate;
    return LocalizeSkinText(Text);
}

void TVOZAbstractTextDisplay::UpdateText()
{
    // A change made while the text is laid out lays it out again.
    while (FTextDirty) {
        FTextDirty = false;
        SetText(GetDisplayText());
    }
}

void TVOZAbstractTextDisplay::MarkTextDirty()
{
    FTextDirty = true;
    if (!FAutoSize.IsEmpty()) UpdateText();
}

void TVOZAbstractTextDisplay::ApplyAutoSize()
{
    if (FAutoSize.IsEmpty()) return;
    TVOZSizeConstraints Constraints;
    GetSizeConstraints(Constraints);
    TSize Size = PlaceInfo()->Size()->Value();
    if (FAutoSize.Contains(TVOZContentSize::csHeight))
        Size.cy = zoUnscaleByDpi(Constraints.MinHeight, TargetDPI());
    if (FAutoSize.Contains(TVOZContentSize::csWidth))
        Size.cx = zoUnscaleByDpi(Constraints.MinWidth, TargetDPI());
    PlaceInfo()->Size()->SetValue(Size);
}

void TVOZAbstractTextDisplay::GetSizeConstraints(TVOZSizeConstraints& AConstraints)
{
    TImplements::GetSizeConstraints(AConstraints);
    if (FAutoSize.IsEmpty()) return;
    UpdateText();
    const TSize Text = GetTextSize();
    TRect Offsets;
    if (TZOLSkinImageSetItem* Image = Skin()->Image())
        Offsets = zoScaleRectByDpi(Image->ContentOffsets(), Skin()->ImageDPI());
    if (FAutoSize.Contains(TVOZContentSize::csHeight))
        AConstraints.MinHeight = AConstraints.MaxHeight =
            std::max(AConstraints.MinHeight, Text.cy + Offsets.Top + Offsets.Bottom);
    if (FAutoSize.Contains(TVOZContentSize::csWidth))
        AConstraints.MinWidth = AConstraints.MaxWidth =
            std::max(AConstraints.MinWidth, Text.cx + Offsets.Left + Offsets.Right);
}

void TVOZAbstractTextDisplay::SetAutoSize(TVOZContentSizes AValue)
{
    if (AValue == FAutoSize) return;
    FAutoSize = AValue;
    MarkTextDirty();
    ApplyAutoSize();
}

void TVOZAbstractTextDisplay::SetAlignment(TAlignment AValue)
{
    if (AValue == FAlignment) return;
    FAlignment = AValue;
    MarkTextDirty();
    Invalidate();
}

void TVOZAbstractTextDisplay::SetAlignmentVertical(TVerticalAlignment AValue)
{
    if (AValue == FAlignmentVertical) return;
    FAlignmentVertical = AValue;
    MarkTextDirty();
    Invalidate();
}

void TVOZAbstractTextDisplay::AssignTemplate(const UnicodeString& AValue, bool AConstant)
{
    if (AValue == FTemplate && AConstant == FTemplateIsConstant) return;
    FTemplate = AValue;
    FTemplateIsConstant = AConstant;
    DisplayValueChanged();
}

void TVOZAbstractTextDisplay::DisplayValueChanged()
{
    MarkTextDirty();
    TImplements::DisplayValueChanged();
    ApplyAutoSize();
}

void TVOZAbstractTextDisplay::DoResourceChanged()
{
    MarkTextDirty();
    TImplements::DoResourceChanged();
}

void TVOZAbstractTextDisplay::BoundsChanged()
{
    // Only marked: laying out at once under AutoSize would place the control again from inside its placing.
    FTextDirty = true;
    TImplements::BoundsChanged();
}

void TVOZAbstractTextDisplay::SetDefaults()
{
    TImplements::SetDefaults();
    FHitTestByText = false;
}

void TVOZAbstractTextDisplay::Refresh()
{
    MarkTextDirty();
    TImplements::Refresh();
}

void TVOZAbstractTextDisplay::PaintContent(TVOZRenderBuffer* ARenderer)
{
    UpdateText();
    TImplements::PaintContent(ARenderer);
}

bool TVOZAbstractTextDisplay::HitTestPointByText(const TVOZHitTestInfo& AInfo)
{
    if (TVOZDesigner::IsActive()) return true;
    if (FHitTestByText) {
        UpdateText();
        TPoint P(AInfo.Point.X - GetBounds().Left, AInfo.Point.Y - GetBounds().Top);
        MirrorPoint(P.X, P.Y, true);
        return PtInText(P);
    }
    if ((AInfo.Kind & 2) != 0 && Skin()->GetHitTestMode() == TZOLSkinImageHitTestMode::ihtmTransparent)
        return true;
    return TImplements::HitTestPoint(AInfo);
}

bool TVOZAbstractTextDisplay::HitTestPoint(const TVOZHitTestInfo& AInfo)
{
    return HitTestPointByText(AInfo);
}

void TVOZAbstractTextDisplay::ShowBuiltInMenu(const TPoint& APoint)
{
    if (TZOLPopupMenu* Menu = TVOZTextDisplayBuiltInMenu::Get()->Prepare(this))
        Menu->PopupAtPoint(ClientToScreen(APoint));
}

void TVOZAbstractTextDisplay::UpdateCursor()
{
    UpdateActionCursor();
}

void TVOZAbstractTextDisplay::MouseHover(bool AEntered)
{
    TImplements::MouseHover(AEntered);
    if (AEntered) UpdateCursor();
}

void TVOZAbstractTextDisplay::GetHint(TVOZHintData& AData, const TPoint& APoint)
{
    TImplements::GetHint(AData, APoint);
    if (!AData.Text.empty()) return;
    UpdateText();
    if (FTruncated) AData.Text = GetDisplayText();
}

void TVOZAbstractTextDisplay::CopyToClipboard()
{
    zoClipboardSetText(Clipboard(), GetDisplayText());
}

// ---- TVOZCustomSingleLineTextDisplay ----

TVOZFont* TVOZCustomSingleLineTextDisplay::GetFont()
{
    return Font();
}

void TVOZCustomSingleLineTextDisplay::SetText(const UnicodeString& AText)
{
    TZOLFont* TextFont = TVOZFont::GetTempFont(GetFont());
    TCanvas* Canvas = zoMeasureCanvas();
    Canvas->GetFont()->Assign(TextFont);
    SetTruncated(false);
    FShownText = AText;
    std::replace_if(
        FShownText.begin(), FShownText.end(), [](Char C) { return C == u'\r' || C == u'\n'; }, u' ');
    const TRect Margins = TextFont->GetShadow()->GetExtends();
    TSize Size = Canvas->TextExtent(FShownText);
    const TRect Content = GetContentRect();
    if (!AutoSize().Contains(TVOZContentSize::csWidth)) {
        const Integer Length = Integer(FShownText.size());
        const Integer Kept =
            zoTextEllipsis(Canvas, FShownText, Size, Content.Width() - Margins.Left - Margins.Right);
        SetTruncated(Kept < Length);
    }
    Size.cx += Margins.Left + Margins.Right;
    Size.cy += Margins.Top + Margins.Bottom;
    const TPoint TopLeft = zoTextAlignPosition(Content, Size, Alignment(), AlignmentVertical(), false);
    FTextRect = Bounds(TopLeft.X, TopLeft.Y, Size.cx, Size.cy);
    ApplyAutoSize();
}

void TVOZCustomSingleLineTextDisplay::PaintContent(TVOZRenderBuffer* ARenderer)
{
    TVOZAbstractTextDisplay::PaintContent(ARenderer);
    ARenderer->DrawText(FTextRect, FShownText, TVOZFont::GetTempFont(GetFont()), TAlignment::taLeftJustify,
                        TVerticalAlignment::taAlignTop, false);
}

// ---- TVOZTextDisplay ----

bool TVOZTextDisplay::HitTestPoint(const TVOZHitTestInfo& AInfo)
{
    const TVOZCompatibilityMode Mode = VOZManager()->GetCompatibilityMode();
    if (Mode >= TVOZCompatibilityMode::cmv400 ||
        (Mode == TVOZCompatibilityMode::cmv350 && Skin()->FrameCount() > 0))
        return HitTestPointByText(AInfo);
    if (Bindings()->HasAction()) return true;
    return Skin()->GetHitTestMode() == TZOLSkinImageHitTestMode::ihtmOpaque;
}
