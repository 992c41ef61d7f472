/*
 * Reads component trees back from the tagged binary format that TWriter produces, and keeps the
 * registries for integer identifiers and global component lookup. Bytes pass from the stream
 * through FBuffer to typed readers, which check the tag before the value; ReadProperty and
 * ReadPropValue then hand values to property setters. ReadRootComponent drives it all: signature,
 * header, the root's ReadState, references, and last the Loaded calls. References are collected in
 * FFixups because their targets may come later in the stream. FOwner, FParent and FLookupRoot
 * describe the current place in the tree and are saved and restored around children.
 */
#include "RTL.Filer.h"

#include "RTL.Encoding.h"
#include "RTL.Resources.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>

RTL_DEFINE_CLASS(TFiler);
RTL_DEFINE_CLASS(TReader);
RTL_DEFINE_CLASS(TWriter);

namespace {

// TWriter::WriteSignature writes the same four bytes; the two must agree.
constexpr char Signature[4] = {'T', 'P', 'F', '0'};
// Lengths are read in pieces of this size, so a damaged length costs no more memory than the stream has.
constexpr Cardinal ReadPiece = 0x10000;

// Copying avoids an unaligned access, which a pointer cast could cause for a field in the middle
// of a byte buffer.
template <class T> T FromLittleEndian(const Byte* Bytes)
{
    static_assert(std::endian::native == std::endian::little);
    T Value;
    std::memcpy(&Value, Bytes, sizeof(T));
    return Value;
}

template <class T> T ReadRaw(TReader& Reader)
{
    Byte Bytes[sizeof(T)];
    Reader.Read(Bytes, sizeof(T));
    return FromLittleEndian<T>(Bytes);
}

// The 10-byte extended float (64-bit mantissa with an explicit integer bit, 15-bit exponent, sign) as
// the nearest double.
double ExtendedToDouble(const Byte* Bytes)
{
    const UInt64 Mantissa = FromLittleEndian<UInt64>(Bytes);
    const Word SignExponent = FromLittleEndian<Word>(Bytes + 8);
    const bool Negative = SignExponent & 0x8000;
    // The value is Mantissa * 2^(Exponent - 16383 - 63), the 63 making up for reading the mantissa
    // as a whole number. For 1.0 the mantissa is 2^63 and the exponent 16383, so ldexp scales 2^63
    // by 2^-63.
    const Integer Exponent = SignExponent & 0x7FFF;
    double Value;
    // The highest exponent marks infinity or NaN. The shift drops the explicit integer bit, so
    // only the fraction bits decide which of the two it is.
    if (Exponent == 0x7FFF)
        Value = (Mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
    else
        Value = std::ldexp(double(Mantissa), Exponent - 16383 - 63);
    return Negative ? -Value : Value;
}

// Resolves a dotted path, part by part. The first part is looked for among Root's components, then
// as Root itself, then among the global components; later parts are looked for only in the
// component found before. A null Root leaves just the global search.
TComponent* FindNamedComponent(TComponent* Root, UnicodeStringView Path)
{
    TComponent* Result = nullptr;
    size_t Start = 0;
    while (Start <= Path.size()) {
        // Without a further dot, find returns npos and min turns that into the end of the path.
        // For "Form2.Button1" the parts start at 0 and 6, and the next Start of 14 exceeds the
        // size 13 and ends the loop.
        const size_t Dot = std::min(Path.find(u'.', Start), Path.size());
        const UnicodeStringView Part = Path.substr(Start, Dot - Start);
        if (Start == 0) {
            Result = Root ? Root->FindComponent(Part) : nullptr;
            if (!Result && Root &&
                (SameText(Part, u"Owner") || (!Root->Name().empty() && SameText(Part, Root->Name()))))
                Result = Root;
            if (!Result) Result = FindGlobalComponent(Part);
        } else {
            Result = Result->FindComponent(Part);
        }
        if (!Result) return nullptr;
        Start = Dot + 1;
    }
    return Result;
}

// Names an object in error messages; an object without a name is shown by its class.
UnicodeString NameOf(TPersistent* Instance)
{
    auto* Component = dynamic_cast<TComponent*>(Instance);
    return Component && !Component->Name().empty() ? Component->Name() : Instance->ClassName();
}

TClassOf<TComponent> FindComponentClass(UnicodeStringView ClassName)
{
    TClass Class = FindClass(ClassName);
    // The name comes from the stream and may denote a class that is no component, which the cast
    // below would not notice.
    if (!Class->InheritsFrom(TComponent::StaticClass())) throw EClassNotFound(SClassNotFound, {ClassName});
    return TClassOf<TComponent>(Class);
}

} // namespace

// ---- TFiler ----

TFiler::TFiler(TStream* Stream, Integer BufSize) : FStream(Stream), FBuffer(size_t(std::max(BufSize, 1))) {}

// Counts one level of recursion. The check comes before the increment and NestingError throws, so
// a refused level is never counted.
TFiler::TNesting::TNesting(TFiler& Filer) : FFiler(Filer)
{
    if (FFiler.FDepth == MaxDepth) FFiler.NestingError();
    ++FFiler.FDepth;
}

// ---- TReader ----

TReader::TReader(TStream* Stream, Integer BufSize) : TFiler(Stream, BufSize) {}

TReader::~TReader()
{
    // The buffer reads ahead of what was asked for. Stepping back leaves the stream right after
    // the last byte consumed: with 4096 bytes buffered and 100 used it moves back 3996.
    if (FBufEnd > FBufPos) FStream->Seek(-Int64(FBufEnd - FBufPos), TSeekOrigin::soCurrent);
}

// Overwrites the buffer, so it may be called only once all of it has been consumed. A short read
// is fine; zero bytes mean the end of the stream and throw, so callers can count on at least one
// byte.
void TReader::FillBuffer()
{
    FBufEnd = size_t(FStream->Read(FBuffer.data(), Int64(FBuffer.size())));
    FBufPos = 0;
    if (FBufEnd == 0) throw EReadError(SReadError);
}

// May refill several times for one request. If the stream ends early it throws, with the first
// part of Buffer already overwritten.
void TReader::Read(void* Buffer, Int64 Count)
{
    auto* Out = static_cast<Byte*>(Buffer);
    while (Count > 0) {
        if (FBufPos == FBufEnd) FillBuffer();
        const size_t N = std::min(size_t(Count), FBufEnd - FBufPos);
        std::memcpy(Out, FBuffer.data() + FBufPos, N);
        FBufPos += N;
        Out += N;
        Count -= Int64(N);
    }
}

Byte TReader::ReadByte()
{
    if (FBufPos == FBufEnd) FillBuffer();
    return FBuffer[FBufPos++];
}

// The string grows only as data really arrives: 150000 bytes are read as 65536, 65536 and 18928. A
// stream that ends early throws from Read.
std::string TReader::ReadBytes(Cardinal Count)
{
    std::string Bytes;
    while (Bytes.size() < Count) {
        const size_t Done = Bytes.size();
        Bytes.resize(Done + std::min<size_t>(Count - Done, ReadPiece));
        Read(Bytes.data() + Done, Int64(Bytes.size() - Done));
    }
    return Bytes;
}

void TReader::NestingError() const
{
    throw EReadError(SInvalidImage);
}

// Must not return: several callers, such as ReadInt64 and ReadBoolean, end in this call without a
// return value after it.
void TReader::PropValueError()
{
    throw EReadError(SInvalidPropertyValue);
}

void TReader::ReadSignature()
{
    char Bytes[4];
    Read(Bytes, 4);
    if (std::memcmp(Bytes, Signature, 4) != 0) throw EReadError(SInvalidImage);
}

void TReader::ReadPrefix(TFilerFlags& Flags, Integer& AChildPos)
{
    Flags = {};
    AChildPos = 0;
    // The byte is only looked at. Unless its high nibble is F it is the length of the class name
    // and must stay for ReadStr.
    if (FBufPos == FBufEnd) FillBuffer();
    const Byte Prefix = FBuffer[FBufPos];
    if ((Prefix & 0xF0) != 0xF0) return;
    ++FBufPos;
    // Only the low three bits are taken as flags.
    Flags = TFilerFlags::FromBits(Prefix & 0x07);
    if (Flags.Contains(TFilerFlag::ffChildPos)) AChildPos = ReadInteger();
}

TValueType TReader::ReadValue()
{
    const Byte Value = ReadByte();
    // Checked before the cast, so the switches further on only see declared tags.
    if (Value >= EnumCount<TValueType>) PropValueError();
    return TValueType(Value);
}

// Peeks at the tag, for methods that choose a reader which then consumes and checks the tag
// itself.
TValueType TReader::NextValue()
{
    const TValueType Value = ReadValue();
    --FBufPos; // the byte just read is still in the buffer
    return Value;
}

// Leaves the end mark unread; ReadListEnd has to consume it after the loop.
bool TReader::EndOfList()
{
    // Also where a component's filer flags may come, so the byte is not taken as a value type.
    if (FBufPos == FBufEnd) FillBuffer();
    return FBuffer[FBufPos] == Byte(TValueType::vaNull);
}

void TReader::CheckValue(TValueType Value)
{
    if (ReadValue() != Value) PropValueError();
}

void TReader::ReadListBegin()
{
    CheckValue(TValueType::vaList);
}

void TReader::ReadListEnd()
{
    CheckValue(TValueType::vaNull);
}

// Reads the untagged names of WriteStr. The length byte counts UTF-8 bytes, so the result may have
// fewer characters.
UnicodeString TReader::ReadStr()
{
    return UTF8ToString(ReadBytes(ReadByte()));
}

// Accepts each of the four integer widths, since the writer picks the narrowest. The signed types
// extend the sign, so a one-byte -1 stays -1.
Int64 TReader::ReadInt64()
{
    switch (ReadValue()) {
    case TValueType::vaInt8:
        return ReadRaw<ShortInt>(*this);
    case TValueType::vaInt16:
        return ReadRaw<SmallInt>(*this);
    case TValueType::vaInt32:
        return ReadRaw<Integer>(*this);
    case TValueType::vaInt64:
        return ReadRaw<Int64>(*this);
    default:
        PropValueError();
    }
}

Integer TReader::ReadInteger()
{
    const Int64 Value = ReadInt64();
    // A stored 3000000000 arrives as vaInt64 and is refused here instead of being cut to 32 bits.
    if (Value != Integer(Value)) PropValueError();
    return Integer(Value);
}

bool TReader::ReadBoolean()
{
    switch (ReadValue()) {
    case TValueType::vaTrue:
        return true;
    case TValueType::vaFalse:
        return false;
    default:
        PropValueError();
    }
}

Char TReader::ReadChar()
{
    const UnicodeString Text = ReadString();
    // A character beyond the basic plane takes two code units and is therefore refused.
    if (Text.size() != 1) PropValueError();
    return Text[0];
}

// Takes every numeric form, including dates and plain integers. ReadSingle, ReadCurrency and
// ReadInt64 check the tag themselves, so it is consumed here only in the branches that read raw
// bytes.
double TReader::ReadFloat()
{
    Byte Bytes[10];
    switch (NextValue()) {
    case TValueType::vaExtended:
        (void)ReadValue();
        Read(Bytes, 10);
        return ExtendedToDouble(Bytes);
    case TValueType::vaDouble:
    case TValueType::vaDate:
        (void)ReadValue();
        return ReadRaw<double>(*this);
    case TValueType::vaSingle:
        return ReadSingle();
    case TValueType::vaCurrency:
        return ReadCurrency().ToDouble();
    default:
        return double(ReadInt64());
    }
}

float TReader::ReadSingle()
{
    CheckValue(TValueType::vaSingle);
    return ReadRaw<float>(*this);
}

Currency TReader::ReadCurrency()
{
    CheckValue(TValueType::vaCurrency);
    return {ReadRaw<Int64>(*this)};
}

TDateTime TReader::ReadDate()
{
    CheckValue(TValueType::vaDate);
    return ReadRaw<double>(*this);
}

// The vaString and vaLString forms leave the switch and are decoded as ANSI at the end; the other
// two return their text directly.
UnicodeString TReader::ReadString()
{
    std::string Bytes;
    switch (ReadValue()) {
    case TValueType::vaString:
        Bytes = ReadBytes(ReadByte());
        break;
    case TValueType::vaLString:
        Bytes = ReadBytes(ReadRaw<Cardinal>(*this));
        break;
    case TValueType::vaUTF8String:
        return UTF8ToString(ReadBytes(ReadRaw<Cardinal>(*this)));
    case TValueType::vaWString: {
        const Cardinal Count = ReadRaw<Cardinal>(*this);
        // Keeps Count * 2 within 32 bits: 0x7FFFFFFF gives 0xFFFFFFFE, while 0x80000000 would wrap
        // to 0 and the loop below would read past the data.
        if (Count > 0x7FFFFFFFu) PropValueError();
        Bytes = ReadBytes(Count * 2);
        UnicodeString Text(Count, u'\0');
        // Each unit is put together low byte first: B1 03 becomes 0x03B1. The Byte casts matter
        // because char may be signed, and a negative low byte would set all the high bits.
        for (size_t I = 0; I < Count; ++I)
            Text[I] = Char(Byte(Bytes[2 * I]) | (Byte(Bytes[2 * I + 1]) << 8));
        return Text;
    }
    default:
        PropValueError();
    }
    return TEncoding::ANSI()->GetString(reinterpret_cast<const Byte*>(Bytes.data()), Bytes.size());
}

// Undoes WriteIdent: the words stored as bare tags come back in one fixed spelling.
UnicodeString TReader::ReadIdent()
{
    switch (ReadValue()) {
    case TValueType::vaIdent:
        return ReadStr();
    case TValueType::vaFalse:
        return u"False";
    case TValueType::vaTrue:
        return u"True";
    case TValueType::vaNil:
        return u"nil";
    case TValueType::vaNull:
        return u"Null";
    default:
        PropValueError();
    }
}

TBytes TReader::ReadBinary()
{
    CheckValue(TValueType::vaBinary);
    const std::string Bytes = ReadBytes(ReadRaw<Cardinal>(*this));
    return TBytes(Bytes.begin(), Bytes.end());
}

Variant TReader::ReadVariant()
{
    // The tag is only peeked at, because the typed readers below check it again. The two branches
    // without such a reader consume it themselves.
    switch (NextValue()) {
    case TValueType::vaNil:
        (void)ReadValue();
        return Unassigned();
    case TValueType::vaNull:
        (void)ReadValue();
        return Null();
    case TValueType::vaList: {
        const TNesting Guard(*this);
        ReadListBegin();
        std::vector<Variant> Items;
        // A vaNull byte here always means the end of the list, which is why the writer refuses
        // Null as an element.
        while (!EndOfList())
            Items.push_back(ReadVariant());
        ReadListEnd();
        // The array is zero-based with variant elements, whatever the bounds and element type were
        // when it was written.
        Variant Result = VarArrayCreate({0, Integer(Items.size()) - 1}, varVariant);
        for (size_t I = 0; I < Items.size(); ++I)
            VarArrayPut(Result, Items[I], {Integer(I)});
        return Result;
    }
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
        return Variant(ReadInteger());
    case TValueType::vaInt64:
        return Variant(ReadInt64());
    case TValueType::vaExtended:
    case TValueType::vaDouble:
        return Variant(ReadFloat());
    case TValueType::vaSingle:
        return Variant(ReadSingle());
    case TValueType::vaCurrency:
        return Variant(ReadCurrency());
    case TValueType::vaDate:
        return VarFromDateTime(ReadDate());
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
        return Variant(ReadString());
    case TValueType::vaFalse:
    case TValueType::vaTrue:
        return Variant(ReadBoolean());
    default:
        PropValueError();
    }
}

UInt64 TReader::ReadSet(const TTypeInfo* SetType)
{
    CheckValue(TValueType::vaSet);
    UInt64 Bits = 0;
    for (;;) {
        const UnicodeString Name = ReadStr();
        if (Name.empty()) return Bits;
        const Integer Ordinal = GetEnumValue(SetType->CompType, Name);
        // Rejects names the enumeration does not know, and ordinals that have no bit in the 64-bit
        // result. A repeated name just sets the same bit again.
        if (Ordinal < 0 || Ordinal >= 64) PropValueError();
        Bits |= UInt64(1) << Ordinal;
    }
}

// Expects the vaCollection tag to be consumed already. Each pass of the loop adds one item and
// reads its property list.
void TReader::ReadCollection(TCollection* Collection)
{
    const TNesting Guard(*this);
    // EndUpdate has to match this on both ways out, or the collection would stay in its updating
    // state.
    Collection->BeginUpdate();
    try {
        // Existing items are replaced only when the stream brings some; an empty list leaves the
        // collection as it was.
        if (!EndOfList()) Collection->Clear();
        while (!EndOfList()) {
            const TValueType Next = NextValue();
            if (Next == TValueType::vaInt8 || Next == TValueType::vaInt16 || Next == TValueType::vaInt32)
                (void)ReadInteger(); // the item's index in an inherited stream
            TCollectionItem* Item = Collection->Add();
            ReadListBegin();
            while (!EndOfList())
                ReadProperty(Item);
            ReadListEnd();
        }
        ReadListEnd();
    } catch (...) {
        Collection->EndUpdate();
        throw;
    }
    Collection->EndUpdate();
}

// ---- Properties ----

void TReader::DefineProperty(UnicodeStringView Name, TReaderProc ReadData, TWriterProc, bool)
{
    // FPropName holds the name ReadProperty could not match to a published property. Clearing it
    // after ReadData tells ReadProperty that the name was claimed; calls for other names pass by
    // without effect.
    if (ReadData && !FPropName.empty() && SameText(Name, FPropName)) {
        ReadData(this);
        FPropName.clear();
    }
}

void TReader::DefineBinaryProperty(UnicodeStringView Name, TStreamProc ReadData, TStreamProc, bool)
{
    if (ReadData && !FPropName.empty() && SameText(Name, FPropName)) {
        // ReadBinary consumes the whole value before ReadData runs, so the reader stands at the
        // next property however much of the data ReadData uses.
        TBytesStream* Data = TBytesStream::Create(ReadBinary());
        try {
            ReadData(Data);
        } catch (...) {
            delete Data;
            throw;
        }
        delete Data;
        FPropName.clear();
    }
}

void TReader::ReadProperty(TPersistent* AInstance)
{
    const UnicodeString Path = ReadStr();
    try {
        TPersistent* Instance = AInstance;
        size_t Start = 0;
        // Walks every part before the last dot. For "Font.Size" the property Font must already
        // hold a persistent object, which then becomes the target for Size; nested objects are
        // never created here.
        for (size_t Dot; (Dot = Path.find(u'.', Start)) != UnicodeString::npos; Start = Dot + 1) {
            const UnicodeString Part = Path.substr(Start, Dot - Start);
            const TPropInfo* Prop = GetPropInfo(Instance, Part);
            auto* Sub = Prop && Prop->Kind() == TTypeKind::tkClass
                            ? dynamic_cast<TPersistent*>(Prop->GetObject(Instance))
                            : nullptr;
            if (!Sub) throw EReadError(SUnknownProperty, {Part});
            Instance = Sub;
        }
        FPropName = Path.substr(Start);
        // Published properties come first; only an unknown name goes on to DefineProperties.
        if (const TPropInfo* Prop = GetPropInfo(Instance, FPropName)) {
            ReadPropValue(Instance, Prop);
            return;
        }
        Instance->DefineProperties(this);
        // A name still pending was claimed by no DefineProperty call. Its value cannot be skipped
        // over, so reading stops.
        if (!FPropName.empty()) throw EReadError(SUnknownProperty, {FPropName});
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& E) {
        throw EReadError(SPropertyException, {NameOf(AInstance), u".", Path, E.Message()});
    }
}

Int64 TReader::ReadOrdinalValue(const TTypeInfo* Type)
{
    // An identifier is converted by the function registered for this type; without one, or with an
    // unknown name, the value is invalid. The range check below applies to numbers only.
    if (NextValue() == TValueType::vaIdent) {
        const TIdentToInt IdentToIntFn = FindIdentToInt(Type);
        Integer Value = 0;
        if (!IdentToIntFn || !IdentToIntFn(ReadIdent(), Value)) PropValueError();
        return Type->OrdType == TOrdType::otULong ? Int64(Cardinal(Value)) : Value;
    }
    // The writer stores an unsigned 4294967295 as -1, and adding 2^32 restores it before the range
    // check. Values that are not negative are left alone.
    Int64 Value = ReadInt64();
    // A 32-bit unsigned value comes as its 32-bit pattern.
    if (Type->OrdType == TOrdType::otULong && Value < 0 && Value >= INT32_MIN) Value += Int64(1) << 32;
    if (Value < Type->MinValue || Value > Type->MaxValue) PropValueError();
    return Value;
}

// The property's kind decides which reader is used, so a tag of the wrong sort throws before the
// setter is called.
void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* Prop)
{
    const TTypeInfo* Type = Prop->PropType();
    switch (Type->Kind) {
    case TTypeKind::tkInteger:
        Prop->SetOrd(Instance, ReadOrdinalValue(Type));
        break;
    case TTypeKind::tkInt64:
        Prop->SetOrd(Instance, ReadInt64());
        break;
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: {
        const Char Value = ReadChar();
        if (Value > Type->MaxValue) PropValueError();
        Prop->SetOrd(Instance, Value);
        break;
    }
    case TTypeKind::tkEnumeration:
        if (Type == TypeInfo<bool>()) {
            Prop->SetOrd(Instance, ReadBoolean() ? 1 : 0);
        } else {
            // GetEnumValue reports an unknown name as a negative number, which must not reach the
            // setter.
            const Integer Value = GetEnumValue(Type, ReadIdent());
            if (Value < 0) PropValueError();
            Prop->SetOrd(Instance, Value);
        }
        break;
    case TTypeKind::tkSet:
        Prop->SetOrd(Instance, Int64(ReadSet(Type)));
        break;
    case TTypeKind::tkFloat:
        Prop->SetFloat(Instance, ReadFloat());
        break;
    case TTypeKind::tkUString:
        Prop->SetStr(Instance, ReadString());
        break;
    case TTypeKind::tkVariant:
        Prop->SetVariant(Instance, ReadVariant());
        break;
    case TTypeKind::tkClass:
        switch (NextValue()) {
        case TValueType::vaNil:
            (void)ReadValue();
            Prop->SetObject(Instance, nullptr);
            break;
        case TValueType::vaCollection: {
            (void)ReadValue();
            // The collection has to exist already, as the property only gives access to it; its
            // items are read in place.
            auto* Collection = dynamic_cast<TCollection*>(Prop->GetObject(Instance));
            if (!Collection) PropValueError();
            ReadCollection(Collection);
            break;
        }
        case TValueType::vaIdent:
            if (!Type->ClassType->InheritsFrom(TComponent::StaticClass()) || !Prop->IsWritable())
                PropValueError();
            // The target may not have been read yet, so the reference waits for ResolveFixups.
            // FLookupRoot is stored with it because it will have changed back by then if this is
            // inside an inline component.
            FFixups.push_back({Instance, Prop, ReadIdent(), FLookupRoot});
            break;
        default:
            PropValueError();
        }
        break;
    case TTypeKind::tkMethod:
        CheckValue(TValueType::vaNil); // no method table: only "no handler" reads
        Prop->SetMethod(Instance, {});
        break;
    case TTypeKind::tkInterface:
        CheckValue(TValueType::vaNil);
        Prop->SetInterface(Instance, nullptr);
        break;
    default:
        PropValueError();
    }
}

// ---- Components ----

void TReader::WaitForLoaded(TComponent* Component, bool Created)
{
    RTLDetail::TLoadList* Scope = TLoadingScope::Active();
    // A component created inside a scope joined it in its constructor.
    if (Created && Scope) return;
    RTLDetail::TLoadList& List = Scope ? *Scope : FLoaded;
    if (Created || !List.Contains(Component)) List.Add(Component);
}

// Reads one component into the one given, into an inherited one found by name in FOwner, or into a
// new one of the class named in the stream. The class name is used only in the last case.
TComponent* TReader::ReadComponent(TComponent* Component)
{
    const TNesting Guard(*this);
    TFilerFlags Flags;
    Integer Position = 0;
    ReadPrefix(Flags, Position);
    const UnicodeString ClassName = ReadStr();
    const UnicodeString Name = ReadStr();
    TComponent* Result = Component;
    bool Created = false;
    if (!Result && Flags.Contains(TFilerFlag::ffInherited)) {
        Result = FOwner ? FOwner->FindComponent(Name) : nullptr;
        if (!Result) throw EReadError(SAncestorNotFound, {Name});
    } else if (!Result) {
        const TClassOf<TComponent> Class = FindComponentClass(ClassName);
        RTLDetail::CreateNextLoading();
        Result = Class.Create(FOwner);
        Created = true;
    }
    try {
        if (Flags.Contains(TFilerFlag::ffInline))
            Result->FComponentState.Include(TComponentStateItem::csInline);
        Result->FComponentState.Include(TComponentStateItem::csLoading);
        // An inherited component was found by this very name, so it keeps it.
        if (!Flags.Contains(TFilerFlag::ffInherited)) Result->SetName(Name);
        WaitForLoaded(Result, Created);
        // The parent comes first, since the child order set next is a position within that parent.
        if (Result->HasParent()) Result->SetParentComponent(FParent);
        if (Flags.Contains(TFilerFlag::ffChildPos) && FParent) FParent->SetChildOrder(Result, Position);
        Result->FComponentState.Include(TComponentStateItem::csReading);
        // The inline flag set above must be in place by now, as ReadData tests it to choose owner
        // and lookup root.
        Result->ReadState(this);
        Result->FComponentState.Exclude(TComponentStateItem::csReading);
    } catch (...) {
        // Only a component created here is deleted; one that was passed in or found belongs to
        // someone else and just loses its reading flag.
        if (Created)
            delete Result;
        else
            Result->FComponentState.Exclude(TComponentStateItem::csReading);
        throw;
    }
    return Result;
}

void TReader::ReadData(TComponent* Instance)
{
    while (!EndOfList())
        ReadProperty(Instance);
    ReadListEnd();
    // Children change these three fields, and the siblings read afterwards need the old values, so
    // they are restored on both ways out.
    TComponent* const SavedOwner = FOwner;
    TComponent* const SavedParent = FParent;
    TComponent* const SavedLookupRoot = FLookupRoot;
    const bool Inline =
        Instance != FRoot && Instance->ComponentState().Contains(TComponentStateItem::csInline);
    FParent = Instance->GetChildParent();
    FOwner = Instance->GetChildOwner();
    // When the instance names no owner for its children, they belong to the inline component or
    // else to the root.
    if (!FOwner) FOwner = Inline ? Instance : FRoot;
    // Names inside an inline component are looked up in it, matching how the writer spelled them.
    if (Inline) FLookupRoot = Instance;
    try {
        while (!EndOfList())
            (void)ReadComponent(nullptr);
        ReadListEnd();
    } catch (...) {
        FOwner = SavedOwner;
        FParent = SavedParent;
        FLookupRoot = SavedLookupRoot;
        throw;
    }
    FOwner = SavedOwner;
    FParent = SavedParent;
    FLookupRoot = SavedLookupRoot;
}

void TReader::ResolveFixups()
{
    // A setter may free an object that a later entry names; Freeing then clears that entry.
    for (size_t I = 0; I < FFixups.size(); ++I) {
        // A copy, because Freeing can change the entry while the setter runs.
        const TFixup Fixup = FFixups[I];
        if (!Fixup.Instance) continue;
        TComponent* Target = FindNamedComponent(Fixup.LookupRoot, Fixup.Name);
        // An unresolved name is no error: the property keeps its value, and the entry goes with
        // the rest at the end.
        if (!Target) continue;
        try {
            // The setter can throw anything; the message is given the object and property, since
            // ReadProperty is no longer on the call stack to do so.
            Fixup.Prop->SetObject(Fixup.Instance, Target);
        } catch (const EReadError&) {
            throw;
        } catch (const Exception& E) {
            throw EReadError(SPropertyException,
                             {NameOf(Fixup.Instance), u".", Fixup.Prop->Name(), E.Message()});
        }
    }
    FFixups.clear();
}

// Clears entries instead of erasing them, so the index loop in ResolveFixups stays valid. An entry
// that loses only its lookup root can still be resolved through the global components.
void TReader::Freeing(TPersistent* Instance)
{
    for (TFixup& Fixup : FFixups) {
        if (Fixup.Instance == Instance) Fixup.Instance = nullptr;
        if (Fixup.LookupRoot == Instance) Fixup.LookupRoot = nullptr;
    }
}

// Fills the given Root, or creates a component without an owner when Root is null and returns it.
// A given Root is bracketed by Updating and Updated, which every later way out has to complete.
TComponent* TReader::ReadRootComponent(TComponent* Root)
{
    ReadSignature();
    TFilerFlags Flags;
    Integer Position = 0;
    // The flags are not used for a root, but the prefix has to be consumed so that the class name
    // is read from the right place.
    ReadPrefix(Flags, Position);
    const UnicodeString ClassName = ReadStr();
    const UnicodeString Name = ReadStr();
    TComponent* Result = Root;
    if (!Result) {
        const TClassOf<TComponent> Class = FindComponentClass(ClassName);
        RTLDetail::CreateNextLoading();
        Result = Class.Create(nullptr);
    } else {
        Result->Updating();
    }
    // The root is the starting point for ownership and for name lookup alike until an inline
    // component or a child owner takes over.
    FRoot = FLookupRoot = FOwner = Result;
    try {
        Result->FComponentState.Include(TComponentStateItem::csLoading);
        // A new root always takes the stream's name. A given one keeps its own if the stream has
        // none or if it is being designed.
        if (!Root || (!Name.empty() && !Root->ComponentState().Contains(TComponentStateItem::csDesigning)))
            Result->SetName(Name);
        WaitForLoaded(Result, !Root);
        Result->FComponentState.Include(TComponentStateItem::csReading);
        Result->ReadState(this);
        Result->FComponentState.Exclude(TComponentStateItem::csReading);
        // By now the whole tree exists, so forward references can be found. It must also precede
        // CallLoaded, so that Loaded sees the references set.
        ResolveFixups();
    } catch (...) {
        FFixups.clear();
        // The list still points to components of the failed tree, so it is given up before the
        // root is deleted.
        FLoaded.Abandon();
        if (!Root) {
            delete Result;
        } else {
            Root->FComponentState.Exclude(TComponentStateItem::csReading);
            Root->Updated();
        }
        throw;
    }
    try {
        // Loaded runs only after everything has been read. With an active loading scope this list
        // is empty, since WaitForLoaded queued the components there.
        FLoaded.CallLoaded();
    } catch (...) {
        if (Root) Root->Updated();
        throw;
    }
    if (Root) Root->Updated();
    return Result;
}

// ---- Identifiers of integer types ----

namespace {

struct TIntegerConsts
{
    TIdentToInt IdentToInt;
    TIntToIdent IntToIdent;
};

struct TIntegerConstsRegistry
{
    std::mutex Lock;
    std::vector<std::pair<const TTypeInfo*, TIntegerConsts>> Entries;

    // The caller must hold Lock, and keep it while using the result: the pointer leads into the
    // vector, which may move its entries when one is added.
    TIntegerConsts* Find(const TTypeInfo* Type)
    {
        for (auto& [Key, Consts] : Entries)
            if (Key == Type) return &Consts;
        return nullptr;
    }
};

TIntegerConstsRegistry& IntegerConsts()
{
    // Created on first use, so types can be registered during static initialization whatever the
    // order of the source files.
    static TIntegerConstsRegistry Instance;
    return Instance;
}

struct TGlobalFinders
{
    std::mutex Lock;
    std::vector<TFindGlobalComponent> Procs;
};

TGlobalFinders& GlobalFinders()
{
    static TGlobalFinders Instance;
    return Instance;
}

} // namespace

void RegisterIntegerConsts(const TTypeInfo* IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent)
{
    TIntegerConstsRegistry& R = IntegerConsts();
    const std::lock_guard Guard(R.Lock);
    // A second registration for the same type replaces the first.
    if (TIntegerConsts* Existing = R.Find(IntegerType))
        *Existing = {IdentToInt, IntToIdent};
    else
        R.Entries.emplace_back(IntegerType, TIntegerConsts{IdentToInt, IntToIdent});
}

TIdentToInt FindIdentToInt(const TTypeInfo* IntegerType)
{
    TIntegerConstsRegistry& R = IntegerConsts();
    const std::lock_guard Guard(R.Lock);
    const TIntegerConsts* Consts = R.Find(IntegerType);
    // The function pointer is copied out under the lock, so the caller can use it after the lock
    // is released. Null means the type has no registered identifiers.
    return Consts ? Consts->IdentToInt : nullptr;
}

TIntToIdent FindIntToIdent(const TTypeInfo* IntegerType)
{
    TIntegerConstsRegistry& R = IntegerConsts();
    const std::lock_guard Guard(R.Lock);
    const TIntegerConsts* Consts = R.Find(IntegerType);
    return Consts ? Consts->IntToIdent : nullptr;
}

// The first entry that matches wins, ignoring letter case. Value is left untouched when nothing
// matches.
bool IdentToInt(UnicodeStringView Ident, Integer& Value, std::span<const TIdentMapEntry> Map)
{
    for (const TIdentMapEntry& Entry : Map)
        if (SameText(Entry.Name, Ident)) {
            Value = Entry.Value;
            return true;
        }
    return false;
}

// If several names share a value, the first in the map is used, so the order of the map decides
// which name is written to streams.
bool IntToIdent(Integer Value, UnicodeString& Ident, std::span<const TIdentMapEntry> Map)
{
    for (const TIdentMapEntry& Entry : Map)
        if (Entry.Value == Value) {
            Ident = Entry.Name;
            return true;
        }
    return false;
}

// ---- Other roots ----

void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc)
{
    TGlobalFinders& F = GlobalFinders();
    const std::lock_guard Guard(F.Lock);
    // Registering the same function twice has no effect, so a single unregister is enough to
    // remove it.
    if (std::find(F.Procs.begin(), F.Procs.end(), Proc) == F.Procs.end()) F.Procs.push_back(Proc);
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc)
{
    TGlobalFinders& F = GlobalFinders();
    const std::lock_guard Guard(F.Lock);
    F.Procs.erase(std::remove(F.Procs.begin(), F.Procs.end(), Proc), F.Procs.end());
}

TComponent* FindGlobalComponent(UnicodeStringView Name)
{
    std::vector<TFindGlobalComponent> Procs;
    {
        TGlobalFinders& F = GlobalFinders();
        const std::lock_guard Guard(F.Lock);
        // The finders run on a copy, outside the lock; one that registers or unregisters a finder
        // would otherwise block on the mutex its own thread holds.
        Procs = F.Procs;
    }
    // Finders are asked in the order they were registered, and the first component found ends the
    // search.
    for (TFindGlobalComponent Proc : Procs)
        if (TComponent* Found = Proc(Name)) return Found;
    return nullptr;
}

// ---- Helpers ----

TComponent* ReadComponentRes(UnicodeStringView ResName, TComponent* Instance)
{
    // The stream is needed only during the read and is deleted on both ways out; the component
    // returned outlives it.
    TResourceStream* Stream = TResourceStream::Create(ResName, RT_RCDATA);
    try {
        TComponent* Result = Stream->ReadComponent(Instance);
        delete Stream;
        return Result;
    } catch (...) {
        delete Stream;
        throw;
    }
}
