// The docking layout document: element and attribute names are exact, sizes are at 96 DPI.

#include "ZOL.UI.Controls.Docking.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"
#include "RTL.TypInfo.h"

#include <memory>

namespace {

// Nested groups deeper than this in a document are skipped.
constexpr Integer MaxGroupDepth = 64;
// Floating forms stay within the coordinates a window system takes.
constexpr Integer MaxCoordinate = 32767;

// Returns false when the attribute is missing or its text names no value of E, and leaves AValue
// alone, so callers preset it with the value to keep.
template <class E> bool ReadEnum(TZOLXMLNode* ANode, UnicodeStringView AName, E& AValue)
{
    TZOLXMLAttribute* Attribute = nullptr;
    if (!ANode->Attributes()->Find(AName, Attribute)) return false;
    const Integer Value = GetEnumValue(TypeInfo<E>(), UnicodeString(Attribute->Value));
    if (Value < 0) return false;
    AValue = E(Value);
    return true;
}

template <class E> void WriteEnum(TZOLXMLNode* ANode, UnicodeStringView AName, E AValue)
{
    ANode->Attributes()->Add(AName, GetEnumName(TypeInfo<E>(), Int64(AValue)));
}

TZOLXMLNode* FirstElement(TZOLXMLNode* ANode)
{
    return ANode->Count() > 0 ? ANode->Nodes(0) : nullptr;
}

Integer Clamped(Integer AValue)
{
    return std::clamp(AValue, -MaxCoordinate, MaxCoordinate);
}

thread_local Integer GroupDepth = 0;

} // namespace

// ---- Dock control ----

void TZOLDockControl::LayoutSave(TZOLXMLNode* ANode)
{
    WriteEnum(ANode, u"align", Align());
    const Integer DPI = CurrentPPI();
    // Sizes are brought to 96 DPI: 300 pixels at 144 DPI are written as 200. A size of zero writes
    // nothing, and LayoutLoad reads the missing attribute back as 0.
    if (FCustomHeight > 0) ANode->Attributes()->AddInteger(u"h", MulDiv(FCustomHeight, 96, DPI));
    if (FCustomWidth > 0) ANode->Attributes()->AddInteger(u"w", MulDiv(FCustomWidth, 96, DPI));
}

void TZOLDockControl::LayoutLoad(TZOLXMLNode* ANode)
{
    const Integer DPI = CurrentPPI();
    const auto Size = [&](UnicodeStringView AName) {
        // The clamp comes before scaling, so a negative size turns into 0. A stored 200 becomes
        // 300 at 144 DPI.
        return MulDiv(std::clamp(ANode->Attributes()->GetValueAsInteger(AName, 0), 0, MaxCoordinate), DPI,
                      96);
    };
    SetCustomSize(Size(u"w"), Size(u"h"));
    TAlign NewAlign = Align();
    if (ReadEnum(ANode, u"align", NewAlign)) SetAlign(NewAlign);
}

// ---- Group ----

void TZOLDockGroup::LayoutSave(TZOLXMLNode* ANode)
{
    WriteEnum(ANode, u"layout", FLayout);
    inherited::LayoutSave(ANode);
    ANode->Attributes()->Add(u"id", Name());
    if (FActiveControlIndex >= 0) ANode->Attributes()->AddInteger(u"idx", FActiveControlIndex);
    // The order of the items is the order of the children. A panel writes a name attribute and a
    // nested group does not, which is how LayoutLoad tells them apart.
    for (Integer I = 0, Count = DockControlCount(); I < Count; ++I)
        DockControls(I)->LayoutSave(ANode->Add(u"item"));
}

// Rebuilds the children item by item: existing panels are found by name and moved here, nested
// groups are created and load themselves through the same method. Alignment stays off meanwhile,
// and both exits have to turn it on again and lower GroupDepth.
void TZOLDockGroup::LayoutLoad(TZOLXMLNode* ANode)
{
    ++GroupDepth;
    DisableAlign();
    try {
        inherited::LayoutLoad(ANode);
        TZOLDockGroupLayout NewLayout = FLayout;
        if (ReadEnum(ANode, u"layout", NewLayout)) SetLayout(NewLayout);
        for (Integer I = 0; I < ANode->Count(); ++I) {
            TZOLXMLNode* Element = ANode->Nodes(I);
            TZOLDockControl* Child = nullptr;
            if (Element->Attributes()->Contains(u"name")) {
                const UnicodeString Name = Element->Attributes()->GetValue(u"name");
                // A layout creates no panels; it places those the owner already has. An unknown
                // name, a missing owner or a panel that is pinned at this moment drops the item.
                auto* Panel = Owner() ? dynamic_cast<TZOLDockPanel*>(Owner()->FindComponent(Name)) : nullptr;
                if (!Panel || Panel->SideBar()) continue;
                Panel->SetParent(this);
                Child = Panel;
            } else {
                // The outermost group runs at depth 1, so the group at depth 64 still loads its
                // panels but skips the groups inside it. This bounds the recursion for any
                // document.
                if (GroupDepth >= MaxGroupDepth) continue;
                auto* Group = TZOLDockGroup::Create(Owner());
                try {
                    const UnicodeString ID = Element->Attributes()->GetValue(u"id", Group->Name());
                    // The stored name is taken only while no other component of the owner has it.
                    // Side bar tabs find their home group by this name later in the load.
                    if (!Owner() || !Owner()->FindComponent(ID)) Group->SetName(ID);
                } catch (const EComponentError&) {
                    // An unusable name: the group keeps the one it was given.
                }
                Group->SetParent(this);
                Group->SetStyle(Style());
                Child = Group;
            }
            Child->LayoutLoad(Element);
            SetChildOrder(Child, I);
        }
        // The old index belonged to the children before the load. The stored one refers to those
        // just placed, so it is applied after the loop.
        FActiveControlIndex = -1;
        SetActiveControlIndex(ANode->Attributes()->GetValueAsInteger(u"idx", -1));
        Perform(CM_DOCKING_VISIBILITYCHANGED, Visible(), LPARAM(this));
    } catch (...) {
        EnableAlign();
        --GroupDepth;
        throw;
    }
    EnableAlign();
    --GroupDepth;
}

// ---- Panel ----

void TZOLDockPanel::LayoutSave(TZOLXMLNode* ANode)
{
    // The name is the only key by which LayoutLoad can find the panel again, so a nameless panel
    // stops the whole save.
    if (Name().empty()) throw EInvalidOperation(ClassName() + u".Name must be set!");
    ANode->Attributes()->Add(u"name", Name());
    inherited::LayoutSave(ANode);
    if (!Visible()) ANode->Attributes()->AddInteger(u"visible", 0);
}

void TZOLDockPanel::LayoutLoad(TZOLXMLNode* ANode)
{
    inherited::LayoutLoad(ANode);
    // The value is applied even when the attribute is absent, which brings back panels that
    // ResetLayout has hidden.
    SetVisible(ANode->Attributes()->GetValueAsBoolean(u"visible", true));
}

// ---- Floating form ----

void TZOLFloatDockForm::LayoutSave(TZOLXMLNode* ANode)
{
    FGroup->LayoutSave(ANode);
    ANode->Attributes()->SetValueAsRect(u"pos", zoUnscaleRectByDpi(BoundsRect(), CurrentPPI()));
    ANode->Attributes()->AddBoolean(u"visible", Visible());
}

void TZOLFloatDockForm::LayoutLoad(TZOLXMLNode* ANode)
{
    TRect R = ANode->Attributes()->GetValueAsRect(u"pos");
    R = Rect(Clamped(R.Left), Clamped(R.Top), Clamped(R.Right), Clamped(R.Bottom));
    const Integer DPI = zoGetMonitorDpi(R.CenterPoint());
    // The form takes the DPI of the target monitor before its bounds are set, and the rectangle is
    // scaled by that same DPI: 100, 100, 500, 400 becomes 150, 150, 750, 600 at 144 DPI.
    if (DPI != CurrentPPI()) ChangeDpi(DPI, nullptr);
    R = zoScaleRectByDpi(R, DPI);
    // A form is never larger than its monitor, whatever the document says.
    TZOLMonitorInfo Monitor;
    MonitorGetByPoint(Monitor, R.CenterPoint());
    R.Right = R.Left + std::clamp(R.Width(), 0, Monitor.Bounds.Width());
    R.Bottom = R.Top + std::clamp(R.Height(), 0, Monitor.Bounds.Height());
    SetBoundsRect(R);
    FGroup->LayoutLoad(ANode);
    FGroup->SetAlign(TAlign::alClient);
    FGroup->SetVisible(true);
    SetVisible(ANode->Attributes()->GetValueAsBoolean(u"visible", false));
}

// ---- Side bars ----

void TZOLDockSiteSideBar::LayoutSave(TZOLXMLNode* ANode)
{
    TZOLDockSite* Site = FSideBars->Site();
    for (TZOLDockSiteSideBarTab* Tab : FTabs) {
        TZOLXMLNode* Item = ANode->Add(u"item");
        Item->Attributes()->AddInteger(u"idx", Site->IndexOf(Tab->Control()));
        TZOLXMLNode* Pos = Item->Add(u"pos");
        if (Tab->Group() && !Tab->Group()->Name().empty())
            Pos->Attributes()->Add(u"id", Tab->Group()->Name());
        Pos->Attributes()->AddInteger(u"idx", Tab->Index);
        // The align to restore is the tab's, since Pin has set the control's own align to
        // alCustom.
        WriteEnum(Pos, u"align", Tab->Align);
    }
}

void TZOLDockSiteSideBar::LayoutLoad(TZOLXMLNode* ANode)
{
    TZOLDockSite* Site = FSideBars->Site();
    for (Integer I = 0; I < ANode->Count(); ++I) {
        TZOLXMLNode* Item = ANode->Nodes(I);
        const Integer Index = Item->Attributes()->GetValueAsInteger(u"idx", -1);
        if (Index < 0 || Index >= Site->DockControlCount()) continue;
        TZOLDockControl* Control = Site->DockControls(Index);
        if (Control->SideBar()) continue;
        Control->SetSideBar(this);
        // SetSideBar runs Pin, which appends the new tab, so the last tab is the one just made.
        // Pin recorded the site as its home; the pos element replaces that with the saved place.
        TZOLDockSiteSideBarTab* Tab = FTabs.back();
        TZOLXMLNode* Pos = FirstElement(Item);
        if (!Pos) continue;
        ReadEnum(Pos, u"align", Tab->Align);
        Tab->Index = Pos->Attributes()->GetValueAsInteger(u"idx", 0);
        TComponent* Home =
            Site->Owner() ? Site->Owner()->FindComponent(Pos->Attributes()->GetValue(u"id")) : nullptr;
        auto* Group = dynamic_cast<TZOLDockGroup*>(Home);
        // A home inside the pinned control itself could never take it back.
        Tab->SetGroup(Group && !IsChildOrSelf(Control, Group) ? Group : nullptr);
    }
}

// ---- Site ----

void TZOLDockSite::LayoutSave(TZOLXMLDocument* ADocument)
{
    ADocument->Clear();
    TZOLXMLNode* Root = ADocument->Add(u"docking");
    LayoutSave(Root->Add(u"embedded"));
    if (!FFloatForms.empty()) {
        TZOLXMLNode* Float = Root->Add(u"float");
        for (TZOLFloatDockForm* Form : FFloatForms)
            Form->LayoutSave(Float->Add(u"item"));
    }
    // All four bars are written, empty ones too, because LayoutLoad matches items to sides by
    // position.
    TZOLXMLNode* SideBar = Root->Add(u"sideBar");
    for (Integer Side = 0; Side < 4; ++Side)
        FSideBars->Bars(Side)->LayoutSave(SideBar->Add(u"item"));
}

void TZOLDockSite::LayoutLoad(TZOLXMLDocument* ADocument)
{
    TZOLXMLNode* Root = ADocument->FindNode(u"docking");
    // A document without the docking element changes nothing, as this return comes before
    // ResetLayout.
    if (!Root) return;
    DisableAlign();
    try {
        ResetLayout();
        if (TZOLXMLNode* Embedded = Root->FindNode(u"embedded")) LayoutLoad(Embedded);
        if (TZOLXMLNode* Float = Root->FindNode(u"float"))
            for (Integer I = 0; I < Float->Count(); ++I) {
                auto* Form = TZOLFloatDockForm::Create(this);
                Form->LayoutLoad(Float->Nodes(I));
                Form->Perform(CM_DOCKING_PACK);
            }
        // Side bars come last: their items refer to children of the site by index and to home
        // groups by name, and such a group may sit in a floating form loaded just above.
        if (TZOLXMLNode* SideBar = Root->FindNode(u"sideBar"))
            for (Integer Side = 0; Side < std::min(SideBar->Count(), 4); ++Side)
                FSideBars->Bars(Side)->LayoutLoad(SideBar->Nodes(Side));
        Perform(CM_DOCKING_PACK);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TZOLDockSite::LayoutSave(const UnicodeString& AFileName)
{
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    LayoutSave(Document.get());
    // The document is complete before the file is written, so an exception from a nameless panel
    // leaves an existing file as it was.
    Document->SaveToFile(AFileName);
}

void TZOLDockSite::LayoutLoad(const UnicodeString& AFileName)
{
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::CreateFromFile(AFileName));
    LayoutLoad(Document.get());
}

void TZOLDockSite::ResetLayout()
{
    // Pinned controls come back first, so that the document alone decides what is pinned.
    for (Integer Side = 0; Side < 4; ++Side)
        while (FSideBars->Bars(Side)->TabCount() > 0)
            FSideBars->Bars(Side)->Tabs(0)->Control()->SetSideBar(nullptr);
    // The panels are gathered first and moved afterwards, since SetParent changes the very child
    // lists that Collect walks.
    std::vector<TZOLDockPanel*> Panels;
    const auto Collect = [&](auto&& ASelf, TZOLDockGroup* AGroup) -> void {
        for (Integer I = 0, Count = AGroup->DockControlCount(); I < Count; ++I) {
            TZOLDockControl* C = AGroup->DockControls(I);
            if (auto* Panel = dynamic_cast<TZOLDockPanel*>(C))
                Panels.push_back(Panel);
            else if (auto* Group = dynamic_cast<TZOLDockGroup*>(C))
                ASelf(ASelf, Group);
        }
    };
    Collect(Collect, this);
    for (TZOLFloatDockForm* Form : FFloatForms)
        if (Form->Group()) Collect(Collect, Form->Group());
    for (TZOLDockPanel* Panel : Panels) {
        Panel->SetParent(this);
        // Panels the document does not mention stay hidden on the site.
        Panel->SetVisible(false);
    }
    for (Integer I = DockControlCount() - 1; I >= 0; --I)
        if (auto* Group = dynamic_cast<TZOLDockGroup*>(DockControls(I))) delete Group;
    // The loop ends only because a form leaves FFloatForms when it is deleted.
    while (!FFloatForms.empty())
        delete FFloatForms.back();
}
