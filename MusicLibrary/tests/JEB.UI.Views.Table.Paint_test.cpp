#include "JEB.Core.Fields.h"
#include "JEB.UI.Views.Table.h"
#include "JEBTestProvider.h"
#include "JEBViewTest.h"

#include "TestZOLControls.h"

#include "QUD.UI.RatingStars.h"

#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Resources.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The test library with a rating.
class TRatedProvider : public TJEBTestProvider
{
    RTL_CLASS_INLINE(TRatedProvider, TJEBTestProvider)
public:
    TRatedProvider() = default;

protected:
    void InitializeFields() override
    {
        TJEBTestProvider::InitializeFields();
        AddField(TJEBMarkField::Create(u"Rating"));
    }
};

class TPaintStorage : public TJEBDataStorage
{
    RTL_CLASS_INLINE(TPaintStorage, TJEBDataStorage)
public:
    using TJEBDataStorage::TJEBDataStorage;

    Cardinal GetFeatures() const override { return jebsfBookmarks | jebsfGroupSettings | jebsfAlbumModes; }
    TJEBTestProvider* Provider() const { return static_cast<TJEBTestProvider*>(DataProvider()); }
    TJEBField* F(UnicodeStringView AName) const { return Provider()->Field(AName); }

protected:
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = TRatedProvider::Create();
        Result->Field(u"Genre")->SetFlags(jebffGroupable | jebffFilterByValues);
        return Result;
    }
    void CreateBuiltInPresets() override
    {
        GroupingTreePresets()->AddStandard({F(u"Artist")}, u"Artists", jebgpfBuiltIn);
    }
    void CreateDefaultPresets() override
    {
        GroupBySettings()->AddItem(F(u"Album"));
        GroupDetails()->AddItem(F(u"Album"), jebgdkFirst);
        for (UnicodeStringView Name : {u"Title", u"Genre", u"Rating", u"Year"})
            TableViewPresets()->Default()->Fields()->Add(F(Name));
    }
};

class TableViewPaint : public TJEBViewTest<TJEBTableViewSubClass, TPaintStorage>
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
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
        for (Integer I = 0; I < 15; ++I)
            P->AddRow({{u"ID", I + 1},
                       {u"Album", I < 12 ? 1 : 2},
                       {u"Title", u"Track " + IntToStr(I + 1)},
                       {u"Genre", UnicodeString(I % 2 ? u"Rock" : u"Jazz")},
                       {u"Year", 1990 + I},
                       {u"Rating", I % 3 == 2 ? Variant() : Variant(I % 3 == 0 ? 3 : 5)}});
        Bind();
    }
    [[nodiscard]] TJEBTableViewColumn* Column(UnicodeStringView AField) const
    {
        return Engine->TableColumns()->FindByField(F(AField));
    }
    [[nodiscard]] TJEBTableViewColumnViewInfo* Header(UnicodeStringView AField) const
    {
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
    EXPECT_EQ(S->GroupDetailsWidth(), 260);
    S->SetGroupDetailsWidth(100);
    EXPECT_EQ(S->GroupDetailsWidth(), 260);
    S->SetGroupDetailsMinWidth(-5);
    EXPECT_EQ(S->GroupDetailsMinWidth(), 0);
    S->SetThumbnailsCellSpacing(-2);
    EXPECT_EQ(S->ThumbnailsCellSpacing(), 0);
}

TEST_F(TableViewPaint, TheBannerTakesItsTextRowsAndSixteenPixelsAndItsLinksAreHit)
{
    Library();
    EXPECT_EQ(Root()->Banner()->Bounds().Height(), 0);
    Engine->SetBannerText(u"One line of banner text with a link to https://example.org/more in it");
    PumpMessages();
    TJEBTableViewBannerText* Text = Root()->Banner()->Text();
    ASSERT_NE(Text, nullptr);
    const Integer Rows = Text->GetRowCount();
    EXPECT_GE(Rows, 1);
    EXPECT_EQ(Root()->Banner()->Bounds().Height(), Text->MeasureSize().cy + 16);
    EXPECT_EQ(Engine->Content()->Bounds().Top, Root()->Banner()->Bounds().Bottom);
    WriteControlPng("tableview-banner", Null, Host);
    // A narrower view wraps the text onto more rows.
    Host->SetBoundsRect(Rect(10, 10, 200, 330));
    PumpMessages();
    EXPECT_GT(Text->GetRowCount(), Rows);
    EXPECT_EQ(Root()->Banner()->Bounds().Height(), Text->MeasureSize().cy + 16);
    bool Hit = false;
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
    EXPECT_TRUE(Header(u"Year")->FilterButtonRect().IsEmpty() == (Column(u"Year")->Filter() == nullptr));
    ASSERT_FALSE(Genre->FilterButtonRect().IsEmpty());
    EXPECT_LE(Genre->TextRect().Right, Genre->FilterButtonRect().Left - 2);
    const TRect Button = Genre->FilterButtonRect();
    const uint32_t Empty = ExtremeInside(Null, Host, Button, false);
    Engine->UpdateHitTest(Button.CenterPoint(), {}, false);
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(jebhtFilterButton));
    EXPECT_EQ(Engine->HitTest()->Cursor, crHandPoint);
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
    const Integer Left = Header->Bounds().Left + (Header->Bounds().Width() - Stars) / 2;
    Engine->UpdateHitTest({Left + Stars - 2, RowTop + Engine->RowHeight() / 2}, {}, false);
    EXPECT_TRUE(Engine->HitTest()->GetHitObjectFlag(jebhtMark));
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
        if (Dpi != Host->CurrentPPI()) Form->ScaleForPPI(Dpi);
        PumpMessages();
        WriteControlPng("tableview-group-headers-" + std::to_string(Dpi), Null, Host);
        // The count's digits stand at the right of the first header, dark on the header colour.
        const Integer Row = Engine->GetRowIndex(Long);
        ASSERT_GE(Row, 0);
        const TRect Cell = Engine->Content()->RowCells()->Cells(Row)->GetBounds();
        const TPoint Origin = Engine->Content()->GetViewItemsOrigin();
        const TRect Right = Rect(Origin.X + Cell.Right - 40, Origin.Y + Cell.Top + 2, Origin.X + Cell.Right - 4,
                                 Origin.Y + Cell.Bottom - 2);
        EXPECT_LT(Brightness(ExtremeInside(Null, Host, Right, false)), 3 * 160u) << Dpi;
    }
}

} // namespace
