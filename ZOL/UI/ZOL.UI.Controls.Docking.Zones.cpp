/*
 * Carries a dock control through a drag: shows drop targets, previews the result and rearranges
 * the groups on release. TZOLDockEngine lives for one drag. Its MouseMove finds the site and the
 * dock control under the cursor, has them fill the shared zone list through CreateDockZones, marks
 * the zone that was hit and moves the selection window. Drop then calls the marked zone's Dock, or
 * floats the control if there is none. The Dock methods change parents with alignment turned off
 * and send CM_DOCKING_PACK, by which groups left with one child or none dissolve.
 */
#include "ZOL.UI.Controls.Docking.h"

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Graphics.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.MessageQueue.h"
#include "UI.Windows.h"

#include "RTL.Math.h"

#include <memory>

RTL_DEFINE_CLASS(TZOLDockZone);
RTL_DEFINE_CLASS(TZOLDockZoneSide);
RTL_DEFINE_CLASS(TZOLDockZoneClient);
RTL_DEFINE_CLASS(TZOLDockZoneClientSide);
RTL_DEFINE_CLASS(TZOLDockZones);
RTL_DEFINE_CLASS(TZOLDragSelection);
RTL_DEFINE_CLASS(TZOLDockEngine);

namespace {

constexpr const char16_t* SideImages[4] = {u"ZOLDOCKING_LEFT", u"ZOLDOCKING_TOP", u"ZOLDOCKING_RIGHT",
                                           u"ZOLDOCKING_BOTTOM"};
constexpr TAlphaColor ZoneColor = TAlphaColor(0xFFFAFAFA);
constexpr TAlphaColor ZoneFrameColor = TAlphaColor(0xFFA5A5A5);

// Sides are numbered 0 left, 1 top, 2 right, 3 bottom, in the order of SideImages. Sides 0 and 2
// split along X and need a Horizontal group; 1 and 3 need a Vertical one.
TZOLDockGroupLayout LayoutOfSide(Integer ASide)
{
    return ASide == 0 || ASide == 2 ? TZOLDockGroupLayout::Horizontal : TZOLDockGroupLayout::Vertical;
}

// Right and bottom: a control docked there follows the existing one in child order, while for
// sides 0 and 1 it comes first.
bool IsFarSide(Integer ASide)
{
    return ASide >= 2;
}

TRect ScreenClientRect(TControl* AControl)
{
    const TPoint Origin = AControl->ClientOrigin();
    return Bounds(Origin.X, Origin.Y, AControl->ClientWidth(), AControl->ClientHeight());
}

// The content area of a dock control on screen: a group's ContentRect unless it is empty.
TRect ScreenContentRect(TZOLDockControl* AControl)
{
    auto* Group = dynamic_cast<TZOLDockGroup*>(AControl);
    if (!Group || Group->ContentRect().IsEmpty()) return ScreenClientRect(AControl);
    return zoRectOffset(Group->ContentRect(), AControl->ClientOrigin());
}

// Runs AChange with the group's alignment off, and turns it on again on every way out.
template <class F> void WithoutAlign(TWinControl* AGroup, F&& AChange)
{
    AGroup->DisableAlign();
    try {
        AChange();
    } catch (...) {
        // DisableAlign and EnableAlign have to pair up; without this call a throwing change would
        // leave the group with its alignment switched off.
        AGroup->EnableAlign();
        throw;
    }
    AGroup->EnableAlign();
}

// A group in the panel's place: its Align, parent, sizes, child order and, inside a site, the site's look.
TZOLDockGroup* NewGroupFor(TZOLDockControl* APanel)
{
    TZOLDockGroup* Parent = APanel->ParentGroup();
    auto* Group = TZOLDockGroup::Create(APanel->Owner());
    Group->SetAlign(APanel->Align());
    Group->SetParent(Parent);
    Group->SetCustomSize(APanel->CustomWidth(), APanel->CustomHeight());
    // The new group joins last and is then moved to the panel's index. Children A, P, B become A,
    // group, P, B, so once the caller moves P into the group the order is A, group, B. The copied
    // Align keeps the group in the panel's class when AlignControls sorts.
    if (Parent) Parent->SetDockChildOrder(Group, Parent->IndexOf(APanel));
    if (TZOLDockSite* Site = APanel->FindSite()) Group->SetStyle(Site->Style());
    return Group;
}

// Perform runs the handler before it returns, and a group handling CM_DOCKING_PACK may delete
// itself, so AControl must not be used afterwards unless a TGroupWatch confirms it is still there.
void SendPack(TWinControl* AControl)
{
    if (AControl) AControl->Perform(CM_DOCKING_PACK);
}

// A group that tidying may free on the way: the pointer becomes nullptr when it goes.
class TGroupWatch
{
public:
    explicit TGroupWatch(TZOLDockGroup* AGroup) { TZOLObjectLinks::RegisterWeakReference(AGroup, Group); }
    ~TGroupWatch() { TZOLObjectLinks::UnregisterWeakReference(Group); }
    TGroupWatch(const TGroupWatch&) = delete;
    TGroupWatch& operator=(const TGroupWatch&) = delete;

    TZOLDockGroup* Group = nullptr;
};

} // namespace

// ---- TZOLDockZone ----

TZOLDockZone::TZOLDockZone(TZOLDockControl* AOwner) : TZOLDragImage(AOwner), FImage(TZOLSkinImage::Create())
{
    SetAlphaBlend(false);
    SetDoubleBuffered(true);
}

TZOLDockZone::~TZOLDockZone()
{
    delete FImage;
}

// The bitmap holds two frames, one above the other: 0 for the normal look, 1 for the highlighted
// one that PaintWindow picks.
void TZOLDockZone::LoadImage(const UnicodeString& AResourceName)
{
    FImage->LoadFromResource(AResourceName, u"BITMAP");
    FImage->SetLayout(TZOLSkinImageLayout::ilVertical);
    FImage->SetFrameCount(2);
}

// The unchecked cast holds because the constructor takes nothing but a TZOLDockControl as owner.
TZOLDockControl* TZOLDockZone::DockOwner() const
{
    return static_cast<TZOLDockControl*>(Owner());
}

// The image frame scaled from 96 DPI, plus a margin of 5 on either side. A 32 pixel frame at 144
// DPI gives 48 + 2 * 8 = 64, as MulDiv rounds 7.5 up.
TSize TZOLDockZone::ZoneSize() const
{
    const Integer DPI = DockOwner()->CurrentPPI();
    const Integer Indent = 2 * MulDiv(5, DPI, 96);
    return {MulDiv(FImage->GetFrameWidth(), DPI, 96) + Indent,
            MulDiv(FImage->GetFrameHeight(), DPI, 96) + Indent};
}

void TZOLDockZone::SetActive(bool AValue)
{
    if (FActive == AValue) return;
    FActive = AValue;
    Repaint();
}

// Showing without activation leaves the active window alone during the drag. The repaint is needed
// even at unchanged bounds, because MouseMove sets Enabled just before and the image depends on
// it.
void TZOLDockZone::ShowZone()
{
    TRect R;
    CalculateBounds(R);
    SetBoundsRect(R);
    ShowNoActivate();
    Repaint();
}

void TZOLDockZone::GetDockRect(TZOLDockControl* AControl, TRect& ARect)
{
    ARect = ScreenClientRect(DockOwner());
    (void)AControl;
}

void TZOLDockZone::PaintWindow(HDC ADC)
{
    TCanvas Canvas;
    Canvas.SetHandle(ADC);
    const TRect R = GetClientRect();
    zoFillRectAlpha(&Canvas, R, ZoneColor);
    zoDrawFrameAlpha(&Canvas, R, ZoneFrameColor);
    const Integer DPI = DockOwner()->CurrentPPI();
    const TSize Frame{MulDiv(FImage->GetFrameWidth(), DPI, 96), MulDiv(FImage->GetFrameHeight(), DPI, 96)};
    const TRect ImageRect =
        Bounds((R.Width() - Frame.cx) / 2, (R.Height() - Frame.cy) / 2, Frame.cx, Frame.cy);
    FImage->Draw(&Canvas, ImageRect, FActive && Enabled() ? 1 : 0, Enabled(), 255);
    // The DC belongs to the caller, so it is detached before the canvas is destroyed.
    Canvas.SetHandle(nullptr);
}

void TZOLDockZone::WndProc(TMessage& AMessage)
{
    // The whole window counts as client area, so a search for the control under the cursor can
    // stop at the zone. MouseMove recognises a hit by comparing that control with the zones.
    if (AMessage.Msg == WM_NCHITTEST) {
        AMessage.Result = HTCLIENT;
        return;
    }
    inherited::WndProc(AMessage);
}

// ---- Side zone ----

TZOLDockZoneSide::TZOLDockZoneSide(TZOLDockControl* AOwner, Integer ASide)
    : TZOLDockZone(AOwner), FSide(ASide)
{
    LoadImage(SideImages[ASide & 3]);
}

// Centred along its edge and flush with it. In an 800 by 600 client area a 64 pixel zone for side
// 2 starts at 800 - 64 = 736 across and 300 - 32 = 268 down.
void TZOLDockZoneSide::CalculateBounds(TRect& ARect)
{
    const TRect R = ScreenClientRect(DockOwner());
    const TSize S = ZoneSize();
    const TPoint C = R.CenterPoint();
    TPoint P;
    switch (FSide) {
    case 0:
        P = {R.Left, C.Y - S.cy / 2};
        break;
    case 1:
        P = {C.X - S.cx / 2, R.Top};
        break;
    case 2:
        P = {R.Right - S.cx, C.Y - S.cy / 2};
        break;
    default:
        P = {C.X - S.cx / 2, R.Bottom - S.cy};
    }
    ARect = Bounds(P.X, P.Y, S.cx, S.cy);
}

// Previews a strip along the edge, as deep as the control's custom size but at least 100 pixels: a
// CustomWidth of 60 on side 0 shows a strip 100 wide.
void TZOLDockZoneSide::GetDockRect(TZOLDockControl* AControl, TRect& ARect)
{
    ARect = ScreenClientRect(DockOwner());
    const Integer W = std::max(AControl->CustomWidth(), 100), H = std::max(AControl->CustomHeight(), 100);
    switch (FSide) {
    case 0:
        ARect.Right = ARect.Left + W;
        break;
    case 1:
        ARect.Bottom = ARect.Top + H;
        break;
    case 2:
        ARect.Left = ARect.Right - W;
        break;
    default:
        ARect.Top = ARect.Bottom - H;
    }
}

// Docks at an edge of the whole group. If the group runs the other way, its children first move
// into an inner group: a Horizontal A, B with C dropped at the bottom becomes a Vertical group of
// inner (A, B) and C.
void TZOLDockZoneSide::Dock(TZOLDockControl* AControl)
{
    auto* Group = dynamic_cast<TZOLDockGroup*>(DockOwner());
    if (!Group) return;
    TWinControl* OldParent = AControl->Parent();
    WithoutAlign(Group, [&] {
        if (Group->Layout() != LayoutOfSide(FSide)) {
            // The previous arrangement moves whole into a new group.
            auto* Inner = TZOLDockGroup::Create(Group->Owner());
            Inner->SetAlign(TAlign::alClient);
            Inner->SetLayout(Group->Layout());
            WithoutAlign(Inner, [&] {
                while (Group->DockControlCount() > 0)
                    Group->DockControls(0)->SetParent(Inner);
                // Set after the children have arrived, because the index is clamped to their
                // count, and before Group->SetLayout below, which resets Group's own index to -1.
                Inner->SetActiveControlIndex(Group->ActiveControlIndex());
            });
            // Inner joins only now: had it been a child of Group during the loop above, the loop
            // would have tried to move it into itself.
            Inner->SetParent(Group);
            Group->SetLayout(LayoutOfSide(FSide));
        }
        AControl->SetParent(Group);
        Group->SetDockChildOrder(AControl, IsFarSide(FSide) ? Group->DockControlCount() : 0);
        // Left and right serve for top and bottom too, since the group's layout only tells start,
        // fill and end alignments apart.
        AControl->SetAlign(IsFarSide(FSide) ? TAlign::alRight : TAlign::alLeft);
        SendPack(OldParent);
        Group->Realign();
    });
}

// ---- Client zone ----

TZOLDockZoneClient::TZOLDockZoneClient(TZOLDockControl* AOwner) : TZOLDockZone(AOwner)
{
    LoadImage(u"ZOLDOCKING_CLIENT");
}

// Uses the content area, so in a site with children at its edges the zone sits in the middle of
// the space left between them.
void TZOLDockZoneClient::CalculateBounds(TRect& ARect)
{
    const TRect R = ScreenContentRect(DockOwner());
    const TSize S = ZoneSize();
    const TPoint C = R.CenterPoint();
    ARect = Bounds(C.X - S.cx / 2, C.Y - S.cy / 2, S.cx, S.cy);
}

bool TZOLDockZoneClient::CanDock(TZOLDockControl* AControl)
{
    return dynamic_cast<TZOLDockPanel*>(AControl) != nullptr;
}

void TZOLDockZoneClient::GetDockRect(TZOLDockControl*, TRect& ARect)
{
    ARect =
        zoRectContent(ScreenContentRect(DockOwner()), zoRectAll(MulDiv(16, DockOwner()->CurrentPPI(), 96)));
}

// There are three cases. A panel already in a tabbed group gets the control as a further tab; any
// other panel is wrapped with it in a new tabbed group that takes the panel's place; a group as
// owner takes the control as a fill child. If both panels shared a two-child group, that group now
// holds just the new tabs, and the final pack dissolves that extra level.
void TZOLDockZoneClient::Dock(TZOLDockControl* AControl)
{
    TWinControl* OldParent = AControl->Parent();
    TZOLDockControl* Owner = DockOwner();
    if (auto* Panel = dynamic_cast<TZOLDockPanel*>(Owner)) {
        TZOLDockGroup* Group = Panel->ParentGroup();
        if (Group && Group->Layout() == TZOLDockGroupLayout::Tabbed) {
            WithoutAlign(Group, [&] {
                AControl->SetParent(Group);
                AControl->SetAlign(TAlign::alClient);
            });
            Group->SetActiveControlIndex(Group->IndexOf(AControl));
        } else {
            TZOLDockGroup* Tabs = NewGroupFor(Panel);
            Tabs->SetLayout(TZOLDockGroupLayout::Tabbed);
            WithoutAlign(Tabs, [&] {
                Panel->SetParent(Tabs);
                AControl->SetParent(Tabs);
                Panel->SetAlign(TAlign::alClient);
                AControl->SetAlign(TAlign::alClient);
            });
            // The panel entered first as tab 0, so 1 is the dropped control and it comes to the
            // front.
            Tabs->SetActiveControlIndex(1);
        }
    } else if (auto* Group = dynamic_cast<TZOLDockGroup*>(Owner))
        WithoutAlign(Group, [&] {
            AControl->SetParent(Group);
            AControl->SetAlign(TAlign::alClient);
        });
    SendPack(OldParent);
}

// ---- Client-side zone ----

TZOLDockZoneClientSide::TZOLDockZoneClientSide(TZOLDockZoneClient* AClientZone, Integer ASide)
    : TZOLDockZoneSide(AClientZone->DockOwner(), ASide), FClientZone(AClientZone)
{}

// Asks the client zone to calculate its bounds instead of reading its window, so the order in
// which zones are shown does not matter. The zones overlap by 2 pixels: with the client zone
// starting at 100, a 64 wide left zone runs from 38 to 102.
void TZOLDockZoneClientSide::CalculateBounds(TRect& ARect)
{
    TRect C;
    FClientZone->CalculateBounds(C);
    const TSize S = ZoneSize();
    TPoint P{(C.Left + C.Right - S.cx) / 2, (C.Top + C.Bottom - S.cy) / 2};
    switch (Side()) {
    case 0:
        P.X = C.Left - S.cx + 2;
        break;
    case 1:
        P.Y = C.Top - S.cy + 2;
        break;
    case 2:
        P.X = C.Right - 2;
        break;
    default:
        P.Y = C.Bottom - 2;
    }
    ARect = Bounds(P.X, P.Y, S.cx, S.cy);
}

// Tabbed groups offer no sides. In a Horizontal A, B, C of fill children, C may not go to the
// right of B, as 1 + 1 is already its index, but may go to the left of B, where Beside is 0.
bool TZOLDockZoneClientSide::CanDock(TZOLDockControl* AControl)
{
    auto* Panel = dynamic_cast<TZOLDockPanel*>(DockOwner());
    TZOLDockGroup* Group = Panel ? Panel->ParentGroup() : nullptr;
    if (!Group || Group->Layout() == TZOLDockGroupLayout::Tabbed) return false;
    if (Group->Layout() != LayoutOfSide(Side()) || AControl->Parent() != Group ||
        AControl->Align() != TAlign::alClient)
        return true;
    // Dropping the control where it already is offers nothing.
    const Integer Beside = Group->IndexOf(Panel) + (IsFarSide(Side()) ? 1 : -1);
    return Group->IndexOf(AControl) != Beside;
}

void TZOLDockZoneClientSide::Dock(TZOLDockControl* AControl)
{
    auto* Panel = dynamic_cast<TZOLDockPanel*>(DockOwner());
    TZOLDockGroup* Group = Panel ? Panel->ParentGroup() : nullptr;
    if (!Group) {
        if (dynamic_cast<TZOLDockGroup*>(DockOwner())) TZOLDockZoneSide::Dock(AControl);
        return;
    }
    TWinControl* OldParent = AControl->Parent();
    Integer Index = Group->IndexOf(Panel);
    const TGroupWatch Watch(Group);
    Group->DisableAlign();
    try {
        // With just these two children, turning the group round is enough: a Horizontal A, B with
        // B dropped below A becomes a Vertical A, B without a nested pair.
        if (OldParent == Group && Group->DockControlCount() == 2) Group->SetLayout(LayoutOfSide(Side()));
        if (Group->Layout() != LayoutOfSide(Side())) {
            // NewGroupFor copies the panel's Align, so it has to run before the panel is set to
            // alClient. In a Horizontal P, Q, dropping C below P gives a Vertical pair of P and C,
            // followed by Q.
            TZOLDockGroup* Pair = NewGroupFor(Panel);
            Pair->SetLayout(LayoutOfSide(Side()));
            WithoutAlign(Pair, [&] {
                TZOLDockControl* First = IsFarSide(Side()) ? Panel : AControl;
                TZOLDockControl* Second = IsFarSide(Side()) ? AControl : Panel;
                First->SetParent(Pair);
                Second->SetParent(Pair);
                Panel->SetAlign(TAlign::alClient);
                AControl->SetAlign(TAlign::alClient);
            });
        } else {
            if (IsFarSide(Side())) ++Index;
            // Taking the control out of the same group moves later siblings down by one. In A, P,
            // B with A dropped to the right of P, Index goes 1, 2 and back to 1, giving P, A, B.
            if (OldParent == Group && Group->IndexOf(AControl) < Index) --Index;
            AControl->SetParent(Group);
            // Sharing the panel's Align keeps the two in one class; otherwise the sorting in
            // AlignControls would pull them apart.
            AControl->SetAlign(Panel->Align());
            Group->SetDockChildOrder(AControl, Index);
        }
        Group->Realign();
        SendPack(OldParent);
    } catch (...) {
        if (Watch.Group) Group->EnableAlign();
        throw;
    }
    // The old parent's tidying may have taken the group into its own parent.
    if (!Watch.Group) return;
    Group->EnableAlign();
    // The group may itself hold a single child by now, for instance when its only panel was
    // replaced by a pair.
    SendPack(Group);
}

// ---- TZOLDockZones ----

TZOLDockZones::~TZOLDockZones()
{
    for (TZOLDockZone* Zone : FItems)
        delete Zone;
}

// A client zone and the side zones that point to it have the same owner, so they go together and
// no FClientZone is left pointing at a deleted zone.
void TZOLDockZones::RemoveOwnedBy(TZOLDockControl* AOwner)
{
    std::erase_if(FItems, [&](TZOLDockZone* Zone) {
        if (Zone->DockOwner() != AOwner) return false;
        delete Zone;
        return true;
    });
}

// Compares addresses without touching AZone, so it may be asked about a zone that has already been
// deleted. Null gives false.
bool TZOLDockZones::Contains(const TZOLDockZone* AZone) const
{
    return std::find(FItems.begin(), FItems.end(), AZone) != FItems.end();
}

// ---- TZOLDragSelection ----

TZOLDragSelection::TZOLDragSelection(TComponent* AOwner) : TZOLDragImage(AOwner)
{
    SetCursor(crSizeAll);
}

void TZOLDragSelection::CreateParams(TCreateParams& AParams)
{
    inherited::CreateParams(AParams);
    AParams.ExStyle &= ~WS_EX_TOPMOST;
}

// ---- TZOLDockEngine ----

TZOLDockEngine::TZOLDockEngine(TZOLDockControl* AControl)
    : FZones(TZOLDockZones::Create()), FSelection(TZOLDragSelection::Create(nullptr)), FControl(AControl),
      FStartPos(MouseCursorPos())
{
    auto* Form = dynamic_cast<TZOLFloatDockForm*>(AControl->Parent());
    if (!Form) return;
    if (Form->HandleAllocated()) {
        TRect Window;
        GetWindowRect(Form->Handle(), Window);
        const TRect Client = ScreenClientRect(Form);
        FFrameOffsets = zoMarginsBetween(Window, Client);
    }
    // A floating group with a single child is dragged as that child. This matters to the client
    // zone, which accepts panels but not groups.
    if (auto* Group = dynamic_cast<TZOLDockGroup*>(AControl); Group && Group->DockControlCount() == 1)
        FControl = Group->DockControls(0);
}

TZOLDockEngine::~TZOLDockEngine()
{
    delete FZones;
    delete FSelection;
}

// Moves a tracked target to a new control, swapping the old one's zones for the new one's, and
// tells whether anything was done. FActiveZone is cleared before its zone is deleted. The dragged
// control and what lies inside it are no targets and count as null.
bool TZOLDockEngine::Follow(TZOLDockControl*& AField, TZOLDockControl* AValue)
{
    if (AField == AValue) return false;
    if (AField) {
        if (FActiveZone && FActiveZone->DockOwner() == AField) FActiveZone = nullptr;
        FZones->RemoveOwnedBy(AField);
    }
    AField = AValue && !IsChildOrSelf(FControl, AValue) ? AValue : nullptr;
    if (AField) AField->CreateDockZones(FControl, FZones);
    return true;
}

void TZOLDockEngine::MouseMove(TPoint APos)
{
    TControl* Under = FindDragTarget(APos, true);
    TZOLDockZone* Hit = nullptr;
    for (TZOLDockZone* Zone : *FZones)
        if (Under == Zone) Hit = Zone;
    // Over a zone the search goes on from the zone's owner. Starting from the zone window would
    // find no dock control, and the zones would vanish under the cursor.
    if (Hit) Under = Hit->DockOwner();
    TZOLDockControl* NewSite = nullptr;
    TZOLDockControl* NewTarget = nullptr;
    for (TControl* C = Under; C; C = C->Parent()) {
        // The site is tested first because it is a dock control too and must not become the target
        // as well. For a panel in a group in a site this yields the panel as target.
        if (!NewSite) NewSite = dynamic_cast<TZOLDockSite*>(C);
        if (!NewTarget && !NewSite) NewTarget = dynamic_cast<TZOLDockControl*>(C);
    }
    // Two separate calls, not one expression with ||, so that the second target is followed even
    // when the first has changed.
    const bool SiteChanged = Follow(FTargetSite, NewSite);
    const bool TargetChanged = Follow(FTarget, NewTarget);
    if (SiteChanged || TargetChanged)
        for (TZOLDockZone* Zone : *FZones) {
            Zone->SetEnabled(Zone->CanDock(FControl));
            Zone->ShowZone();
        }
    if (Hit != FActiveZone) {
        if (FActiveZone) FActiveZone->SetActive(false);
        // Hit was found before the Follow calls, which may have deleted it, so it is looked up in
        // the list before use.
        FActiveZone = FZones->Contains(Hit) ? Hit : nullptr;
        if (FActiveZone) FActiveZone->SetActive(true);
    }
    FSelection->SetBoundsRect(SelectionRect(APos));
    FSelection->ShowNoActivate();
}

TRect TZOLDockEngine::SelectionRect(TPoint APos)
{
    const TRect Client = ScreenClientRect(FControl);
    TRect R = zoRectOffset(Rect(Client.Left - FFrameOffsets.Left, Client.Top - FFrameOffsets.Top,
                                Client.Right + FFrameOffsets.Right, Client.Bottom + FFrameOffsets.Bottom),
                           APos - FStartPos);
    const Integer From = FControl->CurrentPPI(), To = zoGetMonitorDpi(R.CenterPoint());
    if (From != To && R.Width() > 0 && R.Height() > 0) {
        // Resized around the cursor to the monitor's DPI.
        const Integer W = MulDiv(R.Width(), To, From), H = MulDiv(R.Height(), To, From);
        R = Rect(APos.X - MulDiv(W, APos.X - R.Left, R.Width()),
                 APos.Y - MulDiv(H, APos.Y - R.Top, R.Height()),
                 APos.X + MulDiv(W, R.Right - APos.X, R.Width()),
                 APos.Y + MulDiv(H, R.Bottom - APos.Y, R.Height()));
    }
    if (FActiveZone && FActiveZone->Enabled()) FActiveZone->GetDockRect(FControl, R);
    return R;
}

void TZOLDockEngine::Drop()
{
    TZOLDockControl* Control = FControl;
    if (FActiveZone) {
        if (FActiveZone->CanDock(Control)) FActiveZone->Dock(Control);
    } else if (!Control->ComponentState().Contains(TComponentStateItem::csDesigning))
        Float();
    // Posted, not performed, so a group that deletes itself while packing does not do so in the
    // middle of the mouse message that led here.
    if (Control->HandleAllocated()) PostMessage(Control->Handle(), CM_DOCKING_PACK, 0, 0);
}

void TZOLDockEngine::Float()
{
    if (auto* Form = dynamic_cast<TZOLFloatDockForm*>(FControl->Parent())) {
        Form->SetBoundsRect(FSelection->BoundsRect());
        return;
    }
    TZOLDockGroup* OldGroup = FControl->ParentGroup();
    if (!OldGroup) return;
    TZOLDockSite* Site = FControl->FindSite();
    // A control in a floating form may have no site above it; the nearest such form then names the
    // site it belongs to.
    if (!Site)
        for (TControl* C = FControl; C && !Site; C = C->Parent())
            if (auto* Form = dynamic_cast<TZOLFloatDockForm*>(C)) Site = Form->DockSite();
    if (!Site) return;
    auto* Form = TZOLFloatDockForm::Create(Site);
    Form->SetPosition(TPosition::poDesigned);
    Form->SetBoundsRect(FSelection->BoundsRect());
    Form->HandleNeeded();
    // The form's frame, less what the control's own client area keeps inside, less the frame the drag
    // started with.
    TRect Window;
    GetWindowRect(Form->Handle(), Window);
    const TRect Frame = zoMarginsBetween(Window, ScreenClientRect(Form));
    TRect Insets = FControl->GetClientInsets();
    TRect Offsets = FFrameOffsets;
    const Integer From = FControl->CurrentPPI(), To = Form->CurrentPPI();
    if (From != To) {
        Insets = zoScaleRectByDpi(zoUnscaleRectByDpi(Insets, From), To);
        Offsets = zoScaleRectByDpi(zoUnscaleRectByDpi(Offsets, From), To);
    }
    const TRect S = FSelection->BoundsRect();
    // With a frame of 8, an inset of 3 and no starting frame, the left edge moves out by 5, from
    // 200 to 195. If the drag began with a frame of 8 and there is no inset, it stays at 200.
    Form->SetBoundsRect(Rect(S.Left - (Frame.Left - Insets.Left - Offsets.Left),
                             S.Top - (Frame.Top - Insets.Top - Offsets.Top),
                             S.Right + (Frame.Right - Insets.Right - Offsets.Right),
                             S.Bottom + (Frame.Bottom - Insets.Bottom - Offsets.Bottom)));
    FControl->SetParent(Form->Group());
    FControl->SetAlign(TAlign::alClient);
    Form->Perform(CM_DOCKING_UPDATETEXT);
    Form->Show();
    // Comes last, as it may free the old group.
    SendPack(OldGroup);
}

// ---- Zones of dock controls ----

void TZOLDockControl::CreateDockZones(TZOLDockControl*, TZOLDockZones* AZones)
{
    // The side zones need the client zone to place themselves, so it is created first. The list
    // deletes all of them.
    auto* Client = TZOLDockZoneClient::Create(this);
    for (Integer Side = 0; Side < 4; ++Side)
        AZones->Add(TZOLDockZoneClientSide::Create(Client, Side));
    AZones->Add(Client);
}

void TZOLDockSite::CreateDockZones(TZOLDockControl*, TZOLDockZones* AZones)
{
    for (Integer Side = 0; Side < 4; ++Side)
        AZones->Add(TZOLDockZoneSide::Create(this, Side));
    // A visible fill child brings its own zones for the middle, so the site adds a client zone
    // just when there is no such child.
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I) {
        TZOLDockControl* C = DockControls(I);
        if (C->Visible() && C->Align() == TAlign::alClient) return;
    }
    AZones->Add(TZOLDockZoneClient::Create(this));
}
