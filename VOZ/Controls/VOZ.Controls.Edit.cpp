/*
 * Runs a skin's text input by handing text, selection and caret to an edit engine and painting the
 * result with skin resources. The engine reports edits through OnChange to the virtual
 * TextChanged, which repaints when the texture frame may differ and, in the search box, also
 * notifies bound clients and restarts a timer. When that timer ticks or Enter is pressed, the text
 * goes to the search service held in FService. That pointer is null while no service is linked, so
 * code that uses it checks first or relies on its caller's check.
 */
#include "VOZ.Controls.Edit.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Dialogs.Strings.h"

#include "UI.Input.h"

RTL_DEFINE_CLASS(TVOZEditSubClass);
RTL_PUBLISH(TVOZCustomEdit)
{
    P.Property(u"Text", &TVOZCustomEdit::Text, &TVOZCustomEdit::SetText).Default(UnicodeString());
    P.Property(u"Color", &TVOZCustomEdit::Color, &TVOZCustomEdit::SetColor);
    P.Property(u"HintTextColor", &TVOZCustomEdit::HintTextColor, &TVOZCustomEdit::SetHintTextColor);
    P.Property(u"SelectionColor", &TVOZCustomEdit::SelectionColor, &TVOZCustomEdit::SetSelectionColor);
    P.Property(u"SelectionTextColor", &TVOZCustomEdit::SelectionTextColor,
               &TVOZCustomEdit::SetSelectionTextColor);
    P.Property(u"TextAlign", &TVOZCustomEdit::TextAlign, &TVOZCustomEdit::SetTextAlign)
        .Default(TAlignment::taLeftJustify);
}
RTL_REGISTER_CLASS(TVOZSearchEdit);
RTL_DEFINE_CLASS(TVOZSearchEditBindigns);
RTL_DEFINE_CLASS(TVOZSearchEditServiceCancel);
RTL_DEFINE_CLASS(TVOZSearchEditServiceFocused);
RTL_DEFINE_CLASS(TVOZSearchEditServiceText);

namespace {

// A resource colour that holds a value of its own (not the default-colour marker, not black).
bool HasOwnColor(TAlphaColor AColor)
{
    // The constructor gives the hint colour the value 0x00010203, so a hint colour nobody has set
    // fails this test and the placeholder takes the font's own colour.
    return AColor != claNone && AColor != claDefault && Cardinal(AColor) != 0x00010203;
}

} // namespace

// ---- TVOZEditSubClass ----

TVOZEditSubClass::TVOZEditSubClass(TVOZCustomEdit* AOwner, TZOLStyleEdit* AStyle)
    : TZOLEditSubClass(AOwner, AStyle), FControl(AOwner)
{}

TVOZEditSubClass::~TVOZEditSubClass()
{
    delete Style();
}

void TVOZEditSubClass::PrepareCanvas(TCanvas* Canvas)
{
    // The same font as in PaintText, so the engine's rectangles fit the glyphs that are painted.
    Canvas->SetFont(TVOZFont::GetTempFont(FControl->Font()));
}

TRect TVOZEditSubClass::GetTextMargins()
{
    return TVOZFont::GetTempFont(FControl->Font())->GetShadow()->GetExtends();
}

// ---- TVOZCustomEdit ----

TVOZCustomEdit::TVOZCustomEdit(TComponent* AOwner)
    : TImplements(AOwner), FHintTextColor(CreateResourceColor(this, TAlphaColor(0x00010203))),
      FSelectionColor(CreateResourceColor(this, zoColorToAlphaColor(clHighlight))),
      FSelectionTextColor(CreateResourceColor(this, zoColorToAlphaColor(clHighlightText)))
{
    // TVOZSearchEdit's constructor runs later and turns this flag off again.
    SetStyleFlag(TVOZControlStyleFlag::vcsFixedSize, true);
    // The colour is added to the values the skin already offers; assigning a fresh set would lose
    // the others.
    TVOZTextureAssignedValues Available = Skin()->AvailableValues();
    Available.Include(TVOZTextureAssignedValue::atavColor);
    Skin()->SetAvailableValues(Available);
    SetCursor(SmallInt(crIBeam));
}

TVOZCustomEdit::~TVOZCustomEdit()
{
    delete FSelectionTextColor;
    delete FSelectionColor;
    delete FHintTextColor;
}

TZOLControlSubClass* TVOZCustomEdit::CreateSubClass()
{
    // Engine() casts SubClass() statically to TVOZEditSubClass, so an override must create that
    // class or a descendant.
    auto* Engine = TVOZEditSubClass::Create(this, TZOLStyleEdit::Create(this));
    // TextChanged is virtual, so binding the base method still reaches TVOZSearchEdit's override.
    Engine->OnChange = TThreadMethod(this, &TVOZCustomEdit::TextChanged);
    return Engine;
}

void TVOZCustomEdit::SetHintTextColor(TZOLResourceColor* AValue)
{
    // The colour object made in the constructor stays in place, so the destructor deletes that one
    // and not the caller's.
    FHintTextColor->Assign(AValue);
}

void TVOZCustomEdit::SetSelectionColor(TZOLResourceColor* AValue)
{
    FSelectionColor->Assign(AValue);
}

void TVOZCustomEdit::SetSelectionTextColor(TZOLResourceColor* AValue)
{
    FSelectionTextColor->Assign(AValue);
}

void TVOZCustomEdit::TextChanged()
{
    const bool HasText = !Engine()->Text().empty();
    // Only the step between empty and non-empty matters here, because FHasText chooses the texture
    // frame. Typing "a" into an empty edit repaints; going on to "ab" returns early.
    if (HasText == FHasText) return;
    FHasText = HasText;
    Invalidate();
}

// ---- Updates and focus ----

void TVOZCustomEdit::BeginUpdate()
{
    TImplements::BeginUpdate();
    // The control can be updated while it has no engine. The engine's update is nested inside the
    // control's: begun last here, ended first in EndUpdate.
    if (SubClass()) Engine()->BeginUpdate();
}

void TVOZCustomEdit::EndUpdate()
{
    if (SubClass()) Engine()->EndUpdate();
    TImplements::EndUpdate();
}

void TVOZCustomEdit::FocusChanged()
{
    // The engine learns its focus before the inherited handling runs; CaretShown depends on that
    // state.
    if (SubClass()) Engine()->SetFocused(TVOZControl::IsFocused());
    TVOZSubClassContainer::FocusChanged();
}

bool TVOZCustomEdit::WantKey(Word AKey, TShiftState AShift)
{
    return Engine()->WantKey(AKey, AShift);
}

void TVOZCustomEdit::IsShortCut(Word AKey, TShiftState AShift, bool& AHandled)
{
    // AHandled is only ever raised, so a true set by an earlier handler survives.
    if (WantKey(AKey, AShift)) AHandled = true;
}

// ---- Menus ----

bool TVOZCustomEdit::HasPopupMenu(TMouseButton AButton)
{
    return AButton == TMouseButton::mbRight;
}

void TVOZCustomEdit::ShowContextMenu(TMouseButton AButton, const TPoint& APoint)
{
    auto* Form = dynamic_cast<TControl*>(GetForm());
    if (!HasPopupMenu(AButton) || !Form) {
        TImplements::ShowContextMenu(AButton, APoint);
        return;
    }
    bool Handled = false;
    // APoint is relative to the control, so its origin is added: X 5 in an edit whose left is 40
    // gives 45.
    TZOLEditContextMenu::Popup(Form, Engine(), {APoint.X + GetBounds().Left, APoint.Y + GetBounds().Top},
                               Handled);
}

// ---- Painting ----

bool TVOZCustomEdit::ShowsTextFrame() const
{
    return VOZManager()->GetCompatibilityMode() >= TVOZCompatibilityMode::cmv450 &&
           Skin()->FrameCount() >= 2 && FHasText && Skin()->GetCoverFrameIndex() != 1 &&
           Skin()->GetMaskFrameIndex() != 1;
}

void TVOZCustomEdit::Paint(TVOZRenderBuffer* ARenderer)
{
    const TRect R = GetClientRect();
    // Without a colour of its own the edit fills nothing, and the texture is drawn straight over
    // what is beneath.
    if (const TAlphaColor Fill = Color()->GetValue(); Fill != claNone && Fill != claDefault)
        ARenderer->FillRectangle(R, Fill);
    ARenderer->DrawTexture(R, Skin(), ShowsTextFrame() ? 1 : 0, 255);
}

void TVOZCustomEdit::PaintText(TVOZRenderBuffer* ARenderer, const TRect& AClip, TAlphaColor AColor)
{
    TVOZSavedClip Saved;
    // A false result leaves nothing to restore; after a true one RestoreClip has to run before
    // returning.
    if (!ARenderer->IntersectClip(AClip, Saved)) return;
    TZOLFont* Font = HasOwnColor(AColor) ? TVOZFont::GetTempFont(this->Font(), AColor)
                                         : TVOZFont::GetTempFont(this->Font());
    TRect R = Engine()->TextRect();
    // Widens the box to the content's right edge but never narrows it. With content ending at 200,
    // a text ending at 60 is drawn in a box up to 200, while one ending at 300 keeps 300. The left
    // edge stays the engine's, hence left alignment whatever TextAlign says.
    R.Right = std::max(R.Right, Engine()->ContentRect().Right);
    ARenderer->DrawText(R, Engine()->GetDisplayText(), Font, TAlignment::taLeftJustify,
                        TVerticalAlignment::taVerticalCenter, true);
    ARenderer->RestoreClip(Saved);
}

void TVOZCustomEdit::PaintContent(TVOZRenderBuffer* ARenderer)
{
    TVOZEditSubClass* Edit = Engine();
    const TRect Content = Edit->ContentRect();
    TVOZSavedClip Saved;
    if (!ARenderer->IntersectClip(Content, Saved)) return;
    if (Edit->SelLength() <= 0) {
        if (!TVOZControl::IsFocused() && Edit->Text().empty()) {
            const UnicodeString Placeholder = GetPlaceholderText();
            const TAlphaColor HintColor = FHintTextColor->GetValue();
            TZOLFont* Font = HasOwnColor(HintColor) ? TVOZFont::GetTempFont(this->Font(), HintColor)
                                                    : TVOZFont::GetTempFont(this->Font());
            // There is no text to take a position from, so the placeholder is aligned within the
            // whole content rectangle.
            ARenderer->DrawText(Content, Placeholder, Font, TextAlign(), TVerticalAlignment::taVerticalCenter,
                                true);
        } else {
            PaintText(ARenderer, Content, claNone);
        }
    } else {
        // The same full text is drawn three times at one position under different clips, so the
        // glyphs line up across the borders. With content 0 to 100 and a selection from 30 to 50,
        // the clips are 0 to 30, 50 to 100 and, after the fill, 30 to 50.
        const TRect Selection = Edit->SelectionRect();
        PaintText(ARenderer, TRect(Content.Left, Content.Top, Selection.Left, Content.Bottom), claNone);
        PaintText(ARenderer, TRect(Selection.Right, Content.Top, Content.Right, Content.Bottom), claNone);
        ARenderer->FillRectangle(Selection, FSelectionColor->GetValue());
        PaintText(ARenderer, Selection, FSelectionTextColor->GetValue());
    }
    // Painted last so that neither the text nor the selection covers it.
    if (Edit->CaretShown()) {
        const TAlphaColor CaretColor = TVOZFont::GetTempFont(this->Font())->GetAlphaColor();
        ARenderer->FillRectangle(Edit->CaretRect(), CaretColor);
    }
    ARenderer->RestoreClip(Saved);
}

// ---- TVOZSearchEdit ----

TVOZSearchEdit::TVOZSearchEdit(TComponent* AOwner)
    : TImplements(AOwner),
      FSearchTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZSearchEdit::SearchTimerTick), SearchDelay)),
      FProvider(TVOZBindingProvider::Create(this))
{
    SetStyleFlag(TVOZControlStyleFlag::vcsFixedSize, false);
    // TextChanged and FocusChanged announce changes under these same names, so a rename has to be
    // made in both places.
    FProvider->RegisterService(u"Cancel", TVOZSearchEditServiceCancel::Create(this));
    FProvider->RegisterService(u"Focused", TVOZSearchEditServiceFocused::Create(this));
    FProvider->RegisterService(u"Text", TVOZSearchEditServiceText::Create(this));
}

TVOZSearchEdit::~TVOZSearchEdit()
{
    delete FSearchTimer;
}

void TVOZSearchEdit::BeforeDestruction()
{
    // Stopped before the inherited teardown, so that no tick starts a search on an edit being
    // destroyed.
    FSearchTimer->Stop();
    TImplements::BeforeDestruction();
}

TVOZBindings* TVOZSearchEdit::CreateBindings()
{
    return TVOZSearchEditBindigns::Create(this);
}

void TVOZSearchEdit::ActionServiceChanged()
{
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    // Dropped before the query, so a failed one leaves no service instead of the previous one.
    FService.Reset();
    if (Bindings()->QueryService(u"Action", IVOZBindingServiceSearchEdit::IID, Link, Service))
        (void)Supports(Service.get(), FService);
    if (FService) {
        UnicodeString SearchText;
        FService->GetSearchText(SearchText);
        TVOZCustomEdit::SetText(SearchText);
    }
    Invalidate();
}

UnicodeString TVOZSearchEdit::GetPlaceholderText()
{
    UnicodeString Hint;
    if (FService) FService->GetSearchHint(Hint);
    return Hint;
}

void TVOZSearchEdit::TextChanged()
{
    // Stop and Start together restart the full delay: changes at 0 and 500 ms lead to one search
    // at about 1250 ms.
    FSearchTimer->Stop();
    TImplements::TextChanged();
    // The "Cancel" service is enabled only while there is text, so its clients must hear of text
    // changes too.
    FProvider->Changed(u"Cancel");
    FProvider->Changed(u"Text");
    FSearchTimer->Start();
}

void TVOZSearchEdit::FocusChanged()
{
    TVOZCustomEdit::FocusChanged();
    FProvider->Changed(u"Focused");
}

void TVOZSearchEdit::SelectAll()
{
    Engine()->SetSelection(0, Integer(Text().size()), true);
}

void TVOZSearchEdit::Cancel()
{
    TVOZCustomEdit::SetText({});
    if (FService) FService->FocusTarget();
}

void TVOZSearchEdit::SearchTimerTick(TObject*)
{
    Search();
}

void TVOZSearchEdit::Search()
{
    // Ends a pending delay, so a search started by Enter is not repeated by the timer. An empty
    // text still goes to the service but is kept out of the history.
    FSearchTimer->Stop();
    if (!FService) return;
    const UnicodeString SearchText = Text();
    FService->SetSearchText(SearchText);
    if (!SearchText.empty())
        if (TZOLStringList* History = FService->GetSearchHistory()) History->Add(SearchText);
}

void TVOZSearchEdit::WalkHistory(bool ADown)
{
    // FService is not checked here; KeyDown calls this only with a service.
    TZOLStringList* History = FService->GetSearchHistory();
    if (!History) return;
    Integer I = History->IndexOf(Text());
    // IndexOf gives -1 for a text not in the list. With three entries, Down from there goes to 0
    // and Up to -2, which wraps to 2. Down from 2 gives 3, which becomes -1 and clears the text.
    // An empty history clears it in both directions.
    I += ADown ? 1 : -1;
    if (I < 0) I = History->Count() - 1;
    if (I >= History->Count()) I = -1;
    if (I < 0) {
        TVOZCustomEdit::SetText({});
        return;
    }
    TVOZCustomEdit::SetText(History->GetString(I));
    // KeyDown walks the history only while the whole text is selected; without this the next arrow
    // press would pick a match instead.
    SelectAll();
}

void TVOZSearchEdit::KeyDown(Word& AKey, TShiftState AShift)
{
    switch (AKey) {
    case VK_RETURN:
        Search();
        break;
    case VK_ESCAPE:
        if (!Text().empty())
            TVOZCustomEdit::SetText({});
        else if (FService)
            FService->FocusTarget();
        break;
    case VK_UP:
    case VK_DOWN:
        if (!FService) break;
        // An empty text counts as wholly selected, 0 being equal to 0, so the arrows walk the
        // history from an empty edit.
        if (Engine()->SelLength() != Integer(Text().size()))
            FService->SelectNextMatch(AKey == VK_DOWN);
        else
            WalkHistory(AKey == VK_DOWN);
        break;
    default:
        break;
    }
    TImplements::KeyDown(AKey, AShift);
}

// ---- Services ----

bool TVOZSearchEditServiceCancel::Execute()
{
    Edit()->Cancel();
    return true;
}

bool TVOZSearchEditServiceCancel::GetEnabled()
{
    return !Edit()->Text().empty();
}

UnicodeString TVOZSearchEditServiceCancel::GetHint()
{
    return TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel);
}

bool TVOZSearchEditServiceFocused::GetValue()
{
    // The cast is unchecked: this service may be owned only by a TVOZSearchEdit.
    return static_cast<TVOZSearchEdit*>(Owner())->TVOZControl::IsFocused();
}

UnicodeString TVOZSearchEditServiceText::GetText()
{
    return static_cast<TVOZSearchEdit*>(Owner())->Text();
}
