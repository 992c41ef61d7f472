#pragma once

// What the texture editor edits, whatever the object: a value adapter copies a bitmap, an image set, a
// resource texture (or glyph) or a skin texture into a working skin texture, says which editing features
// apply and writes the result back; a second copy taken at creation undoes applied changes. Beside them
// the helpers for image sets with one image per scale factor, and the dialog that picks a missing factor.
// GUI thread only.

#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Resources.h"

#include "VOZ.Skins.Settings.h"

class TVOZTexture;
class TZOLCheckBox;
class TZOLComboBox;
class TZOLSkinImage;
class TZOLSkinImageSet;
class TZOLSkinImageSetItem;

// ---- Capabilities ----

// The editing features an adapter offers, one bit each.
using TOVIXSETextureEditorCapabilities = Byte;
inline constexpr Byte tecImageSet = 0x01;
inline constexpr Byte tecSizing = 0x02;
inline constexpr Byte tecMask = 0x04;
inline constexpr Byte tecCover = 0x08;
inline constexpr Byte tecHitTest = 0x10;
inline constexpr Byte tecContentOffsets = 0x20;
inline constexpr Byte tecScalable = 0x40;
inline constexpr Byte tecColoration = 0x80;
// A resource texture's: image set, sizing, content offsets, scalable.
inline constexpr Byte tecResourceTexture = tecImageSet | tecSizing | tecContentOffsets | tecScalable;

// ---- Value adapters ----

// Value is the working copy, Backup the source as it was at creation; both are owned and find their
// masters in the skin manager's theme.
class TOVIXSETextureEditorValueAdapter : public TImplements<TZOLLockablePersistent, IZOLResourceProvider>
{
    RTL_CLASS(TOVIXSETextureEditorValueAdapter, TZOLLockablePersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TObject*>;

    explicit TOVIXSETextureEditorValueAdapter(TObject* ASource);
    ~TOVIXSETextureEditorValueAdapter() override;
    // Value and Backup are loaded from the source.
    void AfterConstruction() override;

    [[nodiscard]] virtual TOVIXSETextureEditorCapabilities GetCapabilities() = 0;

    // Value into the source.
    void Apply() { ApplyTo(FSource); }
    // EInvalidOperation "<class>.ApplyTo" unless ATarget's class is exactly the source's.
    void ApplyTo(TObject* ATarget);
    // Backup into the source: every change applied so far is undone.
    void Cancel();
    // Opens Value's update, makes its image set its own and answers the image of Value's target DPI.
    [[nodiscard]] TZOLSkinImageSetItem* BeginEditImage();
    // One change notification.
    void EndEditImage();
    // The source's class when it is a resource, else nil.
    [[nodiscard]] TZOLResourceClass ResourceClass() const;

    [[nodiscard]] TVOZTexture* Value() const noexcept { return FValue; }
    [[nodiscard]] TVOZTexture* Backup() const noexcept { return FBackup; }
    [[nodiscard]] TObject* Source() const noexcept { return FSource; }

    // IZOLResourceProvider: the skin manager's theme.
    [[nodiscard]] TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                            TObject* ASender) override;

    // After every change of Value.
    TNotifyEvent OnChange;

protected:
    void DoChanged(TZOLChanges AChanges) override;
    virtual void LoadValue(TVOZTexture* ATexture, TObject* ASource) = 0;
    virtual void SaveValue(TVOZTexture* ATexture, TObject* ATarget) = 0;

private:
    void ValueChanged(TObject*) { Changed(TZOLChanges::FromBits(1)); }

    TVOZTexture* FValue = nullptr;
    TVOZTexture* FBackup = nullptr;
    TObject* FSource;
};

// A plain bitmap: its pixels only.
class TOVIXSETextureEditorBitmapValueAdapter final : public TOVIXSETextureEditorValueAdapter
{
    RTL_CLASS(TOVIXSETextureEditorBitmapValueAdapter, TOVIXSETextureEditorValueAdapter)
public:
    using TOVIXSETextureEditorValueAdapter::TOVIXSETextureEditorValueAdapter;
    [[nodiscard]] TOVIXSETextureEditorCapabilities GetCapabilities() override { return 0; }

protected:
    void LoadValue(TVOZTexture* ATexture, TObject* ASource) override;
    // The current image as 32-bit pixels with straight alpha.
    void SaveValue(TVOZTexture* ATexture, TObject* ATarget) override;
};

class TOVIXSETextureEditorSkinImageSetValueAdapter final : public TOVIXSETextureEditorValueAdapter
{
    RTL_CLASS(TOVIXSETextureEditorSkinImageSetValueAdapter, TOVIXSETextureEditorValueAdapter)
public:
    using TOVIXSETextureEditorValueAdapter::TOVIXSETextureEditorValueAdapter;
    [[nodiscard]] TOVIXSETextureEditorCapabilities GetCapabilities() override { return tecImageSet; }

protected:
    void LoadValue(TVOZTexture* ATexture, TObject* ASource) override;
    void SaveValue(TVOZTexture* ATexture, TObject* ATarget) override;
};

// A resource texture or a glyph.
class TOVIXSETextureEditorResourceTextureValueAdapter : public TOVIXSETextureEditorValueAdapter
{
    RTL_CLASS(TOVIXSETextureEditorResourceTextureValueAdapter, TOVIXSETextureEditorValueAdapter)
public:
    using TOVIXSETextureEditorValueAdapter::TOVIXSETextureEditorValueAdapter;
    [[nodiscard]] TOVIXSETextureEditorCapabilities GetCapabilities() override { return tecResourceTexture; }

protected:
    void LoadValue(TVOZTexture* ATexture, TObject* ASource) override;
    void SaveValue(TVOZTexture* ATexture, TObject* ATarget) override;
    // The ID first; the image set is copied only when the target then has no master.
    virtual void AssignTexture(TZOLResourceTexture* ASource, TZOLResourceTexture* ATarget);
};

// A skin texture: also its coloration and the layers the owning control supports.
class TOVIXSETextureEditorTextureValueAdapter final : public TOVIXSETextureEditorResourceTextureValueAdapter
{
    RTL_CLASS(TOVIXSETextureEditorTextureValueAdapter, TOVIXSETextureEditorResourceTextureValueAdapter)
public:
    using TOVIXSETextureEditorResourceTextureValueAdapter::TOVIXSETextureEditorResourceTextureValueAdapter;
    // Mask, cover, hit test and colour of the available values add bits 2, 3, 4 and 5.
    [[nodiscard]] TOVIXSETextureEditorCapabilities GetCapabilities() override;

protected:
    // Frame indexes are kept within -1 .. the target's frame count - 1; AssignedValues comes last.
    void AssignTexture(TZOLResourceTexture* ASource, TZOLResourceTexture* ATarget) override;
};

class TOVIXSETextureEditorValueAdapters
{
public:
    TOVIXSETextureEditorValueAdapters() = delete;

    // A bitmap (or descendant), or exactly a skin texture, resource texture, image set or glyph; the
    // caller owns the adapter. Any other object raises EInvalidArgument "TOVIXSETextureEditorValueAdapters".
    [[nodiscard]] static TOVIXSETextureEditorValueAdapter* Create(TObject* ASource);
};

// ---- Scale factors ----

class TOVIXSETextureEditorHelper
{
public:
    TOVIXSETextureEditorHelper() = delete;

    // The image's pixels as a bitmap and as PNG; nothing for an empty image.
    static void CopyToClipboard(TZOLSkinImage* AImage);
    // The clipboard's image in any format the codecs read; false, with AImage untouched, without one.
    static bool PasteFromClipboard(TZOLSkinImage* AImage);
    // One line per factor the set has no image of exactly its DPI for, in factor order; the object is the
    // factor's ordinal. The caller frees the list.
    [[nodiscard]] static TZOLStringList* GetMissingScaleFactors(TZOLSkinImageSet* AImageSet);
    [[nodiscard]] static bool HasMissingScaleFactors(TZOLSkinImageSet* AImageSet);
    // One line per image, "%d%% / %d dpi - %dx%d", with the image as object; the first button (add) is
    // enabled while a factor is missing, the second (delete) from two images on.
    static void PopulateImageSetCombo(TZOLComboBox* AComboBox, TZOLSkinImageSet* AImageSet);
};

// The select dialog with a check box under the list: copy and scale the 96-DPI image.
class TOVIXSETextureScaleFactorSelector final : public TZOLSelectQueryDialog
{
    RTL_CLASS(TOVIXSETextureScaleFactorSelector, TZOLSelectQueryDialog)
public:
    explicit TOVIXSETextureScaleFactorSelector(HWND AOwner) : TZOLSelectQueryDialog(AOwner) {}

    // The missing factors of AImageSet, the first chosen; on OK the chosen factor and the box's state.
    static bool Execute(const UnicodeString& ACaption, TZOLSkinImageSet* AImageSet,
                        TVOZScalingFactor& AFactor, bool& ACopy, HWND AOwner = nullptr);

    [[nodiscard]] TZOLCheckBox* CheckBox() const noexcept { return FCheckBox; }

protected:
    void AfterCreate() override;
    void PlaceEditors(TRect& ARect) override;

private:
    TZOLCheckBox* FCheckBox = nullptr;
};
