#pragma once

// TZOLStringList: the list of strings of the whole program (text lines, name-value pairs, file names),
// each entry with an optional object (not owned) and an optional interface (counted); and
// TZOLSortedStrings, which keeps its strings sorted and unique.
//
// Every operation that takes an index ignores one outside 0 .. Count - 1 (Insert: 0 .. Count): getters
// then give an empty value. IgnoreCase governs the searches (IndexOf, IndexOfName, RemoveDuplicates,
// the sorted list's Find), never Sort. The name of an entry is its text before the first
// NameValueSeparator. Lines end at LF, CR or U+2028; after a break one U+2028, one CR and one LF are
// skipped in that order, so CR LF is one break and LF CR two. The list does not lock itself.

#include "RTL.Encoding.h"
#include "RTL.Streams.h"
#include "ZOL.Classes.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

struct TZOLStringListItem
{
    TInterfacePtr<IInterface> FInterface;
    TObject* FObject = nullptr;
    UnicodeString FString;
};

// Negative, 0 or positive as A orders before, with or after B.
using TZOLStringListCompareProc =
    std::function<Integer(const TZOLStringListItem& A, const TZOLStringListItem& B)>;

// Owners that keep a number in an entry's object slot (a hash, a flag, a code page) convert with these.
[[nodiscard]] inline TObject* zoTagToObject(NativeUInt ATag)
{
    return reinterpret_cast<TObject*>(ATag);
}
[[nodiscard]] inline NativeUInt zoObjectToTag(const TObject* AObject)
{
    return reinterpret_cast<NativeUInt>(AObject);
}

// Calls AProc(start, end) for every line of the text, the empty lines between two breaks included; the
// text after the last break is a line only when it is not empty.
template <class TProc> void zoEnumLines(const Char* ABuffer, Integer ALength, TProc&& AProc)
{
    const Char* P = ABuffer;
    const Char* End = ABuffer + (ALength > 0 ? ALength : 0);
    while (P < End) {
        const Char* Start = P;
        while (P < End && *P != u'\n' && *P != u'\r' && *P != u'\u2028')
            ++P;
        AProc(Start, P);
        if (P < End && *P == u'\u2028') ++P;
        if (P < End && *P == u'\r') ++P;
        if (P < End && *P == u'\n') ++P;
    }
}

class TZOLStringList : public TImplements<TZOLUnknownPersistent, IZOLUpdateLock>
{
    RTL_CLASS(TZOLStringList, TZOLUnknownPersistent)
public:
    TZOLStringList();
    // With AAsText the text is split into lines; else it becomes the one entry.
    TZOLStringList(UnicodeStringView AText, bool AAsText);
    ~TZOLStringList() override;
    TZOLStringList(const TZOLStringList&) = delete;
    TZOLStringList& operator=(const TZOLStringList&) = delete;

    // A new plain TZOLStringList with this list's entries; the caller owns it.
    [[nodiscard]] TZOLStringList* Clone();
    // Another string list: its entries replace this list's; any other source changes nothing.
    void Assign(TPersistent* Source) override;

    // Updates: this class does nothing with them; descendants count them and report changes.
    void BeginUpdate() override {}
    void EndUpdate() override {}

    // Entries
    // Count as it was before the call (for the sorted list not necessarily the entry's index).
    Integer Add(const UnicodeString& S, TObject* AObject = nullptr,
                TInterfacePtr<IInterface> AInterface = nullptr);
    Integer AddPair(UnicodeStringView AName, UnicodeStringView AValue, TObject* AObject = nullptr,
                    TInterfacePtr<IInterface> AInterface = nullptr);
    void AddStrings(const TZOLStringList* AStrings);
    void AddStrings(std::span<const UnicodeString> AStrings);
    void AddText(UnicodeStringView AText) { AddText(AText.data(), Integer(AText.size())); }
    void AddText(const Char* ABuffer, Integer ALength);
    virtual void Insert(Integer AIndex, const UnicodeString& S, TObject* AObject = nullptr,
                        TInterfacePtr<IInterface> AInterface = nullptr);
    virtual void PutString(Integer AIndex, const UnicodeString& S);
    void PutObject(Integer AIndex, TObject* AObject);
    void PutInterface(Integer AIndex, TInterfacePtr<IInterface> AInterface);
    [[nodiscard]] UnicodeString GetString(Integer AIndex) const;
    [[nodiscard]] TObject* GetObject(Integer AIndex) const;
    [[nodiscard]] TInterfacePtr<IInterface> GetInterface(Integer AIndex) const;
    void Delete(Integer AIndex) { DeleteRange(AIndex, 1); }
    // False, changing nothing, unless the whole range lies in the list; the capacity stays.
    bool DeleteRange(Integer AIndex, Integer ACount);
    // Empties the list and frees its storage.
    virtual void Clear();
    // The index the string had, or -1.
    Integer Remove(UnicodeStringView S);
    // Of equal strings the last one stays.
    void RemoveDuplicates();
    void TrimAll();
    void EnsureCapacity(Integer ACount);
    // Never below Count.
    void SetCapacity(Integer ACapacity);
    [[nodiscard]] Integer Capacity() const noexcept { return FCapacity; }
    [[nodiscard]] Integer Count() const noexcept { return FCount; }

    // Search, in the user locale's comparison
    [[nodiscard]] virtual Integer IndexOf(UnicodeStringView S) const;
    [[nodiscard]] Integer IndexOfObject(const TObject* AObject) const;
    [[nodiscard]] bool Contains(UnicodeStringView S) const { return IndexOf(S) >= 0; }

    // Name-value pairs
    [[nodiscard]] UnicodeString GetName(Integer AIndex) const;
    // The text after the first separator; all of it without one.
    [[nodiscard]] UnicodeString GetValueFromIndex(Integer AIndex) const;
    // The last entry that begins with the name and the separator, or -1.
    [[nodiscard]] Integer IndexOfName(UnicodeStringView AName) const;
    [[nodiscard]] UnicodeString GetValue(UnicodeStringView AName) const;
    // Rewrites the last entry of the name, or adds one.
    void SetValue(UnicodeStringView AName, UnicodeStringView AValue);
    void SetValueFromIndex(Integer AIndex, UnicodeStringView AValue);
    [[nodiscard]] const UnicodeString& NameValueSeparator() const noexcept { return FNameValueSeparator; }
    void SetNameValueSeparator(const UnicodeString& Value) { FNameValueSeparator = Value; }
    [[nodiscard]] bool IgnoreCase() const noexcept { return FIgnoreCase; }
    void SetIgnoreCase(bool Value) { FIgnoreCase = Value; }

    // Text
    // Every string followed by CR LF.
    [[nodiscard]] UnicodeString GetText() const;
    [[nodiscard]] UnicodeString GetDelimitedText(UnicodeStringView ADelimiter, bool AAppendLast) const;
    [[nodiscard]] std::vector<UnicodeString> ToArray() const;
    virtual void SetText(UnicodeStringView AText);

    // Loading and saving. A UTF-8, UTF-16LE or UTF-16BE preamble decides the encoding of loaded text, else
    // AEncoding, else the system ANSI code page. Saving writes AEncoding's preamble and text, or FF FE and
    // UTF-16LE without one. The file forms report a file that cannot be opened or written by false.
    virtual void LoadFromStream(TStream* AStream, TEncoding* AEncoding = nullptr);
    virtual void SaveToStream(TStream* AStream, TEncoding* AEncoding = nullptr) const;
    bool LoadFromFile(const UnicodeString& AFileName, TEncoding* AEncoding = nullptr);
    // Clears the file's read-only attribute first.
    bool SaveToFile(const UnicodeString& AFileName, TEncoding* AEncoding = nullptr) const;

    // Sorting: whole entries move; equal entries may change their order. The sort may run on worker
    // threads, which call the comparer concurrently.
    // In the user locale's case-sensitive order, whatever IgnoreCase says.
    void Sort();
    // Numbers as numbers, ignoring case; on threads only above 1000 entries.
    void SortLogical();
    void Sort(const TZOLStringListCompareProc& AComparer, bool AThreadsAllowed);

protected:
    // Called after every change; this class does nothing.
    virtual void Changed() {}
    [[nodiscard]] bool ValidIndex(Integer AIndex) const { return AIndex >= 0 && AIndex < FCount; }
    // PutString for an index of the list (-1 for none), else Add.
    void PutStringOrAdd(Integer AIndex, const UnicodeString& S);
    [[nodiscard]] TZOLStringListItem& Item(Integer AIndex) { return FItems[AIndex]; }
    [[nodiscard]] const TZOLStringListItem& Item(Integer AIndex) const { return FItems[AIndex]; }

private:
    friend class TZOLMultithreadedStringListSorter;

    void Grow();

    Integer FCapacity = 0;
    Integer FCount = 0;
    std::unique_ptr<TZOLStringListItem[]> FItems;
    UnicodeString FNameValueSeparator = u"=";
    bool FIgnoreCase = true;
};

// Sorted by the case-sensitive order and unique under IgnoreCase (off after construction): Insert puts a
// string at its place (the index given is ignored) unless it is there already, and PutString sorts the
// list again.
class TZOLSortedStrings : public TZOLStringList
{
    RTL_CLASS(TZOLSortedStrings, TZOLStringList)
public:
    TZOLSortedStrings();

    // Binary search: true with the string's index, else false with the index where it would go.
    bool Find(UnicodeStringView S, Integer& AIndex) const;

    void Insert(Integer AIndex, const UnicodeString& S, TObject* AObject = nullptr,
                TInterfacePtr<IInterface> AInterface = nullptr) override;
    void PutString(Integer AIndex, const UnicodeString& S) override;
    [[nodiscard]] Integer IndexOf(UnicodeStringView S) const override;
};
