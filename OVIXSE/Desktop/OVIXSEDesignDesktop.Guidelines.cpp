#include "OVIXSEDesignDesktop.Guidelines.h"

#include "OVIXSEDesignDesktop.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.h"

#include "RTL.Conversions.h"
#include "RTL.Math.h"
#include "UI.Painting.h"

#include <algorithm>

RTL_DEFINE_CLASS(TOVIXSEDesignDesktopFormGuideline);

// ---- TOVIXSEDesignDesktopFormGuideline ----

TOVIXSEDesignDesktopFormGuideline::TOVIXSEDesignDesktopFormGuideline(TOVIXSEDesignDesktopFormGuidelines* AOwner,
                                                                     Integer APosition, bool AVertical)
    : TComponent(nullptr), FColor(AOwner->Owner()->Color()), FVertical(AVertical), FOwner(AOwner),
      FPosition(APosition)
{}

TOVIXSEDesignDesktopFormGuideline::~TOVIXSEDesignDesktopFormGuideline()
{
    if (FOwner) FOwner->Removed(this);
}

TOVIXSEDesignDesktop* TOVIXSEDesignDesktopFormGuideline::Desktop() const
{
    return FOwner->Owner()->Desktop();
}

void TOVIXSEDesignDesktopFormGuideline::SetPosition(Integer AValue)
{
    if (FPosition == AValue) return;
    FPosition = AValue;
    UpdateBounds();
}

Integer TOVIXSEDesignDesktopFormGuideline::RulerTerm() const
{
    // The ruler origin is a client point; the scroll position is added back to measure it from the content.
    const TOVIXSEDesignDesktop* D = Desktop();
    const TPoint Origin = D->RulerOrigin(), Content = D->ContentOrigin();
    const Integer Distance = FVertical ? Origin.X - Content.X : Origin.Y - Content.Y;
    return MulDiv(Distance, 96, D->TargetPPI());
}

Integer TOVIXSEDesignDesktopFormGuideline::Offset() const
{
    return FPosition - RulerTerm();
}

void TOVIXSEDesignDesktopFormGuideline::SetOffset(Integer AValue)
{
    SetPosition(AValue + RulerTerm());
}

UnicodeString TOVIXSEDesignDesktopFormGuideline::ToString() const
{
    return IntToStr(Offset()) + u" px";
}

TCursor TOVIXSEDesignDesktopFormGuideline::GetCursor() const
{
    return FVertical ? crHSplit : crVSplit;
}

bool TOVIXSEDesignDesktopFormGuideline::HitTest(TPoint APoint, Integer ATolerance) const
{
    TRect R = FBounds;
    R.Inflate(ATolerance, ATolerance);
    return R.Contains(APoint);
}

TRect TOVIXSEDesignDesktopFormGuideline::GetScreenRect() const
{
    TOVIXSEDesignDesktop* D = Desktop();
    const TPoint P = D->ClientToScreen(FBounds.TopLeft());
    return Bounds(P.X, P.Y, FBounds.Width(), FBounds.Height());
}

void TOVIXSEDesignDesktopFormGuideline::Draw(TCanvas* ACanvas) const
{
    zoFillRect(ACanvas, FBounds, FColor);
}

void TOVIXSEDesignDesktopFormGuideline::UpdateBounds()
{
    TOVIXSEDesignDesktop* D = Desktop();
    const TPoint Origin = D->ContentOrigin();
    const Integer At = MulDiv(FPosition, D->TargetPPI(), 96);
    const TRect New = FVertical ? Bounds(At + Origin.X - 1, 0, 1, D->ClientHeight())
                                : Bounds(0, At + Origin.Y - 1, D->ClientWidth(), 1);
    if (New == FBounds) return;
    if (D->HandleAllocated()) {
        InvalidateRect(D->Handle(), &FBounds, false);
        InvalidateRect(D->Handle(), &New, false);
    }
    FBounds = New;
}

// ---- TOVIXSEDesignDesktopFormGuidelines ----

TOVIXSEDesignDesktopFormGuidelines::~TOVIXSEDesignDesktopFormGuidelines()
{
    for (TOVIXSEDesignDesktopFormGuideline* Item : FItems) {
        Item->FOwner = nullptr;
        delete Item;
    }
}

TOVIXSEDesignDesktopFormGuideline* TOVIXSEDesignDesktopFormGuidelines::Add(Integer APosition, bool AVertical)
{
    auto* Item = TOVIXSEDesignDesktopFormGuideline::Create(this, APosition, AVertical);
    FItems.push_back(Item);
    Item->UpdateBounds();
    Repaint();
    return Item;
}

bool TOVIXSEDesignDesktopFormGuidelines::Find(Integer AOffset, bool AVertical,
                                              TOVIXSEDesignDesktopFormGuideline*& AGuideline) const
{
    const auto It = std::find_if(FItems.begin(), FItems.end(), [&](TOVIXSEDesignDesktopFormGuideline* G) {
        return G->Vertical() == AVertical && G->Offset() == AOffset;
    });
    AGuideline = It == FItems.end() ? nullptr : *It;
    return AGuideline;
}

TOVIXSEDesignDesktopFormGuideline* TOVIXSEDesignDesktopFormGuidelines::HitTest(TPoint APoint,
                                                                               Integer ATolerance) const
{
    if (!IsActive()) return nullptr;
    for (auto It = FItems.rbegin(); It != FItems.rend(); ++It)
        if ((*It)->HitTest(APoint, ATolerance)) return *It;
    return nullptr;
}

void TOVIXSEDesignDesktopFormGuidelines::Draw(TCanvas* ACanvas) const
{
    if (!IsActive()) return;
    for (TOVIXSEDesignDesktopFormGuideline* Item : FItems)
        Item->Draw(ACanvas);
}

void TOVIXSEDesignDesktopFormGuidelines::UpdateBounds()
{
    for (TOVIXSEDesignDesktopFormGuideline* Item : FItems)
        Item->UpdateBounds();
}

void TOVIXSEDesignDesktopFormGuidelines::SetVisible(bool AValue)
{
    if (FVisible == AValue) return;
    FVisible = AValue;
    Repaint();
}

void TOVIXSEDesignDesktopFormGuidelines::Clear()
{
    if (FItems.empty()) return;
    std::vector<TOVIXSEDesignDesktopFormGuideline*> Items;
    Items.swap(FItems);
    for (TOVIXSEDesignDesktopFormGuideline* Item : Items) {
        Item->FOwner = nullptr;
        delete Item;
    }
    Repaint();
}

bool TOVIXSEDesignDesktopFormGuidelines::IsActive() const
{
    return FVisible && FOwner->Active() == this;
}

void TOVIXSEDesignDesktopFormGuidelines::Removed(TOVIXSEDesignDesktopFormGuideline* AGuideline)
{
    FItems.erase(std::remove(FItems.begin(), FItems.end(), AGuideline), FItems.end());
    Repaint();
}

void TOVIXSEDesignDesktopFormGuidelines::Repaint() const
{
    FOwner->Desktop()->Invalidate();
}

// ---- TOVIXSEDesignDesktopGuidelines ----

void TOVIXSEDesignDesktopGuidelines::SetColor(TColor AValue)
{
    if (FColor == AValue) return;
    FColor = AValue;
    for (const auto& [Name, List] : FLists)
        for (Integer I = 0; I < List->Count(); ++I)
            List->Items(I)->SetColor(AValue);
    FDesktop->Invalidate();
}

TOVIXSEDesignDesktopFormGuidelines* TOVIXSEDesignDesktopGuidelines::GetOrCreate(const UnicodeString& AFormName)
{
    std::unique_ptr<TOVIXSEDesignDesktopFormGuidelines>& List = FLists[AFormName];
    if (!List) List = std::make_unique<TOVIXSEDesignDesktopFormGuidelines>(this, AFormName);
    return List.get();
}

void TOVIXSEDesignDesktopGuidelines::UpdateActive()
{
    TVOZBaseForm* Form = FDesktop->ActiveForm();
    FActive = Form ? GetOrCreate(Form->Name()) : nullptr;
    if (FActive) FActive->UpdateBounds();
    FDesktop->Invalidate();
}

void TOVIXSEDesignDesktopGuidelines::Clear()
{
    FActive = nullptr;
    FLists.clear();
    FDesktop->Invalidate();
}

void TOVIXSEDesignDesktopGuidelines::Load(TZOLXMLNode* ANode)
{
    Clear();
    for (Integer I = 0; I < ANode->Count(); ++I) {
        TZOLXMLNode* FormNode = ANode->Nodes(I);
        if (FormNode->Count() == 0) continue;
        TOVIXSEDesignDesktopFormGuidelines* List = GetOrCreate(FormNode->Attributes()->GetValue(u"name"));
        List->Clear();
        for (Integer J = 0; J < FormNode->Count(); ++J) {
            const TZOLXMLAttributes* A = FormNode->Nodes(J)->Attributes();
            List->Add(A->GetValueAsInteger(u"offset", 0), !A->GetValueAsBoolean(u"horizontal", false));
        }
    }
    UpdateActive();
}

void TOVIXSEDesignDesktopGuidelines::Save(TZOLXMLNode* ANode) const
{
    for (const auto& [Name, List] : FLists) {
        if (List->Count() == 0) continue;
        TZOLXMLNode* FormNode = ANode->Add(u"form");
        FormNode->Attributes()->SetValue(u"name", List->FormName());
        for (Integer I = 0; I < List->Count(); ++I) {
            TZOLXMLNode* Node = FormNode->Add(u"guideline");
            Node->Attributes()->SetValueAsInteger(u"horizontal", List->Items(I)->Vertical() ? 0 : 1);
            Node->Attributes()->SetValueAsInteger(u"offset", List->Items(I)->Position());
        }
    }
}
