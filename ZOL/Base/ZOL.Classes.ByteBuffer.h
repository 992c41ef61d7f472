#pragma once

// Byte blocks with a count of used bytes, a reader of bit fields, and a lockable block of shared data
// behind an interface.

#include "RTL.Streams.h"
#include "ZOL.Threading.h"

// A block of Size bytes of which the first Used hold data. New blocks are not initialized.
class TZOLByteBuffer : public TObject
{
    RTL_CLASS(TZOLByteBuffer, TObject)
public:
    // A negative size raises EArgumentException with the class name as its message.
    explicit TZOLByteBuffer(Integer ASize);
    ~TZOLByteBuffer() override;
    TZOLByteBuffer(const TZOLByteBuffer&) = delete;
    TZOLByteBuffer& operator=(const TZOLByteBuffer&) = delete;

    // Same class, same capacity and the same bytes over the whole capacity.
    [[nodiscard]] bool Equals(const TObject* Obj) const override;

    // Zero-fills the whole block when asked, then empties it.
    virtual void Reset(bool AZeroFill);

    [[nodiscard]] Byte* Data() const { return FData; }
    [[nodiscard]] Integer Size() const { return FSize; }
    // Keeps the used bytes that fit; a negative size is ignored.
    void SetSize(Integer ASize);
    [[nodiscard]] Integer Used() const { return FUsed; }
    // Clamped to 0..Size.
    void SetUsed(Integer AUsed);

private:
    Byte* FData = nullptr;
    Integer FSize = 0;
    Integer FUsed = 0;
};

// A byte buffer whose consumed bytes can be removed from the front.
class TZOLRemovableByteBuffer : public TZOLByteBuffer
{
    RTL_CLASS(TZOLRemovableByteBuffer, TZOLByteBuffer)
public:
    using TZOLByteBuffer::TZOLByteBuffer;

    // Drops up to ACount used bytes from the front and moves the rest to the start.
    void Remove(Integer ACount);
};

// Reads bit fields, most significant bit of each byte first, from memory it does not own. Position and
// Size count bits; moving outside 0..Size raises EArgumentException "Bits index out of range".
class TZOLBitStream : public TObject
{
    RTL_CLASS(TZOLBitStream, TObject)
public:
    TZOLBitStream(const void* AData, Integer ASizeInBits);

    [[nodiscard]] Integer Available() const { return FSize - FPosition; }
    // 1..255 bits; the first bit read ends up most significant, and of more than 32 only the last 32
    // remain.
    Cardinal Read(Integer ACount);
    void Skip(Integer ACount);

    [[nodiscard]] Integer Position() const { return FPosition; }
    void SetPosition(Integer APosition);
    [[nodiscard]] Integer Size() const { return FSize; }

private:
    const Byte* FData;
    Integer FPosition = 0;
    Integer FSize;
};

// Shared data in a memory stream. Use the stream, and the memory behind it, only between LockData and
// UnlockData when another thread may resize it.
struct IZOLDataContainer : public IInterface
{
    RTL_INTERFACE(IZOLDataContainer, IInterface, "{9CB15E05-4FD2-4B70-9EED-4A88DCC51EAB}")
    [[nodiscard]] virtual void* GetData() = 0;
    [[nodiscard]] virtual Integer GetDataSize() = 0;
    [[nodiscard]] virtual TMemoryStream* GetStream() = 0;
    // Resizes and zero-fills all of the memory, the old content included.
    virtual bool SetDataSize(Integer ASize) = 0;
    [[nodiscard]] virtual TMemoryStream* LockData() = 0;
    virtual void UnlockData() = 0;
};

// GetData and GetStream do not lock; GetDataSize, SetDataSize and the LockData bracket take the
// container's recursive lock.
class TZOLDataContainer : public TImplements<TInterfacedObject, IZOLDataContainer>
{
    RTL_CLASS(TZOLDataContainer, TInterfacedObject)
public:
    TZOLDataContainer();
    // The whole stream, read from its start.
    explicit TZOLDataContainer(TStream* AStream);
    // ASize bytes from the stream's position; a shorter stream raises EReadError.
    TZOLDataContainer(TStream* AStream, Integer ASize);

    void* GetData() override;
    Integer GetDataSize() override;
    TMemoryStream* GetStream() override;
    bool SetDataSize(Integer ASize) override;
    TMemoryStream* LockData() override;
    void UnlockData() override;

private:
    void ReadFrom(TStream* AStream, Integer ASize);

    TMemoryStream FStream;
    TZOLCriticalSection FLock{this, u"TZOLDataContainer.Lock"};
};

// The same reference, or both of the same size with the same bytes; false when either is nil.
[[nodiscard]] bool DataContainerEquals(IZOLDataContainer* A, IZOLDataContainer* B);
