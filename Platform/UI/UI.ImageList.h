#pragma once

// Image lists: images of one size, drawn by index; the images of buttons, menus and lists. The images
// are kept as 32-bit premultiplied pixels, one strip of Width x Height cells, whatever the ColorDepth
// says (which only records what the list was made for). Clients hear of every change through their
// change links (RegisterChanges), and through OnChange.
//
// Adding: a bitmap wider than the list gives one image per Width-wide cell. Its pixels keep their alpha
// when the bitmap has one (pf32bit with afDefined or afPremultiplied); otherwise they are opaque, and a
// mask (white: transparent) or a mask colour makes pixels transparent.
//
// Stream form (ReadData and WriteData, the "Bitmap" property that DefineProperties adds): the bytes
// "IL32", the image count, the width and the height (32-bit little-endian each), then the strip, Count x
// Height rows of Width premultiplied BGRA pixels. GUI thread only.

#include "Graphics.Bitmap.h"
#include "Graphics.Canvas.h"

#include "RTL.Classes.h"

#include <functional>
#include <vector>

class TCustomImageList;

RTL_ENUM(TColorDepth, cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit);

inline constexpr const char16_t* SInvalidImageSize = u"Invalid image size";
inline constexpr const char16_t* SImageIndexError = u"Invalid ImageList Index";
inline constexpr const char16_t* SReplaceImage = u"Unable to Replace Image";
inline constexpr const char16_t* SImageReadFail = u"Failed to read ImageList data from stream";

// A client's link to an image list: Change fires OnChange (Sender: the list) when the list changes.
class TChangeLink : public TObject
{
    RTL_CLASS(TChangeLink, TObject)
public:
    TChangeLink() = default;
    // Leaves the list it is registered with.
    ~TChangeLink() override;

    [[nodiscard]] TCustomImageList* Sender() const { return FSender; }
    virtual void Change();

    TNotifyEvent OnChange;

private:
    friend class TCustomImageList;
    TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent
{
    RTL_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}
    ~TCustomImageList() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Changing the size or the colour depth clears the list. EInvalidOperation "Invalid image size" for
    // a size below 1 or above 32768.
    [[nodiscard]] Integer Width() const { return FWidth; }
    void SetWidth(Integer Value) { SetSize(Value, FHeight); }
    [[nodiscard]] Integer Height() const { return FHeight; }
    void SetHeight(Integer Value) { SetSize(FWidth, Value); }
    void SetSize(Integer AWidth, Integer AHeight);
    [[nodiscard]] TColorDepth ColorDepth() const { return FColorDepth; }
    void SetColorDepth(TColorDepth Value);
    [[nodiscard]] Integer Count() const { return FCount; }

    // The index of the first image added; -1 (nothing added) for a missing or empty bitmap.
    Integer Add(TBitmap* Image, TBitmap* Mask);
    // MaskColor's pixels become transparent; clDefault takes the bitmap's transparent colour.
    Integer AddMasked(TBitmap* Image, TColor MaskColor);
    // Puts the first cell of Image in place of image Index; EInvalidOperation "Unable to Replace Image"
    // for a bad index, a missing or an empty bitmap.
    void Replace(Integer Index, TBitmap* Image, TBitmap* Mask);
    // -1 deletes every image; EInvalidOperation "Invalid ImageList Index" for an index past the end.
    void Delete(Integer Index);
    void Clear() { Delete(-1); }
    // Blends image Index over the canvas at (X, Y), grayed when not Enabled; nothing for a bad index.
    void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);
    // Image gets image Index as a 32-bit premultiplied bitmap of the list's size; false for a bad index.
    bool GetBitmap(Integer Index, TBitmap* Image);

    void RegisterChanges(TChangeLink* Value);
    void UnRegisterChanges(TChangeLink* Value);
    // Tells the change links, then OnChange.
    virtual void Change();

    TNotifyEvent OnChange;

protected:
    // The set-up of every new list, run after its constructor; descendants give their defaults here.
    virtual void Initialize() {}
    // Style: the platform's drawing-style flags, passed on to descendants.
    virtual void DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, Cardinal Style, bool Enabled);
    // EReadError "Failed to read ImageList data from stream" for data of another form, sizes out of
    // range or data that ends early; the list is left empty then.
    virtual void ReadData(TStream* Stream);
    virtual void WriteData(TStream* Stream);
    void DefineProperties(TFiler* Filer) override;
    void AssignTo(TPersistent* Dest) override;

private:
    // The pixels of cell Index of the strip (Width x Height, rows FWidth apart within one image).
    [[nodiscard]] uint32_t* Cell(Integer Index);
    // Copies the first Cells cells of Image to the cells from Index on; Keep tells which source pixels
    // are taken (nullptr: all), the others are transparent.
    void Store(Integer Index, Integer Cells, TBitmap* Image,
               const std::function<bool(Integer, Integer)>& Keep);
    void Grow(Integer ACount);
    [[nodiscard]] Integer CellsIn(TBitmap* Image) const;

    Integer FWidth = 16;
    Integer FHeight = 16;
    TColorDepth FColorDepth = TColorDepth::cdDeviceDependent;
    Integer FCount = 0;
    // The strip: FWidth x (FHeight * FCount), image I's rows from FHeight * I on.
    TBitmap* FStrip = nullptr;
    std::vector<TChangeLink*> FClients;
};

class TImageList : public TCustomImageList
{
    RTL_CLASS(TImageList, TCustomImageList)
public:
    explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
};
