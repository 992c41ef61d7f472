/*
 * Opens the adapter dialogs for real while scripted steps play the user, then checks the results
 * and the values handed back. Steps are given before the blocking call and act on the dialog while
 * that call is still running. Small handler objects validate input, count cancels or supply an
 * address. File dialogs have a fixture of their own that takes two session variables out of the
 * environment and puts them back afterwards. The progress dialog does not block, so its test pumps
 * messages itself while a worker thread reports progress.
 */
#include "OVIX.UI.Dialogs.h"

#include "FileDialogTest.h"
#include "TestModal.h"
#include "TestZOLControls.h"

#include "OVIX.ObjectLists.h"
#include "OVIX.Strings.h"

#include "RTL.Variants.h"
#include "ZOL.UI.Controls.ProgressBar.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.Input.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.UI.Dialogs.Progress.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// Callers often pass Text(...).get() straight into a call. The temporary holder lives until that
// full expression ends, so the pointer must not be kept beyond it.
TInterfacePtr<IOVIXString> Text(UnicodeStringView AText)
{
    return CreateOVIXString(AText);
}

// The input dialog's handler: refuses the values that equal Refused.
class TValidator final : public TImplements<TInterfacedObject, IOVIXUIInputDialogEvents, IOVIXUIProgressDialogEvents>
{
    RTL_CLASS_INLINE(TValidator, TInterfacedObject)
public:
    TValidator() = default;
    // Notes the index first, so a refused value is recorded too. The value equal to Refused gets
    // E_FAIL, which keeps the dialog from being applied.
    HRESULT Validate(const Variant& AValue, Integer AIndex) override
    {
        Validated.push_back(AIndex);
        return AValue.AsString() == Refused ? E_FAIL : S_OK;
    }
    void OnCanceled(IInterface*) override { ++Canceled; }

    UnicodeString Refused = u"bad";
    std::vector<Integer> Validated;
    // Atomic, so the count can be raised on one thread and read on another.
    std::atomic<Integer> Canceled{0};
};

// Answers URL as the address to open.
class TURLHandler final : public TImplements<TInterfacedObject, IOVIXUIAuthDialogEvents>
{
    RTL_CLASS_INLINE(TURLHandler, TInterfacedObject)
public:
    explicit TURLHandler(UnicodeString AURL) : URL(std::move(AURL)) {}
    HRESULT ProcessAnswer(IOVIXString*, IOVIXString**) override { return S_OK; }
    // Makes a new string for each call. Detach passes its reference to the caller, who then has to
    // release it.
    HRESULT GetURL(IOVIXString** AURL) override
    {
        *AURL = CreateOVIXString(URL).Detach();
        return S_OK;
    }
    UnicodeString URL;
};

class UIDialogs : public TModalTest
{
protected:
    template <class T> static T* Dialog() { return ModalDialog<T>(); }
};

// The program's own file dialog on the fixture's folder, as there is no desktop portal here.
class UIFileDialogs : public FileDialogForm
{
protected:
    void SetUp() override
    {
        FileDialogForm::SetUp();
        // Without the bus address and the runtime directory no portal is reached. The old value is
        // copied before unsetenv, which may invalidate the pointer from getenv, and a variable
        // that was not set is kept as nullopt.
        for (const char* Variable : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            const char* Value = std::getenv(Variable);
            FSaved.emplace_back(Variable, Value ? std::optional<std::string>(Value) : std::nullopt);
            unsetenv(Variable);
        }
        // Made last, when both variables are already gone from the environment.
        Dialogs = TInterfacePtr<IOVIXUIFileDialogs>(static_cast<IOVIXUIFileDialogs*>(TOVIXUIFileDialogs::Create()));
    }
    void TearDown() override
    {
        Dialogs.Reset();
        // A saved value is set again, even an empty one; nullopt means the variable was not there,
        // so it is removed.
        for (const auto& [Variable, Value] : FSaved)
            Value ? setenv(Variable.c_str(), Value->c_str(), 1) : unsetenv(Variable.c_str());
        FileDialogForm::TearDown();
    }
    // The script must exist before ACall, which does not return until the dialog closes. Done then
    // proves that the steps were all carried out, so a dialog that closes too early fails the
    // test.
    template <class F> HRESULT Run(std::vector<std::function<void()>> ASteps, F&& ACall)
    {
        const std::unique_ptr<TScript> Script(TScript::Create(nullptr, std::move(ASteps)));
        const HRESULT Result = ACall();
        EXPECT_TRUE(Script->Done());
        return Result;
    }
    // Returns a step to be run later and does nothing yet. AName is captured as a bare pointer, so
    // it must outlive the run, as the string literals passed here do.
    std::function<void()> Choose(const char* AName)
    {
        return [this, AName] {
            ASSERT_NE(Active(), nullptr);
            Active()->NameEdit()->SetText(At(AName));
            Key(VK_RETURN);
        };
    }

    TInterfacePtr<IOVIXUIFileDialogs> Dialogs;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

} // namespace

TEST_F(UIFileDialogs, TheSaveDialogAnswersTheFirstFilterAsZeroAndSetsItsValuesOnlyAfterOK)
{
    // Name goes in as the proposal and comes out as the choice. Detach leaves the test owning one
    // reference, and the single release at the end covers whichever string Name then holds.
    IOVIXString* Name = Text(u"proposed.png").Detach();
    // Starting from 7 tells a variable left alone after Escape from one set to 0 after OK.
    Integer FilterIndex = 7;
    const HRESULT Cancelled = Run({[this] { Key(VK_ESCAPE); }}, [&] {
        return Dialogs->ExecuteSaveDialog(nullptr, Text(u"Save cover").get(), Text(SImageFilter).get(), &Name,
                                          &FilterIndex);
    });
    EXPECT_EQ(Cancelled, E_FAIL);
    EXPECT_EQ(OVIXStringToString(Name), u"proposed.png");
    EXPECT_EQ(FilterIndex, 7);

    const HRESULT Saved = Run({Choose("new.png")}, [&] {
        return Dialogs->ExecuteSaveDialog(nullptr, Text(u"Save cover").get(), Text(SImageFilter).get(), &Name,
                                          &FilterIndex);
    });
    EXPECT_EQ(Saved, S_OK);
    EXPECT_EQ(OVIXStringToString(Name), At("new.png"));
    EXPECT_EQ(FilterIndex, 0);
    Name->_Release();
}

TEST_F(UIFileDialogs, TheOpenDialogsClearTheirOutValueAndGiveTheChosenNames)
{
    IOVIXString* Name = Text(u"left over").Detach();
    // The open dialog treats Name as a pure out value and overwrites it with null without
    // releasing it. This second pointer lets the test release its own string.
    IOVIXString* Kept = Name;
    EXPECT_EQ(Run({[this] { Key(VK_ESCAPE); }},
                  [&] { return Dialogs->ExecuteOpenDialog(nullptr, nullptr, Text(SImageFilter).get(), &Name); }),
              E_FAIL);
    EXPECT_EQ(Name, nullptr);
    Kept->_Release();
    EXPECT_EQ(Run({Choose("b.png")},
                  [&] { return Dialogs->ExecuteOpenDialog(nullptr, nullptr, Text(SImageFilter).get(), &Name); }),
              S_OK);
    EXPECT_EQ(OVIXStringToString(Name), At("b.png"));
    Name->_Release();

    IOVIXObjectList* Names = nullptr;
    EXPECT_EQ(Run({Choose("a9.png")},
                  [&] { return Dialogs->ExecuteOpenDialog2(nullptr, nullptr, Text(SImageFilter).get(), &Names); }),
              S_OK);
    ASSERT_NE(Names, nullptr);
    // The second form of the call wraps even a single choice in a list, and the caller owns one
    // reference to that list.
    ASSERT_EQ(Names->GetCount(), 1);
    TInterfacePtr<IOVIXString> First;
    ASSERT_EQ(Names->GetObject(0, IOVIXString::IID, First.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(OVIXStringToString(First.get()), At("a9.png"));
    Names->_Release();
}

TEST_F(UIDialogs, TheInputDialogChecksItsCountsBeforeShowingAnything)
{
    const TInterfacePtr<IOVIXUIInputDialog> Input(static_cast<IOVIXUIInputDialog*>(TOVIXUIInputDialog::Create()));
    const TInterfacePtr<IOVIXObjectList> Prompts(TOVIXObjectListAdapter::Create());
    ASSERT_EQ(Prompts->Add(Text(u"First").get()), S_OK);
    ASSERT_EQ(Prompts->Add(Text(u"Second").get()), S_OK);
    std::vector<Variant> Values(65, Variant(u""));
    // Counted before the refused calls, so a window that one of them left behind would show in the
    // last check.
    const Integer Forms = Screen()->CustomFormCount();
    struct
    {
        IOVIXObjectList* Prompts;
        Variant* Values;
        // There are two prompts, so counts of 1, 3 and 0 disagree with them. The last two rows
        // have the right count but lack the values or the prompts.
        Integer Count;
    } const Refused[] = {{Prompts.get(), Values.data(), 1}, {Prompts.get(), Values.data(), 3},
                         {Prompts.get(), Values.data(), 0}, {Prompts.get(), nullptr, 2},
                         {nullptr, Values.data(), 2}};
    for (const auto& C : Refused)
        EXPECT_EQ(Input->Execute2(nullptr, nullptr, nullptr, C.Prompts, C.Values, C.Count), E_INVALIDARG) << C.Count;
    // More than 64 values are refused even when the prompts agree.
    const TInterfacePtr<IOVIXObjectList> Many(TOVIXObjectListAdapter::Create());
    for (Integer I = 0; I < 65; ++I) ASSERT_EQ(Many->Add(Text(u"p").get()), S_OK);
    EXPECT_EQ(Input->Execute2(nullptr, nullptr, nullptr, Many.get(), Values.data(), 65), E_INVALIDARG);
    // Values that cannot be read give E_POINTER.
    void* Closed = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A page without access gives a pointer that is not null yet faults on reading, so a null test
    // alone would not be enough to answer E_POINTER.
    ASSERT_NE(Closed, MAP_FAILED);
    EXPECT_EQ(Input->Execute2(nullptr, nullptr, nullptr, Prompts.get(), static_cast<Variant*>(Closed), 2),
              E_POINTER);
    munmap(Closed, 4096);
    EXPECT_EQ(Screen()->CustomFormCount(), Forms);
}

TEST_F(UIDialogs, TheInputDialogValidatesThroughTheHandlerAndCopiesTheValuesBack)
{
    const TInterfacePtr<IOVIXUIInputDialog> Input(static_cast<IOVIXUIInputDialog*>(TOVIXUIInputDialog::Create()));
    // Plain pointer for looking at what was recorded; Events holds the reference that keeps the
    // object alive.
    auto* Validator = TValidator::Create();
    const TInterfacePtr<IOVIXUIInputDialogEvents> Events(Validator);
    const TInterfacePtr<IOVIXObjectList> Prompts(TOVIXObjectListAdapter::Create());
    ASSERT_EQ(Prompts->Add(Text(u"Artist").get()), S_OK);
    ASSERT_EQ(Prompts->Add(Text(u"Title").get()), S_OK);
    Variant Values[2] = {Variant(u"old artist"), Variant(u"old title")};
    const HRESULT Result = RunModal(
        {[&] {
             auto* D = Dialog<TZOLInputQueryDialog>();
             ASSERT_NE(D, nullptr);
             WriteControlPng("plugin_input_dialog", Null, D);
             // Edit 1 belongs to the second prompt. Its text equals Refused, so once messages are
             // pumped the handler has answered E_FAIL and the dialog cannot be applied. Typing
             // "good" must lift that, or the Return of the next step would not end in S_OK.
             D->Edits(1)->SetText(u"bad");
             PumpMessages();
             EXPECT_FALSE(D->CanApply());
             D->Edits(1)->SetText(u"good");
             D->Edits(0)->SetText(u"new artist");
         },
         [&] { Inject(VK_RETURN); }},
        [&] { return Input->Execute2(nullptr, Text(u"Tags").get(), Events.get(), Prompts.get(), Values, 2); });
    EXPECT_EQ(Result, S_OK);
    EXPECT_EQ(Values[0].AsString(), u"new artist");
    EXPECT_EQ(Values[1].AsString(), u"good");
    EXPECT_FALSE(Validator->Validated.empty());

    // Cancelled: the values stay.
    Variant One(u"kept");
    // No handler is passed here, so the single-value form must also work without validation.
    EXPECT_EQ(RunModal({[&] { Inject(VK_ESCAPE); }},
                       [&] { return Input->Execute(nullptr, nullptr, nullptr, Text(u"Name").get(), &One); }),
              E_FAIL);
    EXPECT_EQ(One.AsString(), u"kept");
}

TEST_F(UIDialogs, TheMessageBoxAnswersTheButtonCode)
{
    const TInterfacePtr<IOVIXUIMessageDialog> Box(static_cast<IOVIXUIMessageDialog*>(TOVIXUIMessageBox::Create()));
    // No script runs here, so a call without a message text has to return by itself.
    EXPECT_EQ(Box->Execute(nullptr, nullptr, nullptr, 0), E_INVALIDARG);
    // Return presses the default button. MB_DEFBUTTON2 makes that No, whose code is 7, and the
    // added 0x40000000 must not change it; without the flag the first button, Yes, answers 6.
    const Integer No = RunModal({[&] { Inject(VK_RETURN); }}, [&] {
        return Box->Execute(nullptr, Text(u"Question").get(), Text(u"Remove the file?").get(),
                            Integer(MB_YESNO | MB_DEFBUTTON2 | 0x40000000));
    });
    EXPECT_EQ(No, 7);
    const Integer Yes = RunModal({[&] { Inject(VK_RETURN); }}, [&] {
        return Box->Execute(nullptr, Text(u"Question").get(), Text(u"Remove the file?").get(), Integer(MB_YESNO));
    });
    EXPECT_EQ(Yes, 6);
}

TEST_F(UIDialogs, TheDialogsRefuseWorkersAndTheAuthorizationDialogRefusesWhatIsNoWebAddress)
{
    const TInterfacePtr<IOVIXUIMessageDialog> Box(static_cast<IOVIXUIMessageDialog*>(TOVIXUIMessageBox::Create()));
    HRESULT FromWorker = S_OK;
    // Nothing would close a box opened from this thread, so the refusal must come before anything
    // is shown.
    std::thread([&] { FromWorker = Box->Execute(nullptr, nullptr, Text(u"x").get(), 0); }).join();
    EXPECT_EQ(FromWorker, E_ACCESSDENIED);

    const TInterfacePtr<IOVIXUIAuthDialog> Auth(static_cast<IOVIXUIAuthDialog*>(TOVIXUIAuthDialog::Create()));
    EXPECT_EQ(Auth->Execute(nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    const Integer Forms = Screen()->CustomFormCount();
    // Other schemes and an http: with nothing after it are refused as bad arguments, and the form
    // count below shows that no window stays behind.
    for (const char16_t* URL : {u"file:///etc/passwd", u"javascript:alert(1)", u"http:", u""}) {
        const TInterfacePtr<IOVIXUIAuthDialogEvents> Handler(TURLHandler::Create(URL));
        EXPECT_EQ(Auth->Execute(nullptr, nullptr, nullptr, Handler.get()), E_INVALIDARG) << UTF8Encode(URL);
    }
    EXPECT_EQ(Screen()->CustomFormCount(), Forms);
}

TEST_F(UIDialogs, TheProgressDialogIsShownOnceMovedByAWorkerAndClosed)
{
    auto* Validator = TValidator::Create();
    // The validator implements two event interfaces, each with its own IInterface base. The cast
    // names one of them, as the conversion would otherwise be ambiguous.
    const TInterfacePtr<IInterface> Events(static_cast<IOVIXUIProgressDialogEvents*>(Validator));
    auto* Adapter = TOVIXUIProgressDialog::Create(Events.get());
    const TInterfacePtr<IOVIXUIProgressDialog> Progress(static_cast<IOVIXUIProgressDialog*>(Adapter));
    // Before Show there is no window to move or close, so both calls answer E_UNEXPECTED.
    EXPECT_EQ(Progress->Progress(1, 2, nullptr), E_UNEXPECTED);
    EXPECT_EQ(Progress->Close(), E_UNEXPECTED);
    ASSERT_EQ(Progress->SetValueAsObject(1, Text(u"Scanning").get()), S_OK);
    ASSERT_EQ(Progress->SetValueAsObject(2, Text(u"Reading the folders").get()), S_OK);
    ASSERT_EQ(Progress->Show(), S_OK);
    TZOLProgressDialog* Window = Adapter->Form();
    ASSERT_NE(Window, nullptr);
    // A second Show is refused and must leave the first window in place.
    EXPECT_EQ(Progress->Show(), E_UNEXPECTED);
    EXPECT_EQ(Adapter->Form(), Window);
    EXPECT_EQ(Window->Caption(), u"Scanning");

    std::atomic<bool> Done = false;
    HRESULT FromWorker = E_FAIL;
    std::thread Worker([&] {
        FromWorker = Progress->Progress(25, 100, Text(u"Folder 1 of 4").get());
        // Set after FromWorker, so the result is written by the time the loop below ends. The main
        // thread pumps until then, which lets work handed over by the worker's call run here;
        // joining at once would leave such work waiting.
        Done = true;
    });
    while (!Done) PumpMessages();
    Worker.join();
    EXPECT_EQ(FromWorker, S_OK);
    EXPECT_FLOAT_EQ(Window->ProgressBar()->Progress(), 25.0f);
    PumpMessages();
    WriteControlPng("plugin_progress_dialog", Null, Window);

    TControl* Cancel = Window->CancelButton();
    // Clicks the middle of the button. The position is converted to screen coordinates first, and
    // the click takes effect when messages are pumped.
    Null->Click(TMouseButton::mbLeft, Cancel->ClientToScreen({Cancel->Width() / 2, Cancel->Height() / 2}));
    PumpMessages();
    // Cancel just reports to the handler and leaves the window up: the Close that follows still
    // finds one, as it answers S_OK and not E_UNEXPECTED.
    EXPECT_EQ(Validator->Canceled, 1);
    ASSERT_EQ(Progress->Close(), S_OK);
    EXPECT_EQ(Adapter->Form(), nullptr);
    PumpMessages();
    // Shown again, then closed by the object's end.
    ASSERT_EQ(Progress->Show(), S_OK);
    EXPECT_NE(Adapter->Form(), nullptr);
}
