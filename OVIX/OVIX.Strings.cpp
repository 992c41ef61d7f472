#include "OVIX.Strings.h"

#include "OVIX.API.Helpers.h"

#include "RTL.Locale.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Hashes.h"
#include "ZOL.Utils.Strings.h"

#include <unicode/ustring.h>

#include <array>
#include <memory>

RTL_DEFINE_CLASS(TOVIXStringAdapter);

namespace {

constexpr Integer ChangeCaseLower = 1;
constexpr Integer ChangeCaseUpper = 2;
constexpr Integer ChangeCaseWords = 3;
constexpr Integer ChangeCaseSentence = 4;
constexpr Integer FindIgnoreCase = 1;
constexpr Integer FindWholeWords = 2;

// ICU's full case mapping in the user's locale; the length may change ("ß" upper-cases to "SS").
UnicodeString MapCase(const UnicodeString& S, bool AUpper)
{
    using TMap = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);
    const TMap Map = AUpper ? TMap(u_strToUpper) : TMap(u_strToLower);
    const char* Locale = UserLocaleName().c_str();
    UnicodeString Result(S.size(), u'\0');
    UErrorCode Error = U_ZERO_ERROR;
    int32_t Length = Map(Result.data(), int32_t(Result.size()), S.data(), int32_t(S.size()), Locale, &Error);
    if (Error == U_BUFFER_OVERFLOW_ERROR) {
        Result.resize(size_t(Length));
        Error = U_ZERO_ERROR;
        Length = Map(Result.data(), Length, S.data(), int32_t(S.size()), Locale, &Error);
    }
    if (U_FAILURE(Error)) return S;
    Result.resize(size_t(Length));
    return Result;
}

// Lower case with the first character that has another upper-case form upper-cased.
UnicodeString SentenceCase(const UnicodeString& S)
{
    UnicodeString Result = MapCase(S, false);
    for (Char& C : Result) {
        const Char Upper = zoCharUpper(C);
        if (Upper != C) {
            C = Upper;
            break;
        }
    }
    return Result;
}

// lookup3 of the UTF-8 bytes; texts of up to 1 KiB convert on the stack.
Cardinal HashOf(const UnicodeString& S)
{
    std::array<char, 3 * 1024> Stack;
    std::unique_ptr<char[]> Heap;
    char* Buffer = Stack.data();
    const size_t Capacity = S.size() * 3;
    if (Capacity > Stack.size()) {
        Heap = std::make_unique<char[]>(Capacity);
        Buffer = Heap.get();
    }
    int32_t Length = 0;
    UErrorCode Error = U_ZERO_ERROR;
    u_strToUTF8WithSub(Buffer, int32_t(std::max(Capacity, size_t(1))), &Length, S.data(), int32_t(S.size()),
                       0xFFFD, nullptr, &Error);
    TZOLHashState State;
    TZOLHashBobJenkins::Initialize(State);
    TZOLHashBobJenkins::Update(State, Buffer, Cardinal(Length));
    return Cardinal(State);
}

} // namespace

TOVIXStringAdapter::TOVIXStringAdapter(UnicodeString AText)
    : FText(std::move(AText)), FLock(this, u"OVIXString")
{}

template <class TEdit> HRESULT TOVIXStringAdapter::Edit(TEdit&& AEdit)
{
    return ApiBarrier([&] {
        TZOLSectionLock Lock(FLock);
        // Cleared first, so that an edit that fails half-way leaves no stale hash.
        FHash = 0;
        return AEdit(FText);
    });
}

// ---- IOVIXString ----

HRESULT TOVIXStringAdapter::GetChar(Integer AIndex, Char* AChar)
{
    if (!AChar) return E_INVALIDARG;
    return ApiBarrier([&] {
        TZOLSectionLock Lock(FLock);
        if (AIndex < 0 || size_t(AIndex) >= FText.size()) return E_INVALIDARG;
        *AChar = FText[size_t(AIndex)];
        return S_OK;
    });
}

const Char* TOVIXStringAdapter::GetData()
{
    return FText.c_str();
}

Integer TOVIXStringAdapter::GetLength()
{
    return ApiBarrier(
        [&] {
            TZOLSectionLock Lock(FLock);
            return Integer(FText.size());
        },
        0);
}

Integer TOVIXStringAdapter::GetHashCode()
{
    return ApiBarrier(
        [&] {
            TZOLSectionLock Lock(FLock);
            if (FHash == 0) FHash = HashOf(FText);
            return Integer(FHash.load());
        },
        0);
}

HRESULT TOVIXStringAdapter::SetChar(Integer AIndex, Char AChar)
{
    return Edit([&](UnicodeString& AText) {
        if (AIndex < 0 || size_t(AIndex) >= AText.size()) return E_INVALIDARG;
        AText[size_t(AIndex)] = AChar;
        return S_OK;
    });
}

HRESULT TOVIXStringAdapter::SetData(const Char* AChars, Integer ACharsCount)
{
    return ApiBarrier([&] {
        UnicodeString Text;
        const HRESULT Result = ReadTextParam(AChars, ACharsCount, Text);
        if (ApiFailed(Result)) return Result;
        return Edit([&](UnicodeString& AText) {
            AText = std::move(Text);
            return S_OK;
        });
    });
}

HRESULT TOVIXStringAdapter::Add(IOVIXString* S)
{
    return ApiBarrier([&] {
        const UnicodeString Text = OVIXStringToString(S);
        return Edit([&](UnicodeString& AText) {
            AText += Text;
            return S_OK;
        });
    });
}

HRESULT TOVIXStringAdapter::Add2(const Char* AChars, Integer ACharsCount)
{
    return ApiBarrier([&] {
        UnicodeString Text;
        const HRESULT Result = ReadTextParam(AChars, ACharsCount, Text);
        if (ApiFailed(Result)) return Result;
        return Edit([&](UnicodeString& AText) {
            AText += Text;
            return S_OK;
        });
    });
}

HRESULT TOVIXStringAdapter::ChangeCase(Integer AMode)
{
    return Edit([&](UnicodeString& AText) {
        switch (AMode) {
        case ChangeCaseLower:
        case ChangeCaseUpper:
            AText = MapCase(AText, AMode == ChangeCaseUpper);
            return S_OK;
        case ChangeCaseWords:
            AText = zoCapitalizeWords(AText, false);
            return S_OK;
        case ChangeCaseSentence:
            AText = SentenceCase(AText);
            return S_OK;
        default:
            return E_INVALIDARG;
        }
    });
}

HRESULT TOVIXStringAdapter::Clone(IOVIXString** S)
{
    if (!S) return E_INVALIDARG;
    *S = nullptr;
    return ApiBarrier([&] {
        UnicodeString Text;
        GetText(Text);
        TInterfacePtr<IOVIXString> Copy(TOVIXStringAdapter::Create(std::move(Text)));
        Copy->_AddRef();
        *S = Copy.get();
        return S_OK;
    });
}

HRESULT TOVIXStringAdapter::CompareWith(UnicodeStringView AOther, Integer* AResult, bool AIgnoreCase)
{
    if (!AResult) return E_INVALIDARG;
    TZOLSectionLock Lock(FLock);
    *AResult = zoCompareStrings(FText, AOther, AIgnoreCase);
    return S_OK;
}

HRESULT TOVIXStringAdapter::Compare(IOVIXString* S, Integer* AResult, bool AIgnoreCase)
{
    return ApiBarrier([&] {
        auto* Own = dynamic_cast<TOVIXStringAdapter*>(S);
        if (!Own || Own == this) return CompareWith(OVIXStringToString(S), AResult, AIgnoreCase);
        // Two of our own compare in place, their locks taken in the order of their addresses.
        if (!AResult) return E_INVALIDARG;
        TZOLSectionLock First(this < Own ? FLock : Own->FLock);
        TZOLSectionLock Second(this < Own ? Own->FLock : FLock);
        *AResult = zoCompareStrings(FText, Own->FText, AIgnoreCase);
        return S_OK;
    });
}

HRESULT TOVIXStringAdapter::Compare2(const Char* AChars, Integer ACharsCount, Integer* AResult,
                                     bool AIgnoreCase)
{
    return ApiBarrier([&] {
        UnicodeString Text;
        const HRESULT Result = ReadTextParam(AChars, ACharsCount, Text);
        return ApiFailed(Result) ? Result : CompareWith(Text, AResult, AIgnoreCase);
    });
}

HRESULT TOVIXStringAdapter::Delete(Integer AIndex, Integer ACount)
{
    return Edit([&](UnicodeString& AText) {
        if (AIndex < 0 || ACount < 0) return E_INVALIDARG;
        if (size_t(AIndex) < AText.size()) AText.erase(size_t(AIndex), size_t(ACount));
        return S_OK;
    });
}

HRESULT TOVIXStringAdapter::FindText(UnicodeStringView APattern, Integer* AIndex, Integer AFlags,
                                     Integer AStartFromIndex)
{
    if (!AIndex) return E_INVALIDARG;
    TZOLSectionLock Lock(FLock);
    *AIndex = zoFindText(APattern, FText, AFlags & FindIgnoreCase, AFlags & FindWholeWords,
                         std::max(AStartFromIndex, 0));
    return S_OK;
}

HRESULT TOVIXStringAdapter::Find(IOVIXString* S, Integer* AIndex, Integer AFlags, Integer AStartFromIndex)
{
    return ApiBarrier([&] { return FindText(OVIXStringToString(S), AIndex, AFlags, AStartFromIndex); });
}

HRESULT TOVIXStringAdapter::Find2(const Char* AChars, Integer ACharsCount, Integer* AIndex, Integer AFlags,
                                  Integer AStartFromIndex)
{
    return ApiBarrier([&] {
        UnicodeString Pattern;
        const HRESULT Result = ReadTextParam(AChars, ACharsCount, Pattern);
        return ApiFailed(Result) ? Result : FindText(Pattern, AIndex, AFlags, AStartFromIndex);
    });
}

HRESULT TOVIXStringAdapter::InsertText(Integer AIndex, UnicodeStringView AText)
{
    return Edit([&](UnicodeString& AOwn) {
        if (AIndex < 0) return E_INVALIDARG;
        AOwn.insert(std::min(size_t(AIndex), AOwn.size()), AText);
        return S_OK;
    });
}

HRESULT TOVIXStringAdapter::Insert(Integer AIndex, IOVIXString* S)
{
    return ApiBarrier([&] { return InsertText(AIndex, OVIXStringToString(S)); });
}

HRESULT TOVIXStringAdapter::Insert2(Integer AIndex, const Char* AChars, Integer ACharsCount)
{
    return ApiBarrier([&] {
        UnicodeString Text;
        const HRESULT Result = ReadTextParam(AChars, ACharsCount, Text);
        return ApiFailed(Result) ? Result : InsertText(AIndex, Text);
    });
}

HRESULT TOVIXStringAdapter::ReplaceText(UnicodeStringView AOld, UnicodeStringView ANew, Integer AFlags)
{
    return Edit([&](UnicodeString& AText) {
        AText = zoStringReplace(AText, AOld, ANew, AFlags & FindIgnoreCase, AFlags & FindWholeWords);
        return S_OK;
    });
}

HRESULT TOVIXStringAdapter::Replace(IOVIXString* AOldPattern, IOVIXString* ANewPattern, Integer AFlags)
{
    return ApiBarrier([&] {
        return ReplaceText(OVIXStringToString(AOldPattern), OVIXStringToString(ANewPattern), AFlags);
    });
}

HRESULT TOVIXStringAdapter::Replace2(const Char* AOldChars, Integer AOldCount, const Char* ANewChars,
                                     Integer ANewCount, Integer AFlags)
{
    return ApiBarrier([&] {
        UnicodeString Old, New;
        HRESULT Result = ReadTextParam(AOldChars, AOldCount, Old);
        if (ApiSucceeded(Result)) Result = ReadTextParam(ANewChars, ANewCount, New);
        return ApiFailed(Result) ? Result : ReplaceText(Old, New, AFlags);
    });
}

HRESULT TOVIXStringAdapter::SubString(Integer AIndex, Integer ACount, IOVIXString** S)
{
    if (!S) return E_INVALIDARG;
    *S = nullptr;
    if (AIndex < 0 || ACount < 0) return E_INVALIDARG;
    return ApiBarrier([&] {
        UnicodeString Part;
        {
            TZOLSectionLock Lock(FLock);
            if (size_t(AIndex) < FText.size()) Part = FText.substr(size_t(AIndex), size_t(ACount));
        }
        TInterfacePtr<IOVIXString> Result(TOVIXStringAdapter::Create(std::move(Part)));
        Result->_AddRef();
        *S = Result.get();
        return S_OK;
    });
}

// ---- IOVIXHashCode ----

void TOVIXStringAdapter::Recalculate()
{
    FHash = 0;
}

// ---- IOVIXStringInternal ----

void TOVIXStringAdapter::GetText(UnicodeString& AText)
{
    TZOLSectionLock Lock(FLock);
    AText = FText;
}

void TOVIXStringAdapter::SetText(const UnicodeString& AText)
{
    TZOLSectionLock Lock(FLock);
    FText = AText;
    FHash = 0;
}

// ---- Conversions ----

bool TryOVIXStringToString(IInterface* AIntf, UnicodeString& AText)
{
    AText.clear();
    if (!AIntf) return true;
    TInterfacePtr<IOVIXStringInternal> Internal;
    if (Supports(AIntf, Internal)) {
        Internal->GetText(AText);
        return true;
    }
    TInterfacePtr<IOVIXString> S;
    if (!Supports(AIntf, S)) return false;
    const Integer Length = S->GetLength();
    if (Length > 0 && ApiFailed(ReadTextParam(S->GetData(), Length, AText))) AText.clear();
    return true;
}

UnicodeString OVIXStringToString(IInterface* AIntf)
{
    UnicodeString Text;
    return TryOVIXStringToString(AIntf, Text) ? Text : UnicodeString();
}

bool TryStringParam(IInterface* AIntf, UnicodeString& AText, HRESULT& AResult)
{
    const bool IsString = TryOVIXStringToString(AIntf, AText);
    AResult = IsString ? S_OK : E_INVALIDARG;
    return IsString;
}

void StringParamOrDefault(IInterface* AIntf, const UnicodeString& ADefault, UnicodeString& AText,
                          HRESULT& AResult)
{
    if (!TryStringParam(AIntf, AText, AResult)) AText = ADefault;
}

TZOLStringList* ObjectListToStrings(IOVIXObjectList* AList)
{
    std::unique_ptr<TZOLStringList> Result(TZOLStringList::Create());
    if (AList) {
        const Integer Count = AList->GetCount();
        for (Integer I = 0; I < Count; ++I) {
            TInterfacePtr<IOVIXString> Item;
            if (ApiSucceeded(AList->GetObject(I, IOVIXString::IID, Item.ReleaseAndGetAddressOf())) && Item)
                Result->Add(OVIXStringToString(Item.get()));
        }
    }
    return Result.release();
}
