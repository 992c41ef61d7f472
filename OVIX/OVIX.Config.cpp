#include "OVIX.Config.h"

#include "OVIX.Core.h"
#include "OVIX.Streams.h"
#include "OVIX.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Strings.h"

#include <memory>

RTL_DEFINE_CLASS(TOVIXConfigAdapter);
RTL_DEFINE_CLASS(TOVIXCoreServiceConfig);

namespace {

constexpr size_t MaxKeyPathLength = 1024;
// The most bytes SetValueAsStream takes from a plug-in's stream.
constexpr Int64 MaxStreamValueSize = 16 * 1024 * 1024;

bool HasLineBreak(UnicodeStringView S)
{
    return S.find_first_of(u"\r\n\u2028") != UnicodeStringView::npos;
}

} // namespace

// ---- Key paths ----

HRESULT SplitKeyPath(IOVIXString* AKeyPath, TOVIXKeyPath& APath, bool AAllowSection)
{
    const UnicodeString Text = OVIXStringToString(AKeyPath);
    if (Text.size() > MaxKeyPathLength) return E_INVALIDARG;
    const size_t Delimiter = Text.find(u'\\');
    APath.Section = Text.substr(0, Delimiter);
    APath.Key = Delimiter == UnicodeString::npos ? UnicodeString() : Text.substr(Delimiter + 1);
    if (APath.Section.empty() || HasLineBreak(APath.Section) ||
        APath.Section.find(u']') != UnicodeString::npos)
        return E_INVALIDARG;
    if (Delimiter == UnicodeString::npos) return AAllowSection ? S_OK : E_INVALIDARG;
    if (APath.Key.empty() || HasLineBreak(APath.Key) || APath.Key.find(u'=') != UnicodeString::npos ||
        APath.Key.front() == u'[')
        return E_INVALIDARG;
    return S_OK;
}

// ---- TOVIXAbstractConfigAdapter ----

template <class I> bool TOVIXAbstractConfigAdapter<I>::CheckAccess(HRESULT& AResult)
{
    AResult = S_OK;
    return true;
}

template <class I>
HRESULT TOVIXAbstractConfigAdapter<I>::GetValueAsFloat(IOVIXString* AKeyPath, double* AValue)
{
    if (!AValue) return E_INVALIDARG;
    return ApiBarrier([&] {
        UnicodeString Text;
        const HRESULT Result = DoReadString(AKeyPath, Text);
        if (ApiSucceeded(Result) && !TryStrToFloat(Text, *AValue, TFormatSettings::Invariant())) *AValue = 0;
        return Result;
    });
}

template <class I>
HRESULT TOVIXAbstractConfigAdapter<I>::GetValueAsInt32(IOVIXString* AKeyPath, Integer* AValue)
{
    if (!AValue) return E_INVALIDARG;
    return ApiBarrier([&] {
        UnicodeString Text;
        const HRESULT Result = DoReadString(AKeyPath, Text);
        if (ApiFailed(Result)) return Result;
        return TryStrToInt(Text, *AValue) ? S_OK : E_FAIL;
    });
}

template <class I>
HRESULT TOVIXAbstractConfigAdapter<I>::GetValueAsInt64(IOVIXString* AKeyPath, Int64* AValue)
{
    if (!AValue) return E_INVALIDARG;
    return ApiBarrier([&] {
        UnicodeString Text;
        const HRESULT Result = DoReadString(AKeyPath, Text);
        if (ApiFailed(Result)) return Result;
        return TryStrToInt64(Text, *AValue) ? S_OK : E_FAIL;
    });
}

template <class I>
HRESULT TOVIXAbstractConfigAdapter<I>::GetValueAsStream(IOVIXString* AKeyPath, IOVIXStream** AValue)
{
    if (!AValue) return E_INVALIDARG;
    *AValue = nullptr;
    return ApiBarrier([&] {
        UnicodeString Text;
        const HRESULT Result = DoReadString(AKeyPath, Text);
        if (ApiFailed(Result)) return Result;
        if (Text.size() % 2 != 0) return E_FAIL;
        std::unique_ptr<TMemoryStream> Data(TMemoryStream::Create());
        // Sized by the text, never by anything the text claims.
        Data->SetSize(Int64(Text.size() / 2));
        Data->SetPosition(0);
        if (!Text.empty() && !TZOLHexcode::DecodeToStream(Text, Data.get())) return E_FAIL;
        Data->SetPosition(0);
        TInterfacePtr<IOVIXStream> Adapter(TOVIXStreamAdapter::Create(Data.get(), true));
        Data.release();
        *AValue = Adapter.Detach();
        return S_OK;
    });
}

template <class I>
HRESULT TOVIXAbstractConfigAdapter<I>::GetValueAsString(IOVIXString* AKeyPath, IOVIXString** AValue)
{
    if (!AValue) return E_INVALIDARG;
    *AValue = nullptr;
    return ApiBarrier([&] {
        UnicodeString Text;
        const HRESULT Result = DoReadString(AKeyPath, Text);
        if (ApiSucceeded(Result)) *AValue = CreateOVIXString(Text).Detach();
        return Result;
    });
}

template <class I>
HRESULT TOVIXAbstractConfigAdapter<I>::SetValueAsFloat(IOVIXString* AKeyPath, double AValue)
{
    return ApiBarrier(
        [&] { return DoWriteString(AKeyPath, FloatToStr(AValue, TFormatSettings::Invariant())); });
}

template <class I>
HRESULT TOVIXAbstractConfigAdapter<I>::SetValueAsInt32(IOVIXString* AKeyPath, Integer AValue)
{
    return ApiBarrier([&] { return DoWriteString(AKeyPath, IntToStr(AValue)); });
}

template <class I> HRESULT TOVIXAbstractConfigAdapter<I>::SetValueAsInt64(IOVIXString* AKeyPath, Int64 AValue)
{
    return ApiBarrier([&] { return DoWriteString(AKeyPath, IntToStr(AValue)); });
}

template <class I>
HRESULT TOVIXAbstractConfigAdapter<I>::SetValueAsStream(IOVIXString* AKeyPath, IOVIXStream* AValue)
{
    return ApiBarrier([&] {
        HRESULT Result;
        if (!CheckAccess(Result)) return Result;
        TMemoryStream Data;
        Result = ReadOVIXStream(AValue, Data, MaxStreamValueSize);
        if (ApiFailed(Result)) return Result;
        return DoWriteString(AKeyPath, TZOLHexcode::Encode(Data.Memory(), Integer(Data.GetSize())));
    });
}

template <class I>
HRESULT TOVIXAbstractConfigAdapter<I>::SetValueAsString(IOVIXString* AKeyPath, IOVIXString* AValue)
{
    return ApiBarrier([&] { return DoWriteString(AKeyPath, OVIXStringToString(AValue)); });
}

// ---- TOVIXCustomConfigAdapter ----

template <class I> TObject* TOVIXCustomConfigAdapter<I>::GetObject()
{
    try {
        return GetIniFile();
    } catch (...) {
        return nullptr;
    }
}

template <class I>
HRESULT TOVIXCustomConfigAdapter<I>::DoReadString(IOVIXString* AKeyPath, UnicodeString& AValue)
{
    HRESULT Result;
    if (!this->CheckAccess(Result)) return Result;
    TOVIXKeyPath Path;
    if (ApiFailed(SplitKeyPath(AKeyPath, Path, false))) return E_INVALIDARG;
    return GetIniFile()->TryReadString(Path.Section, Path.Key, AValue) ? S_OK : E_FAIL;
}

template <class I>
HRESULT TOVIXCustomConfigAdapter<I>::DoWriteString(IOVIXString* AKeyPath, UnicodeStringView AValue)
{
    HRESULT Result;
    if (!this->CheckAccess(Result)) return Result;
    TOVIXKeyPath Path;
    if (ApiFailed(SplitKeyPath(AKeyPath, Path, false))) return E_INVALIDARG;
    GetIniFile()->WriteString(Path.Section, Path.Key, AValue);
    return S_OK;
}

template <class I> HRESULT TOVIXCustomConfigAdapter<I>::Delete(IOVIXString* AKeyPath)
{
    return ApiBarrier([&] {
        HRESULT Result;
        if (!this->CheckAccess(Result)) return Result;
        TOVIXKeyPath Path;
        if (ApiFailed(SplitKeyPath(AKeyPath, Path, true))) return E_INVALIDARG;
        TZOLIniFile* File = GetIniFile();
        const bool Existed =
            Path.Key.empty() ? File->DeleteSection(Path.Section) : File->DeleteKey(Path.Section, Path.Key);
        return Existed ? S_OK : E_FAIL;
    });
}

template class TOVIXAbstractConfigAdapter<IOVIXConfig>;
template class TOVIXAbstractConfigAdapter<IOVIXServiceConfig>;
template class TOVIXCustomConfigAdapter<IOVIXConfig>;
template class TOVIXCustomConfigAdapter<IOVIXServiceConfig>;

// ---- TOVIXConfigAdapter ----

TOVIXConfigAdapter::TOVIXConfigAdapter() : TOVIXConfigAdapter(TZOLIniFile::Create(), true) {}

TOVIXConfigAdapter::TOVIXConfigAdapter(TZOLIniFile* AIniFile, bool AOwnsFile)
    : FIniFile(AIniFile), FOwnsFile(AOwnsFile)
{}

TOVIXConfigAdapter::~TOVIXConfigAdapter()
{
    if (FOwnsFile) Free(FIniFile);
}

// ---- TOVIXCoreServiceConfig ----

bool TOVIXCoreServiceConfig::CheckAccess(HRESULT& AResult)
{
    AResult = IsMainThread() ? S_OK : E_ACCESSDENIED;
    return AResult == S_OK;
}

TZOLIniFile* TOVIXCoreServiceConfig::GetIniFile()
{
    return CoreConfig();
}

HRESULT TOVIXCoreServiceConfig::FlushCache()
{
    return ApiBarrier([&] {
        if (!IsMainThread()) return E_ACCESSDENIED;
        (void)CoreConfig()->UpdateFile();
        return S_OK;
    });
}
