/*
 * Binds a tree-list view to a data controller and carries the view's state across changes of
 * controller or structure by way of the controller's bookmarks. SetDataController and
 * StructureChanged both run DataControllerChanging and then DataControllerChanged: the first saves
 * the state, opens an update and empties the tree, the second closes the update and restores the
 * state. An override must keep that pair balanced. The reader above the view class decodes saved
 * states and stays failed after its first bad read.
 */
#include "JEB.UI.Views.Custom.h"

#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Streams.h"

#include "RTL.Strings.h"
#include "UI.Input.h"

#include <cstring>
#include <memory>

RTL_REGISTER_CLASS(TJEBCustomViewSubClass);

// ---- TJEBViewStateReader ----

TBytes TJEBViewStateReader::ReadRest(TStream* AStream)
{
    const Int64 Count = std::max<Int64>(AStream->GetSize() - AStream->GetPosition(), 0);
    TBytes Result(static_cast<size_t>(Count));
    // Read may deliver fewer bytes than asked for, so the result shrinks to what arrived.
    if (Count > 0) Result.resize(size_t(AStream->Read(Result.data(), Count)));
    return Result;
}

bool TJEBViewStateReader::Take(void* ABuffer, size_t ACount)
{
    // Comparing with Left() avoids a sum that could overflow. A failed take leaves the buffer and
    // the position as they were.
    if (!FOk || ACount > Left()) return FOk = false;
    std::memcpy(ABuffer, FData.data() + FPosition, ACount);
    FPosition += ACount;
    return true;
}

bool TJEBViewStateReader::ReadWord(Word& AValue)
{
    Byte Bytes[2];
    if (!Take(Bytes, 2)) return false;
    AValue = Word(Bytes[0] | Bytes[1] << 8);
    return true;
}

bool TJEBViewStateReader::ReadInt32(Integer& AValue)
{
    Byte Bytes[4];
    if (!Take(Bytes, 4)) return false;
    // The casts to Cardinal keep the top byte from being shifted into a signed int's sign bit. The
    // bytes FE FF FF FF give -2.
    AValue = Integer(Cardinal(Bytes[0]) | Cardinal(Bytes[1]) << 8 | Cardinal(Bytes[2]) << 16 |
                     Cardinal(Bytes[3]) << 24);
    return true;
}

bool TJEBViewStateReader::ReadText(UnicodeString& AValue)
{
    Word Length = 0;
    if (!ReadWord(Length)) return false;
    std::string Bytes(Length, '\0');
    // A length larger than the rest fails here, before AValue is touched.
    if (!Take(Bytes.data(), Length)) return false;
    AValue = UTF8ToString(Bytes);
    return true;
}

bool TJEBViewStateReader::ReadVariant(Variant& AValue)
{
    if (!FOk) return false;
    // The size of a variant is not known beforehand, so it is read through a stream over the
    // remaining bytes, whose final position tells how far to advance.
    const std::unique_ptr<TCustomMemoryStream> Stream(TCustomMemoryStream::Create(FData.data() + FPosition, Int64(Left())));
    try {
        StreamReadVariant(Stream.get(), AValue);
    } catch (const Exception&) {
        return FOk = false;
    }
    FPosition += size_t(Stream->GetPosition());
    return true;
}

void JEBWriteViewStateText(TStream* AStream, UnicodeStringView AText)
{
    UTF8String Bytes = UTF8Encode(AText);
    // A text longer than its 16-bit count is cut at a character boundary.
    if (Bytes.size() > 0xFFFF) {
        // Bytes[End] is the first byte to be dropped. If it is a continuation byte, the cut moves
        // back to the character's lead byte: a three-byte character at 65534 makes End go from
        // 65535 to 65534, and the whole character is dropped.
        size_t End = 0xFFFF;
        while (End > 0 && (Byte(Bytes[End]) & 0xC0) == 0x80)
            --End;
        Bytes.resize(End);
    }
    (void)StreamWriteAnsiStringWithLength(AStream, Bytes);
}

TRect JEBTextureContentOffsets(TZOLResourceTexture* ATexture)
{
    if (!ATexture->Image()) return {};
    return zoScaleRectByDpi(ATexture->Image()->ContentOffsets(), ATexture->ImageDPI());
}

// ---- TJEBCustomViewSubClass ----

TJEBCustomViewSubClass::TJEBCustomViewSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TImplements(AContainer)
{}

void TJEBCustomViewSubClass::BeforeDestruction()
{
    SetDataController(nullptr);
    inherited::BeforeDestruction();
}

void TJEBCustomViewSubClass::SetDataController(TJEBDataController* AValue)
{
    if (AValue == FDataController) return;
    // Runs while FDataController still holds the old controller, because the state belongs in that
    // controller's bookmarks.
    DataControllerChanging();
    if (FDataController) {
        FDataController->RemoveFreeNotification(this);
        FDataController->RemoveListener(AsListener());
    }
    FDataController = AValue;
    if (FDataController) {
        FDataController->BeginUpdate();
        try {
            FDataController->AddListener(AsListener());
            FDataController->FreeNotification(this);
        } catch (...) {
            FDataController->EndUpdate();
            throw;
        }
        FDataController->EndUpdate();
    }
    DataControllerChanged();
}

void TJEBCustomViewSubClass::DataControllerChanging()
{
    FDataControllerChanging = true;
    // Has to come before DeleteAll, since an emptied tree has no state left to save.
    SaveStateToBookmarks();
    BeginUpdate();
    DeleteAll();
    Columns()->Clear();
}

void TJEBCustomViewSubClass::DataControllerChanged()
{
    EndUpdate();
    RestoreStateFromBookmarks();
    FDataControllerChanging = false;
}

TMemoryStream* TJEBCustomViewSubClass::SaveState()
{
    return TMemoryStream::Create();
}

void TJEBCustomViewSubClass::SaveStateToBookmarks()
{
    // An empty tree is not saved, so it cannot replace a state stored earlier.
    if (!FDataController || GetRootNode()->GetChildrenCount() == 0) return;
    FDataController->Bookmarks()->Add(BookmarkKey(), SaveState());
}

void TJEBCustomViewSubClass::RestoreStateFromBookmarks()
{
    if (!FDataController) return;
    TMemoryStream* State = FDataController->Bookmarks()->Find(BookmarkKey());
    if (!State) return;
    // The stream may have been left at its end by writing or by an earlier restore.
    State->SetPosition(0);
    FRestoringState = true;
    try {
        RestoreState(State);
    } catch (...) {
        FRestoringState = false;
        throw;
    }
    FRestoringState = false;
}

void TJEBCustomViewSubClass::ForgetState()
{
    if (FDataController) FDataController->Bookmarks()->Remove(BookmarkKey());
}

void TJEBCustomViewSubClass::Refresh()
{
    DoRefresh();
    if (FDataController) FDataController->Refresh();
}

TJEBField* TJEBCustomViewSubClass::FindField(UnicodeStringView AName) const
{
    return FDataController ? FDataController->FindField(AName) : nullptr;
}

void TJEBCustomViewSubClass::ConfigSave(TZOLIniFile* ASettings, const UnicodeString& ASection,
                                        const UnicodeString& AItem)
{
    SaveStateToBookmarks();
    inherited::ConfigSave(ASettings, ASection, AItem);
}

void TJEBCustomViewSubClass::InvalidateRect(const TRect& R)
{
    // Requests made under the lock are dropped, not queued; EndPaintLock only lowers the count.
    if (FPaintLockCount == 0) inherited::InvalidateRect(R);
}

void TJEBCustomViewSubClass::StructureChanged()
{
    // The controller stays the same here, so its bookmarks carry the state from the old structure
    // to the new one.
    DataControllerChanging();
    DataControllerChanged();
    Refresh();
}

void TJEBCustomViewSubClass::Notification(TComponent* AComponent, TOperation AOperation)
{
    inherited::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FDataController) SetDataController(nullptr);
}

void TJEBCustomViewSubClass::ProcessKeyDown(Word& AKey, TShiftState AShift)
{
    // The inherited handler goes first; a key it has set to 0 no longer matches the test below.
    inherited::ProcessKeyDown(AKey, AShift);
    const bool CtrlAlone = AShift.Contains(TShiftStateItem::ssCtrl) && !AShift.Contains(TShiftStateItem::ssShift) &&
                           !AShift.Contains(TShiftStateItem::ssAlt);
    if (AKey == Word(u'Z') && CtrlAlone && FDataController) {
        FDataController->History()->Undo();
        AKey = 0;
    }
}

void TJEBCustomViewSubClass::Localize(const UnicodeString& ASection)
{
    FLangSection = ASection;
    inherited::Localize(ASection);
}
