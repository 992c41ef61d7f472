/*
 * Builds and paints a dialog frame from one set of rectangles. Calculate derives them from the
 * client area, the DPI and the show flags; aligning, painting and ViewInfo run it again before
 * they use the result. Setters that affect the layout end in UpdateLayout, whose Realign leads to
 * AlignControls, which places the footer controls first and then the search box. A footer item's
 * link to its child control is cut when the item, the control or the parenthood ends. Pictures,
 * fonts and colours sit in one use-counted shared object and may be replaced on a look or schema
 * change, so their pointers must not be kept.
 */
#include "OVIX.Background.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Insight.h"

#include "Graphics.Font.h"
#include "RTL.Format.h"
#include "RTL.Math.h"
#include "RTL.Properties.h"
#include "RTL.Resources.h"
#include "UI.Forms.h"

#include <algorithm>
#include <cmath>
#include <memory>

RTL_REGISTER_CLASS(TOVIXDialogResources);

RTL_PUBLISH(TOVIXBackgroundControl)
{
    using C = TOVIXBackgroundControl;
    // The default repeats FAlignment's initial value; change the two together.
    P.Property(u"Alignment", &C::Alignment, &C::SetAlignment).Default(TAlignment::taRightJustify);
    P.Property(u"Control", &C::Control, &C::SetControl);
}

RTL_REGISTER_CLASS(TOVIXBackgroundControls);

RTL_PUBLISH(TOVIXBackground)
{
    using C = TOVIXBackground;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Description", &C::Description, &C::SetDescription);
    // The constructor turns this on, so the default has to stay true as well.
    P.Property(u"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(true);
    P.Property(u"MenuAreaWidth", &C::MenuAreaWidth, &C::SetMenuAreaWidth).Default(0);
    P.Property(u"ShowCaption", &C::ShowCaption, &C::SetShowCaption).Default(true);
    P.Property(u"ShowFooter", &C::ShowFooter, &C::SetShowFooter).Default(true);
    P.Property(u"ShowSearchBox", &C::ShowSearchBox, &C::SetShowSearchBox).Default(false);
    P.Property(u"FooterControls", &C::FooterControls, &C::SetFooterControls);
    // A plain public field, so the same member serves for reading and for writing.
    P.Property(u"OnResourceChanged", &C::OnResourceChanged, &C::OnResourceChanged);
}

namespace {

// The sizes from here down to SearchBoxGap are 96-DPI units. Calculate and PlaceFooterControls
// scale them, so the header's 50 becomes 75 pixels at 144 DPI.
constexpr Integer HeaderHeight = 50;
constexpr Integer FooterHeight = 42;
constexpr Integer FooterInset = 10;
constexpr Integer FooterTopInset = 2;
constexpr Integer ClientInset = 10;
constexpr Integer FooterSpacing = 5;
constexpr Integer SearchBoxGap = 10;
// Handed to the search box as it stands, without the scaling used for the sizes above.
constexpr Integer SearchBoxWidthEdit = 300;

// The three fallbacks apply when the configuration is absent or has no such key, and they are the
// same for the light and the dark look.
constexpr TColor DefaultAccent = TColor(0xC0C0C0);
constexpr TColor DefaultHeader = TColor(0xE3E3E3);
constexpr TColor DefaultMenuArea = TColor(0xFFFFFF);

// In both messages the control's name comes first and the background's second.
const char16_t* const SMustBePlacedOn = u"The %s must be placed on %s";
const char16_t* const SAlreadyLinked = u"The %s is already linked to the %s";

TColor Recolored(TColor AColor, const TZOLColorSchema& ASchema)
{
    return zoAlphaColorToColor(zoApplyColorSchema(zoColorToAlphaColor(AColor), ASchema));
}

// Takes all four font attributes or none: when the read fails, AFont keeps what the caller set
// before, which is how Load's built-in fonts survive as defaults.
void ReadFont(TZOLIniFile* AIni, const UnicodeString& ASection, const char16_t* AKey, TFont* AFont)
{
    UnicodeString Name;
    Integer Color = 0;
    Integer Height = 0;
    TFontStyles Style;
    if (!AIni->ReadFont(ASection, AKey, Name, Color, Height, Style)) return;
    AFont->SetName(Name);
    AFont->SetColor(TColor(Color));
    AFont->SetHeight(Height);
    AFont->SetStyle(Style);
}


// The pictures are PNG resources, each one image of 96 DPI.
TZOLSkinImageSet* LoadImageSet(const UnicodeString& AName)
{
    // The caller owns the set. A missing resource gives an empty set rather than nil, so users
    // test IsEmpty.
    TZOLSkinImageSet* Set = TZOLSkinImageSet::Create();
    if (FindResource(AName, u"PNG")) Set->LoadFromResource(AName, u"PNG");
    return Set;
}

} // namespace

// ---- TOVIXDialogResources ----

TOVIXDialogResources::TOVIXDialogResources()
{
    TZOLApplication::ListenerAdd(this);
}

TOVIXDialogResources::~TOVIXDialogResources()
{
    // Leaves the listeners before unloading, so that no look change can load everything again in
    // between.
    TZOLApplication::ListenerRemove(this);
    Unload();
}

TOVIXDialogResources* TOVIXDialogResources::Instance()
{
    // A local static: created once by the first caller and destroyed at the end of the process,
    // whatever the use count is then.
    static const std::unique_ptr<TOVIXDialogResources> Resources(TOVIXDialogResources::Create());
    return Resources.get();
}

void TOVIXDialogResources::AddUse()
{
    // Only the step from 0 to 1 loads; later users share what is there.
    if (FUseCount++ == 0) Load();
}

void TOVIXDialogResources::ReleaseUse()
{
    // The test for a positive count keeps a surplus release from driving it below zero, after
    // which the next AddUse would not load.
    if (FUseCount > 0 && --FUseCount == 0) Unload();
}

void TOVIXDialogResources::Changed(Byte AChanges)
{
    if (AChanges & (zoAppChangedDarkMode | zoAppChangedColorSchema)) Refresh();
}

void TOVIXDialogResources::Refresh()
{
    if (FUseCount == 0) return;
    // A second call for the same change ends here, so each background and the listener call may
    // all ask for a refresh and only the first one reloads.
    if (FLoadedDark == TZOLApplication::IsDarkMode() && FLoadedSchema == TZOLApplication::ColorSchema()) return;
    Unload();
    Load();
}

void TOVIXDialogResources::Load()
{
    // Remembers what the load is based on, for Refresh to compare with later.
    FLoadedDark = TZOLApplication::IsDarkMode();
    FLoadedSchema = TZOLApplication::ColorSchema();
    // One word selects both the logo resource and the configuration section: in dark mode
    // "BRANDBOX_IMAGE_Dark" and the section "Dark".
    const UnicodeString Look = FLoadedDark ? u"Dark" : u"Light";
    FLogoImage = LoadImageSet(u"BRANDBOX_IMAGE_" + Look);
    FSearchImage = LoadImageSet(u"BRANDBOX_SEARCH");
    FCaptionFont = TFont::Create();
    FCaptionFont->SetColor(clWhite);
    FCaptionFont->SetStyle(TFontStyles{TFontStyle::fsBold});
    FCaptionFont->SetSize(11);
    FDescriptionFont = TFont::Create();
    FDescriptionFont->SetHeight(9);

    TZOLIniFile Config;
    // Without the resource Config stays empty, and the reads below return their defaults.
    if (FindResource(u"BRANDBOX_CONFIG", RT_RCDATA)) {
        TResourceStream Stream(u"BRANDBOX_CONFIG", RT_RCDATA);
        Config.LoadFromStream(&Stream);
    }
    FAccent = TColor(Config.ReadColor(Look, u"Accent", Integer(DefaultAccent)));
    FHeader = TColor(Config.ReadColor(Look, u"Header", Integer(DefaultHeader)));
    FMenuArea = TColor(Config.ReadColor(Look, u"MenuArea", Integer(DefaultMenuArea)));
    ReadFont(&Config, Look, u"Caption", FCaptionFont);
    ReadFont(&Config, Look, u"Description", FDescriptionFont);

    // Recolouring comes after the reading, so it covers configured and default colours alike.
    // Without an assigned schema they stay as read.
    if (!FLoadedSchema.IsAssigned()) return;
    FAccent = Recolored(FAccent, FLoadedSchema);
    FHeader = Recolored(FHeader, FLoadedSchema);
    FMenuArea = Recolored(FMenuArea, FLoadedSchema);
    FCaptionFont->SetColor(Recolored(FCaptionFont->GetColor(), FLoadedSchema));
    FDescriptionFont->SetColor(Recolored(FDescriptionFont->GetColor(), FLoadedSchema));
}

void TOVIXDialogResources::Unload()
{
    // Each pointer is nil again before its object is freed, so Unload may run twice, as it does
    // when the destructor follows the last ReleaseUse.
    delete std::exchange(FLogoImage, nullptr);
    delete std::exchange(FSearchImage, nullptr);
    delete std::exchange(FCaptionFont, nullptr);
    delete std::exchange(FDescriptionFont, nullptr);
}

// ---- TOVIXBackgroundControl ----

TOVIXBackground* TOVIXBackgroundControl::Background() const
{
    auto* Controls = static_cast<TOVIXBackgroundControls*>(Collection());
    return Controls ? Controls->Background() : nullptr;
}

void TOVIXBackgroundControl::BeforeDestruction()
{
    // Done here while the item can still reach the background through its collection. The control
    // may outlive the item and must not go on notifying on its behalf.
    if (FControl && Background()) FControl->RemoveFreeNotification(Background());
    FControl = nullptr;
    TCollectionItem::BeforeDestruction();
}

void TOVIXBackgroundControl::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    Changed(false);
}

void TOVIXBackgroundControl::SetControl(TControl* Value)
{
    // Also ends the call when nil is given to an item that holds no control yet; such an item
    // stays in the collection.
    if (FControl == Value) return;
    TOVIXBackground* Owner = Background();
    if (!Value) {
        // The item is gone after this line, so a caller must not touch it once it has passed nil.
        delete this;
        return;
    }
    // Both checks come before any change, so an exception leaves the old link and its notification
    // intact.
    if (Value->Parent() != Owner)
        throw EInvalidArgument(Format(SMustBePlacedOn, {Value->Name(), Owner->Name()}));
    if (TOVIXBackgroundControl* Other = Owner->FFooterControls->Find(Value); Other && Other != this)
        throw EInvalidArgument(Format(SAlreadyLinked, {Value->Name(), Owner->Name()}));
    if (FControl) FControl->RemoveFreeNotification(Owner);
    FControl = Value;
    // Makes the control report its end to the background, whose Notification then frees this item.
    FControl->FreeNotification(Owner);
    Changed(true);
}

// ---- TOVIXBackgroundControls ----

TOVIXBackgroundControls::TOVIXBackgroundControls(TOVIXBackground* ABackground)
    : TOwnedCollection(ABackground, ClassOf<TOVIXBackgroundControl>()), FBackground(ABackground)
{}

TOVIXBackgroundControl* TOVIXBackgroundControls::Add(TControl* AControl, TAlignment AAlignment)
{
    // The item is in the collection before it has a control, so a layout running at this point can
    // meet an empty item; PlaceFooterControls skips those.
    auto* Item = static_cast<TOVIXBackgroundControl*>(TCollection::Add());
    try {
        Item->SetControl(AControl);
    } catch (...) {
        // Takes the refused item out again, so that a failed Add leaves the collection as it was.
        delete Item;
        throw;
    }
    Item->SetAlignment(AAlignment);
    return Item;
}

TOVIXBackgroundControl* TOVIXBackgroundControls::Find(TControl* AControl) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Control() == AControl) return Items(I);
    return nullptr;
}

void TOVIXBackgroundControls::Update(TCollectionItem*)
{
    // The changed item does not matter: one item's width or side shifts its neighbours, so the
    // whole band is laid out again.
    FBackground->UpdateLayout();
}

// ---- TOVIXBackground ----

TOVIXBackground::TOVIXBackground(TComponent* AOwner) : TImplements(AOwner)
{
    // The collection and the shared resources come before the search box, because giving the box a
    // parent can already run layout code that uses both.
    FFooterControls = TOVIXBackgroundControls::Create(this);
    FResources = TOVIXDialogResources::Instance();
    FResources->AddUse();
    SetDoubleBuffered(true);
    FSearchBox = TZOLUIInsightSearchBox::Create(this);
    // Custom alignment makes the aligning code ask CustomAlignPosition for the place of the box.
    FSearchBox->SetAlign(TAlign::alCustom);
    FSearchBox->SetAnchors(TAnchors{TAnchorKind::akTop, TAnchorKind::akRight});
    FSearchBox->SetFocusControl(this);
    FSearchBox->SetWidthEdit(SearchBoxWidthEdit);
    // Gaining or losing the focus calls for a new layout, since Calculate gives the caption no
    // room while the box is expanded.
    FSearchBox->OnEnter = TNotifyEvent(this, &TOVIXBackground::SearchBoxFocusChanged);
    FSearchBox->OnExit = TNotifyEvent(this, &TOVIXBackground::SearchBoxFocusChanged);
    FSearchBox->SetVisible(false);
    FSearchBox->SetParent(this);
    ApplySearchBoxLook();
}

TOVIXBackground::~TOVIXBackground()
{
    delete FFooterControls;
    // Matches the constructor's AddUse; the last background to go unloads the shared resources.
    FResources->ReleaseUse();
}

void TOVIXBackground::AfterConstruction()
{
    inherited::AfterConstruction();
    // Registered only once the object is fully built, so that Changed never reaches a half-made
    // background.
    TZOLApplication::ListenerAdd(this);
}

void TOVIXBackground::BeforeDestruction()
{
    TZOLApplication::ListenerRemove(this);
    // Frees the items while the background is still whole, because each of them takes back its
    // free notification from its control.
    FFooterControls->Clear();
    inherited::BeforeDestruction();
}

void TOVIXBackground::SetDescription(const UnicodeString& Value)
{
    if (FDescription == Value) return;
    FDescription = Value;
    UpdateLayout();
}

void TOVIXBackground::SetMenuAreaWidth(Integer Value)
{
    // Clamped before the comparison, so -5 on a width of 0 counts as no change.
    Value = std::max<Integer>(Value, 0);
    if (FMenuAreaWidth == Value) return;
    FMenuAreaWidth = Value;
    UpdateLayout();
}

void TOVIXBackground::SetShowCaption(bool Value)
{
    if (FShowCaption == Value) return;
    FShowCaption = Value;
    // The box lives in the header and therefore needs both flags. SetShowSearchBox applies the
    // same rule.
    FSearchBox->SetVisible(FShowSearchBox && FShowCaption);
    UpdateLayout();
}

void TOVIXBackground::SetShowFooter(bool Value)
{
    if (FShowFooter == Value) return;
    FShowFooter = Value;
    UpdateLayout();
}

void TOVIXBackground::SetShowSearchBox(bool Value)
{
    if (FShowSearchBox == Value) return;
    FShowSearchBox = Value;
    FSearchBox->SetVisible(FShowSearchBox && FShowCaption);
    UpdateLayout();
}

void TOVIXBackground::ApplySearchBoxLook()
{
    FSearchBox->StyleIcon()->Texture()->Assign(FResources->SearchImage());
    FSearchBox->ApplyColorSchema(TZOLApplication::ColorSchema());
}

const TOVIXBackgroundViewInfo& TOVIXBackground::ViewInfo()
{
    // Computed anew at each call. The reference is to a member that the next layout or paint
    // overwrites, so copy what has to last.
    Calculate();
    return FViewInfo;
}

UnicodeString TOVIXBackground::CaptionFromFormCaption(const UnicodeString& AFormCaption)
{
    UnicodeString Text = AFormCaption;
    // A colon wins over a dash. "Editor: Print OPTIONS" gives "Print options", while "Plug-in
    // settings" stays whole because its hyphen has no space after it.
    if (const size_t Colon = Text.find(u':'); Colon != UnicodeString::npos)
        Text = Text.substr(Colon + 1);
    else if (const size_t Dash = Text.find(u"- "); Dash != UnicodeString::npos)
        Text = Text.substr(Dash + 2);
    Text = LowerCase(Trim(Text));
    // An empty text has no first letter to raise and is returned empty.
    if (!Text.empty()) Text = UpperCase(Text.substr(0, 1)) + Text.substr(1);
    return Text;
}

void TOVIXBackground::FocusSearchBox()
{
    if (!FSearchBox->CanFocus()) return;
    // Notes the control that has the focus now as the one to return to. The box itself is left
    // out, or a second call would make it hand the focus back to itself.
    if (TCustomForm* Form = GetParentForm(this))
        if (TWinControl* Previous = Form->ActiveControl(); Previous && Previous != FSearchBox)
            FSearchBox->SetFocusControl(Previous);
    FSearchBox->SetFocus();
}

void TOVIXBackground::GetTabOrderList(std::vector<TWinControl*>& List)
{
    const auto IsFooter = [&](TWinControl* C) { return FFooterControls->Find(C) != nullptr; };
    // The list may already hold entries of the caller; only those added from here on are filtered.
    const size_t Start = List.size();
    inherited::GetTabOrderList(List);
    // Footer controls go out even when the footer is hidden, and then they are not put back.
    List.erase(std::remove_if(List.begin() + std::ptrdiff_t(Start), List.end(), IsFooter), List.end());
    if (!FShowFooter) return;
    const auto Append = [&](TOVIXBackgroundControl* AItem) {
        if (auto* Win = dynamic_cast<TWinControl*>(AItem->Control())) {
            List.push_back(Win);
            Win->GetTabOrderList(List);
        }
    };
    for (Integer I = 0; I < FFooterControls->Count(); ++I)
        if (FFooterControls->Items(I)->Alignment() == TAlignment::taLeftJustify) Append(FFooterControls->Items(I));
    // Walks backwards because the first right-aligned item stands furthest right. Items A, B, C
    // appear on screen as C, B, A, and the Tab key follows them from left to right.
    for (Integer I = FFooterControls->Count() - 1; I >= 0; --I)
        if (FFooterControls->Items(I)->Alignment() != TAlignment::taLeftJustify) Append(FFooterControls->Items(I));
}

void TOVIXBackground::Changed(Byte AChanges)
{
    if (AChanges & (zoAppChangedDarkMode | zoAppChangedColorSchema)) ResourceChanged();
}

void TOVIXBackground::ResourceChanged()
{
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    // This notice may come before the shared object has had its own, so the refresh is asked for
    // here and everything below sees the new resources.
    FResources->Refresh();
    // A reload frees the old search picture, so the box has to be given the current one.
    ApplySearchBoxLook();
    inherited::ResourceChanged();
    Invalidate();
    // Comes last, so that a handler finds the new resources and look in place.
    if (OnResourceChanged) OnResourceChanged(this);
}

void TOVIXBackground::UpdateLayout()
{
    // While loading, properties arrive one by one, and a layout for each would work on a half-read
    // state.
    if (ComponentState().Contains(TComponentStateItem::csLoading) ||
        ComponentState().Contains(TComponentStateItem::csDestroying))
        return;
    Realign();
    Invalidate();
}

void TOVIXBackground::Loaded()
{
    inherited::Loaded();
    UpdateAutoCaption();
}

void TOVIXBackground::Localize(const UnicodeString& ASection)
{
    inherited::Localize(ASection);
    UpdateAutoCaption();
}

void TOVIXBackground::UpdateAutoCaption()
{
    auto* Form = dynamic_cast<TCustomForm*>(Owner());
    if (!FAutoCaption || !Form) return;
    // SetCaption leads to CMTextChanged, which takes a text change for a manual caption unless
    // this flag is up. FAutoCaption thus stays true, and a later Localize can derive the caption
    // again.
    FSettingAutoCaption = true;
    SetCaption(CaptionFromFormCaption(Form->Caption()));
    FSettingAutoCaption = false;
}

void TOVIXBackground::CMTextChanged(TMessage& Message)
{
    inherited::CMTextChanged(Message);
    if (!FSettingAutoCaption) FAutoCaption = false;
    Invalidate();
}

void TOVIXBackground::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || !FFooterControls) return;
    // The control is being destroyed; freeing its item keeps the collection from holding a dead
    // pointer.
    if (auto* Control = dynamic_cast<TControl*>(AComponent))
        if (TOVIXBackgroundControl* Item = FFooterControls->Find(Control)) delete Item;
}

void TOVIXBackground::CMControlChange(TMessage& Message)
{
    inherited::CMControlChange(Message);
    auto* Control = reinterpret_cast<TControl*>(Message.WParam);
    // Zero means that the control is leaving the background, so its item goes too, even if the
    // control lives on under another parent.
    if (Message.LParam == 0) {
        if (TOVIXBackgroundControl* Item = FFooterControls->Find(Control)) delete Item;
        return;
    }
    // During loading the footer links are not made here, since FooterControls is a published
    // property of its own.
    if (ComponentState().Contains(TComponentStateItem::csLoading) ||
        ComponentState().Contains(TComponentStateItem::csDestroying))
        return;
    // A button placed on the background joins the footer by itself, right-aligned. Other kinds of
    // control have to be added through FooterControls.
    if (dynamic_cast<TZOLButton*>(Control) && !FFooterControls->Find(Control)) FFooterControls->Add(Control);
}

void TOVIXBackground::WMNCHitTest(TMessage& Message)
{
    inherited::WMNCHitTest(Message);
    TCustomForm* Form = GetParentForm(this);
    if (!Form || !Form->HandleAllocated()) return;
    // Asks what the point would be for the form. On its border or title the background answers
    // HTTRANSPARENT, so Windows passes the hit to the form beneath, which can then be moved or
    // sized there.
    const LRESULT FormAnswer = DefWindowProc(Form->Handle(), WM_NCHITTEST, Message.WParam, Message.LParam);
    Message.Result = FormAnswer == HTCLIENT ? HTCLIENT : HTTRANSPARENT;
}

void TOVIXBackground::Calculate()
{
    const Integer Dpi = CurrentPPI();
    const auto Scale = [Dpi](Integer AValue) { return zoScaleByDpi(AValue, Dpi); };
    const TRect R = ClientRect();
    TOVIXBackgroundViewInfo& V = FViewInfo;
    // Cleared first, so that the parts not shown keep empty rectangles, which painting and the
    // placing of the search box skip.
    V = {};
    if (FShowCaption) {
        V.Header = Rect(R.Left, R.Top, R.Right, R.Top + Scale(HeaderHeight));
        // Rounded to whole pixels: 1.3 gives 1 at 96 DPI, 1.95 gives 2 at 144 and 2.6 gives 3 at
        // 192.
        const Integer Line = Integer(std::lround(Dpi * 1.3 / 96));
        V.AccentLine = Rect(V.Header.Left, V.Header.Bottom - Line, V.Header.Right, V.Header.Bottom);
        TSize LogoSize;
        // The picture is scaled from its own DPI to the control's: a frame 100 wide made for 96
        // DPI takes 150 pixels at 144.
        if (TZOLSkinImageSet* Logo = FResources->LogoImage(); Logo && !Logo->IsEmpty())
            if (TZOLSkinImageSetItem* Item = Logo->GetBestItem(Dpi))
                LogoSize = {MulDiv(Item->GetFrameWidth(), Dpi, Item->DPI()),
                            MulDiv(Item->GetFrameHeight(), Dpi, Item->DPI())};
        const Integer LogoTop = V.Header.Top + (V.Header.Height() - LogoSize.cy) / 2;
        V.Logo = Bounds(V.Header.Left, LogoTop, LogoSize.cx, LogoSize.cy);
        V.CaptionArea = Rect(V.Logo.Right, V.Header.Top, V.Header.Right, V.Header.Bottom);
        if (FShowSearchBox) {
            const TSize Box(FSearchBox->Width(), FSearchBox->Height());
            // With a header 600 wide at 96 DPI and a box of 300, the right edge is 590 and the
            // left 290, where the caption area then ends.
            const Integer Right = V.CaptionArea.Right - Scale(SearchBoxGap);
            V.SearchBox = Bounds(Right - Box.cx, V.Header.Top + (V.Header.Height() - Box.cy) / 2, Box.cx, Box.cy);
            // An expanded box leaves the caption no width, so Paint draws no text under it.
            V.CaptionArea.Right = FSearchBox->Expanded() ? V.CaptionArea.Left : V.SearchBox.Left;
        }

        TFont Font;
        zoAssignFontScaled(&Font, FResources->CaptionFont(), 96, Dpi);
        V.CaptionHeight = zoFontTextHeight(&Font);
        zoAssignFontScaled(&Font, FResources->DescriptionFont(), 96, Dpi);
        V.DescriptionHeight = FDescription.empty() ? 0 : zoFontTextHeight(&Font);
        // The side margin equals the space above and below a lone caption: a header of 50 and a
        // text height of 18 give 16.
        const Integer Indent = (V.Header.Height() - V.CaptionHeight) / 2;
        V.CaptionArea.Left += Indent;
        V.CaptionArea.Right -= Indent;
        // The two indents can cross in a narrow header; this makes the width zero instead of
        // negative.
        V.CaptionArea.Right = std::max(V.CaptionArea.Left, V.CaptionArea.Right);
    }
    if (FShowFooter) {
        V.Footer = Rect(R.Left, R.Bottom - Scale(FooterHeight), R.Right, R.Bottom);
        V.FooterInner = Rect(V.Footer.Left + Scale(FooterInset), V.Footer.Top + Scale(FooterTopInset),
                             V.Footer.Right - Scale(FooterInset), V.Footer.Bottom);
    }
    if (FMenuAreaWidth > 0)
        V.MenuArea = Rect(R.Left, FShowCaption ? V.Header.Bottom : R.Top, R.Left + Scale(FMenuAreaWidth),
                          FShowFooter ? V.Footer.Top : R.Bottom);
    V.Client = Rect(R.Left + Scale(ClientInset), R.Top + Scale(ClientInset), R.Right - Scale(ClientInset),
                    R.Bottom - Scale(ClientInset));
    // At 96 DPI a control of 600 by 400 with header and footer leaves its children 10 to 590
    // across and 60 to 348 down.
    if (FShowCaption) V.Client.Top += Scale(HeaderHeight);
    if (FShowFooter) V.Client.Bottom -= Scale(FooterHeight);
}

void TOVIXBackground::AdjustClientRect(TRect& Rect)
{
    inherited::AdjustClientRect(Rect);
    Calculate();
    Rect = FViewInfo.Client;
}

void TOVIXBackground::AlignControls(TControl* AControl, TRect& R)
{
    // The order matters: PlaceFooterControls reads the footer rectangle, and the inherited call
    // comes back through CustomAlignPosition for the search box's place.
    Calculate();
    PlaceFooterControls();
    inherited::AlignControls(AControl, R);
}

void TOVIXBackground::CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                          Integer& NewHeight, TRect& AlignRect)
{
    inherited::CustomAlignPosition(Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect);
    // Only the position is replaced; the box keeps the size it came with.
    if (Control != FSearchBox || FViewInfo.SearchBox.IsEmpty()) return;
    NewLeft = FViewInfo.SearchBox.Left;
    NewTop = FViewInfo.SearchBox.Top;
}

void TOVIXBackground::PlaceFooterControls()
{
    const TRect& Inner = FViewInfo.FooterInner;
    Integer Left = Inner.Left;
    Integer Right = Inner.Right;
    const Integer Spacing = zoScaleByDpi(FooterSpacing, CurrentPPI());
    for (Integer I = 0; I < FFooterControls->Count(); ++I) {
        TOVIXBackgroundControl* Item = FFooterControls->Items(I);
        TControl* Control = Item->Control();
        // Hidden controls take no room, so the others close up.
        if (!Control || !Control->Visible()) continue;
        // Without alignment, and anchored at the left and top, the control stays where SetBounds
        // puts it when the inherited aligning runs next.
        Control->SetAlign(TAlign::alNone);
        Control->SetAnchors(TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop});
        const Integer Width = Control->Width();
        const Integer Top = Inner.Top + (Inner.Height() - Control->Height()) / 2;
        if (Item->Alignment() == TAlignment::taLeftJustify) {
            Control->SetBounds(Left, Top, Width, Control->Height());
            Left += Width + Spacing;
        } else {
            // Right edges move inwards: with an inner right edge of 590 at 96 DPI, two buttons 80
            // wide start at 510 and then, after the gap of 5, at 425.
            Right -= Width;
            Control->SetBounds(Right, Top, Width, Control->Height());
            Right -= Spacing;
        }
    }
}

void TOVIXBackground::Paint()
{
    inherited::Paint();
    Calculate();
    TCanvas* C = Canvas();
    const TOVIXBackgroundViewInfo& V = FViewInfo;
    const auto Fill = [C](const TRect& R, TColor AColor) {
        if (R.IsEmpty()) return;
        C->GetBrush()->SetColor(AColor);
        C->FillRect(R);
    };
    Fill(V.Header, FResources->Header());
    Fill(V.AccentLine, FResources->Accent());
    Fill(V.Footer, FResources->Accent());
    Fill(V.MenuArea, FResources->MenuArea());
    // A logo rectangle with an area comes only from a set that has a picture, so the set needs no
    // further test here.
    if (!V.Logo.IsEmpty())
        if (TZOLSkinImageSetItem* Item = FResources->LogoImage()->GetBestItem(CurrentPPI()))
            Item->Draw(C, V.Logo, 0);
    if (!FShowCaption || V.CaptionArea.IsEmpty()) return;
    const Integer Dpi = CurrentPPI();
    const Integer Total = V.CaptionHeight + V.DescriptionHeight;
    TRect Line = V.CaptionArea;
    // Caption and description are centred as one block: heights 18 and 12 in a header of 50 put
    // the caption at 10 to 28 and the description at 28 to 40.
    Line.Top = V.CaptionArea.Top + (V.CaptionArea.Height() - Total) / 2;
    Line.Bottom = Line.Top + V.CaptionHeight;
    TFont Font;
    // Keeps the text from painting a background over the header's colour.
    C->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoAssignFontScaled(&Font, FResources->CaptionFont(), 96, Dpi);
    zoAssignFontToCanvas(C, &Font);
    zoTextDraw(C, Caption(), Line, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, true, false,
               false);
    if (V.DescriptionHeight == 0) return;
    Line.Top = Line.Bottom;
    Line.Bottom = Line.Top + V.DescriptionHeight;
    zoAssignFontScaled(&Font, FResources->DescriptionFont(), 96, Dpi);
    zoAssignFontToCanvas(C, &Font);
    zoTextDraw(C, FDescription, Line, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, true, false,
               false);
}
