/*
 * Checks the cursor pictures by setting each cursor over a real form and reading back what the
 * null backend displays, instead of trusting the handle alone. The fixture creates one form on
 * first use and shares it across the calls of a test. The first test also paints its pictures side
 * by side into one PNG sheet; the second covers cursors loaded by resource name.
 */
#include "TestWindows.h"

#include "UI.Controls.h"
#include "UI.Cursors.h"
#include "UI.DragDrop.h"

#include <string>

namespace {

class Cursors : public TWindowTest
{
protected:
    // The picture the display shows for ACursor over a form.
    const TNullBackend::TCursorImage* Shown(HCURSOR ACursor)
    {
        // The pointer must be over the form for its cursor to count, so it is moved inside once.
        // WM_SETCURSOR is answered with 1, meaning handled, so that pointer messages do not
        // replace the cursor under test.
        if (!FForm) {
            FForm = this->Form(Bounds(0, 0, 200, 100), WS_POPUP | WS_VISIBLE);
            Null->MouseMove({50, 50});
            PumpMessages();
            Handlers[{FForm, WM_SETCURSOR}] = [](WPARAM, LPARAM) { return 1; };
        }
        SetCursor(ACursor);
        PumpMessages();
        return Null->CursorImage(Null->NativeOf(FForm)->Cursor);
    }

    HWND FForm = nullptr;
};

TEST_F(Cursors, TheDragSplitAndHandCursorsAreTheLayersOwnPictures)
{
    struct TCase
    {
        TCursor Cursor;
        const char* Name;
        TPoint HotSpot;
    };
    const TCase Cases[] = {
        {crDrag, "CR_DRAG", {1, 1}},
        {crNoDrop, "CR_NODROP", {16, 16}},
        {crMultiDrag, "CR_MULTIDRAG", {1, 1}},
        {crMultiDrop, "CR_MULTIDROP", {1, 1}},
        {crHSplit, "CR_HSPLIT", {16, 16}},
        {crVSplit, "CR_VSPLIT", {16, 16}},
        {crHandPoint, "CR_HANDPOINT", {11, 3}},
    };
    // One row of seven 32-pixel cells, 224 by 32, starting as opaque grey. The 7 here and in the
    // row stride below must match the number of cases.
    std::vector<uint32_t> Sheet(size_t(32 * 7) * 32, 0xFF808890);
    Integer Column = 0;
    for (const TCase& Case : Cases) {
        const HCURSOR Handle = CursorHandle(Case.Cursor);
        ASSERT_NE(Handle, nullptr) << Case.Name;
        EXPECT_EQ(Handle, CursorHandle(Case.Cursor)) << "one handle for every call";
        EXPECT_NE(Handle, LoadCursor(nullptr, IDC_ARROW)) << Case.Name;
        // The handle is shared by all callers, so destroying it must be refused; the lines below
        // go on using it.
        EXPECT_FALSE(DestroyCursor(Handle)) << Case.Name;
        const TNullBackend::TCursorImage* Image = Shown(Handle);
        ASSERT_NE(Image, nullptr) << Case.Name;
        ASSERT_EQ(Image->Width, 32);
        ASSERT_EQ(Image->Pixels.size(), 32u * 32u);
        EXPECT_EQ(Image->HotSpot, Case.HotSpot) << Case.Name;
        // Opaque black and white inside, clear around, and translucent edges.
        Integer Opaque = 0, Clear = 0;
        // The top byte is alpha. Translucent edge pixels count as neither opaque nor clear.
        for (const uint32_t Pixel : Image->Pixels) {
            Opaque += (Pixel >> 24) == 0xFF;
            Clear += (Pixel >> 24) == 0;
        }
        EXPECT_GT(Opaque, 60) << Case.Name;
        EXPECT_GT(Clear, 300) << Case.Name;
        WritePng(std::string("Cursor.") + Case.Name, Image->Pixels, 32, 32);
        // Over grey for the sheet (premultiplied over).
        for (Integer Y = 0; Y < 32; ++Y)
            for (Integer X = 0; X < 32; ++X) {
                const uint32_t S = Image->Pixels[size_t(Y) * 32 + X];
                uint32_t& D = Sheet[size_t(Y) * 32 * 7 + Column * 32 + X];
                const uint32_t A = S >> 24;
                uint32_t Out = 0xFF000000;
                // Source channels already include alpha, so only the grey is scaled: source 64 at
                // alpha 128 over grey 128 gives 64 + 128 * 127 / 255 = 127.
                for (Integer Shift = 0; Shift < 24; Shift += 8)
                    Out |= (((S >> Shift) & 0xFF) + ((D >> Shift) & 0xFF) * (255 - A) / 255) << Shift;
                D = Out;
            }
        ++Column;
    }
    WritePng("Cursors", Sheet, 32 * 7, 32);
}

TEST_F(Cursors, ResourceCursorsByNameAndTheDropEffectCursors)
{
    // The empty cursor of the program's resources: shown, nothing of it is visible.
    const HCURSOR None = LoadCursor(HInstance(), u"NOCURSOR");
    ASSERT_NE(None, nullptr);
    EXPECT_EQ(LoadCursor(HInstance(), u"NOCURSOR"), None);
    const TNullBackend::TCursorImage* Image = Shown(None);
    ASSERT_NE(Image, nullptr);
    for (const uint32_t Pixel : Image->Pixels)
        ASSERT_EQ(Pixel >> 24, 0u);
    EXPECT_EQ(LoadCursor(HInstance(), u"NO SUCH CURSOR"), nullptr);
    // Without an instance only the system's cursors are searched, so the program's own name is not
    // found.
    EXPECT_EQ(LoadCursor(nullptr, u"NOCURSOR"), nullptr);

    for (const char16_t* Name : {u"CR_DROPCOPY", u"CR_DROPMOVE", u"CR_DROPLINK"}) {
        const HCURSOR Cursor = LoadCursor(HInstance(), Name);
        ASSERT_NE(Cursor, nullptr);
        const TNullBackend::TCursorImage* Drop = Shown(Cursor);
        ASSERT_NE(Drop, nullptr);
        EXPECT_EQ(Drop->HotSpot, TPoint(1, 1));
        WritePng("Cursor." + UTF8Encode(UnicodeString(Name)), Drop->Pixels, 32, 32);
    }
}

} // namespace
