/*
 * Translates between the playlist's preimage calls and a plug-in's object: properties are read by
 * number, settings travel through a stream adapter, and files arrive as an object list. The
 * constructor resolves the factory and then hands itself to the plug-in as listener. Listener
 * calls are queued under the preimage's pointer, which is also the key for withdrawing them on
 * destruction. Once the factory is removed the object pointer is null, and the preimage reports
 * itself empty. A task holds its own reference to the plug-in's object and its own owner object
 * for cancellation queries.
 */
#include "OVIX.Playlists.Preimages.Plugins.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.h"
#include "OVIX.Playlists.Service.Adapters.h"
#include "OVIX.Streams.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Format.h"
#include "RTL.Streams.h"

RTL_DEFINE_CLASS(TOVIXPlaylistPluginBasedPreimage);
RTL_DEFINE_CLASS(TOVIXPlaylistPluginBasedPreimageTask);

namespace {

// These numbers are passed to the plug-in's property list, so they are part of the contract with
// plug-ins and cannot be renumbered here alone.
constexpr Integer FactoryIDProperty = 1;
constexpr Integer AutoSyncProperty = 2;
constexpr Integer HasDialogProperty = 3;
constexpr Integer SortingTemplateProperty = 4;

// Called from the constructor's initializer list, because the base class needs the factory. An
// unknown ID therefore raises before Initialize has been called on the plug-in's object.
TOVIXPlaylistPreimageFactory* FactoryOf(IOVIXPlaylistPreimage* APluginObject)
{
    const UnicodeString ID = GetPropertyAsString(APluginObject, FactoryIDProperty);
    TOVIXPlaylistPreimageFactory* Factory = nullptr;
    if (!TOVIXPlaylistPreimageRepository::FindFactory(ID, Factory))
        throw Exception(Format(u"Factory with \"%s\" ID was not found", {ID}));
    return Factory;
}

} // namespace

// ---- TOVIXPlaylistPluginBasedPreimage ----

TOVIXPlaylistPluginBasedPreimage::TOVIXPlaylistPluginBasedPreimage(IOVIXPlaylistPreimage* APluginObject)
    : TImplements(FactoryOf(APluginObject)), FPluginObject(APluginObject)
{
    (void)Guarded([&] { (void)FPluginObject->Initialize(this); });
}

void TOVIXPlaylistPluginBasedPreimage::BeforeDestruction()
{
    // Comes first because it stops the running task and waits for it, so the task is done with the
    // plug-in's object before Finalize.
    inherited::BeforeDestruction();
    // The queued listener calls capture this pointer and must not run once the object is gone.
    TZOLMainThread::Unsubscribe(this);
    if (FPluginObject) (void)Guarded([&] { (void)FPluginObject->Finalize(); });
    FPluginObject.Reset();
}

// Swallows whatever the call throws, so results have to leave through captured variables. Callers
// preset these to the failure value (false, E_FAIL, an empty string), which then stands when the
// call raises.
template <class F> bool TOVIXPlaylistPluginBasedPreimage::Guarded(F&& ACall)
{
    try {
        ACall();
        return true;
    } catch (...) {
        TOVIXCore::HandlePluginException(FPluginObject.get(), u"Playlist preimage");
        return false;
    }
}

UnicodeString TOVIXPlaylistPluginBasedPreimage::PluginID()
{
    UnicodeString ID;
    if (FPluginObject)
        (void)Guarded([&] { ID = GetPropertyAsString(FPluginObject.get(), FactoryIDProperty); });
    return ID;
}

bool TOVIXPlaylistPluginBasedPreimage::IsAutoSync()
{
    bool Result = false;
    if (FPluginObject)
        (void)Guarded([&] { Result = PropListGetInt32(FPluginObject.get(), AutoSyncProperty, 0) != 0; });
    return Result;
}

bool TOVIXPlaylistPluginBasedPreimage::HasDialog()
{
    bool Result = false;
    if (FPluginObject)
        (void)Guarded([&] { Result = PropListGetInt32(FPluginObject.get(), HasDialogProperty, 0) != 0; });
    return Result;
}

bool TOVIXPlaylistPluginBasedPreimage::ShowDialog(HWND AOwner)
{
    HRESULT Result = E_FAIL;
    if (FPluginObject) (void)Guarded([&] { Result = FPluginObject->ExecuteDialog(AOwner); });
    return ApiSucceeded(Result);
}

TOVIXPlaylistCustomPreimageTask* TOVIXPlaylistPluginBasedPreimage::CreateTask()
{
    // Read here, on the main thread, where the preimage's state lives: the template of this synchronization.
    if (FPluginObject)
        (void)Guarded(
            [&] { SortingTemplate = GetPropertyAsString(FPluginObject.get(), SortingTemplateProperty); });
    // Created after the template is read, because the base task's constructor copies
    // SortingTemplate. If the read raised, the previous template is still in place and is used.
    return TOVIXPlaylistPluginBasedPreimageTask::Create(this);
}

void TOVIXPlaylistPluginBasedPreimage::FactoryRemoved()
{
    // Makes IsEmpty true, so Synchronize starts no further task. A task already running keeps the
    // object alive through its own reference.
    FPluginObject.Reset();
    inherited::FactoryRemoved();
}

void TOVIXPlaylistPluginBasedPreimage::AssignFrom(TOVIXPlaylistCustomPreimage* ASource)
{
    inherited::AssignFrom(ASource);
    auto* Source = dynamic_cast<TOVIXPlaylistPluginBasedPreimage*>(ASource);
    // The settings are in the plug-in's own format, so they are handed over just between objects
    // that name the same factory ID.
    if (!Source || !Source->FPluginObject || !FPluginObject || Source->PluginID() != PluginID()) return;
    TMemoryStream Settings;
    if (!Source->SaveSettings(&Settings)) return;
    // Writing left the position at the end; without the rewind the plug-in would find nothing to
    // read.
    Settings.SetPosition(0);
    LoadSettings(&Settings);
}

bool TOVIXPlaylistPluginBasedPreimage::SaveSettings(TStream* AStream)
{
    const TInterfacePtr<IOVIXStream> Stream(
        static_cast<IOVIXStream*>(TOVIXStreamAdapter::Create(AStream, false)));
    HRESULT Result = E_FAIL;
    // Success needs both: the call did not raise, and its HRESULT is a success code. Callers
    // discard the stream otherwise, so partly written settings are not used.
    return Guarded([&] { Result = FPluginObject->ConfigSave(Stream.get()); }) && ApiSucceeded(Result);
}

void TOVIXPlaylistPluginBasedPreimage::LoadSettings(TStream* AStream)
{
    const TInterfacePtr<IOVIXStream> Stream(
        static_cast<IOVIXStream*>(TOVIXStreamAdapter::Create(AStream, false)));
    (void)Guarded([&] { (void)FPluginObject->ConfigLoad(Stream.get()); });
}

void TOVIXPlaylistPluginBasedPreimage::ConfigLoad(TZOLXMLNode* ANode, IQUDPlaylistFilerContext*)
{
    if (!FPluginObject) return;
    const UnicodeStringView Text = ANode->NodeValue().View();
    TMemoryStream Settings;
    // The length is tested before decoding, so an overlong text costs no further memory. The bound
    // of 67,108,864 digits equals 32 MiB of settings.
    if (Text.size() > MaxConfigText || !TZOLHexcode::DecodeToStream(Text, &Settings)) return;
    Settings.SetPosition(0);
    LoadSettings(&Settings);
}

// The inherited method is not called, so no sorting template attribute is written; CreateTask asks
// the plug-in for the template each time.
void TOVIXPlaylistPluginBasedPreimage::ConfigSave(TZOLXMLNode* ANode, IQUDPlaylistFilerContext*)
{
    if (!FPluginObject) return;
    TMemoryStream Settings;
    if (SaveSettings(&Settings)) ANode->SetNodeValue(TZOLHexcode::EncodeStream(&Settings));
}

HRESULT TOVIXPlaylistPluginBasedPreimage::DataChanged()
{
    // Returns to the plug-in before the change is handled, so S_OK means that it was queued.
    TZOLMainThread::RunPostponedProc([this] { Changed(); }, this);
    return S_OK;
}

HRESULT TOVIXPlaylistPluginBasedPreimage::SettingsChanged()
{
    // Storage() is read when the queued call runs, not when the plug-in makes it. This reports a
    // changed preimage to the playlist but does not itself request a synchronization.
    TZOLMainThread::RunPostponedProc([this] { StorageChanged(Storage()); }, this);
    return S_OK;
}

// ---- TOVIXPlaylistPluginBasedPreimageTask ----

// The task as the plug-in's IOVIXTaskOwner: its cancellation as all bits set. Counts nothing; lives as
// long as the task.
class TOVIXPlaylistPluginBasedPreimageTask::TOwner final : public IOVIXTaskOwner
{
public:
    explicit TOwner(TOVIXPlaylistPluginBasedPreimageTask* ATask) : FTask(ATask) {}
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override
    {
        if (AIID == IOVIXTaskOwner::IID || AIID == IInterface::IID) {
            *AObj = static_cast<IOVIXTaskOwner*>(this);
            return S_OK;
        }
        *AObj = nullptr;
        return E_NOINTERFACE;
    }
    // The task's destructor deletes the owner whatever the plug-in has counted, so the pointer is
    // valid for the plug-in just while the task exists.
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }
    Integer IsCanceled() override { return FTask->IsCanceled() ? -1 : 0; }

private:
    TOVIXPlaylistPluginBasedPreimageTask* FTask;
};

TOVIXPlaylistPluginBasedPreimageTask::TOVIXPlaylistPluginBasedPreimageTask(
    TOVIXPlaylistPluginBasedPreimage* APreimage)
    : TImplements(APreimage), FPluginObject(APreimage->PluginObject()), FOwner(new TOwner(this))
{}

TOVIXPlaylistPluginBasedPreimageTask::~TOVIXPlaylistPluginBasedPreimageTask()
{
    delete FOwner;
}

void TOVIXPlaylistPluginBasedPreimageTask::CollectFiles()
{
    TInterfacePtr<IOVIXPlaylistPreimageDataProvider> Provider;
    if (!Supports(FPluginObject.get(), Provider)) throw Exception(u"The plug-in's preimage gives no files");
    Integer Flags = 0;
    TInterfacePtr<IOVIXObjectList> List;
    HRESULT Result = E_FAIL;
    try {
        IOVIXObjectList* Answer = nullptr;
        // The list comes back already counted for the caller, so Attach takes it over without
        // adding a reference.
        Result = Provider->GetFiles(FOwner, &Flags, &Answer);
        List = TInterfacePtr<IOVIXObjectList>::Attach(Answer);
    } catch (...) {
        TOVIXCore::HandlePluginException(FPluginObject.get(), u"Playlist preimage files");
    }
    // An exception caught above leaves Result at E_FAIL, so both kinds of failure end here.
    // Raising keeps the playlist as it is; returning normally would synchronize it with an empty
    // list.
    if (ApiFailed(Result)) throw Exception(Format(u"The plug-in's preimage gave no files (%d)", {Result}));
    const std::unique_ptr<TZOLStringList> Names(TZOLStringList::Create());
    TOVIXPlaylistStorageAdapterHelper::ObjectListToStrings(List.get(), Names.get());

    const std::unique_ptr<TOVIXFileManagerExpandAttributes> Attributes =
        TOVIXPlaylistStorageAdapterHelper::ExpandAttributes(false, Flags);
    // Starts from the present state, since the task may have been cancelled during GetFiles;
    // ReceiveFile gives a new answer with each file.
    bool Cancel = IsCanceled();
    FileManager()->ExpandFiles(Names.get(), this, Attributes.get(), Cancel);
}

void TOVIXPlaylistPluginBasedPreimageTask::ReceiveFile(const UnicodeString& AFileName,
                                                       IQUDFileInfo* AFileInfo, bool& ACancel)
{
    Files()->Add(AFileName, nullptr, TInterfacePtr<IInterface>(AFileInfo));
    ACancel = IsCanceled();
}
