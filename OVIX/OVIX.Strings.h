#pragma once

// The string object of the plug-in API and the conversions of string objects to the program's strings.

#include "OVIX.API.h"

#include "RTL.Strings.h"
#include "ZOL.Classes.h"
#include "ZOL.Threading.h"

#include <atomic>

class TZOLStringList;

// Direct access to the text of the program's own string objects.
struct IOVIXStringInternal : public IInterface
{
    RTL_INTERFACE(IOVIXStringInternal, IInterface, IID_IOVIXStringInternal)
    virtual void GetText(UnicodeString& AText) = 0;
    virtual void SetText(const UnicodeString& AText) = 0;
};

// A text that may be shared between threads: every method but GetData holds the object's lock. The hash
// is lookup3 of the text's UTF-8 bytes, computed on demand (0 means not computed) and cleared by every
// change. Texts from the caller are copied once, before the lock, through the checked reader of the
// helper layer. No exception leaves a method: those with a plain result answer 0.
class TOVIXStringAdapter final
    : public TImplements<TZOLInterfacedObject, IOVIXStringInternal, IOVIXString, IOVIXHashCode>
{
    RTL_CLASS(TOVIXStringAdapter, TZOLInterfacedObject)
public:
    explicit TOVIXStringAdapter(UnicodeString AText = {});

    // IOVIXString
    HRESULT GetChar(Integer AIndex, Char* AChar) override;
    const Char* GetData() override;
    Integer GetLength() override;
    Integer GetHashCode() override;
    HRESULT SetChar(Integer AIndex, Char AChar) override;
    HRESULT SetData(const Char* AChars, Integer ACharsCount) override;
    HRESULT Add(IOVIXString* S) override;
    HRESULT Add2(const Char* AChars, Integer ACharsCount) override;
    HRESULT ChangeCase(Integer AMode) override;
    HRESULT Clone(IOVIXString** S) override;
    HRESULT Compare(IOVIXString* S, Integer* AResult, bool AIgnoreCase) override;
    HRESULT Compare2(const Char* AChars, Integer ACharsCount, Integer* AResult, bool AIgnoreCase) override;
    HRESULT Delete(Integer AIndex, Integer ACount) override;
    HRESULT Find(IOVIXString* S, Integer* AIndex, Integer AFlags, Integer AStartFromIndex) override;
    HRESULT Find2(const Char* AChars, Integer ACharsCount, Integer* AIndex, Integer AFlags,
                  Integer AStartFromIndex) override;
    HRESULT Insert(Integer AIndex, IOVIXString* S) override;
    HRESULT Insert2(Integer AIndex, const Char* AChars, Integer ACharsCount) override;
    HRESULT Replace(IOVIXString* AOldPattern, IOVIXString* ANewPattern, Integer AFlags) override;
    HRESULT Replace2(const Char* AOldChars, Integer AOldCount, const Char* ANewChars, Integer ANewCount,
                     Integer AFlags) override;
    HRESULT SubString(Integer AIndex, Integer ACount, IOVIXString** S) override;

    // IOVIXHashCode (GetHashCode is shared with IOVIXString)
    void Recalculate() override;

    // IOVIXStringInternal
    void GetText(UnicodeString& AText) override;
    void SetText(const UnicodeString& AText) override;

private:
    // Runs AEdit on the text under the lock, clearing the hash, inside the exception barrier.
    template <class TEdit> HRESULT Edit(TEdit&& AEdit);
    HRESULT CompareWith(UnicodeStringView AOther, Integer* AResult, bool AIgnoreCase);
    HRESULT FindText(UnicodeStringView APattern, Integer* AIndex, Integer AFlags, Integer AStartFromIndex);
    HRESULT InsertText(Integer AIndex, UnicodeStringView AText);
    HRESULT ReplaceText(UnicodeStringView AOld, UnicodeStringView ANew, Integer AFlags);

    UnicodeString FText;
    std::atomic<Cardinal> FHash{0};
    TZOLCriticalSection FLock;
};

// The text of a string object: nil gives "" and true; the program's own objects give their text, other
// string objects their characters (read through the checked reader); anything else gives "" and false.
[[nodiscard]] bool TryOVIXStringToString(IInterface* AIntf, UnicodeString& AText);
// The text, "" when it is no string.
[[nodiscard]] UnicodeString OVIXStringToString(IInterface* AIntf);
// TryOVIXStringToString with AResult S_OK, or E_INVALIDARG when it is no string.
[[nodiscard]] bool TryStringParam(IInterface* AIntf, UnicodeString& AText, HRESULT& AResult);
// The same, with AText := ADefault when it is no string.
void StringParamOrDefault(IInterface* AIntf, const UnicodeString& ADefault, UnicodeString& AText,
                          HRESULT& AResult);
// A new list (the caller frees it) with the texts of the items of AList that are strings, in order.
[[nodiscard]] TZOLStringList* ObjectListToStrings(IOVIXObjectList* AList);
