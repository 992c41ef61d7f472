#pragma once

// The layout item tree of a skin window. The root TVOZLayout belongs to the window; layout items
// (TVOZLayoutItem, TVOZLayoutTexture, the containers of the skin controls) hang below it, and the skin
// controls descend from the same base, TVOZCustomVisualItem.
//
// Coordinates. Every item's Bounds are pixels of the window's client area, not relative to the parent.
// Lengths a skin author gives (margins, minimal and maximal sizes, thresholds) are 96-DPI units, scaled
// to the item's TargetDPI where they are used.
//
// Changes. An item reports a change with flags (repaint, size, structure) to its parent, up to the root.
// Only the item that changed invalidates itself; the root gathers the flags while an update is open and
// tells its window once (OnChanged). Size and structure changes drop the cached constraints and the
// placement, so the next placement computes them again (VOZ.Layout.Calculator.h).
//
// Storage. A window's tree is a layout document ("layout", "items", "item" with "class" and "name", the
// published properties as the schema writes them); each named item keeps a little state in the player's
// settings (section Prefix + "." + Name).

#include "VOZ.Bindings.h"
#include "VOZ.Schema.h"
#include "VOZ.Types.h"

#include "ZOL.Geometry.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"

#include <memory>
#include <vector>

class TVOZEventHandler;
class TVOZLayout;
class TVOZLayoutCalculator;
class TVOZCustomVisualItem;
class TVOZLayoutCustomItem;
class TVOZRenderBuffer;
class TVOZTexture;
class TZOLIniFile;
class TZOLXMLDocument;

RTL_ENUM(TVOZLayoutAlignment, laTop, laBottom, laLeft, laRight, laClient);
RTL_ENUM(TVOZLayoutDirection, ldDefault, ldHorizontal, ldVertical);

// Change flags.
inline constexpr Byte voLayoutRepaint = 1;
inline constexpr Byte voLayoutSize = 2;
inline constexpr Byte voLayoutStructure = 4;

// The point asked for and the deepest item found under it; Kind tells items why (0 a press, move, drop
// or gesture, 1 a double click, which finds disabled items too, 2 and 3 a hint).
struct TVOZHitTestInfo
{
    TPoint Point;
    TVOZCustomVisualItem* Item = nullptr;
    Byte Kind = 0;
};

// Converts between an object's client coordinates and the screen: skin windows and visual items.
struct IVOZCoordsConverter : public IInterface
{
    RTL_INTERFACE(IVOZCoordsConverter, IInterface, "{3E9D41C7-58A2-4B06-9F1E-C2A7D05B6E38}")
    [[nodiscard]] virtual TPoint ClientToScreen(const TPoint& APoint) = 0;
    [[nodiscard]] virtual TPoint ScreenToClient(const TPoint& APoint) = 0;
};

// What the window of a root layout does for it (the window converts coordinates as well).
struct IVOZLayoutWindow : public IInterface
{
    RTL_INTERFACE(IVOZLayoutWindow, IInterface, "{6A3C0E52-94B1-4D7F-8E2A-17C5F3B9D064}")
    // A rectangle of the client area to draw again.
    virtual void LayoutInvalidate(const TRect& R, Byte AFlags) = 0;
    // Whether the window shows (or its host does, when docked).
    [[nodiscard]] virtual bool LayoutIsVisible() = 0;
};

// ---- Visual items ----

class TVOZCustomVisualItem
    : public TImplements<TVOZComponent, IVOZSchemaLoaderListener, IVOZSchemaDefaults, IVOZCoordsConverter,
                         IZOLUpdateLock, IZOLResourceChangeListener, IZOLCurrentDpi>
{
    RTL_CLASS(TVOZCustomVisualItem, TVOZComponent)
public:
    explicit TVOZCustomVisualItem(TComponent* AOwner);
    void BeforeDestruction() override;

    // Geometry
    [[nodiscard]] virtual TRect GetBounds() const { return FBounds; }
    virtual void SetBounds(const TRect& R);
    [[nodiscard]] TRect GetClientRect() const { return {0, 0, FBounds.Width(), FBounds.Height()}; }
    [[nodiscard]] TRect GetScreenBounds();
    // Item coordinates (origin at the top-left corner) through the window's converter; unchanged
    // without one.
    [[nodiscard]] TPoint ClientToScreen(const TPoint& APoint) override;
    [[nodiscard]] TPoint ScreenToClient(const TPoint& APoint) override;
    [[nodiscard]] Integer Width() const { return FBounds.Width(); }
    [[nodiscard]] Integer Height() const { return FBounds.Height(); }
    // Width and height at 96 DPI.
    [[nodiscard]] Integer ActualWidth() const;
    [[nodiscard]] Integer ActualHeight() const;
    virtual void GetSizeConstraints(TVOZSizeConstraints& AConstraints) = 0;

    // Tree
    // The window object that owns the tree.
    [[nodiscard]] virtual TComponent* GetForm() = 0;
    [[nodiscard]] virtual TVOZCustomVisualItem* GetParent() const = 0;
    [[nodiscard]] virtual bool IsChild(TVOZCustomVisualItem* AItem, bool ARecursive) const;
    [[nodiscard]] static TVOZCustomVisualItem* AsVisualItem(TObject* AObject);

    // State
    [[nodiscard]] bool Enabled() const noexcept { return FEnabled; }
    virtual void SetEnabled(bool AValue) = 0;
    [[nodiscard]] bool Visible() const noexcept { return FVisible; }
    virtual void SetVisible(bool AValue) = 0;
    [[nodiscard]] virtual bool IsEnabledInTree() = 0;
    [[nodiscard]] virtual bool IsVisibleInTree() = 0;
    [[nodiscard]] bool IsVisibleAndEnabled() const { return FVisible && FEnabled; }
    void UpdateEnabledFromAccessibility();

    // DPI, kept within 48..480.
    [[nodiscard]] Integer TargetDPI() const noexcept { return FTargetDPI; }
    void SetTargetDPI(Integer AValue);
    void UpdateDPIFromParent();
    [[nodiscard]] Integer GetCurrentDpi() override { return FTargetDPI; }

    // Painting requests
    void Invalidate() { InvalidateRect(FBounds, 0); }
    void InvalidateWithFlags(Byte AFlags) { InvalidateRect(FBounds, AFlags); }
    // R in item coordinates.
    void InvalidateClientRect(const TRect& R, Byte AFlags);
    virtual void InvalidateRect(const TRect& R, Byte AFlags);
    virtual void MakeVisible(const TRect& R, Cardinal AFlags);
    virtual void CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList) { (void)AList; }

    // Resources
    // Drops cached drawing data.
    virtual void FreeResources() {}
    virtual void ApplyColorSchema(const TZOLColorSchema& ASchema);
    void ResourceChanged(TObject* ASender, TZOLResource* AResource) override;

    // Updates and loading
    void BeginUpdate() override = 0;
    void EndUpdate() override = 0;
    void SchemaLoadBegin() override { BeginLoading(); }
    void SchemaLoadEnd() override { EndLoading(); }
    void ResetToDefaults() override { SetDefaults(); }
    // Clears the bindings before the schema loads the item.
    virtual void SetDefaults();
    virtual void BeginLoading() { BeginUpdate(); }
    virtual void EndLoading() { EndUpdate(); }

    // Runs when the size changes; cleared when the handler is freed.
    [[nodiscard]] TVOZEventHandler* OnResize() const noexcept { return FOnResize; }
    void SetOnResize(TVOZEventHandler* AValue);

protected:
    virtual void BoundsChanged();
    virtual void DpiChanged() = 0;
    virtual void DoResourceChanged();
    virtual void DoResize();
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TRect FBounds;
    bool FEnabled = true;
    bool FVisible = false;
    // Whether the width changed in the resize DoResize reports.
    bool FWidthResized = false;

private:
    TVOZEventHandler* FOnResize = nullptr;
    Integer FTargetDPI = 96;
};

// A minimal or maximal size with a lower bound that the owner sets; a change is the owner's size change.
class TVOZLayoutSize final : public TZOLSize
{
    RTL_CLASS(TVOZLayoutSize, TZOLSize)
public:
    explicit TVOZLayoutSize(TNotifyEvent AOnChange = nullptr) : TZOLSize(AOnChange) {}

    [[nodiscard]] Integer GetWidth() const override;
    [[nodiscard]] Integer GetHeight() const override;
    [[nodiscard]] const TSize& LowerBound() const noexcept { return FLowerBound; }
    void SetLowerBound(const TSize& AValue);

private:
    TSize FLowerBound;
};

using TVOZLayoutItemClass = TClassOf<TVOZLayoutCustomItem>;

// ---- Layout items ----

class TVOZLayoutCustomItem : public TImplements<TVOZCustomVisualItem, IVOZSchemaStoring>
{
    RTL_CLASS(TVOZLayoutCustomItem, TVOZCustomVisualItem)
public:
    // Layout items are made by class, without owner: their parent frees them.
    using TVirtualConstructor = TConstructorArgs<>;

    TVOZLayoutCustomItem();
    ~TVOZLayoutCustomItem() override;
    void BeforeDestruction() override;

    // Children
    [[nodiscard]] Integer GetCount() const { return FChildren ? Integer(FChildren->size()) : 0; }
    // AIndex within 0..GetCount() - 1.
    [[nodiscard]] TVOZLayoutCustomItem* GetItem(Integer AIndex) const { return (*FChildren)[size_t(AIndex)]; }
    [[nodiscard]] Integer IndexOf(const TVOZLayoutCustomItem* AItem) const;
    [[nodiscard]] bool HasChildList() const noexcept { return FChildren != nullptr; }
    [[nodiscard]] bool IsChild(TVOZCustomVisualItem* AItem, bool ARecursive) const override;
    // Depth first, this item before its children; names compare ignoring case.
    bool FindByName(const UnicodeString& AName, TVOZLayoutCustomItem*& AItem);

    // Tree
    [[nodiscard]] TVOZLayoutCustomItem* Parent() const noexcept { return FParent; }
    // Refuses (silently) the item itself, its parent and its descendants.
    void SetParent(TVOZLayoutCustomItem* AValue);
    [[nodiscard]] TVOZCustomVisualItem* GetParent() const override { return FParent; }
    [[nodiscard]] TComponent* GetForm() override;
    [[nodiscard]] virtual TVOZLayout* GetRootLayout();
    [[nodiscard]] virtual bool CanSetParent(TVOZLayoutCustomItem* ANewParent) const;
    // The index among the parent's children; -1 without parent. Setting it moves the item.
    [[nodiscard]] Integer ZOrder() const;
    void SetZOrder(Integer AValue);

    // Alignment
    [[nodiscard]] TVOZLayoutAlignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TVOZLayoutAlignment AValue);
    [[nodiscard]] Integer AlignmentLevel() const noexcept { return FAlignmentLevel; }
    void SetAlignmentLevel(Integer AValue);
    [[nodiscard]] TZOLRect* AlignmentMargins() const noexcept { return FAlignmentMargins; }
    [[nodiscard]] TRect GetMarginsScaled() const;
    [[nodiscard]] TVOZLayoutDirection LayoutDirection() const noexcept { return FLayoutDirection; }
    void SetLayoutDirection(TVOZLayoutDirection AValue);

    // Sizing
    [[nodiscard]] bool AllowResizeByHeight() const noexcept { return FAllowResizeByHeight; }
    void SetAllowResizeByHeight(bool AValue);
    [[nodiscard]] bool AllowResizeByWidth() const noexcept { return FAllowResizeByWidth; }
    void SetAllowResizeByWidth(bool AValue);
    [[nodiscard]] bool AutoHide() const noexcept { return FAutoHide; }
    void SetAutoHide(bool AValue);
    [[nodiscard]] Integer AutoHideParentSizeThreshold() const noexcept
    {
        return FAutoHideParentSizeThreshold;
    }
    // Below 0 is 0.
    void SetAutoHideParentSizeThreshold(Integer AValue);
    [[nodiscard]] bool AutoSize() const noexcept { return FAutoSize; }
    void SetAutoSize(bool AValue);
    [[nodiscard]] bool ClipChildren() const noexcept { return FClipChildren; }
    void SetClipChildren(bool AValue);
    [[nodiscard]] bool KeepAspectRatioOnResize() const noexcept { return FKeepAspectRatioOnResize; }
    void SetKeepAspectRatioOnResize(bool AValue);
    [[nodiscard]] TVOZLayoutSize* SizeMaximal() const noexcept { return FSizeMaximal; }
    [[nodiscard]] TVOZLayoutSize* SizeMinimal() const noexcept { return FSizeMinimal; }
    // Asks for a size for the next placement only.
    void RequestSize(const TSize& ASize);
    [[nodiscard]] const TSize& RequestedSize() const noexcept { return FRequestedSize; }
    [[nodiscard]] const TSize& RememberedSize() const noexcept { return FRememberedSize; }
    void SetRememberedSize(const TSize& AValue) { FRememberedSize = AValue; }
    void ResetRememberedSizes();
    [[nodiscard]] bool HasAspectRatioItems() const;
    bool GetMinimalSizeRatio(double& ARatio) const;
    void GetSizeConstraints(TVOZSizeConstraints& AConstraints) override;

    // Placement (the slot the parent gives, margins included)
    void SetBounds(const TRect& R) override;
    virtual void Realign();
    [[nodiscard]] virtual TVOZLayoutCalculator* GetCalculatorClass() const;
    virtual void CalcAutoSize(TVOZSizeConstraints& AConstraints);
    virtual void CalcSizeConstraints(TVOZSizeConstraints& AConstraints);
    virtual void ApplyMaximalSize(TVOZSizeConstraints& AConstraints);
    virtual void ApplyMinimalSize(TVOZSizeConstraints& AConstraints);
    [[nodiscard]] virtual bool CanAutoHide() const { return true; }
    void ResetCalculated();
    [[nodiscard]] virtual bool IsLayoutLocked() const;

    // Changes (voLayout* flags); ASource nil means this item.
    virtual void Changed(Byte AFlags, TVOZLayoutCustomItem* ASource = nullptr);
    // A child's caption or like content changed.
    virtual void ChildChanged(TVOZLayoutCustomItem* AItem) { (void)AItem; }

    // State
    void SetEnabled(bool AValue) override;
    void SetVisible(bool AValue) override;
    [[nodiscard]] bool IsEnabledInTree() override;
    [[nodiscard]] bool IsVisibleInTree() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void InvalidateRect(const TRect& R, Byte AFlags) override;
    void CollectFocusable(std::vector<TVOZCustomVisualItem*>& AList) override;
    void FreeResources() override;
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    virtual void InvalidateControls();

    // Hit testing: 0 inside, 1 a solid hit, 2 outside.
    virtual bool HitTest(TVOZHitTestInfo& AInfo);
    [[nodiscard]] virtual Integer HitTestSelf(const TPoint& APoint);
    virtual bool HitTestChildren(TVOZHitTestInfo& AInfo);

    // Painting in two layers: 0 background, 1 foreground.
    virtual void Paint(TVOZRenderBuffer* ARenderer, Integer ALayer);
    virtual void PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer);
    // Both layers with the item's top-left corner at APoint.
    void PaintTo(TVOZRenderBuffer* ARenderer, const TPoint& APoint);

    // Storage
    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override { LoadFromSchema(ANode, ASchema); }
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override { SaveToSchema(ANode, ASchema); }
    virtual void LoadFromSchema(TZOLXMLNode* ANode, TVOZSchema* ALoader);
    virtual void SaveToSchema(TZOLXMLNode* ANode, TVOZSchema* AWriter);
    virtual void LoadState(TZOLIniFile* ASettings, const UnicodeString& ASection);
    virtual void SaveState(TZOLIniFile* ASettings, const UnicodeString& ASection);
    // Children first, then the item in Prefix + "." + Name when it has a name.
    void LoadStateTree(TZOLIniFile* ASettings, const UnicodeString& APrefix);
    void SaveStateTree(TZOLIniFile* ASettings, const UnicodeString& APrefix);

    void SetName(const UnicodeString& ANewName) override;
    // Renumbers the children's alignment levels and reports a structure change.
    void Loaded() override;

    // State flags
    static constexpr Byte sfConstraintsCached = 1;
    static constexpr Byte sfBoundsCalculated = 2;
    static constexpr Byte sfSizeRequested = 4;
    static constexpr Byte sfChildrenLoading = 8;
    static constexpr Byte sfStateLoading = 16;
    static constexpr Byte sfChildrenOverflow = 32;
    [[nodiscard]] bool HasState(Byte AFlag) const noexcept { return (FState & AFlag) != 0; }

    // How many times constraints were computed, in every tree (benchmarks and tests count them).
    static inline Int64 ConstraintCalculations = 0;

protected:
    virtual void ResetProperties();
    virtual void UpdateOverflow();
    [[nodiscard]] virtual bool ChildrenOverflow(const TRect& R) const;
    virtual void RememberSize();
    virtual void UpdateSizeForVisibility();
    virtual void AddChild(TVOZLayoutCustomItem* AItem);
    virtual void RemoveChild(TVOZLayoutCustomItem* AItem);
    virtual void MoveChild(TVOZLayoutCustomItem* AItem, Integer ANewIndex);
    virtual void ChildRenamed(TVOZLayoutCustomItem* AItem) { (void)AItem; }
    virtual void ChildEnabledChanged(TVOZLayoutCustomItem* AItem) { (void)AItem; }
    virtual void ChildVisibilityChanged(TVOZLayoutCustomItem* AItem) { (void)AItem; }
    virtual void ChildVisibilityChanging(TVOZLayoutCustomItem* AItem, bool& AVisible)
    {
        (void)AItem;
        (void)AVisible;
    }
    void DpiChanged() override;
    void DoResourceChanged() override;
    void DoResize() override;
    void SetState(Byte AFlag, bool AValue) noexcept;
    void SizeChanged(TObject* Sender);
    // The "item" elements under ANode's "items" as children; unknown classes are skipped and reported.
    void LoadChildren(TZOLXMLNode* ANode, TVOZSchema* ALoader);

private:
    friend class TVOZLayoutAlignHelper;

    [[nodiscard]] std::vector<TVOZLayoutCustomItem*>& Children();

    TVOZLayoutAlignment FAlignment = TVOZLayoutAlignment::laTop;
    Integer FAlignmentLevel = 0;
    TZOLRect* FAlignmentMargins;
    bool FAllowResizeByHeight = true;
    bool FAllowResizeByWidth = true;
    bool FAutoHide = false;
    Integer FAutoHideParentSizeThreshold = 0;
    bool FAutoSize = true;
    bool FClipChildren = false;
    TVOZSizeConstraints FConstraints;
    bool FKeepAspectRatioOnResize = false;
    TVOZLayoutDirection FLayoutDirection = TVOZLayoutDirection::ldDefault;
    TVOZLayoutCustomItem* FParent = nullptr;
    TSize FRequestedSize;
    TVOZLayoutSize* FSizeMaximal;
    TVOZLayoutSize* FSizeMinimal;
    std::unique_ptr<std::vector<TVOZLayoutCustomItem*>> FChildren;
    TSize FRememberedSize;
    Byte FState = 0;
};

// The published layout item.
class TVOZLayoutItem : public TVOZLayoutCustomItem
{
    RTL_CLASS(TVOZLayoutItem, TVOZLayoutCustomItem)
public:
    TVOZLayoutItem() = default;
};

// An item drawn with a colour and a frame of a skin texture; its cover frame lies over the children and
// its mask frame cuts them.
class TVOZLayoutTexture : public TVOZLayoutItem
{
    RTL_CLASS(TVOZLayoutTexture, TVOZLayoutItem)
public:
    TVOZLayoutTexture();
    ~TVOZLayoutTexture() override;

    [[nodiscard]] TZOLResourceColor* Color() const noexcept { return FColor; }
    [[nodiscard]] TVOZTexture* Texture() const noexcept { return FTexture; }
    [[nodiscard]] Integer TextureDrawingState() const noexcept { return FTextureDrawingState; }
    void SetTextureDrawingState(Integer AValue);

    void ApplyMinimalSize(TVOZSizeConstraints& AConstraints) override;
    [[nodiscard]] bool CanAutoHide() const override;
    [[nodiscard]] Integer HitTestSelf(const TPoint& APoint) override;
    void Paint(TVOZRenderBuffer* ARenderer, Integer ALayer) override;
    void PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer) override;
    void FreeResources() override;

protected:
    void RegisterPins() override;
    void DpiChanged() override;
    // When the texture has a mask for ALayer, PaintContent drawn into R through the item's cached mask
    // buffer; false (nothing drawn) otherwise.
    bool PaintMaskedContent(TVOZRenderBuffer* ARenderer, const TRect& R, Integer ALayer);

private:
    void TextureChanged(TObject* Sender);

    TZOLResourceColor* FColor;
    TVOZTexture* FTexture;
    Integer FTextureDrawingState = 0;
    TVOZRenderBuffer* FMaskBuffer = nullptr;
};

using TVOZLayoutChangedEvent = TDelegate<void(TVOZLayout* ALayout, Byte AFlags)>;

// The root of a window's tree; it fills the window's client area.
class TVOZLayout : public TVOZLayoutCustomItem
{
    RTL_CLASS(TVOZLayout, TVOZLayoutCustomItem)
public:
    // AForm may answer IVOZLayoutWindow; it is not owned.
    explicit TVOZLayout(TComponent* AForm = nullptr);
    ~TVOZLayout() override;

    [[nodiscard]] TComponent* GetForm() override { return FForm; }
    [[nodiscard]] TVOZLayout* GetRootLayout() override { return this; }
    [[nodiscard]] bool IsVisibleInTree() override;
    void InvalidateRect(const TRect& R, Byte AFlags) override;
    void BeginUpdate() override { ++FUpdateCount; }
    void EndUpdate() override;
    [[nodiscard]] Integer UpdateCount() const noexcept { return FUpdateCount; }
    void Changed(Byte AFlags, TVOZLayoutCustomItem* ASource = nullptr) override;
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    void LoadFromSchema(TZOLXMLNode* ANode, TVOZSchema* ALoader) override;
    // The window's size within the tree's constraints; nothing while an update is open.
    void SetBoundsConstrained(const TRect& R);

    // Told the gathered flags once no update is open.
    TVOZLayoutChangedEvent OnChanged;

protected:
    void ResetProperties() override;

private:
    void Flush();

    TComponent* FForm;
    Byte FPendingFlags = 0;
    Integer FUpdateCount = 0;
};

// ---- Layout documents ----

// The layout's tree into a new document stored in the writer's resources as the XML file named after
// the window (nothing without resources or a window name).
void SaveLayoutDocument(TVOZLayout* ALayout, TVOZSchema* AWriter);
// The tree from that file (an absent file empties nothing). Raises EVOZException "Layout document too
// deep or too large" with the file name for items nested deeper than 256 levels or more than 100,000
// items, before any item is made.
void LoadLayoutDocument(TVOZLayout* ALayout, TVOZSchema* ALoader);
// The same for a document at hand; AFileName goes into the error.
void LoadLayoutDocument(TVOZLayout* ALayout, TZOLXMLDocument* ADocument, TVOZSchema* ALoader,
                        const UnicodeString& AFileName);

inline constexpr Integer VOZMaxLayoutDepth = 256;
inline constexpr Integer VOZMaxLayoutItems = 100000;
