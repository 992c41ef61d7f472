#pragma once

// Streams: the abstract TStream and the memory, byte, string, handle and file streams.
//
// A stream class overrides Read, Write and Seek, and GetSize and SetSize where it can do better than
// seeking. Read and Write return how many bytes they moved (0 at the end, or when the stream cannot);
// ReadBuffer and WriteBuffer raise EReadError "Stream read error" / EWriteError "Stream write error"
// when fewer bytes move. Positions may lie beyond the end: reading there gives nothing, writing to a
// memory stream fills the gap with zero bytes.

#include "RTL.Exceptions.h"

class TComponent;
class TEncoding;

enum class TSeekOrigin : uint8_t
{
    soBeginning,
    soCurrent,
    soEnd
};

class TStream : public TObject
{
    RTL_CLASS(TStream, TObject)
public:
    virtual Int64 Read(void* Buffer, Int64 Count) = 0;
    virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
    // The new position, or -1 when the stream cannot seek.
    virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;
    [[nodiscard]] virtual Int64 GetSize();
    // Does nothing in streams of a fixed size.
    virtual void SetSize(Int64 NewSize);

    Int64 Read(TBytes& Buffer, Int64 Offset, Int64 Count);
    Int64 Write(const TBytes& Buffer, Int64 Offset, Int64 Count);
    void ReadBuffer(void* Buffer, Int64 Count);
    void WriteBuffer(const void* Buffer, Int64 Count);
    void WriteBuffer(const TBytes& Buffer) { WriteBuffer(Buffer.data(), Int64(Buffer.size())); }
    // Copies Count bytes from Source's position, or all of Source from its start when Count is 0 or
    // less; returns the count copied.
    Int64 CopyFrom(TStream* Source, Int64 Count = 0);

    [[nodiscard]] Int64 GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(Int64 Position) { Seek(Position, TSeekOrigin::soBeginning); }

    // Component streams (RTL.Filer.h) from the position on: reads one into Instance, or into a new
    // component of the stream's class when Instance is nil; writes Instance with its children.
    TComponent* ReadComponent(TComponent* Instance);
    void WriteComponent(TComponent* Instance);
};

// A stream over memory it does not own: readable, with a fixed size.
class TCustomMemoryStream : public TStream
{
    RTL_CLASS(TCustomMemoryStream, TStream)
public:
    // Memory must outlive the stream; it is neither copied nor written.
    TCustomMemoryStream(const void* Memory, Int64 Size);

    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    [[nodiscard]] Int64 GetSize() override { return FSize; }

    [[nodiscard]] void* Memory() const { return FMemory; }
    void SaveToStream(TStream* Stream);
    void SaveToFile(const UnicodeString& FileName);

protected:
    TCustomMemoryStream() = default;
    void SetPointer(void* Memory, Int64 Size);
    [[nodiscard]] Int64 Position() const { return FPosition; }

private:
    Byte* FMemory = nullptr;
    Int64 FSize = 0;
    Int64 FPosition = 0;
};

// A growing block of memory owned by the stream.
//
// Memory comes from Realloc, which a derived class overrides to keep the bytes elsewhere; such a class
// calls Clear in its own destructor, since the base's destructor can no longer reach the override.
class TMemoryStream : public TCustomMemoryStream
{
    RTL_CLASS(TMemoryStream, TCustomMemoryStream)
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    Int64 Write(const void* Buffer, Int64 Count) override;
    void SetSize(Int64 NewSize) override;

    void Clear();
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const UnicodeString& FileName);
    [[nodiscard]] Int64 GetCapacity() const { return FCapacity; }
    void SetCapacity(Int64 NewCapacity);

protected:
    // The block for at least NewCapacity bytes holding the first Size bytes of the current one (nullptr
    // for 0); may raise NewCapacity. The platform rounds it up to a multiple of 8 KiB.
    virtual void* Realloc(Int64& NewCapacity);
    [[nodiscard]] static Int64 RoundedCapacity(Int64 NewCapacity, Int64 Size);

private:
    Int64 FCapacity = 0;
};

// A memory stream whose memory is a TBytes. Bytes is as long as the capacity; Size bytes are valid.
class TBytesStream : public TMemoryStream
{
    RTL_CLASS(TBytesStream, TMemoryStream)
public:
    explicit TBytesStream(TBytes Bytes = {});
    ~TBytesStream() override;

    [[nodiscard]] const TBytes& Bytes() const { return FBytes; }

protected:
    void* Realloc(Int64& NewCapacity) override;

private:
    TBytes FBytes;
};

// Text in a byte stream, in an encoding (the default one unless given).
class TStringStream : public TBytesStream
{
    RTL_CLASS(TStringStream, TBytesStream)
public:
    TStringStream();
    explicit TStringStream(UnicodeStringView Text);
    // OwnsEncoding: the stream frees Encoding, which must not be a shared one.
    TStringStream(UnicodeStringView Text, TEncoding* Encoding, bool OwnsEncoding = false);
    explicit TStringStream(const TBytes& Bytes);
    ~TStringStream() override;

    [[nodiscard]] UnicodeString DataString() const;
    // Decodes the next Count bytes (fewer at the end).
    [[nodiscard]] UnicodeString ReadString(Int64 Count);
    void WriteString(UnicodeStringView Text);
    [[nodiscard]] TEncoding* Encoding() const { return FEncoding; }

private:
    TEncoding* FEncoding;
    bool FOwnsEncoding = false;
};

// A stream over a file descriptor, which it does not close. Read and Write retry until all bytes moved
// or the descriptor reports the end or an error (then they return what moved).
class THandleStream : public TStream
{
    RTL_CLASS(THandleStream, TStream)
public:
    explicit THandleStream(THandle AHandle) : FHandle(AHandle) {}

    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    [[nodiscard]] Int64 GetSize() override;
    // Truncates or extends the file and leaves the position at the new end; raises EOSError.
    void SetSize(Int64 NewSize) override;

    [[nodiscard]] THandle Handle() const { return FHandle; }

protected:
    THandle FHandle;
};

// File modes: one access mode, or fmCreate (create or truncate, read and write), combined with one
// sharing mode. Sharing is kept among the program's own opens with advisory locks: exclusive (also
// fmShareCompat) takes an exclusive lock, deny-write a shared one, deny-read and deny-none none. An
// open that conflicts fails as the platform's does.
inline constexpr Word fmOpenRead = 0x0000;
inline constexpr Word fmOpenWrite = 0x0001;
inline constexpr Word fmOpenReadWrite = 0x0002;
inline constexpr Word fmExclusive = 0x0004; // with fmCreate: fail when the file exists
inline constexpr Word fmShareCompat = 0x0000;
inline constexpr Word fmShareExclusive = 0x0010;
inline constexpr Word fmShareDenyWrite = 0x0020;
inline constexpr Word fmShareDenyRead = 0x0030;
inline constexpr Word fmShareDenyNone = 0x0040;
inline constexpr Word fmCreate = 0xFF00;

class TFileStream : public THandleStream
{
    RTL_CLASS(TFileStream, THandleStream)
public:
    // Raises EFOpenError "Cannot open file "%s". %s" (EFCreateError "Cannot create file..." for
    // fmCreate) with the system's message. Rights are the permission bits of a created file.
    TFileStream(const UnicodeString& FileName, Word Mode, Cardinal Rights = 0666);
    ~TFileStream() override;

    [[nodiscard]] const UnicodeString& FileName() const { return FFileName; }

private:
    UnicodeString FFileName;
};
