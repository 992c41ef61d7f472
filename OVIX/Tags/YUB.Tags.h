#pragma once

// The shared reading and writing path of the key/value tag formats: a field map per format (which tag
// key, a text such as "ARTIST" or a number such as a frame identifier, stands for which published
// property of the tag) and the mapped filer, the base of each format's reader and writer. Keys a map
// does not know travel as custom fields, so they survive a read and write unchanged.

#include "YUB.Core.h"

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

class TYUBTagFieldMapItem;

// The property's value as text, and the text stored in the property.
using TYUBTagFieldGetter = UnicodeString (*)(TYUBTag* ATag, const TPropInfo* AProp);
using TYUBTagFieldSetter = void (*)(TYUBTag* ATag, const TPropInfo* AProp, const UnicodeString& AValue);

class TYUBTagFieldMapItem : public TObject
{
    RTL_CLASS(TYUBTagFieldMapItem, TObject)
public:
    TYUBTagFieldMapItem(Cardinal AID, AnsiString AName, bool AMultiValue, const TPropInfo* APropInfo,
                        TYUBTagFieldGetter AGetter, TYUBTagFieldSetter ASetter)
        : ID(AID), Name(std::move(AName)), MultiValue(AMultiValue), PropInfo(APropInfo), Getter(AGetter),
          Setter(ASetter)
    {}

    // Integers and enumerations as their ordinal in decimal, 0 as the empty text; strings as they are.
    [[nodiscard]] static UnicodeString DefaultGetter(TYUBTag* ATag, const TPropInfo* AProp);
    // Enumerations from a member name or a number in range (other texts leave the property alone);
    // integers from the text read as a number with the fraction cut off (0 when it is none); strings
    // as they are.
    static void DefaultSetter(TYUBTag* ATag, const TPropInfo* AProp, const UnicodeString& AValue);
    [[nodiscard]] bool IsTextProperty() const;

    // 0 for an item with a text key.
    Cardinal ID;
    // The text key as the tag writes it; empty for a numeric key.
    AnsiString Name;
    bool MultiValue;
    const TPropInfo* PropInfo;
    TYUBTagFieldGetter Getter;
    TYUBTagFieldSetter Setter;
};

// One instance per format's class (Instance<T>()), filled by Populate after construction and only read
// afterwards, from any thread. Writing enumerates the properties in the order their first key was
// added, under that key.
class TYUBTagFieldMap : public TObject
{
    RTL_CLASS(TYUBTagFieldMap, TObject)
public:
    TYUBTagFieldMap();
    ~TYUBTagFieldMap() override;

    void AfterConstruction() override;

    // Made on first use, published by compare-and-swap (a thread that loses the race frees its copy),
    // freed at exit.
    template <class T> [[nodiscard]] static T* Instance();

    // A key already mapped is not added again. An unknown property name raises EPropertyError.
    void Add(Cardinal AID, UnicodeStringView APropertyName, bool AMultiValue);
    void Add(const AnsiString& AName, UnicodeStringView APropertyName, bool AMultiValue,
             TYUBTagFieldGetter AGetter = &TYUBTagFieldMapItem::DefaultGetter,
             TYUBTagFieldSetter ASetter = &TYUBTagFieldMapItem::DefaultSetter);
    void Remove(const AnsiString& AName);

    [[nodiscard]] TYUBTagFieldMapItem* Find(Cardinal AID) const;
    // Ignoring the case of ASCII letters.
    [[nodiscard]] TYUBTagFieldMapItem* Find(std::string_view AName) const;
    // The item written for each property, in the order of the first keys.
    [[nodiscard]] const std::vector<TYUBTagFieldMapItem*>& PropertyItems() const noexcept
    {
        return FByProperty;
    }

protected:
    // The format's keys; the base adds the cue sheet and the replay-gain keys.
    virtual void Populate();

private:
    [[nodiscard]] static const TPropInfo* GetPropInfoOrRaise(UnicodeStringView APropertyName);
    void AddItem(std::unique_ptr<TYUBTagFieldMapItem> AItem);

    std::unordered_map<Cardinal, std::unique_ptr<TYUBTagFieldMapItem>> FByID;
    std::unordered_map<std::string, std::unique_ptr<TYUBTagFieldMapItem>> FByName;
    std::vector<TYUBTagFieldMapItem*> FByProperty;
};

// The base of a format's reader and writer over one tag and one stream (neither owned); made for one
// read or write.
class TYUBTagMappedFiler : public TObject
{
    RTL_CLASS(TYUBTagMappedFiler, TObject)
public:
    TYUBTagMappedFiler(TYUBTag* ATag, TStream* AStream) : FStream(AStream), FTag(ATag) {}

    void AfterConstruction() override;

    // Stores a read value: through its item when the key is mapped, else as a custom field of the raw
    // bytes (a numeric key named by IDToName).
    virtual void ReadValue(Cardinal AID, const RawByteString& AValue);
    virtual void ReadValue(const AnsiString& AName, const RawByteString& AValue);
    // Every mapped property with a value, then every custom field, as (key, value bytes).
    void EnumValues(const std::function<void(const AnsiString& AKey, const RawByteString& AValue)>& AProc,
                    bool ASplitMultiValues);
    void SetTagSize(Cardinal AValue);

    [[nodiscard]] TStream* Stream() const noexcept { return FStream; }
    [[nodiscard]] TYUBTag* Tag() const noexcept { return FTag; }
    [[nodiscard]] TYUBTagFieldMap* FieldMap() const noexcept { return FFieldMap; }

    // A read text value is added to the property's values (multi-value items) instead of replacing it.
    bool JoinValues = true;
    // Read text values pass through ConvertValue.
    bool ConvertValues = false;

protected:
    [[nodiscard]] virtual TYUBTagFieldMap* GetFieldMap() = 0;
    // Tag bytes to text: decoded by their guessed encoding and trimmed.
    [[nodiscard]] virtual UnicodeString DecodeValue(const RawByteString& AValue, TYUBTagFieldMapItem* AItem);
    [[nodiscard]] virtual UnicodeString DecodeMultiValue(const UnicodeString& AValue, TYUBTagFieldMapItem*)
    {
        return AValue;
    }
    // Text to tag bytes: UTF-8.
    [[nodiscard]] virtual RawByteString EncodeValue(const UnicodeString& AValue, TYUBTagFieldMapItem* AItem);
    [[nodiscard]] virtual UnicodeString EncodeMultiValue(const UnicodeString& AValue, TYUBTagFieldMapItem*)
    {
        return AValue;
    }
    // The key text of a numeric key: its decimal digits.
    [[nodiscard]] virtual AnsiString IDToName(Cardinal AID);
    // The key a property's item is written under: its text key, or the name of its numeric one.
    [[nodiscard]] virtual AnsiString WrittenKey(TYUBTagFieldMapItem* AItem);
    [[nodiscard]] virtual UnicodeString ConvertValue(const UnicodeString& AValue) { return AValue; }

private:
    void StoreValue(TYUBTagFieldMapItem* AItem, const RawByteString& AValue);

    TStream* FStream;
    TYUBTag* FTag;
    TYUBTagFieldMap* FFieldMap = nullptr;
};

// Little-endian numbers and byte runs of a structure held in memory; a read past its end raises
// EReadError.
class TYUBLittleEndianReader
{
public:
    explicit TYUBLittleEndianReader(std::string_view AData) : FData(AData) {}

    // A 32-bit number.
    Cardinal Number() { return Cardinal(Read(4)); }
    // A number of ABytes bytes (at most 8).
    UInt64 Read(size_t ABytes)
    {
        const std::string_view Bytes = Take(ABytes);
        UInt64 Result = 0;
        for (size_t I = ABytes; I-- > 0;)
            Result = Result << 8 | Byte(Bytes[I]);
        return Result;
    }
    std::string_view Take(size_t ACount)
    {
        if (ACount > Left()) throw EReadError();
        const std::string_view Result = FData.substr(FOffset, ACount);
        FOffset += ACount;
        return Result;
    }
    void Skip(size_t ACount) { (void)Take(ACount); }
    [[nodiscard]] size_t Left() const { return FData.size() - FOffset; }
    [[nodiscard]] size_t Offset() const { return FOffset; }

private:
    std::string_view FData;
    size_t FOffset = 0;
};

template <class T> T* TYUBTagFieldMap::Instance()
{
    static std::atomic<T*> Published{nullptr};
    static const struct TFinalizer
    {
        ~TFinalizer() { delete Published.exchange(nullptr); }
    } Finalizer;
    if (T* Existing = Published.load(std::memory_order_acquire)) return Existing;
    T* Made = T::Create();
    T* Expected = nullptr;
    if (Published.compare_exchange_strong(Expected, Made, std::memory_order_acq_rel)) return Made;
    delete Made;
    return Expected;
}
