/*
 * Extends a grouping tree and a track table with file dragging, deletion, totals and album art.
 * The tree and the table reach the storage through their data controller and ask for each optional
 * ability with Supports, so a storage without one turns that action into a no-op. Requests for
 * pictures start at most one pool task at a time, whose results return as main-thread calls to
 * ImageLoaded and LoaderFinished. The loader handle, the generation number and the refresh timer
 * together decide whether a request starts a task, is remembered or is ignored. These three are
 * changed on the main thread, while the task works from its own snapshot.
 */
#include "OVIX.ML.UI.DataViews.h"

#include "OVIX.Core.h"
#include "OVIX.FileManager.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Timers.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Conversions.h"

RTL_PUBLISH(TOVIXMLGroupingTreeViewStyle)
{
    using C = TOVIXMLGroupingTreeViewStyle;
    // Index 10 is the same slot that NodeImages() reads through GetTexture(10), so the two numbers
    // must change together.
    P.Property(u"NodeImages", &C::GetTexture, &C::SetTexture).Index(10).Stored(&C::IsTextureStored);
}
RTL_REGISTER_CLASS(TOVIXMLGroupingTreeSubClassNodeViewInfo);
RTL_REGISTER_CLASS(TOVIXMLGroupingTreeSubClassContentViewInfo);
RTL_REGISTER_CLASS(TOVIXMLGroupingTreeSubClassViewInfo);
RTL_REGISTER_CLASS(TOVIXMLGroupingTreeSubClass);
RTL_PUBLISH(TOVIXMLTableFilterBoxStyle)
{
    using C = TOVIXMLTableFilterBoxStyle;
    P.Property(u"StyleTreeListCheckBox", &C::StyleTreeListCheckBox, &C::SetStyleTreeListCheckBox);
}
RTL_DEFINE_CLASS(TOVIXMLTableFetchDataHelper);
RTL_DEFINE_CLASS(TOVIXMLAlbumArtCustomLoader);
RTL_DEFINE_CLASS(TOVIXMLAlbumArtLoaderForNodes);
RTL_DEFINE_CLASS(TOVIXMLAlbumArtLoaderForGroups);
RTL_REGISTER_CLASS(TOVIXMLTableSubClass);

namespace {

// These names are the keys for FindField. A name that isn't found leaves a null field pointer,
// which the code below tests or passes to ValueOf.
constexpr const char16_t* SFieldDuration = u"Duration";
constexpr const char16_t* SFieldFileName = u"FileName";
constexpr const char16_t* SFieldFileSize = u"FileSize";
constexpr const char16_t* SFieldLabels = u"Labels";
constexpr const char16_t* SFieldUserMark = u"UserMark";
constexpr const char16_t* SFieldID = u"ID";
// The capacity of a file list collected by a request.
constexpr Integer FileListCapacity = 4096;
// How often a wait for the file manager's answer looks whether the loader was cancelled.
constexpr Cardinal CancelPoll = 10;

// Gives an empty Variant for a missing row, a missing field or an index outside the row. With 5
// values, index 4 is read and index 5 or -1 gives empty, so callers need no checks of their own.
[[nodiscard]] Variant ValueOf(const TJEBDataTableRow* ARow, const TJEBField* AField)
{
    if (!ARow || !AField || AField->Index() < 0 || size_t(AField->Index()) >= ARow->Values.size()) return {};
    return ARow->Values[size_t(AField->Index())];
}

// A missing row, a missing field and a null value all become an empty string, so callers can't
// tell them apart. StartLoader relies on this to skip rows without a key.
[[nodiscard]] UnicodeString TextOf(const TJEBDataTableRow* ARow, const TJEBField* AField)
{
    const Variant Value = ValueOf(ARow, AField);
    return VarIsEmpty(Value) || VarIsNull(Value) ? UnicodeString() : VarToStr(Value);
}

// Sums by variant addition; empty values add nothing.
void AddValue(Variant& ASum, const Variant& AValue)
{
    if (VarIsEmpty(AValue) || VarIsNull(AValue)) return;
    // The first value replaces the empty sum, so the sum takes on the type of the data. The values
    // 180, Null and 240 give 180, then 180 again, then 420.
    ASum = VarIsEmpty(ASum) ? AValue : ASum + AValue;
}

// Goes depth first and visits a node before its children; ANode itself isn't visited. The walk
// can't be stopped early, so a searching visitor has to keep its first match itself. Children are
// reached by index, so a visitor must not add or remove nodes.
template <class F> void ForEachRow(TZOLTreeListNode* ANode, F&& AVisit)
{
    for (Integer I = 0; I < ANode->GetChildrenCount(); ++I) {
        TZOLTreeListNode* Child = ANode->GetChild(I);
        AVisit(static_cast<TJEBTableViewNode*>(Child));
        ForEachRow(Child, AVisit);
    }
}

} // namespace

// ---- TOVIXMLGroupingTreeSubClassNodeViewInfo ----

TSize TOVIXMLGroupingTreeSubClassNodeViewInfo::GetImageSize()
{
    auto* Style = dynamic_cast<TOVIXMLGroupingTreeViewStyle*>(this->Style());
    // DrawImage falls back under the same condition, so the reserved size and the drawn picture
    // come from the same source.
    if (!Style || !Style->NodeImages()->GetImage()) return inherited::GetImageSize();
    return Style->NodeImages()->GetFrameSize();
}

void TOVIXMLGroupingTreeSubClassNodeViewInfo::DrawImage(TCanvas* Canvas, const TRect& R, Integer AImageIndex)
{
    auto* Style = dynamic_cast<TOVIXMLGroupingTreeViewStyle*>(this->Style());
    if (!Style || !Style->NodeImages()->GetImage()) {
        inherited::DrawImage(Canvas, R, AImageIndex);
        return;
    }
    // Image index 3 draws frame 6 for a normal node and frame 7 for a selected one.
    Style->NodeImages()->Draw(Canvas, R, AImageIndex * 2 + (Node()->Selected() ? 1 : 0));
}

TZOLTreeListNodeViewInfo* TOVIXMLGroupingTreeSubClassContentViewInfo::CreateNodeViewInfo()
{
    return TOVIXMLGroupingTreeSubClassNodeViewInfo::Create(this);
}

// A link in a chain of factories: CreateViewInfo makes this view info, which makes the content,
// which makes the node view infos that draw NodeImages. Breaking any link brings back the
// inherited node drawing.
TZOLTreeListContentViewInfo* TOVIXMLGroupingTreeSubClassViewInfo::CreateContent()
{
    return TOVIXMLGroupingTreeSubClassContentViewInfo::Create(TreeList());
}

// ---- TOVIXMLGroupingTreeSubClass ----

void TOVIXMLGroupingTreeSubClass::BeforeDestruction()
{
    inherited::BeforeDestruction();
    // Localize queues QueuedReload with this object as the receiver. Without this call the reload
    // could run on a destroyed engine.
    TZOLMainThread::Unsubscribe(this);
}

TZOLStyleTreeList* TOVIXMLGroupingTreeSubClass::CreateStyle()
{
    return TOVIXMLGroupingTreeViewStyle::Create(this);
}

TZOLCompoundControlCustomViewInfo* TOVIXMLGroupingTreeSubClass::CreateViewInfo()
{
    return TOVIXMLGroupingTreeSubClassViewInfo::Create(this);
}

void TOVIXMLGroupingTreeSubClass::UpdateFields()
{
    FFieldFileName = FindField(SFieldFileName);
    OptionsBehavior()->SetDropSource(FFieldFileName != nullptr);
}

void TOVIXMLGroupingTreeSubClass::DataControllerChanged()
{
    // The field is looked up before the inherited handling, so whatever that triggers already sees
    // the field of the current controller and not a pointer from the previous one.
    UpdateFields();
    inherited::DataControllerChanged();
}

UnicodeString TOVIXMLGroupingTreeSubClass::GetPathCaption() const
{
    auto* Node = static_cast<TJEBGroupingTreeViewNode*>(FocusedNode());
    if (!Node || !Node->DataNode()) return {};
    if (Node->DataNode()->IsFolderNode()) return Node->GetValue(0);
    std::vector<UnicodeString> Parts;
    // Climbs from the focused node to the top level, so Parts is filled in reverse. The walk ends
    // at the root, at a node without grouping data or when the parents run out.
    for (auto* Part = Node; Part && Part->DataNode() && !Part->DataNode()->IsRoot();
         Part = static_cast<TJEBGroupingTreeViewNode*>(Part->Parent()))
        Parts.push_back(Part->GetValue(0));
    UnicodeString Result;
    // Reading backwards restores the order from the top: Parts of "1959" and "Jazz" give "Jazz -
    // 1959". The separator is added only once Result has text, so an empty top value leaves no
    // leading dash.
    for (auto It = Parts.rbegin(); It != Parts.rend(); ++It)
        Result += (Result.empty() ? u"" : u" - ") + *It;
    return Result;
}

bool TOVIXMLGroupingTreeSubClass::DoDropSourceStart(TZOLDropSourceActions& Actions, TZOLIniFile* Config)
{
    const bool Handled = inherited::DoDropSourceStart(Actions, Config);
    // The name is written whatever the inherited call returned, and Config may be null.
    if (Config) Config->WriteString(SPlaylistsSection, SPlaylistsName, GetPathCaption());
    return Handled;
}

// Takes the names from the loaded rows when these are sure to be the whole set, and otherwise asks
// the data provider for the values of the file name field.
void TOVIXMLGroupingTreeSubClass::CollectFiles(Char ALetter, TZOLStringList* AFiles)
{
    TJEBDataController* Controller = DataController();
    if (!Controller || !FFieldFileName) return;
    TJEBDataTable* Table = Controller->ResultTable();
    // A negative index turns into a huge number here and then fails the range test below, which
    // sends the request to the provider.
    const size_t Index = size_t(FFieldFileName->Index());
    // Column filters, a search text or a partial result would make the loaded rows a mere subset
    // of the group, and an empty table may simply not be loaded yet. In each of these cases the
    // shortcut would drag too few files.
    if (!ALetter && !Controller->HasColumnFilters() && Controller->SearchString().empty() && Table &&
        Table->Rows()->Count() > 0 && !Table->IsPartialResult() && Index < Table->Fields().size() &&
        Table->Fields()[Index]) {
        AFiles->SetCapacity(Table->Rows()->Count());
        for (Integer I = 0; I < Table->Rows()->Count(); ++I)
            AFiles->Add(TextOf(Table->Rows()->Rows(I), FFieldFileName));
        return;
    }
    // Declared outside the branch because Filter may point to it until FetchValues has returned. A
    // letter replaces the grouping filter and isn't combined with it.
    std::unique_ptr<TJEBAdvancedFilter> Letter;
    TJEBFilter* Filter = Controller->GroupingFilter();
    if (ALetter) {
        Letter.reset(TJEBAdvancedFilter::Create(Controller->DataProvider()));
        Letter->AlphabeticIndex()->SetField(Controller->AlphabeticIndexField());
        Letter->AlphabeticIndex()->SetChar(ALetter);
        Filter = Letter.get();
    }
    AFiles->SetCapacity(FileListCapacity);
    std::unique_ptr<TJEBValues> Values(TJEBValues::Create());
    Controller->DataProvider()->FetchValues(FFieldFileName, Values.get(), Filter);
    for (Integer I = 0; I < Values->Count(); ++I)
        AFiles->Add(VarToStr(Values->Items(I)));
}

void TOVIXMLGroupingTreeSubClass::DoDropSourceData(TZOLDropSource* Source)
{
    inherited::DoDropSourceData(Source);
    Char Letter = 0;
    // The letter comes from the alphabetic index cell where the drag began. A drag from anywhere
    // else fails the cast and keeps 0, which means the focused group.
    if (auto* Cell = dynamic_cast<TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo*>(
            DragAndDropController()->DropSourceObject()))
        Letter = Cell->Value();
    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    CollectFiles(Letter, Files.get());
    if (Files->Count() > 0)
        if (TOVIXFileManager* Manager = FileManagerOrNil())
            Manager->CreateDropSourceData(Files.get(), Source->DataProviders());
}

void TOVIXMLGroupingTreeSubClass::DeleteSelected()
{
    TJEBDataController* Controller = DataController();
    TInterfacePtr<IOVIXMLDataStorageRemoveByFilter> Remover;
    // Without the removal ability nothing happens at all: the nodes stay too, so the tree doesn't
    // hide data that the storage still holds.
    if (!Controller || !Supports(Controller->Storage(), Remover)) return;
    Controller->BeginDataUpdate();
    try {
        // The nodes go only after the storage has reported success. EndDataUpdate has to follow on
        // both the normal and the failing path, or the controller would stay in its update state.
        if (Remover->RemoveByFilter(Controller->GroupingFilter())) inherited::DeleteSelected();
    } catch (...) {
        Controller->EndDataUpdate();
        throw;
    }
    Controller->EndDataUpdate();
}

void TOVIXMLGroupingTreeSubClass::Localize(const UnicodeString& ASection)
{
    inherited::Localize(ASection);
    // An empty tree has no captions to translate. The reload is postponed, so the nodes aren't
    // rebuilt in the middle of the localization call.
    if (GetRootNode()->GetChildrenCount() > 0)
        TZOLMainThread::RunPostponed(TThreadMethod(this, &TOVIXMLGroupingTreeSubClass::QueuedReload), this);
}

void TOVIXMLGroupingTreeSubClass::QueuedReload()
{
    ReloadNodes();
    // The controller is fetched anew because it may have been detached between queuing and
    // running.
    if (TJEBDataController* Controller = DataController()) Controller->Refresh();
}

// ---- TOVIXMLTableFilterBoxStyle ----

TOVIXMLTableFilterBoxStyle::TOVIXMLTableFilterBoxStyle(TPersistent* AOwner) : TJEBTableViewFilterBoxStyle(AOwner) {}

void TOVIXMLTableFilterBoxStyle::AfterConstruction()
{
    inherited::AfterConstruction();
    // Assign and SetStyleTreeListCheckBox use this object without a null test, so it has to exist
    // before either is called.
    FStyleTreeListCheckBox = TJEBTableViewButtonStyle::Create(this);
}

TOVIXMLTableFilterBoxStyle::~TOVIXMLTableFilterBoxStyle()
{
    delete FStyleTreeListCheckBox;
}

void TOVIXMLTableFilterBoxStyle::Assign(TPersistent* ASource)
{
    // A source of another class leaves the check box style as it is and copies only what the base
    // knows.
    if (auto* Source = dynamic_cast<TOVIXMLTableFilterBoxStyle*>(ASource))
        FStyleTreeListCheckBox->Assign(Source->FStyleTreeListCheckBox);
    inherited::Assign(ASource);
}

// ---- TOVIXMLTableFetchDataHelper ----

TOVIXMLTableFetchDataHelper::TOVIXMLTableFetchDataHelper(TOVIXMLTableSubClass* AOwner)
    : TJEBTableViewFetchDataHelper(AOwner), FMLOwner(AOwner)
{}

void TOVIXMLTableFetchDataHelper::FetchDataFinished(bool ACanceled)
{
    inherited::FetchDataFinished(ACanceled);
    if (!PendingFileName.empty()) {
        TJEBTableViewNode* Node = nullptr;
        (void)FMLOwner->FindByFileName(PendingFileName, Node);
        // Node stays null when the track isn't among the fetched rows, and the focus is then
        // cleared.
        FMLOwner->SetFocusedNode(Node);
        // During a short link click the counter is 1, so a fetch that ends inside the click keeps
        // the name and a later one can restore the focus again. The first fetch that ends with the
        // counter at 0 uses the name a last time and drops it.
        if (HoldCounter <= 0) PendingFileName.clear();
    }
    FMLOwner->UpdateTotals();
}

void TOVIXMLTableFetchDataHelper::GetRequiredFields(TJEBFields* AFields)
{
    inherited::GetRequiredFields(AFields);
    // Totals, ratings, drags and row keys read these values straight from the rows, so they must
    // be fetched even when no column shows them. Null fields and fields already in the list are
    // skipped.
    for (TJEBField* Field : {FMLOwner->FieldDuration(), FMLOwner->FieldFileName(), FMLOwner->FieldFileSize(),
                             FMLOwner->FieldLabels(), FMLOwner->FieldUserMark(), FMLOwner->KeyField()})
        if (Field && AFields->IndexOf(Field) < 0) AFields->Add(Field);
}

// ---- TOVIXMLAlbumArtCustomLoader ----

TOVIXMLAlbumArtCustomLoader::TOVIXMLAlbumArtCustomLoader(TOVIXMLTableSubClass* AOwner, const TSize& ASize,
                                                         TJEBDataTable* ATable, std::vector<TOVIXMLAlbumArtCell> ACells)
    : TOVIXCustomAlbumThumbnailsFetcher(ASize, AOwner, TThreadMethod()), FOwner(AOwner), FTable(ATable),
      FCells(std::move(ACells)), FGeneration(AOwner->LoaderGeneration()),
      FReceivedLock(this, u"TOVIXMLAlbumArtCustomLoader")
{
    // The ability is looked up while the loader is being created, so the pool thread needn't go
    // through the view or its controller. FService stays null without it, and ProcessCell then
    // goes straight to the lookup by file name.
    if (TJEBDataController* Controller = AOwner->DataController()) (void)Supports(Controller->Storage(), FService);
}

TOVIXMLAlbumArtCustomLoader::~TOVIXMLAlbumArtCustomLoader() = default;

void TOVIXMLAlbumArtCustomLoader::Execute()
{
    for (const TOVIXMLAlbumArtCell& Cell : FCells) {
        if (IsCanceled()) return;
        ProcessCell(Cell);
    }
}

void TOVIXMLAlbumArtCustomLoader::ProcessCell(const TOVIXMLAlbumArtCell& ACell)
{
    TZOLImage* Image = nullptr;
    // A true result ends the search for this cell even if Image is still null; Deliver then simply
    // drops it.
    if (FService && FService->GetAlbumArt(FTable, ACell.Row.get(), Image)) {
        Deliver(ACell, Image);
        return;
    }
    // An unsuccessful call may still have set Image. Deleting null does nothing.
    delete Image;
    if (ACell.FileName.empty() || IsCanceled()) return;
    // Has to come before Get, because the answer may arrive on another thread before Get returns,
    // and a later reset would erase its signal and leave the loop below waiting.
    FAnswered.Reset();
    Int64 Request = 0;
    try {
        Request = TOVIXServiceAlbumArts::Get(ACell.FileName, nullptr, this, Options(), 1);
    } catch (const Exception&) {
        // No album-art service: the storage's art is all there is.
        return;
    }
    while (!FAnswered.WaitForNoSync(CancelPoll))
        if (IsCanceled()) {
            // The search must not answer a receiver that is gone.
            if (const auto Service = TOVIXCore::GetInstance()->QueryService<IOVIXServiceAlbumArtImpl>();
                Service && Request != 0)
                (void)Service->Cancel(Request, 1);
            return;
        }
    TZOLImage* Found = nullptr;
    {
        TZOLSectionLock Lock(FReceivedLock);
        // Taken out under the lock, since ThumbnailReceived may write from another thread. An
        // answer without a picture leaves null here, and the cell gets nothing.
        Found = FReceived.release();
    }
    if (Found) Deliver(ACell, Found);
}

void TOVIXMLAlbumArtCustomLoader::ThumbnailReceived(const TInterfacePtr<IZOLImage>& AThumbnail)
{
    if (!AThumbnail || !AThumbnail->GetImage() || IsCanceled()) return;
    TZOLSectionLock Lock(FReceivedLock);
    // Makes the loader's own copy, independent of the sender's interface. If several thumbnails
    // arrive for one request, the last one before the answer is taken wins.
    FReceived.reset(TZOLImage::CreateFrom(AThumbnail->GetImage()));
}

void TOVIXMLAlbumArtCustomLoader::OnReceive(IOVIXImage* AImage, IOVIXImageContainer* AContainer)
{
    TOVIXCustomAlbumThumbnailsFetcher::OnReceive(AImage, AContainer);
    // Signalled after the base has run, as ProcessCell would otherwise wake and take FReceived
    // before it was filled. An answer without an image signals too, which ends the wait.
    FAnswered.Signal();
}

void TOVIXMLAlbumArtCustomLoader::Deliver(const TOVIXMLAlbumArtCell& ACell, TZOLImage* AImage)
{
    // A queued call that is dropped frees the image with itself.
    auto Image = std::make_shared<std::unique_ptr<TZOLImage>>(AImage);
    // AImage already has its owner at this point, so leaving early frees it.
    if (!AImage || IsCanceled()) return;
    TOVIXMLTableSubClass* Owner = FOwner;
    // The call may run after the loader is gone, so it captures copies of the key and generation
    // and neither this nor ACell. The image sits in a shared pointer because a unique one would
    // make the lambda impossible to copy.
    TZOLMainThread::RunProc(
        [Owner, Generation = FGeneration, Key = ACell.Key, Group = ACell.IsGroup, Image] {
            Owner->ImageLoaded(Generation, Key, Group, Image->release());
        },
        false, Owner);
}

void TOVIXMLAlbumArtCustomLoader::Complete()
{
    TOVIXCustomAlbumThumbnailsFetcher::Complete();
    TOVIXMLTableSubClass* Owner = FOwner;
    // The handle is read now, while the task still exists. This is queued for a cancelled task as
    // well, because after a timed-out cancel it is what clears FLoaderTask.
    TZOLMainThread::RunProc([Owner, Task = GetHandle()] { Owner->LoaderFinished(Task); }, false, Owner);
}

// ---- TOVIXMLTableSubClass ----

TOVIXMLTableSubClass::TOVIXMLTableSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TJEBTableViewSubClass(AContainer)
{
    // LayoutChanged and BoundsChanged restart the timer without a null test, so it is created in
    // the constructor and deleted only in the destructor.
    FImageRefreshTimer = TZOLTimer::CreateEx(TNotifyEvent(this, &TOVIXMLTableSubClass::ImageRefreshTimerFired),
                                             ImageRefreshInterval);
}

void TOVIXMLTableSubClass::AfterConstruction()
{
    inherited::AfterConstruction();
    OptionsBehavior()->SetDeleting(true);
    OptionsBehavior()->SetDropSource(true);
}

void TOVIXMLTableSubClass::BeforeDestruction()
{
    // The wait is unlimited because the loader holds a plain pointer to this object. Unsubscribing
    // comes after it: until the task has ended it could still queue calls, and those must be
    // dropped too.
    CancelLoader(INFINITE);
    FImageRefreshTimer->SetEnabled(false);
    TZOLMainThread::Unsubscribe(this);
    inherited::BeforeDestruction();
}

TOVIXMLTableSubClass::~TOVIXMLTableSubClass()
{
    delete FImageRefreshTimer;
}

TJEBTableViewFetchDataHelper* TOVIXMLTableSubClass::CreateFetchDataHelper()
{
    return TOVIXMLTableFetchDataHelper::Create(this);
}

TJEBTableViewFilterBoxStyle* TOVIXMLTableSubClass::CreateFilterBoxStyle()
{
    return TOVIXMLTableFilterBoxStyle::Create(this);
}

// ---- Fields and rows ----

void TOVIXMLTableSubClass::RecreateColumns()
{
    inherited::RecreateColumns();
    // The pointers are looked up again after every rebuild of the columns, since ValueOf depends
    // on each field's current index.
    FFieldDuration = FindField(SFieldDuration);
    FFieldFileName = FindField(SFieldFileName);
    FFieldFileSize = FindField(SFieldFileSize);
    FFieldLabels = FindField(SFieldLabels);
    FFieldUserMark = FindField(SFieldUserMark);
    // Without an "ID" field RowKey gives an empty string for every row, and StartLoader then finds
    // nothing to load.
    SetKeyField(FindField(SFieldID));
}

UnicodeString TOVIXMLTableSubClass::RowKey(const TJEBDataTableRow* ARow) const
{
    return TextOf(ARow, KeyField());
}

UnicodeString TOVIXMLTableSubClass::RowFileName(const TJEBDataTableRow* ARow) const
{
    return TextOf(ARow, FFieldFileName);
}

// ANode is set in every case, to null when nothing matches. With duplicate names the first row in
// tree order wins.
bool TOVIXMLTableSubClass::FindByFileName(const UnicodeString& AFileName, TJEBTableViewNode*& ANode)
{
    ANode = nullptr;
    if (!FFieldFileName) return false;
    ForEachRow(GetRootNode(), [&](TJEBTableViewNode* ARow) {
        if (!ANode && RowFileName(ARow->Row) == AFileName) ANode = ARow;
    });
    return ANode != nullptr;
}

TJEBTableViewNode* TOVIXMLTableSubClass::FindNodeByKey(const Variant& AKey)
{
    // The key here is a file name and not the "ID" value that RowKey returns.
    TJEBTableViewNode* Node = nullptr;
    (void)FindByFileName(VarToStr(AKey), Node);
    return Node;
}

TOVIXMLFileItems* TOVIXMLTableSubClass::CollectFileItems(bool ASelectedOnly)
{
    TOVIXMLFileItems* Items =
        TOVIXMLFileItems::Create(ASelectedOnly ? Selection()->Count() : GetRootNode()->GetChildrenCount());
    ForEachRow(GetRootNode(), [&](TJEBTableViewNode* ARow) {
        if (!ASelectedOnly || ARow->Selected()) Items->Add(ValueOf(ARow->Row, KeyField()), RowFileName(ARow->Row));
    });
    return Items;
}

void TOVIXMLTableSubClass::RemoveSelectedFiles(bool APhysically)
{
    TJEBDataController* Controller = DataController();
    TInterfacePtr<IOVIXMLDataStorageRemoveFiles> Remover;
    if (Selection()->Count() == 0 || !Controller || !Supports(Controller->Storage(), Remover)) return;
    // Collected before anything is deleted, because the names and keys come from the nodes that
    // are about to go.
    const std::unique_ptr<TOVIXMLFileItems> Items(CollectFileItems(true));
    if (APhysically) {
        // Files leave the disk only with a handler's consent.
        bool Allowed = false;
        // With no handler Allowed stays false and nothing is deleted. With a handler it starts as
        // true, so the handler has to clear it to refuse.
        if (OnRemovePhysicallyConfirmation) {
            Allowed = true;
            OnRemovePhysicallyConfirmation(this, Items->FileNames(), Allowed);
        }
        if (!Allowed) return;
    }
    Controller->BeginDataUpdate();
    try {
        Remover->RemoveFiles(Items.get(), APhysically);
        // Must be the inherited method, as this class's own DeleteSelected calls back into
        // RemoveSelectedFiles and would recurse without end. It runs after the storage call, so an
        // exception there leaves the nodes in place.
        inherited::DeleteSelected();
        UpdateTotals();
    } catch (...) {
        Controller->EndDataUpdate();
        throw;
    }
    Controller->EndDataUpdate();
}

// ---- Totals ----

void TOVIXMLTableSubClass::SumRows(bool ASelectedOnly, double& ADuration, Int64& ASize)
{
    Variant Duration, Size;
    ForEachRow(GetRootNode(), [&](TJEBTableViewNode* ARow) {
        if (ASelectedOnly && !ARow->Selected()) return;
        if (FFieldDuration) AddValue(Duration, ValueOf(ARow->Row, FFieldDuration));
        if (FFieldFileSize) AddValue(Size, ValueOf(ARow->Row, FFieldFileSize));
    });
    // The sums stay empty when the field is missing or no row has a value, and become 0 here.
    // Conversion waits until the end, so the adding is done in the type of the data.
    ADuration = VarIsEmpty(Duration) ? 0 : Duration.AsDouble();
    ASize = VarIsEmpty(Size) ? 0 : Size.AsInt64();
}

void TOVIXMLTableSubClass::UpdateTotals()
{
    SumRows(false, FTotalDuration, FTotalSize);
    // A refetch or a removal changes the selection's rows too, so both pairs of totals are renewed
    // together.
    UpdateSelectionTotals();
}

void TOVIXMLTableSubClass::UpdateSelectionTotals()
{
    SumRows(true, FSelectedDuration, FSelectedSize);
}

void TOVIXMLTableSubClass::DoSelectionChanged()
{
    inherited::DoSelectionChanged();
    UpdateSelectionTotals();
}

// ---- Input ----

void TOVIXMLTableSubClass::ShortLinkClick(TJEBTableViewNode* ANode, TJEBTableViewColumn* AColumn, Integer APart)
{
    TOVIXMLTableFetchDataHelper* Helper = MLFetchDataHelper();
    ++Helper->HoldCounter;
    // The name is saved before the inherited click, which may start a fetch that replaces the
    // rows. FetchDataFinished uses it to find the track again.
    if (auto* Focused = static_cast<TJEBTableViewNode*>(FocusedNode())) Helper->PendingFileName = RowFileName(Focused->Row);
    try {
        inherited::ShortLinkClick(ANode, AColumn, APart);
    } catch (...) {
        --Helper->HoldCounter;
        throw;
    }
    --Helper->HoldCounter;
}

void TOVIXMLTableSubClass::DoDropSourceData(TZOLDropSource* Source)
{
    inherited::DoDropSourceData(Source);
    const std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    // The files follow the order of the selection list, whereas CollectFileItems follows the order
    // of the rows.
    for (Integer I = 0; I < Selection()->Count(); ++I)
        Files->Add(RowFileName(static_cast<TJEBTableViewNode*>(Selection()->Items(I))->Row));
    if (Files->Count() > 0)
        if (TOVIXFileManager* Manager = FileManagerOrNil()) Manager->CreateDropSourceData(Files.get(), Source->DataProviders());
}

void TOVIXMLTableSubClass::BannerLinkClick(TObject* ALink)
{
    auto* Link = dynamic_cast<TZOLTextLayoutBlockHyperlink*>(ALink);
    if (!Link) return;
    // The path has to start with a slash, so a web address or a relative path is refused by its
    // first character before the disk is asked.
    const UnicodeString& Path = Link->Hyperlink;
    // Only a local path that exists: a link of the data is never run as a command.
    if (Path.empty() || Path[0] != u'/' || (!zoFileExists(Path) && !zoDirectoryExists(Path))) return;
    if (TOVIXFileManager* Manager = FileManagerOrNil()) (void)Manager->ExecuteOpenFolderCommand(Path);
}

void TOVIXMLTableSubClass::SetNodeMark(TJEBTableViewNode* ANode, float AMark)
{
    TJEBDataController* Controller = DataController();
    TInterfacePtr<IOVIXMLDataStorageUserMark> Marks;
    if (!ANode || !Controller || !Supports(Controller->Storage(), Marks)) return;
    // The storage receives both the ID and the file name. The row's own value isn't changed here.
    Marks->SetUserMark(ValueOf(ANode->Row, FindField(SFieldID)), RowFileName(ANode->Row), AMark);
}

void TOVIXMLTableSubClass::GroupImageClick(TJEBTableViewNode* ANode, TZOLImage* AImage)
{
    if (!ANode || !AImage) return;
    // The viewer gets a copy, because the group may reset its picture while the viewer is still
    // showing it.
    const TInterfacePtr<IZOLImage> Image(TZOLImageKeeper::Create(TZOLImage::CreateFrom(AImage)));
    ShowAlbumArt(RowFileName(ANode->Row), Image.get());
}

// ---- Changes ----

void TOVIXMLTableSubClass::SetTargetDPI(Integer Value)
{
    inherited::SetTargetDPI(Value);
    // Restarts the refresh timer by way of LayoutChanged, so group pictures are requested again at
    // the new size.
    LayoutChanged();
}

void TOVIXMLTableSubClass::BoundsChanged()
{
    inherited::BoundsChanged();
    FImageRefreshTimer->Restart();
}

void TOVIXMLTableSubClass::LayoutChanged()
{
    // Each change starts the wait over, so with an interval of 1000, changes at 0, 400 and 800
    // lead to one refresh at 1800. Restarting before the inherited call already holds back image
    // requests made during it.
    FImageRefreshTimer->Restart();
    inherited::LayoutChanged();
}

void TOVIXMLTableSubClass::ProcessChanges(TZOLCompoundControlChanges AChanges)
{
    // Cancelled before the inherited call handles the new structure, as the loader works with the
    // controller's result table.
    if (AChanges & cccnStruct) CancelLoader(LoaderCancelTimeout);
    inherited::ProcessChanges(AChanges);
}

void TOVIXMLTableSubClass::NodeRemoving(TZOLTreeListNode* ANode)
{
    // Runs for each removed node, but once the first call has cancelled the loader the handle is 0
    // and the later ones return at once.
    CancelLoader(LoaderCancelTimeout);
    inherited::NodeRemoving(ANode);
}

// ---- Album art ----

TSize TOVIXMLTableSubClass::GetAlbumImageSize() const
{
    auto* ContentInfo = dynamic_cast<TJEBTableViewContentViewInfo*>(Content());
    return ContentInfo ? ContentInfo->GetAlbumImageSize() : TSize{};
}

void TOVIXMLTableSubClass::RequestGroupImage(TJEBTableViewGroup* AGroup)
{
    // A request made while the timer runs isn't remembered. ImageRefreshTimerFired clears the
    // request marks and repaints, so the painter can ask again.
    if (FImageRefreshTimer->Enabled()) return;
    if (FLoaderTask == 0)
        StartLoader(AGroup, true);
    else
        FWantedImages |= WantedGroups;
}

void TOVIXMLTableSubClass::RequestNodeImage(TJEBTableViewNode*)
{
    // The painter shows the default cover until an image comes.
    if (FImageRefreshTimer->Enabled()) return;
    if (FLoaderTask == 0)
        StartLoader(nullptr, false);
    else
        FWantedImages |= WantedNodes;
}

void TOVIXMLTableSubClass::StartLoader(TJEBTableViewGroup* AStart, bool AGroups)
{
    TJEBDataController* Controller = DataController();
    TZOLTreeListContentViewInfo* ContentInfo = Content();
    if (!Controller || !ContentInfo) return;
    TZOLCompoundControlContentCellList* Cells = ContentInfo->RowCells();
    // Last is clamped to the list, and an empty or not yet laid out list ends at the test below.
    const Integer First = Cells->FirstVisible(), Last = std::min(Cells->LastVisible(), Cells->Count() - 1);
    if (First < 0 || Last < First) return;
    Integer Start = First;
    if (AStart) {
        TZOLCompoundControlBaseContentCell* Cell = nullptr;
        if (Cells->Find(AStart, Cell)) Start = std::max(Cells->IndexOf(Cell), 0);
    }
    std::vector<Integer> Order;
    for (Integer I = std::max(Start, First); I <= Last; ++I) Order.push_back(I);
    // With cells 10 to 14 visible and a start at 12, Order is 12, 13, 14, 10, 11, 12, 13, 14. The
    // keys in Taken drop the repeats, so the cells are loaded as 12, 13, 14, 10, 11. A start
    // beyond the last visible cell just gives 10 to 14.
    if (Start > First)
        for (Integer I = First; I <= Last; ++I) Order.push_back(I);
    std::vector<TOVIXMLAlbumArtCell> Snapshot;
    std::set<UnicodeString> Taken;
    for (const Integer I : Order) {
        TObject* Data = Cells->Cells(I)->Data();
        TJEBTableViewNode* Row = nullptr;
        if (AGroups) {
            auto* Group = dynamic_cast<TJEBTableViewGroup*>(Data);
            if (!Group || Group->Links()->Count() == 0) continue;
            // The first row stands for its group: its values and file name are used for the
            // search, and its key leads ImageLoaded back to the group.
            Row = static_cast<TJEBTableViewNode*>(Group->Links()->Items(0));
        } else {
            Row = dynamic_cast<TJEBTableViewNode*>(Data);
            if (!Row || Row->Image()) continue;
        }
        if (!Row->Row) continue;
        const UnicodeString Key = RowKey(Row->Row);
        // An empty key couldn't be matched back to a row. The insert comes last, so only keys that
        // passed the other tests are marked as taken.
        if (Key.empty() || (AGroups && FLoadedGroups.contains(Key)) || !Taken.insert(Key).second) continue;
        std::unique_ptr<TJEBDataTableRow> Copy(TJEBDataTableRow::Create(0));
        Copy->Values = Row->Row->Values;
        Snapshot.push_back({Key, RowFileName(Row->Row), std::move(Copy), AGroups});
    }
    // With no task started FLoaderTask stays 0, and the next request may try again.
    if (Snapshot.empty()) return;
    const TSize Size = GetAlbumImageSize();
    TJEBDataTable* Table = Controller->ResultTable();
    TOVIXMLAlbumArtCustomLoader* Loader =
        AGroups ? static_cast<TOVIXMLAlbumArtCustomLoader*>(
                      TOVIXMLAlbumArtLoaderForGroups::Create(this, Size, Table, std::move(Snapshot)))
                : TOVIXMLAlbumArtLoaderForNodes::Create(this, Size, Table, std::move(Snapshot));
    // LoaderFinished arrives through the main thread's queue, so even a very quick loader finds
    // its handle already stored here.
    FLoaderTask = TaskDispatcher().Run(Loader);
}

void TOVIXMLTableSubClass::CancelLoader(Cardinal ATimeout)
{
    FWantedImages = 0;
    if (FLoaderTask == 0) return;
    // Raised before the wait, so images already queued are refused as well: a loader made under
    // generation 4 delivers with 4, finds 5 and its image is freed.
    ++FLoaderGeneration;
    // After a timeout the handle is kept, so no second loader starts beside the one still ending.
    // Its LoaderFinished call clears the handle later.
    if (TaskDispatcher().Cancel(FLoaderTask, ATimeout) != TWaitResult::wrTimeout) FLoaderTask = 0;
}

void TOVIXMLTableSubClass::LoaderFinished(TObjHandle ATask)
{
    // A loader that was cancelled in time no longer matches, so its late call can't clear the
    // handle of a newer one.
    if (ATask != FLoaderTask) return;
    FLoaderTask = 0;
    // Cells that asked while the loader ran (scrolled into view since its snapshot) get one more.
    const Byte Wanted = std::exchange(FWantedImages, 0);
    if (Wanted & WantedGroups) StartLoader(nullptr, true);
    // The handle is tested again because the line above may have started a group loader, and only
    // one may run at a time.
    if ((Wanted & WantedNodes) && FLoaderTask == 0) StartLoader(nullptr, false);
}

void TOVIXMLTableSubClass::ImageLoaded(Integer AGeneration, const UnicodeString& AKey, bool AGroup, TZOLImage* AImage)
{
    // Takes ownership first, so each early return below frees the image.
    std::unique_ptr<TZOLImage> Image(AImage);
    if (AGeneration != FLoaderGeneration) return;
    TJEBTableViewNode* Found = nullptr;
    ForEachRow(GetRootNode(), [&](TJEBTableViewNode* ARow) {
        // The row is searched anew by key, since the node seen at snapshot time may have been
        // freed or rebuilt.
        if (!Found && RowKey(ARow->Row) == AKey) Found = ARow;
    });
    if (!Found) return;
    if (!AGroup) {
        Found->SetImage(Image.release());
    } else if (auto* Group = static_cast<TJEBTableViewGroup*>(Found->Group())) {
        Group->SetImage(Image.release());
        // Marks the group as served, and FLoadedGroups keeps later loaders from fetching it again
        // until the next refresh.
        Group->ImageRequested = true;
        FLoadedGroups.insert(AKey);
    }
    Invalidate();
}

void TOVIXMLTableSubClass::ImageRefreshTimerFired(TObject*)
{
    // Requests are ignored while the timer is enabled, so it has to be off before the repaint asks
    // for images.
    FImageRefreshTimer->SetEnabled(false);
    Painter()->StyleChanged();
    // Must be cleared together with the group images reset below, or StartLoader would pass over
    // these groups and they would stay without a picture.
    FLoadedGroups.clear();
    ForEachRow(GetRootNode(), [](TJEBTableViewNode* ARow) { ARow->ImageRequested = false; });
    for (Integer I = 0; I < Groups()->Count(); ++I)
        static_cast<TJEBTableViewGroup*>(Groups()->Items(I))->ResetImage(false);
    Invalidate();
}
