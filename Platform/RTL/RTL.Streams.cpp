/*
 * Implements the streams over memory, byte arrays, encoded text and file descriptors. The base
 * builds its checked transfers and copying on the virtual Read, Write and Seek. Growing memory
 * streams route each change of capacity through the virtual Realloc, then publish the block with
 * SetPointer, so pointer, size and capacity must be updated together. Descriptor streams loop over
 * the system calls, and the file stream adds opening, advisory locking and closing.
 */
#include "RTL.Streams.h"

#include "RTL.Encoding.h"
#include "RTL.Filer.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

RTL_REGISTER_CLASS(TStream);
RTL_REGISTER_CLASS(TCustomMemoryStream);
RTL_REGISTER_CLASS(TMemoryStream);
RTL_REGISTER_CLASS(TBytesStream);
RTL_REGISTER_CLASS(TStringStream);
RTL_REGISTER_CLASS(THandleStream);
RTL_REGISTER_CLASS(TFileStream);

namespace {

// The copy block of CopyFrom.
constexpr Int64 MaxBufSize = 0xF000;
// Must stay a power of two, because RoundedCapacity uses it as a bit mask.
constexpr Int64 MemoryDelta = 0x2000;

int Fd(THandle Handle)
{
    return int(Handle);
}

// Moves Count bytes with Transfer (read or write), retrying partial transfers and interrupted calls.
template <typename TTransfer> Int64 TransferAll(Int64 Count, TTransfer Transfer)
{
    Int64 Done = 0;
    while (Done < Count) {
        // Done is passed along so that each retry continues after the bytes already moved.
        ssize_t N = Transfer(Done, size_t(std::min<Int64>(Count - Done, 0x40000000)));
        if (N < 0 && errno == EINTR) continue;
        // Zero means the end and a negative result an error; both stop the loop, and the caller
        // sees a short count, not the error itself.
        if (N <= 0) break;
        Done += N;
    }
    return Done;
}

} // namespace

// TStream

Int64 TStream::GetSize()
{
    // Measures by seeking to the end, so the old position has to be saved first and restored
    // afterwards.
    Int64 Position = Seek(0, TSeekOrigin::soCurrent);
    Int64 Size = Seek(0, TSeekOrigin::soEnd);
    Seek(Position, TSeekOrigin::soBeginning);
    return Size;
}

void TStream::SetSize(Int64) {}

Int64 TStream::Read(TBytes& Buffer, Int64 Offset, Int64 Count)
{
    // The signs are tested first: two non-negative Int64 values cannot wrap when added as UInt64,
    // so a huge Offset or Count is still rejected.
    if (Offset < 0 || Count < 0 || UInt64(Offset) + UInt64(Count) > Buffer.size())
        throw EArgumentOutOfRangeException();
    return Read(Buffer.data() + Offset, Count);
}

Int64 TStream::Write(const TBytes& Buffer, Int64 Offset, Int64 Count)
{
    if (Offset < 0 || Count < 0 || UInt64(Offset) + UInt64(Count) > Buffer.size())
        throw EArgumentOutOfRangeException();
    return Write(Buffer.data() + Offset, Count);
}

TComponent* TStream::ReadComponent(TComponent* Instance)
{
    TReader Reader(this);
    return Reader.ReadRootComponent(Instance);
}

void TStream::WriteComponent(TComponent* Instance)
{
    TWriter Writer(this);
    Writer.WriteRootComponent(Instance);
}

void TStream::ReadBuffer(void* Buffer, Int64 Count)
{
    // On a short read the bytes that did arrive are in Buffer and the position has moved past
    // them.
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError();
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count)
{
    // A zero count skips Write altogether, so it succeeds even on a stream whose Write raises.
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError();
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count)
{
    if (Count <= 0) {
        Source->SetPosition(0);
        Count = Source->GetSize();
    }
    // Holds at least one byte and at most one block. A Count of 100000 is copied as 61440 and then
    // 38560 bytes; an empty source allocates one byte, skips the loop and returns 0.
    std::vector<Byte> Buffer(size_t(std::clamp<Int64>(Count, 1, MaxBufSize)));
    for (Int64 Left = Count; Left > 0;) {
        Int64 N = std::min<Int64>(Left, MaxBufSize);
        Source->ReadBuffer(Buffer.data(), N);
        WriteBuffer(Buffer.data(), N);
        Left -= N;
    }
    return Count;
}

// TCustomMemoryStream

TCustomMemoryStream::TCustomMemoryStream(const void* Memory, Int64 Size)
    : FMemory(static_cast<Byte*>(const_cast<void*>(Memory))), FSize(Size)
{}

// Neither frees the previous block nor adjusts the position; callers see to both.
void TCustomMemoryStream::SetPointer(void* Memory, Int64 Size)
{
    FMemory = static_cast<Byte*>(Memory);
    FSize = Size;
}

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count)
{
    // Positions outside the data are legal and read nothing. With size 10 and position 7, asking
    // for 8 bytes gives 3.
    if (FPosition < 0 || Count <= 0 || FPosition >= FSize) return 0;
    Int64 N = std::min(Count, FSize - FPosition);
    std::memcpy(Buffer, FMemory + FPosition, size_t(N));
    FPosition += N;
    return N;
}

Int64 TCustomMemoryStream::Write(const void*, Int64)
{
    // Moves nothing, so WriteBuffer raises EWriteError for any non-zero count.
    return 0;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    // The result is not clamped: a negative position or one past the end is stored, and Read and
    // Write deal with it.
    switch (Origin) {
    case TSeekOrigin::soBeginning:
        FPosition = Offset;
        break;
    case TSeekOrigin::soCurrent:
        FPosition += Offset;
        break;
    case TSeekOrigin::soEnd:
        FPosition = FSize + Offset;
        break;
    }
    return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream)
{
    // Writes the whole contents whatever the position, and leaves the position alone.
    Stream->WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(const UnicodeString& FileName)
{
    TFileStream File(FileName, fmCreate);
    SaveToStream(&File);
}

// TMemoryStream

TMemoryStream::~TMemoryStream()
{
    // A derived class that has already called Clear leaves capacity 0 and a null block, so this
    // second call has nothing to free.
    Clear();
}

Int64 TMemoryStream::RoundedCapacity(Int64 NewCapacity, Int64 Size)
{
    // Rounds 10000 up to 16384. A capacity equal to the current size is kept exact, which lets a
    // caller trim the slack, and 0 stays 0 so that the block is freed.
    if (NewCapacity > 0 && NewCapacity != Size)
        NewCapacity = (NewCapacity + (MemoryDelta - 1)) & ~(MemoryDelta - 1);
    return NewCapacity;
}

void* TMemoryStream::Realloc(Int64& NewCapacity)
{
    NewCapacity = RoundedCapacity(NewCapacity, GetSize());
    if (NewCapacity == FCapacity) return Memory();
    if (NewCapacity == 0) {
        std::free(Memory());
        return nullptr;
    }
    void* Block = std::realloc(Memory(), size_t(NewCapacity));
    // A failed realloc leaves the old block valid, and raising here comes before SetPointer, so
    // the stream keeps its contents.
    if (!Block) throw EStreamError(SMemoryStreamError);
    return Block;
}

void TMemoryStream::SetCapacity(Int64 NewCapacity)
{
    void* Block = Realloc(NewCapacity);
    // NewCapacity now holds the rounded value. Shrinking below the size cuts the size as well.
    SetPointer(Block, std::min(GetSize(), NewCapacity));
    FCapacity = NewCapacity;
}

void TMemoryStream::Clear()
{
    SetCapacity(0);
    SetPosition(0);
}

void TMemoryStream::SetSize(Int64 NewSize)
{
    if (NewSize < 0) throw EStreamError(SMemoryStreamError);
    Int64 OldPosition = Position();
    // Read before SetCapacity, which may lower the size; the zero fill below starts from this old
    // end.
    Int64 OldSize = GetSize();
    SetCapacity(NewSize);
    if (NewSize > OldSize) std::memset(static_cast<Byte*>(Memory()) + OldSize, 0, size_t(NewSize - OldSize));
    // SetCapacity does not raise the size, so it is set here, after the new bytes are cleared.
    SetPointer(Memory(), NewSize);
    if (OldPosition > NewSize) Seek(0, TSeekOrigin::soEnd);
}

// Buffer must not point into this stream's own memory, since growing may move the block. From an
// empty stream, writing 10 bytes allocates 8192; one byte beyond a full 8192 doubles it to 16384.
Int64 TMemoryStream::Write(const void* Buffer, Int64 Count)
{
    Int64 Start = Position();
    if (Start < 0 || Count <= 0) return 0;
    Int64 End = Start + Count;
    Int64 Size = GetSize();
    if (End > Size) {
        // Doubling keeps writing linear and copies what was written about once in all.
        if (End > FCapacity) SetCapacity(std::max(End, FCapacity * 2));
        // With size 10 and position 20, bytes 10 to 19 are cleared, so old heap contents never
        // show in the gap.
        if (Start > Size) std::memset(static_cast<Byte*>(Memory()) + Size, 0, size_t(Start - Size));
        SetPointer(Memory(), End);
    }
    std::memcpy(static_cast<Byte*>(Memory()) + Start, Buffer, size_t(Count));
    Seek(End, TSeekOrigin::soBeginning);
    return Count;
}

void TMemoryStream::LoadFromStream(TStream* Stream)
{
    Stream->SetPosition(0);
    Int64 Count = Stream->GetSize();
    // The old contents are given up before reading, so a failed read does not bring them back.
    SetSize(Count);
    if (Count != 0) Stream->ReadBuffer(Memory(), Count);
    SetPosition(0);
}

void TMemoryStream::LoadFromFile(const UnicodeString& FileName)
{
    // Takes a shared lock: several loads can run together, but a file held under an exclusive lock
    // makes the open raise.
    TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&File);
}

// TBytesStream

TBytesStream::TBytesStream(TBytes Bytes) : FBytes(std::move(Bytes))
{
    // Taken before SetCapacity lengthens FBytes: 10 bytes become an 8192-byte array of which 10
    // are valid. SetPointer then restores the true size.
    Int64 Size = Int64(FBytes.size());
    SetCapacity(Size);
    SetPointer(FBytes.data(), Size);
}

TBytesStream::~TBytesStream()
{
    // Must run while this class's Realloc is still reachable; otherwise the base would pass the
    // array's memory to free.
    Clear();
}

void* TBytesStream::Realloc(Int64& NewCapacity)
{
    NewCapacity = RoundedCapacity(NewCapacity, GetSize());
    if (size_t(NewCapacity) != FBytes.size()) FBytes.resize(size_t(NewCapacity));
    return FBytes.empty() ? nullptr : FBytes.data();
}

// TStringStream

TStringStream::TStringStream() : TStringStream(UnicodeStringView(), TEncoding::Default()) {}

TStringStream::TStringStream(UnicodeStringView Text) : TStringStream(Text, TEncoding::Default()) {}

// The base is built from the parameter, because FEncoding is not yet set at that point.
TStringStream::TStringStream(UnicodeStringView Text, TEncoding* Encoding, bool OwnsEncoding)
    : TBytesStream(Encoding->GetBytes(Text)), FEncoding(Encoding), FOwnsEncoding(OwnsEncoding)
{}

TStringStream::TStringStream(const TBytes& Bytes) : TBytesStream(Bytes), FEncoding(TEncoding::Default()) {}

TStringStream::~TStringStream()
{
    if (FOwnsEncoding) Free(FEncoding);
}

UnicodeString TStringStream::DataString() const
{
    // Decodes the first GetSize bytes and not the whole array, whose tail is spare capacity.
    return FEncoding->GetString(Bytes().data(), size_t(const_cast<TStringStream*>(this)->GetSize()));
}

UnicodeString TStringStream::ReadString(Int64 Count)
{
    // Past the end this is 0, so the result is empty. Count is in bytes, not characters.
    Int64 Available = std::max<Int64>(0, GetSize() - Position());
    Count = std::clamp<Int64>(Count, 0, Available);
    UnicodeString Text = FEncoding->GetString(static_cast<const Byte*>(Memory()) + Position(), size_t(Count));
    Seek(Count, TSeekOrigin::soCurrent);
    return Text;
}

void TStringStream::WriteString(UnicodeStringView Text)
{
    WriteBuffer(FEncoding->GetBytes(Text));
}

// THandleStream

Int64 THandleStream::Read(void* Buffer, Int64 Count)
{
    return TransferAll(Count, [&](Int64 Done, size_t N) {
        return ::read(Fd(FHandle), static_cast<Byte*>(Buffer) + Done, N);
    });
}

Int64 THandleStream::Write(const void* Buffer, Int64 Count)
{
    return TransferAll(Count, [&](Int64 Done, size_t N) {
        return ::write(Fd(FHandle), static_cast<const Byte*>(Buffer) + Done, N);
    });
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    // Indexed by the ordinal of TSeekOrigin, so the two orders must match.
    static constexpr int Whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return Int64(lseek(Fd(FHandle), off_t(Offset), Whence[size_t(Origin)]));
}

Int64 THandleStream::GetSize()
{
    struct stat Status
    {};
    // Regular files answer without moving the position; other descriptors fall back to seeking.
    if (fstat(Fd(FHandle), &Status) == 0 && S_ISREG(Status.st_mode)) return Int64(Status.st_size);
    return TStream::GetSize();
}

void THandleStream::SetSize(Int64 NewSize)
{
    if (ftruncate(Fd(FHandle), off_t(NewSize)) != 0) RaiseLastOSError();
    // ftruncate leaves the file offset where it was, hence the explicit seek.
    Seek(NewSize, TSeekOrigin::soBeginning);
}

// TFileStream

namespace {

// Opens the file as Mode says, or returns -1 with errno set.
int OpenFile(const UnicodeString& FileName, Word Mode, Cardinal Rights)
{
    // fmCreate is several bits, so all of them are compared, not just tested for non-zero.
    bool Create = (Mode & fmCreate) == fmCreate;
    int Flags = O_CLOEXEC;
    if (Create)
        Flags |= O_RDWR | O_CREAT | O_TRUNC | ((Mode & fmExclusive) ? O_EXCL : 0);
    else
        Flags |= (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    Word Share = Mode & 0xF0;
    // Take the lock before truncating, so a refused create leaves the other user's file intact.
    int Handle = open(UTF8Encode(FileName).c_str(), Flags & ~O_TRUNC, mode_t(Rights));
    if (Handle < 0) return -1;
    // Share values 0x00 and 0x10 give an exclusive lock, 0x20 a shared one, 0x30 and 0x40 none.
    int Lock = Share == fmShareDenyWrite ? LOCK_SH : Share <= fmShareExclusive ? LOCK_EX : 0;
    // LOCK_NB makes a conflict fail at once instead of waiting. errno is set after close, which
    // could change it.
    if (Lock != 0 && flock(Handle, Lock | LOCK_NB) != 0) {
        close(Handle);
        errno = EBUSY;
        return -1;
    }
    // Reached with the lock held, if one was asked for. The error is saved around close for the
    // same reason.
    if ((Flags & O_TRUNC) && ftruncate(Handle, 0) != 0) {
        int Error = errno;
        close(Handle);
        errno = Error;
        return -1;
    }
    return Handle;
}

THandle OpenFileOrRaise(const UnicodeString& FileName, Word Mode, Cardinal Rights)
{
    int Handle = OpenFile(FileName, Mode, Rights);
    if (Handle >= 0) return THandle(Handle);
    // errno is read straight after the failure, before another call can replace it.
    UnicodeString Reason = SysErrorMessage(errno);
    if ((Mode & fmCreate) == fmCreate) throw EFCreateError(SFCreateErrorEx, {FileName, Reason});
    throw EFOpenError(SFOpenErrorEx, {FileName, Reason});
}

} // namespace

TFileStream::TFileStream(const UnicodeString& FileName, Word Mode, Cardinal Rights)
    : THandleStream(OpenFileOrRaise(FileName, Mode, Rights)), FFileName(FileName)
{}

TFileStream::~TFileStream()
{
    // The base leaves the descriptor open, so it is closed here, which also drops the lock taken
    // at opening unless a duplicate descriptor remains.
    close(Fd(FHandle));
}
