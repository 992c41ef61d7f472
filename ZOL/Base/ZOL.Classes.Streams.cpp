#include "ZOL.Classes.Streams.h"

#include "RTL.Resources.h"
#include "ZOL.Utils.Streams.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

RTL_REGISTER_CLASS(TZOLStreamWrapper);
RTL_REGISTER_CLASS(TZOLBufferedStream);
RTL_REGISTER_CLASS(TZOLSubStream);
RTL_REGISTER_CLASS(TZOLStreamContainer);
RTL_REGISTER_CLASS(TZOLSubStreamContainer);
RTL_REGISTER_CLASS(TZOLMemoryStream);
RTL_REGISTER_CLASS(TZOLAnsiStringStream);

namespace {

constexpr Integer MinBufferSize = 1024;
// What a read that jumps away from the buffer fills at least: enough for a header, not a whole buffer.
constexpr Int64 JumpFillSize = 4096;
constexpr Int64 CompareBlockSize = 65535;

Int64 SeekTarget(Int64 AOffset, TSeekOrigin AOrigin, Int64 APosition, Int64 ASize)
{
    switch (AOrigin) {
    case TSeekOrigin::soCurrent:
        return APosition + AOffset;
    case TSeekOrigin::soEnd:
        return ASize + AOffset;
    default:
        return AOffset;
    }
}

} // namespace

// TZOLStreamWrapper

TZOLStreamWrapper::TZOLStreamWrapper(TStream* AStream, bool AOwnsStream)
    : FStream(AStream), FOwnsStream(AOwnsStream)
{}

TZOLStreamWrapper::~TZOLStreamWrapper()
{
    if (FOwnsStream) Free(FStream);
}

TStream* TZOLStreamWrapper::Unwrap(TStream* AStream)
{
    while (auto* Wrapper = dynamic_cast<TZOLStreamWrapper*>(AStream))
        AStream = Wrapper->FStream;
    return AStream;
}

Int64 TZOLStreamWrapper::GetSize()
{
    return FStream->GetSize();
}

void TZOLStreamWrapper::SetSize(Int64 NewSize)
{
    FStream->SetSize(NewSize);
}

Int64 TZOLStreamWrapper::Read(void* Buffer, Int64 Count)
{
    return FStream->Read(Buffer, Count);
}

Int64 TZOLStreamWrapper::Write(const void* Buffer, Int64 Count)
{
    return FStream->Write(Buffer, Count);
}

Int64 TZOLStreamWrapper::Seek(Int64 Offset, TSeekOrigin Origin)
{
    return FStream->Seek(Offset, Origin);
}

// TZOLBufferedStream

TZOLBufferedStream::TZOLBufferedStream(TStream* AStream, bool AOwnsStream, Integer ABufferSize)
    : TZOLStreamWrapper(AStream, AOwnsStream),
      FBuffer(ABufferSize < MinBufferSize ? DefaultBufferSize : ABufferSize)
{
    FillBuffer(FBuffer.Size());
}

TZOLBufferedStream::~TZOLBufferedStream()
{
    // An object held by value skips BeforeDestruction; a destructor cannot raise, so a failing
    // write-back is dropped here (Free and delete have already written back and reported it).
    try {
        FlushBuffer();
    } catch (const std::exception&) {
    }
}

void TZOLBufferedStream::BeforeDestruction()
{
    FlushBuffer();
    inherited::BeforeDestruction();
}

void TZOLBufferedStream::FlushBuffer()
{
    if (!FBufferModified) return;
    FBufferModified = false;
    FStreamSize = -1;
    Stream()->SetPosition(FBufferOffset);
    Stream()->WriteBuffer(FBuffer.Data(), FBuffer.Used());
}

void TZOLBufferedStream::FillBuffer(Int64 ACount)
{
    FlushBuffer();
    FBufferOffset = FPosition;
    Stream()->SetPosition(FBufferOffset);
    const Int64 Wanted = std::min<Int64>(ACount, FBuffer.Size());
    const Int64 Count = Stream()->Read(FBuffer.Data(), Wanted);
    FBuffer.SetUsed(Integer(std::clamp<Int64>(Count, 0, Wanted)));
}

Int64 TZOLBufferedStream::GetSize()
{
    if (FStreamSize < 0) FStreamSize = Stream()->GetSize();
    return FBufferModified ? std::max(FStreamSize, FBufferOffset + FBuffer.Used()) : FStreamSize;
}

void TZOLBufferedStream::SetSize(Int64 NewSize)
{
    FlushBuffer();
    FStreamSize = -1;
    Stream()->SetSize(NewSize);
    FBuffer.SetUsed(0);
    FPosition = std::clamp<Int64>(FPosition, 0, GetSize());
}

Int64 TZOLBufferedStream::Read(void* Buffer, Int64 Count)
{
    auto* Target = static_cast<Byte*>(Buffer);
    Int64 Done = 0;
    while (Count > 0) {
        if (FPosition < FBufferOffset || FPosition >= FBufferOffset + FBuffer.Used()) {
            const bool ReadsOn = FPosition == FBufferOffset + FBuffer.Used();
            FillBuffer(ReadsOn ? FBuffer.Size() : std::max(Count, JumpFillSize));
            if (FBuffer.Used() == 0) break;
        }
        const Int64 Offset = FPosition - FBufferOffset;
        const Int64 N = std::min(Count, FBuffer.Used() - Offset);
        std::memcpy(Target + Done, FBuffer.Data() + Offset, size_t(N));
        FPosition += N;
        Done += N;
        Count -= N;
    }
    return Done;
}

Int64 TZOLBufferedStream::Write(const void* Buffer, Int64 Count)
{
    const auto* Source = static_cast<const Byte*>(Buffer);
    Int64 Done = 0;
    while (Count > 0) {
        // Past the bytes held (a partly filled buffer) the gap would be written back unread.
        if (FPosition < FBufferOffset || FPosition > FBufferOffset + FBuffer.Used() ||
            FPosition >= FBufferOffset + FBuffer.Size())
            FillBuffer(FBuffer.Size());
        const Int64 Offset = FPosition - FBufferOffset;
        const Int64 N = std::min(Count, FBuffer.Size() - Offset);
        std::memcpy(FBuffer.Data() + Offset, Source + Done, size_t(N));
        FBuffer.SetUsed(Integer(std::max<Int64>(FBuffer.Used(), Offset + N)));
        FBufferModified = true;
        FPosition += N;
        Done += N;
        Count -= N;
    }
    return Done;
}

Int64 TZOLBufferedStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    const Int64 Size = GetSize();
    FPosition = std::clamp<Int64>(SeekTarget(Offset, Origin, FPosition, Size), 0, Size);
    return FPosition;
}

// TZOLSubStream

TZOLSubStream::TZOLSubStream(TStream* AStream, Int64 AOffset, Int64 ASize, bool AOwnsStream)
    : TZOLStreamWrapper(AStream, AOwnsStream)
{
    const Int64 ParentSize = std::max<Int64>(AStream->GetSize(), 0);
    FOffset = std::clamp<Int64>(AOffset, 0, ParentSize);
    FSize = std::clamp<Int64>(ASize, 0, ParentSize - FOffset);
}

void TZOLSubStream::SetSize(Int64)
{
    throw EZOLCannotModifyReadOnlyStream();
}

Int64 TZOLSubStream::Read(void* Buffer, Int64 Count)
{
    const TZOLSectionLock Lock(FLock);
    const Int64 N = std::min(Count, FSize - FPosition);
    if (N <= 0) return 0;
    Stream()->SetPosition(FOffset + FPosition);
    const Int64 Result = Stream()->Read(Buffer, N);
    if (Result > 0) FPosition += Result;
    return Result;
}

Int64 TZOLSubStream::Write(const void*, Int64)
{
    throw EZOLCannotModifyReadOnlyStream();
}

Int64 TZOLSubStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    FPosition = std::clamp<Int64>(SeekTarget(Offset, Origin, FPosition, FSize), 0, FSize);
    return FPosition;
}

// TZOLStreamContainer

TZOLStreamContainer::TZOLStreamContainer() : TZOLStreamContainer(TMemoryStream::Create()) {}

TZOLStreamContainer::TZOLStreamContainer(TStream* AStream) : FStream(AStream) {}

TZOLStreamContainer::TZOLStreamContainer(TStream* AStream, Integer ACount)
    : FStream(StreamCreateMemoryStream(AStream, ACount < 0 ? StreamGetRemainingSize(AStream) : ACount))
{}

TZOLStreamContainer::TZOLStreamContainer(const TProc<TStream*>& AWriter) : TZOLStreamContainer()
{
    AWriter(FStream);
}

TZOLStreamContainer::TZOLStreamContainer(UnicodeStringView AText) : TZOLStreamContainer()
{
    StreamWritePreamble(FStream, nullptr);
    StreamWriteString(FStream, AText, nullptr);
}

TZOLStreamContainer::~TZOLStreamContainer()
{
    Free(FStream);
}

Int64 TZOLStreamContainer::GetSize()
{
    return FStream->GetSize();
}

TStream* TZOLStreamContainer::LockData()
{
    FLock.Enter();
    FStream->SetPosition(0);
    return FStream;
}

void TZOLStreamContainer::UnlockData()
{
    FLock.Leave();
}

// TZOLSubStreamContainer

TZOLSubStreamContainer::TZOLSubStreamContainer(IZOLStreamContainer* AContainer, Int64 AOffset, Int64 ASize)
    : FOffset(AOffset), FSize(ASize), FContainer(AContainer)
{}

TZOLSubStreamContainer::~TZOLSubStreamContainer()
{
    Free(FSubStream);
}

TStream* TZOLSubStreamContainer::LockData()
{
    TStream* Parent = FContainer->LockData();
    if (FLockCount == 0) {
        try {
            FSubStream = TZOLSubStream::Create(Parent, FOffset, FSize, false);
        } catch (...) {
            FContainer->UnlockData();
            throw;
        }
    }
    ++FLockCount;
    return FSubStream;
}

void TZOLSubStreamContainer::UnlockData()
{
    if (--FLockCount == 0) FreeAndNil(FSubStream);
    FContainer->UnlockData();
}

// TZOLAnsiStringStream

TZOLAnsiStringStream::TZOLAnsiStringStream(AnsiString AData) : FData(std::move(AData))
{
    const Int64 Size = Int64(FData.size());
    SetCapacity(Size);
    SetPointer(FData.data(), Size);
}

TZOLAnsiStringStream::~TZOLAnsiStringStream()
{
    Clear();
}

void* TZOLAnsiStringStream::Realloc(Int64& NewCapacity)
{
    NewCapacity = RoundedCapacity(NewCapacity, GetSize());
    if (size_t(NewCapacity) != FData.size()) FData.resize(size_t(NewCapacity));
    return FData.empty() ? nullptr : FData.data();
}

// Free routines

void StreamCopy(TStream* ATarget, TStream* ASource, Int64 ACount)
{
    if (ACount <= 0) return;
    if (auto* Memory = dynamic_cast<TMemoryStream*>(ATarget)) {
        // Grown for the bytes the source can give, not for a count that bad data may have inflated.
        const Int64 Needed = Memory->GetSize() + std::min(ACount, StreamGetRemainingSize(ASource));
        if (Memory->GetCapacity() < Needed) Memory->SetCapacity(Needed);
    }
    ATarget->CopyFrom(ASource, ACount);
}

void StreamCopyFromPosition(TStream* ATarget, TStream* ASource, Int64 ASourcePosition, Int64 ACount)
{
    ASource->SetPosition(ASourcePosition);
    StreamCopy(ATarget, ASource, ACount);
}

void StreamCopyAll(TStream* ATarget, TStream* ASource)
{
    StreamCopyFromPosition(ATarget, ASource, 0, ASource->GetSize());
}

bool StreamEquals(TStream* A, TStream* B)
{
    if (A == B) return true;
    const Int64 Size = A->GetSize();
    if (Size != B->GetSize()) return false;
    auto* MemoryA = dynamic_cast<TCustomMemoryStream*>(A);
    auto* MemoryB = dynamic_cast<TCustomMemoryStream*>(B);
    if (MemoryA && MemoryB)
        return Size == 0 || std::memcmp(MemoryA->Memory(), MemoryB->Memory(), size_t(Size)) == 0;

    const Int64 PositionA = A->GetPosition();
    const Int64 PositionB = B->GetPosition();
    struct TRestore
    {
        TStream* A;
        TStream* B;
        Int64 PositionA;
        Int64 PositionB;
        ~TRestore()
        {
            A->SetPosition(PositionA);
            B->SetPosition(PositionB);
        }
    } Restore{A, B, PositionA, PositionB};
    A->SetPosition(0);
    B->SetPosition(0);
    std::vector<Byte> BlockA(CompareBlockSize), BlockB(CompareBlockSize);
    while (true) {
        const Int64 CountA = A->Read(BlockA.data(), CompareBlockSize);
        const Int64 CountB = B->Read(BlockB.data(), CompareBlockSize);
        if (CountA != CountB) return false;
        if (CountA <= 0) return true;
        if (std::memcmp(BlockA.data(), BlockB.data(), size_t(CountA)) != 0) return false;
    }
}

bool ResourceExists(UnicodeStringView AName, UnicodeStringView AType)
{
    return FindResource(AName, AType) != nullptr;
}

TMemoryStream* StreamCreateMemoryCopy(TStream* AStream)
{
    std::unique_ptr<TMemoryStream> Result(TMemoryStream::Create());
    Result->SetCapacity(AStream->GetSize());
    StreamCopyAll(Result.get(), AStream);
    Result->SetPosition(0);
    return Result.release();
}

TMemoryStream* StreamCreateMemoryStream(TStream* AStream, Int64 ACount)
{
    StreamCheckRemaining(AStream, ACount);
    std::unique_ptr<TMemoryStream> Result(TMemoryStream::Create());
    if (ACount > 0) {
        Result->SetSize(ACount);
        AStream->ReadBuffer(Result->Memory(), ACount);
    }
    return Result.release();
}

TCustomMemoryStream* StreamCreateView(const void* AMemory, Int64 ASize)
{
    return TCustomMemoryStream::Create(AMemory, ASize);
}

Int64 StreamGetRemainingSize(TStream* AStream)
{
    return AStream->GetSize() - AStream->GetPosition();
}

void StreamCheckRemaining(TStream* AStream, Int64 ACount)
{
    if (ACount > 0 && ACount > StreamGetRemainingSize(AStream)) throw EReadError();
}
