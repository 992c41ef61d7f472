#pragma once

// The component palette: a cursor button, one button per registered kind of skin control in categories
// parted by separators, and a "more" button that drops down a menu of every kind. The selected button
// is the kind the design desktop creates on its next click on a skin form; nil is the cursor tool.

#include "VOZ.Controls.h"

#include "ZOL.UI.Animation.h"
#include "ZOL.UI.Controls.Base.h"

#include "RTL.Classes.h"

class TZOLObjectList;
class TZOLPopupMenu;
class TZOLSkinImage;
class TOVIXSEComponentBar;

// The description of one kind of skin control. Stateless: one constant instance of each descendant
// stands for the kind, and the palette only keeps pointers to it.
class TOVIXSEComponentInfo
{
public:
    TOVIXSEComponentInfo() = default;
    TOVIXSEComponentInfo(const TOVIXSEComponentInfo&) = delete;
    TOVIXSEComponentInfo& operator=(const TOVIXSEComponentInfo&) = delete;
    virtual ~TOVIXSEComponentInfo() = default;

    // The skin control class the kind creates.
    [[nodiscard]] virtual TVOZControlClass GetControlClass() const = 0;
    // The starting look and bindings of a freshly created control of that class.
    virtual void InitializeControl(TVOZControl* AControl) const = 0;
    // The 22 x 22 palette glyph; "PALETTEBAR_GLYPH_DEFAULT" here.
    virtual void LoadGlyph(TZOLSkinImage* AImage) const;
    // The hint and menu caption; the control class's name here.
    [[nodiscard]] virtual UnicodeString GetDisplayName() const;

    // A new control of the kind, owned by the skin engine, in AParent (a skin container or form), its
    // top-left corner at APoint of AParent's client coordinates; naming and selecting it are the
    // desktop's. A parent that holds no controls raises EInvalidOperation and leaves nothing behind.
    [[nodiscard]] TVOZControl* CreateControl(TVOZCustomVisualItem* AParent, TPoint APoint) const;

protected:
    // The program's bitmap resource AName as a one-frame glyph.
    static void LoadBitmapGlyph(TZOLSkinImage* AImage, const UnicodeString& AName);
};

// One button of the palette. Info is nil for the cursor and "more" buttons.
class TOVIXSEComponentBarItem final : public TImplements<TZOLUnknownObject, IZOLAnimateControl>
{
    RTL_CLASS(TOVIXSEComponentBarItem, TZOLUnknownObject)
public:
    TOVIXSEComponentBarItem(TOVIXSEComponentBar* AOwner, const TOVIXSEComponentInfo* AInfo);
    // Finishes the item's animations before the glyph goes.
    ~TOVIXSEComponentBarItem() override;

    [[nodiscard]] TZOLSkinImage* Glyph() const { return FGlyph; }
    [[nodiscard]] const TOVIXSEComponentInfo* Info() const { return FInfo; }
    [[nodiscard]] TOVIXSEComponentBar* Owner() const { return FOwner; }
    [[nodiscard]] const TRect& Bounds() const { return FBounds; }
    void SetBounds(const TRect& AValue) { FBounds = AValue; }
    [[nodiscard]] Integer Group() const { return FGroup; }
    void SetGroup(Integer AValue) { FGroup = AValue; }
    [[nodiscard]] const TRect& SeparatorBounds() const { return FSeparatorBounds; }
    void SetSeparatorBounds(const TRect& AValue) { FSeparatorBounds = AValue; }
    // Empty for the palette's own buttons.
    [[nodiscard]] UnicodeString GetDisplayName() const;

    // IZOLAnimateControl: the owner repaints the button.
    void Animate() override;

private:
    TZOLSkinImage* FGlyph;
    const TOVIXSEComponentInfo* FInfo;
    TOVIXSEComponentBar* FOwner;
    TRect FBounds;
    Integer FGroup = 0;
    TRect FSeparatorBounds;
};

class TOVIXSEComponentBar : public TZOLContainer
{
    RTL_CLASS(TOVIXSEComponentBar, TZOLContainer)
public:
    explicit TOVIXSEComponentBar(TComponent* AOwner);
    ~TOVIXSEComponentBar() override;

    // A button for the kind in category AGroup, after the others.
    void Add(const TOVIXSEComponentInfo* AInfo, Integer AGroup);

    [[nodiscard]] TZOLObjectList* Items() const { return FItems; }
    [[nodiscard]] TOVIXSEComponentBarItem* Item(Integer AIndex) const;
    [[nodiscard]] Integer ItemCount() const;
    [[nodiscard]] const TRect& ItemsArea() const { return FItemsArea; }
    [[nodiscard]] TZOLPopupMenu* MoreMenu() const { return FMoreMenu; }
    [[nodiscard]] TOVIXSEComponentBarItem* CursorItem() const { return FCursorItem; }
    [[nodiscard]] TOVIXSEComponentBarItem* MoreItem() const { return FMoreItem; }
    [[nodiscard]] TOVIXSEComponentBarItem* HotItem() const { return FHotItem; }
    [[nodiscard]] bool DarkMode() const { return FDarkMode; }
    void SetDarkMode(bool AValue);
    [[nodiscard]] bool Pressed() const { return FPressed; }
    [[nodiscard]] TOVIXSEComponentBarItem* SelectedItem() const { return FSelectedItem; }
    // A button not in Items (the cursor button too) stores nil.
    void SetSelectedItem(TOVIXSEComponentBarItem* AValue);

    // The button under P (client coordinates), or nil.
    [[nodiscard]] TOVIXSEComponentBarItem* HitTest(TPoint P) const;
    // The content rectangle: the client rectangle less 6 pixels a side.
    [[nodiscard]] TRect ContentRect();

protected:
    void AdjustClientRect(TRect& R) override;
    void BoundsChanged() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseLeave() override;

private:
    friend class TOVIXSEComponentBarItem;

    void UpdateLayout();
    void SetHotItem(TOVIXSEComponentBarItem* AValue);
    [[nodiscard]] bool Contains(TOVIXSEComponentBarItem* AItem) const;
    void FinishAnimations(TOVIXSEComponentBarItem* AItem);

    // Painting
    void DrawItem(TCanvas* ACanvas, TOVIXSEComponentBarItem* AItem);
    void DrawButton(TCanvas* ACanvas, TOVIXSEComponentBarItem* AItem, const TRect& R, bool AHot,
                    bool APressed);
    [[nodiscard]] bool IsItemPressed(TOVIXSEComponentBarItem* AItem) const;
    // The fading button's frame, drawn into R.
    void DrawFadeFrame(TCanvas* ACanvas, const TRect& R);

    // The "more" menu
    void PopulateMoreMenu(TObject* Sender);
    void MoreMenuItemClick(TObject* Sender);

    TZOLObjectList* FItems;
    TRect FItemsArea;
    TZOLPopupMenu* FMoreMenu;
    TOVIXSEComponentBarItem* FCursorItem;
    TOVIXSEComponentBarItem* FMoreItem;
    TOVIXSEComponentBarItem* FHotItem = nullptr;
    bool FDarkMode = false;
    bool FPressed = false;
    TOVIXSEComponentBarItem* FSelectedItem = nullptr;
    TZOLSkinImage* FBackground;
    TZOLSkinImage* FButtons;
    TZOLSkinImage* FSeparator;
    TOVIXSEComponentBarItem* FFadeItem = nullptr;
};
