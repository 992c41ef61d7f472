#pragma once

// The image box: a non-windowed control that shows one picture fitted into its client area. The picture
// is a pluggable object (a glyph, or an image of an image list), chosen by class and stored by class
// name, so that a stream that holds PictureClassName before Picture makes the right kind first.

#include "ZOL.UI.Controls.Base.h"
#include "ZOL.UI.Resources.h"

#include "UI.ImageList.h"

class TZOLImageBox;

// The abstract picture; any change of it makes its image box size itself (with AutoSize) and repaint.
class TZOLImagePicture : public TZOLLockablePersistent
{
    RTL_CLASS(TZOLImagePicture, TZOLLockablePersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLImageBox*>;

    explicit TZOLImagePicture(TZOLImageBox* AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TZOLImageBox* Owner() const { return FOwner; }
    [[nodiscard]] TPersistent* GetOwner() override;

    virtual void Notification(TComponent*, TOperation) {}
    virtual void SetTargetDPI(Integer) {}
    virtual void Draw(TCanvas* Canvas, const TRect& R, bool Enabled) = 0;
    [[nodiscard]] virtual UnicodeString GetDescription() = 0;
    [[nodiscard]] virtual bool IsEmpty() = 0;
    // At the image box's DPI.
    [[nodiscard]] virtual TSize GetSize() = 0;

protected:
    void DoChanged(TZOLChanges AChanges) override;

private:
    TZOLImageBox* FOwner;
};

using TZOLImagePictureClass = TClassOf<TZOLImagePicture>;

class TZOLImagePictureGlyph : public TImplements<TZOLImagePicture, IZOLResourceChangeListener>
{
    RTL_CLASS(TZOLImagePictureGlyph, TZOLImagePicture)
public:
    explicit TZOLImagePictureGlyph(TZOLImageBox* AOwner);
    ~TZOLImagePictureGlyph() override;

    [[nodiscard]] TZOLGlyph* Glyph() const { return FGlyph; }
    void SetGlyph(TZOLGlyph* Value) { FGlyph->Assign(Value); }

    void SetTargetDPI(Integer Value) override { FGlyph->SetTargetDPI(Value); }
    void Draw(TCanvas* Canvas, const TRect& R, bool Enabled) override;
    [[nodiscard]] UnicodeString GetDescription() override { return u"Glyph"; }
    [[nodiscard]] bool IsEmpty() override;
    [[nodiscard]] TSize GetSize() override;
    void ResourceChanged(TObject*, TZOLResource*) override { Changed(zoResourceValueChange); }

protected:
    void DoAssign(TPersistent* Source) override;

private:
    TZOLGlyph* FGlyph;
};

class TZOLImagePictureImageList : public TZOLImagePicture
{
    RTL_CLASS(TZOLImagePictureImageList, TZOLImagePicture)
public:
    explicit TZOLImagePictureImageList(TZOLImageBox* AOwner);
    ~TZOLImagePictureImageList() override;

    [[nodiscard]] Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    // Not owned; the image box hears when it is freed.
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Draw(TCanvas* Canvas, const TRect& R, bool Enabled) override;
    [[nodiscard]] UnicodeString GetDescription() override { return u"ImageList"; }
    [[nodiscard]] bool IsEmpty() override { return !FImages || FImageIndex < 0; }
    [[nodiscard]] TSize GetSize() override;

protected:
    void DoAssign(TPersistent* Source) override;

private:
    void ImagesChanged(TObject*) { Changed(zoResourceValueChange); }

    TChangeLink* FChangeLink;
    Integer FImageIndex = -1;
    TCustomImageList* FImages = nullptr;
};

class TZOLImageBox : public TZOLGraphicControl
{
    RTL_CLASS(TZOLImageBox, TZOLGraphicControl)
public:
    explicit TZOLImageBox(TComponent* AOwner);
    ~TZOLImageBox() override;

    [[nodiscard]] TZOLFitMode FitMode() const { return FFitMode; }
    void SetFitMode(TZOLFitMode Value);
    // Owned; nil without a picture.
    [[nodiscard]] TZOLImagePicture* Picture() const { return FPicture; }
    // The picture becomes a copy of Value, of its class; nil removes it.
    void SetPicture(TZOLImagePicture* Value);
    [[nodiscard]] UnicodeString PictureClassName() const;
    // A name that is not a registered picture class removes the picture.
    void SetPictureClassName(const UnicodeString& Value);
    // Keeps a picture of that class as it is; nil removes the picture.
    void SetPictureClass(TZOLImagePictureClass PictureClass);
    // The picture's size fitted under FitMode, centred in the client area; empty without a picture.
    [[nodiscard]] TRect GetPictureRect();

    // Registered once; also with the class registry, so that PictureClassName finds it.
    static void RegisterPictureClass(TZOLImagePictureClass PictureClass);

    // The picture, its class or FitMode changed.
    void PictureChanged();

protected:
    [[nodiscard]] bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void SetTargetDPI(Integer Value) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;

private:
    TZOLFitMode FFitMode = TZOLFitMode::afmProportionalStretch;
    TZOLImagePicture* FPicture = nullptr;
};
