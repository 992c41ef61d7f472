#include "TestControls.h"

#include "RTL.Strings.h"

namespace {

using Layout = TControlTest;

// Each alignment in a 200 x 100 parent with padding 5: where the child goes and what it leaves.
TEST_F(Layout, EachAlignTakesItsEdgeOfThePaddedClientArea)
{
    struct TCase
    {
        TAlign Align;
        TRect Expected;
    };
    const TCase Cases[] = {
        {TAlign::alNone, Bounds(20, 30, 40, 20)},   {TAlign::alTop, Bounds(5, 5, 190, 20)},
        {TAlign::alBottom, Bounds(5, 75, 190, 20)}, {TAlign::alLeft, Bounds(5, 5, 40, 90)},
        {TAlign::alRight, Bounds(155, 5, 40, 90)},  {TAlign::alClient, Bounds(5, 5, 190, 90)},
        {TAlign::alCustom, Bounds(20, 30, 40, 20)}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(int(C.Align));
        TTestPanel* Parent = New<TTestPanel>(nullptr, u"", Bounds(0, 0, 200, 100));
        Parent->Padding()->SetMargins(5, 5, 5, 5);
        TTestShape* Child = New<TTestShape>(Parent, u"", Bounds(20, 30, 40, 20));
        Child->SetAlign(C.Align);
        EXPECT_EQ(Child->BoundsRect(), C.Expected);
        // It keeps its place when the parent grows, but for the edges its alignment ties it to.
        Parent->SetBounds(0, 0, 300, 150);
        if (C.Align == TAlign::alClient) {
            EXPECT_EQ(Child->BoundsRect(), Bounds(5, 5, 290, 140));
        } else if (C.Align == TAlign::alRight) {
            EXPECT_EQ(Child->BoundsRect(), Bounds(255, 5, 40, 140));
        } else if (C.Align == TAlign::alBottom) {
            EXPECT_EQ(Child->BoundsRect(), Bounds(5, 125, 290, 20));
        }
        delete Parent;
    }
}

TEST_F(Layout, ChildrenAlignInThePlatformOrderAndByPosition)
{
    TTestPanel* Parent = New<TTestPanel>(nullptr, u"", Bounds(0, 0, 300, 200));
    Parent->DisableAlign();
    // Made in an order that the alignment does not follow: client, left, top 2, bottom, top 1, right.
    TTestShape* Client = New<TTestShape>(Parent, u"Client", Bounds(0, 0, 10, 10));
    TTestShape* Left = New<TTestShape>(Parent, u"Left", Bounds(0, 0, 30, 10));
    TTestShape* Top2 = New<TTestShape>(Parent, u"Top2", Bounds(0, 50, 10, 20));
    TTestShape* Bottom = New<TTestShape>(Parent, u"Bottom", Bounds(0, 0, 10, 25));
    TTestShape* Top1 = New<TTestShape>(Parent, u"Top1", Bounds(0, 10, 10, 15));
    TTestPanel* Right = New<TTestPanel>(Parent, u"Right", Bounds(0, 0, 40, 10));
    Client->SetAlign(TAlign::alClient);
    Left->SetAlign(TAlign::alLeft);
    Top2->SetAlign(TAlign::alTop);
    Bottom->SetAlign(TAlign::alBottom);
    Top1->SetAlign(TAlign::alTop);
    Right->SetAlign(TAlign::alRight);
    Parent->EnableAlign();
    // Tops stacked by their Top; left and right between the top and bottom ones; the client in the rest.
    EXPECT_EQ(Top1->BoundsRect(), Bounds(0, 0, 300, 15));
    EXPECT_EQ(Top2->BoundsRect(), Bounds(0, 15, 300, 20));
    EXPECT_EQ(Bottom->BoundsRect(), Bounds(0, 175, 300, 25));
    EXPECT_EQ(Left->BoundsRect(), Bounds(0, 35, 30, 140));
    EXPECT_EQ(Right->BoundsRect(), Bounds(260, 35, 40, 140));
    EXPECT_EQ(Client->BoundsRect(), Bounds(30, 35, 230, 140));

    // Moving a top child above the other reorders them; a hidden one leaves its place.
    Top2->SetTop(0);
    EXPECT_EQ(Top2->BoundsRect(), Bounds(0, 0, 300, 20));
    EXPECT_EQ(Top1->BoundsRect(), Bounds(0, 20, 300, 15));
    Top2->Hide();
    EXPECT_EQ(Top1->Top(), 0);
    EXPECT_EQ(Client->BoundsRect(), Bounds(30, 15, 230, 160));
    delete Parent;
}

TEST_F(Layout, AlignWithMarginsKeepsTheChildInsideItsMargins)
{
    TTestPanel* Parent = New<TTestPanel>(nullptr, u"", Bounds(0, 0, 200, 100));
    TTestShape* Top = New<TTestShape>(Parent, u"", Bounds(0, 0, 50, 20));
    TTestShape* Client = New<TTestShape>(Parent, u"", Bounds(0, 0, 50, 20));
    Top->SetAlign(TAlign::alTop);
    Client->SetAlign(TAlign::alClient);
    Top->SetAlignWithMargins(true);
    EXPECT_EQ(Top->BoundsRect(), Bounds(3, 3, 194, 20));
    EXPECT_EQ(Client->Top(), 26);
    Top->Margins()->SetMargins(1, 2, 4, 8);
    EXPECT_EQ(Top->BoundsRect(), Bounds(1, 2, 195, 20));
    EXPECT_EQ(Client->BoundsRect(), Bounds(0, 30, 200, 70));
    // Without AlignWithMargins the margins do not count.
    Top->SetAlignWithMargins(false);
    EXPECT_EQ(Top->BoundsRect(), Bounds(0, 0, 200, 20));
    delete Parent;
}

TEST_F(Layout, AnchorsKeepTheirDistancesWhenTheParentResizes)
{
    struct TCase
    {
        TAnchors Anchors;
        TRect Expected;
    };
    using enum TAnchorKind;
    // In 200 x 100 at (50, 20, 40 x 30); the parent grows to 300 x 160.
    const TCase Cases[] = {{{akLeft, akTop}, Bounds(50, 20, 40, 30)},
                           {{akLeft, akTop, akRight}, Bounds(50, 20, 140, 30)},
                           {{akTop, akRight}, Bounds(150, 20, 40, 30)},
                           {{akLeft, akTop, akRight, akBottom}, Bounds(50, 20, 140, 90)},
                           {{akRight, akBottom}, Bounds(150, 80, 40, 30)},
                           {{}, Bounds(85, 41, 40, 30)}};
    for (const TCase& C : Cases) {
        TTestPanel* Parent = New<TTestPanel>(nullptr, u"", Bounds(0, 0, 200, 100));
        TTestShape* Child = New<TTestShape>(Parent, u"", Bounds(50, 20, 40, 30));
        Child->SetAnchors(C.Anchors);
        Parent->SetBounds(0, 0, 300, 160);
        EXPECT_EQ(Child->BoundsRect(), C.Expected)
            << UTF8Encode(SetToString(TypeInfo<TAnchors>(), C.Anchors.ToBits()));
        // Shrinking back restores the first place.
        Parent->SetBounds(0, 0, 200, 100);
        EXPECT_EQ(Child->BoundsRect(), Bounds(50, 20, 40, 30));
        delete Parent;
    }
}

TEST_F(Layout, ConstraintsLimitEverySizeAndTheAlignedChildTakesOnlyWhatTheyAllow)
{
    TTestPanel* Parent = New<TTestPanel>(nullptr, u"", Bounds(0, 0, 200, 100));
    TTestShape* Left = New<TTestShape>(Parent, u"", Bounds(0, 0, 30, 10));
    TTestShape* Client = New<TTestShape>(Parent, u"", Bounds(0, 0, 10, 10));
    Client->SetAlign(TAlign::alClient);
    Left->SetAlign(TAlign::alLeft);
    Left->Constraints()->SetMaxHeight(50);
    EXPECT_EQ(Left->BoundsRect(), Bounds(0, 0, 30, 50));
    Left->Constraints()->SetMinWidth(45);
    EXPECT_EQ(Left->Width(), 45);
    EXPECT_EQ(Client->BoundsRect(), Bounds(45, 0, 155, 100));
    Left->SetWidth(10);
    EXPECT_EQ(Left->Width(), 45);
    Client->Constraints()->SetMaxWidth(100);
    EXPECT_EQ(Client->BoundsRect(), Bounds(45, 0, 100, 100));
    // Negative limits mean none.
    Left->Constraints()->SetMinWidth(-5);
    EXPECT_EQ(Left->Constraints()->MinWidth(), 0);
    delete Parent;
}

TEST_F(Layout, AutoSizeFitsTheChildrenAndFollowsTheirChanges)
{
    TTestPanel* Parent = New<TTestPanel>(nullptr, u"", Bounds(0, 0, 200, 100));
    Parent->Padding()->SetMargins(2, 4, 6, 8);
    TTestShape* A = New<TTestShape>(Parent, u"", Bounds(0, 0, 10, 20));
    TTestShape* B = New<TTestShape>(Parent, u"", Bounds(0, 0, 10, 30));
    A->SetAlign(TAlign::alTop);
    B->SetAlign(TAlign::alTop);
    Parent->SetAutoSize(true);
    // Stacked tops give the height; no child sets the width, which stays.
    EXPECT_EQ(Parent->Height(), 4 + 20 + 30 + 8);
    EXPECT_EQ(Parent->Width(), 200);
    B->SetHeight(40);
    EXPECT_EQ(Parent->Height(), 72);
    // B was aligned last from the top edge, so it went above A.
    EXPECT_EQ(B->BoundsRect(), Bounds(2, 4, 192, 40));
    EXPECT_EQ(A->Top(), 44);
    // A free child widens it to its right edge.
    TTestShape* Free = New<TTestShape>(Parent, u"", Bounds(150, 10, 100, 10));
    EXPECT_EQ(Parent->Width(), 256);
    Free->Hide();
    EXPECT_EQ(Parent->Width(), 256); // no child sets the width any more: it stays
    Parent->Constraints()->SetMaxHeight(50);
    EXPECT_EQ(Parent->Height(), 50);
    delete Parent;
}

TEST_F(Layout, DisabledAlignmentAlignsOnceAtTheEndAndResizeFiresOnSizeChanges)
{
    TTestPanel* Parent = New<TTestPanel>(nullptr, u"", Bounds(0, 0, 100, 100));
    TTestShape* Child = New<TTestShape>(Parent, u"", Bounds(0, 0, 10, 10));
    Child->SetAlign(TAlign::alClient);
    Integer Resizes = 0;
    struct TCounter
    {
        Integer* Count;
        void Resized(TObject*) { ++*Count; }
    } Counter{&Resizes};
    Child->OnResize = TNotifyEvent(&Counter, &TCounter::Resized);
    Parent->DisableAlign();
    Parent->SetBounds(0, 0, 150, 100);
    Parent->SetBounds(0, 0, 200, 120);
    EXPECT_EQ(Child->Width(), 100);
    Parent->EnableAlign();
    EXPECT_EQ(Child->BoundsRect(), Bounds(0, 0, 200, 120));
    EXPECT_EQ(Resizes, 1);
    Parent->SetLeft(30);
    EXPECT_EQ(Resizes, 1);
    delete Parent;
}

// A loaded tree aligns in Loaded, and anchored children keep the layout they were given for the
// parent's size while loading.
TEST_F(Layout, ATreeBuiltWhileLoadingAlignsWhenLoaded)
{
    TTestPanel* Parent;
    TTestShape* Anchored;
    TTestShape* Client;
    {
        TLoadingScope Scope;
        Parent = New<TTestPanel>(nullptr, u"", Bounds(0, 0, 200, 100));
        Anchored = New<TTestShape>(Parent, u"", Bounds(150, 80, 40, 10));
        Anchored->SetAnchors({TAnchorKind::akRight, TAnchorKind::akBottom});
        Client = New<TTestShape>(Parent, u"", Bounds(0, 0, 10, 10));
        Client->SetAlign(TAlign::alClient);
        EXPECT_EQ(Client->Width(), 10);
    }
    EXPECT_EQ(Client->BoundsRect(), Bounds(0, 0, 200, 100));
    Parent->SetBounds(0, 0, 300, 200);
    EXPECT_EQ(Anchored->BoundsRect(), Bounds(250, 180, 40, 10));
    delete Parent;
}

TEST_F(Layout, ScaleForPPIScalesBoundsMarginsConstraintsAndOwnFonts)
{
    TTestPanel* Parent = New<TTestPanel>(nullptr, u"", Bounds(10, 10, 200, 100));
    TTestShape* Child = New<TTestShape>(Parent, u"", Bounds(20, 30, 40, 20));
    TTestPanel* Inner = New<TTestPanel>(Parent, u"", Bounds(50, 50, 40, 20));
    Child->Margins()->SetMargins(3, 3, 3, 3);
    Child->Constraints()->SetMaxWidth(50);
    Inner->Font()->SetHeight(-12);
    Parent->ScaleForPPI(144);
    EXPECT_EQ(Parent->CurrentPPI(), 144);
    EXPECT_EQ(Child->CurrentPPI(), 144);
    // Without a parent the control keeps its place on the screen.
    EXPECT_EQ(Parent->BoundsRect(), Bounds(10, 10, 300, 150));
    EXPECT_EQ(Child->BoundsRect(), Bounds(30, 45, 60, 30));
    EXPECT_EQ(Child->Margins()->Left(), 5);
    EXPECT_EQ(Child->Constraints()->MaxWidth(), 75);
    EXPECT_EQ(Inner->Font()->GetHeight(), -18);
    EXPECT_EQ(Inner->Font()->GetSize(), 9);
    // A control put into a parent of another DPI takes the parent's.
    TTestShape* Late = New<TTestShape>(Parent, u"", Bounds(0, 0, 10, 10));
    EXPECT_EQ(Late->Width(), 15);
    delete Parent;
}

} // namespace
