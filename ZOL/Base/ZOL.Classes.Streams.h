#pragma once

// The stream classes of the base library and the routines that copy and compare streams.
//
// Every reader and writer of the program's formats works on a TStream. The classes here put a buffer in
// front of a slow stream (TZOLBufferedStream), show a read-only window of another stream (TZOLSubStream),
// and share a stream between owners and threads behind IZOLStreamContainer, which hands it out only
// between LockData and UnlockData.

#include "RTL.Delegates.h"
#include "RTL.Streams.h"
#include "ZOL.Classes.ByteBuffer.h"
#include "ZOL.Threading.h"

RTL_DECLARE_EXCEPTION_MSG(EZOLCannotModifyReadOnlyStream, EInvalidOperation,
                          u"You cannot modify read-only stream");

// Forwards everything to Stream; frees it on destruction when it owns it.
class TZOLStreamWrapper : public TStream
{
    RTL_CLASS(TZOLStreamWrapper, TStream)
public:
    TZOLStreamWrapper(TStream* AStream, bool AOwnsStream);
    ~TZOLStreamWrapper() override;
    TZOLStreamWrapper(const TZOLStreamWrapper&) = delete;
    TZOLStreamWrapper& operator=(const TZOLStreamWrapper&) = delete;

    // The first stream that is not a wrapper, looking through wrappers of wrappers.
    [[nodiscard]] static TStream* Unwrap(TStream* AStream);

    Int64 GetSize() override;
    void SetSize(Int64 NewSize) override;
    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

    [[nodiscard]] TStream* Stream() const { return FStream; }
    [[nodiscard]] bool OwnsStream() const { return FOwnsStream; }

private:
    TStream* FStream;
    bool FOwnsStream;
};

// A read/write buffer in front of a slower stream. Its position is its own: the wrapped stream's
// position is set before every transfer. Written bytes reach the wrapped stream when the buffer is
// refilled for a position outside it, at FlushBuffer, at SetSize and when the stream ends, however it
// ends; a failing write-back at that point raises from Free (and is lost when an object held by value
// goes out of scope), and the buffer counts as written. The wrapped stream's size is read once and again
// only after a write-back or SetSize: the wrapped stream must not change behind the buffer's back. A
// read that jumps away from the buffer fills only a small part of it; reading on past that part fills
// the whole buffer. Not thread-safe.
class TZOLBufferedStream : public TZOLStreamWrapper
{
    RTL_CLASS(TZOLBufferedStream, TZOLStreamWrapper)
public:
    static constexpr Integer DefaultBufferSize = 262144;

    // A buffer size below 1024 takes the default. The buffer is filled from the wrapped stream's start.
    TZOLBufferedStream(TStream* AStream, bool AOwnsStream, Integer ABufferSize = DefaultBufferSize);
    ~TZOLBufferedStream() override;

    void BeforeDestruction() override;

    // Reading past the end returns fewer bytes; positions are clamped to 0..GetSize, so writing never
    // leaves a gap.
    Int64 GetSize() override;
    // Writes the buffer back first, then resizes the wrapped stream and drops what the buffer held.
    void SetSize(Int64 NewSize) override;
    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

    void FlushBuffer();

private:
    void FillBuffer(Int64 ACount);

    TZOLByteBuffer FBuffer;
    Int64 FBufferOffset = 0;
    Int64 FStreamSize = -1; // -1: not read since the wrapped stream last changed
    bool FBufferModified = false;
    Int64 FPosition = 0;
};

// A read-only window of a parent stream: Size bytes from Offset, both clamped to the parent's size when
// created. Its position is its own; each read seeks the parent and reads under the sub-stream's own
// lock. Write and SetSize raise EZOLCannotModifyReadOnlyStream.
class TZOLSubStream : public TZOLStreamWrapper
{
    RTL_CLASS(TZOLSubStream, TZOLStreamWrapper)
public:
    TZOLSubStream(TStream* AStream, Int64 AOffset, Int64 ASize, bool AOwnsStream);

    Int64 GetSize() override { return FSize; }
    void SetSize(Int64 NewSize) override;
    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

    [[nodiscard]] Int64 Offset() const { return FOffset; }

private:
    TZOLCriticalSection FLock{this, u""};
    Int64 FOffset;
    Int64 FPosition = 0;
    Int64 FSize;
};

// A stream shared between owners and threads: bracket every use of LockData's stream with UnlockData.
struct IZOLStreamContainer : public IInterface
{
    RTL_INTERFACE(IZOLStreamContainer, IInterface, "{132AC46E-6ADD-4226-94C2-7C7C689B968A}")
    [[nodiscard]] virtual Int64 GetSize() = 0;
    [[nodiscard]] virtual TStream* LockData() = 0;
    virtual void UnlockData() = 0;
};

// Holds and frees one stream. LockData takes the container's recursive lock and rewinds the stream;
// GetSize does not lock.
class TZOLStreamContainer : public TImplements<TInterfacedObject, IZOLStreamContainer>
{
    RTL_CLASS(TZOLStreamContainer, TInterfacedObject)
public:
    // An empty memory stream.
    TZOLStreamContainer();
    // Takes over AStream.
    explicit TZOLStreamContainer(TStream* AStream);
    // A memory copy of ACount bytes from the stream's position, or of all the rest for a negative count;
    // a shorter stream raises EReadError.
    TZOLStreamContainer(TStream* AStream, Integer ACount);
    // A memory stream that AWriter fills once.
    explicit TZOLStreamContainer(const TProc<TStream*>& AWriter);
    // The text as UTF-16LE after its byte-order mark.
    explicit TZOLStreamContainer(UnicodeStringView AText);
    ~TZOLStreamContainer() override;

    Int64 GetSize() override;
    TStream* LockData() override;
    void UnlockData() override;

private:
    TStream* FStream;
    TZOLCriticalSection FLock{this, u""};
};

// A window of another container's stream: LockData locks the parent and hands out a sub-stream over
// its stream, which lives until the matching UnlockData.
class TZOLSubStreamContainer : public TImplements<TInterfacedObject, IZOLStreamContainer>
{
    RTL_CLASS(TZOLSubStreamContainer, TInterfacedObject)
public:
    TZOLSubStreamContainer(IZOLStreamContainer* AContainer, Int64 AOffset, Int64 ASize);
    ~TZOLSubStreamContainer() override;

    Int64 GetSize() override { return FSize; }
    TStream* LockData() override;
    void UnlockData() override;

private:
    Int64 FOffset;
    Int64 FSize;
    TInterfacePtr<IZOLStreamContainer> FContainer;
    TZOLSubStream* FSubStream = nullptr;
    // Nested LockData calls of one thread share the sub-stream.
    Integer FLockCount = 0;
};

class TZOLMemoryStream : public TMemoryStream
{
    RTL_CLASS(TZOLMemoryStream, TMemoryStream)
public:
    TZOLMemoryStream() = default;
};

// A memory stream whose memory is a byte string. Data is as long as the capacity; the first GetSize
// bytes are the stream's.
class TZOLAnsiStringStream : public TZOLMemoryStream
{
    RTL_CLASS(TZOLAnsiStringStream, TZOLMemoryStream)
public:
    explicit TZOLAnsiStringStream(AnsiString AData = {});
    ~TZOLAnsiStringStream() override;

    [[nodiscard]] const AnsiString& Data() const { return FData; }

protected:
    void* Realloc(Int64& NewCapacity) override;

private:
    AnsiString FData;
};

// Copies ACount bytes from the source's position to the target's position in blocks of 60 KiB; nothing
// for a count of 0 or less. A memory-stream target grows once. A short source raises EReadError and
// leaves the partial copy in the target.
void StreamCopy(TStream* ATarget, TStream* ASource, Int64 ACount);
void StreamCopyFromPosition(TStream* ATarget, TStream* ASource, Int64 ASourcePosition, Int64 ACount);
void StreamCopyAll(TStream* ATarget, TStream* ASource);
// Same size and bytes. Positions are kept.
[[nodiscard]] bool StreamEquals(TStream* A, TStream* B);
// Whether the program carries the resource.
[[nodiscard]] bool ResourceExists(UnicodeStringView AName, UnicodeStringView AType);
// A memory copy of the whole stream, at position 0.
[[nodiscard]] TMemoryStream* StreamCreateMemoryCopy(TStream* AStream);
// ACount bytes from the stream's position; a shorter stream raises EReadError.
[[nodiscard]] TMemoryStream* StreamCreateMemoryStream(TStream* AStream, Int64 ACount);
// A read-only stream over memory that the caller keeps alive; nothing is copied.
[[nodiscard]] TCustomMemoryStream* StreamCreateView(const void* AMemory, Int64 ASize);
[[nodiscard]] Int64 StreamGetRemainingSize(TStream* AStream);
// Raises EReadError unless the stream holds ACount more bytes from its position. Readers call it before
// they allocate for a count that came from the stream, so that bad data cannot make them allocate more
// than the stream holds. A stream that cannot tell its size holds nothing.
void StreamCheckRemaining(TStream* AStream, Int64 ACount);
