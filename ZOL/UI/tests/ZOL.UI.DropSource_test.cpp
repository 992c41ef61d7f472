/*
 * Checks the giving side of drag and drop at two levels. Some tests create a drop source and call
 * its data object and drop source methods directly, as the system would: providers go in first,
 * then formats are listed, queried and rendered into a medium that the test releases. Others play
 * a whole drag with mouse and key events, where the drop source is made at the start of the drag
 * and not by the fixture. There the log of the requester shows what the drag reported. File data
 * that is fetched late is tested on its own, without a drag.
 */
#include "TestDrags.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.Clipboard.h"

#include "RTL.Streams.h"

#include <cstring>

namespace {

// The caller owns the returned list; the tests put it straight into a unique_ptr.
TZOLStringList* Names(std::initializer_list<const char16_t*> ANames)
{
    TZOLStringList* List = TZOLStringList::Create();
    for (const char16_t* Name : ANames)
        List->Add(Name);
    return List;
}

// Gives two files when asked, and the content of the first.
class TLazyProvider final : public TImplements<TInterfacedObject, IZOLDropSourceDataProviderFiles,
                                               IZOLDropSourceDataProviderFileStream>
{
    // The two counters let a test prove how often the file data came back for names and for
    // streams.
    RTL_CLASS_INLINE(TLazyProvider, TInterfacedObject)
public:
    void GetFiles(TZOLStringList* AFiles) override
    {
        ++Fetches;
        AFiles->Add(u"/music/a.mp3");
        AFiles->Add(u"/music/b.mp3");
    }
    TStream* CreateStream(Integer AIndex, const UnicodeString& AFileName) override
    {
        ++Streams;
        // The second file gets no stream, which leads the file data into its fallback of an empty
        // one.
        if (AIndex == 1) return nullptr;
        TBytesStream* Stream = TBytesStream::Create();
        // The content is the file's own name in UTF-8, so its size can be foretold: "/music/a.mp3"
        // gives 12 bytes.
        const std::string Text = UTF8Encode(AFileName);
        Stream->WriteBuffer(Text.data(), Int64(Text.size()));
        return Stream;
    }

    Integer Fetches = 0;
    Integer Streams = 0;
};

// Files that a provider names when they are first used.
class TLazyFiles final : public TZOLDropSourceDataFiles
{
    RTL_CLASS_INLINE(TLazyFiles, TZOLDropSourceDataFiles)
public:
    // The temporary list is freed as soon as the base constructor returns, so the base can't go on
    // using the pointer. Its one name, "/stale", must give way to the provider's names: a count of
    // 3 would mean that both were kept.
    explicit TLazyFiles(TLazyProvider* AProvider)
        : TZOLDropSourceDataFiles(std::unique_ptr<TZOLStringList>(Names({u"/stale"})).get())
    {
        SetProvider(AProvider);
    }
};

// Runs its action at the first Over.
class TOverHook : public TObject
{
    RTL_CLASS_INLINE(TOverHook, TObject)
public:
    std::function<void()> Action;
    void Over(TZOLDropTarget*, TShiftState, const TPoint&, UnicodeString&, bool&, TZOLDropAction&)
    {
        // The exchange empties Action before the call runs, so a further Over, even one that
        // arrives during the action, does nothing. The running function lives in the temporary,
        // not in the field.
        if (Action) std::exchange(Action, nullptr)();
    }
};

class TWatcher : public TComponent
{
    RTL_CLASS_INLINE(TWatcher, TComponent)
public:
    using TComponent::TComponent;
    // Stays true once set, so a test that watches several drags has to clear it before each of
    // them.
    bool SawFree = false;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Reacts to the removal of whichever component it is told about, without comparing
        // AComponent.
        if (Operation == TOperation::opRemove) SawFree = true;
    }
};

// Copies the whole block, so the bytes outlive the medium; the medium itself still belongs to the
// caller. The length is the size of the memory block, which lets a test compare the exact
// allocation.
TBytes MediumBytes(const TStgMedium& AMedium)
{
    const auto* Memory = static_cast<const Byte*>(GlobalLock(AMedium.hGlobal));
    TBytes Bytes(Memory, Memory + GlobalSize(AMedium.hGlobal));
    GlobalUnlock(AMedium.hGlobal);
    return Bytes;
}

// Reads four bytes in the machine's byte order. The copy avoids an unaligned read; AOffset + 4
// must not go past the end of the bytes.
Cardinal CardinalAt(const TBytes& ABytes, size_t AOffset)
{
    Cardinal Value;
    std::memcpy(&Value, ABytes.data() + AOffset, sizeof(Value));
    return Value;
}

class DropSource : public TDragTest
{
protected:
    void TearDown() override
    {
        // Goes before the base's teardown, because the drop source was made with the fixture's
        // Operation and Source. In tests that start their drag through StartDrag, Drop is still
        // null and the delete does nothing.
        delete Drop;
        TDragTest::TearDown();
    }
    // Drop remembers the source for TearDown, so call this once in a test: a second call would
    // overwrite the only pointer to the first. The cast opens up the data object's methods, which
    // the tests call directly.
    TZOLDropSourceImpl* NewSource()
    {
        Drop = TZOLDropSource::New(Operation.get(), Source);
        return static_cast<TZOLDropSourceImpl*>(Drop);
    }
    static std::vector<TFormatEtc> Formats(IDataObject* AData, HRESULT& AResult)
    {
        TInterfacePtr<IEnumFORMATETC> Enum;
        AResult = AData->EnumFormatEtc(DATADIR_GET, Enum);
        std::vector<TFormatEtc> Result;
        TFormatEtc Buffer[10];
        Cardinal Fetched = 0;
        // Fewer than ten formats make Next return S_FALSE, and only then is the result filled.
        // Without an enumerator, or with ten formats or more, the vector stays empty, so callers
        // check its size before they index it.
        if (Enum && Enum->Next(10, Buffer, &Fetched) == S_FALSE) Result.assign(Buffer, Buffer + Fetched);
        return Result;
    }

    TZOLDropSource* Drop = nullptr;
};

TEST_F(DropSource, ASettingsBlockIsTheOnlyFormatOfASettingsSource)
{
    TZOLDropSourceImpl* Data = NewSource();
    std::unique_ptr<TZOLIniFile> Settings(TZOLIniFile::Create());
    Settings->WriteString(u"A", u"B", u"C");
    Data->DataProviders()->Add(TZOLDragDropDataProviderConfig::Create(Settings.get()));
    // The provider keeps a copy.
    Settings->WriteString(u"A", u"B", u"changed");
    HRESULT Result;
    const std::vector<TFormatEtc> Offered = Formats(Data, Result);
    EXPECT_EQ(Result, S_OK);
    ASSERT_EQ(Offered.size(), 1u);
    EXPECT_EQ(Offered[0], zoMakeFormatEtc(zoClipboardFormatConfig()));
    EXPECT_EQ(GetClipboardFormatName(Offered[0].cfFormat), u"text/ovix-config");

    TStgMedium Medium;
    ASSERT_EQ(Data->GetData(Offered[0], Medium), S_OK);
    std::unique_ptr<TZOLIniFile> Read(TZOLIniFile::Create());
    TStream* Stream = nullptr;
    // Hands over a new stream that the caller deletes; the medium is released separately.
    ASSERT_TRUE(zoMediumToStream(Medium, Stream));
    Read->LoadFromStream(Stream);
    delete Stream;
    ReleaseStgMedium(Medium);
    EXPECT_EQ(Read->ReadString(u"A", u"B", {}), u"C");

    EXPECT_EQ(Data->QueryGetData(Offered[0]), S_OK);
    // Only the aspect differs from the offered format, so the refusal shows that matching the
    // clipboard format alone is not enough.
    TFormatEtc Other = Offered[0];
    Other.dwAspect = 4;
    EXPECT_EQ(Data->QueryGetData(Other), DV_E_FORMATETC);
    EXPECT_EQ(Data->QueryGetData(zoMakeFormatEtc(CF_HDROP)), DV_E_FORMATETC);
    // A marker that the failing GetData has to overwrite: the medium must come back cleared, so
    // that a caller who releases it anyway does not touch a stale handle.
    Medium.hGlobal = 99;
    EXPECT_EQ(Data->GetData(zoMakeFormatEtc(CF_HDROP), Medium), DV_E_FORMATETC);
    EXPECT_EQ(Medium.hGlobal, 0u);
}

TEST_F(DropSource, AFileDataWithoutFilesOffersNothing)
{
    TZOLDropSourceImpl* Data = NewSource();
    const std::unique_ptr<TZOLStringList> None(TZOLStringList::Create());
    // One file data object serves all three providers, which share it by reference counting.
    const TInterfacePtr<IZOLDropSourceDataFiles> Files(TZOLDropSourceDataFiles::Create(None.get()));
    Data->DataProviders()->Add(TZOLDragDropDataProviderFiles::Create(Files.get()));
    Data->DataProviders()->Add(TZOLDragDropDataProviderFileURIs::Create(Files.get()));
    Data->DataProviders()->Add(TZOLDragDropDataProviderFileStreamDescriptor::Create(Files.get()));
    TInterfacePtr<IEnumFORMATETC> Enum;
    // When no provider has data there is no enumerator at all, rather than an empty one, and the
    // out pointer stays null.
    EXPECT_EQ(Data->EnumFormatEtc(DATADIR_GET, Enum), E_NOTIMPL);
    EXPECT_FALSE(Enum);
    EXPECT_EQ(Data->QueryGetData(zoMakeFormatEtc(CF_HDROP)), DV_E_FORMATETC);
    EXPECT_EQ(Data->EnumFormatEtc(DATADIR_SET, Enum), E_NOTIMPL);
}

TEST_F(DropSource, TheEnumeratorStepsThroughTheFormatsOfProvidersWithData)
{
    TZOLDropSourceImpl* Data = NewSource();
    const std::unique_ptr<TZOLStringList> List(Names({u"/a", u"/b"}));
    const TInterfacePtr<IZOLDropSourceDataFiles> Files(TZOLDropSourceDataFiles::Create(List.get()));
    Data->DataProviders()->Add(TZOLDragDropDataProviderFiles::Create(Files.get()));
    Data->DataProviders()->Add(TZOLDragDropDataProviderFileURIs::Create(Files.get()));
    // This provider stands for a single file, the one at index 1; the index comes back as lindex
    // in the format below.
    Data->DataProviders()->Add(TZOLDragDropDataProviderFileStream::Create(Files.get(), 1));
    TInterfacePtr<IEnumFORMATETC> Enum;
    ASSERT_EQ(Data->EnumFormatEtc(DATADIR_GET, Enum), S_OK);
    TFormatEtc Got[10];
    Cardinal Fetched = 0;
    // Three formats for a request of ten: the call reports S_FALSE but still delivers the three,
    // in the order in which the providers were added.
    EXPECT_EQ(Enum->Next(10, Got, &Fetched), S_FALSE);
    ASSERT_EQ(Fetched, 3u);
    EXPECT_EQ(Got[0].cfFormat, CF_HDROP);
    EXPECT_EQ(Got[1].cfFormat, zoClipboardFormatUriList());
    EXPECT_EQ(Got[2], (TFormatEtc{RegisterClipboardFormat(u"FileContents"), nullptr, DVASPECT_CONTENT, 1,
                                  TYMED_ISTREAM}));
    // The enumerator is at its end here, and a null count pointer is accepted when one format is
    // asked for.
    EXPECT_EQ(Enum->Next(1, Got, nullptr), S_FALSE);

    EXPECT_EQ(Enum->Reset(), S_OK);
    EXPECT_EQ(Enum->Skip(2), S_OK);
    TInterfacePtr<IEnumFORMATETC> Copy;
    // The clone takes over the position as well: after Skip(2) its next format is the third, the
    // one with lindex 1.
    ASSERT_EQ(Enum->Clone(Copy), S_OK);
    EXPECT_EQ(Copy->Next(1, Got, &Fetched), S_OK);
    EXPECT_EQ(Got[0].lindex, 1);
    // Reading from the clone did not move the original, which still has one format left. Skipping
    // five runs out of formats and leaves it at the end, so the following Next fetches none.
    EXPECT_EQ(Enum->Skip(5), S_FALSE);
    EXPECT_EQ(Enum->Next(1, Got, &Fetched), S_FALSE);
    EXPECT_EQ(Fetched, 0u);
}

TEST_F(DropSource, FileProvidersRenderTheListAndTheDescriptors)
{
    TZOLDropSourceImpl* Data = NewSource();
    // Longer than the 260 characters a descriptor has for a name, but no trouble for the file
    // list, which carries it whole.
    const UnicodeString Long(300, u'x');
    const std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    List->Add(u"/music/one.mp3");
    List->Add(u"/music/" + Long);
    const TInterfacePtr<IZOLDropSourceDataFiles> Files(TZOLDropSourceDataFiles::Create(List.get()));
    // Written into the file data's own stream before any rendering; these 5 bytes are the size in
    // the descriptor and the content read at the end.
    Files->GetStream(0)->WriteBuffer("12345", 5);
    Data->DataProviders()->Add(TZOLDragDropDataProviderFiles::Create(Files.get()));
    Data->DataProviders()->Add(TZOLDragDropDataProviderFileStreamDescriptor::Create(Files.get()));
    Data->DataProviders()->Add(TZOLDragDropDataProviderFileStream::Create(Files.get(), 0));

    TStgMedium Medium;
    // The first name is 14 characters and a zero, the second 7 + 300 and a zero, so the block has
    // 20 + 2 * 324 = 668 bytes.
    ASSERT_EQ(Data->GetData(zoMakeFormatEtc(CF_HDROP), Medium), S_OK);
    // 20 + 2 x (the characters of both names with their zeros, and one more zero).
    EXPECT_EQ(GlobalSize(Medium.hGlobal), 20 + 2 * (15 + 308 + 1));
    TZOLStringList* Read = nullptr;
    ASSERT_TRUE(zoMediumToFileList(Medium, Read));
    EXPECT_EQ(Read->GetString(1), u"/music/" + Long);
    delete Read;
    ReleaseStgMedium(Medium);

    ASSERT_EQ(Data->GetData(zoMakeFormatEtc(RegisterClipboardFormat(u"FileGroupDescriptorW")), Medium), S_OK);
    const TBytes Block = MediumBytes(Medium);
    ReleaseStgMedium(Medium);
    // A count of 4 bytes and two descriptors of 592 bytes each: 4 + 2 * 592 = 1188.
    ASSERT_EQ(Block.size(), 1188u);
    EXPECT_EQ(CardinalAt(Block, 0), 2u);
    EXPECT_EQ(CardinalAt(Block, 4), 0x4040u);
    // The size of a file is split into a high half at offset 64 of its descriptor and a low half
    // at 68; the name starts at 72.
    EXPECT_EQ(CardinalAt(Block, 4 + 64), 0u);
    EXPECT_EQ(CardinalAt(Block, 4 + 68), 5u);
    // Seven characters and the closing zero, 16 bytes in all. The descriptor holds the bare file
    // name, without its folder.
    UnicodeString First(8, u'\0');
    std::memcpy(First.data(), Block.data() + 4 + 72, 16);
    EXPECT_EQ(First, UnicodeString(u"one.mp3\0", 8));
    // The long name is cut to 259 characters and its zero.
    const size_t Second = 4 + 592 + 72;
    // Filled with a character that the name doesn't contain, so the comparison rests on the copied
    // bytes alone.
    UnicodeString Cut(260, u'?');
    std::memcpy(Cut.data(), Block.data() + Second, 520);
    EXPECT_EQ(Cut, UnicodeString(259, u'x') + u'\0');
    // Nothing was written for the second file, so its size is 0.
    EXPECT_EQ(CardinalAt(Block, 4 + 592 + 68), 0u);

    // The content as a stream over the file's own, which the medium does not free.
    const TFormatEtc Contents{RegisterClipboardFormat(u"FileContents"), nullptr, DVASPECT_CONTENT, 0,
                              TYMED_ISTREAM};
    // The provider was made for index 0 and refuses another index, and below also a request that
    // accepts memory only.
    EXPECT_EQ(Data->QueryGetData({Contents.cfFormat, nullptr, DVASPECT_CONTENT, 1, TYMED_ISTREAM}),
              DV_E_FORMATETC);
    EXPECT_EQ(Data->QueryGetData({Contents.cfFormat, nullptr, DVASPECT_CONTENT, 0, TYMED_HGLOBAL}),
              DV_E_FORMATETC);
    // The caller may accept several kinds of medium at once; it is enough that the stream is among
    // them, and the answer names that single kind.
    ASSERT_EQ(Data->GetData({Contents.cfFormat, nullptr, DVASPECT_CONTENT, 0, TYMED_ISTREAM | TYMED_HGLOBAL},
                            Medium),
              S_OK);
    ASSERT_EQ(Medium.tymed, TYMED_ISTREAM);
    char Text[8] = {};
    Cardinal Count = 0;
    // The medium's stream shares its position with the file's stream, so reading starts with a
    // rewind. Asking for 8 bytes when 5 are there gives S_FALSE and a count of 5.
    ASSERT_EQ(Medium.pstm->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(Medium.pstm->Read(Text, 8, &Count), S_FALSE);
    EXPECT_EQ(std::string(Text, Count), "12345");
    ReleaseStgMedium(Medium);
    // The file's stream is still usable and whole after the medium was released.
    EXPECT_EQ(Files->GetStream(0)->GetSize(), 5);
}

TEST_F(DropSource, FileDataIsFetchedOnFirstUseAndKeepsItsStreams)
{
    const TInterfacePtr<TLazyProvider> Provider(TLazyProvider::Create());
    const TInterfacePtr<TLazyFiles> Files(TLazyFiles::Create(Provider.get()));
    // Creating the object and giving it a provider must not ask for names yet.
    EXPECT_FALSE(Files->Fetched());
    EXPECT_EQ(Provider->Fetches, 0);
    // The first question that needs the names fetches them, and the provider's two replace the
    // stale one.
    EXPECT_EQ(Files->GetCount(), 2);
    EXPECT_TRUE(Files->Fetched());
    EXPECT_EQ(Files->GetName(0), u"/music/a.mp3");
    TStream* First = Files->GetStream(0);
    EXPECT_EQ(First->GetSize(), 12);
    // The same pointer again: the stream is made once for a file and then kept, so what is written
    // to it stays.
    EXPECT_EQ(Files->GetStream(0), First);
    // A file the provider makes no stream for gets an empty one.
    EXPECT_EQ(Files->GetStream(1)->GetSize(), 0);
    EXPECT_EQ(Files->GetName(1), u"/music/b.mp3");
    EXPECT_EQ(Provider->Fetches, 1);
    // One request for each file, the one answered with null included.
    EXPECT_EQ(Provider->Streams, 2);
}

TEST_F(DropSource, ExecuteTellsTheRequesterAndFreesTheDropSource)
{
    TZOLDropTarget* T = TZOLDropTarget::Create(Owner);
    T->SetTarget(Target);
    TWatcher* Watcher = TWatcher::Create(Owner);
    // The same drag twice on one target, first dropped and then given up with Escape.
    for (const bool Cancel : {false, true}) {
        StartDrag([&](TZOLDropSource* ADrop) {
            ADrop->SetAllowedActions({TZOLDropSourceAction::dsaMove});
            const std::unique_ptr<TZOLStringList> List(Names({u"/a"}));
            ADrop->DataProviders()->Add(
                TZOLDragDropDataProviderFiles::Create(TZOLDropSourceDataFiles::Create(List.get())));
            // The drop source frees itself after the drag, so the test learns of it through a
            // component notification and keeps no pointer.
            ADrop->FreeNotification(Watcher);
        });
        // The requester and the watcher live through both rounds, so what the first one left has
        // to be cleared.
        Operation->Log.clear();
        Watcher->SawFree = false;
        Null->MouseDown(TMouseButton::mbLeft, {20, 20});
        Null->MouseMove({25, 25});
        Null->MouseMove(OnTarget({5, 5}));
        if (Cancel) Null->KeyDown(VK_ESCAPE);
        Null->MouseUp(TMouseButton::mbLeft, OnTarget({5, 5}));
        PumpMessages();
        // Escape is held down until the messages of the drag have been handled, then let go so
        // that the next drag doesn't start with it.
        Null->KeyUp(VK_ESCAPE);
        PumpMessages();
        EXPECT_EQ(Operation->Log, (std::vector<std::string>{"Begin active", "End"}));
        // The log is the same for both endings; only the performed actions tell a drop from a
        // cancelled drag.
        EXPECT_EQ(Operation->Performed,
                  Cancel ? TZOLDropSourceActions{} : TZOLDropSourceActions{TZOLDropSourceAction::dsaMove});
        EXPECT_TRUE(Watcher->SawFree);
        EXPECT_FALSE(TZOLDropSource::IsActive());
    }
}

TEST_F(DropSource, FreeingTheControlCancelsTheDrag)
{
    TZOLDropTarget* T = TZOLDropTarget::Create(Owner);
    T->SetTarget(Target);
    TDragPanel* Doomed = NewPanel(Bounds(10, 150, 50, 50));
    // The target's first answer frees the control; the drag ends at its next step.
    TOverHook Hook;
    Hook.Action = [&] { delete Doomed; };
    T->OnOver = TZOLDropTargetOverEvent(&Hook, &TOverHook::Over);
    bool Returned = false;
    Source->OnDragStart = [&] {
        // Made for the doomed panel, although the mouse events that start the drag go to Source,
        // which stays alive.
        TZOLDropSource* Drag = TZOLDropSource::New(Operation.get(), Doomed);
        const std::unique_ptr<TZOLIniFile> Settings(TZOLIniFile::Create());
        Drag->DataProviders()->Add(TZOLDragDropDataProviderConfig::Create(Settings.get()));
        Drag->Execute();
        // Reached only if Execute comes back normally after its control was deleted in the middle
        // of the drag.
        Returned = true;
    };
    // Two points are needed: the answer to the first deletes the panel, and the second gives the
    // drag another step in which to notice.
    DragThrough({OnTarget({5, 5}), OnTarget({6, 6})});
    EXPECT_TRUE(Returned);
    // The requester was let go with the control: it hears no end.
    EXPECT_EQ(Operation->Log, std::vector<std::string>{"Begin active"});
    EXPECT_FALSE(TZOLDropSource::IsActive());
}

TEST_F(DropSource, TheDataObjectAndDropSourceAnswersTheSystemsCalls)
{
    TZOLDropSourceImpl* Data = NewSource();
    struct TCase
    {
        bool Escape;
        Cardinal Keys;
        HRESULT Answer;
    };
    // Escape wins even while a button is held. The left or right button keeps the drag going; the
    // middle one alone counts as released, so it drops.
    const TCase Cases[] = {
        {true, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {false, 0, DRAGDROP_S_DROP},
        {false, MK_MBUTTON, DRAGDROP_S_DROP},
        {false, MK_LBUTTON, S_OK},
        {false, MK_RBUTTON, S_OK},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Data->QueryContinueDrag(C.Escape, C.Keys), C.Answer) << C.Keys;
    EXPECT_EQ(Data->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);

    TStgMedium Medium{TYMED_HGLOBAL, GlobalAlloc(GHND, 4), nullptr};
    // Kept apart from the medium so that the block can still be asked about after the call.
    const HGLOBAL Block = Medium.hGlobal;
    // The last argument hands the medium over. Although the data is refused, the block has to be
    // freed, which its size of 0 shows.
    EXPECT_EQ(Data->SetData(zoMakeFormatEtc(CF_TEXT), Medium, true), E_NOTIMPL);
    EXPECT_EQ(GlobalSize(Block), 0u);
    // Starts with a pointer that is not null, so the test sees that the failing call clears it.
    TFormatEtc Out{1, reinterpret_cast<void*>(1)};
    EXPECT_EQ(Data->GetCanonicalFormatEtc(zoMakeFormatEtc(CF_TEXT), Out), E_NOTIMPL);
    EXPECT_EQ(Out.ptd, nullptr);
    Cardinal Connection = 0;
    EXPECT_EQ(Data->DAdvise(zoMakeFormatEtc(CF_TEXT), 0, nullptr, Connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(Data->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
    TInterfacePtr<IEnumSTATDATA> Advise;
    EXPECT_EQ(Data->EnumDAdvise(Advise), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(Data->GetDataHere(zoMakeFormatEtc(CF_TEXT), Medium), E_NOTIMPL);

    // The requester's interfaces answer for the drop source; without it, there is no requester to ask.
    EXPECT_TRUE(Supports(static_cast<IDataObject*>(Data), IZOLDropSourceOperation::IID));
    Data->ReleaseOperation();
    EXPECT_FALSE(Supports(static_cast<IDataObject*>(Data), IZOLDropSourceOperation::IID));
    EXPECT_EQ(Data->Control(), nullptr);
    // The same held button answered S_OK above; once the requester is let go, the next question
    // cancels the drag.
    EXPECT_EQ(Data->QueryContinueDrag(false, MK_LBUTTON), DRAGDROP_S_CANCEL);
}

} // namespace
