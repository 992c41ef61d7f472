#pragma once

// Streams across the plug-in boundary: TOVIXStreamWrapper shows a plug-in's IOVIXStream as a TStream;
// the adapters show the program's streams as IOVIXStream, IOVIXMemoryStream or IOVIXFileStream.

#include "OVIX.API.Helpers.h"

#include "RTL.Streams.h"

// A plug-in stream as a TStream. The plug-in is not trusted: a Read result above the count asked for,
// or below -1, raises EReadError, and a negative size reads as 0. A failing SetSize raises EAbort.
class TOVIXStreamWrapper final : public TStream
{
    RTL_CLASS(TOVIXStreamWrapper, TStream)
public:
    explicit TOVIXStreamWrapper(IOVIXStream* AStream);

    [[nodiscard]] Int64 GetSize() override;
    void SetSize(Int64 NewSize) override;
    // The plug-in's count; -1 when it reports an error.
    Int64 Read(void* Buffer, Int64 Count) override;
    // The count written, 0 when the plug-in fails.
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

    [[nodiscard]] IOVIXStream* Stream() const { return FStream.get(); }

private:
    TInterfacePtr<IOVIXStream> FStream;
};

// A system stream as I (IOVIXStream or a descendant); an owning adapter frees it with itself. Seek
// succeeds only when the position reached equals the offset given, whatever the mode. A read-only
// adapter answers E_NOTIMPL to SetSize and Write.
template <class I> class TOVIXCustomStreamAdapter : public TImplements<TInterfacedObjectEx, I>
{
    RTL_CLASS_INLINE(TOVIXCustomStreamAdapter, TInterfacedObjectEx)
public:
    ~TOVIXCustomStreamAdapter() override;

    [[nodiscard]] TStream* Stream() const { return FStream; }

    // IOVIXStream
    Int64 GetSize() override;
    HRESULT SetSize(Int64 AValue) override;
    Int64 GetPosition() override;
    HRESULT Seek(Int64 AOffset, Integer AMode) override;
    Integer Read(void* ABuffer, Cardinal ACount) override;
    HRESULT Write(const void* ABuffer, Cardinal ACount, Cardinal* AWritten) override;

protected:
    // Raises EStreamError "Unsupported stream class" when AIsSupported refuses AStream, which is then
    // not freed.
    using TSupportTest = bool (*)(TStream*);
    TOVIXCustomStreamAdapter(TStream* AStream, bool AOwnsStream, TSupportTest AIsSupported, bool AReadOnly);

    // The stream's read; raises what the stream raises.
    virtual Integer DoRead(void* ABuffer, Cardinal ACount);

private:
    TStream* FStream;
    bool FOwnsStream;
    bool FReadOnly;
};

extern template class TOVIXCustomStreamAdapter<IOVIXStream>;
extern template class TOVIXCustomStreamAdapter<IOVIXMemoryStream>;
extern template class TOVIXCustomStreamAdapter<IOVIXFileStream>;

// Over any stream.
class TOVIXStreamAdapter final : public TOVIXCustomStreamAdapter<IOVIXStream>
{
    RTL_CLASS(TOVIXStreamAdapter, TOVIXCustomStreamAdapter<IOVIXStream>)
public:
    TOVIXStreamAdapter(TStream* AStream, bool AOwnsStream);

    [[nodiscard]] static bool IsSupportedStream(TStream*) { return true; }
};

// Over a memory stream.
class TOVIXMemoryStreamAdapter final : public TOVIXCustomStreamAdapter<IOVIXMemoryStream>
{
    RTL_CLASS(TOVIXMemoryStreamAdapter, TOVIXCustomStreamAdapter<IOVIXMemoryStream>)
public:
    // Over a new, owned, empty memory stream.
    TOVIXMemoryStreamAdapter();
    TOVIXMemoryStreamAdapter(TStream* AStream, bool AOwnsStream);

    [[nodiscard]] static bool IsSupportedStream(TStream* AStream);

    // IOVIXMemoryStream
    void* GetData() override;
};

// Over the platform's file stream. A read that gives nothing before the end while the system reports an
// error gives -1.
class TOVIXFileStreamAdapter : public TOVIXCustomStreamAdapter<IOVIXFileStream>
{
    RTL_CLASS(TOVIXFileStreamAdapter, TOVIXCustomStreamAdapter<IOVIXFileStream>)
public:
    TOVIXFileStreamAdapter(TStream* AStream, bool AOwnsStream);
    // Opens the file (a TFileStream, owned); raises what the open raises. AMode is a file mode word.
    TOVIXFileStreamAdapter(const UnicodeString& AFileName, Word AMode);
    TOVIXFileStreamAdapter(IOVIXString* AFileName, Word AMode);

    [[nodiscard]] static bool IsSupportedStream(TStream* AStream);

    // IOVIXFileStream: E_FAIL.
    HRESULT GetClipping(Int64* AOffset, Int64* ASize) override;
    HRESULT GetFileName(IOVIXString** AName) override;

protected:
    TOVIXFileStreamAdapter(TStream* AStream, bool AOwnsStream, TSupportTest AIsSupported, bool AReadOnly);
    Integer DoRead(void* ABuffer, Cardinal ACount) override;
};

// Over any stream (owned); files are opened as TZOLFileStream. GetClipping answers the window of a
// TZOLSubStream; GetFileName the file behind the stream's wrappers.
class TOVIXFileStreamAdapterEx final : public TOVIXFileStreamAdapter
{
    RTL_CLASS(TOVIXFileStreamAdapterEx, TOVIXFileStreamAdapter)
public:
    TOVIXFileStreamAdapterEx(TStream* AStream, bool AReadOnly);
    TOVIXFileStreamAdapterEx(const UnicodeString& AFileName, Word AMode);

    HRESULT GetClipping(Int64* AOffset, Int64* ASize) override;
    HRESULT GetFileName(IOVIXString** AName) override;
};

// The bytes of a plug-in's stream from its start into AData, read in blocks until the stream gives no
// more, never sized by what it reports: E_INVALIDARG for nil or past AMaxSize bytes, E_FAIL when the
// stream reports a read error. A read result the stream cannot give raises EReadError.
HRESULT ReadOVIXStream(IOVIXStream* AStream, TMemoryStream& AData, Int64 AMaxSize);
