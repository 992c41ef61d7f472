#include "JEB.UI.Views.Table.AlbumThumbnails.h"
#include "JEBTestProvider.h"
#include "JEBViewTest.h"

#include "TestZOLControls.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Resources.h"

#include "RTL.Conversions.h"
#include "UI.Input.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>
#include <string>

namespace {

class TThumbnailsStorage : public TJEBTableTestStorage
{
    RTL_CLASS_INLINE(TThumbnailsStorage, TJEBTableTestStorage)
public:
    using TJEBTableTestStorage::TJEBTableTestStorage;

protected:
    void CreateDefaultPresets() override
    {
        GroupBySettings()->AddItem(F(u"Album"));
        GroupDetails()->AddItem(F(u"Album"), jebgdkFirst);
        GroupDetails()->AddItem(F(u"Year"), jebgdkFirst);
        for (UnicodeStringView Name : {u"Title", u"Genre", u"Year"})
            TableViewPresets()->Default()->Fields()->Add(F(Name));
    }
};

// Each album gets a picture of its own shade when it asks for one.
class TPicturingTableView : public TJEBTableViewSubClass
{
    RTL_CLASS_INLINE(TPicturingTableView, TJEBTableViewSubClass)
public:
    using TJEBTableViewSubClass::TJEBTableViewSubClass;

    void RequestGroupImage(TJEBTableViewGroup* AGroup) override
    {
        ++Requests;
        const Byte Shade = Byte(60 + 40 * AGroup->GetIndex());
        std::vector<TZOLPixel32> Pixels(16 * 16);
        for (size_t I = 0; I < Pixels.size(); ++I)
            Pixels[I] = {Shade, Byte(I * 255 / Pixels.size()), Byte(255 - Shade), 255};
        AGroup->SetImage(TZOLImage::Create(Pixels.data(), 16, 16));
    }
    void GroupImageClick(TJEBTableViewNode* ANode, TZOLImage* AImage) override { ImageClicks.push_back({ANode, AImage}); }
    Integer Requests = 0;
    std::vector<std::pair<TJEBTableViewNode*, TZOLImage*>> ImageClicks;
};

class TableViewThumbnails : public TJEBViewTest<TPicturingTableView, TThumbnailsStorage>
{
protected:
    // Room for three cells of 160 pixels and their spacing on a line; five albums of three tracks.
    void SetUp() override
    {
        TWindowTest::SetUp();
        Open({640, 560}, Rect(10, 10, 630, 550));
        Engine->SetKeyField(F(u"ID"));
        Engine->OptionsSelection()->SetMultiSelect(true);
        // The built-in look has no expand button here: the filter button's two frames stand in for it.
        Engine->TableStyle()->ThumbnailsExpandButton()->LoadFromResource(u"TJEBTABLEVIEW-FILTERBUTTON", {}, {}, 2,
                                                                        TZOLSkinImageLayout::ilVertical,
                                                                        TZOLStretchMode::isCenter);
        TJEBTestProvider* P = FStorage->Provider();
        for (Integer A = 0; A < 5; ++A)
            P->Strings()->Add(A + 1, u"Album " + UnicodeString(1, Char(u'A' + A)));
        for (Integer I = 0; I < 15; ++I)
            P->AddRow({{u"ID", I + 1}, {u"Album", I / 3 + 1}, {u"Title", u"Track " + IntToStr(I + 1)}, {u"Year", 2000 + I / 3}});
        Bind();
        Engine->SetViewMode(TJEBTableViewMode::tvmAlbumThumbnails);
        Settle();
    }
    [[nodiscard]] TJEBTableViewAlbumThumbnailsContentViewInfo* Grid() const
    {
        return dynamic_cast<TJEBTableViewAlbumThumbnailsContentViewInfo*>(Engine->Content());
    }
    [[nodiscard]] TJEBTableViewGroup* Album(Integer AIndex) const
    {
        return static_cast<TJEBTableViewGroup*>(Engine->Groups()->Items(AIndex));
    }
    // The album's cell in the client.
    [[nodiscard]] TRect CellOf(Integer AAlbum) const
    {
        return Grid()->Entry(Engine->GetRowIndex(Album(AAlbum)))->GetAbsoluteBounds();
    }
    void Key(Word AKey, TShiftState AShift = {})
    {
        Engine->KeyDown(AKey, AShift);
        PumpMessages();
    }
};

TEST_F(TableViewThumbnails, CellsAreAHundredSixtyPixelsTimesTheThumbnailSize)
{
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(Grid()->CellSize().cx, 160);
    Engine->MouseWheel(TZOLMouseWheelDirection::mwdUp, {TShiftStateItem::ssCtrl});
    PumpMessages();
    EXPECT_EQ(Engine->ThumbnailSize(), 105);
    EXPECT_EQ(Grid()->CellSize().cx, 168);
    Engine->SetThumbnailSize(100);
    Form->ScaleForPPI(144);
    PumpMessages();
    EXPECT_EQ(Grid()->CellSize().cx, 240);
    EXPECT_EQ(Grid()->GetAlbumImageSize(), Grid()->ThumbnailViewInfo()->PictureRect().Size());
    Form->ScaleForPPI(96);
    PumpMessages();
    // The picture is the cell's width less its offsets, square, with the two lines under it.
    const TSize Picture = Grid()->GetAlbumImageSize();
    EXPECT_EQ(Picture.cx, 160 - 16);
    EXPECT_EQ(Picture.cy, Picture.cx);
    EXPECT_GT(Grid()->CellSize().cy, Picture.cy + 16);
}

TEST_F(TableViewThumbnails, TheGridWrapsItsLinesAndAnExpandedAlbumsRowsComeUnderItsLine)
{
    const Integer S = Engine->Painter()->GetThumbnailsCellSpacing();
    // Three on the first line, two on the second.
    EXPECT_EQ(CellOf(0).Top, CellOf(2).Top);
    EXPECT_EQ(CellOf(1).Left - CellOf(0).Right, S);
    EXPECT_EQ(CellOf(3).Top, CellOf(0).Bottom + S);
    EXPECT_EQ(CellOf(3).Left, CellOf(0).Left);
    // The second album's rows under the first line; the third album begins a line under them.
    Album(1)->SetExpanded(true);
    PumpMessages();
    const Integer First = Engine->GetRowIndex(Album(1)) + 1;
    const TRect Row = Grid()->Entry(First)->GetAbsoluteBounds();
    EXPECT_EQ(Row.Top, CellOf(1).Bottom + S);
    EXPECT_EQ(Row.Left, Grid()->GetViewItemsArea().Left);
    const TRect LastRow = Grid()->Entry(First + 2)->GetAbsoluteBounds();
    EXPECT_EQ(CellOf(2).Top, LastRow.Bottom + S);
    EXPECT_EQ(CellOf(2).Left, CellOf(0).Left);
    EXPECT_EQ(CellOf(4).Top, CellOf(2).Top);
    // The expand button of the second cell reads expanded, the first album is still collapsed.
    TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo* Cell = Grid()->ThumbnailViewInfo();
    const TPoint Button = CellOf(0).TopLeft() + Cell->ExpandButtonRect.CenterPoint();
    Engine->UpdateHitTest(Button, {}, false);
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(cchtExpandable));
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(jebhtGroupDetailsItem));
    EXPECT_EQ(Engine->HitTest()->HitObject, Album(0));
    ClickOnce(Null, Host, Button);
    EXPECT_TRUE(Album(0)->GetExpanded());
    Album(0)->SetExpanded(false);
    Engine->SelectNone();
    // Selecting the second album's rows in part frames it; selected whole, it is filled.
    Engine->SelectObject(Album(1)->Links()->Items(0), tlsaSelect, false);
    Null->MouseMove({0, 0});
    PumpMessages();
    for (const Integer Dpi : {96, 144}) {
        if (Dpi != Host->CurrentPPI()) Form->ScaleForPPI(Dpi);
        PumpMessages();
        WriteControlPng("tableview-thumbnails-" + std::to_string(Dpi), Null, Host);
    }
    Form->ScaleForPPI(96);
    PumpMessages();
    // Every album asked for its picture once, however often it was painted.
    EXPECT_EQ(Engine->Requests, 5);
    TJEBStyleTableView* Style = Engine->TableStyle();
    // The partly selected album is framed at its sides down through the spacing to its rows.
    const TColor Frame = zoAlphaColorToColor(Style->GroupHeaderColorBorder()->GetValue());
    for (const TPoint P : {TPoint{CellOf(1).Left, CellOf(1).Top + 5}, TPoint{CellOf(1).Right - 1, CellOf(1).Bottom + S / 2}})
        EXPECT_EQ(PixelAt(Null, Host, P), ColorToRgbPixel(Frame)) << P.X << "," << P.Y;
    EXPECT_NE(PixelAt(Null, Host, {CellOf(0).Left, CellOf(0).Top + 5}), ColorToRgbPixel(Frame));
    const TColor Plain = zoAlphaColorToColor(Style->RowColor1()->GetValue());
    EXPECT_EQ(PixelAt(Null, Host, CellOf(0).TopLeft() + TPoint{3, 3}), ColorToRgbPixel(Plain));
    Engine->SelectObject(Album(0), tlsaSelect, false);
    PumpMessages();
    EXPECT_NE(PixelAt(Null, Host, CellOf(0).TopLeft() + TPoint{3, 3}), ColorToRgbPixel(Plain));
}

TEST_F(TableViewThumbnails, ArrowKeysMoveAlongTheLinesAndBetweenThem)
{
    Engine->SetFocusedObject(Album(2));
    // Right at a line's end keeps the focus; Down from the last column reaches the last cell below.
    Key(VK_RIGHT);
    EXPECT_EQ(Engine->FocusedObject(), Album(2));
    Key(VK_DOWN);
    EXPECT_EQ(Engine->FocusedObject(), Album(4));
    // Down from the last line does nothing; Up goes to the same column.
    Key(VK_DOWN);
    EXPECT_EQ(Engine->FocusedObject(), Album(4));
    Key(VK_UP);
    EXPECT_EQ(Engine->FocusedObject(), Album(1));
    Key(VK_LEFT);
    EXPECT_EQ(Engine->FocusedObject(), Album(0));
    Key(VK_LEFT);
    EXPECT_EQ(Engine->FocusedObject(), Album(0));
    // Alt+Down expands, Alt+Up collapses; Down from an expanded album goes to its first row.
    Key(VK_DOWN, {TShiftStateItem::ssAlt});
    EXPECT_TRUE(Album(0)->GetExpanded());
    Key(VK_DOWN);
    EXPECT_EQ(Engine->FocusedObject(), Album(0)->Links()->Items(0));
    Engine->SetFocusedObject(Album(0));
    Key(VK_UP, {TShiftStateItem::ssAlt});
    EXPECT_FALSE(Album(0)->GetExpanded());
    // Shift extends the selection as the focus moves.
    Key(VK_SHIFT, {TShiftStateItem::ssShift});
    Key(VK_RIGHT, {TShiftStateItem::ssShift});
    EXPECT_EQ(Engine->FocusedObject(), Album(1));
    EXPECT_TRUE(Album(0)->GetSelected());
    EXPECT_TRUE(Album(1)->GetSelected());
}

TEST_F(TableViewThumbnails, ThePictureIsClickedADoubleClickOpensTheFirstRowAndSelectAllTakesEveryAlbum)
{
    std::vector<TZOLTreeListNode*> Opened;
    struct TRecorder : TObject
    {
        std::vector<TZOLTreeListNode*>* Nodes = nullptr;
        void Opened(TObject*, TZOLTreeListNode* ANode) { Nodes->push_back(ANode); }
    } Recorder;
    Recorder.Nodes = &Opened;
    Engine->OnNodeDblClicked = TZOLTreeListNodeEvent(&Recorder, &TRecorder::Opened);
    const TPoint Picture = CellOf(3).TopLeft() + Grid()->ThumbnailViewInfo()->PictureRect().CenterPoint();
    ClickOnce(Null, Host, Picture);
    ASSERT_EQ(Engine->ImageClicks.size(), 1u);
    EXPECT_EQ(Engine->ImageClicks[0].first, Album(3)->Links()->Items(0));
    EXPECT_EQ(Engine->ImageClicks[0].second, Album(3)->Image());
    Null->Click(TMouseButton::mbLeft, Host->ClientToScreen(Picture));
    PumpMessages();
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], Album(3)->Links()->Items(0));
    EXPECT_FALSE(Album(3)->GetExpanded());
    Engine->SelectAll();
    EXPECT_EQ(Engine->SelectedCount(), 15);
    EXPECT_EQ(Engine->FocusedObject(), Album(3));
}

TEST_F(TableViewThumbnails, ARubberBandOverThreeCellsOfTwoLinesSelectsTheirAlbums)
{
    // From the empty space right of the first line to the second cell of the second line.
    const TPoint Start{CellOf(2).Right + 20, CellOf(2).Top + 30};
    const TPoint End{CellOf(4).Left + 10, CellOf(4).Top + 30};
    Engine->UpdateHitTest(Start, {}, false);
    ASSERT_EQ(Engine->HitTest()->HitObject, Grid());
    Engine->MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, Start);
    Engine->MouseMove({TShiftStateItem::ssLeft}, Start + TPoint{-20, 10});
    Engine->MouseMove({TShiftStateItem::ssLeft}, End);
    EXPECT_FALSE(Grid()->SelectionRect.IsEmpty());
    Engine->MouseUp(TMouseButton::mbLeft, {}, End);
    PumpMessages();
    EXPECT_TRUE(Grid()->SelectionRect.IsEmpty());
    std::set<Integer> Selected;
    for (Integer I = 0; I < 5; ++I)
        if (Album(I)->GetSelected()) Selected.insert(I);
    EXPECT_EQ(Selected, (std::set<Integer>{1, 2, 4}));
    EXPECT_EQ(Engine->SelectedCount(), 9);
}

TEST_F(TableViewThumbnails, ANarrowViewStillShowsOneCellPerLine)
{
    Host->SetBoundsRect(Rect(10, 10, 110, 550));
    PumpMessages();
    for (Integer I = 1; I < 5; ++I)
        EXPECT_EQ(CellOf(I).Top, CellOf(I - 1).Bottom + Engine->Painter()->GetThumbnailsCellSpacing()) << I;
    // A line step scrolls a cell's height at most, though the first cell ends below the spacing.
    Engine->ScrollByLines(1, TZOLMouseWheelDirection::mwdDown);
    EXPECT_EQ(Grid()->ViewportY(), Grid()->CellSize().cy);
}

} // namespace
