#pragma once

// Look-and-feel resources: colours, fonts, integers, margins and textures that either carry a value of
// their own or follow a master resource found by ID.
//
// Resolution. A resource with a non-empty ID asks its owner (when the owner is an IZOLResourceProvider:
// a style, a collection item, a font for its colour) for the resource that stands behind the ID; the
// answer becomes its master, whose value it shows. An empty ID means the own value. Setting a value
// always leaves the master. IDs are opaque, case-sensitive strings ("EditBox.Colors.Border").
//
// Change propagation. A resource gathers changes between BeginUpdate and EndUpdate and reports them once:
// every listener (the resources that follow it, and other IZOLResourceChangeListener) and then its owner
// hear ResourceChanged(Self, Self). A follower flushes its cache and tells its own listeners and owner, so
// a change travels from a master through every follower to the controls. Change flags: 1 a value, 2 the
// DPI (styles), 4 a colour-schema change of a colour or a frame change of a glyph.
//
// Lifetime. The owner frees its resources. A resource being destroyed tells its followers (Removing),
// which resolve their IDs again; providers no longer offer it by then.

#include "ZOL.Classes.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Graphics.h"
#include "ZOL.Listeners.h"
#include "ZOL.Utils.Common.h"

#include "Graphics.Font.h"

#include <vector>

class TCanvas;
class TFiler;
class TZOLCustomResourceCollection;
class TZOLGlyph;
class TZOLResource;

using TZOLResourceClass = TClassOf<TZOLResource>;

// Change flags of resources and styles.
inline constexpr TZOLChanges zoResourceValueChange = TZOLChanges::FromBits(1);
inline constexpr TZOLChanges zoResourceDpiChange = TZOLChanges::FromBits(2);
// A colour's schema, a glyph's frame.
inline constexpr TZOLChanges zoResourceLookChange = TZOLChanges::FromBits(4);

// ---- Interfaces ----

struct IZOLResourceProvider : public IInterface
{
    RTL_INTERFACE(IZOLResourceProvider, IInterface, "{6CFFF8B5-56E2-41D2-A350-A5AA532AFE9B}")
    // The resource behind AID for a requester of AResourceClass; never ASender itself.
    [[nodiscard]] virtual TZOLResource* GetResource(const UnicodeString& AID,
                                                    TZOLResourceClass AResourceClass, TObject* ASender) = 0;
};

struct IZOLResourceCollection : public IInterface
{
    RTL_INTERFACE(IZOLResourceCollection, IInterface, "{727F2BFA-95EF-46B7-A168-DAE5F125F822}")
    [[nodiscard]] virtual TZOLCustomResourceCollection* GetCollection() = 0;
};

struct IZOLResourceCollectionSetter : public IInterface
{
    RTL_INTERFACE(IZOLResourceCollectionSetter, IInterface, "{6F5DAF47-599D-4D23-A011-0A4B6A50E24B}")
    virtual void SetCollection(TZOLCustomResourceCollection* AValue) = 0;
};

struct IZOLResourceChangeListener : public IInterface
{
    RTL_INTERFACE(IZOLResourceChangeListener, IInterface, "{E149F3C8-4710-4756-8A1E-25760C56AEA3}")
    // AResource nil: anything may have changed.
    virtual void ResourceChanged(TObject* ASender, TZOLResource* AResource) = 0;
};

struct IZOLResourceChangeNotifier : public IInterface
{
    RTL_INTERFACE(IZOLResourceChangeNotifier, IInterface, "{3872DFF2-C030-4A27-B899-3A2AB0CD6905}")
    virtual void ListenerAdd(IZOLResourceChangeListener* AListener) = 0;
    virtual void ListenerRemove(IZOLResourceChangeListener* AListener) = 0;
};

// What shows a glyph (menu items, simple buttons, drop-down edits).
struct IZOLGlyph : public IInterface
{
    RTL_INTERFACE(IZOLGlyph, IInterface, "{9F54C1B6-7284-4AB1-B8D1-5CAF1F271EDB}")
    [[nodiscard]] virtual TZOLGlyph* GetGlyph() = 0;
};

class TZOLResourceListenerList : public TZOLListenerList
{
    RTL_CLASS(TZOLResourceListenerList, TZOLListenerList)
public:
    TZOLResourceListenerList() = default;
};

// The object's interface I, or nil.
template <class I> [[nodiscard]] TInterfacePtr<I> zoGetInterface(TObject* AObject)
{
    TInterfacePtr<I> Result;
    (void)Supports(AObject, Result);
    return Result;
}

// Calls AProc for every listener of AList that answers I, in registration order; a nil or empty list
// makes no walk (none could see a listener added meanwhile: no listener is called).
template <class I, class TProc> void zoForEachListener(TZOLListenerList* AList, TProc&& AProc)
{
    if (AList && AList->Count() > 0) AList->ForEach<I>(AProc);
}

// ---- Base ----

// Resources carry object links (weak references to them clear when they go).
class TZOLResource
    : public TImplements<TZOLLockablePersistent, IZOLResourceChangeNotifier, IZOLResourceChangeListener,
                         IZOLObjectRemoveNotify, IZOLObjectLinksSupport>
{
    RTL_CLASS(TZOLResource, TZOLLockablePersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TPersistent*>;

    explicit TZOLResource(TPersistent* AOwner);
    ~TZOLResource() override;
    // Initialize and the first resolution, without a change notification; then the owner, when it is a
    // notifier, hears this resource.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Identity and master
    [[nodiscard]] const UnicodeString& ID() const noexcept { return FID; }
    void SetID(const UnicodeString& AValue);
    [[nodiscard]] const UnicodeString& DefaultID() const noexcept { return FDefaultID; }
    // Moves the ID along only when it still was the default one.
    void SetDefaultID(const UnicodeString& AValue);
    [[nodiscard]] TZOLResource* Master() const noexcept { return FMaster; }
    void SetMaster(TZOLResource* AValue);
    void UpdateMaster();
    [[nodiscard]] TPersistent* Owner() const noexcept { return FOwner; }
    [[nodiscard]] TPersistent* GetOwner() override { return FOwner; }
    // Clamped to 48..480.
    [[nodiscard]] Integer TargetDPI() const noexcept { return FTargetDPI; }
    void SetTargetDPI(Integer AValue);

    // Operations
    void Reset();
    virtual void Refresh();
    virtual void Initialize();
    virtual void InitializeDefaults(const UnicodeString& AID);
    // False for nil or another resource class.
    [[nodiscard]] bool IsEqual(TZOLResource* AOther);
    // Nothing of the resource would be streamed.
    [[nodiscard]] bool IsDefault();
    [[nodiscard]] virtual bool IsIDStored() const;
    [[nodiscard]] virtual bool IsValueStored() const;
    [[nodiscard]] virtual TZOLResourceClass GetResourceClass() const;
    [[nodiscard]] virtual UnicodeString ValueToString();
    [[nodiscard]] virtual UnicodeString GetTypeName() const;
    // The ID, " - " when both are there, the value text.
    [[nodiscard]] UnicodeString ToString() const override;
    // A new resource of the same class without owner; the caller frees it.
    [[nodiscard]] virtual TZOLResource* Clone();
    virtual void DrawPreview(TCanvas* ACanvas, const TRect& R);
    // Drops computed values (a colour's effective value, a font's platform font).
    virtual void FlushCache() {}

    // Interfaces
    void ListenerAdd(IZOLResourceChangeListener* AListener) override;
    void ListenerRemove(IZOLResourceChangeListener* AListener) override;
    void ResourceChanged(TObject* ASender, TZOLResource* AResource) override;
    void Removing(TObject* AObject) override;

protected:
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;
    virtual void DoAssignValue(TZOLResource* ASource, bool AAssignValue) = 0;
    [[nodiscard]] virtual bool DoIsEqual(TZOLResource* AOther) = 0;
    virtual void DoReset();
    virtual void DoResourceChanged(TObject* ASender, TZOLResource* AResource);
    virtual void MasterChanged();
    virtual void TargetDPIChanged();
    // The setters of own values end here: the master is left, then Changed(1).
    void ValueChanged();
    // The resource that ID names, through the owner's resource provider.
    [[nodiscard]] virtual TZOLResource* FindMaster();

private:
    UnicodeString FID;
    UnicodeString FDefaultID;
    // Made by the first ListenerAdd: most resources are never followed.
    TZOLResourceListenerList* FListeners = nullptr;
    TZOLResource* FMaster = nullptr;
    TPersistent* FOwner;
    Integer FTargetDPI = 96;
};

// ---- Simple values ----

template <class T> class TZOLResourceSimple : public TZOLResource
{
    RTL_CLASS_INLINE(TZOLResourceSimple, TZOLResource)
public:
    using TZOLResource::TZOLResource;

    // The master's value, else the own value, else the default.
    [[nodiscard]] virtual T GetValue();
    void SetValue(const T& AValue);
    [[nodiscard]] const T& OwnValue() const noexcept { return FValue; }
    [[nodiscard]] const T& DefaultValue() const noexcept { return FDefaultValue; }
    using TZOLResource::InitializeDefaults;
    void InitializeDefaults(const UnicodeString& AID) override { InitializeDefaults(AID, GetNullValue()); }
    virtual void InitializeDefaults(const UnicodeString& AID, const T& AValue);
    void Initialize() override;
    [[nodiscard]] bool IsValueStored() const override;

protected:
    [[nodiscard]] virtual bool IsEqualValues(const T& A, const T& B) const { return A == B; }
    [[nodiscard]] virtual T GetNullValue() const = 0;
    void DoAssignValue(TZOLResource* ASource, bool AAssignValue) override;
    [[nodiscard]] bool DoIsEqual(TZOLResource* AOther) override;
    void DoReset() override;

private:
    T FValue{};
    T FDefaultValue{};
};

class TZOLResourceColor final : public TImplements<TZOLResourceSimple<TAlphaColor>, IZOLColorSchema>
{
    RTL_CLASS(TZOLResourceColor, TZOLResourceSimple<TAlphaColor>)
public:
    explicit TZOLResourceColor(TPersistent* AOwner) : TImplements(AOwner) {}

    // Computed once until the cache is flushed: opacity applied, an own value recoloured by the schema.
    [[nodiscard]] TAlphaColor GetValue() override;
    // The value before opacity and schema, which streams and copies carry: applying them again to the
    // effective value would change the colour.
    [[nodiscard]] TAlphaColor GetStoredValue() { return TZOLResourceSimple::GetValue(); }
    using TZOLResourceSimple::InitializeDefaults;
    void InitializeDefaults(const UnicodeString& AID, const TAlphaColor& AValue) override;
    void InitializeDefaults(const UnicodeString& AID, bool AAlphaSupported);
    // An opaque platform colour as default; the alpha is then not meaningful.
    void InitializeDefaultsFromColor(const UnicodeString& AID, TColor AColor);
    void Initialize() override;

    [[nodiscard]] TColor GetAsColor() { return zoAlphaColorToColor(GetValue()); }
    void SetAsColor(TColor AColor) { SetValue(zoColorToAlphaColor(AColor, 255)); }
    [[nodiscard]] TZOLBoolean AllowColoration() const noexcept { return FAllowColoration; }
    void SetAllowColoration(TZOLBoolean AValue);
    [[nodiscard]] Byte Opacity() const noexcept { return FOpacity; }
    void SetOpacity(Byte AValue);
    [[nodiscard]] bool AlphaSupported() const noexcept { return FAlphaSupported; }
    [[nodiscard]] const TZOLColorSchema& ColorSchema() const noexcept { return FColorSchema; }
    [[nodiscard]] bool IsColorationAllowed() const;
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    void FlushCache() override { FCache = claDefault; }

    // "Default", "FF102030", with an opacity below 255 followed by " (50%)".
    [[nodiscard]] UnicodeString ValueToString() override;
    void DrawPreview(TCanvas* ACanvas, const TRect& R) override;

protected:
    [[nodiscard]] TAlphaColor GetNullValue() const override { return claDefault; }
    void DoAssignValue(TZOLResource* ASource, bool AAssignValue) override;
    [[nodiscard]] bool DoIsEqual(TZOLResource* AOther) override;
    void DoReset() override;

private:
    TAlphaColor FCache = claDefault;
    TZOLBoolean FAllowColoration = TZOLBoolean::Default;
    Byte FOpacity = 255;
    TZOLColorSchema FColorSchema;
    bool FAlphaSupported = true;
};

class TZOLResourceMargins final : public TZOLResourceSimple<TRect>
{
    RTL_CLASS(TZOLResourceMargins, TZOLResourceSimple<TRect>)
public:
    explicit TZOLResourceMargins(TPersistent* AOwner) : TZOLResourceSimple(AOwner) {}

    // Index 0 left, 1 top, 2 right, 3 bottom.
    [[nodiscard]] Integer GetSide(Integer AIndex);
    // Values below 1 become 0.
    void SetSide(Integer AIndex, Integer AValue);
    // The common value of four equal sides, else 0.
    [[nodiscard]] Integer GetAll();
    void SetAll(Integer AValue);
    // "%d,%d,%d,%d".
    [[nodiscard]] UnicodeString ValueToString() override;

protected:
    // An own value equal to the default counts as none.
    [[nodiscard]] TRect GetNullValue() const override { return DefaultValue(); }
};

class TZOLResourceInteger final : public TZOLResourceSimple<Integer>
{
    RTL_CLASS(TZOLResourceInteger, TZOLResourceSimple<Integer>)
public:
    explicit TZOLResourceInteger(TPersistent* AOwner) : TZOLResourceSimple(AOwner) {}

    [[nodiscard]] UnicodeString ValueToString() override;

protected:
    [[nodiscard]] Integer GetNullValue() const override { return 0; }
};

// ---- Fonts ----

RTL_ENUM(TZOLResourceFontAssignedValue, rfavName, rfavColor, rfavHeight, rfavQuality, rfavStyle);
using TZOLResourceFontAssignedValues = TSet<TZOLResourceFontAssignedValue>;

// A font described part by part; each part is its own (AssignedValues) or the master's.
class TZOLResourceFont : public TImplements<TZOLResource, IZOLResourceProvider, IZOLColorSchema>
{
    RTL_CLASS(TZOLResourceFont, TZOLResource)
public:
    explicit TZOLResourceFont(TPersistent* AOwner) : TImplements(AOwner) {}
    ~TZOLResourceFont() override;

    // Effective parts. Heights are pixels at 96 DPI (negative: character heights).
    [[nodiscard]] UnicodeString GetName() const;
    [[nodiscard]] Integer GetHeight() const;
    [[nodiscard]] Integer GetSize() const;
    [[nodiscard]] TFontStyles GetStyle() const;
    [[nodiscard]] TFontQuality GetQuality() const;
    [[nodiscard]] TAlphaColor GetColor();
    [[nodiscard]] UnicodeString GetColorID() const;
    [[nodiscard]] bool GetAllowColoration() const;
    [[nodiscard]] TZOLResourceFontAssignedValues AssignedValues() const noexcept { return FAssignedValues; }

    // Each setter makes its part the font's own.
    void SetName(const UnicodeString& AValue);
    void SetHeight(Integer AValue);
    void SetSize(Integer AValue);
    void SetStyle(TFontStyles AValue);
    void SetQuality(TFontQuality AValue);
    void SetColor(TAlphaColor AValue);
    void SetColorID(const UnicodeString& AValue);
    void SetAllowColoration(bool AValue);
    // Dropping rfavColor resets the colour sub-resource.
    void SetAssignedValues(TZOLResourceFontAssignedValues AValue);
    [[nodiscard]] TZOLResourceColor* Color() const noexcept { return FColor; }

    // The effective font at TargetDPI, cached until the next change; its colour is not set.
    [[nodiscard]] TFont* GetFont();
    [[nodiscard]] virtual TSize MeasureSize(const UnicodeString& AText);
    // A TFont source sets every part from it.
    void Assign(TPersistent* Source) override;

    void Initialize() override;
    void Refresh() override;
    [[nodiscard]] bool IsValueStored() const override;
    // "%s, %dpt".
    [[nodiscard]] UnicodeString ValueToString() override;
    void DrawPreview(TCanvas* ACanvas, const TRect& R) override;
    [[nodiscard]] TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                            TObject* ASender) override;
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    void FlushCache() override;

    // Stored specifiers of the published parts.
    [[nodiscard]] bool IsColorStored() const;
    [[nodiscard]] bool IsColorIDStored() const;
    [[nodiscard]] bool IsHeightStored() const
    {
        return FAssignedValues.Contains(TZOLResourceFontAssignedValue::rfavHeight);
    }
    [[nodiscard]] bool IsNameStored() const
    {
        return FAssignedValues.Contains(TZOLResourceFontAssignedValue::rfavName);
    }
    [[nodiscard]] bool IsQualityStored() const
    {
        return FAssignedValues.Contains(TZOLResourceFontAssignedValue::rfavQuality);
    }
    [[nodiscard]] bool IsStyleStored() const
    {
        return FAssignedValues.Contains(TZOLResourceFontAssignedValue::rfavStyle);
    }

protected:
    void AssignTo(TPersistent* Dest) override;
    void DoAssignValue(TZOLResource* ASource, bool AAssignValue) override;
    [[nodiscard]] bool DoIsEqual(TZOLResource* AOther) override;
    void DoReset() override;
    void DoResourceChanged(TObject* ASender, TZOLResource* AResource) override;

private:
    [[nodiscard]] TZOLResourceFont* MasterFont() const;
    [[nodiscard]] bool Has(TZOLResourceFontAssignedValue AValue) const
    {
        return FAssignedValues.Contains(AValue);
    }
    // Makes the part own (inside one update) and stores a changed value.
    template <class T> void SetPart(TZOLResourceFontAssignedValue APart, T& AField, const T& AValue);

    TFont* FFont = nullptr;
    TAlphaColor FCache = claDefault;
    TZOLResourceFontAssignedValues FAssignedValues;
    Integer FHeight = 0;
    UnicodeString FName;
    TFontQuality FQuality = TFontQuality::fqDefault;
    TFontStyles FStyle;
    TZOLResourceColor* FColor = nullptr;
};

// ---- Textures ----

// A per-DPI image set drawn at the target DPI, optionally recoloured. A texture has either a master or
// its own image set, never both.
class TZOLResourceTexture : public TImplements<TZOLResource, IZOLResourceProvider, IZOLColorSchema>
{
    RTL_CLASS(TZOLResourceTexture, TZOLResource)
public:
    explicit TZOLResourceTexture(TPersistent* AOwner) : TImplements(AOwner) {}
    ~TZOLResourceTexture() override;
    void BeforeDestruction() override;

    // Drawing, with the image chosen for TargetDPI.
    void Draw(TCanvas* ACanvas, const TRect& R, Integer AFrame, bool AEnabled = true, Byte AAlpha = 255);
    // The content offsets of the sides outside ABorders fall outside R.
    void DrawBordered(TCanvas* ACanvas, const TRect& R, Integer AFrame, TZOLBorders ABorders);
    void DrawClipped(TCanvas* ACanvas, const TRect& AClipRect, const TRect& R, Integer AFrame,
                     Byte AAlpha = 255);

    // The image set in use: the own set, else the master's, recursively.
    [[nodiscard]] TZOLSkinImageSet* GetImage() const;
    [[nodiscard]] TZOLSkinImageSetItem* Image() const noexcept { return FImage; }
    [[nodiscard]] Integer ImageDPI() const noexcept { return FImageDPI; }
    // One frame's size scaled to ImageDPI; 0 x 0 without an image.
    [[nodiscard]] TSize GetFrameSize() const;
    [[nodiscard]] virtual TZOLSkinImageSetItem* GetImageItem(Integer ATargetDPI,
                                                             TZOLBoolean AAllowColoration);
    [[nodiscard]] TZOLSkinImageHitTestMode GetHitTestMode() const;

    // Own images
    // An own, unshared image set to edit.
    void MakeUnique();
    // One PNG resource as the 96-DPI image; no change notification.
    void LoadFromResource(const UnicodeString& AResourceName, const TRect& AMargins,
                          const TRect& AContentOffsets, Integer AFrameCount, TZOLSkinImageLayout ALayout,
                          TZOLStretchMode AStretchMode);
    // The own set then holds just a copy of AImage for ADPI.
    void ImportImage(TZOLSkinImage* AImage, Integer ADPI);
    [[nodiscard]] bool Overriden() const { return !Master(); }
    // True leaves the master; False returns to the default ID.
    void SetOverriden(bool AValue);
    // The own set is written only without master and ID.
    [[nodiscard]] bool HasData() const { return !Master() && ID().empty(); }
    // A texture source as any resource; a skin image, an image set or nil becomes the own image.
    void Assign(TPersistent* Source) override;

    // Settings and their effective values
    [[nodiscard]] TZOLBoolean AllowColoration() const noexcept { return FAllowColoration; }
    void SetAllowColoration(TZOLBoolean AValue);
    [[nodiscard]] TZOLBoolean Scalable() const noexcept { return FScalable; }
    void SetScalable(TZOLBoolean AValue);
    [[nodiscard]] bool IsColorationAllowed() const;
    [[nodiscard]] TZOLColorSchema GetColorSchema() const;
    [[nodiscard]] bool IsScalable() const;
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;

    void Initialize() override;
    [[nodiscard]] bool IsValueStored() const override;
    // "%dx%d" of the frame size, or "No Image".
    [[nodiscard]] UnicodeString ValueToString() override;
    [[nodiscard]] TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                            TObject* ASender) override;

protected:
    void DefineProperties(TFiler* Filer) override;
    void DoAssignValue(TZOLResource* ASource, bool AAssignValue) override;
    [[nodiscard]] bool DoIsEqual(TZOLResource* AOther) override;
    void DoResourceChanged(TObject* ASender, TZOLResource* AResource) override;
    void MasterChanged() override;
    void TargetDPIChanged() override;
    void UpdateImage();

private:
    [[nodiscard]] TZOLResourceTexture* MasterTexture() const;
    // Without master: AAllowColoration, or for Default whether the image allows it.
    [[nodiscard]] bool OwnColorationAllowed(TZOLBoolean AAllowColoration) const;
    void SetImage(TZOLSkinImageSetItem* AItem);
    void UpdateImageDPI();
    void OnImagesChanged(TObject* Sender);
    void ReadData(TStream* AStream);
    void WriteData(TStream* AStream);

    TZOLBoolean FAllowColoration = TZOLBoolean::Default;
    TZOLColorSchema FColorSchema;
    TZOLSkinImageSetItem* FImage = nullptr;
    Integer FImageDPI = 96;
    TZOLSkinImageSet* FOwnImages = nullptr;
    TZOLBoolean FScalable = TZOLBoolean::Default;
};

// A texture that draws one frame. Its IDs name texture resources.
class TZOLGlyph final : public TZOLResourceTexture
{
    RTL_CLASS(TZOLGlyph, TZOLResourceTexture)
public:
    explicit TZOLGlyph(TPersistent* AOwner) : TZOLResourceTexture(AOwner) {}

    using TZOLResourceTexture::Draw;
    // Frame FrameIndex through a bitmap of the frame size, blended into R with AAlpha.
    void Draw(TCanvas* ACanvas, const TRect& R, bool AEnabled, Byte AAlpha);
    [[nodiscard]] Integer FrameIndex() const noexcept { return FFrameIndex; }
    // Kept within the image's frames.
    void SetFrameIndex(Integer AValue);
    [[nodiscard]] TZOLResourceClass GetResourceClass() const override;

protected:
    void DoChanged(TZOLChanges AChanges) override;

private:
    Integer FFrameIndex = 0;
};

// ---- Class repository ----

// The resource kinds that streams and editors know: the colour, font, margins, texture and integer
// resources are registered at start-up in that order.
class TZOLResourceClassRepository
{
public:
    TZOLResourceClassRepository() = delete;

    // Also with the class registry, so that streams create the class by name.
    static void Register(TZOLResourceClass AClass);
    static void Unregister(TZOLResourceClass AClass);
    template <class TProc> static void Enum(TProc&& AProc)
    {
        for (TZOLResourceClass Class : Classes())
            AProc(Class);
    }

private:
    static std::vector<TZOLResourceClass>& Classes();
};

// ---- Templates ----

template <class T> T TZOLResourceSimple<T>::GetValue()
{
    if (TZOLResource* AMaster = Master()) return static_cast<TZOLResourceSimple<T>*>(AMaster)->GetValue();
    return IsEqualValues(FValue, GetNullValue()) ? FDefaultValue : FValue;
}

template <class T> void TZOLResourceSimple<T>::SetValue(const T& AValue)
{
    if (ID().empty() && IsEqualValues(FValue, AValue)) return;
    FValue = AValue;
    ValueChanged();
}

template <class T> void TZOLResourceSimple<T>::InitializeDefaults(const UnicodeString& AID, const T& AValue)
{
    SetID(AID);
    SetDefaultID(AID);
    if (IsEqualValues(FValue, FDefaultValue)) FValue = AValue;
    FDefaultValue = AValue;
}

template <class T> void TZOLResourceSimple<T>::Initialize()
{
    FDefaultValue = GetNullValue();
    TZOLResource::Initialize();
}

template <class T> bool TZOLResourceSimple<T>::IsValueStored() const
{
    if (Master() || IsEqualValues(FValue, GetNullValue())) return false;
    return !IsEqualValues(FValue, FDefaultValue);
}

template <class T> void TZOLResourceSimple<T>::DoAssignValue(TZOLResource* ASource, bool AAssignValue)
{
    if (AAssignValue) SetValue(static_cast<TZOLResourceSimple<T>*>(ASource)->GetValue());
}

template <class T> bool TZOLResourceSimple<T>::DoIsEqual(TZOLResource* AOther)
{
    return IsEqualValues(GetValue(), static_cast<TZOLResourceSimple<T>*>(AOther)->GetValue());
}

template <class T> void TZOLResourceSimple<T>::DoReset()
{
    FValue = GetNullValue();
    TZOLResource::DoReset();
}
