#include "ZOL.UI.Controls.TabControl.h"

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Application.h"
#include "UI.Forms.h"

#include "Graphics.Blits.h"
#include "UI.Input.h"
#include "UI.Windows.h"

#include "RTL.Math.h"
#include "RTL.Properties.h"

#include <algorithm>
#include <memory>

RTL_PUBLISH(TZOLTab)
{
    using C = TZOLTab;
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
}

RTL_REGISTER_CLASS(TZOLTabsList);
RTL_REGISTER_CLASS(TZOLTabViewItem);

RTL_PUBLISH(TZOLTabsOptionsView)
{
    using C = TZOLTabsOptionsView;
    P.Property(u"Style", &C::Style, &C::SetStyle).Default(TZOLTabsStyle::tsTab);
    P.Property(u"TabIndent", &C::TabIndent, &C::SetTabIndent).Default(3);
    P.Property(u"TabPosition", &C::TabPosition, &C::SetTabPosition).Default(TZOLTabsPosition::tpTop);
    P.Property(u"TabShrinkFactor", &C::TabShrinkFactor, &C::SetTabShrinkFactor).Default(80);
    P.Property(u"TabWidth", &C::TabWidth, &C::SetTabWidth).Default(0);
}

RTL_PUBLISH(TZOLStyleTabControl)
{
    using C = TZOLStyleTabControl;
    P.Property(u"ColorBorder1", &C::GetColor, &C::SetColor).Index(0).Stored(&C::IsColorStored);
    P.Property(u"ColorBorder2", &C::GetColor, &C::SetColor).Index(1).Stored(&C::IsColorStored);
    P.Property(u"ColorContent", &C::GetColor, &C::SetColor).Index(2).Stored(&C::IsColorStored);
    P.Property(u"HeaderFont", &C::GetFont, &C::SetFont).Index(0).Stored(&C::IsFontStored);
    P.Property(u"HeaderFontActive", &C::GetFont, &C::SetFont).Index(1).Stored(&C::IsFontStored);
    P.Property(u"HeaderTexture", &C::GetTexture, &C::SetTexture).Index(0).Stored(&C::IsTextureStored);
}

RTL_PUBLISH(TZOLCustomTabControl)
{
    using C = TZOLCustomTabControl;
    P.Property(u"ActiveIndex", &C::ActiveIndex, &C::SetActiveIndex).Default(0);
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(zoAllBorders);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Stored(&C::IsPaddingStored);
    P.Property(u"OptionsView", &C::OptionsView, &C::SetOptionsView);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleButton", &C::StyleButton, &C::SetStyleButton);
}

RTL_PUBLISH(TZOLTabControl)
{
    using C = TZOLTabControl;
    P.Property(u"Tabs", &C::Tabs, &C::SetTabs);
}

RTL_PUBLISH(TZOLPageControlPage)
{
    using C = TZOLPageControlPage;
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Stored(&C::IsPaddingStored);
    P.Property(u"PageIndex", &C::PageIndex, &C::SetPageIndex).Stored(false);
    P.Property(u"PageVisible", &C::PageVisible, &C::SetPageVisible).Default(true);
}

RTL_REGISTER_CLASS(TZOLPageControl);
RTL_REGISTER_CLASS(TZOLPageControlUIInsightAdapter);
RTL_REGISTER_CLASS(TZOLPageControlPageUIInsightAdapter);

namespace {

bool HasState(const TComponent* AComponent, TComponentStateItem AItem)
{
    return AComponent->ComponentState().Contains(AItem);
}

bool IsDestroying(const TComponent* AComponent)
{
    return HasState(AComponent, TComponentStateItem::csDestroying);
}

bool IsDesigning(const TComponent* AComponent)
{
    return HasState(AComponent, TComponentStateItem::csDesigning);
}

// Whether a component up the owner chain is loading, writing or being destroyed.
bool IsOwnerChainBusy(const TComponent* AComponent)
{
    for (; AComponent; AComponent = AComponent->Owner())
        if (HasState(AComponent, TComponentStateItem::csLoading) ||
            HasState(AComponent, TComponentStateItem::csWriting) || IsDestroying(AComponent))
            return true;
    return false;
}

const bool Registered = [] {
    TZOLUIInsight::Register(TZOLPageControl::StaticClass(), ClassOf<TZOLPageControlUIInsightAdapter>());
    TZOLUIInsight::Register(TZOLPageControlPage::StaticClass(),
                            ClassOf<TZOLPageControlPageUIInsightAdapter>());
    return true;
}();

} // namespace

// ---- TZOLTab ----

void TZOLTab::SetCaption(const UnicodeString& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    Changed(false);
}

void TZOLTab::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    Changed(true);
}

void TZOLTab::Assign(TPersistent* Source)
{
    auto* Tab = dynamic_cast<TZOLTab*>(Source);
    if (!Tab) {
        inherited::Assign(Source);
        return;
    }
    FCaption = Tab->FCaption;
    FVisible = Tab->FVisible;
    Changed(true);
}

// ---- TZOLTabsList ----

TZOLTabsList::TZOLTabsList(TZOLCustomTabControl* AControl)
    : TOwnedCollection(AControl, ClassOf<TZOLTab>()), FControl(AControl)
{}

TZOLTab* TZOLTabsList::Add(const UnicodeString& ACaption, void* AData)
{
    TZOLTab* Tab = nullptr;
    zoUpdating(*this, [&] {
        Tab = static_cast<TZOLTab*>(TCollection::Add());
        Tab->SetData(AData);
        Tab->SetCaption(ACaption);
    });
    return Tab;
}

void TZOLTabsList::Update(TCollectionItem* Item)
{
    if (Item) {
        FControl->Calculate();
        FControl->Invalidate();
    } else
        FControl->FullRefresh();
}

// ---- TZOLTabsOptionsView ----

void TZOLTabsOptionsView::SetStyle(TZOLTabsStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    Changed();
}

void TZOLTabsOptionsView::SetTabIndent(Integer Value)
{
    SetField(FTabIndent, std::max(Value, 0));
}

void TZOLTabsOptionsView::SetTabPosition(TZOLTabsPosition Value)
{
    if (FTabPosition == Value) return;
    FTabPosition = Value;
    Changed();
}

void TZOLTabsOptionsView::SetTabShrinkFactor(Integer Value)
{
    SetField(FTabShrinkFactor, std::clamp(Value, 0, 100));
}

void TZOLTabsOptionsView::SetTabWidth(Integer Value)
{
    SetField(FTabWidth, Value);
}

void TZOLTabsOptionsView::SetField(Integer& Field, Integer Value)
{
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TZOLTabsOptionsView::Changed()
{
    FControl->FullRefresh();
}

void TZOLTabsOptionsView::Assign(TPersistent* Source)
{
    auto* Options = dynamic_cast<TZOLTabsOptionsView*>(Source);
    if (!Options) {
        inherited::Assign(Source);
        return;
    }
    FStyle = Options->FStyle;
    FTabIndent = Options->FTabIndent;
    FTabPosition = Options->FTabPosition;
    FTabShrinkFactor = Options->FTabShrinkFactor;
    FTabWidth = Options->FTabWidth;
    Changed();
}

// ---- TZOLTabViewItemList ----

TZOLTabViewItem* TZOLTabViewItemList::FindByTab(const TZOLTab* ATab) const
{
    for (TZOLTabViewItem* Item : *this)
        if (Item->Tab == ATab) return Item;
    return nullptr;
}

// ---- TZOLStyleTabControl ----

void TZOLStyleTabControl::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"Tabs.Colors.Border1", true);
    GetColor(1)->InitializeDefaults(u"Tabs.Colors.Border2", true);
    GetColor(2)->InitializeDefaults(u"Tabs.Colors.Content", true);
    GetFont(0)->InitializeDefaults(u"Tabs.Fonts.Header");
    GetFont(1)->InitializeDefaults(u"Tabs.Fonts.HeaderActive");
    GetTexture(0)->InitializeDefaults(u"Tabs.Textures.Header");
}

// ---- TZOLCustomTabControl ----

TZOLCustomTabControl::TZOLCustomTabControl(TComponent* AOwner)
    : TImplements(AOwner), FOptionsView(TZOLTabsOptionsView::Create(this)),
      FStyle(TZOLStyleTabControl::Create(static_cast<TPersistent*>(this))),
      FStyleButton(TZOLStyleButton::Create(static_cast<TPersistent*>(this))),
      FTabs(TZOLTabsList::Create(this)), FViewItems(TZOLTabViewItemList::Create())
{
    RegisterSubClass(FMoreButton, TZOLButtonSubClass::Create(static_cast<IZOLControl*>(this), FStyleButton));
    FMoreButton->SetHasArrow(true);
    FMoreButton->OnClick = TNotifyEvent(this, &TZOLCustomTabControl::MoreButtonClick);
    (void)Registered;
    SetControlStyle(ControlStyle() + TControlStyle{TControlStyleItem::csAcceptsControls});
    SetFocusOnClick(true);
    SetTabStop(true);
    SetBounds(Left(), Top(), DefaultSize().cx, DefaultSize().cy);
}

TZOLCustomTabControl::~TZOLCustomTabControl()
{
    delete FStyle;
    delete FStyleButton;
    delete FTabsMenu;
    delete FOptionsView;
    delete FViewItems;
    delete FTabs;
}

void TZOLCustomTabControl::SetActiveIndex(Integer Value)
{
    if (IsDestroying(this)) {
        FActiveIndex = Value;
        return;
    }
    if (HasState(this, TComponentStateItem::csLoading)) {
        FLoadedActiveIndex = Value;
        return;
    }
    ChangeActiveIndex(std::min(std::max(Value, 0), FTabs->Count() - 1));
}

void TZOLCustomTabControl::ChangeActiveIndex(Integer Value)
{
    if (Value == FActiveIndex) return;
    const auto IsFocusInside = [this] {
        TCustomForm* Form = GetParentForm(this);
        TWinControl* Active = Form ? Form->ActiveControl() : nullptr;
        return Active && Active != this && ContainsControl(Active);
    };
    const bool WasFocusInside = IsFocusInside();
    DoActiveIndexChanging(Value);
    FActiveIndex = Value;
    FullRefresh();
    DoActiveIndexChanged();
    if (!WasFocusInside || IsFocusInside()) return;
    std::vector<TWinControl*> List;
    GetTabOrderList(List);
    for (TWinControl* Control : List)
        if (Control->TabStop() && TZOLControls::IsControlVisible(Control) && SafeSetFocus(Control)) return;
    for (TWinControl* Control : List)
        if (SafeSetFocus(Control)) return;
    SafeSetFocus(this);
}

void TZOLCustomTabControl::SetBorders(TZOLBorders Value)
{
    if (FBorders == Value) return;
    FBorders = Value;
    FullRefresh();
}

void TZOLCustomTabControl::SelectNextTab(bool AForward)
{
    const Integer Count = FTabs->Count();
    const Integer Stop = FActiveIndex >= 0 ? FActiveIndex : AForward ? Count - 1 : 0;
    Integer Index = FActiveIndex;
    while (Count > 0) {
        Index = (Index + Count + (AForward ? 1 : -1)) % Count;
        if (Index == Stop || IsTabVisible(Index)) break;
    }
    // With no visible tab none is active (the clamp of SetActiveIndex would pick the first).
    if (IsTabVisible(Index))
        SetActiveIndex(Index);
    else
        ChangeActiveIndex(-1);
}

bool TZOLCustomTabControl::IsTabVisible(Integer AIndex) const
{
    return AIndex >= 0 && AIndex < FTabs->Count() && FTabs->Items(AIndex)->Visible();
}

bool TZOLCustomTabControl::HitTest(Integer X, Integer Y, TZOLTabViewItem*& AItem) const
{
    for (TZOLTabViewItem* Item : *FViewItems)
        if (Item->Bounds.Contains({X, Y})) {
            AItem = Item;
            return true;
        }
    AItem = nullptr;
    return false;
}

void TZOLCustomTabControl::Calculate()
{
    if (!HandleAllocated()) return;
    PopulateViewItems();
    CalculateTabArea();
    UpdateTabsState();
    CalculateTabPlaces(FTabAreaRect);
}

// ---- Layout ----

TRect TZOLCustomTabControl::GetTabMargins(TZOLTabViewItem* AItem)
{
    TRect R;
    if (AItem->Active) {
        R.Left = R.Right = -(zoScaleByDpi(FOptionsView->TabIndent(), CurrentPPI()) + 1);
        R.Bottom = -2;
    } else
        R.Top = zoScaleByDpi(2, CurrentPPI());
    if (FOptionsView->TabPosition() == TZOLTabsPosition::tpBottom) std::swap(R.Top, R.Bottom);
    return R;
}

TRect TZOLCustomTabControl::GetTabPadding()
{
    const Integer Padding = zoScaleByDpi(FOptionsView->Style() == TZOLTabsStyle::tsTab ? 4 : 6, CurrentPPI());
    return Rect(Padding, Padding, Padding, Padding);
}

Integer TZOLCustomTabControl::GetTabHeight()
{
    if (FViewItems->Count() == 0) return 0;
    const TRect Padding = GetTabPadding();
    const Integer TextHeight = std::max(zoFontTextHeight(FStyle->HeaderFont()->GetFont()),
                                        zoFontTextHeight(FStyle->HeaderFontActive()->GetFont()));
    const Integer Extra = FOptionsView->Style() == TZOLTabsStyle::tsTab ? 2 : FOptionsView->TabIndent();
    return Padding.Top + Padding.Bottom + TextHeight + zoScaleByDpi(Extra, CurrentPPI());
}

void TZOLCustomTabControl::CalculateTabArea()
{
    FFrameRect = ClientRect();
    FTabAreaRect = FFrameRect;
    const Integer Height = GetTabHeight();
    if (FOptionsView->TabPosition() == TZOLTabsPosition::tpTop) {
        FTabAreaRect.Bottom = FTabAreaRect.Top + Height;
        FFrameRect.Top = FTabAreaRect.Bottom;
    } else {
        FTabAreaRect.Top = FTabAreaRect.Bottom - Height;
        FFrameRect.Bottom = FTabAreaRect.Top;
    }
}

TRect TZOLCustomTabControl::GetContentRect()
{
    TRect R = FFrameRect;
    if (FBorders.Contains(TZOLBorder::mLeft)) ++R.Left;
    if (FBorders.Contains(TZOLBorder::mTop)) ++R.Top;
    if (FBorders.Contains(TZOLBorder::mRight)) --R.Right;
    if (FBorders.Contains(TZOLBorder::mBottom)) --R.Bottom;
    return zoRectContent(R, Padding()->GetScaledMargins(CurrentPPI()));
}

void TZOLCustomTabControl::CalculateTabPlaces(TRect R)
{
    const bool TabStyle = FOptionsView->Style() == TZOLTabsStyle::tsTab;
    const bool Bottom = FOptionsView->TabPosition() == TZOLTabsPosition::tpBottom;
    const Integer DPI = CurrentPPI();
    const Integer Spacing = zoScaleByDpi(FOptionsView->TabIndent(), DPI);
    const Integer Offset = TabStyle ? Spacing + 1 : 0;
    const bool AutoWidth = FOptionsView->TabWidth() <= 0;
    const TRect Padding = GetTabPadding();
    const Integer BaseWidth =
        AutoWidth ? Padding.Left + Padding.Right : zoScaleByDpi(FOptionsView->TabWidth(), DPI);
    if (!TabStyle) (Bottom ? R.Top : R.Bottom) += Bottom ? Spacing : -Spacing;

    const Integer Count = FViewItems->Count();
    const auto AvailableFor = [&](Integer AFirst, Integer ALast, Integer AButtonWidth) {
        return R.Width() - 2 * Offset - Spacing * (ALast - AFirst) - AButtonWidth;
    };
    TZOLAutoSizeCalculator* Calc = TZOLAutoSizeCalculator::Create(Count);
    try {
        Calc->AvailableSize = AvailableFor(0, Count - 1, 0);
        Integer MaxWidth = 0;
        for (TZOLTabViewItem* Item : *FViewItems) {
            Item->TextSize[0] = zoMeasureText(FStyle->HeaderFont()->GetFont(), Item->Tab->Caption());
            Item->TextSize[1] = zoMeasureText(FStyle->HeaderFontActive()->GetFont(), Item->Tab->Caption());
            Integer Width = BaseWidth;
            if (AutoWidth) Width += std::max(Item->TextSize[0].cx, Item->TextSize[1].cx);
            MaxWidth = std::max(MaxWidth, Width);
            // A fixed tab width is a maximum for the header styles too; only their automatic widths fill R.
            Calc->Add(Width, MulDiv(Width, FOptionsView->TabShrinkFactor(), 100), TabStyle || !AutoWidth ? Width : 0,
                      true);
        }
        if (!TabStyle && AutoWidth && Int64(MaxWidth) * Count <= Calc->AvailableSize)
            for (Integer I = 0; I < Count; ++I)
                Calc->Items(I).Size = MaxWidth;
        Calc->Calculate();

        TRect ButtonRect;
        if (Count > 0 && Calc->TotalSize() > Calc->AvailableSize) {
            ButtonRect = Rect(R.Right - zoScaleByDpi(16, DPI), R.Top, R.Right, R.Bottom);
            if (TabStyle) ButtonRect.Inflate(0, -Spacing);
            // The active tab stays on the strip: tabs go from the end while it lies before the last one.
            Integer ActivePosition = -1;
            for (Integer I = 0; I < Count; ++I)
                if (FViewItems->Items(I)->Active) ActivePosition = I;
            Integer First = 0;
            Integer Last = Count - 1;
            const Integer ButtonWidth = ButtonRect.Width() + Spacing;
            Calc->AvailableSize = AvailableFor(First, Last, ButtonWidth);
            while (First < Last && Calc->TotalSize() > Calc->AvailableSize) {
                TZOLAutoSizeCalculator::TItem& Dropped =
                    Calc->Items(ActivePosition < Last ? Last-- : First++);
                Dropped = TZOLAutoSizeCalculator::TItem();
                Calc->AvailableSize = AvailableFor(First, Last, ButtonWidth);
            }
            if (First == Last) Calc->Items(First).MinSize = 0;
            Calc->Calculate();
        }
        FMoreButton->Calculate(ButtonRect);

        Integer X = R.Left + Offset;
        for (Integer I = 0; I < Count; ++I) {
            TZOLTabViewItem* Item = FViewItems->Items(I);
            const Integer Size = Calc->Items(I).Size;
            Item->Bounds = Item->TextRect = Item->FocusRect = TRect();
            Item->TextTruncated = false;
            if (Size <= 0) continue;
            Item->Bounds = Rect(X, R.Top, X + Size, R.Bottom);
            X = Item->Bounds.Right + Spacing;
            if (TabStyle) Item->Bounds = zoRectContent(Item->Bounds, GetTabMargins(Item));
            if (!Item->Tab->Caption().empty()) {
                const TRect TextArea = zoRectContent(Item->Bounds, GetTabTextMargins(Item));
                const TSize TextSize = Item->TextSize[Item->Active ? 1 : 0];
                Item->TextRect = TextArea;
                zoRectCenter(Item->TextRect, TextSize);
                Item->TextTruncated = Item->TextRect.Width() > TextArea.Width();
                Item->TextRect = TRect::Intersect(Item->TextRect, TextArea);
            }
            if (Item->Active) {
                TZOLSkinImageSetItem* Image = FStyle->HeaderTexture()->Image();
                Item->FocusRect =
                    Image ? zoRectContent(Item->Bounds, zoScaleRectByDpi(Image->ContentOffsets(), DPI))
                          : Item->Bounds;
                if (FOptionsView->Style() == TZOLTabsStyle::tsHeaderAlt) {
                    Item->FocusRect.Bottom += Spacing;
                    Item->Bounds.Bottom += Spacing + 2;
                }
            }
        }
    } catch (...) {
        delete Calc;
        throw;
    }
    delete Calc;
}

void TZOLCustomTabControl::UpdateTabsState()
{
    for (TZOLTabViewItem* Item : *FViewItems) {
        Item->Active = Item->Tab->Index() == FActiveIndex;
        Item->Hover = Item->Tab == FHoverTab;
    }
}

void TZOLCustomTabControl::PopulateViewItems()
{
    FViewItems->Clear();
    for (Integer I = 0; I < FTabs->Count(); ++I)
        if (TZOLTab* Tab = FTabs->Items(I); Tab->Visible()) FViewItems->Add(TZOLTabViewItem::Create(Tab));
}

// ---- Painting ----

void TZOLCustomTabControl::DrawContentArea(TCanvas* ACanvas)
{
    zoFillRectAlpha(ACanvas, FFrameRect, FStyle->ColorContent()->GetValue());
    zoDrawDoubleFrameAlpha(ACanvas, FFrameRect, FStyle->ColorBorder1()->GetValue(),
                           FStyle->ColorBorder2()->GetValue(), FBorders);
}

void TZOLCustomTabControl::DrawTab(TCanvas* ACanvas, TZOLTabViewItem* AItem)
{
    if (AItem->Bounds.IsEmpty()) return;
    Integer Frame = 0;
    switch (FOptionsView->Style()) {
    case TZOLTabsStyle::tsTab:
        Frame = AItem->Active ? 1 : 0;
        break;
    case TZOLTabsStyle::tsHeader:
        Frame = AItem->Active ? 3 : 2;
        break;
    case TZOLTabsStyle::tsHeaderAlt:
        Frame = AItem->Active ? 1 : 2;
        break;
    }
    if (FOptionsView->Style() == TZOLTabsStyle::tsTab &&
        FOptionsView->TabPosition() == TZOLTabsPosition::tpBottom)
        DrawFlippedFrame(ACanvas, AItem->Bounds, Frame);
    else
        FStyle->HeaderTexture()->Draw(ACanvas, AItem->Bounds, Frame);
    DrawTabText(ACanvas, AItem);
    if (AItem->Active && Focused()) zoDrawFocusRect(ACanvas, AItem->FocusRect);
}

void TZOLCustomTabControl::DrawFlippedFrame(TCanvas* ACanvas, const TRect& R, Integer AFrame)
{
    std::unique_ptr<TZOLBitmap> Bitmap(
        TZOLBitmap::CreateEx(R.Width(), R.Height(), TPixelFormat::pf32bit, false));
    const auto Flip = [&] {
        TZOLPixel32DynArray Colors = zoGetBitmapColors(Bitmap.get());
        TZOLColors::Flip(Colors.data(), R.Width(), R.Height(), false, true);
        zoSetBitmapColors(Bitmap.get(), Colors.data(), Integer(Colors.size()));
    };
    // The frame goes over what lies under the tab turned upside down, so that it shows the right way.
    BitBlt(Bitmap->GetCanvas()->GetHandle(), 0, 0, R.Width(), R.Height(), ACanvas->GetHandle(), R.Left, R.Top,
           SRCCOPY);
    Flip();
    FStyle->HeaderTexture()->Draw(Bitmap->GetCanvas(), Bitmap->GetClientRect(), AFrame);
    Flip();
    BitBlt(ACanvas->GetHandle(), R.Left, R.Top, R.Width(), R.Height(), Bitmap->GetCanvas()->GetHandle(), 0, 0,
           SRCCOPY);
}

void TZOLCustomTabControl::DrawTabText(TCanvas* ACanvas, TZOLTabViewItem* AItem)
{
    if (AItem->TextRect.IsEmpty()) return;
    // The resource font itself, not its cached TFont: that one carries no colour.
    ACanvas->GetFont()->Assign(AItem->Active ? FStyle->HeaderFontActive() : FStyle->HeaderFont());
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoTextDraw(ACanvas, AItem->Tab->Caption(), AItem->TextRect, TAlignment::taLeftJustify,
               TVerticalAlignment::taAlignTop, AItem->TextTruncated, false, false);
}

void TZOLCustomTabControl::DrawTabs(TCanvas* ACanvas)
{
    TZOLTabViewItem* ActiveItem = nullptr;
    for (TZOLTabViewItem* Item : *FViewItems)
        if (Item->Active)
            ActiveItem = Item;
        else
            DrawTab(ACanvas, Item);
    if (ActiveItem) DrawTab(ACanvas, ActiveItem);
}

void TZOLCustomTabControl::Paint()
{
    DrawContentArea(Canvas());
    DrawTabs(Canvas());
    SubClasses()->Draw(Canvas());
}

// ---- Events ----

void TZOLCustomTabControl::DoActiveIndexChanging(Integer ANewIndex)
{
    if (IsDestroying(this) || IsDesigning(this)) return;
    if (OnTabChanging) OnTabChanging(this, ANewIndex);
}

void TZOLCustomTabControl::DoActiveIndexChanged()
{
    if (IsDesigning(this)) {
        if (!IsOwnerChainBusy(this)) zoDesignerModified(this);
        return;
    }
    if (!IsDestroying(this) && OnTabChanged) OnTabChanged(this, FActiveIndex);
}

// ---- The tabs menu ----

void TZOLCustomTabControl::PopulateTabsMenu()
{
    if (!FTabsMenu) FTabsMenu = TZOLPopupMenu::Create(nullptr);
    TMenuItem* Root = FTabsMenu->Items();
    Root->Clear();
    for (Integer I = 0; I < FTabs->Count(); ++I) {
        TMenuItem* Item = MenuItemAddRadio(Root, FTabs->Items(I)->Caption(), UnicodeString(), I,
                                           TNotifyEvent(this, &TZOLCustomTabControl::TabsMenuClick), 0);
        Item->SetChecked(I == FActiveIndex);
        Item->SetDefault(I == FActiveIndex);
    }
}

void TZOLCustomTabControl::MoreButtonClick(TObject*)
{
    PopulateTabsMenu();
    const TRect& R = FMoreButton->Bounds();
    FTabsMenu->PopupBelowRect(TRect(ClientToScreen(R.TopLeft()), ClientToScreen(R.BottomRight())));
}

void TZOLCustomTabControl::TabsMenuClick(TObject* Sender)
{
    SetActiveIndex(Integer(static_cast<TMenuItem*>(Sender)->Tag()));
}

// ---- Input ----

void TZOLCustomTabControl::SetHoverTab(TZOLTab* Value)
{
    if (FHoverTab == Value) return;
    FHoverTab = Value;
    if (!IsDesigning(this)) {
        Application()->CancelHint();
        TZOLTabViewItem* Item = FViewItems->FindByTab(Value);
        SetHint(Item && Item->TextTruncated ? Value->Caption() : UnicodeString());
    }
    UpdateTabsState();
    InvalidateRect(FTabAreaRect);
}

TCursor TZOLCustomTabControl::GetCursor(TPoint P)
{
    if (FMoreButton->State() == TZOLButtonState::absHover) return crHandPoint;
    TZOLTabViewItem* Item;
    if (HitTest(P.X, P.Y, Item) && !Item->Active) return crHandPoint;
    return Cursor();
}

void TZOLCustomTabControl::MouseLeave()
{
    TZOLCustomControl::MouseLeave();
    SetHoverTab(nullptr);
}

bool TZOLCustomTabControl::IsMouseAtControl()
{
    TPoint P;
    return HandleAllocated() && GetCursorPos(P) && WindowFromPoint(P) == Handle();
}

void TZOLCustomTabControl::KeyDown(Word& Key, TShiftState Shift)
{
    TZOLCustomControl::KeyDown(Key, Shift);
    if (Key == VK_LEFT) SetActiveIndex(FActiveIndex - 1);
    if (Key == VK_RIGHT) SetActiveIndex(FActiveIndex + 1);
}

void TZOLCustomTabControl::CMChildKey(TMessage& Message)
{
    const Word Key = Word(Message.WParam);
    const TShiftState Shift = zoGetShiftState();
    const bool Ctrl = Shift.Contains(TShiftStateItem::ssCtrl);
    const bool Alt = Shift.Contains(TShiftStateItem::ssAlt);
    const bool ShiftHeld = Shift.Contains(TShiftStateItem::ssShift);
    if (Key == VK_TAB && Ctrl && !Alt) {
        SelectNextTab(!ShiftHeld);
        Message.Result = 1;
    } else if ((Key == VK_NEXT || Key == VK_PRIOR) && Ctrl && !Alt && !ShiftHeld) {
        SelectNextTab(Key == VK_NEXT);
        Message.Result = 1;
    } else
        TZOLCustomControl::CMChildKey(Message);
}

bool TZOLCustomTabControl::MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos)
{
    if (TZOLCustomControl::MouseWheel(Direction, Shift, MousePos)) return true;
    if (!MouseWheelSwitchesTabs || !FTabAreaRect.Contains(ScreenToClient(MousePos))) return false;
    SetActiveIndex(FActiveIndex + (Direction == TZOLMouseWheelDirection::mwdDown ? 1 : -1));
    return true;
}

void TZOLCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TZOLCustomControl::MouseDown(Button, Shift, X, Y);
    TZOLTabViewItem* Item;
    if (HitTest(X, Y, Item)) SetActiveIndex(Item->Tab->Index());
}

void TZOLCustomTabControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TZOLCustomControl::MouseMove(Shift, X, Y);
    TZOLTabViewItem* Item;
    SetHoverTab(HitTest(X, Y, Item) ? Item->Tab : nullptr);
    UpdateCursor();
}

// ---- Base operations ----

void TZOLCustomTabControl::BoundsChanged()
{
    TZOLCustomControl::BoundsChanged();
    if (IsDestroying(this)) return;
    if (!IsTabVisible(FActiveIndex)) SelectNextTab(true);
    if (!HandleAllocated()) return;
    Calculate();
    Realign();
    Invalidate();
}

TZOLPadding* TZOLCustomTabControl::CreatePadding()
{
    return TZOLPadding::Create(8);
}

void TZOLCustomTabControl::DoLoaded()
{
    TZOLCustomControl::DoLoaded();
    SetActiveIndex(FLoadedActiveIndex);
}

void TZOLCustomTabControl::FocusChanged()
{
    TZOLCustomControl::FocusChanged();
    InvalidateRect(FTabAreaRect);
}

void TZOLCustomTabControl::SetTargetDPI(Integer Value)
{
    FStyle->SetTargetDPI(Value);
    FStyleButton->SetTargetDPI(Value);
}

void TZOLCustomTabControl::UpdateTransparency()
{
    SetControlStyle(ControlStyle() - TControlStyle{TControlStyleItem::csOpaque});
}

void TZOLCustomTabControl::AdjustClientRect(TRect& R)
{
    R = GetContentRect();
}

void TZOLCustomTabControl::CreateWnd()
{
    TZOLCustomControl::CreateWnd();
    FullRefresh();
}

// ---- TZOLTabControl ----

TZOLTab* TZOLTabControl::ActiveTab() const
{
    return ActiveIndex() >= 0 && ActiveIndex() < Tabs()->Count() ? Tabs()->Items(ActiveIndex()) : nullptr;
}

void TZOLTabControl::Localize(const UnicodeString& ASection, const UnicodeString& AName)
{
    TZOLCustomTabControl::Localize(ASection, AName);
    const UnicodeString Section = LangSubSection(ASection, AName);
    zoUpdating(*Tabs(), [&] {
        for (Integer I = 0; I < Tabs()->Count(); ++I) {
            TZOLTab* Tab = Tabs()->Items(I);
            Tab->SetCaption(LangGet(Section, u"i[" + IntToStr(I) + u"]", Tab->Caption()));
        }
    });
}

// ---- TZOLPageControlPage ----

TZOLPageControlPage::TZOLPageControlPage(TComponent* AOwner) : TZOLCustomControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{TControlStyleItem::csAcceptsControls});
    SetVisible(false);
}

void TZOLPageControlPage::BeforeDestruction()
{
    if (TZOLPageControl* Control = PageControl()) Control->RemovePage(this);
    TZOLCustomControl::BeforeDestruction();
}

void TZOLPageControlPage::SetPageControl(TZOLPageControl* Value)
{
    SetParent(Value);
}

TZOLPageControl* TZOLPageControlPage::PageControl() const
{
    return dynamic_cast<TZOLPageControl*>(Parent());
}

Integer TZOLPageControlPage::PageIndex() const
{
    return FTab ? FTab->Index() : -1;
}

void TZOLPageControlPage::SetPageIndex(Integer Value)
{
    if (FTab) FTab->SetIndex(Value);
}

void TZOLPageControlPage::SetPageVisible(bool Value)
{
    if (FPageVisible == Value) return;
    FPageVisible = Value;
    UpdateTab();
}

bool TZOLPageControlPage::IsActive() const
{
    TZOLPageControl* Control = PageControl();
    return Control && Control->ActivePage() == this;
}

void TZOLPageControlPage::SetParent(TWinControl* AParent)
{
    if (AParent && !dynamic_cast<TZOLPageControl*>(AParent))
        throw EInvalidOperation(SZOLPageParent, {ClassName(), UnicodeString(u"TZOLPageControl")});
    if (AParent == Parent()) return;
    if (TZOLPageControl* Old = PageControl()) Old->RemovePage(this);
    TZOLCustomControl::SetParent(AParent);
    if (TZOLPageControl* New = PageControl()) New->InsertPage(this);
    UpdateTab();
}

void TZOLPageControlPage::UpdateTab()
{
    if (!FTab) return;
    FTab->SetCaption(Caption());
    FTab->SetVisible(FPageVisible);
}

void TZOLPageControlPage::Paint()
{
    TZOLPageControl* Control = PageControl();
    if (Control) zoFillRectAlpha(Canvas(), ClientRect(), Control->Style()->ColorContent()->GetValue());
}

void TZOLPageControlPage::CMTextChanged(TMessage& Message)
{
    TZOLCustomControl::CMTextChanged(Message);
    UpdateTab();
}

// ---- TZOLPageControl ----

void TZOLPageControl::BeforeDestruction()
{
    // The pages leave with the children; their tabs go with the list.
    for (Integer I = 0; I < Tabs()->Count(); ++I)
        if (auto* Page = static_cast<TZOLPageControlPage*>(Tabs()->Items(I)->Data())) Page->FTab = nullptr;
    TZOLCustomTabControl::BeforeDestruction();
}

TZOLPageControlPage* TZOLPageControl::AddPage(const UnicodeString& ACaption)
{
    TComponent* PageOwner = Owner();
    TZOLPageControlPage* Page = TZOLPageControlPage::Create(PageOwner);
    try {
        if (PageOwner) {
            const UnicodeString Base = Name() + u"Page";
            Integer Number = 1;
            while (PageOwner->FindComponent(Base + IntToStr(Number)))
                ++Number;
            Page->SetName(Base + IntToStr(Number));
        }
        Page->SetCaption(ACaption);
        Page->SetParent(this);
    } catch (...) {
        delete Page;
        throw;
    }
    return Page;
}

TZOLPageControlPage* TZOLPageControl::ActivePage() const
{
    return Pages(ActiveIndex());
}

void TZOLPageControl::SetActivePage(TZOLPageControlPage* APage)
{
    if (APage && APage->PageControl() != this) return;
    SetActiveIndex(APage ? APage->PageIndex() : -1);
}

TZOLPageControlPage* TZOLPageControl::Pages(Integer AIndex) const
{
    if (AIndex < 0 || AIndex >= Tabs()->Count()) return nullptr;
    return static_cast<TZOLPageControlPage*>(Tabs()->Items(AIndex)->Data());
}

void TZOLPageControl::InsertPage(TZOLPageControlPage* APage)
{
    APage->FTab = Tabs()->Add(UnicodeString(), APage);
    FullRefresh();
}

void TZOLPageControl::RemovePage(TZOLPageControlPage* APage)
{
    TZOLTab* Tab = std::exchange(APage->FTab, nullptr);
    if (!Tab || IsDestroying(this)) return;
    if (HoverTab() == Tab) MouseLeave();
    delete Tab;
}

void TZOLPageControl::AlignControls(TControl*, TRect&)
{
    const TRect R = GetContentRect();
    for (Integer I = 0; I < PageCount(); ++I)
        if (TZOLPageControlPage* Page = Pages(I)) Page->SetBoundsRect(R);
}

void TZOLPageControl::DoFullRefresh()
{
    TZOLCustomTabControl::DoFullRefresh();
    UpdatePagesVisibility();
}

void TZOLPageControl::UpdatePagesVisibility()
{
    TZOLPageControlPage* Active = ActivePage();
    if (IsDesigning(this)) {
        if (Active) Active->BringToFront();
        return;
    }
    if (!HandleAllocated()) return;
    DisableAlign();
    try {
        if (Active) {
            Active->Hide();
            Active->BringToFront();
            Active->Show();
        }
        for (Integer I = 0; I < PageCount(); ++I)
            if (TZOLPageControlPage* Page = Pages(I); Page != Active) Page->Hide();
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TZOLPageControl::GetChildren(TGetChildProc Proc, TComponent*)
{
    for (Integer I = 0; I < PageCount(); ++I)
        Proc(Pages(I));
}

void TZOLPageControl::ResourceChanged()
{
    TZOLCustomTabControl::ResourceChanged();
    if (TZOLPageControlPage* Page = ActivePage()) Page->Invalidate();
}

void TZOLPageControl::CMControlListChange(TMessage& Message)
{
    auto* Child = reinterpret_cast<TControl*>(Message.WParam);
    if (Message.LParam == 1 && !dynamic_cast<TZOLPageControlPage*>(Child))
        throw EInvalidOperation(SZOLPageControlChild, {UnicodeString(u"TZOLPageControlPage"), ClassName()});
    TZOLCustomTabControl::CMControlListChange(Message);
}

// ---- Search adapters ----

void TZOLPageControlUIInsightAdapter::AddChildren(TObject* AObject,
                                                  TZOLUIInsightSearchQueueBuilder* ABuilder) const
{
    auto* Control = static_cast<TZOLPageControl*>(AObject);
    for (Integer I = 0; I < Control->PageCount(); ++I)
        if (TZOLPageControlPage* Page = Control->Pages(I); Page && Page->PageVisible()) ABuilder->Add(Page);
}

bool TZOLPageControlPageUIInsightAdapter::GetBounds(TObject* AObject, TRect& ABounds,
                                                    TWinControl*& AParent) const
{
    auto* Page = static_cast<TZOLPageControlPage*>(AObject);
    TZOLPageControl* Control = Page->PageControl();
    if (!Control) return TZOLUIInsightAdapterWinControl::GetBounds(AObject, ABounds, AParent);
    ABounds = Page->BoundsRect();
    ABounds.Offset(Control->Left(), Control->Top());
    AParent = Control->Parent();
    return AParent != nullptr;
}

bool TZOLPageControlPageUIInsightAdapter::AreChildrenVisible(TObject* AObject) const
{
    auto* Page = static_cast<TZOLPageControlPage*>(AObject);
    TZOLPageControl* Control = Page->PageControl();
    if (!Control) return true;
    Control->SetActivePage(Page);
    return Page->IsActive();
}
