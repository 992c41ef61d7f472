/*
 * Puts TZOLImageList and a picture-drawing paint box behind plug-in interfaces, turning each call
 * into work on the wrapped object. List calls first check access, then reach the list through
 * ImageList(), and failures come back as result codes or, from the plain getters, as a fallback
 * number. The two concrete list classes share that code and differ in where their list comes from
 * and who frees it. The image control holds its picture sources as interface references and
 * chooses between them when it paints, so its setters just store a value and ask for a repaint.
 */
#include "OVIX.UI.ImageAdapters.h"

#include "OVIX.Core.h"
#include "OVIX.Images.h"
#include "OVIX.Streams.h"
#include "OVIX.UI.Service.h"

#include "Graphics.Canvas.h"
#include "Graphics.Objects.h"
#include "RTL.Resources.h"
#include "RTL.Variants.h"
#include "UI.Cursors.h"
#include "ZOL.Graphics.h"

#include <memory>
#include <utility>

RTL_DEFINE_CLASS(TOVIXUICustomImageList);
RTL_DEFINE_CLASS(TOVIXUIImageList);
RTL_DEFINE_CLASS(TOVIXUIImageListAdapter);
RTL_DEFINE_CLASS(TOVIXUIImageControl);

namespace {

// Initialising this constant is what runs the registration, during static initialisation and with
// no call from elsewhere; its value is of no interest.
[[maybe_unused]] const bool Registered = [] {
    using S = TOVIXCoreServiceUI;
    // One factory serves the three ids, so whichever list interface a plug-in asks for, it gets
    // the same class.
    for (const TGUID& IID : {IOVIXUIImageList::IID, IOVIXUIDeprecatedImageList2::IID, IOVIXUIImageList3::IID})
        S::RegisterComponentClass(IID, &OVIXUIMakeAdapter<TOVIXUIImageList, IOVIXUIImageList3>);
    S::RegisterControlClass(IOVIXUIImage::IID, &OVIXUIMakeAdapter<TOVIXUIImageControl, IOVIXUIImage>);
    // A list of the program's that has no adapter yet gets one that leaves it to its owner.
    TOVIXCoreAdaptersMap::Register(TZOLImageList::StaticClass(), [](TObject* AObject, bool, void*) {
        return TInterfacePtr<IInterface>(static_cast<IOVIXUIImageList3*>(
            TOVIXUIImageListAdapter::Create(static_cast<TZOLImageList*>(AObject))));
    });
    return true;
}();

// AValue as I into AField; nil clears it. False, with AField kept, for an object that is no I.
template <class I> [[nodiscard]] bool Take(IInterface* AValue, TInterfacePtr<I>& AField)
{
    // The query goes into a local first, so a refused object cannot disturb AField. With AValue
    // nil the local stays nil, and the move clears the field.
    TInterfacePtr<I> Value;
    if (AValue && !Supports(AValue, Value)) return false;
    AField = std::move(Value);
    return true;
}

[[nodiscard]] bool IsOurDC(HDC ADC)
{
    // GetObjectType gives 0 for a handle that is no GDI object and other types for pens, bitmaps
    // or metafile contexts, so those are refused too.
    const Cardinal Type = GetObjectType(ADC);
    return Type == OBJ_DC || Type == OBJ_MEMDC;
}

} // namespace

// ---- The list ----

template <class TBody> HRESULT TOVIXUICustomImageList::OnList(TBody&& ABody)
{
    // When CheckAccess refuses, it has put the reason in Result and ABody does not run. An
    // exception from ABody stops at the barrier and reaches the plug-in as a code.
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    return ApiBarrier([&] { return ABody(ImageList()); });
}

TZOLDib* TOVIXUICustomImageList::ImageAt(Integer AIndex, bool AEnabled)
{
    // Call this inside OnList, whose barrier turns the exception into a result code. The image
    // returned belongs to the caller, which is why both callers put it in a unique_ptr.
    if (AIndex < 0 || AIndex >= ImageList()->Count()) throw EListError(u"List index out of bounds");
    return ImageList()->GetImage(AIndex, AEnabled);
}

HRESULT TOVIXUICustomImageList::Add(IOVIXImage* AImage)
{
    return OnList([&](TZOLImageList* AList) {
        // The bitmap belongs to this call and is freed when the lambda ends. An image that yields
        // no bitmap is refused before the list is touched.
        const std::unique_ptr<TZOLBitmap> Bitmap(TOVIXImageHelper::ToBitmap(AImage));
        if (!Bitmap) return E_INVALIDARG;
        (void)AList->Add(Bitmap.get(), nullptr);
        return S_OK;
    });
}

HRESULT TOVIXUICustomImageList::Clear()
{
    return OnList([](TZOLImageList* AList) {
        AList->Clear();
        return S_OK;
    });
}

HRESULT TOVIXUICustomImageList::Delete(Integer AIndex)
{
    return OnList([&](TZOLImageList* AList) {
        // Valid indexes run from 0 to Count - 1, so an empty list refuses every index.
        if (AIndex < 0 || AIndex >= AList->Count()) throw EListError(u"List index out of bounds");
        AList->Delete(AIndex);
        return S_OK;
    });
}

HRESULT TOVIXUICustomImageList::Draw(HDC ADC, Integer AIndex, Integer X, Integer Y, bool AEnabled)
{
    HRESULT Result;
    if (!CheckAccess(Result)) return Result;
    // The size is read here, before DrawInRect makes its own access check, so this method needs a
    // check as well. With 16 by 16 images, X 10 and Y 20 give the rectangle 10, 20, 26, 36.
    const TSize Size{ImageList()->Width(), ImageList()->Height()};
    return DrawInRect(ADC, AIndex, TRect(X, Y, X + Size.cx, Y + Size.cy), AEnabled);
}

HRESULT TOVIXUICustomImageList::DrawInRect(HDC ADC, Integer AIndex, const TRect& R, bool AEnabled)
{
    // Tested ahead of OnList, so a bad context gives E_INVALIDARG before the index is looked at.
    if (!IsOurDC(ADC)) return E_INVALIDARG;
    return OnList([&](TZOLImageList*) {
        const std::unique_ptr<TZOLDib> Image(ImageAt(AIndex, AEnabled));
        TCanvas Canvas;
        Canvas.SetHandle(ADC);
        Image->DrawBlend(&Canvas, R, 255, true);
        // The context is the caller's, so the canvas gives it up before it is destroyed.
        Canvas.SetHandle(nullptr);
        return S_OK;
    });
}

HRESULT TOVIXUICustomImageList::LoadFromResource(void* AInstance, const Char* AName, const Char* AResType)
{
    if (!AName || !AResType) return E_INVALIDARG;
    // Only the program's own resources exist here: a module carries none.
    if (AInstance && AInstance != HInstance()) return E_INVALIDARG;
    UnicodeString Name;
    UnicodeString Type;
    // Both texts are read before the list is reached, and the type only if the name succeeded, so
    // Result holds the first failure.
    HRESULT Result = ReadTextParam(AName, -1, Name);
    if (ApiSucceeded(Result)) Result = ReadTextParam(AResType, -1, Type);
    if (ApiFailed(Result)) return Result;
    return OnList([&](TZOLImageList* AList) {
        TResourceStream Stream(Name, Type);
        ImageListLoadFromImage(AList, &Stream);
        return S_OK;
    });
}

HRESULT TOVIXUICustomImageList::LoadFromStream(IOVIXStream* AStream)
{
    if (!AStream) return E_INVALIDARG;
    return OnList([&](TZOLImageList* AList) {
        TMemoryStream Data;
        // The data is gathered in memory first, so a failed read leaves the list as it was. The
        // stream's own error code is replaced by E_UNEXPECTED.
        if (ApiFailed(ReadOVIXStream(AStream, Data, OVIXMaxImageDataSize))) return E_UNEXPECTED;
        // The load has to start at the first byte, wherever filling the stream left the position.
        Data.SetPosition(0);
        ImageListLoadFromImage(AList, &Data);
        return S_OK;
    });
}

Integer TOVIXUICustomImageList::GetCount()
{
    HRESULT Result;
    // -1 sets a refused call apart from an empty list, which gives 0.
    if (!CheckAccess(Result)) return -1;
    return ImageList()->Count();
}

HRESULT TOVIXUICustomImageList::GetImage(Integer AIndex, bool AEnabled, IOVIXImage** AImage)
{
    // AImage is tested and cleared before anything else can fail, so a refused call or a bad index
    // leaves the caller with nil.
    if (!AImage) return E_POINTER;
    *AImage = nullptr;
    return OnList([&](TZOLImageList*) {
        // The drawn image is a temporary, freed when the lambda ends. What the caller gets is a
        // new adapter, whose reference Detach hands over for the caller to release.
        const std::unique_ptr<TZOLDib> Image(ImageAt(AIndex, AEnabled));
        *AImage = TInterfacePtr<IOVIXImage>(static_cast<IOVIXImage3*>(
                      TOVIXImageAdapter::Create(Image->Colors(), Image->Width(), Image->Height())))
                      .Detach();
        return S_OK;
    });
}

HRESULT TOVIXUICustomImageList::GetSize(TSize* ASize)
{
    if (!ASize) return E_POINTER;
    // Measured at SourceDPI, the value GetDPI reports, so the two calls describe the same scale.
    return OnList([&](TZOLImageList* AList) {
        *ASize = GetImageListSize(AList, AList->SourceDPI());
        return S_OK;
    });
}

HRESULT TOVIXUICustomImageList::SetSize(const TSize& ASize)
{
    return OnList([&](TZOLImageList* AList) {
        AList->SetHeight(ASize.cy);
        AList->SetWidth(ASize.cx);
        return S_OK;
    });
}

Integer TOVIXUICustomImageList::GetDPI()
{
    HRESULT Result;
    // The return value has no room for an error, so a refused caller gets a DPI that means no
    // scaling.
    if (!CheckAccess(Result)) return 96;
    return ImageList()->SourceDPI();
}

HRESULT TOVIXUICustomImageList::SetDPI(Integer AValue)
{
    return OnList([&](TZOLImageList* AList) {
        AList->SetSourceDPI(AValue);
        return S_OK;
    });
}

TOVIXUIImageList::TOVIXUIImageList(IInterface* AEventsHandler, TComponent* AOwner)
    : TOVIXUICustomImageList(AEventsHandler, AOwner, true)
{}

TComponent* TOVIXUIImageList::CreateComponent(TComponent*)
{
    // The adapter owns the list, so no owner frees it a second time.
    auto* List = TZOLImageList::Create(nullptr);
    // On from the start; a plug-in can change it through id 1.
    List->SetAllowColoration(true);
    return List;
}

void TOVIXUIImageList::MapProperties()
{
    // The id is tied to the property by its name at run time, so the compiler will not notice if
    // AllowColoration is renamed in the list class.
    inherited::MapProperties();
    MapIds({{1, u"AllowColoration"}}, ImageList());
}

// The list is handed in and not created here, so there is no handler, no owner and no ownership of
// it.
TOVIXUIImageListAdapter::TOVIXUIImageListAdapter(TZOLImageList* AImageList)
    : TOVIXUICustomImageList(nullptr, nullptr, false)
{
    SetObject(AImageList);
}

// ---- The image control ----

TInterfacePtr<IOVIXImage> TOVIXUIImageControl::Picture()
{
    // FImage wins even when a list is set. FImageIndex starts at -1, so a list without an index
    // shows nothing. The result of GetImage can be dropped because a nil Image already says that
    // there is no picture.
    if (FImage) return FImage;
    IOVIXImage* Image = nullptr;
    if (FImageList && FImageIndex >= 0) (void)FImageList->GetImage(FImageIndex, Control()->Enabled(), &Image);
    // Attach takes over the reference that GetImage returned; adding another would leak the image.
    return TInterfacePtr<IOVIXImage>::Attach(Image);
}

void TOVIXUIImageControl::DoPaint(TCanvas* ACanvas, const TRect& R)
{
    // Image is declared outside the try so that the code after it can tell the cases apart. If
    // Picture throws, Image is still nil and the plain paint box is drawn; if Draw throws, Image
    // is set and the custom drawing still follows.
    TInterfacePtr<IOVIXImage> Image;
    try {
        Image = Picture();
        if (Image) (void)Image->Draw(ACanvas->GetHandle(), R, FDrawFlags, nullptr);
    } catch (...) {
        TOVIXCore::HandlePluginException();
    }
    if (!Image) return inherited::DoPaint(ACanvas, R);
    (void)TOVIXUICustomDraw::Draw(Sender(), EventsHandler(), ACanvas, R);
}

void TOVIXUIImageControl::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    // These values live in the adapter and not in the paint box, so they are answered here instead
    // of being mapped to a component property.
    if (APropertyID == 32)
        AValue = FDrawFlags;
    else if (APropertyID == 33)
        AValue = FImageIndex;
    else
        inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
}

void TOVIXUIImageControl::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    // The conditional below picks the field to assign. No range is checked: a negative index shows
    // no list image, and one past the end is settled when Picture asks the list.
    if (APropertyID != 32 && APropertyID != 33) return inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
    (APropertyID == 32 ? FDrawFlags : FImageIndex) = AValue.AsInteger();
    Control()->Invalidate();
}

TInterfacePtr<IInterface> TOVIXUIImageControl::DoGetValueAsObject(Integer APropertyID)
{
    if (APropertyID == 31) return TInterfacePtr<IInterface>(FImage.get());
    if (APropertyID == 34) return TInterfacePtr<IInterface>(FImageList.get());
    return inherited::DoGetValueAsObject(APropertyID);
}

void TOVIXUIImageControl::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    if (APropertyID != 31 && APropertyID != 34) return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    // Take accepts nil and clears the field, which counts as success and repaints. An object
    // without the needed interface changes nothing, so the repaint is skipped.
    if (!(APropertyID == 31 ? Take(AValue, FImage) : Take(AValue, FImageList))) {
        AResult = E_INVALIDARG;
        return;
    }
    Control()->Invalidate();
}
