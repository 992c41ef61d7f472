// Skin image containers, the legacy layouts, ordinary images and the set's "NEXT" stream from arbitrary
// bytes. Bad data may raise the library's exceptions; anything else (a read outside the input, an
// allocation beyond the limits, a crash) is a finding. Whatever loads can be drawn, hit-tested and
// written, and what was written reads back with the same items, sizes and settings.
// Run: LSAN_OPTIONS=suppressions=cmake/LeakSanitizer.supp build/fuzz/fuzz/ZOL.Graphics.SkinImage_fuzz \
//      fuzz/corpus/ZOL.Graphics.SkinImage
// The seeds are written by zol_graphics_tests with OVIX_FUZZ_SEED_DIR set.

#include "ZOL.Graphics.SkinImageSet.h"

#include "RTL.Streams.h"

#include <cstdlib>
#include <memory>

namespace {

template <class F> void Quietly(F AStep)
{
    try {
        AStep();
    } catch (const Exception&) {
    }
}

void Use(TZOLSkinImageSetItem& AItem, TZOLDib& ATarget)
{
    if (AItem.IsEmpty()) return;
    if (Int64(AItem.Width()) * AItem.Height() > MaxImagePixels) std::abort();
    const Integer Last = AItem.FrameCount() - 1;
    Quietly([&] {
        for (const Integer Frame : {0, Last}) {
            (void)AItem.GetFrameInfo(Frame);
            AItem.Draw(ATarget.GetCanvas(), TRect(1, 2, 31, 23), Frame);
            AItem.Draw(ATarget.GetCanvas(), TRect(-3, 0, 40, 9), Frame, false, Byte(128));
            for (const TPoint P : {TPoint{1, 2}, TPoint{16, 12}, TPoint{30, 22}})
                (void)AItem.HitTest(TRect(1, 2, 31, 23), P.X, P.Y, Frame, 128);
        }
    });
}

bool SameItems(const TZOLSkinImageSet& A, const TZOLSkinImageSet& B)
{
    if (A.Count() != B.Count()) return false;
    for (Integer I = 0; I < A.Count(); ++I) {
        const TZOLSkinImageSetItem& X = *A.Items(I);
        const TZOLSkinImageSetItem& Y = *B.Items(I);
        if (X.DPI() != Y.DPI() || X.Width() != Y.Width() || X.Height() != Y.Height() ||
            X.FrameCount() != Y.FrameCount() || X.Layout() != Y.Layout() || X.Margins() != Y.Margins() ||
            X.TiledAreas() != Y.TiledAreas() || X.StretchMode() != Y.StretchMode() ||
            X.SizingMode() != Y.SizingMode() || X.ContentOffsets() != Y.ContentOffsets())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TCustomMemoryStream Stream(Data, Int64(Size));
    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    bool Loaded = true;
    try {
        Set->LoadFromStream(&Stream);
    } catch (const Exception&) {
        Loaded = false;
    }
    if (Set->Count() < 1) std::abort();

    TZOLDib Target(32, 24);
    for (Integer I = 0; I < Set->Count(); ++I)
        Use(*Set->Items(I), Target);
    if (!Loaded) return 0;

    TMemoryStream Written;
    Set->SaveToStream(&Written);
    Written.SetPosition(0);
    const std::unique_ptr<TZOLSkinImageSet> Reread(TZOLSkinImageSet::Create());
    Reread->LoadFromStream(&Written);
    if (!SameItems(*Set, *Reread) || Written.GetPosition() != Written.GetSize()) std::abort();
    return 0;
}
