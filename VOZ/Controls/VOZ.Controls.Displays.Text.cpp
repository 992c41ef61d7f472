/*
 * Turns a template or bound value into text on a skin and keeps its layout current with little
 * work. A change marks the text dirty, and UpdateText then hands the display text to the
 * subclass's SetText before painting, measuring or hit testing, or at once under AutoSize. The
 * single-line display measures one string on a canvas, while TVOZTextDisplayEx drives a text
 * layout object with links, zoom and a sliding mode. AutoSize closes a loop: SetText applies the
 * measured size, and a change of bounds marks the text dirty again for UpdateText's loop. The
 * context menu and the marquee timer are shared by the displays, which have to leave them before
 * they are freed.
 */
#include "VOZ.Controls.Displays.Text.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"
#include "ZOL.FileFormats.Ini.h"

#include "ZOL.Graphics.Fonts.h"
#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.Clipboard.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.Math.h"

#include "OS.Clipboard.h"
#include "UI.Menus.h"

#include <algorithm>
#include <array>

RTL_DEFINE_CLASS(TVOZAbstractTextDisplay);
RTL_DEFINE_CLASS(TVOZCustomSingleLineTextDisplay);

RTL_PUBLISH(TVOZTextDisplayEx)
{
    P.Property(u"AllowCopyToClipboard", &TVOZTextDisplayEx::AllowCopyToClipboard,
               &TVOZTextDisplayEx::SetAllowCopyToClipboard)
        .Default(false);
    P.Property(u"Alignment", &TVOZTextDisplayEx::Alignment, &TVOZTextDisplayEx::SetAlignment)
        .Default(TAlignment::taLeftJustify);
    // The constructor sets this same value; TVOZTextDisplay publishes the vertical centre instead.
    P.Property(u"AlignmentVertical", &TVOZTextDisplayEx::AlignmentVertical,
               &TVOZTextDisplayEx::SetAlignmentVertical)
        .Default(TVerticalAlignment::taAlignTop);
    P.Property(u"AutoSize", &TVOZTextDisplayEx::AutoSize, &TVOZTextDisplayEx::SetAutoSize)
        .Default(TVOZContentSizes{});
    P.Property(u"Color", &TVOZTextDisplayEx::Color, &TVOZTextDisplayEx::SetColor);
    P.Property(u"FlipHorizontally", &TVOZTextDisplayEx::FlipHorizontally,
               &TVOZTextDisplayEx::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZTextDisplayEx::FlipVertically, &TVOZTextDisplayEx::SetFlipVertically)
        .Default(false);
    P.Property(u"HitTestByText", &TVOZTextDisplayEx::HitTestByText, &TVOZTextDisplayEx::SetHitTestByText)
        .Default(false);
    P.Property(u"Template", &TVOZTextDisplayEx::Template, &TVOZTextDisplayEx::SetTemplate);
    P.Property(u"AllowZooming", &TVOZTextDisplayEx::AllowZooming, &TVOZTextDisplayEx::SetAllowZooming)
        .Default(false);
    P.Property(u"AutoUrlDetect", &TVOZTextDisplayEx::AutoUrlDetect, &TVOZTextDisplayEx::SetAutoUrlDetect)
        .Default(false);
    P.Property(u"FontColorForHyperlinks", &TVOZTextDisplayEx::FontColorForHyperlinks,
               &TVOZTextDisplayEx::SetFontColorForHyperlinks);
    P.Property(u"Layout", &TVOZTextDisplayEx::Layout, &TVOZTextDisplayEx::SetLayout)
        .Default(TVOZTextDisplayLayout::SingleLine);
    P.Property(u"OnHyperlinkClick", &TVOZTextDisplayEx::OnHyperlinkClick,
               &TVOZTextDisplayEx::SetOnHyperlinkClick);
    // 100 is also the fallback of the "Zoom" pin and of ConfigLoad, so the three have to agree.
    P.Property(u"Zoom", &TVOZTextDisplayEx::Zoom, &TVOZTextDisplayEx::SetZoom).Default(100);
}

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
        // The skin manager owns the menu and may free it; with Instance back at nil, Get makes a
        // new one instead of returning a dead pointer.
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
        // The menu is shared, so the items made for the previous target go first.
        FMenu->Items()->Clear();
        (void)zoComponentFieldSet(FTarget, this, ATarget);
        if (ATarget->AllowCopyToClipboard()) {
            NewItem(TZOLEditContextMenu::Caption(TZOLEditAction::eaCopy), 0)->OnClick =
                TNotifyEvent(this, &TVOZTextDisplayBuiltInMenu::CopyClick);
        }
        if (auto* Formatted = dynamic_cast<TVOZTextDisplayEx*>(ATarget);
            Formatted && Formatted->AllowZooming()) {
            // The separator is added only after the copy item, so a zoom-only menu does not begin
            // with a line.
            if (FMenu->Items()->Count() > 0) (void)NewItem(cLineCaption, 0);
            for (const Integer Zoom : ZoomLevels) {
                // The tag carries the percentage that ZoomClick reads back.
                TMenuItem* Item = NewItem(IntToStr(Zoom) + u" %", Zoom);
                Item->SetRadioItem(true);
                // Compared exactly: a zoom of 110 from a binding or the configuration leaves all
                // nine items unchecked.
                Item->SetChecked(Zoom == Formatted->Zoom());
                Item->OnClick = TNotifyEvent(this, &TVOZTextDisplayBuiltInMenu::ZoomClick);
            }
        }
        // The result is nil for a display that allows neither copying nor zooming, and
        // ShowBuiltInMenu then pops up nothing.
        return FMenu->Items()->Count() > 0 ? FMenu : nullptr;
    }

    // The levels have to stay within the 50..500 that SetZoom accepts, or a click would set
    // another value than its caption says.
    static constexpr std::array<Integer, 9> ZoomLevels{100, 125, 150, 175, 200, 250, 300, 400, 500};

private:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // The target can be freed while the menu still refers to it; once the field is nil, both
        // click handlers do nothing.
        if (Operation == TOperation::opRemove && AComponent == FTarget) FTarget = nullptr;
    }
    TMenuItem* NewItem(const UnicodeString& ACaption, Integer ATag)
    {
        TMenuItem* Item = TMenuItem::Create(FMenu);
        Item->SetCaption(ACaption);
        Item->SetTag(ATag);
        FMenu->Items()->Add(Item);
        return Item;
    }
    void CopyClick(TObject*)
    {
        if (FTarget) FTarget->CopyToClipboard();
    }
    void ZoomClick(TObject* Sender)
    {
        // The unchecked cast of Sender holds because Prepare gives this handler to menu items
        // alone. The dynamic cast also yields nil for a nil target.
        if (auto* Formatted = dynamic_cast<TVOZTextDisplayEx*>(FTarget))
            Formatted->SetZoom(Integer(static_cast<TMenuItem*>(Sender)->Tag()));
    }

    static inline TVOZTextDisplayBuiltInMenu* Instance = nullptr;
    TZOLPopupMenu* FMenu;
    TVOZAbstractTextDisplay* FTarget = nullptr;
};

} // namespace

// ---- TVOZAbstractTextDisplay ----

TVOZAbstractTextDisplay::TVOZAbstractTextDisplay(TComponent* AOwner) : TImplements(AOwner)
{
    // The set is read, extended and written back, so the values already available are kept.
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
    // HitTestPointByText and TVOZTextDisplay::HitTestPoint both read this mode, so it decides
    // which points the display takes as well as how the skin is tested.
    Skin()->SetHitTestMode(TZOLSkinImageHitTestMode::ihtmTransparent);
}

UnicodeString TVOZAbstractTextDisplay::GetDisplayText()
{
    UnicodeString Text = FTemplate;
    // A constant template skips the bindings. When they give no value the raw template is shown;
    // it is assigned again because the failed call was handed Text to write to.
    if (!FTemplateIsConstant && !Bindings()->GetValueAsText(u"DisplayValue", FTemplate, Text))
        Text = FTemplate;
    return LocalizeSkinText(Text);
}

void TVOZAbstractTextDisplay::UpdateText()
{
    // A change made while the text is laid out lays it out again.
    while (FTextDirty) {
        // Cleared before SetText, not after: a change during the layout sets the flag again and
        // the loop runs once more. It also makes a nested UpdateText, reached through
        // ApplyAutoSize and GetSizeConstraints, return at once instead of recursing.
        FTextDirty = false;
        SetText(GetDisplayText());
    }
}

void TVOZAbstractTextDisplay::MarkTextDirty()
{
    FTextDirty = true;
    // Under AutoSize the control's size depends on the text, so the layout cannot wait for the
    // next paint. Otherwise several changes in a row cost a single layout.
    if (!FAutoSize.IsEmpty()) UpdateText();
}

void TVOZAbstractTextDisplay::ApplyAutoSize()
{
    if (FAutoSize.IsEmpty()) return;
    TVOZSizeConstraints Constraints;
    // The constraints come in device pixels and the placement holds unscaled ones, hence the
    // conversions below. A dimension outside AutoSize keeps its placed value.
    GetSizeConstraints(Constraints);
    TSize Size = PlaceInfo()->Size()->Value();
    if (FAutoSize.Contains(TVOZContentSize::csHeight))
        Size.cy = zoUnscaleByDpi(Constraints.MinHeight, TargetDPI());
    if (FAutoSize.Contains(TVOZContentSize::csWidth))
        Size.cx = zoUnscaleByDpi(Constraints.MinWidth, TargetDPI());
    // If this changes the bounds while SetText is running, BoundsChanged marks the text and
    // UpdateText lays it out again in the new rectangle.
    PlaceInfo()->Size()->SetValue(Size);
}

void TVOZAbstractTextDisplay::GetSizeConstraints(TVOZSizeConstraints& AConstraints)
{
    TImplements::GetSizeConstraints(AConstraints);
    if (FAutoSize.IsEmpty()) return;
    // The measured size is valid only for the current text, so a pending layout is done first.
    UpdateText();
    const TSize Text = GetTextSize();
    TRect Offsets;
    if (TZOLSkinImageSetItem* Image = Skin()->Image())
        Offsets = zoScaleRectByDpi(Image->ContentOffsets(), Skin()->ImageDPI());
    // Minimum and maximum become equal, which fixes the height. A text 20 high with offsets of 3
    // and 3 gives 26; an inherited minimum of 40 would win and give 40. The inherited maximum is
    // overwritten.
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
    // Stored first, because MarkTextDirty looks at the new set to decide whether to lay out at
    // once.
    FAutoSize = AValue;
    MarkTextDirty();
    ApplyAutoSize();
}

void TVOZAbstractTextDisplay::SetAlignment(TAlignment AValue)
{
    if (AValue == FAlignment) return;
    FAlignment = AValue;
    // The alignment is worked into the laid-out position, so a repaint without a new layout would
    // draw the text in its old place.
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
    // Both parts are compared: the same characters show differently when they turn from an
    // expression for the bindings into constant text.
    if (AValue == FTemplate && AConstant == FTemplateIsConstant) return;
    FTemplate = AValue;
    FTemplateIsConstant = AConstant;
    DisplayValueChanged();
}

void TVOZAbstractTextDisplay::DisplayValueChanged()
{
    // Marked before the inherited call, so that a text asked for during it is already the new one.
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
    // Descendants draw right after this call from what SetText left behind, so the layout has to
    // be current by now.
    UpdateText();
    TImplements::PaintContent(ARenderer);
}

bool TVOZAbstractTextDisplay::HitTestPointByText(const TVOZHitTestInfo& AInfo)
{
    // While the designer is active the whole control can be picked, whatever the text or the skin
    // says.
    if (TVOZDesigner::IsActive()) return true;
    if (FHitTestByText) {
        UpdateText();
        // The point comes in the coordinates of the bounds, while the text is laid out from the
        // control's own corner: with bounds at 100, 40 the point 130, 50 becomes 30, 10.
        TPoint P(AInfo.Point.X - GetBounds().Left, AInfo.Point.Y - GetBounds().Top);
        MirrorPoint(P.X, P.Y, true);
        return PtInText(P);
    }
    // With the bit of value 2 set in Kind, a skin in the transparent mode that InitTexture sets
    // takes the point without being tested itself.
    if ((AInfo.Kind & 2) != 0 && Skin()->GetHitTestMode() == TZOLSkinImageHitTestMode::ihtmTransparent)
        return true;
    return TImplements::HitTestPoint(AInfo);
}

bool TVOZAbstractTextDisplay::HitTestPoint(const TVOZHitTestInfo& AInfo)
{
    return HitTestPointByText(AInfo);
}

TZOLPopupMenu* TVOZAbstractTextDisplay::PrepareBuiltInMenu()
{
    return TVOZTextDisplayBuiltInMenu::Get()->Prepare(this);
}

void TVOZAbstractTextDisplay::ShowBuiltInMenu(const TPoint& APoint)
{
    if (TZOLPopupMenu* Menu = PrepareBuiltInMenu()) Menu->PopupAtPoint(ClientToScreen(APoint));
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
    // An inherited hint wins. The full text is offered only when the display had to cut it.
    if (!AData.Text.empty()) return;
    // SetText is what determines FTruncated, so a pending layout has to run before the flag is
    // read.
    UpdateText();
    if (FTruncated) AData.Text = GetDisplayText();
}

void TVOZAbstractTextDisplay::CopyToClipboard()
{
    // Copies the full display text, without the ellipsis and the replaced line breaks of what is
    // drawn.
    zoClipboardSetText(Clipboard(), GetDisplayText());
}

// ---- TVOZCustomSingleLineTextDisplay ----

TVOZFont* TVOZCustomSingleLineTextDisplay::GetFont()
{
    return Font();
}

void TVOZCustomSingleLineTextDisplay::SetText(const UnicodeString& AText)
{
    // PaintContent draws with the font from this same call; measuring with another one would make
    // FTextRect and the ellipsis wrong.
    TZOLFont* TextFont = TVOZFont::GetTempFont(GetFont());
    TCanvas* Canvas = zoMeasureCanvas();
    Canvas->GetFont()->Assign(TextFont);
    SetTruncated(false);
    FShownText = AText;
    // Each character is replaced by itself, so the length stays the same and a CR LF pair shows as
    // two spaces.
    std::replace_if(
        FShownText.begin(), FShownText.end(), [](Char C) { return C == u'\r' || C == u'\n'; }, u' ');
    // The font's shadow needs room beside the glyphs. It is taken off the width offered to the
    // text and added to the size afterwards: with 2 on either side, a content 100 wide leaves 96
    // for the characters.
    const TRect Margins = TextFont->GetShadow()->GetExtends();
    TSize Size = Canvas->TextExtent(FShownText);
    const TRect Content = GetContentRect();
    // With an automatic width the control grows to the text, so nothing is cut.
    if (!AutoSize().Contains(TVOZContentSize::csWidth)) {
        // Read before the call below, which is handed FShownText itself. Fewer characters kept
        // than this means the text was truncated.
        const Integer Length = Integer(FShownText.size());
        const Integer Kept =
            zoTextEllipsis(Canvas, FShownText, Size, Content.Width() - Margins.Left - Margins.Right);
        SetTruncated(Kept < Length);
    }
    Size.cx += Margins.Left + Margins.Right;
    Size.cy += Margins.Top + Margins.Bottom;
    // Aligned with the margins included, so the shadow is placed together with the text.
    const TPoint TopLeft = zoTextAlignPosition(Content, Size, Alignment(), AlignmentVertical(), false);
    FTextRect = Bounds(TopLeft.X, TopLeft.Y, Size.cx, Size.cy);
    ApplyAutoSize();
}

void TVOZCustomSingleLineTextDisplay::PaintContent(TVOZRenderBuffer* ARenderer)
{
    TVOZAbstractTextDisplay::PaintContent(ARenderer);
    // The alignment is already part of FTextRect, so the text is drawn from its top left corner;
    // aligning here too would count it twice.
    ARenderer->DrawText(FTextRect, FShownText, TVOZFont::GetTempFont(GetFont()), TAlignment::taLeftJustify,
                        TVerticalAlignment::taAlignTop, false);
}

// ---- TVOZTextDisplay ----

bool TVOZTextDisplay::HitTestPoint(const TVOZHitTestInfo& AInfo)
{
    const TVOZCompatibilityMode Mode = VOZManager()->GetCompatibilityMode();
    // Skins from cmv400 on, and cmv350 ones whose skin has frames, follow the text rules. For the
    // others an action claims every point, and without one only an opaque skin does, so a display
    // left in InitTexture's mode lets the mouse through.
    if (Mode >= TVOZCompatibilityMode::cmv400 ||
        (Mode == TVOZCompatibilityMode::cmv350 && Skin()->FrameCount() > 0))
        return HitTestPointByText(AInfo);
    if (Bindings()->HasAction()) return true;
    return Skin()->GetHitTestMode() == TZOLSkinImageHitTestMode::ihtmOpaque;
}

// ---- Links ----

UnicodeString VOZTextDisplayLinkAddress(const UnicodeString& AText)
{
    constexpr size_t MaxLength = 2048;
    // Checked before trimming, so surrounding blanks count towards the limit.
    if (AText.size() > MaxLength) return {};
    size_t First = 0;
    size_t Last = AText.size();
    // Trims spaces and all control characters, which lie below the space. A text of nothing else
    // ends up empty and gives no address.
    while (First < Last && AText[First] <= u' ')
        ++First;
    while (Last > First && AText[Last - 1] <= u' ')
        --Last;
    const UnicodeString Text = AText.substr(First, Last - First);
    if (Text.empty()) return {};
    // A text that begins with one of these schemes is returned as trimmed.
    for (const UnicodeStringView Scheme : {u"http://", u"https://", u"mailto:"})
        if (zoBeginsWith(Text, Scheme, true)) return Text;
    const bool Plain =
        std::none_of(Text.begin(), Text.end(), [](Char C) { return C <= u' ' || C == u':' || C == 0x7F; });
    // Something that looks like a file path is no web address: a leading slash, dot or tilde, or a
    // backslash anywhere, gives an empty result.
    const bool Path =
        Text[0] == u'/' || Text[0] == u'.' || Text[0] == u'~' || Text.find(u'\\') != UnicodeString::npos;
    return Plain && !Path ? u"https://" + Text : UnicodeString();
}

// ---- TVOZTextDisplayTextLayout32 ----

RTL_DEFINE_CLASS(TVOZTextDisplayTextLayout32);

TVOZTextDisplayTextLayout32::TVOZTextDisplayTextLayout32(TVOZTextDisplayEx* AOwner)
    : TZOLTextLayout32(TZOLFont::Create()), FOwner(AOwner), FOwnFont(static_cast<TZOLFont*>(Font()))
{
    // The display reassigns and rescales this font at each layout, and the text itself is often
    // not set again. This event is what discards the measurements made with the old font.
    FOwnFont->OnChange = TNotifyEvent(this, &TVOZTextDisplayTextLayout32::FontChanged);
}

TVOZTextDisplayTextLayout32::~TVOZTextDisplayTextLayout32()
{
    // The font was created in the constructor for this layout, which therefore frees it.
    delete FOwnFont;
}

void TVOZTextDisplayTextLayout32::FontChanged(TObject*)
{
    FlushCalculatedValues();
}

TColor TVOZTextDisplayTextLayout32::GetDefaultHyperlinkColor() const
{
    const TAlphaColor Color = FOwner->FontColorForHyperlinks()->GetValue();
    // claDefault stands for no colour of the skin's own and leaves the choice to the layout's
    // default.
    if (Color != claDefault) return zoAlphaColorToColor(Color);
    return TZOLTextLayout32::GetDefaultHyperlinkColor();
}

// ---- The marquee controller ----

namespace {

// One 20 ms timer for every sliding display, alive while one slides.
class TVOZTextDisplayMarqueeAnimationController final : public TObject
{
    RTL_CLASS_INLINE(TVOZTextDisplayMarqueeAnimationController, TObject)
public:
    static constexpr Cardinal Interval = 20;

    TVOZTextDisplayMarqueeAnimationController() = default;

    static void Register(TVOZTextDisplayEx* ADisplay)
    {
        TVOZTextDisplayMarqueeAnimationController& C = Instance();
        // Duplicates are not filtered here; the display's FMarqueeRegistered flag keeps the calls
        // paired.
        C.FDisplays.push_back(ADisplay);
        if (!C.FTimer)
            C.FTimer.reset(TZOLTimer::CreateEx(
                               TNotifyEvent(&C, &TVOZTextDisplayMarqueeAnimationController::Tick), Interval)
                               ->Start());
    }
    static void Unregister(TVOZTextDisplayEx* ADisplay)
    {
        TVOZTextDisplayMarqueeAnimationController& C = Instance();
        std::erase(C.FDisplays, ADisplay);
        // The timer goes with the last display, so nothing ticks while no text slides. The next
        // Register makes a new one.
        if (C.FDisplays.empty()) C.FTimer.reset();
    }

private:
    static TVOZTextDisplayMarqueeAnimationController& Instance()
    {
        static const std::unique_ptr<TVOZTextDisplayMarqueeAnimationController> Shared(
            TVOZTextDisplayMarqueeAnimationController::Create());
        return *Shared;
    }
    void Tick(TObject*)
    {
        // A step may unregister a display: walk a copy.
        const std::vector<TVOZTextDisplayEx*> List = FDisplays;
        // A display that left during an earlier step of this tick may be gone already, so its
        // pointer is looked up in the live list before it is used.
        for (TVOZTextDisplayEx* Display : List)
            if (std::find(FDisplays.begin(), FDisplays.end(), Display) != FDisplays.end())
                Display->MarqueeStep();
    }

    // Plain pointers that own nothing: each display has to unregister before it is destroyed.
    std::vector<TVOZTextDisplayEx*> FDisplays;
    std::unique_ptr<TZOLTimer> FTimer;
};

} // namespace

// ---- TVOZTextDisplayEx ----

RTL_DEFINE_CLASS(TVOZTextDisplayHyperLinkArguments);

TVOZTextDisplayEx::TVOZTextDisplayEx(TComponent* AOwner)
    : TImplements(AOwner), FFontColorForHyperlinks(CreateResourceColor(this, claDefault)),
      FTextLayout(TVOZTextDisplayTextLayout32::Create(this)),
      FHitTest(TZOLTextLayoutHitTest::Create(FTextLayout))
{
    SetAlignmentVertical(TVerticalAlignment::taAlignTop);
    FTextLayout->SetOption({TZOLTextLayoutOption::tloEndEllipsis}, true);
}

TVOZTextDisplayEx::~TVOZTextDisplayEx()
{
    // The hit test was made on the layout, so it is freed first.
    delete FHitTest;
    delete FTextLayout;
    delete FFontColorForHyperlinks;
}

void TVOZTextDisplayEx::BeforeDestruction()
{
    TVOZAbstractTextDisplay::BeforeDestruction();
    // The controller would otherwise call MarqueeStep on a freed display at its next tick.
    if (FMarqueeRegistered) TVOZTextDisplayMarqueeAnimationController::Unregister(this);
    FMarqueeRegistered = false;
    SetOnHyperlinkClick(nullptr);
    // Done through the setter, which takes the display off the manager's list of configurable
    // objects, or does nothing when zooming was off.
    SetAllowZooming(false);
}

void TVOZTextDisplayEx::SetAllowZooming(bool AValue)
{
    // This check also keeps Add and Remove paired, so the display is not listed twice.
    if (AValue == FAllowZooming) return;
    FAllowZooming = AValue;
    if (AValue)
        VOZManager()->ConfigurableObjects()->Add(this);
    else
        VOZManager()->ConfigurableObjects()->Remove(this);
}

UnicodeString TVOZTextDisplayEx::ConfigSection()
{
    const TComponent* Form = GetForm();
    // A display Info on a form Main uses the section "Main.Info". Without a named form it is just
    // "Info", which displays of equal name then share.
    return Form && !Form->Name().empty() ? Form->Name() + u"." + Name() : Name();
}

void TVOZTextDisplayEx::ConfigLoad(TZOLIniFile* AConfig)
{
    // SetZoom limits the value, so a stored 900 is applied as 500.
    if (FAllowZooming) SetZoom(AConfig->ReadInteger(ConfigSection(), u"Zoom", 100));
}

void TVOZTextDisplayEx::ConfigSave(TZOLIniFile* AConfig)
{
    if (FAllowZooming) AConfig->WriteIntegerDef(ConfigSection(), u"Zoom", FZoom, 100);
}

void TVOZTextDisplayEx::RegisterPins()
{
    TVOZAbstractTextDisplay::RegisterPins();
    Bindings()->RegisterPin(
        u"Zoom",
        TVOZBindings::TChangeHandler([this] { SetZoom(Bindings()->GetValueAsIntegerDef(u"Zoom", 100)); }), 0);
}

void TVOZTextDisplayEx::Notification(TComponent* AComponent, TOperation Operation)
{
    TVOZAbstractTextDisplay::Notification(AComponent, Operation);
    // The handler is a separate component that may be freed first; SetText and OpenHyperlink test
    // the field for nil.
    if (Operation == TOperation::opRemove && AComponent == FOnHyperlinkClick) FOnHyperlinkClick = nullptr;
}

void TVOZTextDisplayEx::SetOnHyperlinkClick(TVOZEventHandler* AValue)
{
    (void)zoComponentFieldSet(FOnHyperlinkClick, this, AValue);
}

void TVOZTextDisplayEx::SetAutoUrlDetect(bool AValue)
{
    if (AValue == FAutoUrlDetect) return;
    FAutoUrlDetect = AValue;
    // Imported again with the new detection.
    FLayoutText.clear();
    // The layout is emptied together with FLayoutText. If the next display text is empty too,
    // SetText sees no change and imports nothing, and the old blocks would stay on screen.
    FTextLayout->SetText({}, TZOLTextImporter::PlainTextSettings());
    MarkTextDirty();
    Invalidate();
}

void TVOZTextDisplayEx::SetLayout(TVOZTextDisplayLayout AValue)
{
    if (AValue == FLayout) return;
    FLayout = AValue;
    MarkTextDirty();
    Invalidate();
}

void TVOZTextDisplayEx::SetZoom(Integer AValue)
{
    // Limited before the comparison, so asking for 900 while at 500 is no change and costs no
    // layout.
    AValue = std::clamp(AValue, 50, 500);
    if (AValue == FZoom) return;
    FZoom = AValue;
    MarkTextDirty();
    Invalidate();
}

void TVOZTextDisplayEx::SetText(const UnicodeString& AText)
{
    TZOLFont* LayoutFont = FTextLayout->OwnFont();
    // Taken afresh from the display's font each time, so the zoom does not build up: a height of
    // -12 at 150 % becomes -18 however often this runs.
    LayoutFont->Assign(TVOZFont::GetTempFont(Font()));
    LayoutFont->SetHeight(MulDiv(LayoutFont->GetHeight(), FZoom, 100));
    FTextLayout->SetBounds(GetContentRect());
    using enum TZOLTextLayoutOption;
    FTextLayout->SetOption({tloAutoHeight}, AutoSize().Contains(TVOZContentSize::csHeight));
    // The marquee needs the text's natural width, since NeedsMarquee compares it with the
    // content's.
    FTextLayout->SetOption({tloAutoWidth}, AutoSize().Contains(TVOZContentSize::csWidth) ||
                                               FLayout == TVOZTextDisplayLayout::Marquee);
    FTextLayout->SetOption({tloWordWrap}, FLayout == TVOZTextDisplayLayout::MultiLine);
    FTextLayout->SetHorzAlignment(Alignment());
    FTextLayout->SetVertAlignment(AlignmentVertical());
    // Compared with the text last imported: a new size, font or alignment then only recalculates,
    // and the marquee keeps its place.
    const bool Changed = AText != FLayoutText;
    if (Changed) {
        FLayoutText = AText;
        TZOLTextImportSettings Settings = TZOLTextImporter::DefaultSettings();
        Settings.DetectEmails = Settings.DetectUrls = FAutoUrlDetect;
        // Time codes become links only when there is a handler to receive them.
        Settings.DetectTimeCodes = FOnHyperlinkClick != nullptr;
        FTextLayout->SetText(AText, Settings);
        // The import has just built new blocks with the text's own colours, so the schema is
        // applied to them once.
        if (FColorSchema.IsAssigned()) RecolorBlocks(FTextLayout->Blocks());
        FMarqueeBackwards = false;
        FMarqueeDelay = MarqueeWait;
        FMarqueePosition = 0;
    }
    // Has to follow the options and the import; the truncation, AutoSize and the marquee below
    // read its results.
    FTextLayout->Calculate(zoMeasureCanvas());
    SetTruncated(FTextLayout->IsTruncated());
    ApplyAutoSize();
    // Only for a new text: doing it at each layout would pull a scrolled container back to the
    // marker.
    if (Changed) MakeMarkerVisible();
    // Comes last because AutoSize may have changed the content width it compares with.
    UpdateMarquee();
}

void TVOZTextDisplayEx::MakeMarkerVisible()
{
    // A zero-width space marks the current place of a text such as lyrics: a scrolling container brings it
    // into view.
    const size_t Marker = FLayoutText.find(u'\u200B');
    if (Marker == UnicodeString::npos) return;
    if (TRect R; FTextLayout->FindCharBounds(Integer(Marker), R)) MakeVisible(R, 2);
}

void TVOZTextDisplayEx::DoChanged(Byte AChanges)
{
    TImplements::DoChanged(AChanges);
    // The marker is otherwise followed only when the text changes, so a change of visibility
    // brings it into view again. UpdateText goes first to make FLayoutText current.
    if (AChanges & vccVisibility) {
        UpdateText();
        MakeMarkerVisible();
    }
}

TSize TVOZTextDisplayEx::GetTextSize()
{
    // Does nothing when AutoSize asks from within SetText, as the flag is already clear and the
    // layout calculated.
    UpdateText();
    return FTextLayout->MeasureSize();
}

bool TVOZTextDisplayEx::NeedsMarquee()
{
    return FLayout == TVOZTextDisplayLayout::Marquee &&
           FTextLayout->MeasureSize().cx > GetContentRect().Width();
}

Integer TVOZTextDisplayEx::MarqueeTargetFor(bool ABackwards)
{
    // For a text 300 wide in a content of 200 the forward target is -100, where its right end
    // meets the right edge; the way back ends at 0.
    return ABackwards ? 0 : GetContentRect().Width() - FTextLayout->MeasureSize().cx;
}

void TVOZTextDisplayEx::UpdateMarquee()
{
    const bool Needed = NeedsMarquee();
    // The slide starts over only when it becomes needed or stops being so. If it goes on, the
    // position stays and only the target is renewed, for example after a resize.
    if (Needed != FMarqueeRegistered) {
        FMarqueeDelay = MarqueeWait;
        FMarqueePosition = 0;
        FMarqueeRegistered = Needed;
        if (Needed)
            TVOZTextDisplayMarqueeAnimationController::Register(this);
        else
            TVOZTextDisplayMarqueeAnimationController::Unregister(this);
    }
    FMarqueeTarget = MarqueeTargetFor(FMarqueeBackwards);
}

void TVOZTextDisplayEx::MarqueeStep()
{
    // The delay counts timer ticks, not milliseconds.
    if (FMarqueeDelay > 0) {
        --FMarqueeDelay;
        return;
    }
    // One pixel a tick, towards the target from either side: if a resize moves the target from
    // -100 to -60 while the text is at -80, it simply turns round. At 20 ms a tick, 100 pixels
    // take about two seconds.
    FMarqueePosition += FMarqueePosition < FMarqueeTarget ? 1 : -1;
    if (FMarqueePosition == FMarqueeTarget) {
        FMarqueeDelay = MarqueeWait;
        FMarqueeBackwards = !FMarqueeBackwards;
        FMarqueeTarget = MarqueeTargetFor(FMarqueeBackwards);
    }
    Invalidate();
}

bool TVOZTextDisplayEx::PtInText(const TPoint& APoint)
{
    // The text is drawn shifted by FMarqueePosition, so the shift is taken off again: at -30 a
    // click at 50 falls on 80 in the layout.
    FHitTest->Calculate({APoint.X - FMarqueePosition, APoint.Y}, false);
    return FHitTest->HitObject() != nullptr;
}

UnicodeString TVOZTextDisplayEx::HyperlinkAt(const TPoint& APoint)
{
    UpdateText();
    FHitTest->Calculate({APoint.X - FMarqueePosition, APoint.Y}, false);
    TZOLTextLayoutBlockHyperlink* Link = FHitTest->GetHyperlink();
    return Link ? Link->Hyperlink : UnicodeString();
}

void TVOZTextDisplayEx::OpenHyperlink(const UnicodeString& AURL)
{
    const std::unique_ptr<TVOZTextDisplayHyperLinkArguments> Arguments(
        TVOZTextDisplayHyperLinkArguments::Create());
    Arguments->SetURL(AURL);
    // The handler may free this display. The weak reference tells, and it has to be asked before
    // any member is touched again.
    const TVOZScopedWeakReference<TVOZTextDisplayEx> Guard(this);
    if (FOnHyperlinkClick) FOnHyperlinkClick->Execute(this, Arguments.get());
    if (!Guard.Get() || Arguments->Handled()) return;
    // The address is read back from the arguments, so a URL the handler changed is the one opened.
    // Text that yields no address opens nothing.
    if (const UnicodeString Address = VOZTextDisplayLinkAddress(Arguments->URL()); !Address.empty())
        (void)(VOZTextDisplayOpenUrl ? VOZTextDisplayOpenUrl(Address) : ShellOpenUrl(Address));
}

void TVOZTextDisplayEx::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    FColorSchema = ASchema;
    TImplements::ApplyColorSchema(ASchema);
    // Forces a new import, which restores the text's own colours; recolouring the present blocks
    // would put one schema on top of another.
    FLayoutText.clear();
    MarkTextDirty();
    Invalidate();
}

void TVOZTextDisplayEx::RecolorBlocks(TZOLTextLayoutBlockList* ABlocks)
{
    for (Integer I = 0; I < ABlocks->Count(); ++I) {
        TZOLTextLayoutBlock* Block = ABlocks->Items(I);
        if (auto* Fill = dynamic_cast<TZOLTextLayoutBlockFillColor*>(Block))
            Fill->Color =
                zoAlphaColorToColor(zoApplyColorSchema(zoColorToAlphaColor(Fill->Color), FColorSchema));
        else if (auto* Span = dynamic_cast<TZOLTextLayoutBlockSpan*>(Block))
            RecolorBlocks(Span->Blocks);
    }
}

TCursor TVOZTextDisplayEx::GetCursor(TPoint APoint)
{
    return Bindings()->HasAction() || !HyperlinkAt(APoint).empty() ? crHandPoint : crDefault;
}

void TVOZTextDisplayEx::Click()
{
    // A link under the mouse takes the click, and the display's own action does not run.
    if (const UnicodeString Link = HyperlinkAt(GetCursorPos()); !Link.empty())
        OpenHyperlink(Link);
    else
        TVOZAbstractTextDisplay::Click();
}

void TVOZTextDisplayEx::GetHint(TVOZHintData& AData, const TPoint& APoint)
{
    UpdateText();
    // A link's address comes before any other hint.
    if (const UnicodeString Link = HyperlinkAt(APoint); !Link.empty()) {
        AData.Text = Link;
        return;
    }
    FHitTest->Calculate({APoint.X - FMarqueePosition, APoint.Y}, false);
    // Over the text only a truncated display gives a hint, the whole row under the mouse; for a
    // complete one AData is left as it came.
    if (FHitTest->HitObject()) {
        if (Truncated()) AData.Text = FHitTest->GetRowText();
        return;
    }
    // Beside the text the inherited hint is used, but not while truncated, when it could offer the
    // whole text away from the row.
    if (!Truncated()) TVOZAbstractTextDisplay::GetHint(AData, APoint);
}

void TVOZTextDisplayEx::PaintContent(TVOZRenderBuffer* ARenderer)
{
    TVOZAbstractTextDisplay::PaintContent(ARenderer);
    // Uses the same shift that the hit tests subtract; the two have to change together.
    ARenderer->DrawTextLayout(GetContentRect(), FTextLayout, {FMarqueePosition, 0});
}
