#pragma once

// Component streaming: the platform's binary component stream and its text form.
//
// A stream holds one root component: the signature "TPF0", then the component: an optional filer-flags
// byte (0xF0 | flags, followed by the child position when ffChildPos is set), the class name and the
// component name as short strings (a length byte and UTF-8 bytes), its properties (each a short-string
// name and a value, the list ended by a 0 byte), then its children (components, ended by a 0 byte). A
// value is a TValueType byte followed by its data, little-endian.
//
// The writer's encoding rule:
//   - integers in the smallest of vaInt8, vaInt16, vaInt32 and vaInt64 (a 32-bit unsigned property as
//     its 32-bit pattern, as the platform stores it); an integer type with an IntToIdent map as vaIdent
//     when the value has a name;
//   - strings as vaString (length byte, bytes) when ASCII and at most 255 units long, else vaWString
//     (32-bit count, UTF-16LE units); characters as strings of one unit;
//   - Double as vaDouble, Single as vaSingle, TDateTime and TTime as vaDate: each in its own 8 or 4
//     bytes, so that a double survives unchanged. The 10-byte vaExtended of other writers is read and
//     converted to the nearest double;
//   - enumerations as vaIdent, Booleans as vaFalse and vaTrue, sets as vaSet (member names as short
//     strings ended by an empty one), variants by the type of their value (Empty as vaNil, Null as
//     vaNull, one-dimensional arrays as vaList; Null inside an array has no form, as vaNull ends it);
//   - a collection as vaCollection (each item a vaList of its properties, ended by 0); an object that is
//     neither a component nor a collection by its own properties under dotted names ("Font.Name"); a
//     component reference as vaIdent of its name ("Button1", "Form2.Button1" for another root's
//     component, "Owner" for the root itself);
//   - methods and interfaces are not streamed (there is no table of published methods).
// A property is written when its stored specifier says so and its value is not its default; data that
// is no published property comes from DefineProperties (DefineProperty, DefineBinaryProperty).
//
// Reading creates each component from its class name (the class registry) with csLoading set from its
// construction, names it, hands it its parent, reads its state and its children. An inherited component
// (ffInherited) is found among the owner's components instead; an inline one (ffInline) gets csInline,
// owns the components read inside it, and references inside it name its components. Component references
// are resolved after the whole stream, by name in the root (or through FindGlobalComponent for other
// roots); a name that resolves to nothing leaves the property nil. Then every component read gets Loaded
// once, in creation order (inside a TLoadingScope at the scope's end).
//
// A stream is outside input: lengths are read in pieces against what the stream holds, nesting is
// bounded, and damage raises EReadError with the platform's texts ("Stream read error", "Invalid stream
// format", "Invalid property value", "Property %s does not exist"), EClassNotFound for an unknown class,
// and errors of setters inside a property as EReadError "Error reading <object>.<property>: <message>".
// What was read whole before the damage stays in an existing root, and leaves the loading state without
// Loaded; a component that the damage cut short is freed, as is a root that the reader created.

#include "RTL.Classes.h"
#include "RTL.Streams.h"

#include <span>

RTL_ENUM(TValueType, vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
         vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64,
         vaUTF8String, vaDouble);
RTL_ENUM(TFilerFlag, ffInherited, ffChildPos, ffInline);
using TFilerFlags = TSet<TFilerFlag>;

using TReaderProc = TDelegate<void(TReader* Reader)>;
using TWriterProc = TDelegate<void(TWriter* Writer)>;
using TStreamProc = TDelegate<void(TStream* Stream)>;

RTL_DECLARE_EXCEPTION(EParserError, Exception);

// The base of the reader and the writer: the stream, its buffer, the roots of the stream.
class TFiler : public TObject
{
    RTL_CLASS(TFiler, TObject)
public:
    // The filer neither owns nor rewinds Stream. BufSize is the size of its buffer (at least 1).
    TFiler(TStream* Stream, Integer BufSize);
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    // Called from DefineProperties: ReadData reads the property "Name" when the reader meets it;
    // WriteData writes it when HasData. The binary form hands the procedures a stream of the data.
    virtual void DefineProperty(UnicodeStringView Name, TReaderProc ReadData, TWriterProc WriteData,
                                bool HasData) = 0;
    virtual void DefineBinaryProperty(UnicodeStringView Name, TStreamProc ReadData, TStreamProc WriteData,
                                      bool HasData) = 0;

    [[nodiscard]] TStream* Stream() const noexcept { return FStream; }
    // The stream's root component, and the component whose names references are relative to (the root,
    // or an inline component while its children are streamed).
    [[nodiscard]] TComponent* Root() const noexcept { return FRoot; }
    [[nodiscard]] TComponent* LookupRoot() const noexcept { return FLookupRoot; }

protected:
    // Nesting of components, collections and lists beyond this raises the stream's error.
    static constexpr Integer MaxDepth = 64;

    // Counts one level of nesting for as long as it lives; past MaxDepth it raises NestingError.
    class TNesting
    {
    public:
        explicit TNesting(TFiler& Filer);
        ~TNesting() { --FFiler.FDepth; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TFiler& FFiler;
    };
    [[noreturn]] virtual void NestingError() const = 0;

    TStream* FStream;
    std::vector<Byte> FBuffer;
    size_t FBufPos = 0;
    size_t FBufEnd = 0;
    TComponent* FRoot = nullptr;
    TComponent* FLookupRoot = nullptr;
    Integer FDepth = 0;
};

class TReader final : public TFiler, private RTLDetail::TFreeObserver
{
    RTL_CLASS(TReader, TFiler)
public:
    explicit TReader(TStream* Stream, Integer BufSize = 4096);
    // Gives the stream back the bytes buffered but not read, so its position follows the last value.
    ~TReader() override;

    void DefineProperty(UnicodeStringView Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(UnicodeStringView Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;

    // The whole stream into Root, or into a new component of the stream's class (registered, a
    // TComponent descendant) when Root is nil. An existing root takes the stream's name unless that is
    // empty or the root is being designed, and is bracketed by Updating and Updated.
    TComponent* ReadRootComponent(TComponent* Root);
    // One component (header, properties, children) into Component, or a new one created under Owner
    // when it is nil; used by ReadData for the children.
    TComponent* ReadComponent(TComponent* Component);
    // The properties and the children of Instance (what TComponent::ReadState does).
    void ReadData(TComponent* Instance);
    // The owner and the parent of the components being read.
    [[nodiscard]] TComponent* Owner() const noexcept { return FOwner; }
    [[nodiscard]] TComponent* Parent() const noexcept { return FParent; }

    // The parts of a stream.
    void ReadSignature();
    void ReadPrefix(TFilerFlags& Flags, Integer& AChildPos);
    [[nodiscard]] TValueType ReadValue();
    [[nodiscard]] TValueType NextValue();
    [[nodiscard]] bool EndOfList();
    void ReadListBegin();
    void ReadListEnd();
    void CheckValue(TValueType Value);
    // Raises EReadError "Stream read error" when the stream ends first.
    void Read(void* Buffer, Int64 Count);
    // A short string (length byte and UTF-8).
    [[nodiscard]] UnicodeString ReadStr();

    // Values; a value of another type raises EReadError "Invalid property value".
    [[nodiscard]] Integer ReadInteger();
    [[nodiscard]] Int64 ReadInt64();
    [[nodiscard]] bool ReadBoolean();
    [[nodiscard]] Char ReadChar();
    // Any number: the float types, currencies, dates and integers.
    [[nodiscard]] double ReadFloat();
    [[nodiscard]] float ReadSingle();
    [[nodiscard]] Currency ReadCurrency();
    [[nodiscard]] TDateTime ReadDate();
    // vaString and vaLString in the system ANSI code page, vaWString, vaUTF8String.
    [[nodiscard]] UnicodeString ReadString();
    // vaIdent, and "False", "True", "nil", "Null" for their value types.
    [[nodiscard]] UnicodeString ReadIdent();
    [[nodiscard]] Variant ReadVariant();
    // vaBinary: the data.
    [[nodiscard]] TBytes ReadBinary();
    void ReadCollection(TCollection* Collection);

private:
    struct TFixup
    {
        TPersistent* Instance;
        const TPropInfo* Prop;
        UnicodeString Name;
        TComponent* LookupRoot;
    };
    [[noreturn]] void NestingError() const override;
    void ReadProperty(TPersistent* AInstance);
    void ReadPropValue(TPersistent* Instance, const TPropInfo* Prop);
    [[nodiscard]] UInt64 ReadSet(const TTypeInfo* SetType);
    [[nodiscard]] Int64 ReadOrdinalValue(const TTypeInfo* Type);
    [[noreturn]] static void PropValueError();
    [[nodiscard]] Byte ReadByte();
    void FillBuffer();
    [[nodiscard]] std::string ReadBytes(Cardinal Count);
    void WaitForLoaded(TComponent* Component, bool Created);
    void ResolveFixups();
    void Freeing(TPersistent* Instance) override;

    TComponent* FOwner = nullptr;
    TComponent* FParent = nullptr;
    UnicodeString FPropName;
    std::vector<TFixup> FFixups;
    RTLDetail::TLoadList FLoaded;
};

class TWriter final : public TFiler
{
    RTL_CLASS(TWriter, TFiler)
public:
    explicit TWriter(TStream* Stream, Integer BufSize = 4096);
    // Writes what is still buffered; a write error is lost here, so callers that write values directly
    // call FlushBuffer first (the component operations below do).
    ~TWriter() override;

    void DefineProperty(UnicodeStringView Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(UnicodeStringView Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;

    // The signature and Root with its children.
    void WriteRootComponent(TComponent* Root);
    // One component and its children (csWriting while its state is written).
    void WriteComponent(TComponent* Component);
    // The header, properties and children of Instance (what TComponent::WriteState does).
    void WriteData(TComponent* Instance);
    // The stored published properties of Instance, then those of its DefineProperties.
    void WriteProperties(TPersistent* Instance);
    void FlushBuffer();
    // The stream position of the next byte.
    [[nodiscard]] Int64 Position();

    // The parts of a stream.
    void WriteSignature();
    void WritePrefix(TFilerFlags Flags, Integer AChildPos);
    void WriteValue(TValueType Value);
    void WriteListBegin();
    void WriteListEnd();
    void Write(const void* Buffer, Int64 Count);
    // A short string; raises EWriteError for a text of more than 255 UTF-8 bytes.
    void WriteStr(UnicodeStringView Value);

    // Values, by the encoding rule above.
    void WriteInteger(Int64 Value);
    void WriteBoolean(bool Value);
    void WriteChar(Char Value);
    void WriteFloat(double Value);
    void WriteSingle(float Value);
    void WriteCurrency(Currency Value);
    void WriteDate(TDateTime Value);
    void WriteString(UnicodeStringView Value);
    // "False", "True", "nil" and "Null" (ignoring case) as their value types.
    void WriteIdent(UnicodeStringView Ident);
    // Raises EWriteError for a type that has no stream form (objects, nested arrays).
    void WriteVariant(const Variant& Value);
    void WriteBinary(std::span<const Byte> Data);
    void WriteCollection(TCollection* Collection);

private:
    [[noreturn]] void NestingError() const override;
    void WriteProperty(TPersistent* Instance, const TPropInfo* Prop);
    void WritePropName(UnicodeStringView Name);
    void WriteSet(const TTypeInfo* SetType, UInt64 Bits);
    [[nodiscard]] UnicodeString GetComponentValue(TComponent* Component) const;

    UnicodeString FPropPath;
};

// ---- Identifiers of integer types ----

// A name for an integer value of a type, as colour types have ("clRed"); the reader and the writer use
// the functions registered for a property's type.
struct TIdentMapEntry
{
    Integer Value;
    const Char* Name;
};
using TIdentToInt = bool (*)(UnicodeStringView Ident, Integer& Value);
using TIntToIdent = bool (*)(Integer Value, UnicodeString& Ident);

// A later registration for the same type replaces the earlier one.
void RegisterIntegerConsts(const TTypeInfo* IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent);
[[nodiscard]] TIdentToInt FindIdentToInt(const TTypeInfo* IntegerType);
[[nodiscard]] TIntToIdent FindIntToIdent(const TTypeInfo* IntegerType);
// Lookups in a map; names compare ignoring ASCII case, the first entry of a value names it.
[[nodiscard]] bool IdentToInt(UnicodeStringView Ident, Integer& Value, std::span<const TIdentMapEntry> Map);
[[nodiscard]] bool IntToIdent(Integer Value, UnicodeString& Ident, std::span<const TIdentMapEntry> Map);

// ---- Other roots ----

// How the reader finds a root component named in a reference to another root ("Form2.Button1"): the
// registered functions are asked in registration order; the first non-nil answer wins.
using TFindGlobalComponent = TComponent* (*)(UnicodeStringView Name);
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc);
[[nodiscard]] TComponent* FindGlobalComponent(UnicodeStringView Name);

// ---- Helpers ----

// Reads the program's RT_RCDATA resource ResName as a component stream into Instance (or a new root
// when nil). Raises EResNotFound for a missing resource.
TComponent* ReadComponentRes(UnicodeStringView ResName, TComponent* Instance);

// The text form, as the platform writes form files:
//
//   object Form1: TForm1
//     Caption = 'It''s'#13#10'here'
//     Font.Style = [fsBold]
//     Items = <
//       item
//         Width = 100
//       end>
//     Data = {0A0B0C}
//     object Button1: TButton
//     end
//   end
//
// ObjectBinaryToText writes ASCII apart from names: a character outside printable ASCII appears as
// #<code>; floats are written exactly (the shortest text that reads back to the same double), singles
// with the suffix "s", currencies with "c", dates with "d"; a non-finite value (infinity, NaN) is "$",
// the hex digits of its bits and "s" (single), "x" (float) or "t" (date). ObjectTextToBinary reads that
// form (UTF-8, CR LF or LF) and writes by the writer's encoding rule, so that a stream that this writer
// made comes back byte for byte. What has no text form raises EReadError: a class, component or property
// name, identifier or set member that the text would not read back as one name.
// Text errors raise EParserError "<message> on line <n>".
void ObjectBinaryToText(TStream* Input, TStream* Output);
void ObjectTextToBinary(TStream* Input, TStream* Output);
