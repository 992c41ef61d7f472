/*
 * Tests a set of general helpers: format settings, the three-state boolean, version comparison,
 * library loading, interface queries, last-error conversion and the Safe wrappers that swallow
 * exceptions. TThing is the counted object behind the interface and Safe tests, and its flags make
 * it raise on demand. Error modes, the last error and the release counter outlive a single test,
 * so the tests that depend on them set a known value first.
 */
#include "ZOL.Utils.Common.h"

#include "OS.Process.h"
#include "RTL.Exceptions.h"
#include "RTL.FloatFormat.h"
#include "RTL.Format.h"
#include "RTL.Strings.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

// TThing does not implement this interface, so asking a TThing for it has to fail.
struct IUnrelated : public IInterface
{
    RTL_INTERFACE(IUnrelated, IInterface, "{6A0E5D1B-3C47-4F2A-9B8E-1D2C3B4A5F60}")
};

// The count lives outside the object so that it can be read whatever happens to the object. It is
// returned by reference so that a test can reset it.
int& ReleaseCalls()
{
    static int Count = 0;
    return Count;
}

// A counted object behind IObject; its last release raises, as a faulty destructor chain might.
class TThing : public TImplements<TInterfacedObject, IObject>
{
    RTL_CLASS(TThing, TInterfacedObject)
public:
    TObject* GetObject() override { return this; }
    // Two objects are equal when their classes are the same, so separate TThing instances compare
    // equal. A null argument raises, which gives Safe::Equals an exception to absorb.
    bool Equals(const TObject* Obj) const override
    {
        if (!Obj) throw EInvalidOperation(UnicodeString(u"no object"));
        return Obj->ClassType() == ClassType();
    }
    UnicodeString ToString() const override
    {
        if (FRaiseInToString) throw EInvalidOperation(UnicodeString(u"no text"));
        return u"thing";
    }
    // The call is counted before anything can raise. The exception leaves before the inherited
    // release runs, so the reference count stays at 1 and the object survives for the test to
    // inspect and free.
    Integer _Release() override
    {
        ++ReleaseCalls();
        if (FRaiseOnLastRelease && RefCount() == 1) throw EInvalidOperation(UnicodeString(u"release"));
        return TImplements::_Release();
    }

    bool FRaiseInToString = false;
    bool FRaiseOnLastRelease = false;
};

} // namespace

RTL_REGISTER_CLASS(TThing);

namespace {

// The settings are one shared object, as the equal addresses show, so a reference to them may be
// kept.
TEST(InvariantFormatSettings, IndependentOfTheUserLocale)
{
    const TFormatSettings& S = InvariantFormatSettings();
    EXPECT_EQ(S.DecimalSeparator, u'.');
    EXPECT_EQ(&S, &InvariantFormatSettings());
    EXPECT_EQ(FloatToStr(0.25, S), u"0.25");
}

// The byte values and the size of one byte are pinned here, so reordering the enumerators breaks
// this test. Default hands back the caller's fallback, while False and True ignore it.
TEST(TZOLBoolean, ThreeStatesAndTheirBytes)
{
    static_assert(sizeof(TZOLBoolean) == 1);
    EXPECT_EQ(Byte(TZOLBoolean::Default), 0);
    EXPECT_EQ(Byte(TZOLBoolean::False), 1);
    EXPECT_EQ(Byte(TZOLBoolean::True), 2);
    for (bool Default : {false, true}) {
        EXPECT_EQ(TZOLBooleanToBoolean(TZOLBoolean::Default, Default), Default);
        EXPECT_FALSE(TZOLBooleanToBoolean(TZOLBoolean::False, Default));
        EXPECT_TRUE(TZOLBooleanToBoolean(TZOLBoolean::True, Default));
    }
    EXPECT_EQ(BooleanToTZOLBoolean(true), TZOLBoolean::True);
    EXPECT_EQ(BooleanToTZOLBoolean(false), TZOLBoolean::False);
}

TEST(OSVersionChecks, CompareMajorThenMinorThenBuild)
{
    TOSVersion V;
    V.Major = 10;
    V.Minor = 0;
    V.Build = 19045;
    struct Case
    {
        Integer Major, Minor, Build;
        bool Expected;
    };
    // The first differing number decides. Against 10.0.19045, a request for 6.3.99999 passes on
    // the major number alone and its large build is never weighed, while 10.1 fails on the minor
    // number. A build of -1 accepts any build, since 19045 is above it.
    const Case Cases[] = {
        {10, 0, -1, true},  {10, 0, 22000, false}, {10, 0, 19045, true}, {6, 3, 99999, true},
        {11, 0, -1, false}, {10, 1, -1, false},    {9, 9, 0, true},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(IsWinVersionOrLater(V, C.Major, C.Minor, C.Build), C.Expected)
            << C.Major << "." << C.Minor << "." << C.Build;
    V.Build = 22631;
    EXPECT_TRUE(IsWinVersionOrLater(V, 10, 0, 22000));
}

TEST(OSVersionText, ProductNameAndNumbersWithoutWineOrArm)
{
    const TOSVersion& V = OSVersion();
    EXPECT_FALSE(IsWine());
    EXPECT_FALSE(TZOLProcess::IsArm());
    EXPECT_EQ(zoGetOSVersionText(), V.Name + Format(u" / %d.%d.%d", {V.Major, V.Minor, V.Build}));
    // The text is handed out by reference to one object, so repeated calls return the same
    // address.
    EXPECT_EQ(&zoGetOSVersionText(), &zoGetOSVersionText());
}

class LibraryLoading : public TTestFolder
{
protected:
    // Returns the full path of the new file, ready to be passed to the loader.
    UnicodeString WriteFile(std::string_view AName, std::string_view ABytes) const
    {
        Put(AName, ABytes);
        return At(AName);
    }
};

// AllFound lets a whole table of functions be resolved with one check at the end. A failed lookup
// clears it and a later success does not set it again, as "tan" shows, so the caller must start it
// at true. A successful load also empties an old error text.
TEST_F(LibraryLoading, ResolvesATableWithOneFlag)
{
    UnicodeString Error = u"stale";
    HMODULE Module = zoLoadLibrary(u"libm.so.6", &Error);
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(Error, u"");
    bool AllFound = true;
    EXPECT_NE(zoGetProcAddress(Module, "cos", AllFound), nullptr);
    EXPECT_NE(zoGetProcAddress(Module, "sin", AllFound), nullptr);
    EXPECT_TRUE(AllFound);
    EXPECT_EQ(zoGetProcAddress(Module, "no_such_function", AllFound), nullptr);
    EXPECT_FALSE(AllFound);
    EXPECT_NE(zoGetProcAddress(Module, "tan", AllFound), nullptr);
    EXPECT_FALSE(AllFound);
    zoFreeLibrary(Module);
    EXPECT_EQ(Module, nullptr);
    // Freeing sets the handle to null, and a second call with that null handle is accepted.
    zoFreeLibrary(Module);
}

TEST_F(LibraryLoading, AWrongLibraryIsNamedWithoutItsFolder)
{
    // An ELF header of a 32-bit library.
    std::string Elf32("\x7F"
                      "ELF\x01\x01\x01",
                      7);
    // The text above is split after \x7F because a hex escape takes in every hex digit that
    // follows, and the E of "ELF" is one. The length of 7 counts 1 + 3 + 3 bytes, and the rest of
    // the 64 bytes is filled with zeros.
    Elf32.resize(64, '\0');
    Elf32[16] = 3;
    const UnicodeString Path = WriteFile("lib32.so", Elf32);
    const UnicodeString Folder = UTF8ToString(FRoot.string());
    // Loading must leave the working directory and the thread's error mode as they were, so both
    // are known before the call and compared after it.
    const auto WorkingDirectory = std::filesystem::current_path();
    zoSetErrorMode(0);

    UnicodeString Error;
    EXPECT_EQ(zoLoadLibrary(Path, &Error), nullptr);
    // The message has to name the file and the reason but not the folder it lies in. The strings
    // are printed through PrintToString when a check fails.
    EXPECT_NE(Error.find(u"lib32.so"), UnicodeString::npos) << testing::PrintToString(Error);
    EXPECT_NE(Error.find(u"ELFCLASS32"), UnicodeString::npos) << testing::PrintToString(Error);
    EXPECT_EQ(Error.find(Folder), UnicodeString::npos) << testing::PrintToString(Error);
    EXPECT_EQ(std::filesystem::current_path(), WorkingDirectory);
    EXPECT_EQ(GetThreadErrorMode(), 0u);

    // The error argument may be left out, and a file that is no library gives null instead of an
    // exception.
    EXPECT_EQ(zoLoadLibrary(WriteFile("text.so", "not a library")), nullptr);
}

TEST(ErrorMode, ReturnsThePreviousMode)
{
    // The first call only sets a known state, so its result is ignored. The last one puts the mode
    // back to 0 for the tests that follow.
    zoSetErrorMode(0);
    EXPECT_EQ(zoSetErrorMode(SEM_FAILCRITICALERRORS), 0u);
    EXPECT_EQ(zoSetErrorMode(0), SEM_FAILCRITICALERRORS);
}

TEST(InterfaceHelpers, SupportsAndQueryInterface)
{
    TInterfacePtr<IObject> Thing(TThing::Create());
    // Found and Unrelated own a reference after a successful query and are set to null after a
    // failed one. Found still holds the object when it is passed with a null source, which shows
    // that the old value is dropped.
    TInterfacePtr<IObject> Found;
    EXPECT_TRUE(zoSupports(Thing.get(), Found));
    EXPECT_EQ(Found.get(), Thing.get());
    TInterfacePtr<IUnrelated> Unrelated;
    EXPECT_FALSE(zoSupports(Thing.get(), Unrelated));
    EXPECT_EQ(Unrelated, nullptr);
    EXPECT_FALSE(zoSupports(nullptr, Found));
    EXPECT_EQ(Found, nullptr);

    TObject* Object = Thing->GetObject();
    EXPECT_TRUE(zoSupportsObject(Object, Found));
    EXPECT_FALSE(zoSupportsObject(Object, Unrelated));
    EXPECT_FALSE(zoSupportsObject(nullptr, Found));

    // Raw starts as a non-null address so that the check for null proves the failed query wrote to
    // it.
    void* Raw = &Raw;
    EXPECT_EQ(zoQueryInterface(nullptr, IObject::IID, &Raw), E_NOINTERFACE);
    EXPECT_EQ(Raw, nullptr);
    EXPECT_EQ(zoQueryInterface(Thing.get(), IUnrelated::IID, &Raw), E_NOINTERFACE);
    EXPECT_EQ(zoQueryInterface(Thing.get(), IObject::IID, &Raw), S_OK);
    // A successful query through a raw pointer hands over a reference that no smart pointer owns,
    // so it is released by hand. Without this the object would never be freed.
    static_cast<IObject*>(Raw)->_Release();
    // A null object gives E_HANDLE here, while a null interface passed to zoQueryInterface gives
    // E_NOINTERFACE.
    EXPECT_EQ(zoObjectQueryInterface(nullptr, IObject::IID, &Raw), E_HANDLE);
    EXPECT_EQ(zoObjectQueryInterface(Object, IUnrelated::IID, &Raw), E_NOINTERFACE);
    EXPECT_EQ(zoObjectQueryInterface(Object, IObject::IID, &Raw), S_OK);
    static_cast<IObject*>(Raw)->_Release();

    EXPECT_TRUE(Failed(E_FAIL));
    EXPECT_TRUE(Succeeded(S_FALSE));
}

TEST(InterfaceHelpers, GuidTextsAreNewAndBraced)
{
    const UnicodeString A = zoCreateGUIDString(), B = zoCreateGUIDString();
    // The 38 characters are 32 hex digits, 4 hyphens and 2 braces. Converting the text to a GUID
    // and back must give the same text, which also fixes the case of the digits.
    EXPECT_EQ(A.size(), 38u);
    EXPECT_EQ(A.front(), u'{');
    EXPECT_EQ(A.back(), u'}');
    EXPECT_NE(A, B);
    EXPECT_EQ(GUIDToString(StringToGUID(A)), A);
}

TEST(LastError, AsHResult)
{
    // An error code of 0 still becomes E_FAIL, so a caller reporting a failure never gets a
    // success code. Other codes keep their low 16 bits under 0x8007: 5 gives 0x80070005, and
    // 0x12345 loses its leading 1 and gives 0x80072345.
    SetLastError(0);
    EXPECT_EQ(zoGetLastErrorHResult(), E_FAIL);
    SetLastError(5);
    EXPECT_EQ(zoGetLastErrorHResult(), HRESULT(0x80070005u));
    SetLastError(0x12345);
    EXPECT_EQ(zoGetLastErrorHResult(), HRESULT(0x80072345u));
}

TEST(Safe, CallsThatNeverRaise)
{
    TThing* Thing = TThing::Create();
    TThing* Other = TThing::Create();
    EXPECT_TRUE(Safe::Equals(Thing, Thing));
    EXPECT_TRUE(Safe::Equals(Thing, Other));
    EXPECT_FALSE(Safe::Equals(Thing, nullptr)); // Equals raises
    // A null on one side gives false without a call on the null object, and two nulls count as
    // equal.
    EXPECT_FALSE(Safe::Equals(nullptr, Thing));
    EXPECT_TRUE(Safe::Equals(nullptr, nullptr));

    EXPECT_EQ(Safe::ToString(Thing), u"thing");
    // From here ToString raises, and the wrapper turns that into an empty string, the same result
    // as for a null object.
    Thing->FRaiseInToString = true;
    EXPECT_EQ(Safe::ToString(Thing), u"");
    EXPECT_EQ(Safe::ToString(nullptr), u"");

    int Calls = 0;
    Safe::Call(std::function<void()>([&] { ++Calls; }));
    Safe::Call(std::function<void()>([&] { throw EInvalidOperation(UnicodeString(u"x")); }));
    // An empty std::function raises bad_function_call when invoked, so the wrapper must cope with
    // it too. Calls stays at 1 because only the first function increments it.
    Safe::Call(std::function<void()>());
    EXPECT_EQ(Calls, 1);

    // Clear sets the variable to null without destroying the object. Other still points to it and
    // deletes it below.
    TObject* Dying = Other;
    Safe::Clear(Dying);
    EXPECT_EQ(Dying, nullptr);
    delete Thing;
    delete Other;
}

TEST(Safe, ReleaseClearsEvenWhenTheReleaseRaises)
{
    TThing* Thing = TThing::Create();
    Thing->FRaiseOnLastRelease = true;
    TInterfacePtr<IObject> Ref(Thing);
    // The counter is static, so calls from earlier tests have to be wiped before counting.
    ReleaseCalls() = 0;
    Safe::Release(Ref);
    EXPECT_EQ(Ref, nullptr);
    EXPECT_EQ(ReleaseCalls(), 2); // the variable's own, then the last one, which raised
    // The first release takes the count from 2 to 1. The second finds it at 1 and raises before
    // decrementing, so one reference is left, and it is given back below once the flag is off.
    EXPECT_EQ(Thing->RefCount(), 1);
    Thing->FRaiseOnLastRelease = false;
    Thing->_Release();

    TInterfacePtr<IObject> Kept(TThing::Create());
    // Both variables hold a reference, so the count is 2. Clear nulls its variable without
    // releasing, and without the manual _Release below the object would outlive Kept.
    TInterfacePtr<IObject> Cleared = Kept;
    Safe::Clear(Cleared);
    EXPECT_EQ(Cleared, nullptr);
    Kept->_Release(); // the reference Clear left behind
}

TEST(ProcessHelpers, HexErrorsAndMemory)
{
    // The text is padded to 16 digits, the full width of 64 bits, whatever the value.
    EXPECT_EQ(zoPointerToHex(UInt64(0xABCDEF)), u"0000000000ABCDEF");
    EXPECT_EQ(zoPointerToHex(UInt64(-1)), u"FFFFFFFFFFFFFFFF");
    SetLastError(ENOENT);
    EXPECT_EQ(zoGetLastErrorText(), SysErrorMessage(ENOENT));

    char Buffer[4] = {1, 2, 3, 4};
    // Three of the four bytes are cleared. The untouched 4 at the end shows that nothing is
    // written past the given length.
    zoZeroMemory(Buffer, 3);
    EXPECT_EQ(Buffer[2], 0);
    EXPECT_EQ(Buffer[3], 4);
    void* Block = std::malloc(16);
    FreeMemAndNil(Block);
    EXPECT_EQ(Block, nullptr);
}

} // namespace
