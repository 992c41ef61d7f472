/*
 * Supplies two sets of file texts to bound controls: one for the track being played, one for the
 * focused entry of the active playlist. Core messages drive the playing side: a chapter change or
 * position tick updates a field, and the binding is told which named pin to read again. The lyrics
 * pins build their text on demand from the lyrics lines and the controller's current line, so both
 * must change together. The waveform is computed by a pool task that hands its points to the GUI
 * thread, where flags and a task handle record how far it got. The playlist side listens to the
 * playlist controller and loads a new entry only while it has clients.
 */
#include "VOZ.Providers.PlayingFileInfo.h"

#include "VOZ.Controls.RunningLine.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Playlists.Storage.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"
#include "QUD.FileInfo.h"
#include "QUD.SubTitles.h"

#include "ZOL.Threading.Pool.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Threads.h"
#include "UI.Timers.h"

#include <cmath>
#include <utility>

RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfoFormatter);
RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfoCustomPersistent);
RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfoLyricsController);
RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfo);
RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfoCustomLyricsService);
RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfoLyrics);
RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfoLyricsCurrentLine);
RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfoWaveform);
RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfoWaveformCalculator);
RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfoWaveformService);
RTL_DEFINE_CLASS(TVOZProviderPlayingFileInfoWaveformEnabledService);
RTL_DEFINE_CLASS(TVOZProviderPlaylistFileInfo);

namespace {

// The key under which the formatter pair is registered and later withdrawn; both calls must use
// the same value.
constexpr Integer FormatterIndex = 1;
constexpr Byte CategoryPlaying = 10;
constexpr Byte CategoryUnlisted = 255;
// Marks the current line inside the lyrics text without printing anything visible.
constexpr Char ZeroWidthSpace = u'\u200B';
// User templates may name each other; deeper nesting than this is a loop and shows nothing.
constexpr Integer MaxTemplateDepth = 8;
// Counted per thread and shared by all five templates and both formatters, so a loop that runs
// through several templates is still caught.
thread_local Integer TemplateDepth = 0;

const UnicodeString DefaultTitleTemplate = u".:: %Duration :: %Artist - %Case(%Chapter,%Title) :: "
                                           u"%FileFormat :: %SampleRate, %BitRate, %FileSize ::.";
const UnicodeString DefaultTitleTemplateURL =
    u"[URL] %IF(%Artist,%Artist - %Title,%Title) <%SampleRate, %Channels, %BitRate>";
// Entry 0 is the default of user template 1, entry 4 that of template 5.
const UnicodeString DefaultUserTemplates[TVOZProviderPlayingFileInfo::UserTemplateCount] = {
    u"%Case(%Chapter,%Title,%FileName)", u"%Artist", u"%Album",
    u"%Artist%IF(%Artist,%IF(%Album, - ,),)%Album",
    u"%IF(%FileFormat,%FileFormat%Char(44) ,)%SampleRate, %BitRate, %IF(%BitDepth,%BitDepth%Char(44) "
    u",)%Channels"};

// The bit in StorageChanged's AChanges that makes the playlist provider read the focus again.
constexpr Word FocusChanged = 0x100;

TVOZProviderPlayingFileInfo* GPlayingFileInfo = nullptr;
TVOZProviderPlaylistFileInfo* GPlaylistFileInfo = nullptr;

// Gives null for a null context, for a context of another type and for file info that is not of
// the playing kind; callers turn that into an empty text.
TQUDPlayingFileInfo* PlayingInfoOf(TObject* AContext)
{
    auto* Context = dynamic_cast<TQUDFileInfoFormatStringContext*>(AContext);
    return Context ? dynamic_cast<TQUDPlayingFileInfo*>(Context->FileInfo()) : nullptr;
}

void CreatePlayingFileInfoProvider()
{
    // The global is assigned only after the constructor returns, so code that runs during
    // construction still gets null from PlayingFileInfoProvider().
    GPlayingFileInfo = TVOZProviderPlayingFileInfo::Create(nullptr);
    GPlayingFileInfo->SetName(u"prvPlayingFileInfo");
}

void FreePlayingFileInfoProvider()
{
    // The global becomes null before the destructor starts, so nobody can fetch the provider
    // through the accessor while it is being taken apart.
    delete std::exchange(GPlayingFileInfo, nullptr);
}

void CreatePlaylistFileInfoProvider()
{
    GPlaylistFileInfo = TVOZProviderPlaylistFileInfo::Create(nullptr);
    GPlaylistFileInfo->SetName(u"prvPlaylistFileInfo");
}

void FreePlaylistFileInfoProvider()
{
    delete std::exchange(GPlaylistFileInfo, nullptr);
}

} // namespace

// ---- TVOZProviderPlayingFileInfoFormatter ----

void TVOZProviderPlayingFileInfoFormatter::RegisterFunctions()
{
    // The base's macros come first; those below are added to them. Each getter is bound to this
    // object, so the playing and the preview formatter answer the same names from their own
    // FProvider.
    TOVIXFileInfoFormatStringFactory::RegisterFunctions();
    using T = TVOZProviderPlayingFileInfoFormatter;
    (void)RegisterMacro(u"Chapter", TZOLFormatStringMacroGetter(this, &T::GetChapter), CategoryPlaying);
    (void)RegisterMacro(u"Playlist", TZOLFormatStringMacroGetter(this, &T::GetPlaylist), CategoryPlaying);
    (void)RegisterMacro(u"StationName", TZOLFormatStringMacroGetter(this, &T::GetStationName),
                        CategoryPlaying);
    (void)RegisterMacro(u"TimeCode", TZOLFormatStringMacroGetter(this, &T::GetTimeCode), 0);
    (void)RegisterMacro(u"UserTemplate1", TZOLFormatStringMacroGetter(this, &T::GetUserTemplate<1>),
                        CategoryUnlisted);
    (void)RegisterMacro(u"UserTemplate2", TZOLFormatStringMacroGetter(this, &T::GetUserTemplate<2>),
                        CategoryUnlisted);
    (void)RegisterMacro(u"UserTemplate3", TZOLFormatStringMacroGetter(this, &T::GetUserTemplate<3>),
                        CategoryUnlisted);
    (void)RegisterMacro(u"UserTemplate4", TZOLFormatStringMacroGetter(this, &T::GetUserTemplate<4>),
                        CategoryUnlisted);
    (void)RegisterMacro(u"UserTemplate5", TZOLFormatStringMacroGetter(this, &T::GetUserTemplate<5>),
                        CategoryUnlisted);
}

UnicodeString TVOZProviderPlayingFileInfoFormatter::GetChapter(TObject* /*AContext*/)
{
    // FProvider is null only in the preview formatter, which shows the placeholder word. The
    // context is ignored because the chapter comes from a core message and is kept in the
    // provider, not in the file info.
    return FProvider ? FProvider->ChapterName() : UnicodeString(u"Chapter");
}

UnicodeString TVOZProviderPlayingFileInfoFormatter::GetPlaylist(TObject* AContext)
{
    if (!FProvider) return u"Playlist";
    const TQUDPlayingFileInfo* Info = PlayingInfoOf(AContext);
    return Info ? Info->GetPlayingValue(1) : UnicodeString();
}

UnicodeString TVOZProviderPlayingFileInfoFormatter::GetStationName(TObject* AContext)
{
    if (!FProvider) return u"Station";
    const TQUDPlayingFileInfo* Info = PlayingInfoOf(AContext);
    return Info ? Info->GetPlayingValue(7) : UnicodeString();
}

UnicodeString TVOZProviderPlayingFileInfoFormatter::GetTimeCode(TObject* /*AContext*/)
{
    // Uses neither the context nor FProvider, so the preview formatter shows the real playing
    // position as well.
    return TZOLTimeFormat::Format(CorePropertyGetFloat(OVIXP_POSITION, 0),
                                  {TZOLTimeFormatPart::tfpHours, TZOLTimeFormatPart::tfpMinutes,
                                   TZOLTimeFormatPart::tfpSeconds, TZOLTimeFormatPart::tfpMilliseconds},
                                  u":", true);
}

// Expands template N by running the formatter again on the same context, which is how templates
// can nest. If template 1 contains %UserTemplate1, the calls enter at depths 0 to 7, and the ninth
// finds depth 8 and returns an empty text, which ends the recursion.
template <Integer N> UnicodeString TVOZProviderPlayingFileInfoFormatter::GetUserTemplate(TObject* AContext)
{
    if (!FProvider) return u"<?>";
    if (TemplateDepth >= MaxTemplateDepth) return {};
    ++TemplateDepth;
    UnicodeString Result;
    try {
        Result = Format(FProvider->UserTemplate(N), AContext);
    } catch (...) {
        // The count must drop on this path too. A level left behind by an exception would stay for
        // the life of the thread and, after eight of them, every user template on it would come
        // out empty.
        --TemplateDepth;
        throw;
    }
    --TemplateDepth;
    return Result;
}

// ---- TVOZProviderPlayingFileInfoLyricsController ----

void TVOZProviderPlayingFileInfoLyricsController::SetCurrentLine(Integer AValue)
{
    // With 10 lines, 12 becomes 9 and -5 becomes -1. With no lines the upper bound is itself -1,
    // so the result is -1 whatever is passed; that is why the lower bound is applied first.
    const Integer Line = std::min(std::max(AValue, -1), Owner()->Lyrics()->Count() - 1);
    // Position ticks call this over and over with the same line; returning here keeps them from
    // refreshing the bound controls each time.
    if (Line == FCurrentLine) return;
    FCurrentLine = Line;
    Owner()->Binding()->Changed(u"LiveLyrics");
    Owner()->Binding()->Changed(u"LiveLyricsCurrentLine");
}

// ---- TVOZProviderPlayingFileInfo ----

TVOZProviderPlayingFileInfo::TVOZProviderPlayingFileInfo(TComponent* AOwner)
    : TVOZProviderFileInfo(AOwner), TitleTemplate(DefaultTitleTemplate),
      TitleTemplateURL(DefaultTitleTemplateURL),
      FFormatter(TVOZProviderPlayingFileInfoFormatter::Create(this)),
      FPreviewFormatter(TVOZProviderPlayingFileInfoFormatter::Create(nullptr)),
      FLyricsController(TVOZProviderPlayingFileInfoLyricsController::Create(this)),
      FWaveform(TVOZProviderPlayingFileInfoWaveform::Create(this))
{
    for (Integer I = 0; I < UserTemplateCount; ++I)
        FUserTemplates[size_t(I)] = DefaultUserTemplates[I];
    // The two message IDs are assigned by the dispatcher at run time, so CoreMessage compares them
    // with if rather than switch.
    IOVIXServiceMessageDispatcher* Dispatcher = TOVIXCore::GetInstance()->Dispatcher();
    FReloadAlbumArtMessageID = Dispatcher->Register(u"prvPlayingFileInfo.ReloadAlbumArt");
    FUpdateChapterMessageID = Dispatcher->Register(u"prvPlayingFileInfo.UpdateChapter");
    RegisterService(u"LiveLyrics", TVOZProviderPlayingFileInfoLyrics::Create(this));
    RegisterService(u"LiveLyricsCurrentLine", TVOZProviderPlayingFileInfoLyricsCurrentLine::Create(this));
    RegisterService(u"Waveform", TVOZProviderPlayingFileInfoWaveformService::Create(this));
    RegisterService(u"WaveformEnabled", TVOZProviderPlayingFileInfoWaveformEnabledService::Create(this));
    // Done last, because from here on the formatters can be reached from outside and they read the
    // user templates and the chapter through this object.
    TOVIXFileInfoFormatterService::RegisterFactory(FormatterIndex, FFormatter, FPreviewFormatter);
}

TVOZProviderPlayingFileInfo::~TVOZProviderPlayingFileInfo()
{
    // The factories are withdrawn before they are deleted, so the service never holds a pointer to
    // a freed formatter.
    TOVIXFileInfoFormatterService::UnregisterFactory(FormatterIndex);
    // Its destructor waits for a running calculation, which may still deliver points and notify
    // through this provider's binding. It therefore goes first, while the rest of the provider is
    // intact.
    delete FWaveform;
    delete FLyricsController;
    delete FPreviewFormatter;
    delete FFormatter;
}

UnicodeString TVOZProviderPlayingFileInfo::UserTemplate(Integer AIndex) const
{
    return AIndex >= 1 && AIndex <= UserTemplateCount ? FUserTemplates[size_t(AIndex - 1)] : UnicodeString();
}

void TVOZProviderPlayingFileInfo::SetUserTemplate(Integer AIndex, const UnicodeString& AValue)
{
    // An index outside the range is ignored. The value is only stored: texts already built from
    // the old template are not refreshed here.
    if (AIndex >= 1 && AIndex <= UserTemplateCount) FUserTemplates[size_t(AIndex - 1)] = AValue;
}

TOVIXFileInfoFormatStringFactory* TVOZProviderPlayingFileInfo::GetFormatter()
{
    return FFormatter;
}

const UnicodeString& TVOZProviderPlayingFileInfo::TitleTemplateInUse() const
{
    // Returns a reference to one of the two public fields, so it shows later assignments to that
    // field and must not outlive the provider.
    return zoIsUrlFileName(FileInfo()->GetFileName()) ? TitleTemplateURL : TitleTemplate;
}

void TVOZProviderPlayingFileInfo::UpdateTitle()
{
    RunningLineController()->SetText(GetText(TitleTemplateInUse()));
}

void TVOZProviderPlayingFileInfo::NotifyAlbumArtChanged()
{
    TVOZProviderFileInfo::NotifyAlbumArtChanged();
    (void)SendCoreMessage(OVIXE_PLAYING_FILE_INFO_CHANGED, 0, nullptr);
}

void TVOZProviderPlayingFileInfo::NotifyInfoChanged()
{
    TVOZProviderFileInfo::NotifyInfoChanged();
    // This also runs when just the chapter changes. The name is then the same and SetFileName
    // returns at once, so a finished or running waveform survives. Without a file the empty name
    // clears it.
    FWaveform->SetFileName(HasFile() ? FileInfo()->GetFileName() : UnicodeString());
    (void)SendCoreMessage(OVIXE_PLAYING_FILE_INFO_CHANGED, 0, nullptr);
}

void TVOZProviderPlayingFileInfo::NotifyMarkChanged()
{
    TVOZProviderFileInfo::NotifyMarkChanged();
    // A new mark rebuilds the running line only if the title template shows marks.
    if (TemplateUsesMarks(TitleTemplateInUse())) UpdateTitle();
}

void TVOZProviderPlayingFileInfo::NotifyTextChanged()
{
    TVOZProviderFileInfo::NotifyTextChanged();
    // The old index belongs to the previous lyrics and could lie past the end of the new ones, so
    // it is dropped before anyone reads the new text.
    FLyricsController->SetCurrentLine(-1);
    // Sent even though SetCurrentLine may have notified already: if the line was -1 before, that
    // call did nothing, yet the text is different.
    Changed(u"LiveLyrics");
}

void TVOZProviderPlayingFileInfo::LoadFile(TQUDCustomFileInfo* AInfo)
{
    // Cleared before the base loads, so that texts formatted during the load don't show the
    // previous track's chapter.
    FChapterName.clear();
    TVOZProviderFileInfo::LoadFile(AInfo);
    // Must follow the base call, since the choice of template and the text depend on the newly
    // loaded file.
    UpdateTitle();
}

// Handles the two registered messages and the position tick, then passes every message on to the
// base, including those handled here. The ID checks against 0 keep an ID of 0 from matching a
// message numbered 0.
void TVOZProviderPlayingFileInfo::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2,
                                              HRESULT& AResult)
{
    if (AMessage == FUpdateChapterMessageID && AMessage != 0) {
        // Sent by the player state provider of this process: the chapter's name.
        const auto* Name = static_cast<const UnicodeString*>(AParam2);
        // The text is copied because the pointer belongs to the sender; a null pointer means no
        // chapter.
        const UnicodeString Chapter = Name ? *Name : UnicodeString();
        if (Chapter != FChapterName) {
            FChapterName = Chapter;
            NotifyInfoChanged();
            if (zoPos(u"%chapter", TitleTemplateInUse(), true) >= 0) UpdateTitle();
        }
    } else if (AMessage == FReloadAlbumArtMessageID && AMessage != 0) {
        // AParam1 of 0 forces a reload; any other value reloads only when there is no album art
        // yet.
        if (AParam1 == 0 || !AlbumArt()) ReloadAlbumArt();
    } else if (AMessage == OVIXE_POSITION_TICK) {
        TQUDSubTitles* Lines = Lyrics();
        if (Lines->Count() > 0 && Lines->HasTimeStamps()) {
            const double Position = CorePropertyGetFloat(OVIXP_POSITION, 0);
            // The position is in seconds and the line lookup takes milliseconds: 12.3456 becomes
            // 12345.6 and rounds to 12346. A negative result ends up as -1, no current line.
            FLyricsController->SetCurrentLine(Lines->FindPart(Integer(std::lround(Position * 1000))));
        }
    }
    TVOZProviderFileInfo::CoreMessage(AMessage, AParam1, AParam2, AResult);
}

// ---- Lyrics pins ----

UnicodeString TVOZProviderPlayingFileInfoCustomLyricsService::GetText(const UnicodeString& AFormat)
{
    // FormatText is reached only when HasText is true; the current-line pin relies on this for a
    // valid index.
    return HasText() ? FormatText(AFormat) : UnicodeString();
}

bool TVOZProviderPlayingFileInfoLyrics::HasText()
{
    return Provider()->Lyrics()->Count() > 0;
}

UnicodeString TVOZProviderPlayingFileInfoLyrics::FormatText(const UnicodeString& AFormat)
{
    TQUDSubTitles* Lines = Provider()->Lyrics();
    const Integer Current = Provider()->LyricsController()->CurrentLine();
    TZOLStringBuilder Text(1024);
    // Puts the marker at the very start when no line is current, so the text carries a marker in
    // either case and a reader can look for it.
    if (Current < 0) Text.Append(ZeroWidthSpace);
    for (Integer I = 0; I < Lines->Count(); ++I) {
        const UnicodeString& Line = Lines->Items(I)->Text;
        if (I != Current)
            Text.Append(Line);
        else if (AFormat.empty())
            Text.Append(ZeroWidthSpace).Append(Line);
        else
            Text.Append(ZeroWidthSpace).Append(zoStringReplace(AFormat, u"%v", Line, false, false));
        Text.Append(u"\r\n");
    }
    return Text.ToString();
}

bool TVOZProviderPlayingFileInfoLyricsCurrentLine::HasText()
{
    // Both conditions guard the index used in FormatText. GetEnabled returns the same answer, so
    // this pin is disabled between lines while the full lyrics pin stays enabled.
    return Provider()->Lyrics()->Count() > 0 && Provider()->LyricsController()->CurrentLine() >= 0;
}

UnicodeString TVOZProviderPlayingFileInfoLyricsCurrentLine::FormatText(const UnicodeString& AFormat)
{
    // Call only after HasText has returned true: a current line of -1 would be passed on as an
    // index.
    const UnicodeString& Line =
        Provider()->Lyrics()->Items(Provider()->LyricsController()->CurrentLine())->Text;
    return AFormat.empty() ? Line : zoStringReplace(AFormat, u"%v", Line, false, false);
}

// ---- TVOZProviderPlayingFileInfoWaveform ----

TVOZProviderPlayingFileInfoWaveform::TVOZProviderPlayingFileInfoWaveform(TVOZProviderPlayingFileInfo* AOwner)
    : TImplements(AOwner),
      FExtensions(
          TZOLThreadListOf<TInterfacePtr<IOVIXExtensionWaveformProvider>>::CreateMultiReadExclusiveWrite())
{
    (void)TOVIXCore::GetInstance()->RegisterService(static_cast<IOVIXServiceWaveform*>(this));
}

TVOZProviderPlayingFileInfoWaveform::~TVOZProviderPlayingFileInfoWaveform()
{
    // The wait comes first because the worker holds a plain pointer to this object and calls back
    // through it until it ends.
    if (FTask) (void)TaskDispatcher().Cancel(FTask, true);
    (void)TOVIXCore::GetInstance()->UnregisterService(static_cast<IOVIXServiceWaveform*>(this));
    // RegisterExtension may have posted ExtensionAdded under this object as receiver; the
    // subscription is dropped before the object is gone.
    TZOLMainThread::Unsubscribe(this);
    delete FExtensions;
}

void TVOZProviderPlayingFileInfoWaveform::SetFileName(const UnicodeString& AValue)
{
    // Setting the same name again must not cancel the calculation or throw away its data.
    if (AValue == FFileName) return;
    FFileName = AValue;
    Reset();
}

void TVOZProviderPlayingFileInfoWaveform::Reset()
{
    // The worker may be waiting for a data update of the GUI thread: the wait serves it.
    if (FTask) (void)TaskDispatcher().Cancel(FTask, true);
    // The fields are cleared only after the wait, because an update served during it can still
    // write to FData and FFlags; clearing earlier would let points of the old file survive.
    FTask = 0;
    FData.Clear();
    FFlags = 0;
    Owner()->Binding()->Changed(u"Waveform");
}

void TVOZProviderPlayingFileInfoWaveform::EnsureCalculation()
{
    // Bit 0 makes this cheap to call repeatedly: after the first call nothing more happens until
    // Reset clears the flags, even if the calculation found no data.
    if ((FFlags & 1) != 0) return;
    FFlags = Byte((FFlags & ~2) | 1);
    if (!Enabled || FFileName.empty() || FTask) return;
    std::vector<TInterfacePtr<IOVIXExtensionWaveformProvider>> Extensions;
    // The list is copied under the read lock and the task gets the copy. The worker thus never
    // holds the lock during a long calculation, and extensions registered or removed meanwhile
    // don't disturb it.
    const auto* List = FExtensions->LockListForRead();
    for (Integer I = 0; I < List->Count(); ++I)
        Extensions.push_back(List->Items(I));
    FExtensions->UnlockListForRead();
    FTask = TaskDispatcher().Run(
        TVOZProviderPlayingFileInfoWaveformCalculator::Create(this, FFileName, std::move(Extensions)));
}

// Takes partial and final points alike, each call replacing the whole set. The ready bit is set
// only for a peak above 0, so an empty buffer, such as that of a canceled run, does not make the
// waveform ready by itself.
void TVOZProviderPlayingFileInfoWaveform::DataUpdate(const TPoints& APoints)
{
    FData.Points() = APoints;
    FData.UpdatePeak();
    if (FData.Peak() > 0) FFlags |= 2;
    Owner()->Binding()->Changed(u"Waveform");
}

void TVOZProviderPlayingFileInfoWaveform::CalculationDone(
    TVOZProviderPlayingFileInfoWaveformCalculator* ACalculator)
{
    // The handle is compared so that a calculator finishing late cannot clear the handle of a
    // newer task.
    if (FTask == ACalculator->GetHandle()) FTask = 0;
}

// The locked list takes the extension on the calling thread, but ExtensionAdded touches the flags
// and may call Reset, which belong to the GUI thread. From another thread it is therefore posted
// without waiting. Objects that lack the waveform interface are refused with E_NOINTERFACE.
HRESULT TVOZProviderPlayingFileInfoWaveform::RegisterExtension(IInterface* AExtension)
{
    TInterfacePtr<IOVIXExtensionWaveformProvider> Provider;
    if (!Supports(AExtension, Provider)) return E_NOINTERFACE;
    FExtensions->Add(Provider);
    if (GetCurrentThreadId() == MainThreadID())
        ExtensionAdded();
    else
        TZOLMainThread::RunPostponedProc([this] { ExtensionAdded(); }, this);
    return S_OK;
}

void TVOZProviderPlayingFileInfoWaveform::ExtensionAdded()
{
    // A calculation that found nothing starts again with the new extension on the next request.
    if ((FFlags & 1) != 0 && (FFlags & 2) == 0) Reset();
}

HRESULT TVOZProviderPlayingFileInfoWaveform::UnregisterExtension(IInterface* AExtension)
{
    TInterfacePtr<IOVIXExtensionWaveformProvider> Provider;
    if (!Supports(AExtension, Provider)) return E_NOINTERFACE;
    // Affects later calculations only: a running one keeps its own copy of the list, and points
    // already computed stay.
    FExtensions->Remove(Provider);
    return S_OK;
}

// ---- TVOZProviderPlayingFileInfoWaveformCalculator ----

TVOZProviderPlayingFileInfoWaveformCalculator::TVOZProviderPlayingFileInfoWaveformCalculator(
    TVOZProviderPlayingFileInfoWaveform* AWaveform, UnicodeString AFileName,
    std::vector<TInterfacePtr<IOVIXExtensionWaveformProvider>> AExtensions)
    : FWaveform(AWaveform), FFileName(std::move(AFileName)), FExtensions(std::move(AExtensions))
{}

// Runs on a pool thread. Each extension is asked in turn until one succeeds or the task is
// canceled; all of them write into the same FBuffer.
void TVOZProviderPlayingFileInfoWaveformCalculator::Execute()
{
    const TInterfacePtr<IOVIXString> Name = CreateOVIXString(FFileName);
    for (auto It = FExtensions.rbegin(); It != FExtensions.rend() && !TZOLTask::IsCanceled(); ++It) {
        // Set anew for each extension, so one that starts after a slow failure gets the full
        // initial delay before its first partial result.
        FNextRefresh = GetTimerClock() + RefreshInterval;
        // Stays a failure code if Calculate throws, so the loop goes on instead of taking the
        // exception for success.
        HRESULT Result = E_FAIL;
        try {
            Result = (*It)->Calculate(Name.get(), this, FBuffer.data(), PointCount);
        } catch (...) {
            // An extension's failure moves on to the next one.
        }
        if (ApiSucceeded(Result)) break;
    }
    // Drops what was computed so far, so that the final update below does not show a part of a
    // canceled file.
    if (TZOLTask::IsCanceled()) FBuffer = {};
    // RunProc returns after the GUI thread has run the procedure, so FBuffer and this object stay
    // valid and unchanged while it copies. The data is delivered before the handle is cleared.
    TZOLMainThread::RunProc([this] {
        FWaveform->DataUpdate(FBuffer);
        FWaveform->CalculationDone(this);
    });
}

Integer TVOZProviderPlayingFileInfoWaveformCalculator::IsCanceled()
{
    if (TZOLTask::IsCanceled()) return 1;
    const UInt64 Now = GetTimerClock();
    // With a start at 1000, FNextRefresh is 1300, so the first partial update goes out at 1600. It
    // is then set to 1600 itself and the next follows at 1900. The longer first wait lets short
    // calculations finish without partial updates.
    if (Now >= FNextRefresh + RefreshInterval) {
        FNextRefresh = Now;
        TZOLMainThread::RunProc([this] { FWaveform->DataUpdate(FBuffer); });
    }
    return 0;
}

// ---- Waveform pins ----

TZOLRegionData* TVOZProviderPlayingFileInfoWaveformService::GetRegion(const TRect& ARect, bool AVertical)
{
    // Does not start a calculation itself; that happens in GetEnabled, so a client has to ask for
    // that first.
    if (ARect.Width() < 16 || ARect.Height() < 16 || !Waveform()->DataReady()) return nullptr;
    return Waveform()->Data().BuildRegion(ARect, AVertical);
}

bool TVOZProviderPlayingFileInfoWaveformService::GetEnabled()
{
    // The query has a side effect: the first one for a file starts the calculation and normally
    // returns false. DataUpdate later notifies "Waveform", which tells clients to ask again.
    Waveform()->EnsureCalculation();
    return Waveform()->Enabled && Waveform()->DataReady();
}

// ---- TVOZProviderPlaylistFileInfo ----

void TVOZProviderPlaylistFileInfo::AfterConstruction()
{
    TImplements::AfterConstruction();
    // Registered once the object is fully constructed, as the controller may call the listener
    // methods from then on.
    PlaylistController()->AddListener(static_cast<IOVIXPlaylistControllerListener*>(this));
    UpdateFocused();
}

void TVOZProviderPlaylistFileInfo::BeforeDestruction()
{
    // Stops the notifications first, so none can load an entry into a provider that is being
    // destroyed.
    PlaylistController()->RemoveListener(static_cast<IOVIXPlaylistControllerListener*>(this));
    FItem = nullptr;
    TImplements::BeforeDestruction();
}

void TVOZProviderPlaylistFileInfo::ActiveChanged(bool AActive)
{
    // Focus changes are ignored while there are no clients, so the current focus is fetched when
    // the provider becomes active.
    if (AActive) UpdateFocused();
}

void TVOZProviderPlaylistFileInfo::ControllerChanged(Byte AChanges)
{
    if ((AChanges & 1) != 0) UpdateFocused();
}

void TVOZProviderPlaylistFileInfo::StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges,
                                                  NativeInt /*AParam*/)
{
    // Focus moves in playlists other than the active one don't matter. The null check is needed
    // because a null AStorage would equal a missing active storage.
    if ((AChanges & FocusChanged) != 0 && AStorage && AStorage == PlaylistController()->ActiveStorage())
        UpdateFocused();
}

void TVOZProviderPlaylistFileInfo::UpdateFocused()
{
    TOVIXPlaylistStorage* Active = PlaylistController()->ActiveStorage();
    // Gives null without an active playlist, with nothing focused, or when the focused object is
    // not a playlist item.
    SetItem(Active ? dynamic_cast<TOVIXPlaylistItem*>(Active->FocusedObject()) : nullptr);
}

void TVOZProviderPlaylistFileInfo::SetItem(TOVIXPlaylistItem* AValue)
{
    // Without clients FItem is left as it was, not set to the new entry. The next
    // ActiveChanged(true) then still sees a difference and loads the file; storing the entry here
    // without loading would lose that update.
    if (AValue == FItem || !HasClients()) return;
    FItem = AValue;
    LoadFile(AValue);
}

// ---- The process-wide instances ----

TVOZProviderPlayingFileInfo* PlayingFileInfoProvider()
{
    return GPlayingFileInfo;
}

TVOZProviderPlaylistFileInfo* PlaylistFileInfoProvider()
{
    return GPlaylistFileInfo;
}

void RegisterFileInfoProviders(TOVIXCore* ACore)
{
    ACore->RegisterDeferredInitializer(&CreatePlayingFileInfoProvider, &FreePlayingFileInfoProvider);
    ACore->RegisterDeferredInitializer(&CreatePlaylistFileInfoProvider, &FreePlaylistFileInfoProvider);
}

void UnregisterFileInfoProviders(TOVIXCore* ACore)
{
    // Withdrawn in the reverse order of registration, with the same pairs of functions.
    ACore->UnregisterDeferredInitializer(&CreatePlaylistFileInfoProvider, &FreePlaylistFileInfoProvider);
    ACore->UnregisterDeferredInitializer(&CreatePlayingFileInfoProvider, &FreePlayingFileInfoProvider);
}
