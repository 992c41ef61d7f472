// The file streams.

#include "ZOL.Utils.FileSystem.h"

RTL_REGISTER_CLASS(TZOLFileStream);
RTL_REGISTER_CLASS(TZOLBufferedFileStream);
RTL_REGISTER_CLASS(TZOLTemporaryFileStream);

// TZOLFileStream

TZOLFileStream::TZOLFileStream(const UnicodeString& AFileName, Word AMode, Cardinal AExtraFlags)
    : TZOLFileStream(zoFileOpenHandle(AFileName, AMode, AExtraFlags, false), AFileName)
{}

// Takes over the handle, which the destructor closes. The other constructor ends here too, so both
// report a failed open in the same way.
TZOLFileStream::TZOLFileStream(THandle AHandle, const UnicodeString& AFileName)
    : THandleStream(AHandle), FFileName(AFileName)
{
    // Throwing from here means the destructor does not run, so the invalid handle is never passed
    // to CloseHandle.
    if (AHandle == INVALID_HANDLE_VALUE)
        throw EFOpenError(SFOpenErrorEx, {AFileName, SysErrorMessage(GetLastError())});
}

TZOLFileStream::~TZOLFileStream()
{
    CloseHandle(FHandle);
}

// Reports a failed open by its result instead of an exception, and leaves AStream as it was. On
// success the caller owns the stream.
bool TZOLFileStream::TryCreate(const UnicodeString& AFileName, Word AMode, TZOLFileStream*& AStream)
{
    const THandle Handle = zoFileOpenHandle(AFileName, AMode, 0, false);
    if (Handle == INVALID_HANDLE_VALUE) return false;
    AStream = Create(Handle, AFileName);
    return true;
}

bool TZOLFileStream::GetFileName(TStream* AStream, UnicodeString& AFileName)
{
    // Wrappers are removed first, because the name is known to the innermost stream. The two file
    // stream classes are tried one after the other; for other streams AFileName keeps its value.
    TStream* Inner = TZOLStreamWrapper::Unwrap(AStream);
    if (auto* Stream = dynamic_cast<TZOLFileStream*>(Inner)) {
        AFileName = Stream->FileName();
        return true;
    }
    if (auto* Stream = dynamic_cast<TFileStream*>(Inner)) {
        AFileName = Stream->FileName();
        return true;
    }
    return false;
}

// TZOLBufferedFileStream

TZOLBufferedFileStream::TZOLBufferedFileStream(const UnicodeString& AFileName, Word AMode,
                                               Integer ABufferSize)
    : TZOLBufferedFileStream(TZOLFileStream::Create(AFileName, AMode), ABufferSize)
{}

TZOLBufferedFileStream::TZOLBufferedFileStream(TZOLFileStream* AStream, Integer ABufferSize)
    : TZOLBufferedStream(AStream, true, ABufferSize)
{}

// The file is opened before the buffered stream is created, so a failed open leaves nothing to
// free.
bool TZOLBufferedFileStream::TryCreate(const UnicodeString& AFileName, Word AMode,
                                       TZOLBufferedFileStream*& AStream)
{
    TZOLFileStream* FileStream = nullptr;
    if (!TZOLFileStream::TryCreate(AFileName, AMode, FileStream)) return false;
    AStream = Create(FileStream);
    return true;
}

UnicodeString TZOLBufferedFileStream::GetFileName() const
{
    // The cast needs no check because both constructors accept nothing but a TZOLFileStream as the
    // inner stream.
    return static_cast<const TZOLFileStream*>(Stream())->FileName();
}

// TZOLTemporaryFileStream

TZOLTemporaryFileStream::TZOLTemporaryFileStream(const UnicodeString& APrefix)
    : TZOLBufferedFileStream(zoGetTempFileName(APrefix), fmCreate)
{}

// The name comes from the inner stream, which still exists here, as the base destructors run after
// this body.
TZOLTemporaryFileStream::~TZOLTemporaryFileStream()
{
    // The file is still open; the system drops it when the last handle closes.
    zoDeleteFile(GetFileName());
}

// Free routines

bool StreamSaveToFile(TStream* AStream, const UnicodeString& AFileName)
{
    TZOLBufferedFileStream* Target = nullptr;
    // False means that the file could not be opened; errors while copying or writing are thrown.
    if (!TZOLBufferedFileStream::TryCreate(AFileName, fmCreate, Target)) return false;
    try {
        StreamCopyAll(Target, AStream);
        // Flushing here brings a late write error up inside the try block, before the stream is
        // freed.
        Target->FlushBuffer();
    } catch (...) {
        // Freeing writes back what the buffer holds; when that fails too, the buffer counts as written
        // and freeing again succeeds.
        try {
            Free(Target);
        } catch (...) {
            Free(Target);
        }
        // The caller sees the first error, not one that came up while freeing.
        throw;
    }
    Free(Target);
    return true;
}

bool StreamContainerSaveToFile(IZOLStreamContainer* AContainer, const UnicodeString& AFileName)
{
    TStream* Stream = AContainer->LockData();
    // Unlocks the container however the save ends, by a result or by an exception.
    struct TUnlock
    {
        IZOLStreamContainer* Container;
        ~TUnlock() { Container->UnlockData(); }
    } Unlock{AContainer};
    return StreamSaveToFile(Stream, AFileName);
}
