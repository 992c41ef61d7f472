#pragma once

// A tree list that shows its nodes as cards: a picture, a bold caption, a one-line title and a
// description, with an optional delete cross and settings button. Cards flow left to right and wrap at
// the control's width; a group header takes a whole row. A card width of 0 lays the same parts out as an
// ordinary list. Everything else (nodes, groups, selection, scrolling, events) is the tree list's.
// GUI thread only.

#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.TextLayout.h"

#include <memory>

class TOVIXCardViewSubClass;
class TZOLDib;
class TZOLSkinImageSet;

// Hit parts of a card beyond the tree list's own.
inline constexpr Integer cvhtDelete = 9;
inline constexpr Integer cvhtSettings = 10;
inline constexpr const char16_t* SOVIXCardViewNodeClassError = u"Node class must be inherited from the \"%s\"";
// The hit data of a link under the mouse: the address, owned by the card view's engine.
inline constexpr const char16_t* SOVIXCardViewHitDataHyperlink = u"hyperlink";

// The node of a card view: value 0 the caption, 1 the title, 2 the description.
class TOVIXCardViewItem : public TImplements<TZOLTreeListStringNode, IZOLHotTrackObject>
{
    RTL_CLASS(TOVIXCardViewItem, TZOLTreeListStringNode)
public:
    explicit TOVIXCardViewItem(IZOLTreeList* ATreeList);

    // The delete cross follows the mouse: a change of the hot sub-part repaints the content.
    void HotTrackChanged(TZOLHotTrackChange AChange) override;

    // Owned by the item; empty for none.
    [[nodiscard]] TZOLImage* Image() const { return FImage.get(); }
    [[nodiscard]] bool AllowDelete() const { return FAllowDelete; }
    void SetAllowDelete(bool Value) { FAllowDelete = Value; }
    [[nodiscard]] bool SettingsButton() const { return FSettingsButton; }
    void SetSettingsButton(bool Value) { FSettingsButton = Value; }

private:
    std::unique_ptr<TZOLImage> FImage;
    bool FAllowDelete = true;
    bool FSettingsButton = false;
};

class TOVIXCardViewOptionsView : public TZOLTreeListOptionsView
{
    RTL_CLASS(TOVIXCardViewOptionsView, TZOLTreeListOptionsView)
public:
    using TZOLTreeListOptionsView::TZOLTreeListOptionsView;

    [[nodiscard]] bool Caption() const { return FCaption; }
    void SetCaption(bool Value) { SetReported(FCaption, Value, cccnLayout); }
    [[nodiscard]] Integer CellSpacingHorz() const { return FCellSpacingHorz; }
    void SetCellSpacingHorz(Integer Value) { SetReported(FCellSpacingHorz, Positive(Value), cccnLayout); }
    [[nodiscard]] Integer CellSpacingVert() const { return FCellSpacingVert; }
    void SetCellSpacingVert(Integer Value) { SetReported(FCellSpacingVert, Positive(Value), cccnLayout); }
    // 96-DPI units; 0 is the list layout.
    [[nodiscard]] Integer CellWidth() const { return FCellWidth; }
    void SetCellWidth(Integer Value) { SetReported(FCellWidth, Positive(Value), cccnLayout); }
    [[nodiscard]] bool GlyphFrame() const { return FGlyphFrame; }
    void SetGlyphFrame(bool Value) { SetReported(FGlyphFrame, Value, cccnLayout); }
    // 96-DPI units; an empty size shows no picture.
    [[nodiscard]] TSize GlyphSize() const { return FGlyphSize; }
    void SetGlyphSize(TSize Value) { SetReported(FGlyphSize, Value, cccnLayout); }
    [[nodiscard]] Integer Padding() const { return FPadding; }
    void SetPadding(Integer Value) { SetReported(FPadding, Positive(Value), cccnLayout); }
    [[nodiscard]] bool SettingsButton() const { return FSettingsButton; }
    void SetSettingsButton(bool Value) { SetReported(FSettingsButton, Value, cccnLayout); }

protected:
    void DoAssign(TPersistent* Source) override;

private:
    [[nodiscard]] static Integer Positive(Integer Value) { return Value < 1 ? 0 : Value; }

    bool FCaption = true;
    Integer FCellSpacingHorz = 0;
    Integer FCellSpacingVert = 0;
    Integer FCellWidth = 0;
    bool FGlyphFrame = false;
    TSize FGlyphSize{16, 16};
    Integer FPadding = 5;
    bool FSettingsButton = false;
};

class TOVIXCardViewStyle : public TZOLStyleTreeList
{
    RTL_CLASS(TOVIXCardViewStyle, TZOLStyleTreeList)
public:
    using TZOLStyleTreeList::TZOLStyleTreeList;

    [[nodiscard]] TZOLResourceColor* ColorHyperlink() const { return GetColor(22); }

protected:
    void InitializeResources() override;
};

// A card's title or description: web and mail addresses become links, "\n" breaks the line. The text
// takes the colour the card gave it last; links the layout's own link colour, recoloured by the
// application's colour schema.
class TOVIXCardViewSubClassFormattedText : public TZOLTextLayout
{
    RTL_CLASS(TOVIXCardViewSubClassFormattedText, TZOLTextLayout)
public:
    using TZOLTextLayout::TZOLTextLayout;

    static constexpr TZOLTextImportSettings ImportSettings{true, false, true, true, false};

    void SetTextColor(TColor Value) { FTextColor = Value; }
    [[nodiscard]] TColor GetDefaultHyperlinkColor() const override;
    [[nodiscard]] TColor GetDefaultTextColor() const override { return FTextColor; }

private:
    TColor FTextColor = clBlack;
};

// A cell with its own left and width; a width of 0 spans the content's whole width.
class TOVIXCardViewSubClassContentCell : public TZOLCompoundControlBaseContentCell
{
    RTL_CLASS(TOVIXCardViewSubClassContentCell, TZOLCompoundControlBaseContentCell)
public:
    using TZOLCompoundControlBaseContentCell::TZOLCompoundControlBaseContentCell;

    [[nodiscard]] Integer Left() const { return FLeft; }
    [[nodiscard]] Integer Width() const { return FWidth; }
    void Place(Integer ALeft, Integer AWidth) { FLeft = ALeft, FWidth = AWidth; }
    [[nodiscard]] TRect GetBounds() const override;

private:
    Integer FLeft = 0;
    Integer FWidth = 0;
};

class TOVIXCardViewSubClassNodeViewInfo : public TZOLTreeListNodeViewInfo
{
    RTL_CLASS(TOVIXCardViewSubClassNodeViewInfo, TZOLTreeListNodeViewInfo)
public:
    using TZOLTreeListNodeViewInfo::TZOLTreeListNodeViewInfo;
    ~TOVIXCardViewSubClassNodeViewInfo() override;

    [[nodiscard]] TOVIXCardViewSubClass* CardView() const;
    [[nodiscard]] TOVIXCardViewItem* Item() const { return static_cast<TOVIXCardViewItem*>(Node()); }
    // The card width at the DPI; 0 in the list layout.
    [[nodiscard]] Integer CellWidthScaled() const;
    // Card-local rectangles of the current card.
    [[nodiscard]] const TRect& PictureRect() const { return FPictureRect; }
    [[nodiscard]] const TRect& FrameRect() const { return FFrameRect; }
    [[nodiscard]] const TRect& CaptionRect() const { return FCaptionRect; }
    [[nodiscard]] const TRect& TitleRect() const { return FTitleRect; }
    [[nodiscard]] const TRect& DescriptionRect() const { return FDescriptionRect; }
    [[nodiscard]] const TRect& DeleteRect() const { return FDeleteRect; }
    [[nodiscard]] const TRect& SettingsRect() const { return FSettingsRect; }
    // The current card's texts, laid out in TitleRect and DescriptionRect.
    [[nodiscard]] TOVIXCardViewSubClassFormattedText* Title();
    [[nodiscard]] TOVIXCardViewSubClassFormattedText* Description();

    void Calculate(Integer AWidth, Integer AHeight) override;
    // Takes the node's title and description.
    void Initialize(TObject* AData) override;
    // A card keeps the pixel row that a list row gives its grid line.
    void Initialize(TObject* AData, Integer AHeight, Word AFlags) override;
    [[nodiscard]] Integer MeasureDefaultHeight() override;
    void CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest) override;

protected:
    void DoDraw(TCanvas* Canvas) override;

private:
    [[nodiscard]] bool IsCardMode() const { return CellWidthScaled() >= 1; }
    [[nodiscard]] TSize PictureSize() const;
    [[nodiscard]] Integer LineHeight(bool ABold) const;
    // The hyperlink colour while the sub-part is hovered and not pressed, else AText.
    [[nodiscard]] TAlphaColor ButtonColor(Integer ASubPart, TAlphaColor AText) const;
    void DrawPicture(TCanvas* Canvas);
    void DrawButtons(TCanvas* Canvas, TAlphaColor AText);
    // "CARDVIEW_GLYPH_SETTINGS", loaded on first use.
    [[nodiscard]] TZOLSkinImageSet* SettingsGlyph();
    // The settings glyph's frame for the DPI; nil without a picture.
    [[nodiscard]] TZOLSkinImageSetItem* SettingsGlyphItem();
    void DrawSettingsGlyph(TCanvas* Canvas, TAlphaColor AColor);
    // The link under P in a text, or the hint of a text that is cut off.
    void HitTestText(TOVIXCardViewSubClassFormattedText* AText, TPoint P, const TRect& Bounds,
                     TZOLHitTestInfo* HitTest);

    TRect FPictureRect;
    TRect FFrameRect;
    TRect FCaptionRect;
    TRect FTitleRect;
    TRect FDescriptionRect;
    TRect FDeleteRect;
    TRect FSettingsRect;
    std::unique_ptr<TOVIXCardViewSubClassFormattedText> FTitle;
    std::unique_ptr<TOVIXCardViewSubClassFormattedText> FDescription;
    std::unique_ptr<TZOLSkinImageSet> FSettingsGlyph;
    // The settings glyph as last drawn, in FColoredGlyphColor.
    std::unique_ptr<TZOLDib> FColoredGlyph;
    TAlphaColor FColoredGlyphColor{};
};

class TOVIXCardViewSubClassContentViewInfo : public TZOLTreeListContentViewInfo
{
    RTL_CLASS(TOVIXCardViewSubClassContentViewInfo, TZOLTreeListContentViewInfo)
public:
    using TZOLTreeListContentViewInfo::TZOLTreeListContentViewInfo;

    [[nodiscard]] TOVIXCardViewSubClass* CardView() const;

protected:
    [[nodiscard]] TClassOf<TZOLCompoundControlBaseContentCell> GetRowCellClass() override;
    [[nodiscard]] TZOLTreeListNodeViewInfo* CreateNodeViewInfo() override;
    void CalculateCellViewInfos() override;
    void CalculateRows() override;
    void DrawRows(TCanvas* Canvas) override;
};

class TOVIXCardViewSubClassViewInfo : public TZOLTreeListViewInfo
{
    RTL_CLASS(TOVIXCardViewSubClassViewInfo, TZOLTreeListViewInfo)
public:
    using TZOLTreeListViewInfo::TZOLTreeListViewInfo;

protected:
    [[nodiscard]] TZOLTreeListContentViewInfo* CreateContent() override;
};

using TOVIXCardViewNodeSettingsEvent = TDelegate<void(TObject* Sender, TOVIXCardViewItem* ANode)>;

class TOVIXCardViewSubClass : public TZOLTreeListSubClass
{
    RTL_CLASS(TOVIXCardViewSubClass, TZOLTreeListSubClass)
public:
    using TZOLTreeListSubClass::TZOLTreeListSubClass;
    // Hides the column header; columns take the whole width.
    void AfterConstruction() override;

    [[nodiscard]] TOVIXCardViewOptionsView* CardOptionsView() const
    {
        return static_cast<TOVIXCardViewOptionsView*>(OptionsView());
    }
    [[nodiscard]] TOVIXCardViewStyle* CardStyle() const { return static_cast<TOVIXCardViewStyle*>(Style()); }
    // The card width at the DPI; 0 in the list layout.
    [[nodiscard]] Integer CellWidthScaled() const;

    TOVIXCardViewNodeSettingsEvent OnNodeSettings;

    // The address of the link the last hit test found.
    [[nodiscard]] const UnicodeString& HitHyperlink() const { return FHitHyperlink; }
    void SetHitHyperlink(const UnicodeString& Value) { FHitHyperlink = Value; }

protected:
    [[nodiscard]] TZOLTreeListOptionsView* CreateOptionsView() override;
    [[nodiscard]] TZOLStyleTreeList* CreateStyle() override;
    [[nodiscard]] TZOLCompoundControlCustomViewInfo* CreateViewInfo() override;
    // EInvalidOperation for a class that is not a card view item.
    void DoGetNodeClass(TZOLTreeListNodeClass& AClass) override;
    // The selected items that allow deletion and whose parent is not selected, freed from the last.
    void DeleteSelectedNodes() override;
    // Up and Down by the cards' columns, Left and Right within a row.
    [[nodiscard]] TObject* GetNextObject(TObject* ACurrent, Word AKey) override;
    void ProcessKeyDown(Word& AKey, TShiftState AShift) override;
    void ProcessMouseClick(TShiftState AShift) override;

private:
    [[nodiscard]] TObject* GetNextCardInRow(TObject* ACurrent, bool AForward) const;
    [[nodiscard]] TObject* GetCardInNextRow(TObject* ACurrent, bool AForward) const;

    UnicodeString FHitHyperlink;
};

class TOVIXCustomCardView : public TZOLCustomTreeList
{
    RTL_CLASS(TOVIXCustomCardView, TZOLCustomTreeList)
public:
    using TZOLCustomTreeList::TZOLCustomTreeList;

    [[nodiscard]] TOVIXCardViewSubClass* SubClass() const
    {
        return static_cast<TOVIXCardViewSubClass*>(TZOLCompoundControl::SubClass());
    }
    [[nodiscard]] TOVIXCardViewOptionsView* OptionsView() const { return SubClass()->CardOptionsView(); }
    void SetOptionsView(TOVIXCardViewOptionsView* Value) { OptionsView()->Assign(Value); }
    [[nodiscard]] TOVIXCardViewStyle* Style() const { return SubClass()->CardStyle(); }
    void SetStyle(TOVIXCardViewStyle* Value) { SubClass()->SetStyle(Value); }
    [[nodiscard]] TOVIXCardViewNodeSettingsEvent GetOnNodeSettings() const { return SubClass()->OnNodeSettings; }
    void SetOnNodeSettings(TOVIXCardViewNodeSettingsEvent Value) { SubClass()->OnNodeSettings = Value; }

protected:
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
};

class TOVIXCardView : public TOVIXCustomCardView
{
    RTL_CLASS(TOVIXCardView, TOVIXCustomCardView)
public:
    using TOVIXCustomCardView::TOVIXCustomCardView;
};
