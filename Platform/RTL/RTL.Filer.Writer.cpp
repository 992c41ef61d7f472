/*
 * Turns a component tree into a binary stream of tagged values. WriteRootComponent emits the
 * signature, the root and then flushes; each component passes through WriteComponent and its own
 * WriteState, while WriteData emits one component's header, properties and children. Everything
 * ends in Write, which fills FBuffer and empties it through FlushBuffer when full. FRoot and
 * FLookupRoot decide how references are spelled, and FPropPath carries the dotted prefix of nested
 * objects. The layout must stay in step with TReader, which expects the same tags in the same
 * order.
 */
#include "RTL.Filer.h"

#include "RTL.Strings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

inline constexpr const char16_t* SNameTooLong = u"Name too long for a component stream: %s";

namespace {

// The type T, not the value, fixes how many bytes go out, so callers cast to the exact width the
// tag promises. The bytes are copied as they lie in memory, which gives little-endian data only on
// a little-endian host.
template <class T> void WriteRaw(TWriter& Writer, T Value)
{
    static_assert(std::endian::native == std::endian::little);
    Writer.Write(&Value, sizeof(T));
}

// An empty string passes too and is written as a vaString of length 0.
bool IsShortAscii(UnicodeStringView Value)
{
    return Value.size() <= 255 && std::all_of(Value.begin(), Value.end(), [](Char C) { return C < 0x80; });
}

} // namespace

TWriter::TWriter(TStream* Stream, Integer BufSize) : TFiler(Stream, BufSize) {}

TWriter::~TWriter()
{
    try {
        FlushBuffer();
    } catch (const EStreamError&) {
        // Nobody can be told any more; callers that care have flushed.
    }
}

// A cycle of children ends here.
void TWriter::NestingError() const
{
    throw EWriteError(SWriteError);
}

// ---- The parts of a stream ----

void TWriter::FlushBuffer()
{
    // The position is reset before the write, so if WriteBuffer throws, the bytes are dropped and
    // the destructor does not send them a second time.
    const size_t Count = FBufPos;
    FBufPos = 0;
    FStream->WriteBuffer(FBuffer.data(), Int64(Count));
}

Int64 TWriter::Position()
{
    // The stream lags behind by whatever is buffered: with 4096 bytes flushed and 10 waiting the
    // result is 4106.
    return FStream->GetPosition() + Int64(FBufPos);
}

// A full buffer is flushed only when another byte arrives. With a buffer of 4 holding 3 bytes, a
// write of 6 is copied as 1, 4 and 1, with a flush before the second and the third piece. A Count
// of zero writes nothing.
void TWriter::Write(const void* Buffer, Int64 Count)
{
    const auto* In = static_cast<const Byte*>(Buffer);
    while (Count > 0) {
        if (FBufPos == FBuffer.size()) FlushBuffer();
        const size_t N = std::min(size_t(Count), FBuffer.size() - FBufPos);
        std::memcpy(FBuffer.data() + FBufPos, In, N);
        FBufPos += N;
        In += N;
        Count -= Int64(N);
    }
}

void TWriter::WriteSignature()
{
    Write("TPF0", 4);
}

// Without flags no byte is written at all. The high nibble F is what lets ReadPrefix tell this
// byte from the length byte of the class name that otherwise stands here.
void TWriter::WritePrefix(TFilerFlags Flags, Integer AChildPos)
{
    if (Flags.IsEmpty()) return;
    WriteRaw(*this, Byte(0xF0 | Flags.ToBits()));
    if (Flags.Contains(TFilerFlag::ffChildPos)) WriteInteger(AChildPos);
}

void TWriter::WriteValue(TValueType Value)
{
    WriteRaw(*this, Byte(Value));
}

void TWriter::WriteListBegin()
{
    WriteValue(TValueType::vaList);
}

void TWriter::WriteListEnd()
{
    WriteValue(TValueType::vaNull);
}

// Untagged form for names: one length byte, then UTF-8. The limit counts encoded bytes, not
// characters, so 128 letters that take two bytes each make 256 and are refused before anything is
// written.
void TWriter::WriteStr(UnicodeStringView Value)
{
    const UTF8String Bytes = UTF8Encode(Value);
    if (Bytes.size() > 255) throw EWriteError(SNameTooLong, {Value});
    WriteRaw(*this, Byte(Bytes.size()));
    Write(Bytes.data(), Int64(Bytes.size()));
}

// ---- Values ----

void TWriter::WriteInteger(Int64 Value)
{
    // A cast that gives the value back proves it fits, so the narrowest tag wins: 127 goes as
    // vaInt8, 128 as vaInt16, 40000 as vaInt32 and 3000000000 as vaInt64. The reader accepts all
    // four for an integer.
    if (Value == ShortInt(Value)) {
        WriteValue(TValueType::vaInt8);
        WriteRaw(*this, ShortInt(Value));
    } else if (Value == SmallInt(Value)) {
        WriteValue(TValueType::vaInt16);
        WriteRaw(*this, SmallInt(Value));
    } else if (Value == Integer(Value)) {
        WriteValue(TValueType::vaInt32);
        WriteRaw(*this, Integer(Value));
    } else {
        WriteValue(TValueType::vaInt64);
        WriteRaw(*this, Value);
    }
}

void TWriter::WriteBoolean(bool Value)
{
    // The tag is the whole value; no byte follows.
    WriteValue(Value ? TValueType::vaTrue : TValueType::vaFalse);
}

void TWriter::WriteChar(Char Value)
{
    WriteString(UnicodeStringView(&Value, 1));
}

void TWriter::WriteFloat(double Value)
{
    WriteValue(TValueType::vaDouble);
    WriteRaw(*this, Value);
}

void TWriter::WriteSingle(float Value)
{
    WriteValue(TValueType::vaSingle);
    WriteRaw(*this, Value);
}

void TWriter::WriteCurrency(Currency Value)
{
    WriteValue(TValueType::vaCurrency);
    // The scaled 64-bit integer is stored, so no rounding through a double takes place.
    WriteRaw(*this, Value.Scaled);
}

void TWriter::WriteDate(TDateTime Value)
{
    WriteValue(TValueType::vaDate);
    WriteRaw(*this, Value);
}

void TWriter::WriteString(UnicodeStringView Value)
{
    // The reader decodes vaString with the ANSI encoding, so only plain ASCII may take this short
    // form. A single character above 0x7F, or a length of 256, switches to UTF-16.
    if (IsShortAscii(Value)) {
        WriteValue(TValueType::vaString);
        WriteRaw(*this, Byte(Value.size()));
        for (Char C : Value)
            WriteRaw(*this, Byte(C));
        return;
    }
    // ReadString refuses longer counts, because it doubles the count to get bytes in a 32-bit
    // value.
    if (Value.size() > 0x7FFFFFFF) throw EWriteError(SWriteError);
    WriteValue(TValueType::vaWString);
    // The count is in UTF-16 code units, not bytes; a surrogate pair counts as two.
    WriteRaw(*this, Cardinal(Value.size()));
    for (Char C : Value)
        WriteRaw(*this, C);
}

// Words that have a tag of their own are stored as that tag alone. Letter case is lost for them:
// "true" comes back from ReadIdent as "True".
void TWriter::WriteIdent(UnicodeStringView Ident)
{
    if (SameText(Ident, u"False"))
        WriteValue(TValueType::vaFalse);
    else if (SameText(Ident, u"True"))
        WriteValue(TValueType::vaTrue);
    else if (SameText(Ident, u"Null"))
        WriteValue(TValueType::vaNull);
    else if (SameText(Ident, u"nil"))
        WriteValue(TValueType::vaNil);
    else {
        WriteValue(TValueType::vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteVariant(const Variant& Value)
{
    if (VarIsArray(Value)) {
        // The list format has no place for bounds, so only one dimension can be written. The lower
        // bound is not kept either: an array 1..3 is read back as 0..2.
        if (VarArrayDimCount(Value) != 1) throw EWriteError(SWriteError);
        const TNesting Guard(*this);
        WriteListBegin();
        for (Integer I = VarArrayLowBound(Value, 1); I <= VarArrayHighBound(Value, 1); ++I) {
            const Variant Item = VarArrayGet(Value, {I});
            // Null is written as the byte that ends a list.
            if (VarIsNull(Item)) throw EWriteError(SWriteError);
            // An element may itself be an array; the guard above limits how deep this recursion
            // goes.
            WriteVariant(Item);
        }
        WriteListEnd();
        return;
    }
    switch (Value.VType()) {
    case varEmpty:
        WriteValue(TValueType::vaNil);
        break;
    case varNull:
        WriteValue(TValueType::vaNull);
        break;
    // The integer subtype is not kept. A varInt64 holding 5 goes out as vaInt8 and is read back as
    // a 32-bit integer variant.
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        WriteInteger(Value.AsInt64());
        break;
    case varUInt64:
        WriteInteger(Int64(Value.AsUInt64()));
        break;
    case varSingle:
        WriteSingle(float(Value.AsDouble()));
        break;
    case varDouble:
        WriteFloat(Value.AsDouble());
        break;
    case varCurrency:
        WriteCurrency(Value.AsCurrency());
        break;
    case varDate:
        WriteDate(Value.AsDateTime());
        break;
    case varBoolean:
        WriteBoolean(Value.AsBoolean());
        break;
    case varOleStr:
    case varUString:
    case varString:
        WriteString(Value.AsString());
        break;
    default:
        throw EWriteError(SWriteError);
    }
}

void TWriter::WriteBinary(std::span<const Byte> Data)
{
    if (Data.size() > 0x7FFFFFFF) throw EWriteError(SWriteError);
    WriteValue(TValueType::vaBinary);
    // The length is a 32-bit byte count placed before the data, so the size has to be known before
    // the first byte goes out.
    WriteRaw(*this, Cardinal(Data.size()));
    Write(Data.data(), Int64(Data.size()));
}

// Members are stored by name, so Bits = 5 writes the names of ordinals 0 and 2. The empty string
// at the end is the terminator ReadSet waits for.
void TWriter::WriteSet(const TTypeInfo* SetType, UInt64 Bits)
{
    WriteValue(TValueType::vaSet);
    for (Integer Ordinal = 0; Ordinal < 64; ++Ordinal)
        if (Bits & (UInt64(1) << Ordinal)) WriteStr(GetEnumName(SetType->CompType, Ordinal));
    WriteStr(u"");
}

void TWriter::WriteCollection(TCollection* Collection)
{
    const TNesting Guard(*this);
    WriteValue(TValueType::vaCollection);
    // Names inside an item are relative to the item, so the path of the enclosing object must not
    // be put before them. It returns after the last item, for the properties that follow.
    const UnicodeString SavedPath = std::exchange(FPropPath, UnicodeString());
    for (Integer I = 0; I < Collection->Count(); ++I) {
        WriteListBegin();
        WriteProperties(Collection->Items(I));
        WriteListEnd();
    }
    FPropPath = SavedPath;
    WriteListEnd();
}

// ---- Properties ----

void TWriter::DefineProperty(UnicodeStringView Name, TReaderProc, TWriterProc WriteData, bool HasData)
{
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteData(this);
}

void TWriter::DefineBinaryProperty(UnicodeStringView Name, TStreamProc, TStreamProc WriteData, bool HasData)
{
    if (!HasData || !WriteData) return;
    // The data is gathered in memory first, since WriteBinary needs its length up front. The name
    // follows only after WriteData succeeds, so a failure there leaves no name without a value.
    TBytesStream* Data = TBytesStream::Create();
    try {
        WriteData(Data);
        WritePropName(Name);
        WriteBinary(std::span<const Byte>(Data->Bytes().data(), size_t(Data->GetSize())));
    } catch (...) {
        delete Data;
        throw;
    }
    delete Data;
}

void TWriter::WritePropName(UnicodeStringView Name)
{
    // With FPropPath "Font." the name "Size" becomes "Font.Size". The 255-byte limit of WriteStr
    // applies to the whole path.
    WriteStr(FPropPath + UnicodeString(Name));
}

// Spells a reference so that FindNamedComponent can find it again: a bare name for what the lookup
// root owns, "Owner" for the root itself, and "Form2.Button1" for a component of another named
// owner. An empty result makes WriteProperty leave the property out.
UnicodeString TWriter::GetComponentValue(TComponent* Component) const
{
    if (Component->Owner() == FLookupRoot) return Component->Name();
    if (Component == FLookupRoot) return u"Owner";
    if (Component->Owner() && !Component->Owner()->Name().empty() && !Component->Name().empty())
        return Component->Owner()->Name() + u"." + Component->Name();
    return Component->Name();
}

void TWriter::WriteProperties(TPersistent* Instance)
{
    for (const TPropInfo* Prop : Instance->ClassType()->Properties())
        if (Prop->IsStored(Instance)) WriteProperty(Instance, Prop);
    Instance->DefineProperties(this);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* Prop)
{
    const TTypeInfo* Type = Prop->PropType();
    if (Type->Kind == TTypeKind::tkClass) {
        TObject* Value = Prop->GetObject(Instance);
        auto* Component = dynamic_cast<TComponent*>(Value);
        // A writable component property is a reference and is stored by name. A read-only one
        // falls through and is written as a nested object. A null Value fails all three casts, so
        // nothing is written for it.
        if (Component && Prop->IsWritable()) {
            const UnicodeString Name = GetComponentValue(Component);
            if (Name.empty()) return;
            WritePropName(Prop->Name());
            WriteIdent(Name);
        } else if (auto* Collection = dynamic_cast<TCollection*>(Value)) {
            WritePropName(Prop->Name());
            WriteCollection(Collection);
        } else if (auto* Sub = dynamic_cast<TPersistent*>(Value)) {
            const TNesting Guard(*this);
            const UnicodeString SavedPath = FPropPath;
            // A nested object has no record of its own; its properties join the owner's list under
            // longer dotted names.
            FPropPath += Prop->Name() + u".";
            WriteProperties(Sub);
            FPropPath = SavedPath;
        }
        return;
    }
    if (Type->Kind == TTypeKind::tkMethod || Type->Kind == TTypeKind::tkInterface) return;
    if (Prop->IsDefaultValue(Instance)) return;
    WritePropName(Prop->Name());
    switch (Type->Kind) {
    case TTypeKind::tkInteger: {
        const Int64 Value = Prop->GetOrd(Instance);
        UnicodeString Ident;
        // Registered identifiers take precedence over the number, and ReadOrdinalValue needs a
        // matching conversion back.
        const TIntToIdent IntToIdentFn = FindIntToIdent(Type);
        if (IntToIdentFn && IntToIdentFn(Integer(Value), Ident))
            WriteIdent(Ident);
        else
            WriteInteger(Type->OrdType == TOrdType::otULong ? Int64(Integer(Cardinal(Value))) : Value);
        break;
    }
    case TTypeKind::tkInt64:
        WriteInteger(Prop->GetOrd(Instance));
        break;
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        WriteChar(Char(Prop->GetOrd(Instance)));
        break;
    case TTypeKind::tkEnumeration:
        if (Type == TypeInfo<bool>())
            WriteBoolean(Prop->GetOrd(Instance) != 0);
        else
            WriteIdent(GetEnumName(Type, Prop->GetOrd(Instance)));
        break;
    case TTypeKind::tkSet:
        WriteSet(Type, UInt64(Prop->GetOrd(Instance)));
        break;
    case TTypeKind::tkFloat:
        if (IsDateTimeType(Type))
            WriteDate(Prop->GetFloat(Instance));
        else if (Type->FloatType == TFloatType::ftSingle)
            WriteSingle(float(Prop->GetFloat(Instance)));
        else
            WriteFloat(Prop->GetFloat(Instance));
        break;
    case TTypeKind::tkUString:
        WriteString(Prop->GetStr(Instance));
        break;
    case TTypeKind::tkVariant:
        WriteVariant(Prop->GetVariant(Instance));
        break;
    default:
        throw EWriteError(SWriteError);
    }
}

// ---- Components ----

void TWriter::WriteData(TComponent* Instance)
{
    // One component is laid out as optional prefix, class name, name, properties, end mark,
    // children, end mark. Both end marks are written even when the lists are empty.
    TFilerFlags Flags;
    if (Instance != FRoot && Instance->ComponentState().Contains(TComponentStateItem::csInline))
        Flags.Include(TFilerFlag::ffInline);
    WritePrefix(Flags, 0);
    WriteStr(Instance->ClassName());
    WriteStr(Instance->Name());
    WriteProperties(Instance);
    WriteListEnd();
    TComponent* const SavedRoot = FRoot;
    TComponent* const SavedLookupRoot = FLookupRoot;
    // Children of an inline component are written with it as their root, so their references are
    // resolved within it. The old roots must come back afterwards, also on failure, for the
    // siblings that follow.
    if (Flags.Contains(TFilerFlag::ffInline)) FRoot = FLookupRoot = Instance;
    try {
        Instance->GetChildren(TGetChildProc(this, &TWriter::WriteComponent), FRoot);
    } catch (...) {
        FRoot = SavedRoot;
        FLookupRoot = SavedLookupRoot;
        throw;
    }
    FRoot = SavedRoot;
    FLookupRoot = SavedLookupRoot;
    WriteListEnd();
}

void TWriter::WriteComponent(TComponent* Component)
{
    const TNesting Guard(*this);
    // The state flag holds exactly while WriteState runs; both ways out clear it.
    Component->FComponentState.Include(TComponentStateItem::csWriting);
    try {
        Component->WriteState(this);
    } catch (...) {
        Component->FComponentState.Exclude(TComponentStateItem::csWriting);
        throw;
    }
    Component->FComponentState.Exclude(TComponentStateItem::csWriting);
}

void TWriter::WriteRootComponent(TComponent* Root)
{
    FRoot = FLookupRoot = Root;
    WriteSignature();
    WriteComponent(Root);
    // Flushing here lets a stream error reach the caller; the destructor would swallow it.
    FlushBuffer();
}
