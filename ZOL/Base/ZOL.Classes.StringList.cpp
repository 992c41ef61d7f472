#include "ZOL.Classes.StringList.h"

#include "ZOL.Generics.HashSet.h"
#include "ZOL.Threading.Sorting.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>

RTL_REGISTER_CLASS(TZOLStringList);
RTL_REGISTER_CLASS(TZOLSortedStrings);

namespace {

constexpr Integer LogicalSortThreadMinimum = 1000;

Integer CompareCaseSensitive(const TZOLStringListItem& A, const TZOLStringListItem& B)
{
    return zoCompareStrings(A.FString, B.FString, false);
}

} // namespace

// TZOLStringList

TZOLStringList::TZOLStringList() = default;

TZOLStringList::TZOLStringList(UnicodeStringView AText, bool AAsText)
{
    if (AAsText) {
        SetText(AText);
    } else {
        SetCapacity(1);
        Add(UnicodeString(AText));
    }
}

TZOLStringList::~TZOLStringList() = default;

TZOLStringList* TZOLStringList::Clone()
{
    TZOLStringList* Result = TZOLStringList::Create();
    Result->Assign(this);
    return Result;
}

void TZOLStringList::Assign(TPersistent* Source)
{
    auto* Strings = dynamic_cast<TZOLStringList*>(Source);
    if (!Strings || Strings == this) return;
    zoUpdating(*this, [&] {
        Clear();
        AddStrings(Strings);
    });
}

// Entries

Integer TZOLStringList::Add(const UnicodeString& S, TObject* AObject, TInterfacePtr<IInterface> AInterface)
{
    const Integer Result = FCount;
    Insert(FCount, S, AObject, std::move(AInterface));
    return Result;
}

Integer TZOLStringList::AddPair(UnicodeStringView AName, UnicodeStringView AValue, TObject* AObject,
                                TInterfacePtr<IInterface> AInterface)
{
    UnicodeString Text(AName);
    Text.append(FNameValueSeparator).append(AValue);
    return Add(Text, AObject, std::move(AInterface));
}

void TZOLStringList::AddStrings(const TZOLStringList* AStrings)
{
    zoUpdating(*this, [&] {
        const Integer Count = AStrings->Count();
        EnsureCapacity(Count);
        for (Integer I = 0; I < Count; ++I) {
            const TZOLStringListItem& Source = AStrings->Item(I);
            Add(Source.FString, Source.FObject, Source.FInterface);
        }
    });
}

void TZOLStringList::AddStrings(std::span<const UnicodeString> AStrings)
{
    zoUpdating(*this, [&] {
        EnsureCapacity(Integer(AStrings.size()));
        for (const UnicodeString& S : AStrings)
            Add(S);
    });
}

void TZOLStringList::AddText(const Char* ABuffer, Integer ALength)
{
    zoUpdating(*this, [&] {
        zoEnumLines(ABuffer, ALength,
                    [this](const Char* AStart, const Char* AEnd) { Add(UnicodeString(AStart, AEnd)); });
    });
}

void TZOLStringList::Insert(Integer AIndex, const UnicodeString& S, TObject* AObject,
                            TInterfacePtr<IInterface> AInterface)
{
    if (AIndex < 0 || AIndex > FCount) return;
    // Taken before the entries move, as S may be one of them.
    TZOLStringListItem Entry{std::move(AInterface), AObject, S};
    zoUpdating(*this, [&] {
        if (FCount == FCapacity) Grow();
        std::move_backward(FItems.get() + AIndex, FItems.get() + FCount, FItems.get() + FCount + 1);
        FItems[AIndex] = std::move(Entry);
        ++FCount;
        Changed();
    });
}

void TZOLStringList::PutString(Integer AIndex, const UnicodeString& S)
{
    if (!ValidIndex(AIndex)) return;
    FItems[AIndex].FString = S;
    Changed();
}

void TZOLStringList::PutObject(Integer AIndex, TObject* AObject)
{
    if (!ValidIndex(AIndex)) return;
    FItems[AIndex].FObject = AObject;
    Changed();
}

void TZOLStringList::PutInterface(Integer AIndex, TInterfacePtr<IInterface> AInterface)
{
    if (!ValidIndex(AIndex)) return;
    FItems[AIndex].FInterface = std::move(AInterface);
    Changed();
}

void TZOLStringList::PutStringOrAdd(Integer AIndex, const UnicodeString& S)
{
    if (ValidIndex(AIndex))
        PutString(AIndex, S);
    else
        Add(S);
}

UnicodeString TZOLStringList::GetString(Integer AIndex) const
{
    return ValidIndex(AIndex) ? FItems[AIndex].FString : UnicodeString();
}

TObject* TZOLStringList::GetObject(Integer AIndex) const
{
    return ValidIndex(AIndex) ? FItems[AIndex].FObject : nullptr;
}

TInterfacePtr<IInterface> TZOLStringList::GetInterface(Integer AIndex) const
{
    return ValidIndex(AIndex) ? FItems[AIndex].FInterface : nullptr;
}

bool TZOLStringList::DeleteRange(Integer AIndex, Integer ACount)
{
    if (AIndex < 0 || AIndex >= FCount || ACount < 1 || ACount > FCount - AIndex) return false;
    zoUpdating(*this, [&] {
        TZOLStringListItem* Items = FItems.get();
        std::move(Items + AIndex + ACount, Items + FCount, Items + AIndex);
        std::fill(Items + FCount - ACount, Items + FCount, TZOLStringListItem());
        FCount -= ACount;
        Changed();
    });
    return true;
}

void TZOLStringList::Clear()
{
    zoUpdating(*this, [this] {
        FCount = 0;
        SetCapacity(0);
    });
}

Integer TZOLStringList::Remove(UnicodeStringView S)
{
    const Integer Index = IndexOf(S);
    if (Index >= 0) Delete(Index);
    return Index;
}

void TZOLStringList::RemoveDuplicates()
{
    zoUpdating(*this, [this] {
        const std::unique_ptr<TZOLStringSet> Seen(TZOLStringSet::Create(FIgnoreCase, FCount));
        for (Integer I = FCount - 1; I >= 0; --I)
            if (!Seen->Include(FItems[I].FString)) Delete(I);
    });
}

void TZOLStringList::TrimAll()
{
    zoUpdating(*this, [this] {
        for (Integer I = 0; I < FCount; ++I)
            PutString(I, zoTrim(FItems[I].FString));
    });
}

void TZOLStringList::EnsureCapacity(Integer ACount)
{
    SetCapacity(std::max(FCapacity, FCount + ACount));
}

void TZOLStringList::SetCapacity(Integer ACapacity)
{
    ACapacity = std::max(ACapacity, FCount);
    if (ACapacity == FCapacity) return;
    std::unique_ptr<TZOLStringListItem[]> Items;
    if (ACapacity > 0) {
        Items = std::make_unique<TZOLStringListItem[]>(size_t(ACapacity));
        std::move(FItems.get(), FItems.get() + FCount, Items.get());
    }
    FItems = std::move(Items);
    FCapacity = ACapacity;
}

void TZOLStringList::Grow()
{
    const Integer Delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
    SetCapacity(FCapacity + Delta);
}

// Search

Integer TZOLStringList::IndexOf(UnicodeStringView S) const
{
    for (Integer I = 0; I < FCount; ++I)
        if (zoCompareStrings(FItems[I].FString, S, FIgnoreCase) == 0) return I;
    return -1;
}

Integer TZOLStringList::IndexOfObject(const TObject* AObject) const
{
    for (Integer I = 0; I < FCount; ++I)
        if (FItems[I].FObject == AObject) return I;
    return -1;
}

// Name-value pairs

UnicodeString TZOLStringList::GetName(Integer AIndex) const
{
    if (!ValidIndex(AIndex)) return {};
    const UnicodeString& S = FItems[AIndex].FString;
    const size_t Separator = S.find(FNameValueSeparator);
    return Separator == UnicodeString::npos ? UnicodeString() : S.substr(0, Separator);
}

UnicodeString TZOLStringList::GetValueFromIndex(Integer AIndex) const
{
    if (!ValidIndex(AIndex)) return {};
    const UnicodeString& S = FItems[AIndex].FString;
    const size_t Separator = S.find(FNameValueSeparator);
    return Separator == UnicodeString::npos ? S : S.substr(Separator + FNameValueSeparator.size());
}

Integer TZOLStringList::IndexOfName(UnicodeStringView AName) const
{
    UnicodeString Prefix(AName);
    Prefix += FNameValueSeparator;
    const Integer Length = Integer(Prefix.size());
    for (Integer I = FCount - 1; I >= 0; --I) {
        const UnicodeString& S = FItems[I].FString;
        if (Integer(S.size()) >= Length &&
            zoCompareStringBuffers(S.data(), Length, Prefix.data(), Length, FIgnoreCase) == 0)
            return I;
    }
    return -1;
}

UnicodeString TZOLStringList::GetValue(UnicodeStringView AName) const
{
    const Integer Index = IndexOfName(AName);
    return Index >= 0 ? GetValueFromIndex(Index) : UnicodeString();
}

void TZOLStringList::SetValue(UnicodeStringView AName, UnicodeStringView AValue)
{
    UnicodeString Text(AName);
    Text.append(FNameValueSeparator).append(AValue);
    PutStringOrAdd(IndexOfName(AName), Text);
}

void TZOLStringList::SetValueFromIndex(Integer AIndex, UnicodeStringView AValue)
{
    PutString(AIndex, GetName(AIndex).append(FNameValueSeparator).append(AValue));
}

// Text

UnicodeString TZOLStringList::GetText() const
{
    size_t Length = 0;
    for (Integer I = 0; I < FCount; ++I)
        Length += FItems[I].FString.size() + 2;
    UnicodeString Result;
    Result.reserve(Length);
    for (Integer I = 0; I < FCount; ++I)
        Result.append(FItems[I].FString).append(u"\r\n");
    return Result;
}

UnicodeString TZOLStringList::GetDelimitedText(UnicodeStringView ADelimiter, bool AAppendLast) const
{
    if (FCount == 0) return {};
    size_t Length = ADelimiter.size() * size_t(AAppendLast ? FCount : FCount - 1);
    for (Integer I = 0; I < FCount; ++I)
        Length += FItems[I].FString.size();
    UnicodeString Result;
    Result.reserve(Length);
    for (Integer I = 0; I < FCount; ++I) {
        Result += FItems[I].FString;
        if (AAppendLast || I < FCount - 1) Result += ADelimiter;
    }
    return Result;
}

std::vector<UnicodeString> TZOLStringList::ToArray() const
{
    std::vector<UnicodeString> Result;
    Result.reserve(size_t(FCount));
    for (Integer I = 0; I < FCount; ++I)
        Result.push_back(FItems[I].FString);
    return Result;
}

void TZOLStringList::SetText(UnicodeStringView AText)
{
    zoUpdating(*this, [&] {
        Clear();
        AddText(AText);
    });
}

// Loading and saving

void TZOLStringList::LoadFromStream(TStream* AStream, TEncoding* AEncoding)
{
    TEncoding* Found = nullptr;
    SetText(zoLoadString(AStream, AEncoding, Found));
}

void TZOLStringList::SaveToStream(TStream* AStream, TEncoding* AEncoding) const
{
    zoSaveString(AStream, GetText(), AEncoding, true);
}

bool TZOLStringList::LoadFromFile(const UnicodeString& AFileName, TEncoding* AEncoding)
{
    TZOLBufferedFileStream* Stream = nullptr;
    if (!TZOLBufferedFileStream::TryCreate(AFileName, fmOpenRead | fmShareDenyNone, Stream)) return false;
    const std::unique_ptr<TZOLBufferedFileStream> Owner(Stream);
    LoadFromStream(Stream, AEncoding);
    return true;
}

bool TZOLStringList::SaveToFile(const UnicodeString& AFileName, TEncoding* AEncoding) const
{
    return zoSaveToFile(AFileName, [&](TStream* AStream) { SaveToStream(AStream, AEncoding); });
}

// Sorting

void TZOLStringList::Sort()
{
    Sort(&CompareCaseSensitive, true);
}

void TZOLStringList::SortLogical()
{
    Sort([](const TZOLStringListItem& A,
            const TZOLStringListItem& B) { return zoLogicalCompare(A.FString, B.FString, true); },
         FCount > LogicalSortThreadMinimum);
}

void TZOLStringList::Sort(const TZOLStringListCompareProc& AComparer, bool AThreadsAllowed)
{
    if (FCount == 0) return;
    zoUpdating(*this, [&] {
        TZOLMultithreadedStringListSorter::Sort(this, AComparer, AThreadsAllowed);
        Changed();
    });
}

// TZOLSortedStrings

TZOLSortedStrings::TZOLSortedStrings()
{
    SetIgnoreCase(false);
}

bool TZOLSortedStrings::Find(UnicodeStringView S, Integer& AIndex) const
{
    Integer Low = 0, High = Count() - 1;
    while (Low <= High) {
        const Integer Middle = (Low + High) / 2;
        const UnicodeString& Entry = Item(Middle).FString;
        const int Result = zoCompareStringBuffers(Entry.data(), Integer(Entry.size()), S.data(),
                                                  Integer(S.size()), IgnoreCase());
        if (Result == 0) {
            AIndex = Middle;
            return true;
        }
        if (Result < 0)
            Low = Middle + 1;
        else
            High = Middle - 1;
    }
    AIndex = Low;
    return false;
}

void TZOLSortedStrings::Insert(Integer, const UnicodeString& S, TObject* AObject,
                               TInterfacePtr<IInterface> AInterface)
{
    Integer Index;
    if (!Find(S, Index)) inherited::Insert(Index, S, AObject, std::move(AInterface));
}

void TZOLSortedStrings::PutString(Integer AIndex, const UnicodeString& S)
{
    inherited::PutString(AIndex, S);
    inherited::Sort();
}

Integer TZOLSortedStrings::IndexOf(UnicodeStringView S) const
{
    Integer Index;
    return Find(S, Index) ? Index : -1;
}
