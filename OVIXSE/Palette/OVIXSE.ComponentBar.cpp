/*
 * Shows a bar of component buttons: a cursor button on the left, the components in groups, and a
 * "more" button on the right with a menu of all components. UpdateLayout computes the bounds that
 * painting and hit testing both rely on, so it runs after each added item and each resize. Mouse
 * handlers change the hot, pressed and selected state, and Paint derives the look of a button from
 * it. No selected item means that the cursor is active. Component infos supply name, glyph and
 * control class, and create the control itself.
 */
#include "OVIXSE.ComponentBar.h"

#include "OVIXSEControls.h"

#include "VOZ.Manager.h"

#include "ZOL.Collections.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Menus.h"

#include "Graphics.DC.h"
#include "RTL.Math.h"
#include "UI.Application.h"

#include <memory>

RTL_DEFINE_CLASS(TOVIXSEComponentBarItem);
RTL_DEFINE_CLASS(TOVIXSEComponentBar);

namespace {

constexpr const char16_t* BitmapType = u"BITMAP";

// Callers inside the classes write ::LoadGlyph, because the member function of the same name would
// hide this one.
void LoadGlyph(TZOLSkinImage* AImage, const char16_t* AName, Integer AFrameCount)
{
    AImage->LoadFromResource(AName, BitmapType);
    AImage->SetFrameCount(AFrameCount);
}

} // namespace

// ---- TOVIXSEComponentInfo ----

void TOVIXSEComponentInfo::LoadGlyph(TZOLSkinImage* AImage) const
{
    LoadBitmapGlyph(AImage, u"PALETTEBAR_GLYPH_DEFAULT");
}

void TOVIXSEComponentInfo::LoadBitmapGlyph(TZOLSkinImage* AImage, const UnicodeString& AName)
{
    ::LoadGlyph(AImage, AName.c_str(), 1);
}

UnicodeString TOVIXSEComponentInfo::GetDisplayName() const
{
    return GetControlClass()->ClassName();
}

// The unique_ptr deletes the control if a step throws; the caller receives it once all steps are
// done. The position is set after InitializeControl, so it overrides anchors and margins set
// there. Anchored left and top, the control takes its place from the margins: point (30, 12) gives
// a left margin of 30 and a top margin of 12.
TVOZControl* TOVIXSEComponentInfo::CreateControl(TVOZCustomVisualItem* AParent, TPoint APoint) const
{
    std::unique_ptr<TVOZControl> Control(GetControlClass().Create(VOZManager()));
    Control->SetParent(AParent);
    InitializeControl(Control.get());
    TVOZControlPlaceInfo* Place = Control->PlaceInfo();
    Place->SetAnchors(TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop});
    Place->Margins()->SetValue(Rect(APoint.X, APoint.Y, 0, 0));
    return Control.release();
}

// ---- TOVIXSEComponentBarItem ----

TOVIXSEComponentBarItem::TOVIXSEComponentBarItem(TOVIXSEComponentBar* AOwner,
                                                 const TOVIXSEComponentInfo* AInfo)
    : FGlyph(TZOLSkinImage::Create()), FInfo(AInfo), FOwner(AOwner)
{
    // The cursor and "more" items have no info; the bar's constructor loads their glyphs.
    if (FInfo) FInfo->LoadGlyph(FGlyph);
}

TOVIXSEComponentBarItem::~TOVIXSEComponentBarItem()
{
    // Removes running animations first, as they would otherwise refer to a deleted item. FInfo is
    // not deleted here; the item merely points to it.
    if (TZOLAnimationManager* Manager = AnimationManager())
        Manager->RemoveOwner(static_cast<IZOLAnimateControl*>(this));
    delete FGlyph;
}

UnicodeString TOVIXSEComponentBarItem::GetDisplayName() const
{
    return FInfo ? FInfo->GetDisplayName() : UnicodeString();
}

void TOVIXSEComponentBarItem::Animate()
{
    // Empty bounds mean the item has no place on the bar, so there is nothing to repaint.
    if (!FBounds.IsEmpty()) FOwner->InvalidateRect(FBounds);
}

// ---- TOVIXSEComponentBar ----

TOVIXSEComponentBar::TOVIXSEComponentBar(TComponent* AOwner)
    : TZOLContainer(AOwner), FItems(TZOLObjectList::Create(true)), FMoreMenu(TZOLPopupMenu::Create(this)),
      FCursorItem(TOVIXSEComponentBarItem::Create(this, nullptr)),
      FMoreItem(TOVIXSEComponentBarItem::Create(this, nullptr)),
      FBackground(OVIXSELoadSkinImage(u"PALETTEBAR_BACKGROUND", 2, Rect(4, 4, 4, 4))),
      FButtons(OVIXSELoadSkinImage(u"PALETTEBAR_BUTTONS", 4, Rect(4, 4, 4, 4))),
      FSeparator(OVIXSELoadSkinImage(u"PALETTEBAR_SEPARATOR", 2, Rect(0, 10, 0, 10)))
{
    FMoreMenu->OnPopup = TNotifyEvent(this, &TOVIXSEComponentBar::PopulateMoreMenu);
    ::LoadGlyph(FCursorItem->Glyph(), u"PALETTEBAR_CURSOR", 1);
    ::LoadGlyph(FMoreItem->Glyph(), u"PALETTEBAR_MORE", 2);
}

TOVIXSEComponentBar::~TOVIXSEComponentBar()
{
    // The list owns its items and deletes them with it. The cursor and "more" items are not in the
    // list and need their own delete; FMoreMenu belongs to this component as its owner.
    delete FItems;
    delete FCursorItem;
    delete FMoreItem;
    delete FSeparator;
    delete FButtons;
    delete FBackground;
}

void TOVIXSEComponentBar::Add(const TOVIXSEComponentInfo* AInfo, Integer AGroup)
{
    auto* Item = TOVIXSEComponentBarItem::Create(this, AInfo);
    Item->SetGroup(AGroup);
    FItems->Add(Item);
    UpdateLayout();
}

TOVIXSEComponentBarItem* TOVIXSEComponentBar::Item(Integer AIndex) const
{
    return static_cast<TOVIXSEComponentBarItem*>(FItems->Items(AIndex));
}

Integer TOVIXSEComponentBar::ItemCount() const
{
    return FItems->Count();
}

// Compares pointers without following them, which lets UpdateLayout check an item here before it
// asks for its bounds.
bool TOVIXSEComponentBar::Contains(TOVIXSEComponentBarItem* AItem) const
{
    return AItem && FItems->IndexOf(AItem) >= 0;
}

void TOVIXSEComponentBar::SetDarkMode(bool AValue)
{
    if (FDarkMode == AValue) return;
    FDarkMode = AValue;
    Invalidate();
}

// Null stands for the cursor. An item outside the list, such as FCursorItem itself, is turned into
// null, so a click on the cursor button clears the selection.
void TOVIXSEComponentBar::SetSelectedItem(TOVIXSEComponentBarItem* AValue)
{
    if (!Contains(AValue)) AValue = nullptr;
    if (FSelectedItem == AValue) return;
    FSelectedItem = AValue;
    Invalidate();
}

// ---- Layout ----

TRect TOVIXSEComponentBar::ContentRect()
{
    TRect R = ClientRect();
    R.Inflate(-6, -6);
    return R;
}

// Uses the same inset of 6 as ContentRect; change both together.
void TOVIXSEComponentBar::AdjustClientRect(TRect& R)
{
    TZOLContainer::AdjustClientRect(R);
    R.Inflate(-6, -6);
}

void TOVIXSEComponentBar::BoundsChanged()
{
    TZOLContainer::BoundsChanged();
    UpdateLayout();
}

// Buttons are squares as high as the content. With content from 6 to 506 and a height of 40, the
// cursor takes 6 to 46, the first item of group 0 takes 54 to 94 and the next starts at 98. The
// "more" button is half as wide, 486 to 506, and the items area ends at 478. Items beyond that
// keep their bounds but are neither painted nor hit; the menu still offers them.
void TOVIXSEComponentBar::UpdateLayout()
{
    const TRect Content = ContentRect();
    TRect R = Content;
    R.Right = R.Left + R.Height();
    FCursorItem->SetBounds(R);
    R.Offset(R.Width() + 8, 0);
    FItemsArea = Content;
    FItemsArea.Left = R.Left;

    // In a horizontal layout the frames lie side by side, so one frame is the image's width
    // divided by the frame count.
    const Integer SeparatorWidth = FSeparator->Layout() == TZOLSkinImageLayout::ilHorizontal
                                       ? FSeparator->Width() / FSeparator->FrameCount()
                                       : FSeparator->Width();
    Integer Group = 0;
    for (Integer I = 0; I < ItemCount(); ++I) {
        TOVIXSEComponentBarItem* Current = Item(I);
        // Compares with the preceding item, so items of a group must be added one after another to
        // share one separator. Group 0 at the start gets none. With a separator 2 wide, a position
        // of 98 becomes 102 to 104 for the separator and 108 for the item.
        if (Current->Group() != Group) {
            R.Offset(4, 0);
            Current->SetSeparatorBounds(Rect(R.Left, R.Top, R.Left + SeparatorWidth, R.Bottom));
            R.Offset(SeparatorWidth + 4, 0);
            Group = Current->Group();
        }
        Current->SetBounds(R);
        R.Offset(R.Width() + 4, 0);
    }

    TRect More = Content;
    More.Left = More.Right - Content.Height() / 2;
    FMoreItem->SetBounds(More);
    FItemsArea.Right = More.Left - 8;

    if (!Contains(FHotItem) || FHotItem->Bounds().IsEmpty()) SetHotItem(nullptr);
    if (!Contains(FSelectedItem) || FSelectedItem->Bounds().IsEmpty()) FSelectedItem = nullptr;
    Invalidate();
}

// ---- Painting ----

void TOVIXSEComponentBar::Paint()
{
    TCanvas* C = Canvas();
    FBackground->Draw(C, ClientRect(), FDarkMode ? 1 : 0);
    // Restores the clip region when Paint ends. The background covers the whole client area and is
    // therefore drawn before clipping starts.
    const TSavedDC Saved(C->GetHandle());
    const TRect Content = ContentRect();
    IntersectClipRect(C->GetHandle(), Content.Left, Content.Top, Content.Right, Content.Bottom);
    DrawButton(C, FCursorItem, FCursorItem->Bounds(), FHotItem == FCursorItem, FSelectedItem == nullptr);
    DrawButton(C, FMoreItem, FMoreItem->Bounds(), FHotItem == FMoreItem,
               (FPressed && FHotItem == FMoreItem) || FMoreMenu->IsShown());
    // Clip regions can just shrink here, so the cursor and "more" buttons, which lie outside the
    // items area, have to be drawn before this call.
    IntersectClipRect(C->GetHandle(), FItemsArea.Left, FItemsArea.Top, FItemsArea.Right, FItemsArea.Bottom);
    for (Integer I = 0; I < ItemCount(); ++I)
        DrawItem(C, Item(I));
}

bool TOVIXSEComponentBar::IsItemPressed(TOVIXSEComponentBarItem* AItem) const
{
    return AItem == FSelectedItem || (FPressed && AItem == FHotItem);
}

void TOVIXSEComponentBar::DrawItem(TCanvas* ACanvas, TOVIXSEComponentBarItem* AItem)
{
    if (!AItem->SeparatorBounds().IsEmpty())
        FSeparator->Draw(ACanvas, AItem->SeparatorBounds(), FDarkMode ? 1 : 0);
    TZOLAnimationManager* Manager = AnimationManager();
    // While a fade runs for the item, the manager draws its frame and the normal button is
    // skipped.
    if (Manager && Manager->Draw(static_cast<IZOLAnimateControl*>(AItem), ACanvas, AItem->Bounds())) return;
    DrawButton(ACanvas, AItem, AItem->Bounds(), AItem == FHotItem, IsItemPressed(AItem));
}

void TOVIXSEComponentBar::DrawButton(TCanvas* ACanvas, TOVIXSEComponentBarItem* AItem, const TRect& R,
                                     bool AHot, bool APressed)
{
    const Integer Dark = FDarkMode ? 1 : 0;
    // FButtons holds pressed and hot for light mode in frames 0 and 1, for dark mode in 2 and 3.
    // Pressed wins over hot; with neither, just the glyph is drawn.
    if (APressed)
        FButtons->Draw(ACanvas, R, 2 * Dark);
    else if (AHot)
        FButtons->Draw(ACanvas, R, 2 * Dark + 1);
    TZOLSkinImage* Glyph = AItem->Glyph();
    if (Glyph->IsEmpty()) return;
    TRect Inner = R;
    Inner.Inflate(-3, -3);
    const Integer PPI = CurrentPPI();
    // Glyph sizes are meant for 96 dpi: 16 pixels become 24 at 144 dpi.
    const Integer W = MulDiv(Glyph->GetFrameWidth(), PPI, 96);
    const Integer H = MulDiv(Glyph->GetFrameHeight(), PPI, 96);
    const Integer X = Inner.Left + (Inner.Width() - W) / 2;
    const Integer Y = Inner.Top + (Inner.Height() - H) / 2;
    // A glyph with a single frame has no dark variant and is dimmed in dark mode instead.
    const Byte Alpha = Glyph->FrameCount() == 1 && FDarkMode ? 160 : 255;
    Glyph->Draw(ACanvas, Bounds(X, Y, W, H), Dark, Alpha);
}

// The callback receives no item, so SetHotItem passes it through FFadeItem, which is set just
// while the two frames are rendered.
void TOVIXSEComponentBar::DrawFadeFrame(TCanvas* ACanvas, const TRect& R)
{
    DrawButton(ACanvas, FFadeItem, R, FFadeItem == FHotItem, IsItemPressed(FFadeItem));
}

// ---- Hot tracking and hit testing ----

void TOVIXSEComponentBar::SetHotItem(TOVIXSEComponentBarItem* AValue)
{
    if (FHotItem == AValue) return;
    TOVIXSEComponentBarItem* Old = FHotItem;
    // Fades the old item out. Frame 1 is rendered while FHotItem still names it, frame 2 after
    // FHotItem is cleared, so the order of these lines makes the difference between the two
    // pictures.
    if (zoUIAnimationsEnabled() && Old && !Old->Bounds().IsEmpty()) {
        TZOLBitmapAnimation* Fade = TZOLBitmapAnimation::Create(
            static_cast<IZOLAnimateControl*>(Old), Rect(0, 0, Old->Bounds().Width(), Old->Bounds().Height()),
            TZOLAnimatorFadeOut::Create());
        FFadeItem = Old;
        const TZOLRenderFrameProc Render(this, &TOVIXSEComponentBar::DrawFadeFrame);
        Fade->RenderFrame1(Render);
        FHotItem = nullptr;
        Fade->RenderFrame2(Render);
        FFadeItem = nullptr;
        Fade->Run();
    }
    FHotItem = AValue;
    Application()->CancelHint();
    SetHint(FHotItem ? FHotItem->GetDisplayName() : UnicodeString());
    Invalidate();
}

// The two fixed buttons are tested before the items area, as they lie outside it. That area then
// rules out items cut off on the right.
TOVIXSEComponentBarItem* TOVIXSEComponentBar::HitTest(TPoint P) const
{
    if (FCursorItem->Bounds().Contains(P)) return FCursorItem;
    if (FMoreItem->Bounds().Contains(P)) return FMoreItem;
    if (!FItemsArea.Contains(P)) return nullptr;
    for (Integer I = 0; I < ItemCount(); ++I)
        if (Item(I)->Bounds().Contains(P)) return Item(I);
    return nullptr;
}

void TOVIXSEComponentBar::FinishAnimations(TOVIXSEComponentBarItem* AItem)
{
    TZOLAnimationManager* Manager = AnimationManager();
    if (Manager && AItem) Manager->RemoveOwner(static_cast<IZOLAnimateControl*>(AItem));
}

// ---- Mouse ----

void TOVIXSEComponentBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TZOLContainer::MouseDown(Button, Shift, X, Y);
    // A running fade would hide the pressed look, because DrawItem prefers the animation's frame.
    FinishAnimations(FHotItem);
    FPressed = true;
    Invalidate();
}

void TOVIXSEComponentBar::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TZOLContainer::MouseMove(Shift, X, Y);
    SetHotItem(HitTest(Point(X, Y)));
}

void TOVIXSEComponentBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The release point decides. A release on no button gives null and so returns to the cursor.
    TOVIXSEComponentBarItem* Hit = HitTest(Point(X, Y));
    if (Hit == FMoreItem) {
        // The menu is placed in screen coordinates, so both corners are converted.
        const TRect R = FMoreItem->Bounds();
        const TPoint TopLeft = ClientToScreen(R.TopLeft());
        const TPoint BottomRight = ClientToScreen(R.BottomRight());
        FMoreMenu->PopupBelowRect(Rect(TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y));
    } else {
        SetSelectedItem(Hit);
    }
    FPressed = false;
    TZOLContainer::MouseUp(Button, Shift, X, Y);
    Invalidate();
}

void TOVIXSEComponentBar::MouseLeave()
{
    TZOLContainer::MouseLeave();
    SetHotItem(nullptr);
}

// ---- The "more" menu ----

void TOVIXSEComponentBar::PopulateMoreMenu(TObject*)
{
    TMenuItem* Root = FMoreMenu->Items();
    Root->Clear();
    Integer Group = 0;
    for (Integer I = 0; I < ItemCount(); ++I) {
        if (Item(I)->Group() != Group) {
            MenuItemAddSeparator(Root);
            Group = Item(I)->Group();
        }
        MenuItemAddTagged(Root, Item(I)->GetDisplayName(), I,
                          TNotifyEvent(this, &TOVIXSEComponentBar::MoreMenuItemClick));
    }
}

void TOVIXSEComponentBar::MoreMenuItemClick(TObject* Sender)
{
    SetSelectedItem(Item(Integer(static_cast<TMenuItem*>(Sender)->Tag())));
}
