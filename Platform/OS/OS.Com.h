#pragma once

// The few pieces of the component object model that the shell stand-ins and data objects hand out: the
// task allocator (blocks that cross an interface and are freed by the receiver), result codes of system
// errors, the OLE error exception, and streams across interfaces.

#include "RTL.Exceptions.h"
#include "RTL.Interfaces.h"
#include "RTL.Objects.h"

#include <cstddef>

class TStream;

// Blocks of the task allocator; CoTaskMemFree accepts nullptr.
[[nodiscard]] void* CoTaskMemAlloc(size_t ASize);
void CoTaskMemFree(void* ABlock);

// The result code of a system error (errno): 0x80070000 with the code in the low 16 bits; S_OK for 0.
[[nodiscard]] constexpr HRESULT HResultFromError(int AError)
{
    return AError == 0 ? S_OK : HRESULT(0x80070000u | (Cardinal(AError) & 0xFFFF));
}

// The platform's OLE error: the message of a failed result code and the code itself.
RTL_DECLARE_EXCEPTION(EOleError, Exception);

class EOleSysError : public EOleError
{
    RTL_CLASS_INLINE(EOleSysError, EOleError)
public:
    EOleSysError(UnicodeString AMessage, HRESULT AErrorCode)
        : EOleError(std::move(AMessage)), FErrorCode(AErrorCode)
    {}
    [[nodiscard]] HRESULT ErrorCode() const { return FErrorCode; }

private:
    HRESULT FErrorCode;
};

// The message of a result code: the system's text for a system error, else "OLE error %.8X".
[[nodiscard]] UnicodeString OleErrorMessage(HRESULT AResult);
// Raises EOleSysError when the result is a failure.
void OleCheck(HRESULT AResult);

// Streams across interfaces: the part of the platform's IStream that data objects hand out.

inline constexpr Cardinal STREAM_SEEK_SET = 0;
inline constexpr Cardinal STREAM_SEEK_CUR = 1;
inline constexpr Cardinal STREAM_SEEK_END = 2;
inline constexpr HRESULT STG_E_INVALIDFUNCTION = HRESULT(0x80030001u);

struct STATSTG
{
    UInt64 cbSize = 0;
};

struct IStream : public IInterface
{
    RTL_INTERFACE(IStream, IInterface, "{0000000C-0000-0000-C000-000000000046}")
    // pcbRead and pcbWritten may be nullptr. A short read answers S_FALSE.
    virtual HRESULT Read(void* pv, Cardinal cb, Cardinal* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, Cardinal cb, Cardinal* pcbWritten) = 0;
    // dwOrigin: STREAM_SEEK_*; plibNewPosition may be nullptr.
    virtual HRESULT Seek(Int64 dlibMove, Cardinal dwOrigin, UInt64* plibNewPosition) = 0;
    virtual HRESULT SetSize(UInt64 libNewSize) = 0;
    virtual HRESULT Stat(STATSTG& pstatstg, Cardinal grfStatFlag) = 0;
};

enum class TStreamOwnership : Byte
{
    soReference,
    soOwned
};

// An IStream over a TStream, which it frees with itself when it owns it.
class TStreamAdapter : public TImplements<TInterfacedObject, IStream>
{
    RTL_CLASS(TStreamAdapter, TInterfacedObject)
public:
    explicit TStreamAdapter(TStream* AStream, TStreamOwnership AOwnership = TStreamOwnership::soReference)
        : FStream(AStream), FOwnership(AOwnership)
    {}
    ~TStreamAdapter() override;
    TStreamAdapter(const TStreamAdapter&) = delete;
    TStreamAdapter& operator=(const TStreamAdapter&) = delete;

    [[nodiscard]] TStream* Stream() const { return FStream; }

    HRESULT Read(void* pv, Cardinal cb, Cardinal* pcbRead) override;
    HRESULT Write(const void* pv, Cardinal cb, Cardinal* pcbWritten) override;
    HRESULT Seek(Int64 dlibMove, Cardinal dwOrigin, UInt64* plibNewPosition) override;
    HRESULT SetSize(UInt64 libNewSize) override;
    HRESULT Stat(STATSTG& pstatstg, Cardinal grfStatFlag) override;

private:
    TStream* FStream;
    TStreamOwnership FOwnership;
};
