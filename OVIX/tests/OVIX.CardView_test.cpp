/*
 * Tests the card view, a tree list whose nodes are drawn either as cards flowing in rows or, with
 * cell width 0, as full-width list rows. The fixture builds a borderless view of known size. Its
 * helpers add items, find an item's cell and lay out the parts of one card. The tests go from
 * options and node classes to flow, part placement, hit testing, deletion, keyboard, painting and
 * links. Part rectangles are relative to the cell, so a test adds the cell's position when it
 * needs view coordinates.
 */
#include "OVIX.CardView.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Resources.h"

#include "RTL.Exceptions.h"
#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A card view of 350 x 300 client pixels (no borders) on a white form.
class CardView : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The resource collection is shared by the whole process and the painting test switches it
        // to dark, so every test starts by putting it back to light.
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 340);
        Form->SetColor(clWhite);
        View = TOVIXCardView::Create(Form.get());
        // Without borders the client area equals the bounds, 350 x 300, and the flow test can
        // count on that width.
        View->OptionsView()->SetBorders({});
        View->SetBoundsRect(Rect(10, 10, 360, 310));
        View->SetParent(Form.get());
        // The engine belongs to the view and holds its rows, selection and hit test state; most
        // checks go through it.
        Engine = View->SubClass();
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    TOVIXCardViewItem* Add(const UnicodeString& ACaption, const UnicodeString& ADescription = u"")
    {
        // The three values fill the caption, title and description columns in that order. The cast
        // holds because the view refuses node classes that are not derived from TOVIXCardViewItem.
        return static_cast<TOVIXCardViewItem*>(
            View->RootNode()->AddChildValues({ACaption, u"Title line", ADescription}));
    }
    void Cards(Integer ACount)
    {
        // Adding inside one update block lets the view rebuild once for the whole batch. The
        // captions run "Card A", "Card B" and so on, which the grouping test uses to split them.
        zoUpdating(*Engine, [&] {
            for (Integer I = 0; I < ACount; ++I)
                Add(UnicodeString(u"Card ") + char16_t(u'A' + I));
        });
        PumpMessages();
    }
    [[nodiscard]] TRect CellOf(TObject* AObject) const
    {
        // Works for groups as well as for cards, because both take up a row in the engine's list.
        // Pending layout changes must have been applied first.
        const Integer Row = Engine->GetRowIndex(AObject);
        return Engine->Content()->RowCells()->Cells(Row)->GetBounds();
    }
    [[nodiscard]] TOVIXCardViewSubClassNodeViewInfo* CardInfo(TZOLTreeListNode* ANode) const
    {
        // The content hands out its node view info without naming a node, and Initialize points it
        // at the wanted one. Copy the rectangles you need before calling this again for another
        // card.
        auto* Info = static_cast<TOVIXCardViewSubClassNodeViewInfo*>(Engine->Content()->NodeViewInfo());
        Info->Initialize(ANode, CellOf(ANode).Height(), 0);
        return Info;
    }
    [[nodiscard]] TOVIXCardViewItem* Item(Integer AIndex) const
    {
        // The index counts the children of the root, so it shifts when a card before it is
        // deleted.
        return static_cast<TOVIXCardViewItem*>(View->RootNode()->GetChild(AIndex));
    }
    void Key(Word AKey)
    {
        // The key goes straight to the engine, without passing through the window's message queue.
        Engine->KeyDown(AKey, {});
        Engine->KeyUp(AKey, {});
    }

    std::unique_ptr<TForm> Form;
    TOVIXCardView* View = nullptr;
    TOVIXCardViewSubClass* Engine = nullptr;
};

TEST_F(CardView, OptionsKeepTheirDefaultsStoreNoNegativesAndAssignCopiesAll)
{
    TOVIXCardViewOptionsView* O = View->OptionsView();
    EXPECT_TRUE(O->Caption());
    EXPECT_EQ(O->GlyphSize(), (TSize{16, 16}));
    EXPECT_EQ(O->Padding(), 5);
    EXPECT_EQ(O->CellWidth(), 0);
    EXPECT_FALSE(O->GlyphFrame());
    EXPECT_FALSE(O->SettingsButton());
    EXPECT_FALSE(O->Columns()->Visible());
    EXPECT_TRUE(O->Columns()->AutoWidth());
    // Negative sizes are stored as 0 and raise nothing.
    O->SetPadding(-3);
    O->SetCellWidth(-1);
    O->SetCellSpacingHorz(0);
    O->SetCellSpacingVert(-7);
    EXPECT_EQ(O->Padding(), 0);
    EXPECT_EQ(O->CellWidth(), 0);
    EXPECT_EQ(O->CellSpacingVert(), 0);

    std::unique_ptr<TOVIXCardView> Other(TOVIXCardView::Create(nullptr));
    TOVIXCardViewOptionsView* S = Other->OptionsView();
    // Each value differs from what the target holds at this point, so a member that Assign forgot
    // would show up. The glyph size is not square, which would reveal swapped dimensions.
    S->SetCaption(false);
    S->SetCellSpacingHorz(3);
    S->SetCellSpacingVert(4);
    S->SetCellWidth(120);
    S->SetGlyphFrame(true);
    S->SetGlyphSize({32, 24});
    S->SetPadding(7);
    S->SetSettingsButton(true);
    O->Assign(S);
    EXPECT_FALSE(O->Caption());
    EXPECT_EQ(O->CellSpacingHorz(), 3);
    EXPECT_EQ(O->CellSpacingVert(), 4);
    EXPECT_EQ(O->CellWidth(), 120);
    EXPECT_TRUE(O->GlyphFrame());
    EXPECT_EQ(O->GlyphSize(), (TSize{32, 24}));
    EXPECT_EQ(O->Padding(), 7);
    EXPECT_TRUE(O->SettingsButton());
    EXPECT_EQ(View->Style()->ColorHyperlink()->ID(), u"Labels.Colors.TextHyperlink");
}

TEST_F(CardView, ItemsOwnAnImageAllowDeletionAndAForeignNodeClassIsRefused)
{
    TOVIXCardViewItem* Card = Add(u"One");
    EXPECT_TRUE(Card->AllowDelete());
    EXPECT_FALSE(Card->SettingsButton());
    EXPECT_TRUE(Card->Image()->IsEmpty());

    std::unique_ptr<TOVIXCardView> Other(TOVIXCardView::Create(nullptr));
    struct TPlainNodes
    {
        // The event replaces the proposed node class through its reference parameter.
        void Get(TObject*, TZOLTreeListNodeClass& AClass) { AClass = ClassOf<TZOLTreeListStringNode>(); }
    } Plain;
    try {
        // Setting the event and creating the root node are both inside the try block, so the
        // refusal may come from either step.
        Other->SubClass()->SetOnGetNodeClass(TZOLTreeListGetNodeClassEvent(&Plain, &TPlainNodes::Get));
        (void)Other->RootNode();
        FAIL() << "a plain node class was taken";
    } catch (const Exception& E) {
        EXPECT_NE(dynamic_cast<const EInvalidOperation*>(&E), nullptr);
        EXPECT_EQ(E.Message(), u"Node class must be inherited from the \"TOVIXCardViewItem\"");
    }
}

TEST_F(CardView, CardsFlowInRowsAndAGroupHeaderTakesAWholeRow)
{
    View->OptionsView()->SetCellWidth(100);
    View->OptionsView()->SetCellSpacingHorz(10);
    Cards(5);
    // The height is measured and not written as a number, since it depends on the text and the
    // font.
    const Integer H = CellOf(Item(0)).Height();
    struct TCase
    {
        Integer Index, Left, Row;
    };
    // Three cards of 100 with gaps of 10 need 320 of the 350 pixels. A fourth would end at 430, so
    // card 3 opens the second row at 0.
    for (const TCase& C : {TCase{0, 0, 0}, TCase{1, 110, 0}, TCase{2, 220, 0}, TCase{3, 0, 1}, TCase{4, 110, 1}}) {
        EXPECT_EQ(CellOf(Item(C.Index)), Bounds(C.Left, C.Row * H, 100, H)) << C.Index;
    }

    // Two cards, then a group: the group starts a row of its own and the cards after it start at 0.
    struct TGrouper
    {
        void Name(TObject*, TZOLTreeListNode* ANode, UnicodeString& AName)
        {
            // Compares the caption text, so cards A and B fall into "First" and cards C, D and E
            // into "Second".
            AName = ANode->GetValue(0) < u"Card C" ? u"First" : u"Second";
        }
    } Grouper;
    Engine->OnGetNodeGroup = TZOLTreeListGetNodeGroupEvent(&Grouper, &TGrouper::Name);
    View->OptionsBehavior()->SetGroups(true);
    // Switching groups on or off is followed by Regroup, and the pumped messages then bring the
    // cells up to date before they are read.
    Engine->Regroup();
    PumpMessages();
    TZOLTreeListGroup* First = Engine->Groups()->Items(0);
    TZOLTreeListGroup* Second = Engine->Groups()->Items(1);
    const TRect G1 = CellOf(First), G2 = CellOf(Second);
    EXPECT_EQ(G1.Left, 0);
    EXPECT_EQ(G1.Width(), View->ClientWidth());
    EXPECT_EQ(CellOf(Item(0)).Top, G1.Bottom);
    EXPECT_EQ(CellOf(Item(1)).Left, 110);
    EXPECT_EQ(G2.Top, CellOf(Item(0)).Bottom);
    // Without groups this card stood at 220 in the first row; the header of its group forces it
    // back to the left edge.
    EXPECT_EQ(CellOf(Item(2)).Left, 0);
    EXPECT_EQ(CellOf(Item(2)).Top, G2.Bottom);

    // Width 0 is the list: every row spans the control.
    View->OptionsView()->SetCellWidth(0);
    View->OptionsBehavior()->SetGroups(false);
    Engine->Regroup();
    PumpMessages();
    EXPECT_EQ(CellOf(Item(1)).Left, 0);
    EXPECT_EQ(CellOf(Item(1)).Width(), Engine->Content()->GetContentWidth());
    EXPECT_EQ(CellOf(Item(1)).Top, CellOf(Item(0)).Bottom);
}

TEST_F(CardView, TheCardPlacesItsPictureTextsAndButtonsByTheLayout)
{
    Cards(1);
    View->OptionsBehavior()->SetDeleting(true);
    View->OptionsView()->SetSettingsButton(true);
    struct TCase
    {
        Integer CellWidth;
        TSize Glyph;
        bool Frame;
    };
    // The cases cover the list form, a framed card and a card without picture. Padding keeps its
    // default of 5 in all three.
    for (const TCase& C : {TCase{0, {16, 16}, false}, TCase{120, {32, 32}, true}, TCase{120, {0, 0}, false}}) {
        View->OptionsView()->SetCellWidth(C.CellWidth);
        View->OptionsView()->SetGlyphSize(C.Glyph);
        View->OptionsView()->SetGlyphFrame(C.Frame);
        PumpMessages();
        TOVIXCardViewSubClassNodeViewInfo* Info = CardInfo(Item(0));
        const TRect Card = Info->GetBounds();
        const std::string Name = std::to_string(C.CellWidth) + " " + std::to_string(C.Glyph.cx);
        // A glyph size of 0 removes the picture together with its gap, so the caption starts right
        // at the padding.
        if (C.Glyph.cx == 0) {
            EXPECT_TRUE(Info->PictureRect().IsEmpty()) << Name;
            EXPECT_EQ(Info->CaptionRect().Left, 5) << Name;
        } else if (C.CellWidth == 0) {
            // List: at the left, centred vertically.
            EXPECT_EQ(Info->PictureRect(), Bounds(5, (Card.Height() - 16) / 2, 16, 16)) << Name;
            EXPECT_EQ(Info->CaptionRect().Left, 5 + 16 + 5) << Name;
        } else {
            // Card: at the top-left, framed (the picture 2 inside the 36-pixel frame), the texts below it.
            EXPECT_EQ(Info->FrameRect(), Bounds(5, 5, 36, 36)) << Name;
            EXPECT_EQ(Info->PictureRect(), Bounds(7, 7, 32, 32)) << Name;
            EXPECT_EQ(Info->CaptionRect().Top, 5 + 36 + 2) << Name;
        }
        // The top is taken from the rectangle itself, so this checks the right-hand position and
        // the 16 x 16 size but leaves the vertical position open.
        EXPECT_EQ(Info->DeleteRect(), Rect(Card.Right - 5 - 16, Info->DeleteRect().Top, Card.Right - 5,
                                           Info->DeleteRect().Top + 16))
            << Name;
        EXPECT_EQ(Info->SettingsRect().Bottom, Card.Bottom - 5) << Name;
        EXPECT_EQ(Info->SettingsRect().Width(), 16) << Name;
        // The texts stop short of the button column: padding 5, button 16 and another 5 take 26
        // pixels, so on a card 120 wide the caption ends at 94.
        EXPECT_EQ(Info->CaptionRect().Right, Card.Right - 5 - 16 - 5) << Name;
        EXPECT_EQ(Info->TitleRect().Top, Info->CaptionRect().Bottom) << Name;
        EXPECT_EQ(Info->DescriptionRect().Top, Info->TitleRect().Bottom) << Name;
    }
}

TEST_F(CardView, HitsNameThePartsAndTheCrossDeletesOnlyDeletableUnparentedSelections)
{
    View->OptionsBehavior()->SetDeleting(true);
    View->OptionsView()->SetSettingsButton(true);
    View->OptionsView()->SetCellWidth(110);
    View->OptionsSelection()->SetMultiSelect(true);
    Cards(3);
    // The test turns on the settings button in the view's options and also on this card, whose own
    // flag is off by default.
    Item(0)->SetSettingsButton(true);
    TOVIXCardViewItem* Settled = nullptr;
    struct TSink
    {
        // Points to the test's local variable, so the handler can report which card was settled.
        TOVIXCardViewItem** Out;
        void Settings(TObject*, TOVIXCardViewItem* ANode) { *Out = ANode; }
    } Sink{&Settled};
    View->SetOnNodeSettings(TOVIXCardViewNodeSettingsEvent(&Sink, &TSink::Settings));
    TOVIXCardViewSubClassNodeViewInfo* Info = CardInfo(Item(0));
    // Copied at once, because later CardInfo calls reuse the same view info.
    const TRect Picture = Info->PictureRect(), Text = Info->TitleRect(), Delete = Info->DeleteRect(),
                Settings = Info->SettingsRect();
    struct TCase
    {
        TPoint P;
        Integer Flag;
        TCursor Cursor;
    };
    // Picture and text keep the default cursor, while the two buttons show the hand. Card 0 lies
    // at the view's origin, so its part rectangles serve as view coordinates without an offset.
    for (const TCase& C : {TCase{Picture.CenterPoint(), tlhtImage, crDefault},
                           TCase{Text.CenterPoint(), tlhtText, crDefault},
                           TCase{Delete.CenterPoint(), cvhtDelete, crHandPoint},
                           TCase{Settings.CenterPoint(), cvhtSettings, crHandPoint}}) {
        Engine->UpdateHitTest(C.P, {}, false);
        EXPECT_EQ(Engine->HitTest()->HitObject, Item(0)) << C.Flag;
        EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(C.Flag)) << C.Flag;
        EXPECT_EQ(Engine->HitTest()->Cursor, C.Cursor) << C.Flag;
    }
    ClickOnce(Null, View, Settings.CenterPoint());
    EXPECT_EQ(Settled, Item(0));

    // Cards 0 and 2 selected, card 2 may not go: the cross of card 0 deletes card 0 alone.
    Item(2)->SetAllowDelete(false);
    // The pointer is kept because the card's index drops from 2 to 1 once card 0 is gone.
    TOVIXCardViewItem* Kept = Item(2);
    Engine->SelectObject(Item(0), tlsaSelect, false);
    Engine->SelectObject(Item(2), tlsaSelect, false);
    ClickOnce(Null, View, CardInfo(Item(0))->DeleteRect().CenterPoint());
    PumpMessages();
    ASSERT_EQ(View->RootNode()->GetChildrenCount(), 2);
    EXPECT_EQ(Item(1), Kept);
    // The kept card was selected too, yet nothing remains selected after the deletion.
    EXPECT_EQ(Engine->SelectedCount(), 0);
}

TEST_F(CardView, ArrowsMoveWithinARowAndByColumnsAndStopAtTheEdges)
{
    View->OptionsView()->SetCellWidth(100);
    View->OptionsView()->SetCellSpacingHorz(10);
    View->SetFocus();
    Cards(5);
    // There are no groups here, so the row index equals the card index.
    const auto FocusedIndex = [&] { return Engine->GetRowIndex(Engine->FocusedObject()); };
    Engine->SetFocusedObject(Item(0));
    struct TStep
    {
        Word Key;
        Integer Expected;
    };
    // 0 1 2 / 3 4
    for (const TStep& S : {TStep{VK_RIGHT, 1}, TStep{VK_RIGHT, 2}, TStep{VK_RIGHT, 2}, TStep{VK_DOWN, 4},
                           TStep{VK_DOWN, 4}, TStep{VK_LEFT, 3}, TStep{VK_LEFT, 3}, TStep{VK_UP, 0},
                           TStep{VK_UP, 0}}) {
        Key(S.Key);
        EXPECT_EQ(FocusedIndex(), S.Expected) << S.Key;
    }
    int DoubleClicked = 0;
    struct TSink
    {
        int* Count;
        void Clicked(TObject*, TZOLTreeListNode*) { ++*Count; }
    } Sink{&DoubleClicked};
    Engine->OnNodeDblClicked = TZOLTreeListNodeEvent(&Sink, &TSink::Clicked);
    Engine->SelectObject(Item(0), tlsaSelect, false);
    // Return on the focused card must raise the same event as a double click.
    Key(VK_RETURN);
    EXPECT_EQ(DoubleClicked, 1);
}

TEST_F(CardView, PaintsCardsAndListRowsInLightAndDarkAt96And144Dpi)
{
    View->OptionsBehavior()->SetDeleting(true);
    View->OptionsView()->SetSettingsButton(true);
    View->OptionsView()->SetGlyphFrame(true);
    View->OptionsView()->SetGlyphSize({32, 32});
    zoUpdating(*Engine, [&] {
        Add(u"Deutsch", u"German, by the community team");
        Add(u"English", u"Built in");
        Add(u"Français", u"French, a rather long description that wraps and ends in an ellipsis somewhere")
            ->SetSettingsButton(true);
        Add(u"Español", u"Spanish")->SetAllowDelete(false);
    });
    // The bytes are blue, green, red, alpha, so this fill is the colour 0x6495ED expected below.
    const std::vector<TZOLPixel32> Pixels(32 * 32, TZOLPixel32{0xED, 0x95, 0x64, 0xFF});
    Item(2)->Image()->LoadFromBits(Pixels.data(), 32, 32, TZOLImageAlphaMode::iamNone);
    Engine->SelectObject(Item(1), tlsaSelect, false);
    // Dpi is the outer loop, so the form is scaled just once, after the four pictures at 96. The
    // loops write eight pictures in all, with names such as "cardview-cards-144-dark".
    for (const Integer Dpi : {96, 144})
        for (const Integer Width : {0, 160})
            for (const bool Dark : {false, true}) {
                TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, Dark, TZOLColorSchema::Default());
                if (Dpi != View->CurrentPPI()) Form->ScaleForPPI(Dpi);
                View->OptionsView()->SetCellWidth(Width);
                PumpMessages();
                const std::string Name = std::string("cardview-") + (Width ? "cards" : "list") + "-" +
                                         std::to_string(Dpi) + (Dark ? "-dark" : "");
                WriteControlPng(Name, Null, View);
                // A card without an image says so in the disabled-text colour; the image shows itself.
                TOVIXCardViewSubClassNodeViewInfo* Info = CardInfo(Item(0));
                TRect Picture = Info->PictureRect();
                Picture.Offset(CellOf(Item(0)).Left, CellOf(Item(0)).Top);
                // The two extremes inside the picture area differ, so something is drawn there and
                // it is not one flat colour.
                EXPECT_NE(ExtremeInside(Null, View, Picture, false), ExtremeInside(Null, View, Picture, true))
                    << Name;
                // This moves the shared view info on to card 2, so Info no longer describes card 0
                // from here on.
                TRect Blue = CardInfo(Item(2))->PictureRect();
                Blue.Offset(CellOf(Item(2)).Left, CellOf(Item(2)).Top);
                // The centre pixel must keep the image's exact colour in every combination of
                // size, width and darkness.
                EXPECT_EQ(PixelAt(Null, View, Blue.CenterPoint()), 0x6495EDu) << Name;
            }
}

} // namespace

namespace {

TEST_F(CardView, TextsCarryLinksAndACutTextGivesItsHint)
{
    View->OptionsView()->SetCellWidth(110);
    zoUpdating(*Engine, [&] {
        Add(u"Site", u"See https://example.org/x or");
        Add(u"Mail", u"me@example.org");
        Add(u"Lines", u"first\\nsecond");
        // Add always uses "Title line" as the title, so this item with a long title and no
        // description is built directly.
        static_cast<TOVIXCardViewItem*>(
            View->RootNode()->AddChildValues({u"Long", u"A title far too long for one card", u""}));
    });
    PumpMessages();
    struct TCase
    {
        Integer Item;
        const char16_t* Link;
        const char16_t* Expected;
    };
    for (const TCase& C : {TCase{0, u"https", u"https://example.org/x"}, TCase{1, u"me@", u"mailto:me@example.org"}}) {
        TOVIXCardViewSubClassNodeViewInfo* Info = CardInfo(Item(C.Item));
        TOVIXCardViewSubClassFormattedText* Text = Info->Description();
        // Character positions exist only after the text has been laid out on a measuring canvas.
        Text->Calculate(zoMeasureCanvas());
        TRect Char;
        // The link is located by the first character of the searched text, index 4 in the first
        // case, and the mouse point is taken from that character's middle.
        ASSERT_TRUE(Text->FindCharBounds(Integer(Text->Text().find(C.Link)), Char)) << C.Item;
        const TRect Cell = CellOf(Item(C.Item));
        const TPoint P(Char.CenterPoint().X + Cell.Left, Char.CenterPoint().Y + Cell.Top);
        Engine->UpdateHitTest(P, {}, false);
        EXPECT_EQ(Engine->HitTest()->HitObject, Item(C.Item)) << C.Item;
        // The hit data is an untyped pointer to a string, or null when there is no link, so it is
        // checked before it is dereferenced.
        auto* Found = static_cast<UnicodeString*>(Engine->HitTest()->GetHitObjectData(SOVIXCardViewHitDataHyperlink));
        ASSERT_NE(Found, nullptr) << C.Item;
        // The link holds just the address without the words around it, and a bare mail address
        // gets the mailto prefix.
        EXPECT_EQ(*Found, C.Expected);
        EXPECT_EQ(Engine->HitTest()->Cursor, crHandPoint);
    }
    // Plain text is no link.
    TOVIXCardViewSubClassNodeViewInfo* Info = CardInfo(Item(0));
    Engine->UpdateHitTest(Info->TitleRect().CenterPoint(), {}, false);
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(tlhtText));
    EXPECT_EQ(Engine->HitTest()->GetHitObjectData(SOVIXCardViewHitDataHyperlink), nullptr);
    EXPECT_EQ(Engine->HitTest()->Cursor, crDefault);

    Info = CardInfo(Item(2));
    Info->Description()->Calculate(zoMeasureCanvas());
    EXPECT_EQ(Info->Description()->GetRowCount(), 2) << "\"\\n\" breaks the line";

    // A cut title of a card without description hints its text over the title.
    Info = CardInfo(Item(3));
    const TRect Cell = CellOf(Item(3));
    const TPoint P(Info->TitleRect().CenterPoint().X + Cell.Left, Info->TitleRect().CenterPoint().Y + Cell.Top);
    // Here the last argument is true, unlike in the other hit tests, and the hint data is read
    // afterwards.
    Engine->UpdateHitTest(P, {}, true);
    EXPECT_EQ(Engine->HitTest()->HintData.Text, u"A title far too long for one card");
    TRect Title = Info->TitleRect();
    // The hint rectangle is in view coordinates, so the title's rectangle has to be moved by the
    // cell's position before the comparison.
    Title.Offset(Cell.Left, Cell.Top);
    EXPECT_EQ(Engine->HitTest()->HintData.Rect, Title);
    WriteControlPng("cardview-links", Null, View);
}

} // namespace

namespace {

TEST_F(CardView, TheDeleteCrossFollowsTheMouse)
{
    View->OptionsView()->SetCellWidth(160);
    View->OptionsBehavior()->SetDeleting(true);
    Cards(2);
    const TRect Cell = CellOf(Item(0));
    // Each CardInfo result is copied before the next call and then shifted from cell to view
    // coordinates.
    TRect Cross = CardInfo(Item(0))->DeleteRect();
    Cross.Offset(Cell.Left, Cell.Top);
    TRect Caption = CardInfo(Item(0))->CaptionRect();
    Caption.Offset(Cell.Left, Cell.Top);
    auto Snapshot = [&] {
        // Captures only the cross itself from the composed screen, so changes elsewhere on the
        // card cannot affect the comparison.
        const TPoint S = View->ClientToScreen(Cross.TopLeft());
        return Null->Compose(Bounds(S.X, S.Y, Cross.Width(), Cross.Height()));
    };
    // The mouse starts on the caption of the same card. The card is hovered in both pictures, and
    // a difference can only come from the cross.
    Null->MouseMove(View->ClientToScreen(Caption.CenterPoint()));
    PumpMessages();
    const auto Plain = Snapshot();
    Null->MouseMove(View->ClientToScreen(Cross.CenterPoint()));
    PumpMessages();
    EXPECT_EQ(Engine->HotObject(), Item(0));
    EXPECT_EQ(Engine->HotSubPart(), 9);
    EXPECT_NE(Snapshot(), Plain) << "the hovered cross is drawn in the link colour";
    WriteControlPng("cardview-cross-hovered", Null, View);
    Null->MouseMove(View->ClientToScreen(Caption.CenterPoint()));
    PumpMessages();
    // Moving back to the caption must restore the cross pixel for pixel, which also proves that
    // leaving it causes a repaint.
    EXPECT_EQ(Snapshot(), Plain);
}

} // namespace
