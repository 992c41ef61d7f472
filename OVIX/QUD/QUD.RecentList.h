#pragma once

// Most-recently-used lists of texts, newest first, each stored as the lines of one section of a settings
// file: TQUDRecentList for any values, TQUDRecentFileList for file names. Comparisons ignore case.

#include "ZOL.Classes.StringList.h"

#include "RTL.Delegates.h"

class TZOLIniFile;

class TQUDRecentList : public TObject
{
    RTL_CLASS(TQUDRecentList, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<Integer>;

    explicit TQUDRecentList(Integer ACapacity);
    ~TQUDRecentList() override;
    TQUDRecentList(const TQUDRecentList&) = delete;
    TQUDRecentList& operator=(const TQUDRecentList&) = delete;

    [[nodiscard]] Integer Capacity() const noexcept { return FCapacity; }
    // Owned; newest first.
    [[nodiscard]] TZOLStringList* Items() const noexcept { return FItems; }

    [[nodiscard]] virtual bool IsValid(const UnicodeString&) { return true; }
    // Moves an equal entry (or puts the value) to the top, dropping the last one past the capacity.
    virtual void Add(const UnicodeString& AValue);
    // The section's lines replace the entries, however many they are.
    virtual void LoadFromIni(TZOLIniFile* AIni, const UnicodeString& ASection);
    virtual void SaveToIni(TZOLIniFile* AIni, const UnicodeString& ASection);
    // Deletes every entry that IsValid refuses; one change for all.
    void RemoveInvalid();

    // After every change; the sender is the list.
    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    Integer FCapacity;
    TZOLStringList* FItems;
};

// Valid entries name existing files.
class TQUDRecentFileList : public TQUDRecentList
{
    RTL_CLASS(TQUDRecentFileList, TQUDRecentList)
public:
    using TQUDRecentList::TQUDRecentList;

    [[nodiscard]] bool IsValid(const UnicodeString& AValue) override;
};
