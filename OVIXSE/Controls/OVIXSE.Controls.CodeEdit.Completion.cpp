#include "OVIXSE.Controls.CodeEdit.Completion.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Math.h"
#include "RTL.Properties.h"
#include "UI.Forms.h"

RTL_PUBLISH(TProposalColumn)
{
    using C = TProposalColumn;
    P.Property(u"ColumnWidth", &C::ColumnWidth, &C::SetColumnWidth).Default(0);
    P.Property(u"DefaultFontStyle", &C::DefaultFontStyle, &C::SetDefaultFontStyle).Default(TFontStyles{});
}
RTL_PUBLISH(TSynCompletionProposal)
{
    using C = TSynCompletionProposal;
    P.Property(u"ClSelect", &C::ClSelect, &C::SetClSelect).Default(clHighlight);
    P.Property(u"ClSelectedText", &C::ClSelectedText, &C::SetClSelectedText).Default(clHighlightText);
    P.Property(u"ClTitleBackground", &C::ClTitleBackground, &C::SetClTitleBackground).Default(clBtnFace);
    P.Property(u"Color", &C::Color, &C::SetColor).Default(clWindow);
    P.Property(u"EndOfTokenChr", &C::EndOfTokenChr, &C::SetEndOfTokenChr);
    P.Property(u"Font", &C::Font, &C::SetFont);
    P.Property(u"NbLinesInWindow", &C::NbLinesInWindow, &C::SetNbLinesInWindow).Default(8);
    P.Property(u"Options", &C::Options, &C::SetOptions).Default(TSynCompletionOptions{});
    P.Property(u"ShortCut", &C::ShortCut, &C::SetShortCut);
    P.Property(u"Title", &C::Title, &C::SetTitle);
    P.Property(u"TitleFont", &C::TitleFont, &C::SetTitleFont);
    P.Property(u"TriggerChars", &C::TriggerChars, &C::SetTriggerChars);
    P.Property(u"Width", &C::Width, &C::SetWidth).Default(260);
    P.Property(u"OnAfterCodeCompletion", &C::OnAfterCodeCompletion, &C::OnAfterCodeCompletion);
    P.Property(u"OnCodeCompletion", &C::OnCodeCompletion, &C::OnCodeCompletion);
    P.Property(u"OnExecute", &C::OnExecute, &C::OnExecute);
}
RTL_DEFINE_CLASS(TSynCompletionForm);

// The proposal's view of the edit's keys.
class TSynCompletionPlugin final : public TSynEditPlugin
{
    RTL_CLASS(TSynCompletionPlugin, TSynEditPlugin)
public:
    explicit TSynCompletionPlugin(TSynCompletionProposal* AOwner) : FOwner(AOwner) {}

    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyChar(Char& Key) override;
    void AfterKeyChar(Char Key) override;
    void CaretMoved() override;
    [[nodiscard]] bool WantKey(Word Key) override
    {
        return FOwner->Active() && (Key == VK_ESCAPE || Key == VK_TAB || Key == VK_RETURN);
    }

private:
    TSynCompletionProposal* FOwner;
};

RTL_DEFINE_CLASS(TSynCompletionPlugin);

namespace {

// One piece of a shown item: its text, the column it starts and its style.
struct TPrettyPiece
{
    UnicodeString Text;
    Integer Column = 0;
    TFontStyles Style;
};

void ApplyStyleCommand(UnicodeStringView Command, TFontStyles& Style)
{
    for (size_t I = 0; I + 1 < Command.size(); I += 2) {
        const Char Sign = Command[I];
        const TFontStyle Item = Command[I + 1] == u'B'   ? TFontStyle::fsBold
                                : Command[I + 1] == u'I' ? TFontStyle::fsItalic
                                : Command[I + 1] == u'U' ? TFontStyle::fsUnderline
                                                         : TFontStyle::fsStrikeOut;
        if (Sign == u'+')
            Style.Include(Item);
        else if (Sign == u'-')
            Style.Exclude(Item);
        else if (Sign == u'~')
            Style.Contains(Item) ? Style.Exclude(Item) : Style.Include(Item);
        if (I + 2 < Command.size() && Command[I + 2] == u',') ++I;
    }
}

// The pieces of a pretty text; AColumnStyle gives each column's starting style.
template <class F>
std::vector<TPrettyPiece> ParsePretty(const UnicodeString& S, bool APretty, F&& AColumnStyle)
{
    std::vector<TPrettyPiece> Result;
    if (!APretty) {
        Result.push_back({S, 0, AColumnStyle(0)});
        return Result;
    }
    Integer Column = 0;
    TFontStyles Style = AColumnStyle(0);
    UnicodeString Text;
    const auto Flush = [&] {
        if (!Text.empty()) Result.push_back({std::move(Text), Column, Style});
        Text.clear();
    };
    for (size_t I = 0; I < S.size(); ++I) {
        if (S[I] == u'\\') {
            const size_t Open = S.find(u'{', I);
            const size_t Close = Open == UnicodeString::npos ? Open : S.find(u'}', Open);
            if (Close != UnicodeString::npos) {
                const UnicodeStringView Name(S.data() + I + 1, Open - I - 1);
                const UnicodeStringView Argument(S.data() + Open + 1, Close - Open - 1);
                if (Name == u"column") {
                    Flush();
                    Style = AColumnStyle(++Column);
                    I = Close;
                    continue;
                }
                if (Name == u"style") {
                    Flush();
                    ApplyStyleCommand(Argument, Style);
                    I = Close;
                    continue;
                }
            }
        }
        Text.push_back(S[I]);
    }
    Flush();
    return Result;
}

} // namespace

// ---- TProposalColumn ----

void TProposalColumn::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TProposalColumn*>(Source);
    if (!Other) return TCollectionItem::Assign(Source);
    FColumnWidth = Other->FColumnWidth;
    FDefaultFontStyle = Other->FDefaultFontStyle;
}

// ---- TSynCompletionProposal: life ----

TSynCompletionProposal::TSynCompletionProposal(TComponent* AOwner)
    : TComponent(AOwner), FPlugin(TSynCompletionPlugin::Create(this)), FItemList(TZOLStringList::Create()),
      FInsertList(TZOLStringList::Create()), FColumns(TCollection::Create(ClassOf<TProposalColumn>())),
      FShortCut(::ShortCut(VK_SPACE, {TShiftStateItem::ssCtrl})), FEndOfTokenChr(u"()[]. "),
      FFont(TFont::Create()), FTitleFont(TFont::Create())
{
    FTitleFont->SetStyle({TFontStyle::fsBold});
}

TSynCompletionProposal::~TSynCompletionProposal()
{
    SetEditor(nullptr);
    delete FTitleFont;
    delete FFont;
    delete FColumns;
    delete FInsertList;
    delete FItemList;
    delete FPlugin;
}

void TSynCompletionProposal::SetEditor(TSynMemo* Value)
{
    if (Value == FEditor) return;
    Close();
    if (FForm) {
        FForm->RemoveFreeNotification(this);
        delete std::exchange(FForm, nullptr);
    }
    if (FEditor) {
        FEditor->Editor()->RemovePlugin(FPlugin);
        FEditor->RemoveFreeNotification(this);
    }
    FEditor = Value;
    if (FEditor) {
        FEditor->FreeNotification(this);
        FEditor->Editor()->AddPlugin(FPlugin);
    }
}

void TSynCompletionProposal::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FForm) FForm = nullptr;
    // The edit's engine, with its plug-in list, may be gone already.
    if (AComponent == FEditor) FEditor = nullptr;
}

TProposalColumn* TSynCompletionProposal::AddColumn(Integer AWidth, TFontStyles AStyle)
{
    auto* Column = static_cast<TProposalColumn*>(FColumns->Add());
    Column->SetColumnWidth(AWidth);
    Column->SetDefaultFontStyle(AStyle);
    return Column;
}

void TSynCompletionProposal::SetFont(TFont* Value)
{
    FFont->Assign(Value);
}

void TSynCompletionProposal::SetTitleFont(TFont* Value)
{
    FTitleFont->Assign(Value);
}

// ---- State ----

bool TSynCompletionProposal::Active() const
{
    return FForm && FForm->Visible();
}

void TSynCompletionProposal::SetPosition(Integer Value)
{
    Value = FVisible.empty() ? -1 : std::clamp(Value, 0, Integer(FVisible.size()) - 1);
    if (Value == FPosition) return;
    FPosition = Value;
    if (FForm) FForm->PositionChanged();
}

UnicodeString TSynCompletionProposal::MatchText(Integer AIndex) const
{
    const auto Pieces =
        ParsePretty(FItemList->GetString(AIndex), FOptions.Contains(TSynCompletionOption::scoUsePrettyText),
                    [](Integer) { return TFontStyles{}; });
    UnicodeString Result;
    for (const TPrettyPiece& P : Pieces)
        if (P.Column == 0) Result += P.Text;
    return Result;
}

bool TSynCompletionProposal::IsEndChar(Char C) const
{
    return FEndOfTokenChr.find(C) != UnicodeString::npos;
}

void TSynCompletionProposal::ReadCurrentWord()
{
    TSynEditSubClass* E = FEditor->Editor();
    FWordStart = E->WordStartBeforeCaret();
    const UnicodeString& S = E->Line(FWordStart.Line);
    FCurrentString =
        S.substr(FWordStart.Char,
                 std::max(0, std::min<Integer>(E->CaretXY().Char, Integer(S.size())) - FWordStart.Char));
    // The token before: over blanks, brackets, commas and quotes, then the run of other characters.
    const auto Separates = [](Char C) {
        return UnicodeStringView(u" \t()[],'").find(C) != UnicodeStringView::npos;
    };
    Integer I = FWordStart.Char;
    while (I > 0 && Separates(S[I - 1]))
        --I;
    const Integer End = I;
    while (I > 0 && !Separates(S[I - 1]))
        --I;
    FPreviousToken = S.substr(I, End - I);
}

void TSynCompletionProposal::ClearCurrentString()
{
    FCurrentString.clear();
    if (FEditor) FWordStart = FEditor->Editor()->CaretXY();
}

void TSynCompletionProposal::Filter()
{
    FVisible.clear();
    const bool Limit = FOptions.Contains(TSynCompletionOption::scoLimitToMatchedText);
    Integer FirstMatch = -1;
    for (Integer I = 0; I < FItemList->Count(); ++I) {
        const UnicodeString Text = MatchText(I);
        const bool Match =
            Text.size() >= FCurrentString.size() &&
            zoSameText(FCurrentString, UnicodeStringView(Text).substr(0, FCurrentString.size()));
        if (Match && FirstMatch < 0) FirstMatch = Integer(FVisible.size());
        if (Match || !Limit) FVisible.push_back(I);
    }
    FPosition = -1;
    SetPosition(std::max(FirstMatch, 0));
}

// ---- Opening, completing, closing ----

bool TSynCompletionProposal::Execute()
{
    if (!FEditor) return false;
    ReadCurrentWord();
    bool CanExecute = true;
    if (OnExecute) OnExecute(this, CanExecute);
    if (!CanExecute) return false;
    Filter();
    if (FVisible.empty()) {
        Close();
        return false;
    }
    if (!FForm) {
        FForm = TSynCompletionForm::Create(FEditor, this);
        FForm->FreeNotification(this);
    }
    TSynEditSubClass* E = FEditor->Editor();
    const TPoint P = FEditor->ClientToScreen(E->RowColumnToPixels(FWordStart));
    const Integer PPI = FEditor->CurrentPPI();
    const Integer W = MulDiv(FWidth, PPI, 96);
    const Integer H = FNbLinesInWindow * FForm->ItemHeight() + FForm->TitleHeight() + 2;
    const Integer Top = P.Y + E->LineHeight();
    FForm->Popup({P.X, Top, P.X + W, Top + H});
    FForm->PositionChanged();
    return true;
}

void TSynCompletionProposal::Close()
{
    if (Active()) FForm->ClosePopup();
}

void TSynCompletionProposal::Complete(TShiftState Shift, Char AEndToken)
{
    if (!Active() || FPosition < 0) return Close();
    const Integer Index = FVisible[FPosition];
    UnicodeString Value =
        FInsertList->Count() == FItemList->Count() ? FInsertList->GetString(Index) : MatchText(Index);
    Close();
    if (OnCodeCompletion) OnCodeCompletion(this, Value, Shift, Index, AEndToken);
    TSynEditSubClass* E = FEditor->Editor();
    E->BeginUndoBlock();
    try {
        E->ReplaceRange(FWordStart, E->CaretXY(), Value);
    } catch (...) {
        E->EndUndoBlock();
        throw;
    }
    E->EndUndoBlock();
    if (OnAfterCodeCompletion) OnAfterCodeCompletion(this, Value, Shift, Index, AEndToken);
}

// ---- TSynCompletionPlugin ----

void TSynCompletionPlugin::KeyDown(Word& Key, TShiftState Shift)
{
    if (::ShortCut(Key, Shift) == FOwner->ShortCut()) {
        FOwner->Execute();
        Key = 0;
        return;
    }
    if (!FOwner->Active()) return;
    const TSynCompletionOptions O = FOwner->Options();
    const Integer Page = FOwner->NbLinesInWindow();
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        const Integer Step = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : Key == VK_PRIOR ? -Page : Page;
        FOwner->SetPosition(FOwner->Position() + Step);
        break;
    }
    case VK_ESCAPE:
        FOwner->Close();
        break;
    case VK_TAB:
        if (!O.Contains(TSynCompletionOption::scoCompleteWithTab)) return;
        FOwner->Complete(Shift);
        break;
    case VK_RETURN:
        if (!O.Contains(TSynCompletionOption::scoCompleteWithEnter)) return;
        FOwner->Complete(Shift);
        break;
    default:
        return;
    }
    Key = 0;
}

void TSynCompletionPlugin::KeyChar(Char& Key)
{
    if (!FOwner->Active() || !FOwner->IsEndChar(Key) || FOwner->Editor()->Editor()->IsIdentChar(Key)) return;
    // The end character itself is typed after the completion.
    if (FOwner->Options().Contains(TSynCompletionOption::scoEndCharCompletion))
        FOwner->Complete({}, Key);
    else
        FOwner->Close();
}

void TSynCompletionPlugin::AfterKeyChar(Char Key)
{
    if (!FOwner->Active() && FOwner->TriggerChars().find(Key) != UnicodeString::npos) FOwner->Execute();
}

void TSynCompletionPlugin::CaretMoved()
{
    if (!FOwner->Active()) return;
    TSynEditSubClass* E = FOwner->Editor()->Editor();
    const TBufferCoord Caret = E->CaretXY();
    if (Caret.Line != FOwner->FWordStart.Line || Caret.Char < FOwner->FWordStart.Char ||
        E->WordStartBeforeCaret() != FOwner->FWordStart)
        return FOwner->Close();
    FOwner->ReadCurrentWord();
    FOwner->Filter();
    if (FOwner->Visible().empty())
        FOwner->Close();
    else
        FOwner->Form()->PositionChanged();
}

// ---- TSynCompletionForm ----

TSynCompletionForm::TSynCompletionForm(TComponent* AOwner, TSynCompletionProposal* AProposal)
    : TZOLPopupWindow(AOwner), FCanvas(TControlCanvas::Create(this)), FProposal(AProposal)
{
    SetCaptureMode(true);
}

TSynCompletionForm::~TSynCompletionForm()
{
    delete FCanvas;
}

void TSynCompletionForm::PaintWindow(HDC DC)
{
    FCanvas->PaintOn(DC, [this] { Paint(FCanvas); });
}

Integer TSynCompletionForm::ItemHeight()
{
    return zoFontTextHeight(FProposal->Font()) + 2;
}

Integer TSynCompletionForm::TitleHeight()
{
    return FProposal->Title().empty() ? 0 : zoFontTextHeight(FProposal->TitleFont()) + 4;
}

void TSynCompletionForm::PositionChanged()
{
    const Integer Position = FProposal->Position();
    const Integer Lines = FProposal->NbLinesInWindow();
    const auto Count = Integer(FProposal->Visible().size());
    if (Position >= 0 && Position < FTopIndex) FTopIndex = Position;
    if (Position >= FTopIndex + Lines) FTopIndex = Position - Lines + 1;
    FTopIndex = std::clamp(FTopIndex, 0, std::max(0, Count - Lines));
    Invalidate();
}

Integer TSynCompletionForm::ItemAt(Integer Y)
{
    const Integer Row = (Y - 1 - TitleHeight()) / ItemHeight();
    const Integer Index = FTopIndex + Row;
    if (Y < 1 + TitleHeight() || Index >= Integer(FProposal->Visible().size())) return -1;
    return Index;
}

void TSynCompletionForm::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TZOLPopupWindow::MouseDown(Button, Shift, X, Y);
    if (const Integer I = ItemAt(Y); I >= 0) FProposal->SetPosition(I);
}

void TSynCompletionForm::DblClick()
{
    TZOLPopupWindow::DblClick();
    FProposal->Complete();
}

void TSynCompletionForm::Paint(TCanvas* C)
{
    const TRect Client = ClientRect();
    zoFillRect(C, Client, FProposal->Color());
    C->GetBrush()->SetStyle(TBrushStyle::bsClear);
    Integer Y = 1;
    if (const Integer TH = TitleHeight(); TH > 0) {
        zoFillRect(C, {1, 1, Client.Right - 1, 1 + TH}, FProposal->ClTitleBackground());
        C->SetFont(FProposal->TitleFont());
        C->TextOut(4, 1 + (TH - C->TextHeight(FProposal->Title())) / 2, FProposal->Title());
        Y += TH;
    }
    const Integer IH = ItemHeight();
    const auto& Visible = FProposal->Visible();
    for (Integer I = FTopIndex; I < Integer(Visible.size()) && I < FTopIndex + FProposal->NbLinesInWindow();
         ++I) {
        DrawItem(C, Visible[I], {1, Y, Client.Right - 1, Y + IH}, I == FProposal->Position());
        Y += IH;
    }
    C->GetBrush()->SetColor(clBtnShadow);
    C->FrameRect(Client);
}

void TSynCompletionForm::DrawItem(TCanvas* C, Integer AIndex, const TRect& R, bool ASelected)
{
    if (ASelected) zoFillRect(C, R, FProposal->ClSelect());
    TCollection* Columns = FProposal->Columns();
    const auto ColumnStyle = [&](Integer Column) {
        if (Column < Columns->Count())
            return static_cast<TProposalColumn*>(Columns->Items(Column))->DefaultFontStyle();
        return TFontStyles{};
    };
    const bool Pretty = FProposal->Options().Contains(TSynCompletionOption::scoUsePrettyText);
    const auto Pieces = ParsePretty(FProposal->ItemList()->GetString(AIndex), Pretty, ColumnStyle);
    const Integer PPI = CurrentPPI();
    Integer Column = 0, ColumnLeft = R.Left + 3, X = ColumnLeft;
    C->GetBrush()->SetStyle(TBrushStyle::bsClear);
    for (const TPrettyPiece& P : Pieces) {
        while (Column < P.Column) {
            const Integer Width = Column < Columns->Count()
                                      ? static_cast<TProposalColumn*>(Columns->Items(Column))->ColumnWidth()
                                      : 0;
            ColumnLeft = Width > 0 ? ColumnLeft + MulDiv(Width, PPI, 96) : X + 8;
            X = ColumnLeft;
            ++Column;
        }
        TFont* F = C->GetFont();
        F->Assign(FProposal->Font());
        F->SetStyle(P.Style);
        if (ASelected) F->SetColor(FProposal->ClSelectedText());
        C->TextOut(X, R.Top + (R.Height() - C->TextHeight(P.Text)) / 2, P.Text);
        X += C->TextWidth(P.Text);
    }
}
