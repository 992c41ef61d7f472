// Writes the built-in resource sets: the light set ZOLDEFAULTSKIN and the dark set ZOLDEFAULTSKIN_DARK, as
// component streams of a root resource collection whose textures are drawn here at every DPI they list.
//
//   DefaultSkinGenerator <output folder> [<preview PNG>]
//
// writes <output folder>/ZOLDEFAULTSKIN.bin and ZOLDEFAULTSKIN_DARK.bin; the preview shows every texture
// of both sets at 96 and 192 DPI, light on the left and dark on the right.
//
// Every item is described by a value text per set:
//   0xAARRGGBB        a colour of its own          no colour     a colour without value
//   -> ID             follows that ID              4, 4, 4, 4    margins left, top, right, bottom
//   2                 an integer                   none          not in this set
//   same              the light set's value
// Fonts: "colour 0x...", "colour -> ID", "style bold", "-> ID", joined by "; ". Textures: "WxH" of the
// 96-DPI image with "(also D, D dpi)", "N frames vertical|horizontal", "margins l,t,r,b", "offsets l,t,r,b",
// "centred" or "centred at D, D dpi", "not scalable", "empty" (no pixels); "description "..."" gives an
// item's description.

#include "DefaultSkinItems.h"
#include "DefaultSkinTextures.h"

#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Filer.h"
#include "RTL.Strings.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TItem = TDefaultSkinItem;
constexpr auto& Items = DefaultSkinItems;

// ---- Value texts ----

std::string KindOf(const TItem& AItem, const std::string& AValue)
{
    // The kind comes from the ID's middle segment and is also the class name written to the
    // stream. The value matters only for margins: "4, 4, 4, 4" has a comma and becomes
    // TZOLResourceMargins, "2" becomes TZOLResourceInteger.
    const std::string ID = AItem.ID;
    if (ID.find(".Colors.") != std::string::npos) return "TZOLResourceColor";
    if (ID.find(".Fonts.") != std::string::npos) return "TZOLResourceFont";
    if (ID.find(".Margins.") != std::string::npos)
        return AValue.find(',') != std::string::npos ? "TZOLResourceMargins" : "TZOLResourceInteger";
    // The second test is for an ID such as "ProgressBar.Texture", which has no ".Textures."
    // segment.
    if (ID.find(".Textures.") != std::string::npos || ID.ends_with(".Texture")) return "TZOLResourceTexture";
    throw std::runtime_error("no resource kind for " + ID);
}

// Writes a property name and its colour as an identifier. Base 16 accepts the "0x" prefix, and
// text that is no number makes std::stoul throw, which ends the run in main.
void WriteColor(TWriter& W, UnicodeStringView AName, const std::string& AHex)
{
    W.WriteStr(AName);
    W.WriteIdent(zoAlphaColorToIdent(TAlphaColor(Cardinal(std::stoul(AHex, nullptr, 16)))));
}

// ---- Textures ----

struct TTextureSpec
{
    // Width and Height measure the whole strip of frames at 96 DPI, not one frame: "20x315; 15
    // frames vertical" means frames of 20x21.
    int Width = 0;
    int Height = 0;
    // 96 is there from the start, and the DPIs listed in the text are appended after it.
    std::vector<int> DPIs{96};
    int Frames = 1;
    TZOLSkinImageLayout Layout = TZOLSkinImageLayout::ilVertical;
    TRect Margins;
    TRect Offsets;
    // Empty means stretched at every DPI, and a single 0 stands for centred at every DPI;
    // otherwise it lists the DPIs that are centred.
    std::vector<int> CentredDPIs;
};

TTextureSpec ParseTexture(const std::vector<std::string>& AParts)
{
    TTextureSpec Spec;
    for (const std::string& Part : AParts) {
        // These two words carry nothing for the spec: WriteTexture looks for "empty" and WriteItem
        // for "not scalable".
        if (Part == "empty" || Part == "not scalable") continue;
        if (StartsWith(Part, "margins "))
            Spec.Margins = MarginsOf(Part);
        else if (StartsWith(Part, "offsets "))
            Spec.Offsets = MarginsOf(Part);
        else if (Part == "centred")
            Spec.CentredDPIs = {0};
        else if (StartsWith(Part, "centred at "))
            Spec.CentredDPIs = Numbers(Part);
        else if (Part.find(" frames ") != std::string::npos) {
            Spec.Frames = Numbers(Part)[0];
            Spec.Layout = Part.ends_with("horizontal") ? TZOLSkinImageLayout::ilHorizontal
                                                       : TZOLSkinImageLayout::ilVertical;
        } else if (isdigit(static_cast<unsigned char>(Part[0])) && Part.find('x') != std::string::npos) {
            // "13x195 (also 120, 144, 192 dpi)" gives 13, 195, 120, 144, 192: the first two are
            // the size, and the rest extend the DPIs to 96, 120, 144, 192.
            const std::vector<int> N = Numbers(Part);
            Spec.Width = N[0];
            Spec.Height = N[1];
            Spec.DPIs.insert(Spec.DPIs.end(), N.begin() + 2, N.end());
        } else
            throw std::runtime_error("unknown texture part: " + Part);
    }
    return Spec;
}

// The frames of the texture at ADPI, side by side or one below the other; the caller destroys the surface.
cairo_surface_t* RenderTexture(const std::string& AID, const TTextureSpec& ASpec, int ADPI, bool ADark)
{
    // One frame is scaled to whole pixels first and then multiplied by the frame count, so all
    // frames stay equally large at each DPI. "20x315" with 15 vertical frames has 20x21 frames,
    // which at 192 DPI become 40x42 on a 40x630 surface.
    const bool Vertical = ASpec.Layout == TZOLSkinImageLayout::ilVertical;
    const int FrameW = Vertical ? ASpec.Width : ASpec.Width / ASpec.Frames;
    const int FrameH = Vertical ? ASpec.Height / ASpec.Frames : ASpec.Height;
    const int ScaledW = zoScaleByDpi(FrameW, ADPI), ScaledH = zoScaleByDpi(FrameH, ADPI);
    cairo_surface_t* Surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Vertical ? ScaledW : ScaledW * ASpec.Frames,
                                   Vertical ? ScaledH * ASpec.Frames : ScaledH);
    cairo_t* Cairo = cairo_create(Surface);
    for (int Frame = 0; Frame < ASpec.Frames; ++Frame) {
        // Save and restore bracket each frame, so that its offset, clip and scale do not add up
        // with those of the next one.
        cairo_save(Cairo);
        cairo_translate(Cairo, Vertical ? 0 : Frame * ScaledW, Vertical ? Frame * ScaledH : 0);
        cairo_rectangle(Cairo, 0, 0, ScaledW, ScaledH);
        // The clip keeps a picture that draws past its edge out of the neighbouring frames.
        cairo_clip(Cairo);
        // The drawing code works in 96-DPI units. Scaling by the rounded size over the base size,
        // separately for each axis, makes the picture fill its cell exactly even where rounding
        // changed the ratio.
        cairo_scale(Cairo, double(ScaledW) / FrameW, double(ScaledH) / FrameH);
        if (!zoDrawDefaultSkinFrame(Cairo, AID, Frame, FrameW, FrameH, ADark))
            throw std::runtime_error("no picture for " + AID);
        cairo_restore(Cairo);
    }
    cairo_destroy(Cairo);
    // Pending drawing must reach the memory before DrawImage reads the pixels directly.
    cairo_surface_flush(Surface);
    return Surface;
}

// Renders the strip for one DPI and hands it to the skin image: copy the rows, free the surface,
// undo Cairo's premultiplied alpha in the copy, then load.
void DrawImage(TZOLSkinImage* AImage, const std::string& AID, const TTextureSpec& ASpec, int ADPI, bool ADark)
{
    cairo_surface_t* Surface = RenderTexture(AID, ASpec, ADPI, ADark);
    const int Width = cairo_image_surface_get_width(Surface),
              Height = cairo_image_surface_get_height(Surface);
    // Cairo's rows may be padded; the skin image takes straight alpha.
    std::vector<TZOLPixel32> Pixels(size_t(Width) * Height);
    const int Stride = cairo_image_surface_get_stride(Surface);
    const unsigned char* Data = cairo_image_surface_get_data(Surface);
    // Each row is read at its stride but copied at Width * 4 bytes, which leaves any padding
    // behind.
    for (int Y = 0; Y < Height; ++Y)
        std::memcpy(Pixels.data() + size_t(Y) * Width, Data + size_t(Y) * Stride, size_t(Width) * 4);
    // Data points into the surface, so the surface may go only after the last row is copied.
    cairo_surface_destroy(Surface);
    TZOLColors::Unpremultiply(Pixels.data(), Integer(Pixels.size()));
    AImage->LoadFromBits(Pixels.data(), Width, Height);
}

// Builds an image set with one image per DPI and embeds its saved form as binary data in the item.
// AParts must not be empty; WriteItem checks that before calling.
void WriteTexture(TWriter& W, const std::string& AID, const std::vector<std::string>& AParts, bool ADark)
{
    const TTextureSpec Spec = ParseTexture(AParts);
    // An empty texture skips only the drawing. Its layout, margins and stretch mode are still
    // stored, as for "empty; margins 1,1,1,1; centred".
    const bool Empty = AParts[0] == "empty";
    std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    for (int DPI : Spec.DPIs) {
        // The set is expected to hold its 96-DPI image at index 0 already, so only the other DPIs
        // are added.
        TZOLSkinImageSetItem* Image = DPI == 96 ? Set->Items(0) : Set->Add(DPI);
        Image->BeginUpdate();
        if (!Empty) DrawImage(Image, AID, Spec, DPI, ADark);
        // The layout first: the frame count is held within the frames the layout's side has room for.
        Image->SetLayout(Spec.Layout);
        Image->SetFrameCount(Spec.Frames);
        // Margins and offsets are given at 96 DPI and must grow with the image: 4,4,4,4 becomes
        // 8,8,8,8 at 192 DPI.
        Image->SetMargins(zoScaleRectByDpi(Spec.Margins, DPI));
        Image->SetContentOffsets(zoScaleRectByDpi(Spec.Offsets, DPI));
        Image->SetSizingMode(TZOLSkinImageSizingMode::ismMargins);
        Image->SetAllowColoration(true);
        // "centred" was stored as 0 and matches every DPI. "centred at 96, 120, 144 dpi" leaves
        // the 192-DPI image stretched.
        const bool Centred = std::count(Spec.CentredDPIs.begin(), Spec.CentredDPIs.end(), 0) ||
                             std::count(Spec.CentredDPIs.begin(), Spec.CentredDPIs.end(), DPI);
        Image->SetStretchMode(Centred ? TZOLStretchMode::isCenter : TZOLStretchMode::isStretch);
        Image->EndUpdate();
    }
    std::unique_ptr<TMemoryStream> Data(TMemoryStream::Create());
    Set->SaveToStream(Data.get());
    W.WriteStr(u"Resource.Data");
    W.WriteBinary({static_cast<const Byte*>(Data->Memory()), size_t(Data->GetSize())});
}

// ---- Items ----

void WriteItem(TWriter& W, const TItem& AItem, const std::string& AValue, bool ADark)
{
    // Works by taking parts away: descriptions first, then a leading reference, and what remains
    // is read according to the kind. The order matters because the later steps look at Parts[0].
    std::vector<std::string> Parts = SplitParts(AValue);
    W.WriteListBegin();
    W.WriteStr(u"ID");
    W.WriteString(UTF8ToString(AItem.ID));
    for (auto Part = Parts.begin(); Part != Parts.end();)
        if (StartsWith(*Part, "description ")) {
            W.WriteStr(u"Description");
            // The word, its space and the opening quote take 13 characters, and the closing quote
            // makes 14. For description "ab", 16 characters long, this yields the 2 between the
            // quotes.
            W.WriteString(UTF8ToString(Part->substr(13, Part->size() - 14)));
            Part = Parts.erase(Part);
        } else
            ++Part;
    const std::string Kind = KindOf(AItem, AValue);
    W.WriteStr(u"ResourceClassName");
    W.WriteString(UTF8ToString(Kind));
    // A reference counts only as the first part. Once it is removed Parts can be empty, which is
    // why the colour and texture branches test for that.
    if (StartsWith(Parts[0], "-> ")) {
        W.WriteStr(u"Resource.ID");
        W.WriteString(UTF8ToString(Parts[0].substr(3)));
        Parts.erase(Parts.begin());
    }
    if (Kind == "TZOLResourceColor") {
        // A plain reference and "no colour" both leave the value out of the stream.
        if (!Parts.empty() && Parts[0] != "no colour") WriteColor(W, u"Resource.Value", Parts[0]);
    } else if (Kind == "TZOLResourceInteger") {
        W.WriteStr(u"Resource.Value");
        W.WriteInteger(std::stoi(Parts[0]));
    } else if (Kind == "TZOLResourceMargins") {
        const TRect R = MarginsOf(Parts[0]);
        // The text lists left, top, right, bottom, but the properties are written in this table's
        // order, so each number is paired with its name.
        const std::pair<UnicodeStringView, Integer> Sides[] = {{u"Resource.Bottom", R.Bottom},
                                                               {u"Resource.Left", R.Left},
                                                               {u"Resource.Right", R.Right},
                                                               {u"Resource.Top", R.Top}};
        for (const auto& [Name, Value] : Sides) {
            W.WriteStr(Name);
            W.WriteInteger(Value);
        }
    } else if (Kind == "TZOLResourceFont") {
        // "colour -> " has to be tested before "colour ", which matches it too and would pass the
        // reference to the hex parser. A font that is only a reference has no parts left and
        // writes nothing here.
        for (const std::string& Part : Parts)
            if (StartsWith(Part, "colour -> ")) {
                W.WriteStr(u"Resource.ColorID");
                W.WriteString(UTF8ToString(Part.substr(10)));
            } else if (StartsWith(Part, "colour "))
                WriteColor(W, u"Resource.Color", Part.substr(7));
            else if (Part == "style bold") {
                W.WriteStr(u"Resource.Style");
                // A set is written as its type marker, the names of its elements and an empty name
                // that ends it.
                W.WriteValue(TValueType::vaSet);
                W.WriteStr(u"fsBold");
                W.WriteStr(u"");
            } else
                throw std::runtime_error("unknown font part: " + Part);
    } else if (!Parts.empty()) {
        // Only the false value is written, and a texture that merely follows another ID gets
        // neither this property nor image data.
        if (std::find(Parts.begin(), Parts.end(), "not scalable") != Parts.end()) {
            W.WriteStr(u"Resource.Scalable");
            W.WriteBoolean(false);
        }
        WriteTexture(W, AItem.ID, Parts, ADark);
    }
    W.WriteListEnd();
}

std::vector<Byte> WriteSet(bool ADark)
{
    // The inner block destroys the writer before the stream's memory is read, so nothing it still
    // buffers is missing from the result.
    std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    {
        TWriter W(Stream.get());
        W.WriteSignature();
        // The component starts with its class name and its own name, here empty; its properties
        // follow.
        W.WriteStr(u"TZOLRootResourceCollectionImpl");
        W.WriteStr(u"");
        W.WriteStr(u"Items");
        W.WriteValue(TValueType::vaCollection);
        for (const TItem& Item : Items) {
            // "same" is already resolved by DarkValue, so "none" is the one value that keeps an
            // item out of a set.
            const std::string Value = ADark ? Item.DarkValue() : Item.Light;
            if (Value != "none") WriteItem(W, Item, Value, ADark);
        }
        // This ends the collection. Of the two list ends after Top, the first closes the
        // component's properties and the second its list of children, which is empty.
        W.WriteListEnd();
        // The design-time place of the component, which loading ignores.
        W.WriteStr(u"Left");
        W.WriteInteger(648);
        W.WriteStr(u"Top");
        W.WriteInteger(ADark ? 32 : 88);
        W.WriteListEnd();
        W.WriteListEnd();
    }
    const Byte* Data = static_cast<const Byte*>(Stream->Memory());
    return {Data, Data + Stream->GetSize()};
}

// ---- Preview ----

// Every drawn texture of both sets at 96 DPI (enlarged twice) and at 192 DPI, its frames in a row: light on
// the left half, dark on the right.
void WritePreview(const std::string& AFileName)
{
    // The sheet is four columns of 420 pixels: light at 96 and 192 DPI, then dark at 96 and 192.
    constexpr int Gap = 8, Column = 420;
    struct TRow
    {
        const TItem* Item;
        TTextureSpec Spec[2];
    };
    // The first pass parses the textures and adds up the sheet's height, because the surface needs
    // its size before anything can be drawn.
    std::vector<TRow> Rows;
    int Height = Gap;
    for (const TItem& Item : Items) {
        const std::string Dark = Item.DarkValue();
        const std::string Values[2] = {Item.Light, Dark};
        if (KindOf(Item, Values[0]) != "TZOLResourceTexture") continue;
        TRow Row{&Item, {}};
        int RowHeight = 0;
        for (int Mode = 0; Mode < 2; ++Mode) {
            // References and empty textures keep the default spec, whose Width of 0 makes the
            // drawing pass skip that half.
            if (StartsWith(Values[Mode], "-> ") || StartsWith(Values[Mode], "empty")) continue;
            Row.Spec[Mode] = ParseTexture(SplitParts(Values[Mode]));
            const TTextureSpec& S = Row.Spec[Mode];
            const int FrameH = S.Layout == TZOLSkinImageLayout::ilVertical ? S.Height / S.Frames : S.Height;
            // The 192-DPI frame height serves both sizes, since the 96-DPI image is shown doubled.
            // A 21-pixel frame takes 42, plus the gap of 8.
            RowHeight = std::max(RowHeight, zoScaleByDpi(FrameH, 192));
        }
        if (RowHeight == 0) continue;
        Rows.push_back(Row);
        Height += RowHeight + Gap;
    }
    cairo_surface_t* Sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * Column, Height);
    cairo_t* Cairo = cairo_create(Sheet);
    for (int Mode = 0; Mode < 2; ++Mode) {
        cairo_set_source_rgb(Cairo, Mode ? 0.1 : 0.98, Mode ? 0.1 : 0.98, Mode ? 0.1 : 0.98);
        cairo_rectangle(Cairo, 2 * Mode * Column, 0, 2 * Column, Height);
        cairo_fill(Cairo);
    }
    int Y = Gap;
    for (const TRow& Row : Rows) {
        int RowHeight = 0;
        for (int Mode = 0; Mode < 2; ++Mode) {
            const TTextureSpec& S = Row.Spec[Mode];
            if (S.Width == 0) continue;
            for (int Big = 0; Big < 2; ++Big) {
                cairo_surface_t* Surface = RenderTexture(Row.Item->ID, S, Big ? 192 : 96, Mode);
                const bool Vertical = S.Layout == TZOLSkinImageLayout::ilVertical;
                const int W = cairo_image_surface_get_width(Surface),
                          H = cairo_image_surface_get_height(Surface);
                const int FW = Vertical ? W : W / S.Frames, FH = Vertical ? H / S.Frames : H;
                const int Zoom = Big ? 1 : 2;
                RowHeight = std::max(RowHeight, FH * Zoom);
                for (int Frame = 0; Frame < S.Frames; ++Frame) {
                    const int X = (2 * Mode + Big) * Column + Gap + Frame * (FW * Zoom + 3);
                    // Frames that would cross the column's edge are left out. Light button frames
                    // at 192 DPI are 40 wide and start at 428 in steps of 43, so nine of the
                    // fifteen fit before 840.
                    if (X + FW * Zoom > (2 * Mode + Big + 1) * Column) break;
                    cairo_save(Cairo);
                    // The source is the whole strip, so the clip is what keeps the other frames
                    // from showing.
                    cairo_rectangle(Cairo, X, Y, FW * Zoom, FH * Zoom);
                    cairo_clip(Cairo);
                    cairo_translate(Cairo, X, Y);
                    cairo_scale(Cairo, Zoom, Zoom);
                    cairo_set_source_surface(Cairo, Surface, Vertical ? 0 : -Frame * FW,
                                             Vertical ? -Frame * FH : 0);
                    // The filter belongs to the current source, so it is set after the source; it
                    // keeps the doubled pixels sharp.
                    cairo_pattern_set_filter(cairo_get_source(Cairo), CAIRO_FILTER_NEAREST);
                    cairo_paint(Cairo);
                    cairo_restore(Cairo);
                }
                cairo_surface_destroy(Surface);
            }
        }
        Y += RowHeight + Gap;
    }
    cairo_destroy(Cairo);
    cairo_surface_write_to_png(Sheet, AFileName.c_str());
    cairo_surface_destroy(Sheet);
}

// The calendar's light: a white spot whose alpha falls from about 250 at the centre to 0 at radius 16.
void WriteCalendarLight(const std::string& AFileName)
{
    constexpr int Size = 32;
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size);
    cairo_surface_flush(Surface);
    unsigned char* Data = cairo_image_surface_get_data(Surface);
    const int Stride = cairo_image_surface_get_stride(Surface);
    for (int Y = 0; Y < Size; ++Y)
        for (int X = 0; X < Size; ++X) {
            // Distances run from pixel centres to the middle of the image at 16, 16. The four
            // innermost pixels lie 0.707 away and get alpha 239; a corner pixel lies about 21.9
            // away and is clamped to 0.
            const double Distance = std::hypot(X + 0.5 - Size / 2.0, Y + 0.5 - Size / 2.0);
            const auto Alpha = uint32_t(std::lround(std::clamp(250.0 * (1 - Distance / 16), 0.0, 250.0)));
            // Premultiplied white.
            reinterpret_cast<uint32_t*>(Data + Y * Stride)[X] = Alpha << 24 | Alpha << 16 | Alpha << 8 | Alpha;
        }
    // Cairo has to be told that the pixels were changed directly before it uses the surface again.
    cairo_surface_mark_dirty(Surface);
    const cairo_status_t Status = cairo_surface_write_to_png(Surface, AFileName.c_str());
    cairo_surface_destroy(Surface);
    if (Status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + AFileName);
}

void WriteFile(const std::string& AFileName, const std::vector<Byte>& AData)
{
    FILE* File = std::fopen(AFileName.c_str(), "wb");
    // The checks run in this order, and closing counts as part of writing because buffered bytes
    // may fail only then.
    if (!File || std::fwrite(AData.data(), 1, AData.size(), File) != AData.size() || std::fclose(File) != 0)
        throw std::runtime_error("cannot write " + AFileName);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output folder> [<preview PNG>]\n"
                             "  writes RCDATA/ZOLDEFAULTSKIN.bin, RCDATA/ZOLDEFAULTSKIN_DARK.bin and\n"
                             "  PNG/ZOLCALENDAR_LIGHT.png into the folder, which holds RCDATA and PNG\n",
                     argv[0]);
        return 2;
    }
    try {
        // The RCDATA and PNG folders must exist beforehand, since opening a file does not create
        // them.
        const std::string Folder = argv[1];
        WriteFile(Folder + "/RCDATA/ZOLDEFAULTSKIN.bin", WriteSet(false));
        WriteFile(Folder + "/RCDATA/ZOLDEFAULTSKIN_DARK.bin", WriteSet(true));
        WriteCalendarLight(Folder + "/PNG/ZOLCALENDAR_LIGHT.png");
        if (argc == 3) WritePreview(argv[2]);
    } catch (const Exception& E) {
        std::fprintf(stderr, "%s: %s\n", argv[0], UTF8Encode(E.Message()).c_str());
        return 1;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s: %s\n", argv[0], E.what());
        return 1;
    }
    return 0;
}
