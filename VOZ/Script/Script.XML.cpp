/*
 * Loads a tree of named items from a stream in text or binary form and writes the binary form.
 * LoadFromStream looks at the first eight bytes, steps back and hands the stream to one of two
 * recursive readers, which fill the document's existing root item. Items own their children
 * through raw pointers, so FParent and the parent's list must change together. The text reader
 * runs through NextByte, ReadTag and ReadItem, and ReadHeader must come before ReadRootItem.
 * Attribute text stays escaped in the items until Prop decodes it.
 */
#include "Script.XML.h"

#include "ZOL.Utils.Streams.h"

#include "RTL.Conversions.h"
#include "RTL.Resources.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cstring>
#include <utility>

RTL_DEFINE_CLASS(TfsXMLItem);
RTL_DEFINE_CLASS(TfsXMLDocument);
RTL_DEFINE_CLASS(TfsXMLReader);

namespace {

// There is no terminating zero, so sizeof is exactly the eight bytes that are read, compared and
// written.
constexpr char BinaryMagic[8] = {'F', 'S', 'X', 'M', 'L', 'B', 'I', 'N'};
// A child record holds at least its two counts and its child count.
constexpr Int64 MinRecordSize = 8;

[[noreturn]] void RaiseInvalidXml()
{
    throw ERaraVozavaInvalidXmlFormat(UnicodeString(u"Invalid file format"));
}

[[noreturn]] void RaiseInvalidStream()
{
    throw Exception(UnicodeString(u"Invalid Stream Format"));
}

[[nodiscard]] bool IsBlank(char C)
{
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // pass as blanks: 0xC3 must count as 195, not -61.
    return static_cast<unsigned char>(C) <= 32;
}

// ---- Binary form ----

class TBinaryItemReader
{
public:
    explicit TBinaryItemReader(TStream* AStream) : FStream(AStream) {}

    // Reads one record and then its children depth first, in the order WriteBinaryItem writes
    // them. FItemCount runs on over the whole recursion, so the item limit holds for the document,
    // not for one branch.
    void Read(TfsXMLItem* AItem, Integer ADepth)
    {
        if (ADepth > MaxXMLDepth || ++FItemCount > MaxXMLItems) RaiseInvalidStream();
        AItem->SetName(StreamReadWideStringWithLength(FStream));
        AItem->SetText(StreamReadWideStringWithLength(FStream));
        Integer Count = 0;
        FStream->ReadBuffer(&Count, sizeof(Count));
        // The smallest record takes 2 + 2 + 4 = 8 bytes, so with 80 bytes left a count above 10
        // cannot be true. This must be checked before EnsureCapacity reserves room for the count.
        if (Count < 0 || Count > (FStream->GetSize() - FStream->GetPosition()) / MinRecordSize)
            RaiseInvalidStream();
        AItem->EnsureCapacity(Count);
        for (Integer I = 0; I < Count; ++I)
            Read(AItem->Add(), ADepth + 1);
    }

private:
    TStream* FStream;
    Integer FItemCount = 0;
};

void WriteBinaryString(TStream* AStream, const UnicodeString& AValue)
{
    // The length is stored in 16 bits, so 65535 code units still fit. The exception can come after
    // the magic and earlier records are written, which leaves an incomplete document in the
    // stream.
    if (AValue.size() > 0xFFFF)
        throw EWriteError(
            Format(u"A script XML name or text of %d characters cannot be stored (at most 65535)",
                   {Integer(AValue.size())}));
    StreamWriteWideStringWithLength(AStream, AValue);
}

void WriteBinaryItem(TStream* AStream, const TfsXMLItem* AItem)
{
    WriteBinaryString(AStream, AItem->Name());
    WriteBinaryString(AStream, AItem->Text());
    StreamWriteInt32(AStream, AItem->Count());
    for (Integer I = 0; I < AItem->Count(); ++I)
        WriteBinaryItem(AStream, AItem->Items(I));
}

} // namespace

// ---- TfsXMLItem ----

TfsXMLItem::~TfsXMLItem()
{
    Clear();
    Detach();
}

void TfsXMLItem::SetName(const UnicodeString& Value)
{
    if (FName == Value) return;
    // "Item" stores "item" beside it, while "item" stores an empty string and NameInLowerCase
    // returns FName itself. Change FName through here, or the two fall out of step.
    FName = Value;
    // Names are mostly lower case already: then FName answers for both.
    const bool Lower =
        std::none_of(Value.begin(), Value.end(), [](Char C) { return C >= u'A' && C <= u'Z'; });
    FNameInLowerCase = Lower ? UnicodeString() : LowerCase(Value);
}

void TfsXMLItem::SetText(const UnicodeString& Value)
{
    FText = Value;
}

void TfsXMLItem::SetText(UnicodeString&& Value)
{
    FText = std::move(Value);
}

UnicodeString TfsXMLItem::Prop(UnicodeStringView AName) const
{
    // The first NAME=" at the start of the text or after a blank, NAME in any ASCII case.
    const UnicodeStringView Text(FText);
    const size_t Length = AName.size();
    const auto NameAt = [&](size_t AAt) {
        for (size_t I = 0; I < Length; ++I)
            if (AsciiUpper(Text[AAt + I]) != AsciiUpper(AName[I])) return false;
        return true;
    };
    // Adding on the left side avoids an unsigned underflow when the text is shorter than the name.
    // In a="1" b="2", the name B matches at 6, where a space precedes it and =" follows, so the
    // value runs from 9 up to the quote at 10.
    for (size_t At = 0; At + Length + 2 <= Text.size(); ++At) {
        if ((At > 0 && Text[At - 1] != u' ') || Text[At + Length] != u'=' || Text[At + Length + 1] != u'"' ||
            !NameAt(At))
            continue;
        const size_t Start = At + Length + 2;
        const size_t End = Text.find(u'"', Start);
        // Without a closing quote the value is the rest of the text.
        return XMLToStr(Text.substr(Start, End == UnicodeStringView::npos ? End : End - Start));
    }
    return {};
}

TfsXMLItem* TfsXMLItem::Add()
{
    TfsXMLItem* Item = TfsXMLItem::Create();
    AddItem(Item);
    return Item;
}

void TfsXMLItem::AddItem(TfsXMLItem* AItem)
{
    // Leaving the old parent first keeps an item out of two lists, which would free it twice. An
    // item that is already a child here moves to the end.
    AItem->Detach();
    FItems.push_back(AItem);
    AItem->FParent = this;
}

void TfsXMLItem::InsertItem(Integer AIndex, TfsXMLItem* AItem)
{
    AddItem(AItem);
    auto& Items = FItems;
    // AddItem has just appended the item, so the size is at least 1 and the last position is
    // valid. Inserting x at 1 into a, b, c gives a, b, c, x, and the rotation turns that into a,
    // x, b, c. A negative index means the front, one too large the end.
    const size_t Index = std::min(size_t(std::max(AIndex, 0)), Items.size() - 1);
    std::rotate(Items.begin() + Index, Items.end() - 1, Items.end());
}

void TfsXMLItem::EnsureCapacity(Integer ACount)
{
    // ACount is the number of children still to come, on top of those already present.
    if (ACount > 0) FItems.reserve(FItems.size() + size_t(ACount));
}

Integer TfsXMLItem::Find(UnicodeStringView AName) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (SameText(Items(I)->FName, AName)) return I;
    return -1;
}

TfsXMLItem* TfsXMLItem::FindItem(const UnicodeString& AName)
{
    const Integer Index = Find(AName);
    if (Index >= 0) return Items(Index);
    TfsXMLItem* Item = Add();
    Item->SetName(AName);
    return Item;
}

void TfsXMLItem::Clear()
{
    // The list is emptied before the children are deleted, and their FParent is reset, so that the
    // Detach in each destructor returns at once instead of searching and changing a list that is
    // being walked.
    const std::vector<TfsXMLItem*> Items = std::exchange(FItems, {});
    for (TfsXMLItem* Item : Items) {
        Item->FParent = nullptr;
        delete Item;
    }
}

void TfsXMLItem::Assign(const TfsXMLItem* ASource)
{
    // ASource must lie outside this item's own subtree, because Clear frees that before anything
    // is copied. The item keeps its place under its own parent.
    Clear();
    SetName(ASource->FName);
    SetText(ASource->FText);
    EnsureCapacity(ASource->Count());
    for (Integer I = 0; I < ASource->Count(); ++I)
        Add()->Assign(ASource->Items(I));
}

void TfsXMLItem::Detach()
{
    if (!FParent) return;
    auto& Siblings = FParent->FItems;
    // A set FParent means that the item is in that list, so the search finds it. Detach frees
    // nothing: whoever calls it takes over the item.
    Siblings.erase(std::find(Siblings.begin(), Siblings.end(), this));
    FParent = nullptr;
}

// ---- TfsXMLDocument ----

TfsXMLDocument::TfsXMLDocument() : FRoot(TfsXMLItem::Create()) {}

TfsXMLDocument::~TfsXMLDocument() = default;

void TfsXMLDocument::LoadFromStream(TStream* AStream)
{
    char Magic[sizeof(BinaryMagic)];
    AStream->ReadBuffer(Magic, sizeof(Magic));
    // Both readers start at the first byte: LoadFromBinaryStream checks the magic again, and the
    // text reader needs the opening of the declaration.
    AStream->Seek(-Int64(sizeof(Magic)), TSeekOrigin::soCurrent);
    if (std::memcmp(Magic, BinaryMagic, sizeof(Magic)) == 0) {
        LoadFromBinaryStream(AStream);
        return;
    }
    FRoot->Clear();
    const std::unique_ptr<TfsXMLReader> Reader(TfsXMLReader::Create(AStream));
    Reader->ReadHeader();
    Reader->ReadRootItem(FRoot.get());
}

void TfsXMLDocument::LoadFromBinaryStream(TStream* AStream)
{
    try {
        char Magic[sizeof(BinaryMagic)];
        AStream->ReadBuffer(Magic, sizeof(Magic));
        // The magic is checked before Clear, so a stream of another kind leaves the present tree
        // as it was.
        if (std::memcmp(Magic, BinaryMagic, sizeof(Magic)) != 0) RaiseInvalidStream();
        FRoot->Clear();
        TBinaryItemReader(AStream).Read(FRoot.get(), 1);
    } catch (const EReadError&) {
        RaiseInvalidStream();
    }
}

bool TfsXMLDocument::TryLoadFromStream(TStream* AStream)
{
    const Int64 Position = AStream->GetPosition();
    try {
        LoadFromStream(AStream);
        return true;
    } catch (const Exception&) {
        // This runs after the text reader has been destroyed and has set its own stream position,
        // so the saved position is the one that stays.
        AStream->SetPosition(Position);
        return false;
    }
}

void TfsXMLDocument::LoadFromResource(UnicodeStringView AName, UnicodeStringView AResType)
{
    const std::unique_ptr<TResourceStream> Stream(TResourceStream::Create(AName, AResType));
    LoadFromStream(Stream.get());
}

void TfsXMLDocument::SaveToBinaryStream(TStream* AStream) const
{
    AStream->WriteBuffer(BinaryMagic, sizeof(BinaryMagic));
    WriteBinaryItem(AStream, FRoot.get());
}

// ---- TfsXMLReader ----

TfsXMLReader::TfsXMLReader(TStream* AStream)
    : FBuffer(std::make_unique<char[]>(BufferSize)), FPosition(AStream->GetPosition()),
      FSize(AStream->GetSize()), FStream(AStream)
{}

TfsXMLReader::~TfsXMLReader()
{
    // The stream is ahead by whatever part of the block was not used. If the document ends after
    // 100 bytes of a 4096-byte block, this moves back to byte 100, so data behind the document can
    // be read next. The stream must therefore outlive the reader.
    FStream->SetPosition(FPosition);
}

int TfsXMLReader::NextByte()
{
    if (FBufPos >= FBufEnd) {
        // With 5000 bytes left the blocks are 4096 and 904 bytes long; after that Wanted is 0 and
        // further calls return -1.
        const Int64 Wanted = std::min<Int64>(BufferSize, FSize - FStream->GetPosition());
        FBufEnd = Wanted > 0 ? Integer(FStream->Read(FBuffer.get(), Wanted)) : 0;
        FBufPos = 0;
        if (FBufEnd <= 0) return -1;
    }
    ++FPosition;
    return static_cast<unsigned char>(FBuffer[size_t(FBufPos++)]);
}

void TfsXMLReader::SkipComment()
{
    // The dashes of the opening are already consumed and do not count, so a '>' right after them
    // does not close the comment. A longer run such as "--->" does.
    int Dashes = 0;
    for (;;) {
        const int C = NextByte();
        if (C < 0) RaiseInvalidXml();
        if (C == '>' && Dashes >= 2) return;
        Dashes = C == '-' ? Dashes + 1 : 0;
    }
}

void TfsXMLReader::ReadTag(UnicodeString& AName, UnicodeString& AText)
{
    AName.clear();
    AText.clear();
    std::string Tag;
    for (;;) {
        int C;
        // Character data between tags is dropped here, as is a byte order mark before the
        // declaration. At the end of the data the name and text stay empty, which ReadItem takes
        // as the end.
        do
            C = NextByte();
        while (C >= 0 && C != '<');
        if (C < 0) return;
        Tag.clear();
        for (;;) {
            C = NextByte();
            if (C < 0 || C == '<' || Tag.size() >= size_t(MaxXMLTagSize)) RaiseInvalidXml();
            if (C == '>') break;
            Tag += char(C);
            // A comment is recognised as soon as its opening is complete, because its body may
            // hold '<' and '>'. Tag keeps the value "!--", which sends the outer loop on to the
            // next tag.
            if (Tag == "!--") {
                SkipComment();
                break;
            }
        }
        if (Tag != "!--") break;
    }
    if (!Tag.empty() && IsBlank(Tag.back())) Tag.pop_back();
    // Cutting at a blank byte cannot split a character, since UTF-8 sequences contain no bytes
    // below 0x80. The tag item id="1"/ becomes the name item and the text id="1"/, and ReadItem
    // removes the slash.
    const size_t Blank = std::find_if(Tag.begin(), Tag.end(), IsBlank) - Tag.begin();
    AName = UTF8ToString(std::string_view(Tag).substr(0, Blank));
    if (Blank < Tag.size()) AText = UTF8ToString(std::string_view(Tag).substr(Blank + 1));
}

void TfsXMLReader::ReadHeader()
{
    UnicodeString Name, Text;
    ReadTag(Name, Text);
    if (!Name.starts_with(u"?xml")) RaiseInvalidXml();
}

void TfsXMLReader::ReadRootItem(TfsXMLItem* AItem)
{
    ReadItem(AItem, 1);
}

bool TfsXMLReader::ReadItem(TfsXMLItem* AItem, Integer ADepth)
{
    if (ADepth > MaxXMLDepth || ++FItemCount > MaxXMLItems) RaiseInvalidXml();
    UnicodeString Name, Text;
    ReadTag(Name, Text);
    if (Name.empty() || Name.starts_with(u'/')) {
        // The end tag's name goes back in the item, so the caller can match it with its own.
        // "</list>" closes "<List>", since case is ignored.
        AItem->SetName(Name);
        return false;
    }
    if (Name.ends_with(u'/')) {
        Name.pop_back();
    } else if (Text.ends_with(u'/')) {
        Text.pop_back();
    } else {
        for (;;) {
            std::unique_ptr<TfsXMLItem> Child(TfsXMLItem::Create());
            if (!ReadItem(Child.get(), ADepth + 1)) {
                // The data may simply end; an end tag must close this element.
                const UnicodeStringView EndName(Child->Name());
                if (!EndName.empty() && !(EndName.starts_with(u'/') && SameText(EndName.substr(1), Name)))
                    RaiseInvalidXml();
                break;
            }
            // Ownership passes to AItem only for a real element. The item that received the end
            // tag is freed by its unique_ptr.
            AItem->AddItem(Child.release());
        }
    }
    AItem->SetName(Name);
    AItem->SetText(Text);
    return true;
}

// ---- Escaping ----

UnicodeString StrToXML(UnicodeStringView S)
{
    UnicodeString Result;
    Result.reserve(S.size());
    for (const Char C : S) {
        // Escaping '&' as well makes the text come back unchanged: "&#60;" is stored as
        // "&#38;#60;" and decodes to "&#60;" again.
        if (C == u'\n' || C == u'\r' || C == u'"' || C == u'<' || C == u'>' || C == u'&') {
            Result += u"&#";
            Result += IntToStr(Integer(C));
            Result += u';';
        } else {
            Result += C;
        }
    }
    return Result;
}

UnicodeString XMLToStr(UnicodeStringView S)
{
    size_t I = S.find(u'&');
    if (I == UnicodeStringView::npos) return UnicodeString(S);
    UnicodeString Result(S.substr(0, I));
    Result.reserve(S.size());
    while (I < S.size()) {
        if (S[I] == u'&') {
            if (S.substr(I).starts_with(u"&quot;")) {
                Result += u'"';
                I += 6;
                continue;
            }
            // In "a&#60;b" the '&' is at 1 and the semicolon at 5, so the two characters from 3
            // on, "60", give '<' and reading goes on at 6. A code above 0xFFFF does not fit one
            // UTF-16 unit and stays as written.
            const size_t Semicolon = S.find(u';', I);
            Integer Code = 0;
            if (S.substr(I).starts_with(u"&#") && Semicolon != UnicodeStringView::npos &&
                TryStrToInt(S.substr(I + 2, Semicolon - I - 2), Code) && Code >= 0 && Code <= 0xFFFF) {
                Result += Char(Code);
                I = Semicolon + 1;
                continue;
            }
        }
        Result += S[I++];
    }
    return Result;
}
