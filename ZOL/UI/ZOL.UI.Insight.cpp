/*
 * Runs a search box that rests as a square icon, widens into an edit on focus, lists matching
 * texts and frames the control picked. Typing opens the drop-down, whose preparation collects
 * candidates and hangs them on list nodes; drawing and picking read them back from there. A pick
 * travels through two posted WM_USER messages: the first carries a copy of the candidate, the
 * second the target found from it, over which the highlight window is placed. Sizing, painting,
 * cursor and mouse handling go by FExpanded, which ApplyState changes.
 */
#include "ZOL.UI.Insight.h"

#include "ZOL.Threading.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.TreeList.ViewInfo.h"
#include "ZOL.Utils.DPIAware.h"

#include "Graphics.DrawText.h"
#include "Graphics.Regions.h"
#include "UI.Forms.h"
#include "UI.MessageQueue.h"
#include "UI.Input.h"
#include "UI.Painting.h"
#include "UI.Timers.h"

#include "RTL.Exceptions.h"
#include "RTL.Format.h"
#include "RTL.Properties.h"

#include <algorithm>

RTL_REGISTER_CLASS(TZOLUIInsightHighlightWindow);
RTL_DEFINE_CLASS(TZOLUIInsightSearchResults);

RTL_PUBLISH(TZOLUIInsightSearchBox)
{
    using C = TZOLUIInsightSearchBox;
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Mode", &C::Mode, &C::SetMode).Default(TZOLUIInsightSearchEditMode::isemIcon);
    P.Property(u"StyleIcon", &C::StyleIcon, &C::SetStyleIcon);
    P.Property(u"StyleResults", &C::StyleResults, &C::SetStyleResults);
    P.Property(u"StyleResultsScrollBox", &C::StyleResultsScrollBox, &C::SetStyleResultsScrollBox);
    P.Property(u"TabStop", &C::TabStop, &C::SetTabStop).Stored(false);
    P.Property(u"WidthEdit", &C::WidthEdit, &C::SetWidthEdit).Default(C::DefaultWidthEdit);
    P.Property(u"OnSearchQuery", &C::OnSearchQuery, &C::OnSearchQuery);
}

namespace {

bool HasState(const TComponent* AComponent, TComponentStateItem AItem)
{
    return AComponent->ComponentState().Contains(AItem);
}

Cardinal Ticks()
{
    return Cardinal(GetTimerClock());
}

void SetCanvasTextColor(TCanvas* ACanvas, TAlphaColor AColor)
{
    ACanvas->GetFont()->SetColor(zoAlphaColorToColor(AColor));
}

// DT_NOPREFIX draws an ampersand in a result as a plain character instead of underlining the next
// one.
constexpr Cardinal SingleLineFlags = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;

// A search edit's text is what is being searched for, never a result; its hint still is one.
class TZOLSearchEditUIInsightAdapter final : public TZOLUIInsightAdapterControl
{
    RTL_CLASS(TZOLSearchEditUIInsightAdapter, TZOLUIInsightAdapterControl)
public:
    TZOLSearchEditUIInsightAdapter() = default;

    [[nodiscard]] bool GetCaption(TObject*, UnicodeString& AText) const override
    {
        AText.clear();
        return false;
    }
};

RTL_REGISTER_CLASS(TZOLSearchEditUIInsightAdapter);

const bool Registered = [] {
    TZOLUIInsight::Register(TZOLSearchEdit::StaticClass(), ClassOf<TZOLSearchEditUIInsightAdapter>());
    return true;
}();

} // namespace

// ---- TZOLUIInsightHighlightWindow ----

TZOLUIInsightHighlightWindow::TZOLUIInsightHighlightWindow(TComponent* AOwner) : TZOLCustomControl(AOwner)
{
    SetVisible(false);
    SetColor(clRed);
}

void TZOLUIInsightHighlightWindow::BoundsChanged()
{
    TZOLCustomControl::BoundsChanged();
    UpdateRegion();
}

void TZOLUIInsightHighlightWindow::UpdateRegion()
{
    if (!HandleAllocated()) return;
    const Integer Frame = zoScaleByDpi(2, CurrentPPI());
    const TRect R = ClientRect();
    // The window is cut down to a frame, so the control under it shows through the middle. With
    // Frame 2, a client area of 100 by 40 loses the rectangle from (2, 2) to (98, 38).
    HRGN Outer = CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
    HRGN Inner = CreateRectRgn(R.Left + Frame, R.Top + Frame, R.Right - Frame, R.Bottom - Frame);
    CombineRgn(Outer, Outer, Inner, RGN_DIFF);
    DeleteObject(Inner);
    // The system owns the region once it is set, so Outer is not deleted here, unlike Inner.
    SetWindowRgn(Handle(), Outer, true);
}

void TZOLUIInsightHighlightWindow::CMShowingChanged(TMessage& Message)
{
    TZOLCustomControl::CMShowingChanged(Message);
    if (!HandleAllocated()) return;
    if (Showing()) {
        UpdateRegion();
        FShownAt = Ticks();
        // Capture brings clicks from elsewhere in the application here as well, so they also end
        // the highlight.
        SetCapture(Handle());
    } else if (GetCapture() == Handle()) {
        ReleaseCapture();
    }
}

void TZOLUIInsightHighlightWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TZOLCustomControl::MouseDown(Button, Shift, X, Y);
    SetVisible(false);
}

void TZOLUIInsightHighlightWindow::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TZOLCustomControl::MouseMove(Shift, X, Y);
    // With the mouse captured, moves outside arrive too and are ignored. Moves within KeepTime are
    // ignored so that a highlight opening under the pointer does not vanish at once. The unsigned
    // difference survives a wrap of the counter: from 0xFFFFFF00 to 0x100 it is 0x200, or 512.
    if (ClientRect().Contains({X, Y}) && Ticks() - FShownAt >= KeepTime) SetVisible(false);
}

void TZOLUIInsightHighlightWindow::WMCancelMode(TMessage& Message)
{
    TZOLCustomControl::WMCancelMode(Message);
    SetVisible(false);
}

void TZOLUIInsightHighlightWindow::WMGetDlgCode(TMessage& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

// ---- TZOLUIInsightSearchResults ----

TZOLUIInsightSearchResults::TZOLUIInsightSearchResults(TComponent* AOwner)
    : TZOLBasicComboBoxDropDown(AOwner), FPathFont(TFont::Create()), FEmptyCanvas(TControlCanvas::Create(this))
{
    auto* Box = static_cast<TZOLUIInsightSearchBox*>(ComboBox());
    Constraints()->SetMinWidth(MinWidth);
    FPathFont->Assign(Font());
    FPathFont->SetSize(Font()->GetSize() - 1);
    zoUpdating(*List(), [&] {
        List()->SetStyle(Box->StyleResults());
        List()->SetStyleScrollBox(Box->StyleResultsScrollBox());
        List()->OnCustomDrawNode =
            TZOLTreeListCustomDrawNodeEvent(this, &TZOLUIInsightSearchResults::ListCustomDrawNode);
        const Integer Height = zoMeasureText(Font(), u"Qq").cy + zoMeasureText(FPathFont, u"Qq").cy;
        // The text heights are measured in pixels of the current DPI and brought back to 96 DPI:
        // 57 pixels at 144 DPI give 38, plus 6 makes 44. Of the 6, 4 go to the insets that
        // ListCustomDrawNode leaves above and below the two lines.
        List()->OptionsView()->Nodes()->SetHeight(MulDiv(Height, 96, GetCurrentDpi()) + 6);
    });
}

TZOLUIInsightSearchResults::~TZOLUIInsightSearchResults()
{
    delete FEmptyCanvas;
    delete FPathFont;
}

void TZOLUIInsightSearchResults::BeforeDestruction()
{
    TZOLMainThread::Unsubscribe(this);
    TZOLBasicComboBoxDropDown::BeforeDestruction();
}

Integer TZOLUIInsightSearchResults::CalculateHeight()
{
    const Integer Height = TZOLBasicComboBoxDropDown::CalculateHeight();
    if (List()->Content()->RowCells()->Count() > 0) return Height;
    // An empty list gets room for one more row, so that the text drawn by PaintWindow fits.
    return Height + List()->Content()->GetNodeHeight();
}

void TZOLUIInsightSearchResults::PaintWindow(HDC DC)
{
    TZOLBasicComboBoxDropDown::PaintWindow(DC);
    if (!List() || List()->Content()->RowCells()->Count() > 0) return;
    FEmptyCanvas->PaintOn(DC, [this] {
        TCanvas* Canvas = FEmptyCanvas;
        Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
        Canvas->GetFont()->Assign(FPathFont);
        SetCanvasTextColor(Canvas, List()->Style()->RowColorDisabledText()->GetValue());
        TRect R = ClientRect();
        zoDrawText(Canvas, R, TZOLDialogsStrs::SearchNoResults(), SingleLineFlags | DT_CENTER | DT_VCENTER);
    });
}

void TZOLUIInsightSearchResults::ListCustomDrawNode(TObject*, TCanvas* ACanvas, const TRect& R,
                                                    TZOLTreeListNode* ANode, bool& AHandled)
{
    // Data is set by PrepareDropDownList and points into the search box's candidate list. A node
    // without a candidate returns before AHandled is set.
    auto* Candidate = static_cast<TZOLUIInsightCandidate*>(ANode->Data);
    if (!Candidate) return;
    AHandled = true;
    const Integer Indent = Scale(2);
    const TRect Cell(R.Left + Indent, R.Top + Indent, R.Right - Indent, R.Bottom - Indent);
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    // Taken before the path font is assigned, which overwrites the color. A selected row draws its
    // location in this color too.
    const TColor TextColor = ACanvas->GetFont()->GetColor();
    TRect Line = Cell;
    zoDrawText(ACanvas, Line, Candidate->Text(), SingleLineFlags | DT_TOP);
    ACanvas->GetFont()->Assign(FPathFont);
    if (ANode->Selected())
        ACanvas->GetFont()->SetColor(TextColor);
    else
        SetCanvasTextColor(ACanvas, List()->Style()->RowColorDisabledText()->GetValue());
    Line = Cell;
    zoDrawText(ACanvas, Line, Candidate->Location(), SingleLineFlags | DT_BOTTOM);
}

// ---- TZOLUIInsightSearchBox ----

TZOLUIInsightSearchBox::TZOLUIInsightSearchBox(TComponent* AOwner)
    : TZOLSearchEdit(AOwner), FCandidates(TZOLUIInsightCandidates::Create()),
      FStyleIcon(TZOLStyleButton::Create(static_cast<TPersistent*>(this))),
      FStyleResults(TZOLStyleTreeList::Create(static_cast<TPersistent*>(this))),
      FStyleResultsScrollBox(TZOLStyleScrollBox::Create(static_cast<TPersistent*>(this)))
{
    FCandidates->SetCapacity(CandidatesCapacity);
    SetBounds(Left(), Top(), 25, 25);
    SetTabStop(false);
    Editor()->SetOption(TZOLEditSubClass::eoInputEnabled, false);
    SetTransparent(true);
    if (AOwner && HasState(AOwner, TComponentStateItem::csDesigning) &&
        !HasState(AOwner, TComponentStateItem::csLoading))
        FCaption = u"\U0001F4A1";
}

TZOLUIInsightSearchBox::~TZOLUIInsightSearchBox()
{
    delete FStyleResultsScrollBox;
    delete FStyleResults;
    delete FStyleIcon;
    delete FCandidates;
}

void TZOLUIInsightSearchBox::SetCaption(const UnicodeString& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    Invalidate();
}

void TZOLUIInsightSearchBox::SetMode(TZOLUIInsightSearchEditMode Value)
{
    FMode = Value;
    SetTabStop(FMode == TZOLUIInsightSearchEditMode::isemEdit);
    ApplyState(FMode);
}

void TZOLUIInsightSearchBox::SetWidthEdit(Integer Value)
{
    Value = std::max(Value, MinWidthEdit);
    if (FWidthEdit == Value) return;
    FWidthEdit = Value;
    if (FExpanded) ApplySize();
}

void TZOLUIInsightSearchBox::ApplyState(TZOLUIInsightSearchEditMode AState)
{
    const bool Edit = AState == TZOLUIInsightSearchEditMode::isemEdit;
    Editor()->SetOption(TZOLEditSubClass::eoInputEnabled, Edit);
    SetTransparent(!Edit);
    if (FExpanded == Edit) return;
    // Changed before the calls below, because ApplySize and BoundsChanged read it to choose the
    // width.
    FExpanded = Edit;
    SetDroppedDown(false);
    HideHighlight();
    ApplySize();
    // The cursor depends on FExpanded, and without a mouse move Windows would not ask for it
    // again.
    if (HandleAllocated()) Perform(WM_SETCURSOR, WPARAM(Handle()), HTCLIENT);
    Invalidate();
}

void TZOLUIInsightSearchBox::ApplySize()
{
    const Integer NewWidth = FExpanded ? zoScaleByDpi(FWidthEdit, CurrentPPI()) : Height();
    // A right-anchored box keeps its right edge and grows to the left: Left 275 and Width 25 end
    // at 300, so a new width of 200 gives Left 100.
    const Integer NewLeft = Anchors().Contains(TAnchorKind::akRight) ? Left() + Width() - NewWidth : Left();
    SetBounds(NewLeft, Top(), NewWidth, Height());
}

void TZOLUIInsightSearchBox::BoundsChanged()
{
    TZOLSearchEdit::BoundsChanged();
    // Keeps the icon square when something else resizes it. The nested call stops here, because
    // ApplySize has made the width equal to the height.
    if (!FExpanded && Width() != Height()) ApplySize();
}

void TZOLUIInsightSearchBox::SetTargetDPI(Integer Value)
{
    TZOLSearchEdit::SetTargetDPI(Value);
    FStyleIcon->SetTargetDPI(Value);
    FStyleResults->SetTargetDPI(Value);
    FStyleResultsScrollBox->SetTargetDPI(Value);
}

void TZOLUIInsightSearchBox::HideHighlight()
{
    if (FHighlightWindow) FHighlightWindow->SetVisible(false);
}

void TZOLUIInsightSearchBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLSearchEdit::Notification(AComponent, Operation);
    // The window is owned here but is a child of the target's container and can be destroyed with
    // it. The cleared pointer makes ShowHighlight create another.
    if (Operation == TOperation::opRemove && AComponent == FHighlightWindow) FHighlightWindow = nullptr;
}

// ---- Searching ----

void TZOLUIInsightSearchBox::TextChanged()
{
    HideHighlight();
    TZOLSearchEdit::TextChanged();
}

void TZOLUIInsightSearchBox::DoChange()
{
    // The list opens while there is text and closes when the text is cleared, so the lookup below
    // may find no list.
    SetDroppedDown(FExpanded && !Text().empty());
    if (TZOLBasicDropDownList * List; TryGetDropDownList(List)) List->IncSearch()->SetText(Text());
}

void TZOLUIInsightSearchBox::KeyDown(Word& Key, TShiftState Shift)
{
    // Down searches again for the text already typed when the list is closed. The zeroed key goes
    // no further.
    if (Key == VK_DOWN && !Text().empty() && !DroppedDown()) {
        DoSearch();
        Key = 0;
        return;
    }
    TZOLSearchEdit::KeyDown(Key, Shift);
}

TZOLBasicComboBoxDropDown* TZOLUIInsightSearchBox::CreateListDropDown()
{
    return TZOLUIInsightSearchResults::Create(this);
}

void TZOLUIInsightSearchBox::PrepareDropDownList(TZOLBasicDropDownList* AList)
{
    // Each preparation starts afresh, so the candidates match the controls as they are now. The
    // nodes keep plain pointers to them, so the candidates must outlive those nodes.
    FCandidates->Clear();
    {
        TZOLUIInsightSearchQueueBuilder Builder(FCandidates);
        // A handler replaces the walk of the form. The builder it gets lives on the stack, so it
        // must not keep the pointer.
        if (OnSearchQuery)
            OnSearchQuery(this, &Builder);
        else if (TCustomForm* Form = GetParentForm(this))
            Builder.AddChildren(Form);
    }
    for (TZOLUIInsightCandidate* Candidate : *FCandidates)
        AList->GetRootNode()->AddChildValues({Candidate->Text(), Candidate->Location()})->Data = Candidate;
    TZOLSearchEdit::PrepareDropDownList(AList);
}

void TZOLUIInsightSearchBox::ShowDropDownWindow()
{
    TAlignment Alignment = TAlignment::taLeftJustify;
    if (TWinControl* Container = Parent()) {
        const Integer Room = Container->ClientWidth();
        // The right side is tested first, by the box's right edge. In a parent 400 wide, a box 25
        // wide aligns right at Left 290 (315 > 300), centers at 150 and aligns left at 10.
        if (Left() + Width() > Room * 3 / 4)
            Alignment = TAlignment::taRightJustify;
        else if (Left() >= Room / 4)
            Alignment = TAlignment::taCenter;
    }
    SetDropDownAlignment(Alignment);
    TZOLSearchEdit::ShowDropDownWindow();
}

// ---- Picking a result ----

void TZOLUIInsightSearchBox::PostValue(TZOLTreeListNode* ANode)
{
    auto* Candidate = static_cast<TZOLUIInsightCandidate*>(ANode->Data);
    if (!Candidate || !HandleAllocated()) return;
    // A copy is posted because a new search clears FCandidates, perhaps before the message
    // arrives. FPosted owns the copy, and the address in the message serves to find it again.
    FPosted.emplace_back(Candidate->Clone());
    PostMessage(Handle(), WM_USER, 0, LPARAM(FPosted.back().get()));
}

void TZOLUIInsightSearchBox::HandlePosted(LPARAM AParam)
{
    const auto Found = std::find_if(FPosted.begin(), FPosted.end(),
                                    [&](const auto& Copy) { return LPARAM(Copy.get()) == AParam; });
    if (Found == FPosted.end()) return ShowHighlight(reinterpret_cast<TObject*>(AParam));
    // Moved out before the erase, which invalidates Found and would free the copy. It is released
    // on leaving, even when GetTarget throws.
    const std::unique_ptr<TZOLUIInsightCandidate> Copy = std::move(*Found);
    FPosted.erase(Found);
    if (TObject* Target = Copy->GetTarget()) PostMessage(Handle(), WM_USER, 0, LPARAM(Target));
}

void TZOLUIInsightSearchBox::ShowHighlight(TObject* ATarget)
{
    const TZOLUIInsightAdapter* Adapter = nullptr;
    TRect Bounds;
    TWinControl* Container = nullptr;
    // Fails for a class without adapter and also for a control whose parent is not visible, as
    // GetBounds is false then.
    if (!TZOLUIInsight::FindAdapter(ATarget, Adapter) || !Adapter->GetBounds(ATarget, Bounds, Container))
        throw EInvalidOperation(Format(SZOLUIInsightNotOnScreen, {ATarget->ClassName()}));
    if (!FHighlightWindow) FHighlightWindow = TZOLUIInsightHighlightWindow::Create(this);
    FHighlightWindow->SetBoundsRect(Bounds);
    FHighlightWindow->SetParent(Container);
    FHighlightWindow->SetVisible(true);
    FHighlightWindow->BringToFront();
    // Repeated after the change of parent and the showing, so that the frame ends up on the
    // target's bounds whatever those steps did to it.
    FHighlightWindow->SetBoundsRect(Bounds);
}

void TZOLUIInsightSearchBox::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_USER) {
        // WM_USER ends here and does not reach the inherited handlers, so another use of that
        // number on this window would land in HandlePosted.
        HandlePosted(Message.LParam);
        return;
    }
    TZOLSearchEdit::WndProc(Message);
}

// ---- Icon and edit states ----

// OnEnter and OnExit see the new state.
void TZOLUIInsightSearchBox::CMEnter(TMessage& Message)
{
    // Focus expands the box in either mode, and CMExit takes it back to FMode: an icon shrinks
    // again, an edit stays wide.
    ApplyState(TZOLUIInsightSearchEditMode::isemEdit);
    TZOLSearchEdit::CMEnter(Message);
}

void TZOLUIInsightSearchBox::CMExit(TMessage& Message)
{
    ApplyState(FMode);
    TZOLSearchEdit::CMExit(Message);
}

void TZOLUIInsightSearchBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The icon opens nothing: the focus that the click gives expands it.
    if (!FExpanded) return TZOLCustomTextEdit::MouseDown(Button, Shift, X, Y);
    TZOLSearchEdit::MouseDown(Button, Shift, X, Y);
}

TCursor TZOLUIInsightSearchBox::GetCursor(TPoint P)
{
    return FExpanded ? TZOLSearchEdit::GetCursor(P) : crHandPoint;
}

void TZOLUIInsightSearchBox::MouseEnter()
{
    TZOLSearchEdit::MouseEnter();
    if (!FExpanded) Invalidate();
}

void TZOLUIInsightSearchBox::MouseLeave()
{
    TZOLSearchEdit::MouseLeave();
    if (!FExpanded) Invalidate();
}

void TZOLUIInsightSearchBox::Paint()
{
    if (FExpanded) return TZOLSearchEdit::Paint();
    const TZOLButtonState State = !Enabled()         ? TZOLButtonState::absDisabled
                                  : MouseInControl() ? TZOLButtonState::absHover
                                                     : TZOLButtonState::absNormal;
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    FStyleIcon->Draw(C, R, State, 0);
    C->GetBrush()->SetStyle(TBrushStyle::bsClear);
    C->GetFont()->Assign(Font());
    // The color is set after the font is assigned, since the assignment replaces it.
    C->GetFont()->SetColor(FStyleIcon->GetTextColor(State));
    const Integer Indent = zoScaleByDpi(2, CurrentPPI());
    TRect Text(R.Left + Indent, R.Top + Indent, R.Right - Indent, R.Bottom - Indent);
    zoDrawText(C, Text, FCaption, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}
