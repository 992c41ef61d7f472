/*
 * Turns changes in a library storage, in a preimage's filter or of the calendar day into one
 * delayed playlist refresh, and collects the file names for it. Storage changes reach DataChanged,
 * filter edits FilterChanged and a new day Check; all three end in RestartRefresh, and the timer's
 * handler then calls the inherited Changed. CreateTask gives the background work a clone of the
 * filter and a plain provider pointer, so SetMLStorage stops the task before it switches storage.
 * One day watch, shared by the registered preimages, is created with the first and deleted with
 * the last.
 */
#include "OVIX.ML.Types.Preimage.h"

#include "OVIX.ML.Dialogs.PreimageSettings.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Log.h"
#include "ZOL.MUI.h"
#include "ZOL.Timers.h"

#include "RTL.Format.h"
#include "RTL.Variants.h"

#include <algorithm>
#include <vector>

RTL_DEFINE_CLASS(TOVIXMLPlaylistPreimageFactory);
RTL_DEFINE_CLASS(TOVIXMLPlaylistPreimage);
RTL_DEFINE_CLASS(TOVIXMLPlaylistPreimageTask);

namespace {

// The timestamp controller's state: its timer runs while preimages exist.
class TDayWatch : public TObject
{
    RTL_CLASS_INLINE(TDayWatch, TObject)
public:
    // Day keeps the whole part of the date value: a watch made at 45000.9 holds 45000. It starts
    // as today, so creating the watch triggers no refresh.
    TDayWatch()
        : Day(Integer(double(Now()))),
          Timer(TZOLTimer::CreateEx(TNotifyEvent(this, &TDayWatch::Tick),
                                    TOVIXMLPlaylistPreimageTimestampController::CheckInterval))
    {
        Timer->SetEnabled(true);
    }
    ~TDayWatch() override { delete Timer; }

    void Tick(TObject*) { TOVIXMLPlaylistPreimageTimestampController::Check(Now()); }

    std::vector<TOVIXMLPlaylistPreimage*> Preimages;
    Integer Day;
    TZOLTimer* Timer;
};

TDayWatch* GDayWatch = nullptr;

} // namespace

// ---- TOVIXMLPlaylistPreimageFactory ----

TOVIXPlaylistCustomPreimage* TOVIXMLPlaylistPreimageFactory::CreatePreimage()
{
    return TOVIXMLPlaylistPreimage::Create(this);
}

UnicodeString TOVIXMLPlaylistPreimageFactory::GetID()
{
    return FStorage->GetID();
}

UnicodeString TOVIXMLPlaylistPreimageFactory::GetName()
{
    return Format(u"%s - %s", {LangGetMsgPart(143, 3), FStorage->GetCaption()});
}

// ---- TOVIXMLPlaylistPreimage ----

TOVIXMLPlaylistPreimage::TOVIXMLPlaylistPreimage(TOVIXMLPlaylistPreimageFactory* AFactory)
    : TImplements(AFactory),
      FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TOVIXMLPlaylistPreimage::RefreshTimerFired), RefreshInterval))
{
    // Has to come first, since the filter below takes its provider through FStorage.
    SetMLStorage(AFactory->Storage());
    FFilter = TJEBFilter::Create(FStorage->DataProvider());
    FFilter->SetOnChange(TNotifyEvent(this, &TOVIXMLPlaylistPreimage::FilterChanged));
    FChangePending = true;
    TOVIXMLPlaylistPreimageTimestampController::Register(this);
}

TOVIXMLPlaylistPreimage::~TOVIXMLPlaylistPreimage()
{
    // The day watch and the timer go first, so that neither starts a refresh on a dying object.
    // Releasing the storage then stops the task and ends the DataChanged calls, which read the
    // filter deleted last.
    TOVIXMLPlaylistPreimageTimestampController::Unregister(this);
    delete FTimer;
    SetMLStorage(nullptr);
    delete FFilter;
}

TOVIXPlaylistCustomPreimageTask* TOVIXMLPlaylistPreimage::CreateTask()
{
    return TOVIXMLPlaylistPreimageTask::Create(this);
}

// The storage and its provider go: the filter lets go of their fields while they still exist. Without its
// factory the preimage is never stored again, so nothing is lost.
void TOVIXMLPlaylistPreimage::FactoryRemoved()
{
    // With FStorage already null, FilterChanged ignores a change event raised by the clearing and
    // starts no timer.
    SetMLStorage(nullptr);
    FFilter->Clear();
    TImplements::FactoryRemoved();
}

void TOVIXMLPlaylistPreimage::AssignFrom(TOVIXPlaylistCustomPreimage* ASource)
{
    TImplements::AssignFrom(ASource);
    if (auto* Source = dynamic_cast<TOVIXMLPlaylistPreimage*>(ASource)) FFilter->Assign(Source->FFilter);
}

void TOVIXMLPlaylistPreimage::ConfigLoad(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext)
{
    TImplements::ConfigLoad(ANode, AContext);
    if (!FStorage) return;
    try {
        FFilter->ConfigLoad(ANode);
    } catch (const Exception& E) {
        FFilter->Clear();
        zoLogException(zoGetLogFileName(), u"Playlist", E, ClassName());
    }
}

void TOVIXMLPlaylistPreimage::ConfigSave(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext)
{
    TImplements::ConfigSave(ANode, AContext);
    FFilter->ConfigSave(ANode);
}

bool TOVIXMLPlaylistPreimage::ShowDialog(HWND AOwner)
{
    return TOVIXMLPreimageDialog::Execute(this, AOwner);
}

void TOVIXMLPlaylistPreimage::SetMLStorage(TOVIXMLCustomDataStorage* AStorage)
{
    if (AStorage == FStorage) return;
    // A task holds the old storage's provider as a plain pointer, so it must end before that
    // storage is let go.
    StopTask();
    IInterface* Self = static_cast<IJEBDataStorageListener*>(this);
    if (FStorage) FStorage->RemoveListener(Self);
    FStorage = AStorage;
    if (FStorage) FStorage->AddListener(Self);
}

void TOVIXMLPlaylistPreimage::RestartRefresh()
{
    FTimer->Restart();
}

void TOVIXMLPlaylistPreimage::FilterChanged(TObject*)
{
    if (FStorage) RestartRefresh();
}

void TOVIXMLPlaylistPreimage::DataChanged(TJEBDataChanges* AChanges)
{
    // One hit is enough: with A and B changed and a filter on B alone, A is passed over and B
    // restarts the timer. A change that lists no fields restarts nothing, even for an empty
    // filter.
    for (TJEBField* Field : *AChanges->Fields())
        if (FFilter->IsEmpty() || FFilter->UsesField(Field)) {
            RestartRefresh();
            return;
        }
}

void TOVIXMLPlaylistPreimage::RefreshTimerFired(TObject*)
{
    // Makes the timer fire once per burst: changes at 0, 200 and 400 ms give one refresh at about
    // 700 ms.
    FTimer->SetEnabled(false);
    Changed();
}

// ---- TOVIXMLPlaylistPreimageTask ----

TOVIXMLPlaylistPreimageTask::TOVIXMLPlaylistPreimageTask(TOVIXMLPlaylistPreimage* APreimage)
    : TOVIXPlaylistCustomPreimageTask(APreimage),
      FDataProvider(APreimage->MLStorage() ? APreimage->MLStorage()->DataProvider() : nullptr),
      FFilter(APreimage->Filter()->Clone())
{}

TOVIXMLPlaylistPreimageTask::~TOVIXMLPlaylistPreimageTask()
{
    delete FFilter;
}

void TOVIXMLPlaylistPreimageTask::CollectFiles()
{
    if (FDataProvider) Collect(FDataProvider);
}

void TOVIXMLPlaylistPreimageTask::Collect(TJEBDataProvider* ADataProvider)
{
    TJEBField* FileName = ADataProvider->FindField(u"FileName");
    if (!FileName) return;
    std::unique_ptr<TJEBDataRequest> Request = ADataProvider->CreateRequest();
    Request->AddField(FileName);
    Request->SetFilter(FFilter);
    Request->SetCancelTest(TJEBCancelTest(this, &TOVIXMLPlaylistPreimageTask::Canceled));
    const std::unique_ptr<TJEBDataRequestResult> Result = ADataProvider->Execute(std::move(Request));
    if (!Result) return;
    for (bool Valid = Result->First(); Valid; Valid = Result->Next())
        Files()->Add(VarToStr(GetRowValue(Result->CurrentRow(), FileName)));
}

// ---- TOVIXMLPlaylistPreimageTimestampController ----

void TOVIXMLPlaylistPreimageTimestampController::Register(TOVIXMLPlaylistPreimage* APreimage)
{
    if (!GDayWatch) GDayWatch = TDayWatch::Create();
    GDayWatch->Preimages.push_back(APreimage);
}

void TOVIXMLPlaylistPreimageTimestampController::Unregister(TOVIXMLPlaylistPreimage* APreimage)
{
    if (!GDayWatch) return;
    std::erase(GDayWatch->Preimages, APreimage);
    // Deleting the watch also ends its timer; a later Register starts a new one from the day it is
    // called.
    if (GDayWatch->Preimages.empty()) delete std::exchange(GDayWatch, nullptr);
}

bool TOVIXMLPlaylistPreimageTimestampController::CheckTimestamp(TDateTime ANow)
{
    const Integer Day = Integer(double(ANow));
    // Any difference counts, so a clock set back by a day is a new day too. With 45000 kept,
    // 45000.99 gives false, 45001.01 gives true, and 45001.02 after it gives false again.
    if (!GDayWatch || Day == GDayWatch->Day) return false;
    GDayWatch->Day = Day;
    return true;
}

void TOVIXMLPlaylistPreimageTimestampController::Check(TDateTime ANow)
{
    // A true result also proves that GDayWatch exists, which the loop relies on.
    if (!CheckTimestamp(ANow)) return;
    for (TOVIXMLPlaylistPreimage* Preimage : GDayWatch->Preimages)
        if (Preimage->MLStorage() && Preimage->Filter()->IsTimeDependent()) Preimage->RestartRefresh();
}
