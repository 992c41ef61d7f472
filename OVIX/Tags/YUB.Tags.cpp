/*
 * Moves tag values between their stored bytes and the properties of a tag object. A field map
 * fills itself once after construction, owns its items through two indexes, by number and by
 * upper-cased name, and lists in a third the item under which a property is written. On reading, a
 * filer looks the key up there, decodes the bytes and passes the text to the item's setter; an
 * unmapped key becomes a custom field. Writing runs the other way, from the item's getter through
 * encoding to the callback, with the custom fields last.
 */
#include "YUB.Tags.h"

#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.RTTI.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsTextKind(TTypeKind AKind)
{
    return AKind == TTypeKind::tkString || AKind == TTypeKind::tkLString || AKind == TTypeKind::tkWString ||
           AKind == TTypeKind::tkUString;
}

bool IsOrdinalKind(TTypeKind AKind)
{
    return AKind == TTypeKind::tkInteger || AKind == TTypeKind::tkEnumeration || AKind == TTypeKind::tkInt64;
}

// The form under which FByName stores and looks up names, so "Artist" and "ARTIST" meet in one
// entry. Bytes outside a to z pass unchanged, whatever the locale.
std::string UpperAscii(std::string_view AName)
{
    std::string Result(AName);
    for (char& C : Result)
        if (C >= 'a' && C <= 'z') C = char(C - 32);
    return Result;
}

[[noreturn]] void RaiseUnsupported(const TPropInfo* AProp)
{
    throw ERttiError(AProp);
}

} // namespace

// ---- TYUBTagFieldMapItem ----

RTL_DEFINE_CLASS(TYUBTagFieldMapItem);

UnicodeString TYUBTagFieldMapItem::DefaultGetter(TYUBTag* ATag, const TPropInfo* AProp)
{
    const TTypeKind Kind = AProp->Kind();
    if (IsTextKind(Kind)) return AProp->GetStr(ATag);
    if (!IsOrdinalKind(Kind)) RaiseUnsupported(AProp);
    const Int64 Value = AProp->GetOrd(ATag);
    // An ordinal of 0 counts as not set: EnumValues skips the empty text, so no field is written
    // for it.
    return Value == 0 ? UnicodeString() : IntToStr(Value);
}

void TYUBTagFieldMapItem::DefaultSetter(TYUBTag* ATag, const TPropInfo* AProp, const UnicodeString& AValue)
{
    switch (AProp->Kind()) {
    case TTypeKind::tkEnumeration:
        try {
            TRTTI::SetEnumPropFromString(ATag, AProp, AValue);
        } catch (const EPropertyConvertError&) {
            // Neither a member nor a number in range: the property keeps its value.
        }
        return;
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: {
        double Number = 0;
        // The invariant format keeps the result independent of the user's locale: "3.7" gives 3
        // everywhere. Text that is no number, an infinity or a NaN becomes 0, which reads back as
        // empty.
        if (!TryStrToFloat(AValue, Number, TFormatSettings::Invariant()) || !std::isfinite(Number))
            Number = 0;
        AProp->SetOrd(ATag, Int64(std::trunc(Number)));
        return;
    }
    default:
        if (!IsTextKind(AProp->Kind())) RaiseUnsupported(AProp);
        AProp->SetStr(ATag, AValue);
    }
}

bool TYUBTagFieldMapItem::IsTextProperty() const
{
    return IsTextKind(PropInfo->Kind());
}

// ---- TYUBTagFieldMap ----

RTL_DEFINE_CLASS(TYUBTagFieldMap);

TYUBTagFieldMap::TYUBTagFieldMap() = default;
TYUBTagFieldMap::~TYUBTagFieldMap() = default;

void TYUBTagFieldMap::AfterConstruction()
{
    inherited::AfterConstruction();
    // Populate is virtual, so it runs here rather than in the constructor, where a derived map's
    // override would not be reached yet.
    Populate();
}

void TYUBTagFieldMap::Populate()
{
    Add("CueSheet", u"CueSheet", false);
    Add("replaygain_album_gain", u"AlbumGain", false);
    Add("replaygain_album_peak", u"AlbumPeak", false);
    Add("replaygain_track_peak", u"TrackPeak", false);
    Add("replaygain_track_gain", u"TrackGain", false);
}

void TYUBTagFieldMap::Add(Cardinal AID, UnicodeStringView APropertyName, bool AMultiValue)
{
    if (AID != 0 && FByID.contains(AID)) return;
    AddItem(std::unique_ptr<TYUBTagFieldMapItem>(TYUBTagFieldMapItem::Create(
        AID, AnsiString(), AMultiValue, GetPropInfoOrRaise(APropertyName),
        &TYUBTagFieldMapItem::DefaultGetter, &TYUBTagFieldMapItem::DefaultSetter)));
}

void TYUBTagFieldMap::Add(const AnsiString& AName, UnicodeStringView APropertyName, bool AMultiValue,
                          TYUBTagFieldGetter AGetter, TYUBTagFieldSetter ASetter)
{
    // The first mapping of a name wins, so a map that wants another property or setter for it must
    // call Remove before adding it again.
    if (!AName.empty() && FByName.contains(UpperAscii(AName))) return;
    AddItem(std::unique_ptr<TYUBTagFieldMapItem>(TYUBTagFieldMapItem::Create(
        0, AName, AMultiValue, GetPropInfoOrRaise(APropertyName), AGetter, ASetter)));
}

const TPropInfo* TYUBTagFieldMap::GetPropInfoOrRaise(UnicodeStringView APropertyName)
{
    const TPropInfo* Prop = GetPropInfo(TYUBTag::StaticClass(), APropertyName);
    if (!Prop) throw EPropertyError(u"Property " + UnicodeString(APropertyName) + u" does not exist");
    return Prop;
}

void TYUBTagFieldMap::AddItem(std::unique_ptr<TYUBTagFieldMapItem> AItem)
{
    // Several keys may share a property: each is found on reading, but the first one added is the
    // one listed for writing. This must come before the moves below, which leave AItem empty.
    if (std::ranges::none_of(FByProperty, [&](auto* Item) { return Item->PropInfo == AItem->PropInfo; }))
        FByProperty.push_back(AItem.get());
    // std::move is a mere cast here; the key is still read from the item before the map's pointer
    // takes it over.
    if (AItem->ID != 0)
        FByID[AItem->ID] = std::move(AItem);
    else
        FByName[UpperAscii(AItem->Name)] = std::move(AItem);
}

void TYUBTagFieldMap::Remove(const AnsiString& AName)
{
    const auto Found = FByName.find(UpperAscii(AName));
    if (Found == FByName.end()) return;
    // The list holds plain pointers, so the entry goes before the map frees its item. Another key
    // of the same property is still found on reading but does not take its place; a later Add for
    // the property lists it again, at the end.
    std::erase(FByProperty, Found->second.get());
    FByName.erase(Found);
}

TYUBTagFieldMapItem* TYUBTagFieldMap::Find(Cardinal AID) const
{
    const auto Found = FByID.find(AID);
    return Found == FByID.end() ? nullptr : Found->second.get();
}

TYUBTagFieldMapItem* TYUBTagFieldMap::Find(std::string_view AName) const
{
    const auto Found = FByName.find(UpperAscii(AName));
    return Found == FByName.end() ? nullptr : Found->second.get();
}

// ---- TYUBTagMappedFiler ----

RTL_DEFINE_CLASS(TYUBTagMappedFiler);

void TYUBTagMappedFiler::AfterConstruction()
{
    inherited::AfterConstruction();
    // GetFieldMap is pure virtual in this class and cannot be called from its constructor, so
    // FFieldMap stays null until this point.
    FFieldMap = GetFieldMap();
}

void TYUBTagMappedFiler::SetTagSize(Cardinal AValue)
{
    FTag->TagSize = AValue;
}

UnicodeString TYUBTagMappedFiler::DecodeValue(const RawByteString& AValue, TYUBTagFieldMapItem*)
{
    return AValue.empty() ? UnicodeString() : zoTrim(TQUDTagsEncoding::Decode(AValue));
}

RawByteString TYUBTagMappedFiler::EncodeValue(const UnicodeString& AValue, TYUBTagFieldMapItem*)
{
    return zoEncodeUTF8(AValue);
}

AnsiString TYUBTagMappedFiler::IDToName(Cardinal AID)
{
    return std::to_string(AID);
}

AnsiString TYUBTagMappedFiler::WrittenKey(TYUBTagFieldMapItem* AItem)
{
    return AItem->Name.empty() ? IDToName(AItem->ID) : AItem->Name;
}

void TYUBTagMappedFiler::ReadValue(Cardinal AID, const RawByteString& AValue)
{
    // ID 0 marks items with a text key, so it is not looked up and its value lands in the custom
    // field named by IDToName.
    if (TYUBTagFieldMapItem* Item = AID != 0 ? FFieldMap->Find(AID) : nullptr)
        StoreValue(Item, AValue);
    else
        FTag->CustomFields()->Add(IDToName(AID), AValue);
}

void TYUBTagMappedFiler::ReadValue(const AnsiString& AName, const RawByteString& AValue)
{
    if (TYUBTagFieldMapItem* Item = AName.empty() ? nullptr : FFieldMap->Find(AName))
        StoreValue(Item, AValue);
    else
        FTag->CustomFields()->Add(AName, AValue);
}

void TYUBTagMappedFiler::StoreValue(TYUBTagFieldMapItem* AItem, const RawByteString& AValue)
{
    UnicodeString Text = DecodeValue(AValue, AItem);
    if (AItem->IsTextProperty()) {
        if (AItem->MultiValue) {
            Text = DecodeMultiValue(Text, AItem);
            if (ConvertValues) Text = ConvertValue(Text);
            // Repeated keys accumulate: after "A", a second value "B" is added to the "A" the
            // getter returns. Conversion has already run on the new text alone, so stored values
            // are not converted twice. Single-value items skip this, and the last value read
            // replaces the earlier one.
            if (JoinValues) Text = TagsAddValue(AItem->Getter(FTag, AItem->PropInfo), Text);
        } else if (ConvertValues)
            Text = ConvertValue(Text);
    }
    AItem->Setter(FTag, AItem->PropInfo, Text);
}

void TYUBTagMappedFiler::EnumValues(
    const std::function<void(const AnsiString& AKey, const RawByteString& AValue)>& AProc,
    bool ASplitMultiValues)
{
    for (TYUBTagFieldMapItem* Item : FFieldMap->PropertyItems()) {
        const UnicodeString Value = Item->Getter(FTag, Item->PropInfo);
        if (Value.empty()) continue;
        const AnsiString Key = WrittenKey(Item);
        // With splitting, a property holding two values calls AProc twice under the same key;
        // without it, EncodeMultiValue shapes the whole text for a single call.
        if (Item->MultiValue && ASplitMultiValues)
            TagsEnumValues(Value, true,
                           [&](const UnicodeString& APart) { AProc(Key, EncodeValue(APart, Item)); });
        else
            AProc(Key, EncodeValue(Item->MultiValue ? EncodeMultiValue(Value, Item) : Value, Item));
    }
    TQUDFileInfoCustomFields* Fields = FTag->CustomFields();
    // Custom values are already tag bytes, kept as ReadValue received them, so they bypass
    // EncodeValue.
    for (Integer Index = 0; Index < Fields->Count(); ++Index)
        AProc(Fields->Items(Index)->Name, Fields->Items(Index)->Value);
}
