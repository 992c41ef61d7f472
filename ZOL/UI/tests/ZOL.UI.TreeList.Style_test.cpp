/*
 * Checks the colours of tree list rows, from the blending of two colours through the defaults of
 * the style to the choice made for a single row. The defaults are read from a style created under
 * the dark and then the light set. The last test puts one node through selection, hot tracking, a
 * handler and a disabled control, with each state left on for the next step.
 */
#include "TreeListTest.h"

#include "TestZOLControls.h"

namespace {

// Black with alpha 128 lets 255 - 128 = 127 of the white through, and the result is opaque. The
// none and default colours count as no colour: the other one comes back unchanged.
TEST(TreeListStyle, BlendingOverComposesTheUpperAlpha)
{
    const TAlphaColor White = zoMakeAlphaColor(255, 255, 255, 255);
    EXPECT_EQ(zoAlphaColorBlendOver(zoMakeAlphaColor(128, 0, 0, 0), White),
              zoMakeAlphaColor(255, 127, 127, 127));
    EXPECT_EQ(zoAlphaColorBlendOver(zoMakeAlphaColor(255, 10, 20, 30), White),
              zoMakeAlphaColor(255, 10, 20, 30));
    EXPECT_EQ(zoAlphaColorBlendOver(claNone, White), White);
    EXPECT_EQ(zoAlphaColorBlendOver(claDefault, White), White);
    EXPECT_EQ(zoAlphaColorBlendOver(White, claDefault), White);
}

TEST(TreeListStyle, DefaultsComeFromTheLightAndDarkSets)
{
    // Loaded afresh: other tests empty the root collection. The light set stays loaded afterwards.
    TZOLRootResourceCollectionImpl* Root = TZOLRootResourceCollection::GetInstance();
    for (const bool Dark : {true, false}) {
        Root->ApplicationChanged(1, Dark, TZOLColorSchema::Default());
        // Created inside the loop, after the set is loaded, so that it takes its defaults from
        // that set.
        std::unique_ptr<TZOLStyleTreeList> Style(TZOLStyleTreeList::Create(nullptr));
        EXPECT_EQ(Style->RowColor2()->GetValue(),
                  Dark ? zoMakeAlphaColor(255, 0x10, 0x10, 0x10) : zoMakeAlphaColor(255, 0xFB, 0xFB, 0xFB));
        EXPECT_EQ(Style->RowColorFocused()->GetValue(),
                  Dark ? zoMakeAlphaColor(255, 0x9A, 0x63, 0x2C) : zoMakeAlphaColor(255, 0xFF, 0xDD, 0xA7));
        EXPECT_EQ(Style->RowContentOffsets()->GetValue(), Rect(4, 4, 4, 4));
        EXPECT_EQ(Style->RowCornerRadius()->GetValue(), 0);
        EXPECT_GT(Style->RowExpandButton()->GetFrameSize().cx, 0);
        EXPECT_GT(Style->CheckMark()->GetFrameSize().cx, 0);
        EXPECT_EQ(Style->FocusRectColor()->GetValue(), claDefault);
    }
}

using TTreeListRowColors = TTreeListTest;

TEST_F(TTreeListRowColors, AlternationSelectionHotTrackAndTheHandlerDecideTheRowColours)
{
    TZOLStyleTreeList* Style = Engine->Style();
    TZOLTreeListNode* A = Add(u"a");
    TAlphaColor Back, Text;
    // Without a node only the alternation decides: false gives the first row colour, true the
    // second.
    Engine->GetRowColors(false, Back, Text, nullptr);
    EXPECT_EQ(Back, Style->RowColor1()->GetValue());
    EXPECT_EQ(Text, Style->RowColorText()->GetValue());
    Engine->GetRowColors(true, Back, Text, A);
    EXPECT_EQ(Back, Style->RowColor2()->GetValue());

    // Selected without the focus: the selected colour, then the inactive one, over the row.
    A->SetSelected(true);
    Engine->GetRowColors(true, Back, Text, A);
    EXPECT_EQ(Back, zoAlphaColorBlendOver(Style->RowColorSelectedInactive()->GetValue(),
                                          zoAlphaColorBlendOver(Style->RowColorSelected()->GetValue(),
                                                                Style->RowColor2()->GetValue())));

    // The hot row with hot tracking.
    Engine->OptionsBehavior()->SetHotTrack(true);
    // The node is still selected, yet the hovered colour comes out as it is, with no selection
    // colour blended in.
    Engine->SetHotTrack(A, 0);
    Engine->GetRowColors(true, Back, Text, A);
    EXPECT_EQ(Back, Style->RowColorHovered()->GetValue());
    EXPECT_EQ(Text, Style->RowColorText()->GetValue());

    // The handler has the last word on the background, even for a row that is both selected and
    // hot.
    Engine->OnGetNodeBackground = On<TZOLTreeListGetNodeBackgroundEvent>(
        [](TObject*, TZOLTreeListNode*, TAlphaColor& Color) { Color = zoMakeAlphaColor(255, 1, 2, 3); });
    Engine->GetRowColors(true, Back, Text, A);
    EXPECT_EQ(Back, zoMakeAlphaColor(255, 1, 2, 3));

    // The disabled state is checked on the text colour only, for a row without a node.
    Engine->SetEnabled(false);
    Engine->GetRowColors(false, Back, Text, nullptr);
    EXPECT_EQ(Text, Style->RowColorDisabledText()->GetValue());
}

} // namespace
