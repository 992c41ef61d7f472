/*
 * Translates between OLE's conventions and the program's own: result codes become messages or
 * exceptions, and IStream calls go to a wrapped TStream whose counts and positions come back as
 * result codes. The adapter keeps no position itself, so the TStream's own position is the one
 * that Read, Write and Seek share.
 */
#include "OS.Com.h"

#include "RTL.Streams.h"

#include <algorithm>
#include <cstdlib>

RTL_REGISTER_CLASS(TStreamAdapter);

void* CoTaskMemAlloc(size_t ASize)
{
    // malloc(0) may answer nullptr, which a caller would take for a failed allocation.
    return std::malloc(ASize == 0 ? 1 : ASize);
}

void CoTaskMemFree(void* ABlock)
{
    std::free(ABlock);
}

UnicodeString OleErrorMessage(HRESULT AResult)
{
    // 0x80070002 carries the system prefix and gives the text of error 2; 0x80004005 does not and
    // gives "OLE error 80004005".
    if ((Cardinal(AResult) & 0xFFFF0000u) == 0x80070000u) return SysErrorMessage(Integer(AResult & 0xFFFF));
    return Format(u"OLE error %.8X", {Cardinal(AResult)});
}

void OleCheck(HRESULT AResult)
{
    if (Failed(AResult)) throw EOleSysError(OleErrorMessage(AResult), AResult);
}

// TStreamAdapter

TStreamAdapter::~TStreamAdapter()
{
    if (FOwnership == TStreamOwnership::soOwned) delete FStream;
}

HRESULT TStreamAdapter::Read(void* pv, Cardinal cb, Cardinal* pcbRead)
{
    if (!pv) return E_POINTER;
    const Int64 Count = FStream->Read(pv, cb);
    if (Count < 0) return E_FAIL;
    if (pcbRead) *pcbRead = Cardinal(Count);
    // A short read is still a success code: 10 bytes asked with 4 left gives S_FALSE and a count
    // of 4.
    return Count == cb ? S_OK : S_FALSE;
}

HRESULT TStreamAdapter::Write(const void* pv, Cardinal cb, Cardinal* pcbWritten)
{
    if (!pv) return E_POINTER;
    const Int64 Count = FStream->Write(pv, cb);
    // Without the clamp a failure of -1 would be told as 4294967295 bytes.
    if (pcbWritten) *pcbWritten = Cardinal(std::max<Int64>(0, Count));
    return Count == cb ? S_OK : E_FAIL;
}

HRESULT TStreamAdapter::Seek(Int64 dlibMove, Cardinal dwOrigin, UInt64* plibNewPosition)
{
    if (dwOrigin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
    // The cast needs TSeekOrigin to number its values as STREAM_SEEK_* does.
    const Int64 Position = FStream->Seek(dlibMove, TSeekOrigin(dwOrigin));
    if (Position < 0) return STG_E_INVALIDFUNCTION;
    if (plibNewPosition) *plibNewPosition = UInt64(Position);
    return S_OK;
}

HRESULT TStreamAdapter::SetSize(UInt64 libNewSize)
{
    FStream->SetSize(Int64(libNewSize));
    // The size is read back to learn whether the stream took it.
    return UInt64(FStream->GetSize()) == libNewSize ? S_OK : E_FAIL;
}

HRESULT TStreamAdapter::Stat(STATSTG& pstatstg, Cardinal)
{
    pstatstg.cbSize = UInt64(FStream->GetSize());
    return S_OK;
}
