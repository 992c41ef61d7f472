/*
 * Checks a combo box whose items carry images: where image and text stand, what the closed box and
 * the open list show, how edits of the items reach the selection, and which texts the search is
 * offered. The fixture fills the combo with four items and a list of three coloured squares, but
 * leaves the two unconnected. A test that needs images calls SetImages itself, which lets the
 * first one measure the layout both without and with them. Colours are read back at the middle of
 * the image.
 */
#include "ZOL.UI.Controls.ImageComboBox.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.ImageList.h"

#include "UI.Forms.h"

#include <memory>

namespace {

// Red, green and blue 16 x 16 squares.
void FillImages(TZOLImageList* AList)
{
    AList->SetSize(16, 16);
    std::unique_ptr<TBitmap> Sheet(TBitmap::Create());
    Sheet->SetPixelFormat(TPixelFormat::pf32bit);
    Sheet->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    Sheet->SetSize(48, 16);
    // X / 16 picks the colour: columns 0 to 15 are red, 16 to 31 green and 32 to 47 blue. The
    // list's size of 16 x 16 then cuts the 48-pixel sheet into images 0, 1 and 2.
    const uint32_t Colors[] = {0xFFE02020, 0xFF20A040, 0xFF2040E0};
    for (Integer Y = 0; Y < 16; ++Y)
        for (Integer X = 0; X < 48; ++X)
            Sheet->ScanLine(Y)[X] = Colors[X / 16];
    ImageListAddBitmap(AList, Sheet.get());
}

struct TChanges
{
    Integer Count = 0;
    void Changed(TObject*) { ++Count; }
};

class ImageComboBoxes : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Images = TZOLImageList::Create(Form.get());
        FillImages(Images);
        Combo = TZOLImageComboBox::Create(Form.get());
        Combo->SetBounds(10, 10, 160, 25);
        Combo->SetParent(Form.get());
        Combo->Items()->Add(u"Red", 0);
        Combo->Items()->Add(u"Green", 1);
        Combo->Items()->Add(u"Blue", 2);
        // Repeats an earlier text, for the search by text, and has an image index beyond the three
        // images. Its data value is what the search by data looks for later.
        Combo->Items()->Add(u"Green", 7)->Data = 42;
        // Connected after the items were added, so adding them isn't counted.
        Combo->OnChange = TNotifyEvent(&Changes, &TChanges::Changed);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }

    std::unique_ptr<TForm> Form;
    TZOLImageList* Images = nullptr;
    TZOLImageComboBox* Combo = nullptr;
    TChanges Changes;
};

TEST_F(ImageComboBoxes, TheTextStartsFiveScaledPixelsAfterTheImage)
{
    // Measured before the images are set, as the base for the offsets below: the image starts 4
    // pixels further right, and the text 4 + 16 + 5 = 25.
    const Integer PlainLeft = Combo->EditorRect().Left;
    EXPECT_TRUE(Combo->ImageRect().IsEmpty()) << "without images the text starts at the editor's left";
    Combo->SetImages(Images);
    const TRect Image = Combo->ImageRect();
    EXPECT_EQ(Image.Width(), 16);
    EXPECT_EQ(Image.Left, PlainLeft + 4) << "the list rows' left content offset";
    EXPECT_EQ(Combo->Editor()->Bounds().Left, Image.Right + 5);
    EXPECT_EQ((Image.Top + Image.Bottom) / 2, Combo->ClientHeight() / 2);
    // The combo must drop its reference when the list goes. The fixture's pointer is stale from
    // here on and may not be used again.
    delete Images;
    EXPECT_EQ(Combo->Images(), nullptr);
    EXPECT_TRUE(Combo->ImageRect().IsEmpty());
}

TEST_F(ImageComboBoxes, TheSelectedItemShowsItsImageAndText)
{
    Combo->SetImages(Images);
    Combo->SetItemIndex(2);
    PumpMessages();
    EXPECT_EQ(Combo->Text(), u"Blue");
    EXPECT_EQ(PixelAt(Null, Combo, Combo->ImageRect().CenterPoint()), 0x2040E0u);
    WriteControlPng("imagecombobox-closed", Null, Combo);

    // A click on the text opens the list; every row shows its image.
    ClickOnce(Null, Combo, {60, 12});
    TZOLBasicDropDownList* List = nullptr;
    ASSERT_TRUE(Combo->TryGetDropDownList(List));
    EXPECT_EQ(List->GetRootNode()->GetChild(1)->ImageIndex(), 1);
    auto* Popup = Combo->DropDownWindow();
    const TPoint At = Popup->ClientToScreen({0, 0});
    // The picture starts 10 pixels left of the popup and 35 above it, to take in the space over
    // the list. Being 40 higher than the popup, it leaves 5 pixels below.
    WritePng("imagecombobox-open", Null->Compose(Bounds(At.X - 10, At.Y - 35, 180, Popup->Height() + 40)),
             180, Popup->Height() + 40);
    // One step up from item 2 reaches item 1, and Return takes it over into the closed box.
    Press(VK_UP);
    Press(VK_RETURN);
    EXPECT_EQ(Combo->Text(), u"Green");
    EXPECT_EQ(PixelAt(Null, Combo, Combo->ImageRect().CenterPoint()), 0x20A040u);

    Combo->SetEnabled(false);
    PumpMessages();
    EXPECT_NE(PixelAt(Null, Combo, Combo->ImageRect().CenterPoint()), 0x20A040u) << "greyed";
}

TEST_F(ImageComboBoxes, ItemChangesReachTheSelection)
{
    Combo->SetItemIndex(3);
    // Selecting the item may have raised the event, so counting starts afresh for the change of
    // text.
    Changes.Count = 0;
    Combo->Items()->Items(3)->SetText(u"Olive");
    EXPECT_EQ(Combo->Text(), u"Olive");
    EXPECT_EQ(Changes.Count, 1);
    // The selected item is also the last. Three items remain, so index 3 becomes 2 and the text
    // follows to that item.
    Combo->Items()->Delete(3);
    EXPECT_EQ(Combo->ItemIndex(), 2) << "clamped to the new count";
    EXPECT_EQ(Combo->Text(), u"Blue");

    TZOLImageComboBoxItem* Found = nullptr;
    ASSERT_TRUE(Combo->Items()->FindByText(u"Green", Found));
    EXPECT_EQ(Found->Index(), 1) << "the first of equal texts";
    EXPECT_FALSE(Combo->Items()->FindByText(u"green", Found)) << "case-sensitive";
    // The first item with the value 42 was deleted above, so the search can only find this one.
    Combo->Items()->Add(u"Teal", 1)->Data = 42;
    ASSERT_TRUE(Combo->Items()->FindByData(42, Found));
    EXPECT_EQ(Found->Text(), u"Teal");

    TZOLImageComboBoxItem* Copy = Combo->Items()->Add(u"", -1);
    // Found carries the value 42 at this point, so the 0 checked below shows that Assign leaves
    // Data out.
    Copy->Assign(Found);
    EXPECT_EQ(Copy->Text(), u"Teal");
    EXPECT_EQ(Copy->ImageIndex(), 1);
    EXPECT_EQ(Copy->Data, 0) << "the data value is not copied";
}

TEST_F(ImageComboBoxes, ItemTextsAreSearchCandidates)
{
    TZOLUIInsightCandidates Candidates;
    TZOLUIInsightSearchQueueBuilder Builder(&Candidates);
    Builder.Add(Combo);
    std::vector<UnicodeString> Texts;
    for (TZOLUIInsightCandidate* Candidate : Candidates)
        Texts.push_back(Candidate->Text());
    // Texts come in item order, and the repeated one is offered twice.
    EXPECT_EQ(Texts, (std::vector<UnicodeString>{u"Red", u"Green", u"Blue", u"Green"}));
}

} // namespace
