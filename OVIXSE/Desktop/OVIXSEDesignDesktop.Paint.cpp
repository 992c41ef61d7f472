#include "OVIXSEDesignDesktop.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Forms.Impl.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Controls.Base.h"

#include "Graphics.Bitmap.h"
#include "Graphics.DC.h"
#include "RTL.Math.h"
#include "UI.Painting.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Where the form's picture lands on the desktop: the form's scale from its render to its display pixels.
TRect ScaledToDisplay(TVOZBaseForm* AForm, const TRect& R)
{
    const Integer Num = AForm->DisplayDpi(), Den = AForm->RenderDpi();
    if (Num == Den || Den <= 0) return R;
    return Rect(MulDiv(R.Left, Num, Den), MulDiv(R.Top, Num, Den), -MulDiv(-R.Right, Num, Den),
                -MulDiv(-R.Bottom, Num, Den));
}

bool IsShowing(TVOZBaseForm* AForm)
{
    return static_cast<TControl*>(AForm)->Visible();
}

// What the form draws by itself over a ground, on the desktop.
TRect GroundAreaOnDesktop(TVOZBaseForm* AForm)
{
    TRect Area = TRect::Intersect(AForm->GroundArea(), Rect(0, 0, AForm->Width(), AForm->Height()));
    Area.Offset(AForm->Left(), AForm->Top());
    return Area;
}

} // namespace

// ---- Invalidation ----

void TOVIXSEDesignDesktop::InvalidateControlRect(TControl* AControl, const TRect& R, Byte AFlags)
{
    if (auto* Form = dynamic_cast<TVOZBaseForm*>(AControl)) InvalidateForm(Form, R, AFlags & 1);
}

void TOVIXSEDesignDesktop::InvalidateForm(TVOZBaseForm* AForm, const TRect& R, bool AUpdateNow)
{
    if (!HandleAllocated()) return;
    TRect Dirty = R;
    Dirty.Inflate(1, 1);
    AForm->UpdateRegion()->CombineRect(Dirty, TZOLRegionCombineFunc::rcmOr);
    TRect OnDesktop = ScaledToDisplay(AForm, Dirty);
    OnDesktop.Offset(AForm->Left(), AForm->Top());
    ::InvalidateRect(Handle(), &OnDesktop, false);
    if (AUpdateNow) UpdateWindow(Handle());
}

// ---- Painting ----

void TOVIXSEDesignDesktop::Paint()
{
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    const TAlphaColor Ground = Style()->ColorContent1()->GetValue();
    RenderForms();
    // On an opaque ground a form that overlaps no other draws the ground under its picture itself.
    std::vector<TVOZBaseForm*> OnGround;
    if (zoAlphaColorAlpha(Ground) == 255)
        ForEachForm([&](TVOZBaseForm* AForm) {
            if (!IsShowing(AForm) || GroundAreaOnDesktop(AForm).IsEmpty()) return;
            bool Overlaps = false;
            ForEachForm([&](TVOZBaseForm* AOther) {
                Overlaps = Overlaps || (AOther != AForm && IsShowing(AOther) &&
                                        AOther->BoundsRect().IntersectsWith(AForm->BoundsRect()));
            });
            if (!Overlaps) OnGround.push_back(AForm);
        });
    {
        const TSavedDC Saved(C->GetHandle());
        for (TVOZBaseForm* Form : OnGround) {
            const TRect Area = GroundAreaOnDesktop(Form);
            ExcludeClipRect(C->GetHandle(), Area.Left, Area.Top, Area.Right, Area.Bottom);
        }
        if (zoAlphaColorAlpha(Ground) < 255) FStyleHatch->Draw(C, R, 8);
        if (Ground != claNone) zoFillRectAlpha(C, R, Ground);
    }
    PaintForms(C->GetHandle(), {}, [&](TVOZBaseForm* AForm) -> std::optional<TAlphaColor> {
        if (std::find(OnGround.begin(), OnGround.end(), AForm) == OnGround.end()) return {};
        return Ground;
    });
    if (TOVIXSEDesignDesktopFormGuidelines* List = FGuidelines->Active()) List->Draw(C);
    if (auto* Scene = dynamic_cast<TVOZBaseForm*>(FSelectedObject); Scene && IsShowing(Scene))
        PaintSceneFrame(C, Scene);
}

void TOVIXSEDesignDesktop::RenderForms()
{
    ForEachForm([&](TVOZBaseForm* AForm) {
        if (!IsShowing(AForm)) return;
        // As a copy, so that a layered form renders although it has a parent.
        const UIDetail::TControlStateFlag PaintCopy(AForm, TControlStateItem::csPaintCopy);
        AForm->RenderAndPresent(false);
    });
}

void TOVIXSEDesignDesktop::PaintForms(HDC ADC, TPoint AOffset, const TOVIXSEFormGround& AGround)
{
    ForEachForm([&](TVOZBaseForm* AForm) {
        if (!IsShowing(AForm)) return;
        const UIDetail::TControlStateFlag PaintCopy(AForm, TControlStateItem::csPaintCopy);
        const TSavedDC Saved(ADC);
        POINT Origin{};
        GetViewportOrgEx(ADC, &Origin);
        SetViewportOrgEx(ADC, Origin.X + AOffset.X + AForm->Left(), Origin.Y + AOffset.Y + AForm->Top(),
                         nullptr);
        IntersectClipRect(ADC, 0, 0, AForm->Width(), AForm->Height());
        AForm->PaintCopy(ADC, AGround ? AGround(AForm) : std::nullopt);
    });
}

void TOVIXSEDesignDesktop::PaintSceneFrame(TCanvas* ACanvas, TVOZBaseForm* AScene)
{
    const TRect Offsets = AScene->MagnetRectOffsets()->Value();
    TRect B = AScene->BoundsRect();
    B = Rect(B.Left + Offsets.Left, B.Top + Offsets.Top, B.Right - Offsets.Right, B.Bottom - Offsets.Bottom);
    const TRect Client = ClientRect();
    const TColor Red = clRed;
    zoFillRect(ACanvas, Rect(B.Left, Client.Top, B.Left + 1, Client.Bottom), Red);
    zoFillRect(ACanvas, Rect(B.Right - 1, Client.Top, B.Right, Client.Bottom), Red);
    zoFillRect(ACanvas, Rect(Client.Left, B.Top, Client.Right, B.Top + 1), Red);
    zoFillRect(ACanvas, Rect(Client.Left, B.Bottom - 1, Client.Right, B.Bottom), Red);
    if (AScene->CaptionAreaHeight() > 0)
        zoDrawFocusRect(
            ACanvas,
            Rect(B.Left, B.Top, B.Right, B.Top + MulDiv(AScene->CaptionAreaHeight(), FTargetPPI, 96)), Red);
    if (auto* Form = dynamic_cast<TVOZForm*>(AScene)) {
        TRect Sizing = B;
        const Integer Width = MulDiv(Form->SizingHitTestAreaWidth(), FTargetPPI, 96);
        Sizing.Inflate(-Width, -Width);
        if (!Form->SizingHitTestAreaTakeMagnetOffsetsIntoAccount())
            Sizing = Rect(Sizing.Left - Offsets.Left, Sizing.Top - Offsets.Top, Sizing.Right + Offsets.Right,
                          Sizing.Bottom + Offsets.Bottom);
        zoDrawFocusRect(ACanvas, Sizing, Red);
    }
}

TBitmap* TOVIXSEDesignDesktop::CreateSnapshot()
{
    TRect Area;
    ForEachForm([&](TVOZBaseForm* AForm) {
        if (IsShowing(AForm)) Area = TRect::Union(Area, AForm->BoundsRect());
    });
    Area = TRect::Union(Area, Rect(0, 0, 0, 0));
    std::unique_ptr<TBitmap> Result(TBitmap::Create());
    Result->SetPixelFormat(TPixelFormat::pf32bit);
    Result->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    Result->SetSize(Area.Right, Area.Bottom);
    for (Integer Y = 0; Y < Result->GetHeight(); ++Y)
        std::fill_n(Result->ScanLine(Y), Result->GetWidth(), 0u);
    RenderForms();
    PaintForms(Result->GetCanvas()->GetHandle(), {});
    return Result.release();
}
