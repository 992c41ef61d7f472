/*
 * Drives a search box with typed keys and a virtual wait, and checks what it asks of the target it
 * is linked to. The fake target records searches, match steps and focus requests as strings in one
 * log, so both the calls and their order can be compared. The fixture registers that target on a
 * named provider, and each test links the box by name before it types. The last test paints the
 * box and looks at pixels for the placeholder, the selection and the caret.
 */
#include "VOZ.Controls.Edit.h"

#include "VOZ.Resources.h"

#include "VOZControlFormTestSupport.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.UI.Dialogs.Strings.h"

#include "UI.Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A quick-search target that notes what the box asks of it.
class TFakeSearch final : public TImplements<TInterfacedObject, IVOZBindingServiceSearchEdit>
{
    RTL_CLASS_INLINE(TFakeSearch, TInterfacedObject)
public:
    // Hands out the fake's own list, so entries that the box adds are visible to the test, and
    // entries added by the test are visible to the box.
    TZOLStringList* GetSearchHistory() override { return History.get(); }
    void GetSearchText(UnicodeString& AText) override { AText = Current; }
    void GetSearchHint(UnicodeString& AText) override { AText = u"Search here"; }
    void SelectNextMatch(bool ADown) override { Log.push_back(ADown ? "next down" : "next up"); }
    void FocusTarget() override { Log.push_back("focus target"); }
    // A search for an empty text is logged as the word with a trailing blank, so it differs from
    // no search at all.
    void SetSearchText(const UnicodeString& AText) override { Log.push_back("search " + UTF8Encode(AText)); }

    std::unique_ptr<TZOLStringList> History{TZOLStringList::Create()};
    UnicodeString Current;
    std::vector<std::string> Log;
};

class SearchEdit : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        Provider = TTestServiceProvider::Create(VOZManager());
        Provider->SetName(u"Playlist");
        // The service is registered under the same names that Link uses, so this must come before
        // any test links the box.
        Provider->Side->RegisterService(u"QuickSearch", Search.get());
        Edit = NewControl<TVOZSearchEdit>(Container, {10, 10, 0, 0}, {150, 24});
        Edit->Font()->SetName(u"DejaVu Sans");
        Edit->Font()->SetSize(10);
        Edit->Font()->SetColor(TAlphaColor(0xFF000000));
        Edit->Color()->SetValue(TAlphaColor(0xFFFFFFFF));
    }
    void TearDown() override
    {
        // The box goes before the provider it may be linked to, and both go before the base
        // fixture is taken down, the reverse of SetUp.
        delete Edit;
        delete Provider;
        TControlFormTest::TearDown();
    }
    void Link() { Edit->Bindings()->AddLink(u"Playlist", u"QuickSearch", u"Action"); }
    // The click lands inside the box, which starts at 10,10. A failed ASSERT here leaves only this
    // helper, and the calling test runs on.
    void Focus()
    {
        Show();
        ClickAt(At(20, 20));
        ASSERT_TRUE(Edit->TVOZControl::IsFocused());
    }

    // Created with the fixture object, before SetUp registers it, and released only after TearDown
    // has deleted the box and the provider.
    TInterfacePtr<TFakeSearch> Search{TFakeSearch::Create()};
    TTestServiceProvider* Provider = nullptr;
    TVOZSearchEdit* Edit = nullptr;
};

} // namespace

TEST_F(SearchEdit, LinkingShowsTheTargetsTextAndTypingSearchesOnce750msAfterTheLastKey)
{
    Search->Current = u"old";
    Link();
    ASSERT_EQ(Edit->Service(), Search.get());
    EXPECT_EQ(Edit->Text(), u"old");
    Focus();
    // Emptying the box may start a delayed search as well. Waiting out the full 750 ms before
    // clearing the log keeps it from mixing with the typed text.
    Edit->SetText({});
    Wait(750);
    Search->Log.clear();
    Type(u"a");
    Wait(300);
    Type(u"b");
    Wait(300);
    Type(u"c");
    // Each key restarts the delay. The last one came 600 ms after the first, so a delay counted
    // from the first key would have fired long before these 740 ms are over.
    Wait(740);
    EXPECT_TRUE(Search->Log.empty());
    Wait(10);
    EXPECT_EQ(Search->Log, (std::vector<std::string>{"search abc"}));
    // The linked text was searched for too, after its 750 ms.
    EXPECT_EQ(Search->History->Count(), 2);
    EXPECT_EQ(Search->History->GetString(1), u"abc");
    // Enter searches at once.
    Search->Log.clear();
    Type(u"d");
    Press(VK_RETURN);
    EXPECT_EQ(Search->Log, (std::vector<std::string>{"search abcd"}));
    // This wait is longer than the delay, so a search still pending from the typed d would show up
    // as a second entry.
    Wait(1000);
    EXPECT_EQ(Search->Log.size(), 1u);
}

TEST_F(SearchEdit, EscapeClearsFirstThenFocusesTheTarget)
{
    Link();
    Focus();
    Type(u"xy");
    Wait(750);
    Search->Log.clear();
    Press(VK_ESCAPE);
    EXPECT_EQ(Edit->Text(), u"");
    Wait(750);
    EXPECT_EQ(Search->Log, (std::vector<std::string>{"search "}));
    // The box is already empty, so this press goes straight to the target without another search
    // or any delay.
    Press(VK_ESCAPE);
    EXPECT_EQ(Search->Log, (std::vector<std::string>{"search ", "focus target"}));
}

TEST_F(SearchEdit, ArrowsPickMatchesOrWalkTheHistoryWhenAllIsSelected)
{
    Link();
    Focus();
    for (const char16_t* Entry : {u"one", u"two", u"three"})
        Search->History->Add(Entry);
    // Nothing is selected after typing, so the arrows go to the target. No time is waited, which
    // keeps the delayed search for tw out of the log.
    Type(u"tw");
    Press(VK_DOWN);
    Press(VK_UP);
    EXPECT_EQ(Search->Log, (std::vector<std::string>{"next down", "next up"}));
    // A text not in the history: Up shows the last entry, selected.
    Edit->SelectAll();
    Press(VK_UP);
    EXPECT_EQ(Edit->Text(), u"three");
    EXPECT_EQ(Edit->Engine()->SelLength(), 5);
    // The entry was shown fully selected, and that is what lets a second Up keep walking the
    // history instead of asking the target for a match.
    Press(VK_UP);
    EXPECT_EQ(Edit->Text(), u"two");
    // Down from the last entry empties the box.
    Edit->SetText(u"three");
    Edit->SelectAll();
    Press(VK_DOWN);
    EXPECT_EQ(Edit->Text(), u"");
}

TEST_F(SearchEdit, ServicesReportTheTextTheFocusAndCancel)
{
    Link();
    Focus();
    TInterfacePtr<IVOZBindingServiceAction> Cancel;
    TInterfacePtr<IVOZBindingServiceAccessibility> CancelEnabled;
    TInterfacePtr<IVOZBindingServiceHint> CancelHint;
    TInterfacePtr<IVOZBindingServiceDataText> Text;
    TInterfacePtr<IVOZBindingServiceDataBoolean> Focused;
    ASSERT_TRUE(
        Edit->QueryService(u"Cancel", IVOZBindingServiceAction::IID, Cancel.ReleaseAndGetAddressOf()));
    // The action, its enabled state and its hint all come from one object, so the other two are
    // asked of Cancel itself.
    ASSERT_TRUE(Supports(Cancel.get(), CancelEnabled));
    ASSERT_TRUE(Supports(Cancel.get(), CancelHint));
    ASSERT_TRUE(Edit->QueryService(u"text", IVOZBindingServiceDataText::IID, Text.ReleaseAndGetAddressOf()));
    ASSERT_TRUE(
        Edit->QueryService(u"Focused", IVOZBindingServiceDataBoolean::IID, Focused.ReleaseAndGetAddressOf()));
    EXPECT_EQ(CancelHint->GetHint(), TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));
    EXPECT_FALSE(CancelEnabled->GetEnabled());
    EXPECT_TRUE(Focused->GetValue());
    Type(u"abc");
    EXPECT_EQ(Text->GetText(), u"abc");
    EXPECT_TRUE(CancelEnabled->GetEnabled());
    // Cancel does in one call what takes Escape two presses: it empties the box and focuses the
    // target. The log holds no search because the 750 ms never ran out.
    EXPECT_TRUE(Cancel->Execute());
    EXPECT_EQ(Edit->Text(), u"");
    EXPECT_EQ(Search->Log, (std::vector<std::string>{"focus target"}));
    // Unlinked, the box keeps working alone.
    Edit->Bindings()->Clear();
    EXPECT_EQ(Edit->Service(), nullptr);
    // The log still has its single entry afterwards, so Enter no longer reaches the former target.
    Type(u"q");
    Press(VK_RETURN);
    EXPECT_EQ(Search->Log.size(), 1u);
}

TEST_F(SearchEdit, AnEmptyUnfocusedBoxShowsThePlaceholderAndAFocusedOneTheSelectionAndCaret)
{
    // Frame 0 white, frame 1 (the frame of a box with text in skins of 4.5 and later) light grey.
    Edit->Skin()->ImportImage(
        MakeFramedImage(
            150, 24, 2,
            [](Integer AFrame, Integer, Integer) {
                return AFrame == 0 ? TZOLPixel32{255, 255, 255, 255} : TZOLPixel32{220, 220, 220, 255};
            })
            .get(),
        96);
    // Without a background colour the skin frames decide what is seen behind the text.
    Edit->Color()->SetValue(claNone);
    Edit->HintTextColor()->SetValue(TAlphaColor(0xFFFF0000));
    Link();
    Show();
    Paint("search-edit-placeholder");
    const auto CountRed = [&] {
        Integer Count = 0;
        // The loops cover exactly the box, 150 x 24 from 10,10. The thresholds leave room for
        // softened glyph edges.
        for (Integer Y = 10; Y < 34; ++Y)
            for (Integer X = 10; X < 160; ++X)
                if (const TZOLPixel32 P = At({X, Y}); P.R > 200 && P.G < 100 && P.B < 100) ++Count;
        return Count;
    };
    EXPECT_GT(CountRed(), 20) << "the placeholder in the hint colour";

    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmv450);
    Focus();
    Type(u"Hello world");
    Edit->Engine()->SetSelection(0, 5, true);
    Paint("search-edit-selection");
    EXPECT_EQ(CountRed(), 0);
    // The frame with text; the selection in the highlight colour.
    EXPECT_TRUE(SamePixel(At({158, 12}), {220, 220, 220, 255}));
    // The rectangle is relative to the box, so 10 is added for its place on the form and 1 to step
    // inside the edge.
    const TRect Selection = Edit->Engine()->SelectionRect();
    const TZOLPixel32 Highlight = zoAlphaColorToPixel(Edit->SelectionColor()->GetValue());
    EXPECT_TRUE(SamePixel(At({10 + Selection.Left + 1, 10 + Selection.Top + 1}), Highlight));
    // The caret blinks at the end of the selection.
    const TRect Caret = Edit->Engine()->CaretRect();
    const TPoint CaretPixel{10 + Caret.Left, 10 + (Caret.Top + Caret.Bottom) / 2};
    // The blink phase at this moment is not fixed, so the pixel is compared with the state the
    // engine reports: black if shown, otherwise not.
    const bool Shown = Edit->Engine()->CaretShown();
    EXPECT_EQ(SamePixel(At(CaretPixel), {0, 0, 0, 255}), Shown);
}
