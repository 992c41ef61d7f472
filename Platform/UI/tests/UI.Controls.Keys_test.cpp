#include "TestControls.h"

#include "UI.Focus.h"
#include "UI.Input.h"

#include "RTL.Strings.h"

namespace {

const std::map<UINT, std::string> FocusMessages = {
    {WM_SETFOCUS, "SetFocus"}, {WM_KILLFOCUS, "KillFocus"}, {CM_ENTER, "Enter"}, {CM_EXIT, "Exit"}};

struct TKeys
{
    std::vector<std::string> Lines;
    // Keys the form takes in its key preview (cleared), and the one it only looks at.
    Word Eaten = 0;

    void Down(TObject* Sender, Word& Key, TShiftState)
    {
        Lines.push_back(NameOf(Sender) + ":Down(" + std::to_string(Key) + ")");
        if (Key == Eaten && static_cast<TControl*>(Sender)->Parent() == nullptr) Key = 0;
    }
    void Press(TObject* Sender, Char& Key) { Lines.push_back(NameOf(Sender) + ":Press(" + char(Key) + ")"); }
};

// A shown form with, in tab order: Group (no tab stop) holding A and B, then C, D (disabled), E
// (hidden) and F (no tab stop), all windowed; Label, a graphic control, in the form.
class Keys : public TControlTest
{
protected:
    void SetUp() override
    {
        TControlTest::SetUp();
        Form = NewForm(Bounds(100, 100, 400, 300));
        Group = New<TTestPanel>(Form, u"Group", Bounds(10, 10, 200, 100));
        A = New<TTestPanel>(Group, u"A", Bounds(10, 10, 50, 20));
        B = New<TTestPanel>(Group, u"B", Bounds(10, 40, 50, 20));
        C = New<TTestPanel>(Form, u"C", Bounds(10, 120, 50, 20));
        D = New<TTestPanel>(Form, u"D", Bounds(10, 150, 50, 20));
        E = New<TTestPanel>(Form, u"E", Bounds(10, 180, 50, 20));
        F = New<TTestPanel>(Form, u"F", Bounds(10, 210, 50, 20));
        Label = New<TTestShape>(Form, u"Label", Bounds(100, 150, 50, 20));
        for (TTestPanel* P : {A, B, C, D, E})
            P->SetTabStop(true);
        D->SetEnabled(false);
        E->Hide();
        for (TWinControl* W : std::initializer_list<TWinControl*>{Form, Group, A, B, C, F}) {
            W->OnKeyDown = TKeyEvent(&Log, &TKeys::Down);
            W->OnKeyPress = TKeyPressEvent(&Log, &TKeys::Press);
        }
        ShowAndPaint(Form);
        TControlLog::Recorded = {WM_SETFOCUS, WM_KILLFOCUS, CM_ENTER, CM_EXIT};
    }

    void Press(Word AKey, UnicodeString AText = {})
    {
        Null->KeyDown(AKey, std::move(AText));
        Null->KeyUp(AKey);
        PumpMessages();
    }
    std::vector<std::string> Focus()
    {
        std::vector<std::string> Result = TControlLog::Lines(FocusMessages);
        TControlLog::Clear();
        return Result;
    }

    TKeys Log;
    TTestForm* Form = nullptr;
    TTestPanel *Group = nullptr, *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr, *E = nullptr,
               *F = nullptr;
    TTestShape* Label = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(Keys, TabMovesThroughTheTabStopsAndFocusMessagesComeInOrder)
{
    // Activating the form focused its first tab stop.
    EXPECT_EQ(Form->ActiveControl(), A);
    EXPECT_TRUE(A->Focused());
    C->SetFocus();
    (void)Focus();
    Form->SelectFirst();
    EXPECT_EQ(Form->ActiveControl(), A);
    EXPECT_EQ(Focus(), (Lines{"C:KillFocus", "A:SetFocus", "C:Exit", "Group:Enter", "A:Enter"}));
    Press(VK_TAB);
    EXPECT_EQ(Focus(), (Lines{"A:KillFocus", "B:SetFocus", "A:Exit", "B:Enter"}));
    Press(VK_TAB);
    EXPECT_EQ(Focus(), (Lines{"B:KillFocus", "C:SetFocus", "B:Exit", "Group:Exit", "C:Enter"}));
    // D is disabled, E hidden, F no tab stop: back to the first.
    Press(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), A);
    Null->KeyDown(VK_LSHIFT);
    Press(VK_TAB);
    Null->KeyUp(VK_LSHIFT);
    PumpMessages();
    EXPECT_EQ(Form->ActiveControl(), C);
    // The keys that navigated reached no control; Shift did.
    EXPECT_EQ(Log.Lines, (Lines{"A:Down(16)"}));
}

TEST_F(Keys, ArrowsMoveAmongTheSiblingsOfTheActiveControl)
{
    A->SetFocus();
    Press(VK_DOWN);
    EXPECT_EQ(Form->ActiveControl(), B);
    Press(VK_RIGHT);
    EXPECT_EQ(Form->ActiveControl(), A);
    Press(VK_UP);
    EXPECT_EQ(Form->ActiveControl(), B);
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(Keys, AControlThatWantsAKeyGetsItInsteadOfTheDialog)
{
    B->SetFocus();
    TControlLog::Answers[{B, WM_GETDLGCODE}] = [](TMessage& M) { M.Result = DLGC_WANTTAB | DLGC_WANTARROWS; };
    Press(VK_TAB);
    Press(VK_LEFT);
    EXPECT_EQ(Form->ActiveControl(), B);
    EXPECT_EQ(Log.Lines, (Lines{"B:Down(9)", "B:Down(37)"}));

    // Return goes to the dialog, where the default control takes it; unless the control wants it.
    Log.Lines.clear();
    Integer Defaults = 0;
    TControlLog::Answers[{F, CM_DIALOGKEY}] = [&](TMessage& M) {
        if (M.WParam == VK_RETURN) {
            ++Defaults;
            M.Result = 1;
        }
    };
    Press(VK_RETURN);
    EXPECT_EQ(Defaults, 1);
    EXPECT_TRUE(Log.Lines.empty());
    TControlLog::Answers[{B, CM_WANTSPECIALKEY}] = [](TMessage& M) { M.Result = M.WParam == VK_RETURN; };
    Press(VK_RETURN);
    EXPECT_EQ(Defaults, 1);
    EXPECT_EQ(Log.Lines, (Lines{"B:Down(13)"}));

    // A container may take its children's keys.
    Log.Lines.clear();
    TControlLog::Answers[{Group, CM_CHILDKEY}] = [](TMessage& M) { M.Result = M.WParam == VK_F1 + 1u; };
    Press(VK_F1 + 1);
    Press('Q');
    EXPECT_EQ(Log.Lines, (Lines{"B:Down(81)"}));
}

TEST_F(Keys, KeyPreviewShowsTheFormTheKeysFirst)
{
    A->SetFocus();
    Form->SetKeyPreview(true);
    Log.Eaten = 'X';
    Press('Y', u"y");
    Press('X', u"x");
    EXPECT_EQ(Log.Lines, (Lines{"Form:Down(89)", "A:Down(89)", "Form:Press(y)", "A:Press(y)", "Form:Down(88)",
                                "Form:Press(x)", "A:Press(x)"}));
}

TEST_F(Keys, CharactersTheControlDoesNotTakeAreAcceleratorsOfTheForm)
{
    A->SetFocus();
    std::vector<Char> Offered;
    TControlLog::Answers[{Label, CM_DIALOGCHAR}] = [&](TMessage& M) {
        Offered.push_back(Char(M.WParam));
        M.Result = M.WParam == u'k';
    };
    Press('K', u"k");
    Press('J', u"j");
    EXPECT_EQ(Offered, (std::vector<Char>{u'k', u'j'}));
    EXPECT_EQ(Log.Lines, (Lines{"A:Down(75)", "A:Down(74)", "A:Press(j)"}));
    // A control that wants characters keeps them; Alt makes them accelerators all the same.
    Log.Lines.clear();
    Offered.clear();
    TControlLog::Answers[{A, WM_GETDLGCODE}] = [](TMessage& M) { M.Result = DLGC_WANTCHARS; };
    Press('K', u"k");
    EXPECT_EQ(Log.Lines, (Lines{"A:Down(75)", "A:Press(k)"}));
    Null->KeyDown(VK_LMENU);
    Press('K', u"k");
    Null->KeyUp(VK_LMENU);
    PumpMessages();
    EXPECT_EQ(Offered, (std::vector<Char>{u'k'}));
}

TEST_F(Keys, TheFocusLeavesAControlThatCannotKeepIt)
{
    B->SetFocus();
    EXPECT_THROW(D->SetFocus(), EInvalidOperation);
    EXPECT_THROW(E->SetFocus(), EInvalidOperation);
    EXPECT_FALSE(D->CanFocus());
    Group->Hide();
    EXPECT_FALSE(A->CanFocus());
    EXPECT_EQ(Form->ActiveControl(), nullptr);
    EXPECT_EQ(GetFocus(), Form->Handle());
    Group->Show();
    C->SetFocus();
    C->SetEnabled(false);
    EXPECT_EQ(Form->ActiveControl(), nullptr);
    C->SetEnabled(true);
    C->SetFocus();
    TControlLog::Clear();
    delete C;
    EXPECT_EQ(Form->ActiveControl(), nullptr);
    EXPECT_EQ(GetFocus(), Form->Handle());
    // Tab from nothing starts at the first control.
    Press(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), A);
}

TEST_F(Keys, TabOrderCanBeChangedAndFindNextControlWraps)
{
    EXPECT_EQ(A->TabOrder(), 0);
    EXPECT_EQ(F->TabOrder(), 4);
    F->SetTabOrder(0);
    EXPECT_EQ(F->TabOrder(), 0);
    EXPECT_EQ(Group->TabOrder(), 1);
    C->SetTabOrder(99);
    EXPECT_EQ(C->TabOrder(), 4);
    std::vector<TWinControl*> List;
    Form->GetTabOrderList(List);
    EXPECT_EQ(List, (std::vector<TWinControl*>{F, Group, A, B, D, E, C}));
    EXPECT_EQ(Form->FindNextControl(C, true, true, false), A);
    EXPECT_EQ(Form->FindNextControl(A, false, true, false), C);
    // Children of the form only: past B (in Group), D (disabled) and E (hidden).
    EXPECT_EQ(Form->FindNextControl(A, true, false, true), C);
}

} // namespace
