// The text loader of documents for the common case: the whole input in one buffer, scanned as UTF-8 in
// place, each name and value converted once and the document's nodes made as their tags end. It takes a
// part of what the text reader takes (UTF-8 with or without its byte-order mark, an XML declaration
// naming UTF-8 or nothing, elements, attributes, text with references, CDATA sections and comments) and
// builds the same tree from it. Anything else (another encoding, a document-type declaration, a
// processing instruction, every error) makes it give up: the document is cleared, the stream goes back
// and the reader loads the input from the start, with its own errors and positions.

#include "ZOL.FileFormats.XML.h"

#include "ZOL.FileFormats.XML.Arena.h"
#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Encoding.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.Encodings.h"

#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Thrown where the input needs the reader.
struct TGiveUp
{};

[[noreturn]] void GiveUp()
{
    throw TGiveUp();
}

// Classes of the ASCII bytes, taken from the reader's character classes; no byte from 0x80 up has one.
enum : Byte
{
    // NameStart, or ':' (namespaces are off).
    cNameStart = 1,
    // NameChar, or ':'.
    cNameChar = 2,
    // SPACE, TAB, LF and CR.
    cSpace = 4,
    cCR = 8,
    // AttrValue: taken into a value as it stands.
    cAttrPlain = 16,
    // Text other than SPACE: taken into a text as it stands, and makes the text more than whitespace.
    cTextPlain = 32,
    // An ASCII byte that ends a name.
    cNameEnd = 64,
};

const std::array<Byte, 256> ByteClasses = [] {
    std::array<Byte, 256> Classes{};
    for (Char C = 0; C < 0x80; ++C) {
        Byte Bits = 0;
        if (zoXMLCharIs(C, TZOLXMLCharClass::NameStart) || C == u':') Bits |= cNameStart;
        if (zoXMLCharIs(C, TZOLXMLCharClass::NameChar) || C == u':') Bits |= cNameChar;
        if (C == u' ' || C == u'\t' || C == u'\n' || C == u'\r') Bits |= cSpace;
        if (C == u'\r') Bits |= cCR;
        if (!(Bits & cNameChar)) Bits |= cNameEnd;
        if (zoXMLCharIs(C, TZOLXMLCharClass::AttrValue)) Bits |= cAttrPlain;
        if (zoXMLCharIs(C, TZOLXMLCharClass::Text) && C != u' ') Bits |= cTextPlain;
        Classes[C] = Bits;
    }
    return Classes;
}();

bool Is(Byte B, Byte AClass)
{
    return (ByteClasses[B] & AClass) != 0;
}

// Whitespace runs from this length on are left to the reader, which may report them as text.
constexpr ptrdiff_t WhitespaceLimit = 4096;
// Larger inputs are left to the reader.
constexpr Int64 MaxBufferSize = Int64(1) << 30;

struct TPredefinedEntity
{
    std::string_view Name; // with the ';'
    Char Value;
};

constexpr TPredefinedEntity PredefinedEntities[] = {
    {"amp;", u'&'}, {"lt;", u'<'}, {"gt;", u'>'}, {"apos;", u'\''}, {"quot;", u'"'}};

template <class T> T LoadBytes(const Byte* P)
{
    T Value;
    std::memcpy(&Value, P, sizeof(T));
    return Value;
}

bool SameBytes(const Byte* A, const Byte* B, size_t ALength)
{
    if (ALength >= 8) {
        for (size_t I = 0; I + 8 <= ALength; I += 8)
            if (LoadBytes<UInt64>(A + I) != LoadBytes<UInt64>(B + I)) return false;
        return LoadBytes<UInt64>(A + ALength - 8) == LoadBytes<UInt64>(B + ALength - 8);
    }
    if (ALength >= 4)
        return LoadBytes<Cardinal>(A) == LoadBytes<Cardinal>(B) &&
               LoadBytes<Cardinal>(A + ALength - 4) == LoadBytes<Cardinal>(B + ALength - 4);
    for (size_t I = 0; I < ALength; ++I)
        if (A[I] != B[I]) return false;
    return true;
}

// ASCII bytes as UTF-16: with SSE2 in blocks of eight, the last block (or for four to seven the two
// halves) overlapping the one before, so that nothing outside the ALength units is read or written.
void Widen(Char* AOut, const Byte* AFrom, size_t ALength)
{
#if defined(__SSE2__)
    const __m128i Zero = _mm_setzero_si128();
    const auto Eight = [&](size_t AAt) {
        const __m128i Bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(AFrom + AAt));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + AAt), _mm_unpacklo_epi8(Bytes, Zero));
    };
    const auto Four = [&](size_t AAt) {
        const __m128i Bytes = _mm_cvtsi32_si128(LoadBytes<int>(AFrom + AAt));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(AOut + AAt), _mm_unpacklo_epi8(Bytes, Zero));
    };
    if (ALength >= 8) {
        for (size_t I = 0; I + 8 < ALength; I += 8)
            Eight(I);
        Eight(ALength - 8);
        return;
    }
    if (ALength >= 4) {
        Four(0);
        Four(ALength - 4);
        return;
    }
#endif
    for (size_t I = 0; I < ALength; ++I)
        AOut[I] = Char(AFrom[I]);
}

// Characters written through a pointer, with room made beforehand.
class TChars
{
public:
    [[nodiscard]] Char* Data() const { return FData.get(); }
    // Room for AMore characters after the first AKept, which stay.
    Char* Reserve(size_t AKept, size_t AMore)
    {
        if (AKept + AMore > FCapacity) {
            const size_t Capacity = std::max(AKept + AMore, FCapacity * 2);
            std::unique_ptr<Char[]> Data(new Char[Capacity]);
            if (AKept > 0) std::memcpy(Data.get(), FData.get(), AKept * sizeof(Char));
            FData = std::move(Data);
            FCapacity = Capacity;
        }
        return FData.get() + AKept;
    }

private:
    std::unique_ptr<Char[]> FData;
    size_t FCapacity = 0;
};

// Writes ACode as one or two UTF-16 units at AOut, which it passes.
void Put(Char*& AOut, char32_t ACode)
{
    if (ACode > 0xFFFF) {
        const char32_t Code = ACode - 0x10000;
        *AOut++ = Char(0xD800 + (Code >> 10));
        *AOut++ = Char(0xDC00 + (Code & 0x3FF));
    } else {
        *AOut++ = Char(ACode);
    }
}

} // namespace

class TZOLXMLDocument::TTextLoader
{
public:
    // From AStream's position into ADocument, just cleared. False when the reader must load the input:
    // the document is cleared again and the stream is back where it was.
    static bool Load(TZOLXMLDocument& ADocument, TStream* AStream);

private:
    struct TCachedName;
    // An element whose end tag is still to come; its children so far are FChildren from FirstChild on.
    struct TOpen
    {
        TZOLXMLNode* Node;
        const Byte* Name;
        size_t Length;
        TCachedName* Cached;
        TCachedName* LastChild;
        size_t FirstChild;
    };
    // An attribute of the start tag being read: its value is the bytes at Plain, or the characters of
    // FAttributeChars from Start when Plain is nil.
    struct TPending
    {
        TZOLXMLAtom Name;
        const Byte* Plain;
        size_t Start;
        size_t Length;
    };
    // A name by its first eight bytes (fewer for a shorter one, the rest of Key 0 as in Mask) and its
    // length, with the names that came after it last time, which are tried first the next time: its first
    // child element's, its next sibling's and those of its first attributes.
    struct TCachedName
    {
        UInt64 Key = 0;
        UInt64 Mask = 0;
        size_t Length = 0;
        const Byte* Name = nullptr;
        TZOLXMLAtom Atom = nullptr;
        TCachedName* FirstChild = nullptr;
        TCachedName* Next = nullptr;
        std::array<TCachedName*, 4> Attributes{};
    };
    static constexpr int NameCacheBits = 8;

    TTextLoader(TZOLXMLDocument& ADocument, const Byte* ABegin, const Byte* AEnd)
        : FDocument(ADocument), FArena(ADocument.Arena()), FNames(ADocument.LoadedNames()), FBegin(ABegin),
          FEnd(AEnd)
    {}

    void Run();
    const Byte* Declaration(const Byte* P);
    const Byte* Misc(const Byte* P);
    const Byte* Comment(const Byte* P);
    const Byte* CData(const Byte* P);
    const Byte* StartTag(const Byte* P);
    const Byte* Attributes(const Byte* P, TCachedName& AElement, bool& AEmpty);
    TZOLXMLNode* MakeNode(TZOLXMLNode* AParent, TZOLXMLAtom AName);
    // ATake(ASize) gives the memory of each part, ASize being a multiple of the arena's granule.
    template <class TTake> TZOLXMLNode* MakeNode(TZOLXMLNode* AParent, TZOLXMLAtom AName, TTake ATake);
    // The open element ends: the children gathered become its list.
    void Close();
    const Byte* Opening(const Byte* P, Byte& AQuote);
    const Byte* AttributeValue(const Byte* P, Byte AQuote);
    const Byte* EndTag(const Byte* P);
    const Byte* Text(const Byte* P);
    const Byte* TextWithReferences(const Byte* P);
    // At an '&': writes the characters it stands for, or the '&' itself when it starts no reference, and
    // sets ASignificant unless they are one whitespace character. A reference never reaches a '<' or a
    // quote, and is never shorter than its characters.
    const Byte* Reference(const Byte* P, Char*& AOut, bool& ASignificant);

    const Byte* SkipSpace(const Byte* P) const
    {
        while (P < FEnd && Is(*P, cSpace))
            ++P;
        return P;
    }
    // Inside a tag, where the last '>' stops the scan.
    static const Byte* SkipTagSpace(const Byte* P)
    {
        while (Is(*P, cSpace))
            ++P;
        return P;
    }
    // The end of the run of AClass bytes at P: whitespace (cSpace), which the last '<' stops, or the bytes
    // a value takes as they stand (cAttrPlain), which the last '>' stops.
    template <Byte AClass> const Byte* SkipRun(const Byte* P) const
    {
        static_assert(AClass == cSpace || AClass == cAttrPlain);
#if defined(__SSE2__)
        for (; FEnd - P >= 16; P += 16) {
            const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
            const auto Equal = [&](char AByte) { return _mm_cmpeq_epi8(Bytes, _mm_set1_epi8(AByte)); };
            unsigned Stops;
            if constexpr (AClass == cSpace) {
                const __m128i Space =
                    _mm_or_si128(_mm_or_si128(Equal(' '), Equal('\t')), _mm_or_si128(Equal('\n'), Equal('\r')));
                Stops = ~unsigned(_mm_movemask_epi8(Space)) & 0xFFFF;
            } else {
                // Control characters, and the bytes from 0x80 up as negative ones, stop with the delimiters.
                const __m128i Stop = _mm_or_si128(
                    _mm_or_si128(_mm_cmplt_epi8(Bytes, _mm_set1_epi8(0x20)), _mm_or_si128(Equal('"'), Equal('\''))),
                    _mm_or_si128(Equal('&'), _mm_or_si128(Equal('<'), Equal('>'))));
                Stops = unsigned(_mm_movemask_epi8(Stop));
            }
            if (Stops != 0) return P + std::countr_zero(Stops);
        }
#endif
        while (Is(*P, AClass))
            ++P;
        return P;
    }
    // The end of the name at P, which is not after the last '>'.
    const Byte* Name(const Byte* P);
    const Byte* NameFrom(const Byte* P, bool AAtStart);
    // The entry of the name at P: APredicted when it holds that name, else the cache's.
    TCachedName& NameAt(const Byte* P, TCachedName* APredicted)
    {
        if (APredicted && Holds(*APredicted, P)) return *APredicted;
        return Cached(P, size_t(Name(P) - P));
    }
    // The name at P, which is not after the last '>', is ACached's.
    bool Holds(const TCachedName& ACached, const Byte* P) const
    {
        const size_t Length = ACached.Length;
        if (size_t(FEnd - P) <= std::max<size_t>(Length, 8) || (LoadBytes<UInt64>(P) & ACached.Mask) != ACached.Key)
            return false;
        if (Length > 8 && !SameBytes(P + 8, ACached.Name + 8, Length - 8)) return false;
        return Is(P[Length], cNameEnd);
    }
    TCachedName& Cached(const Byte* AName, size_t ALength)
    {
        UInt64 Key = 0;
        if (FEnd - AName >= 8) {
            Key = LoadBytes<UInt64>(AName);
            if (ALength < 8) Key &= (UInt64(1) << (ALength * 8)) - 1;
        } else {
            std::memcpy(&Key, AName, std::min<size_t>(ALength, 8));
        }
        TCachedName& Cached = FNameCache[((Key + ALength) * 0x9E3779B97F4A7C15u) >> (64 - NameCacheBits)];
        if (Cached.Key == Key && Cached.Length == ALength &&
            (ALength <= 8 || SameBytes(Cached.Name + 8, AName + 8, ALength - 8)))
            return Cached;
        return AddAtom(Cached, Key, AName, ALength);
    }
    TCachedName& AddAtom(TCachedName& ACached, UInt64 AKey, const Byte* AName, size_t ALength);
    // The code point of the sequence at P, which it passes; ill-formed bytes are the reader's to refuse.
    char32_t Decode(const Byte*& P) const;
    // The next AStop at P or after it.
    const Byte* Find(const Byte* P, Byte AStop) const
    {
        const void* Found = std::memchr(P, AStop, size_t(FEnd - P));
        if (!Found) GiveUp();
        return static_cast<const Byte*>(Found);
    }
    void SetValue(TZOLXMLNode* ANode, const Char* AText, size_t ALength);

    TZOLXMLDocument& FDocument;
    TZOLXMLArena& FArena;
    TZOLXMLNameTable& FNames;
    const Byte* FBegin;
    const Byte* FEnd;
    // The last '>' and the last '<' of the input: scans that stop at them need no other end inside a tag
    // or before a tag.
    const Byte* FLastGt = nullptr;
    const Byte* FLastLt = nullptr;
    std::vector<TOpen> FOpen;
    // The children of the open elements, in order.
    std::vector<TZOLXMLNode*> FChildren;
    std::vector<TPending> FPending;
    TChars FAttributeChars;
    size_t FAttributeLength = 0;
    TChars FTextChars;
    std::vector<Char> FNameChars;
    std::array<TCachedName, size_t(1) << NameCacheBits> FNameCache;
};

bool TZOLXMLDocument::TTextLoader::Load(TZOLXMLDocument& ADocument, TStream* AStream)
{
    const Int64 Start = AStream->GetPosition();
    const Int64 Size = AStream->GetSize() - Start;
    if (Size <= 0 || Size > MaxBufferSize) return false;
    std::vector<Byte> Copy;
    const Byte* Bytes;
    if (auto* Memory = dynamic_cast<TCustomMemoryStream*>(AStream)) {
        Bytes = static_cast<const Byte*>(Memory->Memory()) + Start;
    } else {
        // Read as the reader would, to the end; a stream that fails or holds other than its size is the
        // reader's.
        Copy.resize(size_t(Size) + 1);
        Int64 Read = 0;
        try {
            for (Int64 Got; Read <= Size && (Got = AStream->Read(Copy.data() + Read, Size + 1 - Read)) > 0;)
                Read += Got;
        } catch (const Exception&) {
            Read = -1;
        }
        if (Read != Size) {
            AStream->Seek(Start, TSeekOrigin::soBeginning);
            return false;
        }
        Bytes = Copy.data();
    }
    try {
        TTextLoader(ADocument, Bytes, Bytes + Size).Run();
    } catch (const TGiveUp&) {
        ADocument.Clear();
        AStream->Seek(Start, TSeekOrigin::soBeginning);
        return false;
    }
    AStream->Seek(Start + Size, TSeekOrigin::soBeginning);
    return true;
}

void TZOLXMLDocument::TTextLoader::Run()
{
    const Byte* P = FBegin;
    const auto LastOf = [&](Byte AByte) {
        const Byte* Last = FEnd;
        while (Last > FBegin && Last[-1] != AByte)
            --Last;
        if (Last == FBegin) GiveUp();
        return Last - 1;
    };
    FLastGt = LastOf(u'>');
    FLastLt = LastOf(u'<');
    // The forms the reader detects from the first bytes, other than UTF-8.
    if (FEnd - P >= 2 && (P[0] == 0 || P[1] == 0 || P[0] >= 0xFE || P[1] >= 0xFE)) GiveUp();
    if (FEnd - P >= 4 && P[0] == 0x4C && P[1] == 0x6F && P[2] == 0xA7 && P[3] == 0x94) GiveUp();
    if (FEnd - P >= 3 && P[0] == 0xEF && P[1] == 0xBB && P[2] == 0xBF) P += 3;
    P = Misc(Declaration(P));
    // The document element; not a processing instruction, a document-type declaration or an end tag.
    if (FEnd - P < 4 || P[1] == u'?' || P[1] == u'!' || P[1] == u'/') GiveUp();
    P = StartTag(P + 1);
    while (!FOpen.empty()) {
        // Whitespace alone, the usual content between tags, is passed over here.
        if (P > FLastLt) GiveUp();
        const Byte* const Space = SkipRun<cSpace>(P);
        P = *Space == u'<' && Space - P < WhitespaceLimit ? Space : Text(P);
        if (FEnd - P < 4) GiveUp();
        switch (P[1]) {
        case u'/':
            P = EndTag(P + 2);
            break;
        case u'!':
            if (P[2] == u'-')
                P = Comment(P);
            else if (P[2] == u'[')
                P = CData(P);
            else
                GiveUp();
            break;
        case u'?':
            GiveUp();
        default:
            P = StartTag(P + 1);
            break;
        }
    }
    if (Misc(P) != FEnd) GiveUp();
}

// ---- Outside the document element ----

const Byte* TZOLXMLDocument::TTextLoader::Declaration(const Byte* P)
{
    if (FEnd - P < 6 || std::memcmp(P, "<?xml", 5) != 0 || Is(P[5], cNameChar)) return P;
    if (P[5] >= 0x80) GiveUp();
    struct TPseudoAttribute
    {
        std::string_view Name;
        int Turn;
    };
    // Each may follow only those before it.
    static constexpr TPseudoAttribute PseudoAttributes[] = {
        {"version", 0}, {"encoding", 1}, {"standalone", 2}};
    P += 5;
    int Turn = 0;
    for (;;) {
        const Byte* Next = SkipSpace(P);
        const bool Spaced = Next != P;
        P = Next;
        if (P == FEnd) GiveUp();
        if (*P == u'?') {
            if (Turn == 0 || FEnd - P < 2 || P[1] != u'>') GiveUp();
            return P + 2;
        }
        if (Turn > 0 && !Spaced) GiveUp();
        const TPseudoAttribute* Found = nullptr;
        for (const TPseudoAttribute& Candidate : PseudoAttributes) {
            const size_t Length = Candidate.Name.size();
            if (Candidate.Turn >= Turn && (Turn > 0 || Candidate.Turn == 0) && size_t(FEnd - P) > Length &&
                std::memcmp(P, Candidate.Name.data(), Length) == 0 && P[Length] < 0x80 &&
                !Is(P[Length], cNameChar)) {
                Found = &Candidate;
                break;
            }
        }
        if (!Found) GiveUp();
        Turn = Found->Turn + 1;
        Byte Quote;
        P = Opening(P + Found->Name.size(), Quote);
        const Byte* Value = P;
        while (P < FEnd && *P != Quote) {
            if (!Is(*P, cAttrPlain)) GiveUp();
            ++P;
        }
        if (P == FEnd) GiveUp();
        if (Found->Turn == 1) {
            UnicodeString Name(size_t(P - Value), u' ');
            Widen(Name.data(), Value, Name.size());
            TEncoding* Encoding = nullptr;
            try {
                Encoding = TZOLEncodings::Get(Name);
            } catch (const Exception&) {
                GiveUp();
            }
            if (!Encoding || Encoding->CodePage() != 65001) GiveUp();
        }
        ++P;
    }
}

// Whitespace and comments up to a '<' that starts neither, or to the end.
const Byte* TZOLXMLDocument::TTextLoader::Misc(const Byte* P)
{
    for (;;) {
        P = SkipSpace(P);
        if (P == FEnd) return P;
        if (*P != u'<') GiveUp();
        if (FEnd - P < 4 || P[1] != u'!' || P[2] != u'-') return P;
        P = Comment(P);
    }
}

const Byte* TZOLXMLDocument::TTextLoader::Comment(const Byte* P)
{
    if (P[3] != u'-') GiveUp();
    P += 4;
    for (;;) {
        if (P == FEnd) GiveUp();
        const Byte B = *P;
        if (B == u'-') {
            if (FEnd - P < 3) GiveUp();
            if (P[1] == u'-') {
                if (P[2] != u'>') GiveUp();
                return P + 3;
            }
            ++P;
        } else if (B >= 0x80) {
            Decode(P);
        } else {
            if (B < 0x20 && !Is(B, cSpace)) GiveUp();
            ++P;
        }
    }
}

// ---- Tags ----

const Byte* TZOLXMLDocument::TTextLoader::Name(const Byte* P)
{
    if (!Is(*P, cNameStart)) {
        if (*P < 0x80) GiveUp();
        return NameFrom(P, true);
    }
    ++P;
    while (Is(*P, cNameChar))
        ++P;
    return *P < 0x80 ? P : NameFrom(P, false);
}

// The rest of a name with characters beyond ASCII.
const Byte* TZOLXMLDocument::TTextLoader::NameFrom(const Byte* P, bool AAtStart)
{
    if (AAtStart) {
        const char32_t Code = Decode(P);
        if (Code > 0xFFFF || !zoXMLCharIs(Char(Code), TZOLXMLCharClass::NameStart)) GiveUp();
    }
    for (;;) {
        // A name that the end of the input cuts is an error.
        if (P == FEnd) GiveUp();
        if (*P < 0x80) {
            if (!Is(*P, cNameChar)) return P;
            ++P;
            continue;
        }
        const Byte* Next = P;
        const char32_t Code = Decode(Next);
        if (Code > 0xFFFF || !zoXMLCharIs(Char(Code), TZOLXMLCharClass::NameChar)) return P;
        P = Next;
    }
}

auto TZOLXMLDocument::TTextLoader::AddAtom(TCachedName& ACached, UInt64 AKey, const Byte* AName, size_t ALength)
    -> TCachedName&
{
    FNameChars.clear();
    for (const Byte* P = AName; P < AName + ALength;) {
        Char Units[2];
        Char* Out = Units;
        Put(Out, *P < 0x80 ? char32_t(*P++) : Decode(P));
        FNameChars.insert(FNameChars.end(), Units, Out);
    }
    ACached = {};
    ACached.Key = AKey;
    ACached.Mask = ALength < 8 ? (UInt64(1) << (ALength * 8)) - 1 : ~UInt64(0);
    ACached.Length = ALength;
    ACached.Name = AName;
    ACached.Atom = FNames.Add(UnicodeStringView(FNameChars.data(), FNameChars.size()));
    return ACached;
}

const Byte* TZOLXMLDocument::TTextLoader::StartTag(const Byte* P)
{
    if (P > FLastGt) GiveUp();
    TOpen* const Parent = FOpen.empty() ? nullptr : &FOpen.back();
    TCachedName** Prediction = nullptr;
    if (Parent) Prediction = Parent->LastChild ? &Parent->LastChild->Next : &Parent->Cached->FirstChild;
    TCachedName& Element = NameAt(P, Prediction ? *Prediction : nullptr);
    if (Parent) Parent->LastChild = *Prediction = &Element;
    // Taken now: a name read later may take the entry.
    const TZOLXMLAtom ElementName = Element.Atom;
    const size_t NameLength = Element.Length;
    FPending.clear();
    FAttributeLength = 0;
    const Byte* Next = P + NameLength;
    bool Empty = false;
    if (*Next == u'>') {
        ++Next;
    } else if (*Next == u'/') {
        if (FEnd - Next < 2 || Next[1] != u'>') GiveUp();
        Next += 2;
        Empty = true;
    } else if (Is(*Next, cSpace)) {
        Next = Attributes(Next, Element, Empty);
    } else {
        GiveUp();
    }

    if (Parent) {
        TZOLXMLNode* Node = MakeNode(Parent->Node, ElementName);
        FChildren.push_back(Node);
        if (!Empty) FOpen.push_back({Node, P, NameLength, &Element, nullptr, FChildren.size()});
    } else {
        FDocument.MakeRoom();
        TZOLXMLNode* Node = MakeNode(&FDocument, ElementName);
        FDocument.AppendChild(Node);
        if (!Empty) FOpen.push_back({Node, P, NameLength, &Element, nullptr, FChildren.size()});
    }
    return Next;
}

namespace {

// The bytes of a value of ALength characters in the piece of its node: none for a value too long for
// a page, which has memory of its own.
size_t PieceBytes(size_t ALength)
{
    const size_t Bytes = ALength * sizeof(Char);
    return Bytes <= TZOLXMLArena::MaxSmall ? TZOLXMLArena::Rounded(Bytes) : 0;
}

} // namespace

// The node of the start tag just read, with its attributes and their values: one piece of the arena
// when they fit in one, each part laid out as the arena would have allocated it.
TZOLXMLNode* TZOLXMLDocument::TTextLoader::MakeNode(TZOLXMLNode* AParent, TZOLXMLAtom AName)
{
    size_t Bytes =
        sizeof(TZOLXMLNode) + FPending.size() * (sizeof(TZOLXMLAttribute*) + sizeof(TZOLXMLAttribute));
    for (const TPending& Pending : FPending)
        Bytes += PieceBytes(Pending.Length);
    if (Bytes > TZOLXMLArena::MaxCarved)
        return MakeNode(AParent, AName, [&](size_t ASize) { return FArena.Allocate(ASize); });
    auto* Piece = static_cast<Byte*>(FArena.Carve(Bytes));
    return MakeNode(AParent, AName, [&](size_t ASize) -> void* { return std::exchange(Piece, Piece + ASize); });
}

template <class TTake>
TZOLXMLNode* TZOLXMLDocument::TTextLoader::MakeNode(TZOLXMLNode* AParent, TZOLXMLAtom AName, TTake ATake)
{
    static_assert(sizeof(TZOLXMLNode) % TZOLXMLArena::Granule == 0 &&
                  sizeof(TZOLXMLAttribute) % TZOLXMLArena::Granule == 0);
    auto* Node = ::new (ATake(sizeof(TZOLXMLNode))) TZOLXMLNode(TZOLXMLString::TInArena{}, AParent);
    Node->FFlags |= fHome | fLinked;
    Node->TZOLXMLNode::AfterConstruction();
    Node->FNodeName.Refer(*AName);
    const size_t Count = FPending.size();
    if (Count == 0) return Node;
    TZOLXMLAttributes& List = Node->FAttributes;
    List.FItems = static_cast<TZOLXMLAttribute**>(ATake(Count * sizeof(TZOLXMLAttribute*)));
    List.FCount = List.FCapacity = Integer(Count);
    for (size_t I = 0; I < Count; ++I) {
        const TPending& Pending = FPending[I];
        auto* Attribute = ::new (ATake(sizeof(TZOLXMLAttribute))) TZOLXMLAttribute(TZOLXMLString::TInArena{});
        Attribute->AfterConstruction();
        List.FItems[I] = Attribute;
        Attribute->Name.Refer(*Pending.Name);
        const size_t Length = Pending.Length;
        if (Length == 0) continue;
        const size_t ValueBytes = Length * sizeof(Char);
        Char* Out;
        if (ValueBytes <= TZOLXMLArena::MaxSmall) {
            const size_t Small = TZOLXMLArena::Rounded(ValueBytes);
            Out = static_cast<Char*>(ATake(Small));
            Attribute->Value.Adopt(Out, Length, Small / sizeof(Char));
        } else {
            Out = static_cast<Char*>(FArena.Allocate(ValueBytes));
            Attribute->Value.Adopt(Out, Length, Length);
        }
        if (Pending.Plain)
            Widen(Out, Pending.Plain, Length);
        else
            std::memcpy(Out, FAttributeChars.Data() + Pending.Start, Length * sizeof(Char));
    }
    return Node;
}

const Byte* TZOLXMLDocument::TTextLoader::Attributes(const Byte* P, TCachedName& AElement, bool& AEmpty)
{
    for (size_t Index = 0;; ++Index) {
        if (P > FLastGt) GiveUp();
        const Byte* Next = SkipTagSpace(P);
        const bool Spaced = Next != P;
        P = Next;
        if (*P == u'>') return P + 1;
        if (*P == u'/') {
            if (FEnd - P < 2 || P[1] != u'>') GiveUp();
            AEmpty = true;
            return P + 2;
        }
        if (!Spaced) GiveUp();
        TCachedName* const Predicted = Index < AElement.Attributes.size() ? AElement.Attributes[Index] : nullptr;
        TCachedName& Name = NameAt(P, Predicted);
        if (Index < AElement.Attributes.size()) AElement.Attributes[Index] = &Name;
        const TZOLXMLAtom AttributeName = Name.Atom;
        P += Name.Length;
        // Mostly the '=' and the quote follow the name; the name ended before the last '>'.
        Byte Quote;
        if (P[0] == u'=' && (P[1] == u'"' || P[1] == u'\'')) {
            Quote = P[1];
            P += 2;
        } else {
            P = Opening(P, Quote);
        }
        const Byte* const Value = P;
        P = SkipRun<cAttrPlain>(P);
        if (*P == Quote) {
            FPending.push_back({AttributeName, Value, 0, size_t(P - Value)});
            ++P;
        } else {
            const size_t Start = FAttributeLength;
            P = AttributeValue(Value, Quote);
            FPending.push_back({AttributeName, nullptr, Start, FAttributeLength - Start});
        }
    }
}

const Byte* TZOLXMLDocument::TTextLoader::Opening(const Byte* P, Byte& AQuote)
{
    if (P > FLastGt) GiveUp();
    P = SkipTagSpace(P);
    if (*P != u'=') GiveUp();
    P = SkipTagSpace(P + 1);
    if (*P != u'"' && *P != u'\'') GiveUp();
    AQuote = *P;
    return P + 1;
}

// Appended to FAttributeChars, with TAB and line ends as spaces and references expanded; the position
// after the closing quote.
const Byte* TZOLXMLDocument::TTextLoader::AttributeValue(const Byte* P, Byte AQuote)
{
    const Byte* const Stop = Find(P, AQuote);
    Char* const Begin = FAttributeChars.Reserve(FAttributeLength, size_t(Stop - P));
    Char* Out = Begin;
    bool Significant = false;
    while (P < Stop) {
        const Byte B = *P;
        if (Is(B, cAttrPlain)) {
            *Out++ = B;
            ++P;
            continue;
        }
        switch (B) {
        case u'\t':
        case u'\n':
            *Out++ = u' ';
            ++P;
            continue;
        case u'\r':
            ++P;
            if (*P == u'\n') ++P;
            *Out++ = u' ';
            continue;
        case u'"':
        case u'\'':
        case u'>':
            *Out++ = B;
            ++P;
            continue;
        case u'&':
            P = Reference(P, Out, Significant);
            continue;
        default:
            break;
        }
        if (B < 0x80) GiveUp();
        const char32_t Code = Decode(P);
        if (Code <= 0xFFFF && !zoXMLCharIs(Char(Code), TZOLXMLCharClass::AttrValue)) GiveUp();
        Put(Out, Code);
    }
    // Every character written came from its own bytes before the quote.
    if (P != Stop) GiveUp();
    FAttributeLength += size_t(Out - Begin);
    return P + 1;
}

const Byte* TZOLXMLDocument::TTextLoader::EndTag(const Byte* P)
{
    const TOpen& Open = FOpen.back();
    if (size_t(FEnd - P) <= Open.Length || !SameBytes(P, Open.Name, Open.Length)) GiveUp();
    P += Open.Length;
    if (P > FLastGt || *P >= 0x80 || Is(*P, cNameChar)) GiveUp();
    P = SkipTagSpace(P);
    if (*P != u'>') GiveUp();
    Close();
    return P + 1;
}

void TZOLXMLDocument::TTextLoader::Close()
{
    const TOpen& Open = FOpen.back();
    if (const size_t Count = FChildren.size() - Open.FirstChild; Count > 0) {
        TZOLXMLNode* Node = Open.Node;
        Node->FNodes = static_cast<TZOLXMLNode**>(FArena.Allocate(Count * sizeof(TZOLXMLNode*)));
        std::memcpy(Node->FNodes, FChildren.data() + Open.FirstChild, Count * sizeof(TZOLXMLNode*));
        Node->FCount = Node->FCapacity = Integer(Count);
        FChildren.resize(Open.FirstChild);
    }
    FOpen.pop_back();
}

// ---- Content ----

// The text trimmed as the reader trims values.
void TZOLXMLDocument::TTextLoader::SetValue(TZOLXMLNode* ANode, const Char* AText, size_t ALength)
{
    const UnicodeStringView Value = TrimView(UnicodeStringView(AText, ALength));
    Char* Out = ANode->FNodeValue.Prepare(Value.size());
    if (!Value.empty()) std::memcpy(Out, Value.data(), Value.size() * sizeof(Char));
}

// The text up to the next '<': whitespace alone is passed over, other text trimmed becomes the open
// element's value.
const Byte* TZOLXMLDocument::TTextLoader::Text(const Byte* P)
{
    if (P > FLastLt) GiveUp();
    const Byte* const Start = P;
    Byte Seen = 0;
    for (;; ++P) {
        const Byte Classes = ByteClasses[*P];
        if (!(Classes & (cTextPlain | cSpace))) break;
        Seen |= Classes;
    }
    if (*P != u'<' || (Seen & (cTextPlain | cCR)) == (cTextPlain | cCR)) return TextWithReferences(Start);
    if (!(Seen & cTextPlain)) {
        if (P - Start >= WhitespaceLimit) GiveUp();
        return P;
    }
    // No CR: the whitespace trimmed is SPACE, TAB and LF, all below the first text byte.
    const Byte* First = Start;
    while (*First <= u' ')
        ++First;
    const Byte* Last = P;
    while (Last[-1] <= u' ')
        --Last;
    const size_t Length = size_t(Last - First);
    Widen(FOpen.back().Node->FNodeValue.Prepare(Length), First, Length);
    return P;
}

const Byte* TZOLXMLDocument::TTextLoader::TextWithReferences(const Byte* P)
{
    const Byte* const Start = P;
    const Byte* const Stop = Find(P, u'<');
    Char* const Begin = FTextChars.Reserve(0, size_t(Stop - P));
    Char* Out = Begin;
    bool Significant = false;
    while (P < Stop) {
        const Byte B = *P;
        if (Is(B, cTextPlain)) {
            *Out++ = B;
            Significant = true;
            ++P;
            continue;
        }
        switch (B) {
        case u' ':
        case u'\t':
        case u'\n':
            *Out++ = B;
            ++P;
            continue;
        case u'\r':
            ++P;
            if (*P == u'\n') ++P;
            *Out++ = u'\n';
            continue;
        case u'&':
            P = Reference(P, Out, Significant);
            continue;
        case u']':
            if (P[1] == u']' && P[2] == u'>') GiveUp();
            *Out++ = B;
            Significant = true;
            ++P;
            continue;
        default:
            break;
        }
        if (B < 0x80) GiveUp();
        const char32_t Code = Decode(P);
        if (Code <= 0xFFFF && !zoXMLCharIs(Char(Code), TZOLXMLCharClass::Text)) GiveUp();
        Put(Out, Code);
        Significant = true;
    }
    if (P != Stop) GiveUp();
    if (Significant)
        SetValue(FOpen.back().Node, Begin, size_t(Out - Begin));
    else if (P - Start >= WhitespaceLimit)
        GiveUp();
    return P;
}

const Byte* TZOLXMLDocument::TTextLoader::CData(const Byte* P)
{
    if (FEnd - P < 9 || std::memcmp(P + 3, "CDATA[", 6) != 0) GiveUp();
    P += 9;
    // Its characters are never more than its bytes.
    const Byte* Stop = Find(P, u']');
    while (FEnd - Stop < 3 || Stop[1] != u']' || Stop[2] != u'>')
        Stop = Find(Stop + 1, u']');
    Char* const Begin = FTextChars.Reserve(0, size_t(Stop - P));
    Char* Out = Begin;
    while (P < Stop) {
        const Byte B = *P;
        if (B == u'\r') {
            ++P;
            if (*P == u'\n') ++P;
            *Out++ = u'\n';
        } else if (B < 0x80) {
            if (B < 0x20 && !Is(B, cSpace)) GiveUp();
            *Out++ = B;
            ++P;
        } else {
            Put(Out, Decode(P));
        }
    }
    if (P != Stop) GiveUp();
    SetValue(FOpen.back().Node, Begin, size_t(Out - Begin));
    return P + 3;
}

const Byte* TZOLXMLDocument::TTextLoader::Reference(const Byte* P, Char*& AOut, bool& ASignificant)
{
    const Byte* Q = P + 1;
    if (Q < FEnd && *Q == u'#') {
        ++Q;
        const bool Hex = Q < FEnd && *Q == u'x';
        if (Hex) ++Q;
        const Byte* const Digits = Q;
        UInt64 Value = 0;
        for (; Q < FEnd; ++Q) {
            const int Digit = Hex ? HexDigitValue(*Q) : (*Q >= u'0' && *Q <= u'9' ? *Q - u'0' : -1);
            if (Digit < 0) break;
            Value = Value * (Hex ? 16 : 10) + UInt64(Digit);
            if (Value > 0x7FFFFFFF) GiveUp();
        }
        if (Q == FEnd || Q == Digits || *Q != u';' || Value > 0x10FFFF) GiveUp();
        Put(AOut, char32_t(Value));
        if (Value > 0xFFFF || !zoXMLCharIs(Char(Value), TZOLXMLCharClass::Whitespace)) ASignificant = true;
        return Q + 1;
    }
    ASignificant = true;
    for (const TPredefinedEntity& Entity : PredefinedEntities) {
        const size_t Length = Entity.Name.size();
        if (size_t(FEnd - Q) >= Length && std::memcmp(Q, Entity.Name.data(), Length) == 0) {
            *AOut++ = Entity.Value;
            return Q + Length;
        }
    }
    *AOut++ = u'&';
    return Q;
}

char32_t TZOLXMLDocument::TTextLoader::Decode(const Byte*& P) const
{
    int32_t Length = 0;
    UChar32 Code = 0;
    U8_NEXT(P, Length, int32_t(std::min<ptrdiff_t>(FEnd - P, 4)), Code);
    if (Code < 0) GiveUp();
    P += Length;
    return char32_t(Code);
}

// ---- TZOLXMLDocument ----

bool TZOLXMLDocument::LoadTextBuffer(TStream* AStream)
{
    return TTextLoader::Load(*this, AStream);
}
