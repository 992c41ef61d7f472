#pragma once

// The image lists and the image control that plug-ins see: the list the GUI service makes, the adapter
// the core adapters map makes for any other TZOLImageList (the edits' button images, for one), and the
// paint box that shows an image or an image of a list. The unit registers the list with the service by
// its three interface ids, the control by its id, and TZOLImageList with the core adapters map.

#include "OVIX.UI.ControlAdapters.h"

#include "ZOL.UI.ImageList.h"

class TZOLDib;

// The list interfaces over the TZOLImageList behind the adapter.
class TOVIXUICustomImageList
    : public TOVIXPropertyListOf<TOVIXUIComponent, IOVIXUIImageList3, IOVIXUIImageList, IOVIXUIDeprecatedImageList2,
                                 IOVIXDPIAware>
{
    RTL_CLASS(TOVIXUICustomImageList, TOVIXUIComponent)
public:
    using TOVIXPropertyListOf::TOVIXPropertyListOf;

    [[nodiscard]] TZOLImageList* ImageList() { return static_cast<TZOLImageList*>(GetObject()); }
    IInterface* Sender() override { return static_cast<IOVIXUIImageList3*>(this); }

    // IOVIXUIImageList, IOVIXUIDeprecatedImageList2 and IOVIXUIImageList3
    HRESULT Add(IOVIXImage* AImage) override;
    HRESULT Clear() override;
    HRESULT Delete(Integer AIndex) override;
    HRESULT Draw(HDC ADC, Integer AIndex, Integer X, Integer Y, bool AEnabled) override;
    HRESULT DrawInRect(HDC ADC, Integer AIndex, const TRect& R, bool AEnabled) override;
    HRESULT LoadFromResource(void* AInstance, const Char* AName, const Char* AResType) override;
    HRESULT LoadFromStream(IOVIXStream* AStream) override;
    Integer GetCount() override;
    HRESULT GetImage(Integer AIndex, bool AEnabled, IOVIXImage** AImage) override;
    HRESULT GetSize(TSize* ASize) override;
    HRESULT SetSize(const TSize& ASize) override;
    // IOVIXDPIAware: the list's SourceDPI (96 when the list cannot be reached); a DPI other than 0 is
    // kept within 48..480.
    Integer GetDPI() override;
    HRESULT SetDPI(Integer AValue) override;

private:
    // ABody with the list, behind the access check and the exception barrier.
    template <class TBody> HRESULT OnList(TBody&& ABody);
    // The image at AIndex as drawn; EListError outside the list.
    [[nodiscard]] TZOLDib* ImageAt(Integer AIndex, bool AEnabled);
};

// The list the GUI service makes: its own TZOLImageList with AllowColoration on, freed with the adapter.
// 1 AllowColoration.
class TOVIXUIImageList final : public TOVIXUICustomImageList
{
    RTL_CLASS(TOVIXUIImageList, TOVIXUICustomImageList)
public:
    TOVIXUIImageList(IInterface* AEventsHandler, TComponent* AOwner);

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
};

// Over a list of the program's, which it does not own; made by the core adapters map.
class TOVIXUIImageListAdapter final : public TOVIXUICustomImageList
{
    RTL_CLASS(TOVIXUIImageListAdapter, TOVIXUICustomImageList)
public:
    explicit TOVIXUIImageListAdapter(TZOLImageList* AImageList);
};

// A paint box that shows a picture: 31 Image, 32 DrawFlags, 33 ImageIndex, 34 ImageList. The picture is
// Image, else the list's image at ImageIndex (grayed while the control is disabled); it is drawn with
// DrawFlags, then OnDraw follows. Without a picture it paints as the paint box. Each set repaints.
class TOVIXUIImageControl final : public TOVIXUIControlOf<TOVIXUIPaintBoxControl, IOVIXUIImage>
{
    RTL_CLASS(TOVIXUIImageControl, TOVIXUIPaintBoxControl)
public:
    using TOVIXUIControlOf::TOVIXUIControlOf;

    IInterface* Sender() override { return static_cast<IOVIXUIImage*>(this); }

protected:
    void DoPaint(TCanvas* ACanvas, const TRect& R) override;
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    // Step 1 of the paint: Image, else the list's picture; nil for none.
    [[nodiscard]] TInterfacePtr<IOVIXImage> Picture();

    TInterfacePtr<IOVIXImage> FImage;
    Integer FDrawFlags = 0;
    Integer FImageIndex = -1;
    TInterfacePtr<IOVIXUIImageList3> FImageList;
};
