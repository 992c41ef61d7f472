/*
 * Answers the core's messages and service calls with invented playback, cover art, waveform peaks,
 * file statistics and visual frames. TOVIXSEPlayerEmulator::SetState leads: it runs the timer,
 * sets the static flag that the album-art answers test, announces the state and loads or clears
 * the playing file. While the timer runs, it moves the position, which CoreMessage reports to
 * callers. TOVIXSEVisualProvider has its own silence switch, and its destructor calls back into
 * TOVIXSEProviders::SetPlayerState, so its static instance must still be set at that moment.
 */
#include "OVIXSE.Providers.Emulators.h"

#include "OVIXSE.Providers.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Providers.FileInfo.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Images.h"
#include "QUD.FileInfo.FormatString.h"

#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"

#include "Graphics.Canvas.h"
#include "Graphics.Drawing.h"
#include "Graphics.Objects.h"
#include "Graphics.Pens.h"
#include "RTL.DateTime.h"
#include "RTL.Math.h"
#include "RTL.Resources.h"

#include <cstring>

RTL_DEFINE_CLASS(TOVIXSEPlayerEmulator);
RTL_DEFINE_CLASS(TOVIXSEAlbumArtManagerEmulator);
RTL_DEFINE_CLASS(TOVIXSEWaveformProvider);
RTL_DEFINE_CLASS(TOVIXSEFileLibraryEmulator);
RTL_DEFINE_CLASS(TOVIXSEVisualProvider);
RTL_DEFINE_CLASS(TOVIXSEVisualPlugin);

namespace {

constexpr Cardinal TickInterval = 1000;
// Must equal the size of FBands: CoreMessage checks against this constant and then indexes the
// array without a bounds check.
constexpr Integer EqualizerBands = 20;
// The recording is read as raw copies of TOVIXVisualData, so a change to that struct's layout also
// changes the format the resource must have.
constexpr Integer FrameSize = Integer(sizeof(TOVIXVisualData));

// The built-in cover, made on first use and kept until the program ends.
struct TDefaultCoverArt
{
    TInterfacePtr<IOVIXImageContainer> Container;
    TInterfacePtr<IOVIXImage> Image;
};

const TDefaultCoverArt& DefaultCoverArt()
{
    // The static runs the lambda once, even with several threads calling. If it throws, nothing is
    // stored and the next call tries again.
    static const TDefaultCoverArt Cover = [] {
        TDefaultCoverArt Result;
        TResourceStream* Stream = TResourceStream::Create(u"DEFAULTCOVERART", u"RCDATA");
        try {
            // The stream stays owned here: it is deleted once the container is built, and also
            // when building throws.
            Result.Container = TInterfacePtr<IOVIXImageContainer>(
                TOVIXImageContainerAdapter::Create(static_cast<TStream*>(Stream)));
        } catch (...) {
            delete Stream;
            throw;
        }
        delete Stream;
        // A failed CreateImage leaves Image null but keeps the container, so a receiver may get a
        // container without an image.
        IOVIXImage* Image = nullptr;
        if (ApiSucceeded(Result.Container->CreateImage(&Image)))
            Result.Image = TInterfacePtr<IOVIXImage>::Attach(Image);
        return Result;
    }();
    return Cover;
}

} // namespace

// ---- TOVIXSEPlayerEmulator ----

TOVIXSEPlayerEmulator::TOVIXSEPlayerEmulator() : FTimer(TZOLTimer::Create(nullptr))
{
    FTimer->SetEnabled(false);
    FTimer->SetInterval(TickInterval);
    FTimer->SetOnTimer(TNotifyEvent(this, &TOVIXSEPlayerEmulator::TimerHandler));
}

TOVIXSEPlayerEmulator::~TOVIXSEPlayerEmulator()
{
    delete FTimer;
}

void TOVIXSEPlayerEmulator::SetState(Byte AState)
{
    // An unchanged state sends no second event and does not rewind.
    if (AState == FState) return;
    FState = AState;
    FTimer->SetEnabled(AState == 2);
    // Set before the event goes out, so that a listener asking for the cover while handling it
    // gets the answer for the new state.
    TOVIXSEAlbumArtManagerEmulator::AlbumArtAvailable = AState != 0;
    (void)SendCoreMessage(OVIXE_PLAYBACK_STATE_CHANGED, AState, nullptr);
    // Stopping rewinds; pausing (1) keeps the position, and playing (2) goes on from there.
    if (AState == 0) SetPosition(0);
    UpdatePlayingFileInfo();
}

void TOVIXSEPlayerEmulator::UpdatePlayingFileInfo()
{
    auto* Provider =
        dynamic_cast<TVOZProviderFileInfo*>(TVOZBindingProvider::FindProvider(u"prvPlayingFileInfo"));
    if (!Provider) return;
    Provider->LoadFile(FState != 0 ? TQUDFileInfoPreview::Instance() : nullptr);
}

void TOVIXSEPlayerEmulator::SetPosition(float AValue)
{
    // Stored before the events, so a handler that reads OVIXP_POSITION gets the new value.
    FPosition = AValue;
    (void)SendCoreMessage(OVIXE_POSITION_CHANGED, 0, nullptr);
    (void)SendCoreMessage(OVIXE_POSITION_TICK, 0, nullptr);
}

void TOVIXSEPlayerEmulator::TimerHandler(TObject* /*Sender*/)
{
    // The interval is in milliseconds, the position in seconds: 1000 adds 1.0. From 319 the next
    // tick gives 320, which is still shown; the one after gives 321, above Duration, and wraps to
    // 0.
    const float Next = FPosition + float(FTimer->Interval()) / 1000;
    SetPosition(Next > Duration ? 0.0f : Next);
}

void TOVIXSEPlayerEmulator::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult)
{
    // The low word is the mode, 0 to read and 1 to write; for an equalizer band the high word is
    // the index. 0x00030001 writes band 3.
    const Integer Mode = AParam1 & 0xFFFF;
    switch (AMessage) {
    case OVIXP_EQUALIZER_BAND: {
        const Integer Band = AParam1 >> 16 & 0xFFFF;
        // The mask keeps Band within 0..65535, so the upper limit is the one to test.
        if (Band >= EqualizerBands || (Mode != 0 && Mode != 1)) {
            AResult = E_INVALIDARG;
        } else if (Mode == 0) {
            AResult = WriteFloatParam(AParam2, FBands[size_t(Band)]);
        } else if (float Value = 0; TryReadFloatParam(AParam2, Value, AResult)) {
            FBands[size_t(Band)] = Value;
            (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_EQUALIZER_BAND, nullptr);
        }
        break;
    }
    case OVIXP_PLAYBACK_STATE:
        AResult = WriteInt32Param(AParam2, FState);
        break;
    case OVIXP_POSITION:
        if (Mode == 0) {
            AResult = WriteFloatParam(AParam2, FPosition);
        } else if (float Value = 0; TryReadFloatParam(AParam2, Value, AResult)) {
            // Stored directly instead of through SetPosition, so a write by message raises the
            // property event with the position's address, not the two position events.
            FPosition = Value;
            (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_POSITION, &FPosition);
        }
        break;
    case OVIXP_DURATION:
        // A write is accepted with S_OK and changes nothing, as the duration is a constant.
        AResult = Mode == 0 ? WriteFloatParam(AParam2, Duration) : S_OK;
        break;
    case OVIXP_SELECTION:
        // AParam2 must point to two floats in a row: 64 goes into the first and, if that worked,
        // 96 into the second.
        AResult = WriteFloatParam(AParam2, SelectionStart);
        if (ApiSucceeded(AResult))
            AResult = WriteFloatParam(static_cast<float*>(AParam2) + 1, SelectionFinish);
        break;
    default:
        break;
    }
}

// ---- TOVIXSEAlbumArtManagerEmulator ----

void TOVIXSEAlbumArtManagerEmulator::Answer(IOVIXAlbumArtReceiver* AReceiver)
{
    if (!AReceiver) return;
    // A stopped player still calls the receiver, with two nulls, so that a caller waiting for its
    // answer gets one.
    if (!AlbumArtAvailable) {
        AReceiver->OnReceive(nullptr, nullptr);
        return;
    }
    const TDefaultCoverArt& Cover = DefaultCoverArt();
    AReceiver->OnReceive(Cover.Image.get(), Cover.Container.get());
}

HRESULT TOVIXSEAlbumArtManagerEmulator::Find(TQUDFileInfo*, TOVIXAlbumArtSearchOptions*, IOVIXImage** AImage,
                                             IOVIXImageContainer** AContainer)
{
    // S_FALSE counts as success under the COM rules, so the outputs are cleared to show that
    // nothing was found.
    if (AImage) *AImage = nullptr;
    if (AContainer) *AContainer = nullptr;
    return S_FALSE;
}

HRESULT TOVIXSEAlbumArtManagerEmulator::Find(const UnicodeString&, TQUDFileInfo* AFileInfo,
                                             TOVIXAlbumArtSearchOptions* AOptions, IOVIXImage** AImage,
                                             IOVIXImageContainer** AContainer)
{
    return Find(AFileInfo, AOptions, AImage, AContainer);
}

Int64 TOVIXSEAlbumArtManagerEmulator::Get(TQUDFileInfo*, IOVIXAlbumArtReceiver* AReceiver,
                                          TOVIXAlbumArtSearchOptions*)
{
    Answer(AReceiver);
    return 0;
}

Int64 TOVIXSEAlbumArtManagerEmulator::Get(const UnicodeString&, TQUDFileInfo*,
                                          IOVIXAlbumArtReceiver* AReceiver, TOVIXAlbumArtSearchOptions*, Byte)
{
    Answer(AReceiver);
    return 0;
}

// ---- TOVIXSEWaveformProvider ----

HRESULT TOVIXSEWaveformProvider::Calculate(IOVIXString* /*AFileName*/, IOVIXTaskOwner* /*AOwner*/,
                                           void* ABuffer, Integer ACount)
{
    if (ACount <= 0 || !ABuffer) return S_OK;
    auto* Values = static_cast<Word*>(ABuffer);
    std::uniform_int_distribution<Integer> Value(0, 65534);
    // Several workers may share this object, and drawing from FRandom changes its state, so the
    // lock covers the whole loop.
    const std::lock_guard Lock(FLock);
    // The buffer must hold two Words per peak: a count of 100 writes 200 values, 400 bytes.
    for (Integer I = 0; I < ACount * 2; ++I)
        Values[I] = Word(Value(FRandom));
    return S_OK;
}

// ---- TOVIXSEFileLibraryEmulator ----

bool TOVIXSEFileLibraryEmulator::GetText(const UnicodeString& /*AFileName*/, UnicodeString& AText)
{
    AText.clear();
    return false;
}

bool TOVIXSEFileLibraryEmulator::GetMark(const UnicodeString& /*AFileName*/, Byte& AMark)
{
    AMark = MakeRatingEx(4.5, true);
    return true;
}

bool TOVIXSEFileLibraryEmulator::GetStatistics(const UnicodeString& /*AFileName*/,
                                               TOVIXFileStatistics& AStatistics)
{
    const TDateTime Current = Now();
    // TDateTime counts days: read at noon, the two times are noon yesterday and 07:12 today (0.2
    // days are 4.8 hours).
    AStatistics = {Current - 1.0, Current - 0.2, 0, 80, 0.8};
    return true;
}

// ---- TOVIXSEVisualProvider ----

TOVIXSEVisualProvider::TOVIXSEVisualProvider(TComponent* AOwner) : TVOZProviderVisual(AOwner)
{
    try {
        FDataStream = TResourceStream::Create(u"DEFAULTVISUALDATA", u"RCDATA");
    } catch (const Exception&) {
        // Without the recording the displays show silence.
        FDataStream = nullptr;
    }
    OnGetData = TVOZProviderVisualGetDataEvent(this, &TOVIXSEVisualProvider::ReadFrame);
    // Silence is lifted for one direct read, so that FrameData starts with the first recorded
    // frame. The stream then stands behind that frame.
    FSilent = false;
    ReadFrame(this, FrameData(), 0);
    FSilent = true;
    GInstance = this;
}

TOVIXSEVisualProvider::~TOVIXSEVisualProvider()
{
    // Must come before GInstance is cleared: SetPlayerState finds this provider through Instance()
    // to detach and delete its visualization.
    TOVIXSEProviders::SetPlayerState(0);
    if (GInstance == this) GInstance = nullptr;
    delete FDataStream;
}

void TOVIXSEVisualProvider::SetDataStream(TStream* AStream)
{
    // The provider owns its stream, so the old one goes first; AStream must not be the stream
    // already held.
    delete FDataStream;
    FDataStream = AStream;
}

bool TOVIXSEVisualProvider::ReadWholeFrame(TOVIXVisualData& AData)
{
    // A short read counts as failure and may leave AData partly filled; ReadFrame then reads again
    // or zeroes it.
    return FDataStream && FDataStream->Read(&AData, FrameSize) == FrameSize;
}

void TOVIXSEVisualProvider::ReadFrame(TObject* /*Sender*/, TOVIXVisualData& AData, Integer /*AFlags*/)
{
    if (!FSilent) {
        if (ReadWholeFrame(AData)) return;
        // The end of the recording: from its start again.
        if (FDataStream) FDataStream->SetPosition(0);
        if (ReadWholeFrame(AData)) return;
    }
    // Silence, also for a recording shorter than one frame.
    std::memset(&AData, 0, sizeof(AData));
}

// ---- TOVIXSEVisualPlugin ----

void TOVIXSEVisualPlugin::Resize(Integer AWidth, Integer AHeight)
{
    FWidth = AWidth;
    FHeight = AHeight;
}

void TOVIXSEVisualPlugin::Draw(HDC ADC, const float* AData)
{
    // The width is 0 until Resize has been called.
    if (FWidth <= 0) return;
    TOVIXCustomNativeVisualPlugin::Draw(ADC, AData);
    TCanvas Canvas;
    Canvas.SetHandle(ADC);
    // Laid over the earlier picture with alpha 100 of 255, so about 61 % of the old lines remain
    // after one frame and 37 % after two.
    zoFillRectAlpha(&Canvas, {0, 0, FWidth, FHeight}, TAlphaColor(0x64000000));
    // The DC belongs to the caller, so the canvas gives it up before it is destroyed.
    Canvas.SetHandle(nullptr);
    const HPEN Pen = CreatePen(PS_SOLID, 1, 0xC0C0C0);
    const HGDIOBJ OldPen = SelectObject(ADC, Pen);
    const Integer Middle = FHeight / 2;
    (void)MoveToEx(ADC, 0, Middle, nullptr);
    const float Step = float(FWidth) / 512;
    float X = Step;
    for (Integer I = 0; I < 512; ++I) {
        // Draws when the next sample falls into another pixel column. At width 256 Step is 0.5, so
        // samples 0, 2, 4 are drawn at x 0, 1, 2. With height 100 a sample of 51 lies 10 below the
        // middle, at y 60.
        if (Trunc(X) != Trunc(X + Step))
            (void)LineTo(ADC, Integer(Trunc(X)), Middle + MulDiv(Waveform(0, I), Middle, 255));
        X += Step;
    }
    // GDI must not delete a pen that is still selected, so the old one goes back first.
    SelectObject(ADC, OldPen);
    DeleteObject(Pen);
}
