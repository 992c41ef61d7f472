#include "OVIXOptionsDialogClassesUI.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Background.h"

#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.Utils.Shell.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.TreeList.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Strings.h"
#include "UI.Application.h"
#include "Graphics.Canvas.h"
#include "UI.Windows.h"

#include <algorithm>

RTL_REGISTER_CLASS(TOVIXOptionsMenuItem);
RTL_REGISTER_CLASS(TOVIXOptionsDialogFrameContainer);
RTL_REGISTER_CLASS(TOVIXOptionsMenu);
RTL_REGISTER_CLASS(TOVIXOptionsMenuUIInsightAdapter);
RTL_REGISTER_CLASS(TOVIXOptionsMenuItemUIInsightAdapter);
RTL_REGISTER_CLASS(TOVIXOptionsCustomForm);

namespace {

const bool Registered = [] {
    TZOLUIInsight::Register(TOVIXOptionsMenu::StaticClass(), ClassOf<TOVIXOptionsMenuUIInsightAdapter>());
    TZOLUIInsight::Register(TOVIXOptionsMenuItem::StaticClass(), ClassOf<TOVIXOptionsMenuItemUIInsightAdapter>());
    return true;
}();

// The frame's name, "none" when it gives none.
UnicodeString FrameCaption(TOVIXOptionsDialogFrameInfo* AInfo)
{
    IOVIXString* Name = nullptr;
    if (ApiSucceeded(AInfo->Frame->GetName(&Name)) && Name) {
        const UnicodeString Text = IOVIXStringToText(TInterfacePtr<IOVIXString>::Attach(Name).get());
        if (!Text.empty()) return Text;
    }
    return u"none";
}

struct TPendingNode
{
    TOVIXOptionsDialogFrameInfo* Info;
    UnicodeString Caption;
};

TOVIXOptionsMenu* MenuOf(TZOLTreeListNode* ANode)
{
    auto* SubClass = dynamic_cast<TZOLCompoundControlSubClass*>(ANode->TreeList()->GetObject());
    return SubClass ? dynamic_cast<TOVIXOptionsMenu*>(SubClass->Container()->GetControl()) : nullptr;
}

} // namespace

// ---- TOVIXOptionsDialogFrameContainer ----

TOVIXOptionsDialogFrameContainer::TOVIXOptionsDialogFrameContainer(TComponent* AOwner) : TZOLPanel(AOwner)
{
    SetBorders({});
}

void TOVIXOptionsDialogFrameContainer::AlignControls(TControl*, TRect&)
{
    const Integer W = ClientWidth();
    const Integer H = ClientHeight();
    for (Integer I = 0; I < ControlCount(); ++I) Controls(I)->SetBounds(0, 0, W, H);
    if (!HandleAllocated()) return;
    for (HWND Child = GetWindow(Handle(), GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT))
        if (!FindControl(Child)) (void)MoveWindow(Child, 0, 0, W, H, true);
}

// ---- TOVIXOptionsMenu ----

TOVIXOptionsMenu::TOVIXOptionsMenu(TComponent* AOwner) : TZOLCustomTreeList(AOwner) {}

void TOVIXOptionsMenu::AfterConstruction()
{
    inherited::AfterConstruction();
    TZOLTreeListSubClass* Tree = SubClass();
    Tree->SetOnGetNodeClass(TZOLTreeListGetNodeClassEvent(this, &TOVIXOptionsMenu::GetNodeClass));
    Tree->OnFocusedNodeChanged = TNotifyEvent(this, &TOVIXOptionsMenu::FocusedNodeChanged);
    Tree->OnGetNodeCellStyle = TZOLTreeListGetNodeCellStyleEvent(this, &TOVIXOptionsMenu::GetNodeCellStyle);
    Tree->OnCustomDrawNodeCellValue =
        TZOLTreeListCustomDrawNodeCellEvent(this, &TOVIXOptionsMenu::DrawNodeCellValue);
    Columns()->Add(u"");
    OptionsView()->Columns()->SetVisible(false);
    OptionsView()->Columns()->SetAutoWidth(true);
    OptionsView()->SetBorders({});
    OptionsView()->Nodes()->SetGridLines({});
    OptionsView()->Nodes()->SetHeight(17);
}

void TOVIXOptionsMenu::GetNodeClass(TObject*, TZOLTreeListNodeClass& AClass)
{
    AClass = ClassOf<TOVIXOptionsMenuItem>();
}

void TOVIXOptionsMenu::Initialize(TOVIXOptionsDialogFrames* AFrames, TWinControl* AContainer, Integer AActivePage)
{
    FFrames = AFrames;
    FContainer = AContainer;
    Rebuild(AActivePage);
}

void TOVIXOptionsMenu::Rebuild(Integer AActivePage)
{
    if (!FFrames || !FContainer) return;
    FContainer->DisableAlign();
    try {
        FFrames->CreateWindows(FContainer);
        FFrames->BroadcastDpi(CurrentPPI());
    } catch (...) {
        FContainer->EnableAlign();
        throw;
    }
    FContainer->EnableAlign();
    FContainer->Realign();
    BuildNodes(AActivePage);
}

void TOVIXOptionsMenu::RefreshCaptions()
{
    if (!FFrames) return;
    const TOVIXOptionsMenuItem* Focused = FocusedItem();
    BuildNodes(Focused && Focused->FrameInfo ? Focused->FrameInfo->ID : -1);
}

void TOVIXOptionsMenu::BuildNodes(Integer AActivePage)
{
    TZOLTreeListSubClass* Tree = SubClass();
    FBuilding = true;
    Tree->BeginUpdate();
    try {
        RootNode()->DeleteChildren();
        // Children in caption order; the top level in registration order.
        const auto AddSorted = [](TZOLTreeListNode* AParent, std::vector<TPendingNode>& ANodes) {
            std::stable_sort(ANodes.begin(), ANodes.end(), [](const TPendingNode& A, const TPendingNode& B) {
                return CompareText(A.Caption, B.Caption) < 0;
            });
            for (TPendingNode& Pending : ANodes) {
                auto* Item = static_cast<TOVIXOptionsMenuItem*>(AParent->AddChild());
                Item->FrameInfo = Pending.Info;
                Item->SetValue(0, Pending.Caption);
            }
        };
        std::vector<std::pair<TOVIXOptionsMenuItem*, std::vector<TPendingNode>>> Groups;
        std::vector<TPendingNode> Extensions;
        TOVIXOptionsMenuItem* ExtensionsParent = nullptr;
        for (Integer I = 0; I < FFrames->Count(); ++I) {
            TOVIXOptionsDialogFrameInfo* Info = FFrames->Items(I);
            if (!Info->OwnFrame()) {
                Extensions.push_back({Info, FrameCaption(Info)});
            } else if (!Info->IsChild || Groups.empty()) {
                auto* Item = static_cast<TOVIXOptionsMenuItem*>(RootNode()->AddChild());
                Item->FrameInfo = Info;
                Item->SetValue(0, FrameCaption(Info));
                Groups.push_back({Item, {}});
                if (Info->ID == OVIXOptionsExtensionsPageID && !ExtensionsParent) ExtensionsParent = Item;
            } else {
                Groups.back().second.push_back({Info, FrameCaption(Info)});
            }
        }
        for (auto& [Parent, Children] : Groups) {
            if (Parent == ExtensionsParent) Children.insert(Children.end(), Extensions.begin(), Extensions.end());
            AddSorted(Parent, Children);
        }
        RootNode()->ExpandCollapseChildren(true, true);
        TZOLTreeListNode* Active = FindItem(AActivePage);
        if (!Active) Active = RootNode()->GetChildrenCount() ? RootNode()->GetChild(0) : nullptr;
        SetFocusedNode(Active);
    } catch (...) {
        Tree->EndUpdate();
        FBuilding = false;
        throw;
    }
    Tree->EndUpdate();
    FBuilding = false;
    ShowFocusedPage();
}

TOVIXOptionsMenuItem* TOVIXOptionsMenu::FindItem(Integer AID) const
{
    TOVIXOptionsMenuItem* Found = nullptr;
    const std::function<void(TZOLTreeListNode*)> Walk = [&](TZOLTreeListNode* AParent) {
        for (Integer I = 0; I < AParent->GetChildrenCount() && !Found; ++I) {
            auto* Item = static_cast<TOVIXOptionsMenuItem*>(AParent->GetChild(I));
            if (Item->FrameInfo && Item->FrameInfo->ID == AID)
                Found = Item;
            else
                Walk(Item);
        }
    };
    Walk(RootNode());
    return Found;
}

void TOVIXOptionsMenu::ShowFocusedPage()
{
    if (!FFrames) return;
    const TOVIXOptionsMenuItem* Focused = FocusedItem();
    TOVIXOptionsDialogFrameInfo* Shown = Focused ? Focused->FrameInfo : nullptr;
    // Hide first, so that a page never shows together with another one.
    for (Integer Pass = 0; Pass < 2; ++Pass)
        for (Integer I = 0; I < FFrames->Count(); ++I) {
            TOVIXOptionsDialogFrameInfo* Info = FFrames->Items(I);
            if (!Info->Handle || (Info == Shown) != (Pass == 1)) continue;
            if (TOVIXOptionsDialogFrame* Own = Info->OwnFrame()) {
                if (Own->Window()) Own->Window()->SetVisible(Pass == 1);
            } else {
                (void)ShowWindow(Info->Handle, Pass == 1 ? SW_SHOW : SW_HIDE);
            }
        }
    if (OnPageChanged) OnPageChanged(this);
}

void TOVIXOptionsMenu::FocusedNodeChanged(TObject*)
{
    if (!FBuilding) ShowFocusedPage();
}

void TOVIXOptionsMenu::GetNodeCellStyle(TObject*, TZOLTreeListNode* ANode, TZOLTreeListColumn*,
                                        TFontStyles& AFontStyles, TAlignment&)
{
    if (ANode->Parent() == RootNode()) AFontStyles.Include(TFontStyle::fsBold);
}

void TOVIXOptionsMenu::DrawNodeCellValue(TObject*, TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData, bool&)
{
    if (AData.Node->GetHasChildren()) return;
    const Integer Size = zoScaleByDpi(BulletSize, CurrentPPI());
    TColor Color = AData.Node->Parent() == RootNode() ? BulletTopLevel : BulletChild;
    TZOLColors::ApplyColorSchema(Color, TZOLApplication::ColorSchema());
    TRect Bullet = Bounds(AData.Bounds.Left, AData.Bounds.Top + (AData.Bounds.Height() - Size) / 2, Size, Size);
    // The value's text is drawn with the brush as it was: a solid one would fill behind it.
    const TColor Saved = ACanvas->GetBrush()->GetColor();
    const TBrushStyle SavedStyle = ACanvas->GetBrush()->GetStyle();
    ACanvas->GetBrush()->SetColor(Color);
    ACanvas->FillRect(Bullet);
    ACanvas->GetBrush()->SetColor(Saved);
    ACanvas->GetBrush()->SetStyle(SavedStyle);
    AData.Bounds.Left += Size * 2;
}

// ---- Search adapters ----

void TOVIXOptionsMenuUIInsightAdapter::AddChildren(TObject* AObject, TZOLUIInsightSearchQueueBuilder* ABuilder) const
{
    auto* Menu = static_cast<TOVIXOptionsMenu*>(AObject);
    for (Integer I = 0; I < Menu->RootNode()->GetChildrenCount(); ++I) ABuilder->Add(Menu->RootNode()->GetChild(I));
}

bool TOVIXOptionsMenuItemUIInsightAdapter::GetCaption(TObject* AObject, UnicodeString& AText) const
{
    AText = static_cast<TOVIXOptionsMenuItem*>(AObject)->Caption();
    return !AText.empty();
}

void TOVIXOptionsMenuItemUIInsightAdapter::AddChildren(TObject* AObject, TZOLUIInsightSearchQueueBuilder* ABuilder) const
{
    auto* Item = static_cast<TOVIXOptionsMenuItem*>(AObject);
    if (TOVIXOptionsDialogFrameInfo* Info = Item->FrameInfo; Info && Info->Handle)
        if (TWinControl* Window = FindControl(Info->Handle)) ABuilder->AddChildren(Window);
    for (Integer I = 0; I < Item->GetChildrenCount(); ++I) ABuilder->Add(Item->GetChild(I));
}

bool TOVIXOptionsMenuItemUIInsightAdapter::AreChildrenVisible(TObject* AObject) const
{
    auto* Item = static_cast<TOVIXOptionsMenuItem*>(AObject);
    TOVIXOptionsMenu* Menu = MenuOf(Item);
    if (!Menu) return true;
    Menu->SetFocusedNode(Item);
    Application()->ProcessMessages();
    return Menu->FocusedNode() == Item;
}

// ---- TOVIXOptionsCustomForm ----

void TOVIXOptionsCustomForm::AfterCreate()
{
    inherited::AfterCreate();
    const Integer Dpi = CurrentPPI();
    Background = TOVIXBackground::Create(this);
    Background->SetName(u"Background");
    Background->SetAlign(TAlign::alClient);
    Background->SetMenuAreaWidth(226);
    Background->SetShowSearchBox(true);
    Background->OnResourceChanged = TNotifyEvent(this, &TOVIXOptionsCustomForm::BackgroundResourceChanged);
    Background->SetParent(this);

    Menu = TOVIXOptionsMenu::Create(this);
    Menu->SetName(u"Menu");
    Menu->SetAlign(TAlign::alLeft);
    Menu->SetWidth(zoScaleByDpi(212, Dpi));
    Menu->SetAlignWithMargins(true);
    Menu->Margins()->SetAll(0);
    Menu->SetParent(Background);

    lbProfile = TZOLLabel::Create(this);
    lbProfile->SetName(u"lbProfile");
    lbProfile->SetCursor(crHandPoint);
    lbProfile->SetAutoSize(true);
    lbProfile->OnHyperlink = TZOLHyperlinkEvent(this, &TOVIXOptionsCustomForm::lbProfileHyperlink);
    lbProfile->SetParent(Background);

    Container = TOVIXOptionsDialogFrameContainer::Create(this);
    Container->SetName(u"Container");
    Container->SetAlign(TAlign::alClient);
    Container->Margins()->SetLeft(12);
    Container->SetAlignWithMargins(true);
    Container->SetParent(Background);
    BackgroundResourceChanged(Background);
}

void TOVIXOptionsCustomForm::AfterConstruction()
{
    inherited::AfterConstruction();
    BackgroundResourceChanged(Background);
}

void TOVIXOptionsCustomForm::BackgroundResourceChanged(TObject*)
{
    if (!Menu || !Background->Resources()) return;
    const TColor Color = Background->Resources()->MenuArea();
    for (TZOLResourceColor* Resource :
         {Menu->Style()->BackgroundColor(), Menu->Style()->RowColor1(), Menu->Style()->RowColor2()})
        Resource->SetAsColor(Color);
}

void TOVIXOptionsCustomForm::lbProfileHyperlink(TObject*, const UnicodeString& AURL, bool& AHandled)
{
    AHandled = true;
    (void)ShellOpen(AURL, {});
}
