#pragma once

// The base of the data-library view engines: a tree-list engine bound to a data controller. It keeps its
// state (expanded nodes, focus, scroll position) in the controller's bookmarks under its class name while
// the controller, its preset or its structure changes, refreshes on request and turns Ctrl+Z into a step
// back in the controller's navigation history. GUI thread only.

#include "JEB.UI.DataController.h"

#include "ZOL.UI.TreeList.h"

#include <span>

struct IJEBCustomView : public IInterface
{
    RTL_INTERFACE(IJEBCustomView, IInterface, "{3E9C2A41-7D5B-4F86-A1E3-0B6D8C4F2A97}")
    [[nodiscard]] virtual TJEBDataController* GetDataController() = 0;
};

// Bounded reads over a saved view state: a read past the end fails and leaves the reader failed, so a
// short or malformed stream is told apart before anything is applied. Texts are a 16-bit byte count and
// that many UTF-8 bytes; integers little-endian.
class TJEBViewStateReader
{
public:
    explicit TJEBViewStateReader(std::span<const Byte> AData) : FData(AData) {}
    // The stream's bytes from its position to its end.
    [[nodiscard]] static TBytes ReadRest(TStream* AStream);

    [[nodiscard]] bool Ok() const noexcept { return FOk; }
    [[nodiscard]] bool AtEnd() const noexcept { return FPosition >= FData.size(); }
    [[nodiscard]] size_t Left() const noexcept { return FData.size() - FPosition; }
    bool ReadByte(Byte& AValue) { return Take(&AValue, 1); }
    bool ReadWord(Word& AValue);
    bool ReadInt32(Integer& AValue);
    bool ReadText(UnicodeString& AValue);
    // The stream variant format; a variant the format cannot read fails the reader.
    bool ReadVariant(Variant& AValue);

private:
    bool Take(void* ABuffer, size_t ACount);

    std::span<const Byte> FData;
    size_t FPosition = 0;
    bool FOk = true;
};

void JEBWriteViewStateText(TStream* AStream, UnicodeStringView AText);

class TZOLResourceTexture;
// A texture's content offsets at its image's DPI; empty without an image.
[[nodiscard]] TRect JEBTextureContentOffsets(TZOLResourceTexture* ATexture);

class TJEBCustomViewSubClass
    : public TImplements<TZOLTreeListSubClass, IJEBCustomView, IJEBDataControllerStructureChangeListener>
{
    RTL_CLASS(TJEBCustomViewSubClass, TZOLTreeListSubClass)
public:
    explicit TJEBCustomViewSubClass(IZOLCompoundControlSubClassContainer* AContainer);
    // Sets no controller.
    void BeforeDestruction() override;

    // The controller is not owned: its free notification clears it.
    [[nodiscard]] TJEBDataController* DataController() const noexcept { return FDataController; }
    void SetDataController(TJEBDataController* AValue);
    [[nodiscard]] const UnicodeString& LangSection() const noexcept { return FLangSection; }
    [[nodiscard]] bool IsDataControllerChanging() const noexcept { return FDataControllerChanging; }
    [[nodiscard]] bool IsRestoringState() const noexcept { return FRestoringState; }

    // While locked the view asks for no repaint.
    void BeginPaintLock() { ++FPaintLockCount; }
    void EndPaintLock() { --FPaintLockCount; }
    [[nodiscard]] bool IsPaintLocked() const noexcept { return FPaintLockCount > 0; }

    // State in the controller's bookmarks, under the view's class name
    void SaveStateToBookmarks();
    void RestoreStateFromBookmarks();
    void ForgetState();

    // DoRefresh, then the controller's Refresh.
    void Refresh();
    // Nil without a controller.
    [[nodiscard]] TJEBField* FindField(UnicodeStringView AName) const;

    // First saves the state into the bookmarks.
    void ConfigSave(TZOLIniFile* ASettings, const UnicodeString& ASection, const UnicodeString& AItem) override;
    void InvalidateRect(const TRect& R) override;

    // IJEBCustomView
    [[nodiscard]] TJEBDataController* GetDataController() override { return FDataController; }
    // IJEBDataControllerStructureChangeListener
    void StructureChanged() override;

protected:
    // Ends the update begun by DataControllerChanging and restores the state from the bookmarks.
    virtual void DataControllerChanged();
    // Saves the state into the bookmarks, begins an update, clears the nodes and the columns.
    virtual void DataControllerChanging();
    virtual void DoRefresh() {}
    // AStream is positioned at the state's start.
    virtual void RestoreState(TStream*) {}
    // A new stream owned by the caller.
    [[nodiscard]] virtual TMemoryStream* SaveState();

    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void ProcessKeyDown(Word& AKey, TShiftState AShift) override;
    void Localize(const UnicodeString& ASection) override;

private:
    [[nodiscard]] IInterface* AsListener() { return static_cast<IJEBDataControllerStructureChangeListener*>(this); }
    [[nodiscard]] UnicodeString BookmarkKey() const { return ClassName(); }

    TJEBDataController* FDataController = nullptr;
    UnicodeString FLangSection;
    bool FDataControllerChanging = false;
    bool FRestoringState = false;
    Integer FPaintLockCount = 0;
};
