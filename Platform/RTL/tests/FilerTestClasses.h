/*
 * Defines a component, a font-like sub-object and a collection item whose fields cover integers,
 * sets, strings, dates, a variant, an event, references and binary data. TTestComponent owns one
 * TTestFont and one collection of TTestItem, and points to a parent and a buddy that it does not
 * own. The RTL_PUBLISH blocks at the end tie property names to the fields and accessors, while
 * DefineProperties adds two stream entries that have no published property. The overridden hooks
 * leave traces in public fields and in LoadedLog, which a test can read afterwards.
 */
#pragma once

// Classes with a published property of every kind, for the component-stream tests and the reader's
// fuzz target. The header defines their class records: include it in one source file of a program.

#include "RTL.Filer.h"

RTL_ENUM(TTestAlign, taNone, taLeft, taRight, taClient);
RTL_ENUM(TTestStyle, tsBold, tsItalic, tsUnderline);
using TTestStyles = TSet<TTestStyle>;

// A colour-like integer type whose values have names.
enum class TTestColor : Cardinal
{
};
RTL_ORDINAL_TYPE(TTestColor);

// The casts are needed because both values exceed the signed 32-bit range. Zero, the initial value
// of FColor, is not in the table and so has no name.
inline constexpr TIdentMapEntry TestColors[] = {
    {Integer(0xFF0000FFu), u"tcBlue"},
    {Integer(0xFFFF0000u), u"tcRed"},
};

inline bool IdentToTestColor(UnicodeStringView Ident, Integer& Value)
{
    return IdentToInt(Ident, Value, TestColors);
}

inline bool TestColorToIdent(Integer Value, UnicodeString& Ident)
{
    return IntToIdent(Value, Ident, TestColors);
}

class TTestComponent;

class TTestFont final : public TPersistent
{
    RTL_CLASS(TTestFont, TPersistent)
public:
    TTestFont() = default;

    UnicodeString FName;
    // Has to agree with the Default(10) published for Size below; change both together.
    Integer FSize = 10;
    TTestStyles FStyle;
};

class TTestItem final : public TCollectionItem
{
    RTL_CLASS(TTestItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;

    UnicodeString FCaption;
    Integer FWidth = 100;
    Int64 FTag = 0;
    TTestComponent* FLink = nullptr;
};

class TTestComponent : public TComponent
{
    RTL_CLASS(TTestComponent, TComponent)
public:
    // The loading state is sampled once, after the base constructor has run; later changes of
    // state do not alter it.
    explicit TTestComponent(TComponent* AOwner)
        : TComponent(AOwner), FLoadingAtCreation(ComponentState().Contains(TComponentStateItem::csLoading)),
          FFont(TTestFont::Create()), FItems(TOwnedCollection::Create(this, ClassOf<TTestItem>()))
    {}
    ~TTestComponent() override
    {
        delete FItems;
        delete FFont;
    }

    // Each Loaded, as "name" or "name (still reading)".
    static std::vector<std::string>& LoadedLog()
    {
        // One log serves all instances and lasts as long as the program, so entries from an
        // earlier load stay until a test clears them.
        static std::vector<std::string> Log;
        return Log;
    }

    void Loaded() override
    {
        // Read before inherited::Loaded runs, so the entry shows the state in which the call
        // arrived.
        const bool Reading = ComponentState().Contains(TComponentStateItem::csReading);
        LoadedLog().push_back(UTF8Encode(Name()) + (Reading ? " (still reading)" : ""));
        inherited::Loaded();
    }
    // Searches Root's components for those whose parent is this one, because the parent keeps no
    // list of children. Ownership by Root alone does not make a component a child here, and a null
    // Root yields nothing.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override
    {
        for (Integer I = 0; Root && I < Root->ComponentCount(); ++I)
            if (Root->Components(I)->GetParentComponent() == this) Proc(Root->Components(I));
    }
    [[nodiscard]] bool HasParent() const override { return true; }
    [[nodiscard]] TComponent* GetParentComponent() const override { return FParentComponent; }
    void SetParentComponent(TComponent* Value) override { FParentComponent = Value; }
    void SetChildOrder(TComponent* Child, Integer Order) override
    {
        // Keeps the child's name as it is now instead of a pointer, so the record does not depend
        // on the child's lifetime.
        FChildOrders.emplace_back(Child->Name(), Order);
    }

    // Min and Max share these accessors; Index must be 0 for Min or 1 for Max.
    [[nodiscard]] Integer GetLimit(Integer Index) const { return FLimits[Index]; }
    void SetLimit(Integer Index, Integer Value) { FLimits[Index] = Value; }
    [[nodiscard]] bool IsLimitStored(Integer Index) const { return FLimits[Index] != DefaultLimits[Index]; }
    [[nodiscard]] TTestFont* GetFont() const { return FFont; }
    [[nodiscard]] TOwnedCollection* GetItems() const { return FItems; }
    // Ends the old link before making the new one; null on either side is skipped. The link is
    // what brings the removal to Notification, which then clears FBuddy.
    void SetBuddy(TTestComponent* Value)
    {
        if (FBuddy) FBuddy->RemoveFreeNotification(this);
        FBuddy = Value;
        if (FBuddy) FBuddy->FreeNotification(this);
    }

    static constexpr Integer DefaultLimits[2] = {0, 100};

    bool FLoadingAtCreation;
    TComponent* FParentComponent = nullptr;
    std::vector<std::pair<UnicodeString, Integer>> FChildOrders;
    ShortInt FTiny = 0;
    Word FCount = 0;
    Integer FNumber = 0;
    Cardinal FMask = 0;
    Int64 FBig = 0;
    UInt64 FHuge = 0;
    bool FEnabled = true;
    Char FLetter = u'a';
    TTestAlign FAlign = TTestAlign::taNone;
    TTestStyles FStyle;
    float FRatio = 0;
    double FScale = 0;
    TDateTime FWhen = 0;
    TDateTime FAt = 0;
    UnicodeString FCaption;
    Variant FExtra;
    TTestColor FColor{};
    Integer FLimits[2] = {DefaultLimits[0], DefaultLimits[1]};
    TTestFont* FFont;
    TOwnedCollection* FItems;
    TTestComponent* FBuddy = nullptr;
    TNotifyEvent FOnChange;
    TBytes FBlob;
    UnicodeString FOldCaption;
    bool FReadingSeen = false; // csReading while the blob was read
    bool FWritingSeen = false; // csWriting while it was written

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        inherited::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove && AComponent == FBuddy) FBuddy = nullptr;
    }
    void DefineProperties(TFiler* Filer) override
    {
        inherited::DefineProperties(Filer);
        // The last argument tells whether there is data to write: with an empty blob WriteBlob is
        // not called and FWritingSeen stays false.
        Filer->DefineBinaryProperty(u"Blob", TStreamProc(this, &TTestComponent::ReadBlob),
                                    TStreamProc(this, &TTestComponent::WriteBlob), !FBlob.empty());
        // Read from older streams, never written.
        Filer->DefineProperty(u"OldCaption", TReaderProc(this, &TTestComponent::ReadOldCaption), nullptr,
                              false);
    }

private:
    void ReadBlob(TStream* Stream)
    {
        FReadingSeen = ComponentState().Contains(TComponentStateItem::csReading);
        // The whole stream is the blob, so its size is the length, and the buffer must have that
        // size before ReadBuffer fills it.
        FBlob.resize(size_t(Stream->GetSize()));
        Stream->ReadBuffer(FBlob.data(), Int64(FBlob.size()));
    }
    void WriteBlob(TStream* Stream)
    {
        FWritingSeen = ComponentState().Contains(TComponentStateItem::csWriting);
        Stream->WriteBuffer(FBlob);
    }
    void ReadOldCaption(TReader* Reader) { FOldCaption = Reader->ReadString(); }
};

RTL_PUBLISH(TTestFont)
{
    P.Property(u"Name", &TTestFont::FName, &TTestFont::FName);
    P.Property(u"Size", &TTestFont::FSize, &TTestFont::FSize).Default(10);
    P.Property(u"Style", &TTestFont::FStyle, &TTestFont::FStyle).Default({});
}

RTL_PUBLISH(TTestItem)
{
    P.Property(u"Caption", &TTestItem::FCaption, &TTestItem::FCaption);
    P.Property(u"Width", &TTestItem::FWidth, &TTestItem::FWidth).Default(100);
    P.Property(u"Tag", &TTestItem::FTag, &TTestItem::FTag);
    P.Property(u"Link", &TTestItem::FLink, &TTestItem::FLink);
}

RTL_PUBLISH(TTestComponent)
{
    using T = TTestComponent;
    P.Property(u"Tiny", &T::FTiny, &T::FTiny).Default(0);
    P.Property(u"Count", &T::FCount, &T::FCount).Default(0);
    P.Property(u"Number", &T::FNumber, &T::FNumber).Default(0);
    P.Property(u"Mask", &T::FMask, &T::FMask).Default(0);
    P.Property(u"Big", &T::FBig, &T::FBig);
    P.Property(u"Huge", &T::FHuge, &T::FHuge);
    P.Property(u"Enabled", &T::FEnabled, &T::FEnabled).Default(true);
    P.Property(u"Letter", &T::FLetter, &T::FLetter).Default(u'a');
    P.Property(u"Align", &T::FAlign, &T::FAlign).Default(TTestAlign::taNone);
    P.Property(u"Style", &T::FStyle, &T::FStyle).Default({});
    P.Property(u"Ratio", &T::FRatio, &T::FRatio);
    P.Property(u"Scale", &T::FScale, &T::FScale);
    // When and At have the same C++ type; the type information given here is what tells a date
    // with time from a time alone.
    P.Property(u"When", &T::FWhen, &T::FWhen).TypeAs(DateTimeTypeInfo());
    P.Property(u"At", &T::FAt, &T::FAt).TypeAs(TimeTypeInfo());
    P.Property(u"Caption", &T::FCaption, &T::FCaption);
    P.Property(u"Extra", &T::FExtra, &T::FExtra);
    P.Property(u"Color", &T::FColor, &T::FColor).Default(TTestColor{});
    // The index is handed to the accessors, so Max reads GetLimit(1) and asks IsLimitStored(1): a
    // Max of 100 is not stored, a Max of 50 is.
    P.Property(u"Min", &T::GetLimit, &T::SetLimit).Index(0).Stored(&T::IsLimitStored);
    P.Property(u"Max", &T::GetLimit, &T::SetLimit).Index(1).Stored(&T::IsLimitStored);
    // Font and Items have no setter, since the component keeps the same two objects from
    // constructor to destructor; loading has to fill those objects in place.
    P.Property(u"Font", &T::GetFont);
    P.Property(u"Items", &T::GetItems);
    // Reads take the field directly, but writes must pass through SetBuddy, or the free
    // notification would not be set up.
    P.Property(u"Buddy", &T::FBuddy, &T::SetBuddy);
    P.Property(u"OnChange", &T::FOnChange, &T::FOnChange);
}

// The comma expression runs the registration during static initialisation and yields true only to
// give the constant a value.
[[maybe_unused]] static const bool TestColorsRegistered =
    (RegisterIntegerConsts(TypeInfo<TTestColor>(), IdentToTestColor, TestColorToIdent), true);
