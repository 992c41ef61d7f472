#include "ZOL.Classes.ByteBuffer.h"

#include "ZOL.Classes.Streams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

RTL_REGISTER_CLASS(TZOLByteBuffer);
RTL_REGISTER_CLASS(TZOLRemovableByteBuffer);
RTL_REGISTER_CLASS(TZOLBitStream);
RTL_REGISTER_CLASS(TZOLDataContainer);

namespace {

Byte* AllocateBlock(Integer ASize)
{
    if (ASize <= 0) return nullptr;
    auto* Block = static_cast<Byte*>(std::malloc(size_t(ASize)));
    if (!Block) throw EOutOfMemory();
    return Block;
}

} // namespace

// TZOLByteBuffer

TZOLByteBuffer::TZOLByteBuffer(Integer ASize)
{
    if (ASize < 0) throw EArgumentException(ClassName());
    SetSize(ASize);
}

TZOLByteBuffer::~TZOLByteBuffer()
{
    std::free(FData);
}

bool TZOLByteBuffer::Equals(const TObject* Obj) const
{
    if (Obj == this) return true;
    if (!Obj || Obj->ClassType() != ClassType()) return false;
    const auto* Other = static_cast<const TZOLByteBuffer*>(Obj);
    return Other->FSize == FSize && (FSize == 0 || std::memcmp(Other->FData, FData, size_t(FSize)) == 0);
}

void TZOLByteBuffer::Reset(bool AZeroFill)
{
    if (AZeroFill && FSize > 0) std::memset(FData, 0, size_t(FSize));
    FUsed = 0;
}

void TZOLByteBuffer::SetSize(Integer ASize)
{
    if (ASize == FSize || ASize < 0) return;
    Byte* Block = AllocateBlock(ASize);
    if (FUsed < 1 || ASize < 1) {
        FUsed = 0;
    } else {
        FUsed = std::min(FUsed, ASize);
        std::memcpy(Block, FData, size_t(FUsed));
    }
    std::free(FData);
    FData = Block;
    FSize = ASize;
}

void TZOLByteBuffer::SetUsed(Integer AUsed)
{
    FUsed = std::clamp(AUsed, 0, FSize);
}

// TZOLRemovableByteBuffer

void TZOLRemovableByteBuffer::Remove(Integer ACount)
{
    const Integer Removed = std::clamp(ACount, 0, Used());
    const Integer Rest = Used() - Removed;
    if (Rest > 0) std::memmove(Data(), Data() + Removed, size_t(Rest));
    SetUsed(Rest);
}

// TZOLBitStream

TZOLBitStream::TZOLBitStream(const void* AData, Integer ASizeInBits)
    : FData(static_cast<const Byte*>(AData)), FSize(std::max(ASizeInBits, 0))
{}

Cardinal TZOLBitStream::Read(Integer ACount)
{
    if (ACount < 1 || ACount > 255 || ACount > Available()) throw EArgumentException(SBitsIndexError);
    Cardinal Result = 0;
    for (Integer Bit = FPosition, End = FPosition + ACount; Bit < End; ++Bit)
        Result = (Result << 1) | ((FData[Bit >> 3] >> (7 - (Bit & 7))) & 1u);
    FPosition += ACount;
    return Result;
}

void TZOLBitStream::Skip(Integer ACount)
{
    if (ACount < 0 || ACount > 255) throw EArgumentException(SBitsIndexError);
    SetPosition(FPosition + ACount);
}

void TZOLBitStream::SetPosition(Integer APosition)
{
    if (APosition < 0 || APosition > FSize) throw EArgumentException(SBitsIndexError);
    FPosition = APosition;
}

// TZOLDataContainer

TZOLDataContainer::TZOLDataContainer() = default;

TZOLDataContainer::TZOLDataContainer(TStream* AStream) : TZOLDataContainer()
{
    AStream->SetPosition(0);
    const Int64 Size = AStream->GetSize();
    if (Size > INT32_MAX) throw EReadError();
    ReadFrom(AStream, Integer(Size));
}

TZOLDataContainer::TZOLDataContainer(TStream* AStream, Integer ASize) : TZOLDataContainer()
{
    ReadFrom(AStream, ASize);
}

void TZOLDataContainer::ReadFrom(TStream* AStream, Integer ASize)
{
    StreamCheckRemaining(AStream, ASize);
    SetDataSize(ASize);
    AStream->ReadBuffer(FStream.Memory(), ASize);
}

void* TZOLDataContainer::GetData()
{
    return FStream.Memory();
}

Integer TZOLDataContainer::GetDataSize()
{
    FLock.Enter();
    const Integer Size = Integer(FStream.GetSize());
    FLock.Leave();
    return Size;
}

TMemoryStream* TZOLDataContainer::GetStream()
{
    return &FStream;
}

bool TZOLDataContainer::SetDataSize(Integer ASize)
{
    const TZOLSectionLock Lock(FLock);
    FStream.SetSize(ASize);
    if (ASize > 0) std::memset(FStream.Memory(), 0, size_t(ASize));
    return true;
}

TMemoryStream* TZOLDataContainer::LockData()
{
    FLock.Enter();
    return &FStream;
}

void TZOLDataContainer::UnlockData()
{
    FLock.Leave();
}

bool DataContainerEquals(IZOLDataContainer* A, IZOLDataContainer* B)
{
    if (A == B) return true;
    if (!A || !B) return false;
    const Integer Size = A->GetDataSize();
    if (Size != B->GetDataSize()) return false;
    return Size == 0 || std::memcmp(A->GetData(), B->GetData(), size_t(Size)) == 0;
}
