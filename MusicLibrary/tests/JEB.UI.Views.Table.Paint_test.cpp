/*
 * Drives a real table view in a test window and checks its style values, layout rectangles, hit
 * tests, scrolling and selection, with a few checks on painted pixels. The storage supplies a
 * provider that has a Rating field, and the view subclass records rating clicks instead of passing
 * them on. A test first adds details fields and rows, then binds, then switches the view mode and
 * calls Settle, because the layout it measures is built from all of these. Mouse actions go
 * through UpdateHitTest or direct engine calls at points computed from the current layout, so a
 * point has to be taken after the last change of size, scale or mode.
 */
#include "JEB.Core.Fields.h"
#include "JEB.UI.Views.Table.GroupDetails.h"
#include "JEB.UI.Views.Table.h"
#include "JEBTestProvider.h"
#include "JEBViewTest.h"

#include "TestZOLControls.h"

#include "QUD.UI.RatingStars.h"

#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Resources.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The test library with a rating.
class TRatedProvider : public TJEBTestProvider
{
    RTL_CLASS_INLINE(TRatedProvider, TJEBTestProvider)
public:
    TRatedProvider() = default;

protected:
    // The inherited fields are added first and Rating after them, so the positions of the
    // inherited ones don't move. SetNodeMark in the view below relies on that when it reads the
    // row's ID from Values[0].
    void InitializeFields() override
    {
        TJEBTestProvider::InitializeFields();
        AddField(TJEBMarkField::Create(u"Rating"));
    }
};

class TPaintStorage : public TJEBTableTestStorage
{
    RTL_CLASS_INLINE(TPaintStorage, TJEBTableTestStorage)
public:
    using TJEBTableTestStorage::TJEBTableTestStorage;

protected:
    // The presets below look up Rating by name, so the storage has to work with the provider that
    // adds this field.
    TJEBTestProvider* NewProvider() override { return TRatedProvider::Create(); }
    // Album is both the grouping field and the first details item. Tests that add more details put
    // them after it: adding Year, Genre and Rating gives Album 0, Year 1, Genre 2 and Rating 3,
    // and the index 3 used for the rating line comes from this order.
    void CreateDefaultPresets() override
    {
        GroupBySettings()->AddItem(F(u"Album"));
        GroupDetails()->AddItem(F(u"Album"), jebgdkFirst);
        for (UnicodeStringView Name : {u"Title", u"Genre", u"Rating", u"Year"})
            TableViewPresets()->Default()->Fields()->Add(F(Name));
    }
};

// The marks set, by row ID.
class TMarkingTableView : public TJEBTableViewSubClass
{
    RTL_CLASS_INLINE(TMarkingTableView, TJEBTableViewSubClass)
public:
    using TJEBTableViewSubClass::TJEBTableViewSubClass;
    using TJEBTableViewSubClass::ProcessMouseClick;

    // Stores the pair and doesn't call the inherited method, so a rating click leaves its trace in
    // Marks alone. The row is identified by Values[0], which has to be the ID field.
    void SetNodeMark(TJEBTableViewNode* ANode, float AMark) override { Marks.push_back({ANode->Row->Values[0].AsInteger(), AMark}); }
    std::vector<std::pair<Integer, float>> Marks;
};

class TableViewPaint : public TJEBViewTest<TMarkingTableView, TPaintStorage>
{
protected:
    // Sets up the window and options but binds no data. Each test can therefore still change the
    // details or presets before it calls Library or Bind.
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The view is 480 by 320 pixels, small enough that the fifteen rows of Library and the
        // long album title don't fit without scrolling or cutting.
        Open({520, 360}, Rect(10, 10, 490, 330));
        Engine->SetKeyField(F(u"ID"));
        Engine->OptionsSelection()->SetMultiSelect(true);
    }
    // Twelve tracks of one long album, three of another; ratings 3, 5 and none in turn.
    void Library()
    {
        TJEBTestProvider* P = FStorage->Provider();
        P->Strings()->Add(1, u"The Album Whose Title Goes On And On Past Any Sensible Column Width");
        P->Strings()->Add(2, u"Short");
        // Album holds a number that the provider's strings turn into a title. For I = 12 the row
        // has ID 13, album 2, genre Jazz, year 2002 and rating 3; I = 14 has an empty Variant as
        // its rating, which means unrated and not zero.
        for (Integer I = 0; I < 15; ++I)
            P->AddRow({{u"ID", I + 1},
                       {u"Album", I < 12 ? 1 : 2},
                       {u"Title", u"Track " + IntToStr(I + 1)},
                       {u"Genre", UnicodeString(I % 2 ? u"Rock" : u"Jazz")},
                       {u"Year", 1990 + I},
                       {u"Rating", I % 3 == 2 ? Variant() : Variant(I % 3 == 0 ? 3 : 5)}});
        // Binding comes last, so details fields a test needs are added to the storage before it
        // calls Library.
        Bind();
    }
    [[nodiscard]] TJEBTableViewColumn* Column(UnicodeStringView AField) const
    {
        // The result is null when the view has no column for the field, for example when the
        // preset doesn't list it.
        return Engine->TableColumns()->FindByField(F(AField));
    }
    [[nodiscard]] TJEBTableViewColumnViewInfo* Header(UnicodeStringView AField) const
    {
        // FindCell reports success by its result and hands the cell back through the argument. A
        // column without a header cell gives null here, so a test that isn't sure of the column
        // has to check first.
        TZOLTreeListColumnViewInfo* Cell = nullptr;
        return Engine->Content()->ColumnBar()->FindCell(Column(AField), Cell) ? static_cast<TJEBTableViewColumnViewInfo*>(Cell)
                                                                             : nullptr;
    }
    [[nodiscard]] TJEBTableViewViewInfo* Root() const { return static_cast<TJEBTableViewViewInfo*>(Engine->ViewInfo()); }
};

TEST_F(TableViewPaint, TheStyleHasTheTableDefaults)
{
    TJEBStyleTableView* S = Engine->TableStyle();
    EXPECT_EQ(S->GroupDetailsWidth(), 200);
    EXPECT_EQ(S->ThumbnailsCellSpacing(), 8);
    EXPECT_FALSE(S->GroupDetailsAllowResize());
    EXPECT_EQ(S->GroupDetailsColor()->GetValue(), zoMakeAlphaColor(255, 0xF0, 0xF0, 0xF0));
    EXPECT_EQ(S->GroupDetailsColorBorder()->GetValue(), zoMakeAlphaColor(255, 0xC0, 0xC0, 0xC0));
    // $FF0000 is blue in Windows colour values.
    EXPECT_EQ(S->GroupDetailsColorText()->GetValue(), zoMakeAlphaColor(255, 0, 0, 0xFF));
    EXPECT_EQ(S->GroupDetailsTitleOffsets()->GetValue(), Rect(4, 12, 4, 4));
    EXPECT_EQ(S->ThumbnailsContentOffsets()->GetValue(), Rect(8, 8, 8, 8));
    EXPECT_EQ(S->RowColorHoveredText()->GetValue(), zoMakeAlphaColor(255, 0, 0, 0xFF));
    EXPECT_EQ(S->RowColorHovered()->ID(), u"JEBTable.Colors.RowHovered");
    ASSERT_NE(S->Marks()->Image(), nullptr);
    EXPECT_EQ(S->Marks()->Image()->FrameCount(), 6);
    EXPECT_EQ(S->ColumnHeaderFilterButton()->Image()->FrameCount(), 2);
    EXPECT_EQ(S->ColumnHeaderFilterButton()->GetFrameSize(), (TSize{15, 16}));
    EXPECT_EQ(Engine->Painter()->Stars()->Count(), 6);
    // The minimum carries the width; spacings below 1 are 0.
    S->SetGroupDetailsMinWidth(260);
    // The minimum wins over the stored width when the width is read: with 200 stored and a minimum
    // of 260 the result is 260, and storing 100 afterwards still reads as 260.
    EXPECT_EQ(S->GroupDetailsWidth(), 260);
    S->SetGroupDetailsWidth(100);
    EXPECT_EQ(S->GroupDetailsWidth(), 260);
    // A negative minimum is stored as 0, which means no lower limit, and is not kept as -5.
    S->SetGroupDetailsMinWidth(-5);
    EXPECT_EQ(S->GroupDetailsMinWidth(), 0);
    S->SetThumbnailsCellSpacing(-2);
    EXPECT_EQ(S->ThumbnailsCellSpacing(), 0);
}

TEST_F(TableViewPaint, TheBannerTakesItsTextRowsAndSixteenPixelsAndItsLinksAreHit)
{
    Library();
    // Without text the banner takes no height at all, not even its 16 extra pixels, so the content
    // isn't pushed down.
    EXPECT_EQ(Root()->Banner()->Bounds().Height(), 0);
    Engine->SetBannerText(u"One line of banner text with a link to https://example.org/more in it");
    PumpMessages();
    TJEBTableViewBannerText* Text = Root()->Banner()->Text();
    ASSERT_NE(Text, nullptr);
    const Integer Rows = Text->GetRowCount();
    EXPECT_GE(Rows, 1);
    // The expected height comes from the text's own measure, so the check holds for whatever font
    // and wrapping the machine gives. The content has to begin exactly where the banner ends.
    EXPECT_EQ(Root()->Banner()->Bounds().Height(), Text->MeasureSize().cy + 16);
    EXPECT_EQ(Engine->Content()->Bounds().Top, Root()->Banner()->Bounds().Bottom);
    WriteControlPng("tableview-banner", Null, Host);
    // A narrower view wraps the text onto more rows.
    Host->SetBoundsRect(Rect(10, 10, 200, 330));
    PumpMessages();
    EXPECT_GT(Text->GetRowCount(), Rows);
    EXPECT_EQ(Root()->Banner()->Bounds().Height(), Text->MeasureSize().cy + 16);
    bool Hit = false;
    // The link's place depends on the font and the wrapping, so the banner is searched in steps of
    // 2 pixels. Both loops stop at the first hit, which leaves the engine's hit test on the link
    // for the cursor check that follows.
    for (Integer X = 0; X < 190 && !Hit; X += 2)
        for (Integer Y = 8; Y < Root()->Banner()->Bounds().Bottom && !Hit; Y += 2) {
            Engine->UpdateHitTest({X, Y}, {}, false);
            Hit = Engine->HitTest()->GetHitObjectFlag(jebhtBannerLink);
        }
    EXPECT_TRUE(Hit);
    EXPECT_EQ(Engine->HitTest()->Cursor, crHandPoint);
    Engine->SetBannerText(u"");
    PumpMessages();
    EXPECT_EQ(Root()->Banner()->Bounds().Height(), 0);
}

TEST_F(TableViewPaint, FilterButtonsShowTheFilterAndOpenTheBox)
{
    Library();
    TJEBTableViewColumnViewInfo* Genre = Header(u"Genre");
    ASSERT_NE(Genre, nullptr);
    // The two sides are compared as booleans: a header has an empty button rectangle exactly when
    // its column has no filter, whichever of the two holds for Year.
    EXPECT_TRUE(Header(u"Year")->FilterButtonRect().IsEmpty() == (Column(u"Year")->Filter() == nullptr));
    ASSERT_FALSE(Genre->FilterButtonRect().IsEmpty());
    EXPECT_LE(Genre->TextRect().Right, Genre->FilterButtonRect().Left - 2);
    const TRect Button = Genre->FilterButtonRect();
    // Sampled while the filter has no values, and compared later with the same rectangle once a
    // value is in. The check asks for a difference and not for a certain colour, so it doesn't
    // depend on the button's picture.
    const uint32_t Empty = ExtremeInside(Null, Host, Button, false);
    Engine->UpdateHitTest(Button.CenterPoint(), {}, false);
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(jebhtFilterButton));
    EXPECT_EQ(Engine->HitTest()->Cursor, crHandPoint);
    // The value goes straight into the filter object, so the view is invalidated explicitly and
    // the messages pumped before the button is sampled again.
    Column(u"Genre")->Filter()->Values()->Add(UnicodeString(u"Rock"));
    Engine->Invalidate();
    PumpMessages();
    EXPECT_NE(ExtremeInside(Null, Host, Button, false), Empty);
    WriteControlPng("tableview-filter-button", Null, Host);
    Engine->MouseDown(TMouseButton::mbLeft, {}, Button.CenterPoint());
    Engine->MouseUp(TMouseButton::mbLeft, {}, Button.CenterPoint());
    PumpMessages();
    EXPECT_NE(Engine->FilterBox(), nullptr);
}

TEST_F(TableViewPaint, RatingColumnsFitTheirStarsAndAStarClickRates)
{
    Library();
    TJEBTableViewColumn* Rating = Column(u"Rating");
    // 20 pixels are less than the 60 the stars take, so the request has to be overruled: the
    // column's minimum is 60 plus the left and right content offsets.
    Rating->SetWidth(20);
    PumpMessages();
    const Integer Stars = Engine->Painter()->GetMarksSize().cx;
    EXPECT_EQ(Stars, 60);
    const TRect Offsets = Engine->Style()->RowContentOffsets()->GetValue();
    EXPECT_EQ(Rating->MinWidth(), Stars + Offsets.Left + Offsets.Right);
    EXPECT_GE(Rating->Width(), Rating->MinWidth());
    // The last star of the first row: a five.
    TJEBTableViewColumnViewInfo* Header = this->Header(u"Rating");
    const Integer RowTop = Engine->Content()->ColumnBarBottom();
    // The stars are centred in the column, so half of the spare width lies to their left. With a
    // column of 80 pixels and stars of 60 they begin 10 pixels in, and the last star is hit at 10
    // + 60 - 2 = 68.
    const Integer Left = Header->Bounds().Left + (Header->Bounds().Width() - Stars) / 2;
    Engine->UpdateHitTest({Left + Stars - 2, RowTop + Engine->RowHeight() / 2}, {}, false);
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(jebhtMark));
    // The hit data holds the mark in hundredths as an integer: five stars are 500.
    EXPECT_EQ(NativeInt(Engine->HitTest()->GetHitObjectData(SJEBHitDataMark)), 500);
    Engine->SelectObject(Engine->RowNode(1), tlsaSelect, true);
    PumpMessages();
    WriteControlPng("tableview-ratings-96", Null, Host);
    Form->ScaleForPPI(144);
    PumpMessages();
    WriteControlPng("tableview-ratings-144", Null, Host);
}

TEST_F(TableViewPaint, GroupHeadersShowTheirRowCountAfterTheCaption)
{
    Library();
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    // The mode needs the group fields: a refetch.
    Settle();
    ASSERT_EQ(Engine->Groups()->Count(), 2);
    auto* Long = static_cast<TJEBTableViewGroup*>(Engine->Groups()->Items(0));
    EXPECT_EQ(Long->Links()->Count(), 12);
    EXPECT_EQ(Long->GetDisplayCaption(), u"The Album Whose Title Goes On And On Past Any Sensible Column Width");
    for (const Integer Dpi : {96, 144}) {
        // The first pass already runs at 96, so the form is scaled only when the value really
        // changes.
        if (Dpi != Host->CurrentPPI()) Form->ScaleForPPI(Dpi);
        PumpMessages();
        WriteControlPng("tableview-group-headers-" + std::to_string(Dpi), Null, Host);
        // The count's digits stand at the right of the first header, dark on the header colour.
        const Integer Row = Engine->GetRowIndex(Long);
        ASSERT_GE(Row, 0);
        const TRect Cell = Engine->Content()->RowCells()->Cells(Row)->GetBounds();
        const TPoint Origin = Engine->Content()->GetViewItemsOrigin();
        // Cell bounds are relative to the items' origin, so the origin is added to get client
        // coordinates. The strip is 36 pixels wide, from 40 to 4 pixels before the right edge, and
        // leaves out the cell's border lines.
        const TRect Right = Rect(Origin.X + Cell.Right - 40, Origin.Y + Cell.Top + 2, Origin.X + Cell.Right - 4,
                                 Origin.Y + Cell.Bottom - 2);
        EXPECT_LT(Brightness(ExtremeInside(Null, Host, Right, false)), 3 * 160u) << Dpi;
    }
}

// ---- The group details area ----

TEST_F(TableViewPaint, TheDetailsAreaTakesTheStyleWidthAndAResizeStopsAtTwice)
{
    // These join the Album item from the presets and have to be in place before Library binds the
    // data.
    FStorage->GroupDetails()->AddItem(F(u"Year"), jebgdkFirst);
    FStorage->GroupDetails()->AddItem(F(u"Genre"), jebgdkFirst);
    FStorage->GroupDetails()->AddItem(F(u"Rating"), jebgdkAverage);
    Library();
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    Settle();
    auto* Content = dynamic_cast<TJEBTableViewGroupDetailsContentViewInfo*>(Engine->Content());
    ASSERT_NE(Content, nullptr);
    TJEBTableViewGroupDetailsAreaViewInfo* Area = Content->Area();
    TJEBStyleTableView* S = Engine->TableStyle();
    // Off: the style's width whatever the user chose; on before any drag: the style's width too.
    Engine->SetGroupDetailsAreaWidth(90);
    EXPECT_EQ(Area->CalculateWidth(), 200);
    S->SetGroupDetailsAllowResize(true);
    Engine->SetGroupDetailsAreaWidth(0);
    EXPECT_EQ(Area->CalculateWidth(), 200);
    Engine->SetGroupDetailsAreaWidth(90);
    EXPECT_EQ(Area->CalculateWidth(), 90);
    // The minimum also limits the user's own choice: 90 was chosen, 120 is used.
    S->SetGroupDetailsMinWidth(120);
    EXPECT_EQ(Area->CalculateWidth(), 120);
    S->SetGroupDetailsMinWidth(0);
    // 0 stands for no choice by the user, so the area is back at the style's 200 and the drag
    // below starts from a known width.
    Engine->SetGroupDetailsAreaWidth(0);
    PumpMessages();
    // Dragging the edge to three times the width leaves twice the width.
    const TRect Bounds = Area->Bounds();
    ASSERT_EQ(Bounds.Width(), 200);
    // Two pixels inside the right edge, within the strip that answers as the resize handle.
    const TPoint Edge{Bounds.Right - 2, Bounds.Top + 20};
    Engine->UpdateHitTest(Edge, {}, false);
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(jebhtGroupDetailsResize));
    EXPECT_EQ(Engine->HitTest()->Cursor, crHSplit);
    Engine->MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, Edge);
    Engine->MouseMove({TShiftStateItem::ssLeft}, Edge + TPoint{20, 0});
    Engine->MouseMove({TShiftStateItem::ssLeft}, Edge + TPoint{400, 0});
    Engine->MouseUp(TMouseButton::mbLeft, {}, Edge + TPoint{400, 0});
    PumpMessages();
    // The dragged width is stored as it is, 200 + 400 = 600, and the limit is applied when the
    // width is calculated: twice the style's 200 is 400.
    EXPECT_EQ(Engine->GroupDetailsAreaWidth(), 600);
    EXPECT_EQ(Area->CalculateWidth(), 400);
}

TEST_F(TableViewPaint, GroupsAreAsTallAsTheirDetailsAndAStarRatesTheGroup)
{
    FStorage->GroupDetails()->AddItem(F(u"Year"), jebgdkFirst);
    FStorage->GroupDetails()->AddItem(F(u"Genre"), jebgdkFirst);
    FStorage->GroupDetails()->AddItem(F(u"Rating"), jebgdkAverage);
    Library();
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    Settle();
    auto* Content = static_cast<TJEBTableViewGroupDetailsContentViewInfo*>(Engine->Content());
    TJEBTableViewGroupDetailsAreaViewInfo* Area = Content->Area();
    // Each album its own title, then its group.
    ASSERT_EQ(Area->Cells()->Count(), 4);
    EXPECT_TRUE(Area->Cells()->Cells(0)->Title);
    EXPECT_FALSE(Area->Cells()->Cells(1)->Title);
    // The short album's three rows are less than its picture and four lines: space follows them.
    TJEBTableViewGroupDetails* Short = Area->Cells()->Cells(3);
    // First and Last are row indices and both belong to the group, so the loop includes Last. The
    // sum is the height the group would have from its rows alone.
    Integer Rows = 0;
    for (Integer I = Short->First; I <= Short->Last; ++I)
        Rows += Content->RowCells()->Cells(I)->Height();
    TJEBTableViewCustomGroupDetailsViewInfo* Details = Area->DetailsViewInfo();
    // One details view info serves all groups of the area. It has to be given the group and then a
    // width before its height or line bounds mean anything for that group.
    Details->Initialize(Short->Group());
    Details->Calculate(Area->CalculateWidth(), 0);
    EXPECT_GT(Details->MeasureHeight(), Rows);
    EXPECT_EQ(Short->Height(), Details->MeasureHeight());
    // Title and group cells follow each other without gaps: each begins at the bottom of the one
    // before it, the extra room of a short group included.
    EXPECT_EQ(Area->Cells()->Cells(2)->Top() + Area->Cells()->Cells(2)->Height(), Short->Top());
    EXPECT_EQ(Area->Cells()->Cells(1)->Top() + Area->Cells()->Cells(1)->Height(), Area->Cells()->Cells(2)->Top());
    // Rated 3, 5 and none in turn: the average of the rated rows is 4.
    auto* Long = Area->Cells()->Cells(1)->Group();
    // Index 3 is the Rating line. The long album has four rows rated 3, four rated 5 and four
    // unrated, so the average is 32 / 8 = 4; counting the unrated rows would give 32 / 12, about
    // 2.67.
    const UnicodeString Average = Long->DetailsValue(3);
    EXPECT_EQ(StrToFloat(Average), 4.0) << UTF8Encode(Average);
    for (const Integer Dpi : {96, 144}) {
        if (Dpi != Host->CurrentPPI()) Form->ScaleForPPI(Dpi);
        // Takes the mouse off the rows so that no hover colour gets into the picture.
        Null->MouseMove({0, 0});
        PumpMessages();
        WriteControlPng("tableview-group-details-" + std::to_string(Dpi), Null, Host);
        // The new size keeps the first group at the top with its title line.
        EXPECT_EQ(Content->ViewportY(), 0) << Dpi;
    }
    Form->ScaleForPPI(96);
    PumpMessages();
    // The last star of the rating line of the first group: every row of the group gets a five.
    Details->Initialize(Long);
    Details->Calculate(Area->CalculateWidth(), 0);
    TJEBTableViewGroupDetailsViewItem* Line = Details->Items(3);
    const TRect Cell = Area->Cells()->Cells(1)->GetAbsoluteBounds();
    // Line bounds are relative to the group's cell, so the cell's client position is added. The
    // stars begin at the left of the line here, unlike in a rating column, where they are centred.
    const TPoint Star{Cell.Left + Line->Bounds.Left + Engine->Painter()->GetMarksSize().cx - 2,
                      Cell.Top + Line->Bounds.Top + Line->Bounds.Height() / 2};
    Engine->UpdateHitTest(Star, {}, false);
    ASSERT_TRUE(Engine->HitTest()->GetHitObjectFlag(jebhtMark));
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(jebhtGroupDetailsItem));
    // No position is passed: the click acts on the engine's current hit test, so it has to follow
    // the UpdateHitTest on the star directly.
    Engine->ProcessMouseClick({});
    // One call per row of the group, twelve in all, the four unrated rows included.
    ASSERT_EQ(Engine->Marks.size(), size_t(Long->Links()->Count()));
    for (const auto& [Id, Mark] : Engine->Marks)
        EXPECT_EQ(Mark, 5.0f) << Id;
    // The album's cut line hints its whole text over the line.
    const TRect Title = Details->Items(0)->Bounds;
    // The last argument is true where a test goes on to read HintData; the hit tests that only
    // look at flags, cursors or objects pass false.
    Engine->UpdateHitTest({Cell.Left + Title.Left + 5, Cell.Top + Title.Top + Title.Height() / 2}, {}, true);
    EXPECT_EQ(Engine->HitTest()->HintData.Text, u"The Album Whose Title Goes On And On Past Any Sensible Column Width");
    EXPECT_EQ(Engine->HitTest()->HintData.Rect, zoRectOffset(Title, Cell.TopLeft()));
    // The last album's room is within the scroll range: at the end its details view shows whole.
    Content = static_cast<TJEBTableViewGroupDetailsContentViewInfo*>(Engine->Content());
    Content->SetViewport({0, 100000});
    TJEBTableViewGroupDetails* Last = Content->Area()->Cells()->Cells(Content->Area()->Cells()->Count() - 1);
    EXPECT_LE(Last->GetAbsoluteBounds().Top + Details->MeasureHeight(), Content->GetViewItemsArea().Bottom);
}

TEST_F(TableViewPaint, AlbumsOfOneArtistShareATitleThatSelectsThemAll)
{
    TJEBTestProvider* P = FStorage->Provider();
    P->Strings()->Add(7, u"The Artist");
    for (Integer I = 0; I < 3; ++I)
        P->Strings()->Add(10 + I, u"Album " + IntToStr(I + 1));
    // I / 2 puts two rows into each album: rows 0 and 1 go to album 10, 2 and 3 to 11, 4 and 5 to
    // 12, all under artist 7.
    for (Integer I = 0; I < 6; ++I)
        P->AddRow({{u"ID", I + 1}, {u"Artist", 7}, {u"Album", 10 + I / 2}, {u"Title", u"T" + IntToStr(I)}});
    // The preset's Album item has to go first, because the first details value makes the title and
    // that is to be the artist here.
    FStorage->GroupDetails()->Clear();
    FStorage->GroupDetails()->AddItem(F(u"Artist"), jebgdkFirst);
    FStorage->GroupDetails()->AddItem(F(u"Album"), jebgdkFirst);
    Bind();
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    Settle();
    auto* Content = static_cast<TJEBTableViewGroupDetailsContentViewInfo*>(Engine->Content());
    TJEBTableViewGroupDetailsAreaViewInfo* Area = Content->Area();
    // One title and three groups. If titles weren't shared there would be six cells.
    ASSERT_EQ(Area->Cells()->Count(), 4);
    EXPECT_TRUE(Area->Cells()->Cells(0)->Title);
    Integer Titles = 0;
    for (const TJEBTableViewGroupDetails* Cell : *Area->Cells())
        Titles += Cell->Title ? 1 : 0;
    EXPECT_EQ(Titles, 1);
    // The headers show the second details value, the title the first.
    auto* Header = dynamic_cast<TJEBTableViewTitledGroupViewInfo*>(Engine->Content()->GroupViewInfo());
    ASSERT_NE(Header, nullptr);
    // Cell 0 is the title, so cell 2 is the second group. The header's view info is reused between
    // groups and shows the caption of the one it was last initialized with.
    Header->Initialize(Area->Cells()->Cells(2)->Group());
    EXPECT_EQ(Header->GetCaption(), u"Album 2");
    Null->MouseMove({0, 0});
    PumpMessages();
    WriteControlPng("tableview-group-details-titled", Null, Host);
    // A click on the title's text selects the three albums.
    const TRect Title = Area->Cells()->Cells(0)->GetAbsoluteBounds();
    const TRect Offsets = Engine->Painter()->GetGroupDetailsTitleOffsets();
    // The title's offsets are skipped and 3 pixels added, so the point lies on the text itself and
    // not in the space around it.
    const TPoint P1{Title.Left + Offsets.Left + 3, Title.Top + Offsets.Top + 3};
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
    Engine->MouseDown(TMouseButton::mbLeft, {}, P1);
    Engine->MouseUp(TMouseButton::mbLeft, {}, P1);
    PumpMessages();
    // SelectedCount counts rows, not groups: three albums of two tracks.
    EXPECT_EQ(Engine->SelectedCount(), 6);
    ASSERT_NE(Engine->FocusedNode(), nullptr);
}

} // namespace

namespace {

TEST_F(TableViewPaint, ACollapsedGroupShowsNeitherPictureNorLinesAndTheOthersKeepTheirs)
{
    FStorage->GroupDetails()->AddItem(F(u"Year"), jebgdkFirst);
    Library();
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    Settle();
    // The last group collapsed: its view has no height, its header row alone makes its cell.
    Engine->Groups()->Items(1)->SetExpanded(false);
    PumpMessages();
    auto* Content = static_cast<TJEBTableViewGroupDetailsContentViewInfo*>(Engine->Content());
    TJEBTableViewGroupDetailsAreaViewInfo* Area = Content->Area();
    TJEBTableViewGroupDetails* Last = Area->Cells()->Cells(Area->Cells()->Count() - 1);
    // An expanded group's cell is at least as tall as its details; a collapsed one falls back to
    // its header row, which is then both its first and its last row.
    EXPECT_EQ(Last->Height(), Content->RowCells()->Cells(Last->First)->Height());
    EXPECT_EQ(Last->First, Last->Last);
    // The first group's picture and lines still show.
    TJEBTableViewCustomGroupDetailsViewInfo* Details = Area->DetailsViewInfo();
    // Read before any Initialize in this test, so it shows what layout and painting left in the
    // shared view info: the Album and Year lines of the expanded group, not the empty state of the
    // collapsed one.
    EXPECT_EQ(Details->ItemCount(), 2);
    EXPECT_FALSE(Details->PictureRect().IsEmpty());
    Details->Initialize(Area->Cells()->Cells(1)->Group());
    EXPECT_GT(Details->MeasureHeight(), 0);
    Details->Initialize(Last->Group());
    EXPECT_EQ(Details->MeasureHeight(), 0);
}

TEST_F(TableViewPaint, ACutFileNameHintsItsWholePath)
{
    // The column is created from the preset, so the field has to be added before Bind.
    FStorage->TableViewPresets()->Default()->Fields()->Add(F(u"FileName"));
    FStorage->Provider()->AddRow({{u"ID", 1}, {u"Title", u"T"}, {u"FileName", u"/music/some/folder/a rather long file name.mp3"}});
    Bind();
    ASSERT_NE(Column(u"FileName"), nullptr);
    // At 40 pixels the path can't fit, and the hint is there for text that is cut.
    Column(u"FileName")->SetWidth(40);
    PumpMessages();
    const TRect Cell = Header(u"FileName")->Bounds();
    // The column's header gives the horizontal position and the row's cell the vertical one;
    // together they make a point inside the file name.
    const TRect Row = Engine->Content()->RowCells()->Cells(0)->GetAbsoluteBounds();
    Engine->UpdateHitTest({Cell.Left + 10, Row.Top + Row.Height() / 2}, {}, true);
    EXPECT_EQ(Engine->HitTest()->HintData.Text, u"/music/some/folder/a rather long file name.mp3");
}

TEST_F(TableViewPaint, LineStepsStopWhereEachRowBeginsPastTheRoomAfterAGroup)
{
    // One track with four details lines, then an album of twelve: room follows the single track.
    TJEBTestProvider* P = FStorage->Provider();
    P->Strings()->Add(1, u"Single");
    P->Strings()->Add(2, u"Long");
    // The first row is alone in album 1 and the other forty go to album 2, which leaves enough
    // below the second header for the view to scroll up to it and past it.
    for (Integer I = 0; I < 41; ++I)
        P->AddRow({{u"ID", I + 1}, {u"Album", I == 0 ? 1 : 2}, {u"Title", u"Track " + IntToStr(I + 1)}, {u"Year", 2000}});
    FStorage->GroupDetails()->AddItem(F(u"Year"), jebgdkFirst);
    FStorage->GroupDetails()->AddItem(F(u"Genre"), jebgdkFirst);
    FStorage->GroupDetails()->AddItem(F(u"Title"), jebgdkFirst);
    Bind();
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    Settle();
    auto* Content = static_cast<TJEBTableViewGroupDetailsContentViewInfo*>(Engine->Content());
    TZOLCompoundControlContentCellList* Rows = Content->RowCells();
    const Integer Next = Engine->GetRowIndex(Engine->Groups()->Items(1));
    // Row 0 is the first group's header and row 1 its single track, so the room is the distance
    // from the bottom of row 1 to the top of the second header.
    const Integer Room = Rows->Cells(Next)->Top() - (Rows->Cells(1)->Top() + Rows->Cells(1)->Height());
    // With less room than this, a step of one row height would cross it at once and the checks
    // below would prove nothing about stopping.
    ASSERT_GT(Room, 2 * Content->GetNodeHeight());
    // Down: steps of a row's height at most, one of them ending at the second header.
    bool Reached = false;
    // Ends once the second group's first track is reached, when a step no longer moves the view,
    // or after 40 steps, so a scroll that gets stuck can't hang the test.
    for (Integer Step = 0; Step < 40 && Content->ViewportY() < Rows->Cells(Next + 1)->Top(); ++Step) {
        const Integer Before = Content->ViewportY();
        Engine->ScrollByLines(1, TZOLMouseWheelDirection::mwdDown);
        if (Content->ViewportY() == Before) break;
        EXPECT_LE(Content->ViewportY() - Before, Content->GetNodeHeight());
        Reached = Reached || Content->ViewportY() == Rows->Cells(Next)->Top();
        // No step may start above the second header and end below its top. With the header at 205
        // and a step of 20 from 190, the view has to stop at 205 and not go on to 210.
        EXPECT_FALSE(Before < Rows->Cells(Next)->Top() && Content->ViewportY() > Rows->Cells(Next)->Top());
    }
    EXPECT_TRUE(Reached);
    // Up from the second header: into the room, a row's height at most.
    Content->SetViewport({0, Rows->Cells(Next)->Top()});
    Engine->ScrollByLines(1, TZOLMouseWheelDirection::mwdUp);
    // Going up, the step isn't stretched to the last track before the room: from a header at 200
    // with rows of 20 the view stops at 180, inside the room.
    EXPECT_EQ(Content->ViewportY(), Rows->Cells(Next)->Top() - Content->GetNodeHeight());
}

TEST_F(TableViewPaint, GroupsAreDraggedFromTheirHeadersAndShiftDrawsARubberBand)
{
    Library();
    Engine->SetViewMode(TJEBTableViewMode::tvmGroupDetails);
    Settle();
    auto* Content = static_cast<TJEBTableViewGroupDetailsContentViewInfo*>(Engine->Content());
    TZOLCompoundControlContentCellList* Rows = Content->RowCells();
    auto* Long = static_cast<TJEBTableViewGroup*>(Engine->Groups()->Items(0));
    const TRect Header = Rows->Cells(Engine->GetRowIndex(Long))->GetAbsoluteBounds();
    const TPoint At{Header.Left + 60, Header.Top + Header.Height() / 2};
    // The caller takes ownership of the created drag object, and the unique_ptr frees it at the
    // end of the checking statement. The shift state goes into the hit test, as it decides which
    // kind of drag is made at the same point.
    const auto DragAt = [&](TPoint P, TShiftState AShift) {
        Engine->UpdateHitTest(P, AShift, false);
        return std::unique_ptr<TZOLCompoundControlDragObject>(Engine->HitTest()->CreateDragObject());
    };
    EXPECT_NE(dynamic_cast<TZOLTreeListSelectionRectDragObject*>(DragAt(At, {TShiftStateItem::ssShift}).get()), nullptr);
    EXPECT_NE(dynamic_cast<TJEBTableViewGroupDetailsDragObject*>(DragAt(At, {}).get()), nullptr);
    // A details view of the group draws a rubber band.
    const TRect Cell = Content->Area()->Cells()->Cells(1)->GetAbsoluteBounds();
    EXPECT_NE(dynamic_cast<TZOLTreeListSelectionRectDragObject*>(DragAt(Cell.TopLeft() + TPoint{2, 2}, {}).get()), nullptr);
    // Dragging the header selects the group alone.
    Engine->SelectObject(Engine->Groups()->Items(1), tlsaSelect, false);
    ASSERT_EQ(Engine->SelectedCount(), 3);
    Engine->MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, At);
    Engine->MouseMove({TShiftStateItem::ssLeft}, At + TPoint{0, 20});
    Engine->MouseMove({TShiftStateItem::ssLeft}, At + TPoint{0, 40});
    Engine->MouseUp(TMouseButton::mbLeft, {}, At + TPoint{0, 40});
    PumpMessages();
    EXPECT_EQ(Engine->SelectedCount(), 12);
    EXPECT_TRUE(Long->GetSelected());
}

} // namespace
