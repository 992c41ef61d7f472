/*
 * Checks the image list adapter and the image control by comparing pixels, with Cairo as the
 * independent reference. Lists come from the service through MakeList and images from ImageOf;
 * drawing goes either into a memory bitmap or onto the composed test screen, and Differing counts
 * the pixels that do not match. The tests also follow who owns a list: one given by a caller comes
 * back as the same object, while one belonging to the program is only wrapped.
 */
#include "OVIX.UI.ImageAdapters.h"

#include "UIControlAdapterTest.h"

#include "TestPixels.h"
#include "TestZOLControls.h"

#include "OVIX.Images.h"
#include "OVIX.Streams.h"
#include "OVIX.UI.EditAdapters.h"

#include "ZOL.Graphics.h"
#include "ZOL.Graphics.Images.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>

namespace {

// ABits must hold AWidth times AHeight pixels; the size is not checked here.
TInterfacePtr<IOVIXImage> ImageOf(const std::vector<TZOLPixel32>& ABits, Integer AWidth, Integer AHeight)
{
    return TInterfacePtr<IOVIXImage>(static_cast<IOVIXImage3*>(TOVIXImageAdapter::Create(ABits.data(), AWidth, AHeight)));
}

// ABits stretched into R of ADib by Cairo, blended over what is there.
void DrawWithCairo(TZOLDib& ADib, const std::vector<TZOLPixel32>& ABits, Integer AWidth, Integer AHeight,
                   const TRect& R, cairo_filter_t AFilter)
{
    // Both surfaces work directly on the pixel memory, without a copy, at 4 bytes a pixel and no
    // padding between rows. The buffers must therefore outlive the surfaces. CAIRO_FORMAT_ARGB32
    // means premultiplied alpha, so the pixels have to be in that form already.
    cairo_surface_t* Target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(ADib.Colors()), CAIRO_FORMAT_ARGB32, ADib.Width(), ADib.Height(),
        ADib.Width() * 4);
    // Cairo asks for a writable pointer, but this surface is only read from, so casting away const
    // changes nothing.
    cairo_surface_t* Source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<TZOLPixel32*>(ABits.data())), CAIRO_FORMAT_ARGB32, AWidth,
        AHeight, AWidth * 4);
    cairo_t* Cr = cairo_create(Target);
    cairo_rectangle(Cr, R.Left, R.Top, R.Width(), R.Height());
    // The padded pattern has no end, so without the clip the paint would cover the whole target.
    cairo_clip(Cr);
    cairo_pattern_t* Pattern = cairo_pattern_create_for_surface(Source);
    cairo_matrix_t Matrix;
    // A pattern matrix leads from target to source. For 4 pixels drawn into {2, 3, 18, 19} the
    // scale is 4 / 16 = 0.25, and the translation applies first: 2, 3 goes to 0, 0 and 18, 19 to
    // 4, 4.
    cairo_matrix_init_scale(&Matrix, double(AWidth) / R.Width(), double(AHeight) / R.Height());
    cairo_matrix_translate(&Matrix, -R.Left, -R.Top);
    cairo_pattern_set_matrix(Pattern, &Matrix);
    // Repeats the border pixels outwards. Otherwise bilinear filtering would mix transparency into
    // the edges.
    cairo_pattern_set_extend(Pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(Pattern, AFilter);
    cairo_set_source(Cr, Pattern);
    cairo_paint(Cr);
    cairo_pattern_destroy(Pattern);
    cairo_destroy(Cr);
    cairo_surface_destroy(Source);
    cairo_surface_destroy(Target);
}

// Pixels whose channels differ by more than ATolerance.
Integer Differing(const TZOLDib& A, const TZOLDib& B, Integer ATolerance)
{
    // Both bitmaps must have the same size, since B is read at A's indexes. A pixel counts once
    // however many channels differ, and a difference equal to the tolerance still passes.
    Integer Count = 0;
    for (Integer I = 0; I < A.ColorCount(); ++I) {
        const TZOLPixel32 P = A.Colors()[I];
        const TZOLPixel32 Q = B.Colors()[I];
        if (std::abs(P.R - Q.R) > ATolerance || std::abs(P.G - Q.G) > ATolerance ||
            std::abs(P.B - Q.B) > ATolerance || std::abs(P.A - Q.A) > ATolerance)
            ++Count;
    }
    return Count;
}

// Writes the picture for viewing only when OVIX_TEST_PNG_DIR names a folder. No check depends on
// it.
void WriteDibPng(const TZOLDib& ADib, const char* AName)
{
    const char* Folder = std::getenv("OVIX_TEST_PNG_DIR");
    if (!Folder) return;
    const std::unique_ptr<TZOLImage> Image(TZOLImage::Create(ADib.Colors(), ADib.Width(), ADib.Height()));
    Image->SaveToFile(UTF8ToString(std::string(Folder) + "/" + AName + ".png"), TZOLImageFormat::Of<TZOLImageFormatPNG>());
}

class UIImageAdapters : public TUIControlAdapterTest
{
protected:
    TInterfacePtr<IOVIXUIImageList3> MakeList(const TGUID& AIID = IOVIXUIImageList3::IID)
    {
        void* Obj = nullptr;
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one. A failure therefore goes on, and the caller may receive an
        // empty pointer.
        EXPECT_EQ(Service->CreateObject(Form.get(), nullptr, AIID, &Obj), S_OK);
        // Takes over the reference that CreateObject handed out; the typed pointer below adds its
        // own.
        TInterfacePtr<IInterface> Made = TInterfacePtr<IInterface>::Attach(static_cast<IInterface*>(Obj));
        TInterfacePtr<IOVIXUIImageList3> List;
        EXPECT_TRUE(Supports(Made.get(), List));
        return List;
    }
    // A 4 x 4 list with one image of the test pixels.
    TInterfacePtr<IOVIXUIImageList3> ListWithOneImage()
    {
        // The size is set before the image is added so that it matches the 4 by 4 pixels.
        auto List = MakeList();
        EXPECT_EQ(List->SetSize({4, 4}), S_OK);
        EXPECT_EQ(List->Add(ImageOf(Bits, 4, 4).get()), S_OK);
        return List;
    }

    const std::vector<TZOLPixel32> Bits = Pixels(4, 4);
};

} // namespace

TEST_F(UIImageAdapters, TheServiceMakesOneListForAllThreeIdsWithColorationOn)
{
    for (const TGUID& IID : {IOVIXUIImageList::IID, IOVIXUIDeprecatedImageList2::IID, IOVIXUIImageList3::IID}) {
        const auto List = MakeList(IID);
        ASSERT_TRUE(List);
        TInterfacePtr<IOVIXUIImageList> Old;
        TInterfacePtr<IOVIXUIDeprecatedImageList2> Second;
        TInterfacePtr<IOVIXDPIAware> DPI;
        EXPECT_TRUE(Supports(List.get(), Old) && Supports(List.get(), Second) && Supports(List.get(), DPI));
        // Starts at 0, so a getter that writes nothing would fail the check.
        Integer Coloration = 0;
        EXPECT_EQ(List->GetValueAsInt32(1, &Coloration), S_OK);
        EXPECT_NE(Coloration, 0);
    }
}

TEST_F(UIImageAdapters, SetDPIKeepsTheSourceDPIWithinItsRangeButZero)
{
    const auto List = MakeList();
    TInterfacePtr<IOVIXDPIAware> DPI;
    ASSERT_TRUE(Supports(List.get(), DPI));
    EXPECT_EQ(DPI->GetDPI(), 96);
    // Values are held between 48 and 480: 20 becomes 48 and 500 becomes 480. 0 is the exception
    // and is stored as it is.
    struct
    {
        Integer Set, Stored;
    } const Cases[] = {{20, 48}, {0, 0}, {500, 480}, {144, 144}, {48, 48}};
    for (const auto& C : Cases) {
        ASSERT_EQ(DPI->SetDPI(C.Set), S_OK);
        EXPECT_EQ(DPI->GetDPI(), C.Stored) << C.Set;
    }
}

TEST_F(UIImageAdapters, ImagesAreAddedReadAndDeletedAndTheSizeIsHeightThenWidth)
{
    const auto List = ListWithOneImage();
    EXPECT_EQ(List->GetCount(), 1);
    TSize Size{};
    ASSERT_EQ(List->GetSize(&Size), S_OK);
    EXPECT_EQ(Size, TSize(4, 4));

    IOVIXImage* Read = nullptr;
    ASSERT_EQ(List->GetImage(0, true, &Read), S_OK);
    const auto Image = TInterfacePtr<IOVIXImage>::Attach(Read);
    TInterfacePtr<IOVIXImage3> Image3;
    ASSERT_TRUE(Supports(Image.get(), Image3));
    // Room for 4 times 4 pixels; SaveToBits is given no length, so the buffer must be large enough
    // beforehand.
    std::vector<TZOLPixel32> Back(16);
    ASSERT_EQ(Image3->SaveToBits(Back.data()), S_OK);
    EXPECT_EQ(Back, Bits);
    ASSERT_EQ(List->GetImage(0, false, &Read), S_OK);
    const auto Grayed = TInterfacePtr<IOVIXImage3>(static_cast<IOVIXImage3*>(Read));
    // The pointer made above added a reference of its own, so the one from GetImage is given back
    // here. Attach does the same in one step for the first image.
    Read->_Release();
    ASSERT_EQ(Grayed->SaveToBits(Back.data()), S_OK);
    EXPECT_NE(Back, Bits) << "the disabled look";

    EXPECT_EQ(List->GetImage(1, true, &Read), E_UNEXPECTED);
    // A failed read also clears the output, so no pointer from the call before is left in it.
    EXPECT_EQ(Read, nullptr);
    EXPECT_EQ(List->Delete(1), E_UNEXPECTED);
    // The cast passes off a string as an image. The list has to ask the object for its interface
    // and cannot rely on the pointer's type.
    EXPECT_EQ(List->Add(reinterpret_cast<IOVIXImage*>(CreateOVIXString(u"no image").get())), E_INVALIDARG);
    ASSERT_EQ(List->Delete(0), S_OK);
    EXPECT_EQ(List->GetCount(), 0);
    // Unequal sides would reveal a swap of width and height, which 4 by 4 cannot.
    ASSERT_EQ(List->SetSize({24, 20}), S_OK);
    ASSERT_EQ(List->GetSize(&Size), S_OK);
    EXPECT_EQ(Size, TSize(24, 20));
    (void)List->Add(ImageOf(Pixels(24, 20), 24, 20).get());
    ASSERT_EQ(List->Clear(), S_OK);
    EXPECT_EQ(List->GetCount(), 0);
}

TEST_F(UIImageAdapters, DrawInRectBlendsAndStretchesAsCairoDoes)
{
    const auto List = ListWithOneImage();
    // The first rectangle is 16 by 16, four times the image; the second is 4 by 4, so nothing is
    // stretched.
    struct
    {
        TRect R;
        const char* Name;
    } const Cases[] = {{{2, 3, 18, 19}, "imagelist_drawinrect_stretch"}, {{5, 5, 9, 9}, "imagelist_drawinrect_same"}};
    for (const auto& C : Cases) {
        TZOLDib Drawn(24, 24), Expected(24, 24);
        TZOLDibCanvas Canvas(&Drawn);
        ASSERT_EQ(List->DrawInRect(Canvas.GetHandle(), 0, C.R, true), S_OK) << C.Name;
        DrawWithCairo(Expected, Bits, 4, 4, C.R, CAIRO_FILTER_BILINEAR);
        WriteDibPng(Drawn, C.Name);
        // A tolerance of 2 a channel leaves room for different rounding when filtering and
        // blending.
        EXPECT_EQ(Differing(Drawn, Expected, 2), 0) << C.Name;
    }
    // Draw is DrawInRect at the list's size.
    TZOLDib ByDraw(24, 24), ByRect(24, 24);
    TZOLDibCanvas DrawCanvas(&ByDraw), RectCanvas(&ByRect);
    ASSERT_EQ(List->Draw(DrawCanvas.GetHandle(), 0, 6, 7, true), S_OK);
    // 6 + 4 and 7 + 4 give the right and bottom edges 10 and 11. Both calls take the same picture,
    // so no tolerance is needed.
    ASSERT_EQ(List->DrawInRect(RectCanvas.GetHandle(), 0, {6, 7, 10, 11}, true), S_OK);
    EXPECT_EQ(Differing(ByDraw, ByRect, 0), 0);

    EXPECT_EQ(List->DrawInRect(reinterpret_cast<HDC>(0x1234), 0, {0, 0, 4, 4}, true), E_INVALIDARG);
    // The list holds one image, so index 3 is out of range. That has its own code, unlike the
    // unusable handle before it.
    EXPECT_EQ(List->DrawInRect(RectCanvas.GetHandle(), 3, {0, 0, 4, 4}, true), E_UNEXPECTED);
}

TEST_F(UIImageAdapters, SheetsLoadFromStreamsAndOnlyOwnResources)
{
    const auto List = MakeList();
    ASSERT_EQ(List->SetSize({4, 4}), S_OK);
    // 12 pixels across at a list width of 4 makes three images, the count expected after loading.
    const std::vector<TZOLPixel32> Sheet = Pixels(12, 4);
    const TInterfacePtr<IOVIXImage> SheetImage = ImageOf(Sheet, 12, 4);
    const auto Stream = TInterfacePtr<IOVIXStream>(static_cast<IOVIXMemoryStream*>(TOVIXMemoryStreamAdapter::Create()));
    ASSERT_EQ(SheetImage->SaveToStream(Stream.get(), 4), S_OK);
    ASSERT_EQ(List->LoadFromStream(Stream.get()), S_OK);
    EXPECT_EQ(List->GetCount(), 3);
    EXPECT_EQ(List->LoadFromStream(nullptr), E_INVALIDARG);

    TInterfacePtr<IOVIXUIImageList> Old;
    ASSERT_TRUE(Supports(List.get(), Old));
    // Its address merely serves as a module pointer that is not null.
    int Module = 0;
    EXPECT_EQ(Old->LoadFromResource(nullptr, nullptr, u"BITMAP"), E_INVALIDARG);
    EXPECT_EQ(Old->LoadFromResource(nullptr, u"NAME", nullptr), E_INVALIDARG);
    EXPECT_EQ(Old->LoadFromResource(&Module, u"NAME", u"BITMAP"), E_INVALIDARG) << "another module";
    EXPECT_EQ(Old->LoadFromResource(nullptr, u"NO_SUCH_RESOURCE", u"BITMAP"), E_UNEXPECTED);
    // The refused loads left the three images in place.
    EXPECT_EQ(List->GetCount(), 3);
}

TEST_F(UIImageAdapters, TheEditsButtonImagesReadBackAsTheListGiven)
{
    TInterfacePtr<IOVIXUIEdit> Edit;
    ASSERT_TRUE(Supports(Make(IOVIXUIEdit::IID).get(), Edit));
    const auto List = MakeList();
    ASSERT_EQ(Edit->SetValueAsObject(41, List.get()), S_OK);
    TInterfacePtr<IOVIXUIImageList3> Back;
    ASSERT_EQ(Edit->GetValueAsObject(41, IOVIXUIImageList3::IID, Back.ReleaseAndGetAddressOf()), S_OK);
    // The same pointer comes back, not a second adapter over the same list.
    EXPECT_EQ(Back.get(), List.get());

    // A list of the program's gets an adapter that leaves it to its owner.
    TZOLImageList* Own = TZOLImageList::Create(nullptr);
    // An unusual size, by which the list is recognised through its new adapter.
    Own->SetSize(7, 5);
    // Goes past the adapter and sets the list on the control itself, so the adapter meets a list
    // it was never given.
    static_cast<TZOLCustomTextEdit*>(ControlOf(Edit.get()))->SetButtonsImages(Own);
    ASSERT_EQ(Edit->GetValueAsObject(41, IOVIXUIImageList3::IID, Back.ReleaseAndGetAddressOf()), S_OK);
    TSize Size{};
    ASSERT_EQ(Back->GetSize(&Size), S_OK);
    EXPECT_EQ(Size, TSize(7, 5));
    // The adapter is released first, as it must not outlast the list it wraps. Deleting the list
    // afterwards is right only because that release left it alone.
    Back.Reset();
    delete Own;
}

TEST_F(UIImageAdapters, TheImageControlShowsItsImageOrTheListsAndElsePaintsAsThePaintBox)
{
    const TInterfacePtr<IOVIXUIControl> Control = Make(IOVIXUIImage::IID);
    TInterfacePtr<IOVIXUIImage> Image;
    ASSERT_TRUE(Supports(Control.get(), Image));
    TControl* C = ControlOf(Image.get());
    // Takes what the screen shows in the control's area. Alpha is set to 255 throughout, so that
    // the comparison with the reference depends on the colours.
    const auto Shown = [&] {
        PumpMessages();
        const TPoint Origin = C->ClientToScreen({0, 0});
        TZOLDib Dib(C->Width(), C->Height());
        const std::vector<uint32_t> Screen = Null->Compose(Bounds(Origin.X, Origin.Y, C->Width(), C->Height()));
        std::memcpy(static_cast<void*>(Dib.Colors()), Screen.data(), Screen.size() * 4);
        for (Integer I = 0; I < Dib.ColorCount(); ++I)
            Dib.Colors()[I].A = 255;
        return Dib;
    };
    // Uses nearest-neighbour filtering, which copies pixels without mixing them. That is why the
    // comparisons below can ask for a tolerance of 0.
    const auto Reference = [&](const std::vector<TZOLPixel32>& ABits) {
        TZOLDib Dib(C->Width(), C->Height());
        DrawWithCairo(Dib, ABits, 4, 4, C->ClientRect(), CAIRO_FILTER_NEAREST);
        return Dib;
    };

    // No picture: the handler draws as for the paint box.
    Handler->Events.clear();
    C->Invalidate();
    PumpMessages();
    EXPECT_TRUE(Handler->Saw("Draw"));

    // The list's image at 33, stretched nearest-neighbour (flag 8).
    const auto List = ListWithOneImage();
    ASSERT_EQ(Image->SetValueAsInt32(32, 8), S_OK);
    ASSERT_EQ(Image->SetValueAsInt32(33, 0), S_OK);
    ASSERT_EQ(Image->SetValueAsObject(34, List.get()), S_OK);
    Handler->Events.clear();
    const TZOLDib FromList = Shown();
    EXPECT_EQ(Differing(FromList, Reference(Bits), 0), 0);
    EXPECT_TRUE(Handler->Saw("Draw")) << "OnDraw follows the picture";
    WriteDibPng(FromList, "plugin_image_from_list");

    // Image comes before the list; an object that is no image is refused and changes nothing.
    const std::vector<TZOLPixel32> Other = Pixels(4, 4);
    // The same pixels in reverse order, so this picture can be told from the one in the list.
    std::vector<TZOLPixel32> Reversed(Other.rbegin(), Other.rend());
    ASSERT_EQ(Image->SetValueAsObject(31, ImageOf(Reversed, 4, 4).get()), S_OK);
    EXPECT_EQ(Image->SetValueAsObject(31, List.get()), E_INVALIDARG);
    EXPECT_EQ(Image->SetValueAsObject(34, CreateOVIXString(u"x").get()), E_INVALIDARG);
    // One comparison covers two rules: the image at 31 wins although the list is still set, and
    // the two refused objects did not displace it.
    EXPECT_EQ(Differing(Shown(), Reference(Reversed), 0), 0);
    Integer Flags = 0;
    ASSERT_EQ(Image->GetValueAsInt32(32, &Flags), S_OK);
    EXPECT_EQ(Flags, 8);

    // Disabled, the list's image is grayed.
    ASSERT_EQ(Image->SetValueAsObject(31, nullptr), S_OK);
    C->SetEnabled(false);
    C->Invalidate();
    // Only asks that the picture is no longer the plain one; the exact gray values are left open.
    EXPECT_NE(Differing(Shown(), Reference(Bits), 0), 0);
}
