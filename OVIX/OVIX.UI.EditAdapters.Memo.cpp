/*
 * Drives a multi-line memo for plug-ins: line edits, the caret as a single number, and loading and
 * saving of the whole text. Line calls go through OnMemo or WithText, which fetch the memo's lines
 * inside RunChecked, so a refused or failed call comes back as a result code. LoadFromFile only
 * opens the file and hands it to LoadFromStream, and both saves write through SaveText. A load
 * fills a buffer before it touches the memo; a file save writes a second file before it touches
 * the target.
 */
#include "OVIX.UI.EditAdapters.h"

#include "OVIX.Streams.h"
#include "OVIX.Strings.h"
#include "OVIX.UI.Containers.h"

#include "RTL.Encoding.h"
#include "RTL.Variants.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"

RTL_DEFINE_CLASS(TOVIXUIMemoControl);

namespace {

// The suffix of the file a save writes before it replaces the target.
constexpr const char16_t* SaveSuffix = u".saving";

// Shared by both saves, so a file and a stream receive the text in the same encoding.
void SaveText(TStream* AStream, const UnicodeString& AText)
{
    zoSaveString(AStream, AText, TEncoding::UTF8(), true);
}

} // namespace

TOVIXUIMemo* TOVIXUIMemoControl::Memo()
{
    return static_cast<TOVIXUIMemo*>(Control());
}

TComponent* TOVIXUIMemoControl::CreateComponent(TComponent* AOwner)
{
    return TOVIXUIMemo::Create(AOwner);
}

// The event sits on the memo inside the adapted control, one level below Control(), where the base
// class would look for it.
TNotifyEvent* TOVIXUIMemoControl::ChangeEventSource()
{
    return &Memo()->Memo()->OnChange;
}

// Selects nothing at the present caret and passes on its row-end state, so the caret stays put;
// the buttoned edits go to position 0 instead.
void TOVIXUIMemoControl::DoSelectNone()
{
    TZOLMemoSubClass* M = Memo()->Memo();
    M->Select(M->Caret(), 0, M->CaretAtRowEnd(), false);
}

void TOVIXUIMemoControl::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    if (APropertyID != 41) return inherited::DoGetValueAsVariant(APropertyID, AValue, AResult);
    const TPoint Caret = Memo()->CaretPos();
    AValue = Variant((Int64(Caret.Y) << 32) | Int64(Cardinal(Caret.X)));
}

void TOVIXUIMemoControl::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    if (APropertyID != 41) return inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
    const Int64 Caret = AValue.AsInt64();
    Memo()->SetCaretPos({Integer(Cardinal(Caret & 0xFFFFFFFF)), Integer(Caret >> 32)});
}

template <class TBody> HRESULT TOVIXUIMemoControl::OnMemo(TBody&& ABody)
{
    return RunChecked([&] { ABody(Memo()->Lines()); });
}

template <class TBody> HRESULT TOVIXUIMemoControl::WithText(IOVIXString* AText, TBody&& ABody)
{
    return RunChecked([&] {
        UnicodeString Text;
        HRESULT Result;
        // A string that cannot be read ends the call with its own result code, before the memo is
        // touched.
        if (!TryStringParam(AText, Text, Result)) return Result;
        ABody(Memo()->Lines(), Text);
        return S_OK;
    });
}

// ---- Lines ----

HRESULT TOVIXUIMemoControl::AddLine(IOVIXString* AText)
{
    return WithText(AText, [](TZOLMemoLines* ALines, const UnicodeString& S) { ALines->Add(S); });
}

HRESULT TOVIXUIMemoControl::Clear()
{
    return OnMemo([](TZOLMemoLines* ALines) { ALines->Clear(); });
}

HRESULT TOVIXUIMemoControl::DeleteLine(Integer AIndex)
{
    return OnMemo([&](TZOLMemoLines* ALines) { ALines->Delete(AIndex); });
}

HRESULT TOVIXUIMemoControl::InsertLine(Integer AIndex, IOVIXString* AText)
{
    return WithText(AText, [&](TZOLMemoLines* ALines, const UnicodeString& S) { ALines->Insert(AIndex, S); });
}

HRESULT TOVIXUIMemoControl::GetLine(Integer AIndex, IOVIXString** AText)
{
    if (!AText) return E_POINTER;
    *AText = nullptr;
    // Detach passes the reference to the caller, who has to release it. If Get or the string's
    // creation throws, the caller keeps the null set above.
    return OnMemo([&](TZOLMemoLines* ALines) { *AText = CreateOVIXString(ALines->Get(AIndex)).Detach(); });
}

Integer TOVIXUIMemoControl::GetLineCount()
{
    // Stays -1 when the body never assigns it, which tells a refused call from an empty memo.
    Integer Count = -1;
    (void)OnMemo([&](TZOLMemoLines* ALines) { Count = ALines->Count(); });
    return Count;
}

HRESULT TOVIXUIMemoControl::SetLine(Integer AIndex, IOVIXString* AText)
{
    return WithText(AText, [&](TZOLMemoLines* ALines, const UnicodeString& S) { ALines->Put(AIndex, S); });
}

// ---- Loading and saving ----

HRESULT TOVIXUIMemoControl::LoadFromFile(IOVIXString* AFileName)
{
    return RunChecked([&] {
        UnicodeString FileName;
        HRESULT Result;
        if (!TryStringParam(AFileName, FileName, Result)) return Result;
        // Others may read the file during the load but not write to it. The pointer holds the
        // stream until LoadFromStream has returned.
        const TInterfacePtr<IOVIXStream> File(
            TOVIXFileStreamAdapter::Create(FileName, fmOpenRead | fmShareDenyWrite));
        return LoadFromStream(File.get());
    });
}

HRESULT TOVIXUIMemoControl::LoadFromStream(IOVIXStream* AStream)
{
    return RunChecked([&] {
        if (!AStream) return E_INVALIDARG;
        // The limit works out at 67,108,864 bytes. As the data is buffered first, a failed or
        // oversized read leaves the memo's text as it was.
        TMemoryStream Data;
        // Past the limit included: what cannot be loaded whole is not loaded at all.
        if (ApiFailed(ReadOVIXStream(AStream, Data, OVIXUIMaxMemoLoadSize))) return E_UNEXPECTED;
        // Back to the start, so that decoding begins with the first byte.
        Data.SetPosition(0);
        TEncoding* Encoding = nullptr;
        Memo()->Lines()->SetText(zoLoadString(&Data, nullptr, Encoding));
        return S_OK;
    });
}

HRESULT TOVIXUIMemoControl::SaveToFile(IOVIXString* AFileName)
{
    return RunChecked([&] {
        UnicodeString FileName;
        HRESULT Result;
        if (!TryStringParam(AFileName, FileName, Result)) return Result;
        // Checked before the suffix is added, since an empty name would otherwise turn into the
        // usable name ".saving".
        if (FileName.empty()) return E_INVALIDARG;
        // Taken before a file is created, so a failure to read the memo leaves nothing on disk.
        const UnicodeString Text = Memo()->Text();
        // Beside the target, so that the replacement is one rename.
        const UnicodeString Temporary = zoMakeUniqueFileName(FileName + SaveSuffix);
        // The order matters: the target is replaced only after the write has succeeded. A failure
        // of either step falls through to the deletion of the temporary file, whose own result no
        // longer changes the outcome.
        if (zoSaveToFile(Temporary, [&](TStream* AStream) { SaveText(AStream, Text); }) &&
            zoReplaceFile(Temporary, FileName))
            return S_OK;
        (void)zoDeleteFile(Temporary);
        return E_UNEXPECTED;
    });
}

HRESULT TOVIXUIMemoControl::SaveToStream(IOVIXStream* AStream)
{
    return RunChecked([&] {
        if (!AStream) return E_INVALIDARG;
        // Makes the plug-in's stream usable as a TStream. There is no temporary stage here as
        // there is for files.
        TOVIXStreamWrapper Target(AStream);
        SaveText(&Target, Memo()->Text());
        return S_OK;
    });
}
