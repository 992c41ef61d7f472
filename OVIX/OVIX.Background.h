#pragma once

// The branded frame of the program's settings-like dialogs (TOVIXBackground): a header with a logo, a
// caption and a description, a footer band that arranges the buttons placed on it, an optional menu area
// at the left, and the other children laid out in what remains. Colours, fonts and pictures come from the
// one shared TOVIXDialogResources, loaded from the program's resources in a light or a dark variant.
// The header may hold an insight search box at its right. GUI thread only.

#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.Base.h"

#include "RTL.Classes.h"

class TFont;
class TOVIXBackground;
class TZOLSkinImageSet;
class TZOLUIInsightSearchBox;

// Released by the use count, or at the end of the process.
class TOVIXDialogResources final : public TImplements<TZOLUnknownObject, IZOLApplicationListener>
{
    RTL_CLASS(TOVIXDialogResources, TZOLUnknownObject)
public:
    TOVIXDialogResources();
    ~TOVIXDialogResources() override;

    // The shared instance, made on first use.
    [[nodiscard]] static TOVIXDialogResources* Instance();

    // The first use loads everything, the last one lets it go.
    void AddUse();
    void ReleaseUse();
    [[nodiscard]] Integer UseCount() const noexcept { return FUseCount; }

    // While loaded: "BRANDBOX_IMAGE_Light" or "_Dark" by the application's look, "BRANDBOX_SEARCH", and
    // the colours and fonts of "BRANDBOX_CONFIG"'s section of that look, recoloured by the schema.
    [[nodiscard]] TZOLSkinImageSet* LogoImage() const noexcept { return FLogoImage; }
    [[nodiscard]] TZOLSkinImageSet* SearchImage() const noexcept { return FSearchImage; }
    [[nodiscard]] TColor Accent() const noexcept { return FAccent; }
    [[nodiscard]] TColor Header() const noexcept { return FHeader; }
    [[nodiscard]] TColor MenuArea() const noexcept { return FMenuArea; }
    // Heights at 96 DPI.
    [[nodiscard]] TFont* CaptionFont() const noexcept { return FCaptionFont; }
    [[nodiscard]] TFont* DescriptionFont() const noexcept { return FDescriptionFont; }

    // IZOLApplicationListener: the dark-mode and colour-schema changes reload while loaded.
    void Changed(Byte AChanges) override;
    // Reloads when the application's look or schema differs from the loaded one; the application's
    // listeners may hear of a change in any order.
    void Refresh();

private:
    void Load();
    void Unload();

    bool FLoadedDark = false;
    TZOLColorSchema FLoadedSchema;

    Integer FUseCount = 0;
    TZOLSkinImageSet* FLogoImage = nullptr;
    TZOLSkinImageSet* FSearchImage = nullptr;
    TColor FAccent = clBlack;
    TColor FHeader = clBlack;
    TColor FMenuArea = clBlack;
    TFont* FCaptionFont = nullptr;
    TFont* FDescriptionFont = nullptr;
};

// One control of the footer band.
class TOVIXBackgroundControl final : public TCollectionItem
{
    RTL_CLASS(TOVIXBackgroundControl, TCollectionItem)
public:
    explicit TOVIXBackgroundControl(TCollection* ACollection) : TCollectionItem(ACollection) {}
    void BeforeDestruction() override;

    // taLeftJustify or taRightJustify.
    [[nodiscard]] TAlignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // Must be a child of the background and of no other item (EInvalidArgument, the item keeps its
    // control); nil frees the item.
    [[nodiscard]] TControl* Control() const noexcept { return FControl; }
    void SetControl(TControl* Value);

    [[nodiscard]] TOVIXBackground* Background() const;

private:
    TAlignment FAlignment = TAlignment::taRightJustify;
    TControl* FControl = nullptr;
};

class TOVIXBackgroundControls final : public TOwnedCollection
{
    RTL_CLASS(TOVIXBackgroundControls, TOwnedCollection)
public:
    explicit TOVIXBackgroundControls(TOVIXBackground* ABackground);

    [[nodiscard]] TOVIXBackgroundControl* Items(Integer Index) const
    {
        return static_cast<TOVIXBackgroundControl*>(TCollection::Items(Index));
    }
    TOVIXBackgroundControl* Add(TControl* AControl, TAlignment AAlignment = TAlignment::taRightJustify);
    // nullptr when no item holds it.
    [[nodiscard]] TOVIXBackgroundControl* Find(TControl* AControl) const;
    [[nodiscard]] TOVIXBackground* Background() const noexcept { return FBackground; }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TOVIXBackground* FBackground;
};

// The computed rectangles, in the control's pixels.
struct TOVIXBackgroundViewInfo
{
    TRect Header;
    TRect AccentLine;
    TRect Logo;
    TRect CaptionArea;
    // Empty while the search box is hidden.
    TRect SearchBox;
    TRect Footer;
    TRect FooterInner;
    TRect MenuArea;
    TRect Client;
    Integer CaptionHeight = 0;
    Integer DescriptionHeight = 0;
};

class TOVIXBackground : public TImplements<TZOLContainer, IZOLApplicationListener>
{
    RTL_CLASS(TOVIXBackground, TZOLContainer)
public:
    explicit TOVIXBackground(TComponent* AOwner);
    ~TOVIXBackground() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Caption (the control's text) is the header's caption; setting it turns the automatic caption off.
    [[nodiscard]] const UnicodeString& Description() const noexcept { return FDescription; }
    void SetDescription(const UnicodeString& Value);
    // 96-DPI units; 0: no menu area.
    [[nodiscard]] Integer MenuAreaWidth() const noexcept { return FMenuAreaWidth; }
    void SetMenuAreaWidth(Integer Value);
    [[nodiscard]] bool ShowCaption() const noexcept { return FShowCaption; }
    void SetShowCaption(bool Value);
    [[nodiscard]] bool ShowFooter() const noexcept { return FShowFooter; }
    void SetShowFooter(bool Value);
    [[nodiscard]] bool ShowSearchBox() const noexcept { return FShowSearchBox; }
    void SetShowSearchBox(bool Value);
    [[nodiscard]] TOVIXBackgroundControls* FooterControls() const noexcept { return FFooterControls; }
    void SetFooterControls(TOVIXBackgroundControls* Value) { FFooterControls->Assign(Value); }
    // Fired after the shared resources changed.
    TNotifyEvent OnResourceChanged;

    [[nodiscard]] const TOVIXBackgroundViewInfo& ViewInfo();
    [[nodiscard]] TOVIXDialogResources* Resources() const noexcept { return FResources; }
    // The owner form's caption after ":" (else after "- "), trimmed, lower case with a capital first.
    [[nodiscard]] static UnicodeString CaptionFromFormCaption(const UnicodeString& AFormCaption);
    // Hands the focus to the search box, which hands it back to the control that had it.
    void FocusSearchBox();
    // Created with the background; shown with ShowSearchBox and the header.
    [[nodiscard]] TZOLUIInsightSearchBox* SearchBox() const noexcept { return FSearchBox; }
    // Lays the children out again and repaints; nothing while loading or being destroyed.
    void UpdateLayout();

    // Footer controls leave the normal order; with the footer shown the left-aligned ones follow in
    // collection order, then the right-aligned ones from the last.
    void GetTabOrderList(std::vector<TWinControl*>& List) override;

    // IZOLApplicationListener
    void Changed(Byte AChanges) override;

protected:
    void Loaded() override;
    void Localize(const UnicodeString& ASection) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void AdjustClientRect(TRect& Rect) override;
    void AlignControls(TControl* AControl, TRect& R) override;
    // The search box at its place in the header.
    void CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                             Integer& NewHeight, TRect& AlignRect) override;
    void Paint() override;
    void CMControlChange(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void WMNCHitTest(TMessage& Message) override;
    // The application's look and the control's own resources: the shared resources, the search box's
    // look, a full refresh, then OnResourceChanged.
    void ResourceChanged() override;

private:
    friend class TOVIXBackgroundControl;

    void Calculate();
    void PlaceFooterControls();
    void UpdateAutoCaption();
    // The shared search picture and the application's colour schema.
    void ApplySearchBoxLook();
    void SearchBoxFocusChanged(TObject*) { UpdateLayout(); }

    TOVIXDialogResources* FResources = nullptr;
    TOVIXBackgroundViewInfo FViewInfo;
    TOVIXBackgroundControls* FFooterControls = nullptr;
    TZOLUIInsightSearchBox* FSearchBox = nullptr;
    UnicodeString FDescription;
    Integer FMenuAreaWidth = 0;
    bool FAutoCaption = true;
    bool FSettingAutoCaption = false;
    bool FShowCaption = true;
    bool FShowFooter = true;
    bool FShowSearchBox = false;
};
