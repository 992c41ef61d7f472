// The script XML document from arbitrary bytes, read as the text form and, behind the magic, as the
// binary form "FSXMLBIN"; what loads is written back and must read back the same.
// Run: build/fuzz/fuzz/Script.XML_fuzz fuzz/corpus/Script.XML

#include "Script.XML.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool SameTree(const TfsXMLItem* A, const TfsXMLItem* B)
{
    if (A->Name() != B->Name() || A->Text() != B->Text() || A->Count() != B->Count()) return false;
    for (Integer I = 0; I < A->Count(); ++I)
        if (!SameTree(A->Items(I), B->Items(I))) return false;
    return true;
}

void Load(const void* AData, size_t ASize)
{
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Stream->WriteBuffer(AData, Int64(ASize));
    Stream->SetPosition(0);
    TfsXMLDocument Document;
    if (!Document.TryLoadFromStream(Stream.get())) {
        if (Stream->GetPosition() != 0) std::abort();
        return;
    }
    (void)Document.Root()->Prop(u"text");
    const std::unique_ptr<TMemoryStream> Saved(TMemoryStream::Create());
    try {
        Document.SaveToBinaryStream(Saved.get());
    } catch (const EWriteError&) {
        return;
    }
    Saved->SetPosition(0);
    TfsXMLDocument Copy;
    Copy.LoadFromStream(Saved.get());
    if (!SameTree(Document.Root(), Copy.Root())) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    Load(Data, Size);
    std::unique_ptr<uint8_t[]> Binary(new uint8_t[Size + 8]);
    std::memcpy(Binary.get(), "FSXMLBIN", 8);
    if (Size) std::memcpy(Binary.get() + 8, Data, Size);
    Load(Binary.get(), Size + 8);
    return 0;
}
