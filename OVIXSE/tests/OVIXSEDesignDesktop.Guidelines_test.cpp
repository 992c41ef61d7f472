#include "OVIXSEDesignDesktop.Guidelines.h"

#include "DesignDesktopTest.h"
#include "OVIXSEControls.h"

#include "ZOL.FileFormats.XML.h"

#include <gtest/gtest.h>

namespace {

class DesktopGuidelines : public DesignDesktop
{
protected:
    void SetUp() override
    {
        DesignDesktop::SetUp();
        Form = NewSkinForm(u"Main", 600, 500, TAlphaColor(0xFF303030u));
        Desktop->SetActiveForm(Form);
        PumpMessages();
    }
    TOVIXSEDesignDesktopFormGuidelines* Lines() { return Desktop->Guidelines()->Active(); }

    TVOZForm* Form = nullptr;
};

TEST_F(DesktopGuidelines, ALineIsDrawnAtItsZoomedPositionLessTheScroll)
{
    Desktop->SetZoomFactor(200);
    ASSERT_NE(Lines(), nullptr);
    TOVIXSEDesignDesktopFormGuideline* Line = Lines()->Add(10, true);
    Lines()->Add(40, false);
    PumpMessages();
    WriteControlPng("DesignDesktop_guidelines_200", Null, Desktop);
    EXPECT_EQ(Line->GetBounds(), Bounds(8 + 20 - 1, 0, 1, Desktop->ClientHeight()));
    EXPECT_EQ(At({27, 300}), 0x00FFFFu);
    EXPECT_EQ(At({26, 300}), 0x303030u);
    EXPECT_EQ(At({300, 8 + 80 - 1}), 0x00FFFFu);
    EXPECT_EQ(Line->ToString(), u"10 px");
    EXPECT_EQ(Line->GetCursor(), crHSplit);
    Desktop->ScrollBy(-30, 0);
    PumpMessages();
    EXPECT_EQ(Line->GetBounds().Left, 8 + 20 - 30 - 1);
    EXPECT_EQ(Line->Offset(), 10) << "the offset does not move with the scroll";
    // The offset counts from the selected element's parent.
    Desktop->ScrollBy(30, 0);
    auto* Fill = static_cast<TVOZLayoutTexture*>(Form->Layout()->GetItem(0));
    Fill->SetAlignment(TVOZLayoutAlignment::laLeft);
    Desktop->SetSelectedObject(Fill);
    EXPECT_EQ(Line->Offset(), 10) << "the fill's parent is the form's layout";
    // Hidden lines draw nothing and catch nothing.
    Lines()->SetVisible(false);
    PumpMessages();
    EXPECT_NE(At({27, 300}), 0x00FFFFu);
    EXPECT_EQ(Lines()->HitTest({27, 300}, 2), nullptr);
}

TEST_F(DesktopGuidelines, EqualLinesStayAndFindGivesTheFirst)
{
    TOVIXSEDesignDesktopFormGuideline* First = Lines()->Add(25, true);
    TOVIXSEDesignDesktopFormGuideline* Second = Lines()->Add(25, true);
    Lines()->Add(25, false);
    EXPECT_EQ(Lines()->Count(), 3);
    TOVIXSEDesignDesktopFormGuideline* Found = nullptr;
    ASSERT_TRUE(Lines()->Find(25, true, Found));
    EXPECT_EQ(Found, First);
    EXPECT_FALSE(Lines()->Find(26, true, Found));
    // The hit test goes from the last to the first, with the tolerance.
    EXPECT_EQ(Lines()->HitTest({8 + 25 - 1 + 2, 100}, 2), Second);
    EXPECT_EQ(Lines()->HitTest({8 + 25 - 1 + 3, 100}, 2), nullptr);
    delete Second;
    EXPECT_EQ(Lines()->Count(), 2) << "freeing a line removes it";
    // A line whose offset comes out negative is the caller's to remove.
    First->SetOffset(-4);
    EXPECT_EQ(First->Position(), -4);
}

TEST_F(DesktopGuidelines, DraggingALineBackOffTheDesktopRemovesIt)
{
    TOVIXSEDesignDesktopFormGuideline* Line = Lines()->Add(100, true);
    PumpMessages();
    const TPoint At = Desktop->ClientToScreen({8 + 100 - 1, 300});
    EXPECT_EQ(Desktop->GetCursor({8 + 100, 300}), crHSplit);
    Null->MouseDown(TMouseButton::mbLeft, At);
    PumpMessages();
    Null->MouseMove(At + TPoint{30, 0});
    PumpMessages();
    EXPECT_EQ(Line->Position(), 130);
    Null->MouseUp(TMouseButton::mbLeft, At + TPoint{30, 0});
    PumpMessages();
    EXPECT_EQ(Lines()->Count(), 1);
    const TPoint Now = Desktop->ClientToScreen({8 + 130 - 1, 300});
    Null->MouseDown(TMouseButton::mbLeft, Now);
    PumpMessages();
    Null->MouseMove(Now - TPoint{140, 0});
    PumpMessages();
    Null->MouseUp(TMouseButton::mbLeft, Now - TPoint{140, 0});
    PumpMessages();
    EXPECT_EQ(Lines()->Count(), 0);
}

TEST_F(DesktopGuidelines, TheViewStateKeepsTheLinesOfEveryForm)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Node = Document->NodeByPath({u"SkinEditor", u"view", u"guidelines"}, true);
    TZOLXMLNode* Main = Node->Add(u"form");
    Main->Attributes()->SetValue(u"name", u"Main");
    TZOLXMLNode* Line = Main->Add(u"guideline");
    Line->Attributes()->SetValue(u"horizontal", u"1");
    Line->Attributes()->SetValue(u"offset", u"12");
    Line = Main->Add(u"guideline");
    Line->Attributes()->SetValue(u"horizontal", u"maybe");
    Line->Attributes()->SetValue(u"offset", u"x7");
    Node->Add(u"form")->Attributes()->SetValue(u"name", u"Empty");
    TZOLXMLNode* Other = Node->Add(u"form");
    Other->Attributes()->SetValue(u"name", u"<Other & \"form\">");
    Other->Add(u"guideline")->Attributes()->SetValue(u"offset", u"3");

    Desktop->LoadViewState(Document.get());
    ASSERT_EQ(Lines()->Count(), 2);
    EXPECT_FALSE(Lines()->Items(0)->Vertical());
    EXPECT_EQ(Lines()->Items(0)->Position(), 12);
    EXPECT_TRUE(Lines()->Items(1)->Vertical()) << "no Boolean reads as False";
    EXPECT_EQ(Lines()->Items(1)->Position(), 0) << "no integer reads as 0";

    const std::unique_ptr<TZOLXMLDocument> Saved(TZOLXMLDocument::Create());
    (void)Desktop->Guidelines()->GetOrCreate(u"Blank");
    Desktop->SaveViewState(Saved.get());
    Desktop->SaveViewState(Saved.get());
    TZOLXMLNode* Out = Saved->NodeByPath({u"SkinEditor", u"view", u"guidelines"});
    ASSERT_NE(Out, nullptr);
    ASSERT_EQ(Out->Count(), 2) << "empty lists and forms without lines are not written, nor twice";
    std::vector<UnicodeString> Names;
    for (Integer I = 0; I < Out->Count(); ++I)
        Names.push_back(Out->Nodes(I)->Attributes()->GetValue(u"name"));
    EXPECT_NE(std::find(Names.begin(), Names.end(), u"<Other & \"form\">"), Names.end());
    TZOLXMLNode* MainOut = Out->Nodes(Names[0] == u"Main" ? 0 : 1);
    ASSERT_EQ(MainOut->Count(), 2);
    EXPECT_EQ(MainOut->Nodes(0)->Attributes()->GetValue(u"horizontal"), u"1");
    EXPECT_EQ(MainOut->Nodes(0)->Attributes()->GetValue(u"offset"), u"12");
    EXPECT_EQ(MainOut->Nodes(1)->Attributes()->GetValue(u"horizontal"), u"0");

    // A document without guidelines clears them.
    const std::unique_ptr<TZOLXMLDocument> Empty(TZOLXMLDocument::Create());
    Desktop->LoadViewState(Empty.get());
    ASSERT_NE(Lines(), nullptr) << "the active form gets an empty list";
    EXPECT_EQ(Lines()->Count(), 0);
}

TEST_F(DesktopGuidelines, ARulerPressAddsALineAndDragsIt)
{
    // The rulers above and left of a desktop moved to (30, 30) on the host.
    Desktop->SetBounds(30, 30, 870, 670);
    TOVIXSERuler* Top = TOVIXSERuler::Create(Host.get());
    Top->SetBoundsRect(Rect(30, 0, 900, 30));
    Top->SetParent(Host.get());
    TOVIXSERuler* Left = TOVIXSERuler::Create(Host.get());
    Left->SetOrientation(TOVIXSERulerOrientation::roVertical);
    Left->SetBoundsRect(Rect(0, 30, 30, 700));
    Left->SetParent(Host.get());
    Desktop->SetRulerHorz(Top);
    Desktop->SetRulerVert(Left);
    Desktop->SetZoomFactor(200);
    PumpMessages();
    EXPECT_EQ(Top->Zoom(), 200);
    EXPECT_EQ(Top->RangeStart(), 8) << "the content origin";
    EXPECT_EQ(Left->RangeLength(), 670 - 8);

    // A press on the top ruler makes a horizontal line that follows the mouse onto the desktop.
    const TPoint Press = Top->ClientToScreen({100, 10});
    Null->MouseDown(TMouseButton::mbLeft, Press);
    PumpMessages();
    ASSERT_EQ(Lines()->Count(), 1);
    TOVIXSEDesignDesktopFormGuideline* Line = Lines()->Items(0);
    EXPECT_FALSE(Line->Vertical());
    Null->MouseMove(Desktop->ClientToScreen({100, 8 + 60}));
    PumpMessages();
    Null->MouseUp(TMouseButton::mbLeft, Desktop->ClientToScreen({100, 8 + 60}));
    PumpMessages();
    ASSERT_EQ(Lines()->Count(), 1);
    EXPECT_EQ(Line->Position(), 30) << "60 desktop pixels at 200 %";
    // A press on the left ruler dragged back onto it leaves nothing.
    const TPoint Side = Left->ClientToScreen({10, 100});
    Null->MouseDown(TMouseButton::mbLeft, Side);
    PumpMessages();
    Null->MouseMove(Side + TPoint{0, 40});
    PumpMessages();
    Null->MouseUp(TMouseButton::mbLeft, Side + TPoint{0, 40});
    PumpMessages();
    EXPECT_EQ(Lines()->Count(), 1);
    // The rulers show the selection and the mouse in the element's parent.
    Desktop->SetSelectedObject(Form->Layout()->GetItem(0));
    Null->MouseMove(Desktop->ClientToScreen({8 + 50, 8 + 20}));
    PumpMessages();
    EXPECT_EQ(Top->SelectionLength(), 600);
    EXPECT_EQ(Top->CursorValue(), 25);
    EXPECT_EQ(Left->CursorValue(), 10);
    WriteControlPng("DesignDesktop_rulers_host", Null, Host.get());
    Desktop->SetRulerHorz(nullptr);
    delete Left;
    EXPECT_EQ(Desktop->RulerVert(), nullptr);
}

} // namespace
