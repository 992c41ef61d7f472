/*
 * Bridges the two stream worlds: TOVIXStreamWrapper lets the program use a plug-in's IOVIXStream
 * as a TStream, and the adapters offer a TStream to plug-ins through the stream interfaces. The
 * wrapper checks the counts a plug-in returns and turns some failures into exceptions, whereas the
 * adapters' calls that return a status go through ApiBarrier. The adapters share one template,
 * which holds the stream, its ownership and the read-only flag; each adapter adds a test of the
 * stream classes it accepts. ReadOVIXStream uses the wrapper to copy a plug-in's stream into
 * memory up to a limit.
 */
#include "OVIX.Streams.h"

#include "OVIX.Strings.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.Utils.FileSystem.h"

#include <cerrno>
#include <limits>
#include <memory>

RTL_DEFINE_CLASS(TOVIXStreamWrapper);
RTL_DEFINE_CLASS(TOVIXStreamAdapter);
RTL_DEFINE_CLASS(TOVIXMemoryStreamAdapter);
RTL_DEFINE_CLASS(TOVIXFileStreamAdapter);
RTL_DEFINE_CLASS(TOVIXFileStreamAdapterEx);

namespace {

// The largest count one call hands to a plug-in; the callers of Read and Write take fewer bytes.
constexpr Int64 MaxTransfer = std::numeric_limits<Integer>::max();

constexpr Cardinal ReadBlockSize = 64 * 1024;

// The limit is that of a signed Integer because Read returns its count as one: 3000000000 becomes
// 2147483647, and -5 becomes 0.
Cardinal TransferCount(Int64 ACount)
{
    return Cardinal(std::clamp<Int64>(ACount, 0, MaxTransfer));
}

} // namespace

// ---- TOVIXStreamWrapper ----

TOVIXStreamWrapper::TOVIXStreamWrapper(IOVIXStream* AStream) : FStream(AStream) {}

Int64 TOVIXStreamWrapper::GetSize()
{
    // A negative size from the plug-in counts as empty.
    return std::max<Int64>(FStream->GetSize(), 0);
}

void TOVIXStreamWrapper::SetSize(Int64 NewSize)
{
    if (ApiFailed(FStream->SetSize(NewSize))) throw EAbort();
}

Int64 TOVIXStreamWrapper::Read(void* Buffer, Int64 Count)
{
    const Cardinal Asked = TransferCount(Count);
    const Integer Result = FStream->Read(Buffer, Asked);
    // -1 passes through as the plug-in's failure value. Anything lower, or more bytes than were
    // asked for, cannot be a true count and would mislead callers that advance by it.
    if (Result < -1 || Int64(Result) > Int64(Asked)) throw EReadError();
    return Result;
}

Int64 TOVIXStreamWrapper::Write(const void* Buffer, Int64 Count)
{
    const Cardinal Asked = TransferCount(Count);
    Cardinal Written = 0;
    // A failed write counts as 0 bytes written. A plug-in that claims more than it was given is
    // cut to the number asked.
    if (ApiFailed(FStream->Write(Buffer, Asked, &Written))) return 0;
    return std::min(Written, Asked);
}

Int64 TOVIXStreamWrapper::Seek(Int64 Offset, TSeekOrigin Origin)
{
    // The results of the seeks are ignored; the position asked for afterwards is what the caller
    // gets, wherever the stream ended up.
    switch (Origin) {
    case TSeekOrigin::soBeginning:
        (void)FStream->Seek(Offset, 0);
        break;
    case TSeekOrigin::soCurrent:
        (void)FStream->Seek(Offset, 1);
        break;
    case TSeekOrigin::soEnd:
        (void)FStream->Seek(Offset, 2);
        break;
    }
    return FStream->GetPosition();
}

// ---- TOVIXCustomStreamAdapter ----

template <class I>
TOVIXCustomStreamAdapter<I>::TOVIXCustomStreamAdapter(TStream* AStream, bool AOwnsStream,
                                                      TSupportTest AIsSupported, bool AReadOnly)
    : FStream(AStream), FOwnsStream(false), FReadOnly(AReadOnly)
{
    // Ownership is taken only after the test: when it throws, the stream still belongs to the
    // caller, whatever AOwnsStream says.
    if (!AIsSupported(AStream)) throw EStreamError(u"Unsupported stream class");
    FOwnsStream = AOwnsStream;
}

template <class I> TOVIXCustomStreamAdapter<I>::~TOVIXCustomStreamAdapter()
{
    if (FOwnsStream) Free(FStream);
}

template <class I> Int64 TOVIXCustomStreamAdapter<I>::GetSize()
{
    return FStream->GetSize();
}

template <class I> HRESULT TOVIXCustomStreamAdapter<I>::SetSize(Int64 AValue)
{
    return ApiBarrier([&] {
        // A read-only adapter refuses here and in Write, before the stream is touched.
        if (FReadOnly) return E_NOTIMPL;
        FStream->SetSize(AValue);
        return S_OK;
    });
}

template <class I> Int64 TOVIXCustomStreamAdapter<I>::GetPosition()
{
    return FStream->GetPosition();
}

template <class I> HRESULT TOVIXCustomStreamAdapter<I>::Seek(Int64 AOffset, Integer AMode)
{
    return ApiBarrier([&] {
        TSeekOrigin Origin;
        // The modes are the numbers that TOVIXStreamWrapper::Seek sends; another value is refused
        // without moving the stream.
        switch (AMode) {
        case 0:
            Origin = TSeekOrigin::soBeginning;
            break;
        case 1:
            Origin = TSeekOrigin::soCurrent;
            break;
        case 2:
            Origin = TSeekOrigin::soEnd;
            break;
        default:
            return E_INVALIDARG;
        }
        return FStream->Seek(AOffset, Origin) == AOffset ? S_OK : E_FAIL;
    });
}

template <class I> Integer TOVIXCustomStreamAdapter<I>::Read(void* ABuffer, Cardinal ACount)
{
    // The fallback result is -1, which the wrapper's Read accepts as a failure, so an exception is
    // not mistaken for the end of the data, which is 0.
    return ApiBarrier([&] { return DoRead(ABuffer, ACount); }, Integer(-1));
}

template <class I> Integer TOVIXCustomStreamAdapter<I>::DoRead(void* ABuffer, Cardinal ACount)
{
    return Integer(FStream->Read(ABuffer, TransferCount(ACount)));
}

template <class I>
HRESULT TOVIXCustomStreamAdapter<I>::Write(const void* ABuffer, Cardinal ACount, Cardinal* AWritten)
{
    return ApiBarrier([&] {
        if (FReadOnly) return E_NOTIMPL;
        const Int64 Written = FStream->Write(ABuffer, TransferCount(ACount));
        // AWritten is optional. A short write still returns S_OK, so only this count tells a
        // caller about it.
        if (AWritten) *AWritten = Cardinal(Written);
        return S_OK;
    });
}

// The template's bodies are in this file only, so every interface it is used with needs a line
// here; without one, other files fail to link.
template class TOVIXCustomStreamAdapter<IOVIXStream>;
template class TOVIXCustomStreamAdapter<IOVIXMemoryStream>;
template class TOVIXCustomStreamAdapter<IOVIXFileStream>;

// ---- TOVIXStreamAdapter ----

TOVIXStreamAdapter::TOVIXStreamAdapter(TStream* AStream, bool AOwnsStream)
    : TOVIXCustomStreamAdapter(AStream, AOwnsStream, &TOVIXStreamAdapter::IsSupportedStream, false)
{}

// ---- TOVIXMemoryStreamAdapter ----

TOVIXMemoryStreamAdapter::TOVIXMemoryStreamAdapter() : TOVIXMemoryStreamAdapter(TMemoryStream::Create(), true)
{}

TOVIXMemoryStreamAdapter::TOVIXMemoryStreamAdapter(TStream* AStream, bool AOwnsStream)
    : TOVIXCustomStreamAdapter(AStream, AOwnsStream, &TOVIXMemoryStreamAdapter::IsSupportedStream, false)
{}

bool TOVIXMemoryStreamAdapter::IsSupportedStream(TStream* AStream)
{
    return dynamic_cast<TCustomMemoryStream*>(AStream) != nullptr;
}

// The cast holds because the constructor refuses other streams. The pointer can go stale when the
// stream is resized, so it should be fetched again after a write or SetSize.
void* TOVIXMemoryStreamAdapter::GetData()
{
    return static_cast<TCustomMemoryStream*>(Stream())->Memory();
}

// ---- TOVIXFileStreamAdapter ----

TOVIXFileStreamAdapter::TOVIXFileStreamAdapter(TStream* AStream, bool AOwnsStream)
    : TOVIXFileStreamAdapter(AStream, AOwnsStream, &TOVIXFileStreamAdapter::IsSupportedStream, false)
{}

TOVIXFileStreamAdapter::TOVIXFileStreamAdapter(const UnicodeString& AFileName, Word AMode)
    : TOVIXFileStreamAdapter(TFileStream::Create(AFileName, AMode), true)
{}

TOVIXFileStreamAdapter::TOVIXFileStreamAdapter(IOVIXString* AFileName, Word AMode)
    : TOVIXFileStreamAdapter(IOVIXStringToText(AFileName), AMode)
{}

TOVIXFileStreamAdapter::TOVIXFileStreamAdapter(TStream* AStream, bool AOwnsStream, TSupportTest AIsSupported,
                                               bool AReadOnly)
    : TOVIXCustomStreamAdapter(AStream, AOwnsStream, AIsSupported, AReadOnly)
{}

bool TOVIXFileStreamAdapter::IsSupportedStream(TStream* AStream)
{
    return dynamic_cast<TFileStream*>(AStream) != nullptr;
}

Integer TOVIXFileStreamAdapter::DoRead(void* ABuffer, Cardinal ACount)
{
    // Cleared first, because an old error left in errno would make a normal end of file look like
    // a failure.
    errno = 0;
    const Integer Result = TOVIXCustomStreamAdapter::DoRead(ABuffer, ACount);
    // Tells a failed read from the end of the file, as both give 0 bytes. At position 40 of 100
    // with errno set the result is -1; at 100 of 100 it stays 0. errno is tested before the
    // position and size are asked, since those calls may change it.
    if (Result == 0 && ACount > 0 && errno != 0 && Stream()->GetPosition() < Stream()->GetSize()) return -1;
    return Result;
}

HRESULT TOVIXFileStreamAdapter::GetClipping(Int64*, Int64*)
{
    return E_FAIL;
}

HRESULT TOVIXFileStreamAdapter::GetFileName(IOVIXString** AName)
{
    // The name is cleared first, so a failure leaves nullptr. Detach gives the reference to the
    // caller, who has to release it. The cast relies on IsSupportedStream;
    // TOVIXFileStreamAdapterEx accepts other classes and so has its own version.
    return ApiBarrier([&] {
        *AName = nullptr;
        *AName = CreateOVIXString(static_cast<TFileStream*>(Stream())->FileName()).Detach();
        return S_OK;
    });
}

// ---- TOVIXFileStreamAdapterEx ----

TOVIXFileStreamAdapterEx::TOVIXFileStreamAdapterEx(TStream* AStream, bool AReadOnly)
    : TOVIXFileStreamAdapter(AStream, true, &TOVIXStreamAdapter::IsSupportedStream, AReadOnly)
{}

TOVIXFileStreamAdapterEx::TOVIXFileStreamAdapterEx(const UnicodeString& AFileName, Word AMode)
    : TOVIXFileStreamAdapterEx(TZOLFileStream::Create(AFileName, AMode), false)
{}

HRESULT TOVIXFileStreamAdapterEx::GetClipping(Int64* AOffset, Int64* ASize)
{
    return ApiBarrier([&] {
        // Only a stream that is a window onto another one has an offset and a size to report; for
        // others the call fails and leaves both outputs alone.
        const auto* Window = dynamic_cast<TZOLSubStream*>(Stream());
        if (!Window) return E_FAIL;
        *AOffset = Window->Offset();
        *ASize = const_cast<TZOLSubStream*>(Window)->GetSize();
        return S_OK;
    });
}

HRESULT TOVIXFileStreamAdapterEx::GetFileName(IOVIXString** AName)
{
    return ApiBarrier([&] {
        *AName = nullptr;
        UnicodeString Name;
        // Not every accepted stream has a file behind it; without a name the call fails and AName
        // stays nullptr.
        if (!TZOLFileStream::GetFileName(Stream(), Name)) return E_FAIL;
        *AName = CreateOVIXString(Name).Detach();
        return S_OK;
    });
}

// ---- Routines ----

HRESULT ReadOVIXStream(IOVIXStream* AStream, TMemoryStream& AData, Int64 AMaxSize)
{
    if (!AStream) return E_INVALIDARG;
    (void)AStream->Seek(0, 0);
    TOVIXStreamWrapper Source(AStream);
    std::unique_ptr<Byte[]> Block(new Byte[ReadBlockSize]);
    for (;;) {
        const Int64 Count = Source.Read(Block.get(), ReadBlockSize);
        if (Count < 0) return E_FAIL;
        if (Count == 0) return S_OK;
        // Tested before the block is added, and what AData already holds counts too. With an empty
        // AData and a limit of 100000, a first block of 65536 is stored; a second full one would
        // make 131072, so the call returns E_INVALIDARG and the first block stays in AData.
        if (AData.GetSize() + Count > AMaxSize) return E_INVALIDARG;
        AData.WriteBuffer(Block.get(), Count);
    }
}
