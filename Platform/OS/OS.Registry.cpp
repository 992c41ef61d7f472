#include "OS.Registry.h"

#include "OS.XDG.h"
#include "RTL.Strings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

using TJson = nlohmann::ordered_json;

namespace {

// Names

// The keys of a path; empty steps (a leading, doubled or trailing "\") are skipped.
std::vector<UnicodeString> SplitPath(UnicodeStringView APath)
{
    std::vector<UnicodeString> Result;
    while (!APath.empty()) {
        const size_t End = std::min(APath.find(u'\\'), APath.size());
        if (End > 0) Result.emplace_back(APath.substr(0, End));
        APath.remove_prefix(std::min(End + 1, APath.size()));
    }
    return Result;
}

// The tree

struct TRegValue
{
    UnicodeString Name;
    Cardinal Type = REG_NONE;
    TBytes Data;
};

struct TRegKey
{
    UnicodeString Name;
    std::vector<TRegValue> Values;
    // In name order.
    std::vector<std::unique_ptr<TRegKey>> Keys;

    [[nodiscard]] TRegKey* FindKey(UnicodeStringView AName) const
    {
        for (const auto& Key : Keys)
            if (SameText(Key->Name, AName)) return Key.get();
        return nullptr;
    }
    TRegKey* AddKey(const UnicodeString& AName)
    {
        if (TRegKey* Existing = FindKey(AName)) return Existing;
        auto Position =
            std::lower_bound(Keys.begin(), Keys.end(), AName, [](const auto& Key, const auto& Name) {
                return CompareText(Key->Name, Name) < 0;
            });
        auto Key = std::make_unique<TRegKey>();
        Key->Name = AName;
        return Keys.insert(Position, std::move(Key))->get();
    }
    [[nodiscard]] TRegValue* FindValue(UnicodeStringView AName)
    {
        for (TRegValue& Value : Values)
            if (SameText(Value.Name, AName)) return &Value;
        return nullptr;
    }
};

// The store file's JSON: a key is {"values": {name: value...}, "keys": {name: key...}}, each part left out
// when empty; the file is the key above the roots. A value is {"type": t, "text": "..."} for a string
// type whose bytes are a UTF-16 text with one terminating zero, {"type": 4, "dword": n} for a REG_DWORD
// of 4 bytes, else {"type": t, "hex": "..."}.

UTF8String HexOf(const TBytes& AData)
{
    static constexpr char Digits[] = "0123456789abcdef";
    UTF8String Result;
    for (const Byte B : AData) {
        Result += Digits[B >> 4];
        Result += Digits[B & 15];
    }
    return Result;
}

TBytes BytesOfHex(const UTF8String& AText)
{
    auto Digit = [](char C) {
        const int Value = HexDigitValue(static_cast<unsigned char>(C));
        if (Value < 0) throw std::invalid_argument("not a hexadecimal digit");
        return Value;
    };
    if (AText.size() % 2) throw std::invalid_argument("odd number of hexadecimal digits");
    TBytes Result(AText.size() / 2);
    for (size_t I = 0; I < Result.size(); ++I)
        Result[I] = Byte(Digit(AText[2 * I]) << 4 | Digit(AText[2 * I + 1]));
    return Result;
}

// The text of string data that converts to UTF-8 and back unchanged.
bool TextOf(const TRegValue& AValue, UTF8String& AText)
{
    if (AValue.Type != REG_SZ && AValue.Type != REG_EXPAND_SZ) return false;
    const size_t Length = AValue.Data.size() / 2;
    if (AValue.Data.size() % 2 || Length == 0) return false;
    UnicodeString Text(Length, u'\0');
    std::memcpy(Text.data(), AValue.Data.data(), AValue.Data.size());
    if (Text.back() != 0) return false;
    Text.pop_back();
    if (Text.find(u'\0') != UnicodeString::npos) return false;
    AText = UTF8Encode(Text);
    return UTF8ToString(AText) == Text;
}

TJson ValueToJson(const TRegValue& AValue)
{
    TJson Result = {{"type", AValue.Type}};
    UTF8String Text;
    if (TextOf(AValue, Text)) {
        Result["text"] = Text;
    } else if (AValue.Type == REG_DWORD && AValue.Data.size() == 4) {
        Cardinal Number;
        std::memcpy(&Number, AValue.Data.data(), 4);
        Result["dword"] = Number;
    } else {
        Result["hex"] = HexOf(AValue.Data);
    }
    return Result;
}

TJson KeyToJson(const TRegKey& AKey)
{
    TJson Result = TJson::object();
    if (!AKey.Values.empty()) {
        TJson& Values = Result["values"] = TJson::object();
        for (const TRegValue& Value : AKey.Values)
            Values[UTF8Encode(Value.Name)] = ValueToJson(Value);
    }
    if (!AKey.Keys.empty()) {
        TJson& Keys = Result["keys"] = TJson::object();
        for (const auto& Key : AKey.Keys)
            Keys[UTF8Encode(Key->Name)] = KeyToJson(*Key);
    }
    return Result;
}

// Raises on a document of another shape.
TRegValue ValueFromJson(const UTF8String& AName, const TJson& AJson)
{
    TRegValue Value;
    Value.Name = UTF8ToString(AName);
    Value.Type = AJson.at("type").get<Cardinal>();
    if (AJson.contains("text")) {
        const UnicodeString Text = UTF8ToString(AJson["text"].get<UTF8String>());
        Value.Data.resize((Text.size() + 1) * 2);
        std::memcpy(Value.Data.data(), Text.c_str(), Value.Data.size());
    } else if (AJson.contains("dword")) {
        const Cardinal Number = AJson["dword"].get<Cardinal>();
        Value.Data.resize(4);
        std::memcpy(Value.Data.data(), &Number, 4);
    } else {
        Value.Data = BytesOfHex(AJson.at("hex").get<UTF8String>());
    }
    return Value;
}

// ADepth counts the keys from the top of the file: 1 for a root.
void KeyFromJson(const TJson& AJson, TRegKey& AKey, size_t ADepth)
{
    if (!AJson.is_object()) throw std::invalid_argument("a key is not an object");
    if (ADepth > RegistryMaxKeyDepth + 1) throw std::invalid_argument("keys nest too deep");
    if (AJson.contains("values"))
        for (const auto& [Name, Json] : AJson["values"].items()) {
            TRegValue Value = ValueFromJson(Name, Json);
            if (TRegValue* Existing = AKey.FindValue(Value.Name))
                *Existing = std::move(Value);
            else
                AKey.Values.push_back(std::move(Value));
        }
    if (AJson.contains("keys"))
        for (const auto& [Name, Json] : AJson["keys"].items())
            KeyFromJson(Json, *AKey.AddKey(UTF8ToString(Name)), ADepth + 1);
}

// The store

struct TRootName
{
    HKEY Key;
    const char16_t* Name;
};

constexpr TRootName RootNames[] = {{HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT"},
                                   {HKEY_CURRENT_USER, u"HKEY_CURRENT_USER"},
                                   {HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE"},
                                   {HKEY_USERS, u"HKEY_USERS"},
                                   {HKEY_CURRENT_CONFIG, u"HKEY_CURRENT_CONFIG"}};

// An open key: its path from above the roots and its rights.
struct TKeyHandle
{
    std::vector<UnicodeString> Path;
    REGSAM Access = 0;
};

// What identifies one version of the store file; every save makes a new file.
struct TFileStamp
{
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    Int64 Modified = 0;

    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

TFileStamp StampOf(const struct stat& AStatus)
{
    return {true, AStatus.st_dev, AStatus.st_ino, AStatus.st_size,
            Int64(AStatus.st_mtim.tv_sec) * 1000000000 + AStatus.st_mtim.tv_nsec};
}

// The exclusive lock of the writers of one store file, among processes.
class TWriterLock
{
public:
    explicit TWriterLock(const std::string& AFileName)
        : FHandle(open((AFileName + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (FHandle >= 0 && flock(FHandle, LOCK_EX) != 0) {
            close(FHandle);
            FHandle = -1;
        }
    }
    ~TWriterLock()
    {
        if (FHandle >= 0) close(FHandle);
    }
    TWriterLock(const TWriterLock&) = delete;
    TWriterLock& operator=(const TWriterLock&) = delete;

    [[nodiscard]] bool Held() const { return FHandle >= 0; }

private:
    int FHandle;
};

bool WriteAll(int AHandle, std::string_view AData)
{
    while (!AData.empty()) {
        const ssize_t Written = write(AHandle, AData.data(), AData.size());
        if (Written < 0 && errno == EINTR) continue;
        if (Written <= 0) return false;
        AData.remove_prefix(size_t(Written));
    }
    return true;
}

class TRegistryStore
{
public:
    static TRegistryStore& Instance()
    {
        static TRegistryStore Store;
        return Store;
    }

    LSTATUS Open(HKEY AKey, UnicodeStringView ASubKey, REGSAM AAccess, bool ACreate, HKEY& AResult,
                 Cardinal* ADisposition);
    LSTATUS Close(HKEY AKey);

    // Runs AAction on the key of the handle when the handle has the rights. AAction answers a status and
    // sets its flag when it changed the tree; the change is then saved. An action that may change the
    // tree (AWrites) runs under the writers' lock.
    template <class TAction> LSTATUS Access(HKEY AKey, REGSAM ARights, bool AWrites, TAction&& AAction);

private:
    TRegistryStore() = default;

    [[nodiscard]] const TKeyHandle* FindHandle(HKEY AKey);
    [[nodiscard]] TRegKey* Resolve(const std::vector<UnicodeString>& APath);
    void Sync(const std::string& AFileName);
    [[nodiscard]] bool Save(const std::string& AFileName);
    // Runs AChange (which answers a status and whether it changed the tree) on the store's current
    // content; one that may change the tree (AWrites) runs under the writers' lock.
    template <class TChange> LSTATUS Run(bool AWrites, TChange&& AChange);

    std::mutex FLock;
    std::unordered_map<HKEY, TKeyHandle> FHandles;
    HKEY FNextHandle = 1;
    TRegKey FTree;
    std::string FLoadedFileName;
    TFileStamp FStamp;
    bool FCorrupt = false;
};

const TKeyHandle* TRegistryStore::FindHandle(HKEY AKey)
{
    static const auto RootHandles = [] {
        std::array<TKeyHandle, std::size(RootNames)> Handles;
        for (size_t I = 0; I < Handles.size(); ++I)
            Handles[I] = {{RootNames[I].Name}, KEY_ALL_ACCESS};
        return Handles;
    }();
    for (size_t I = 0; I < std::size(RootNames); ++I)
        if (RootNames[I].Key == AKey) return &RootHandles[I];
    const auto Found = FHandles.find(AKey);
    return Found == FHandles.end() ? nullptr : &Found->second;
}

TRegKey* TRegistryStore::Resolve(const std::vector<UnicodeString>& APath)
{
    TRegKey* Key = &FTree;
    for (size_t I = 0; Key && I < APath.size(); ++I)
        // The roots always exist.
        Key = I == 0 ? FTree.AddKey(APath[0]) : Key->FindKey(APath[I]);
    return Key;
}

void TRegistryStore::Sync(const std::string& AFileName)
{
    const int Handle = open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat Status
    {};
    const TFileStamp Stamp = Handle >= 0 && fstat(Handle, &Status) == 0 ? StampOf(Status) : TFileStamp();
    if (AFileName == FLoadedFileName && Stamp == FStamp) {
        if (Handle >= 0) close(Handle);
        return;
    }
    FTree = TRegKey();
    FCorrupt = false;
    FLoadedFileName = AFileName;
    FStamp = Stamp;
    if (Handle < 0) return;
    std::string Text;
    char Buffer[65536];
    for (ssize_t Count; (Count = read(Handle, Buffer, sizeof(Buffer))) != 0;) {
        if (Count < 0 && errno == EINTR) continue;
        if (Count < 0) break;
        Text.append(Buffer, size_t(Count));
    }
    close(Handle);
    try {
        KeyFromJson(TJson::parse(Text), FTree, 0);
    } catch (const std::exception&) {
        FTree = TRegKey();
        FCorrupt = true;
    }
}

bool TRegistryStore::Save(const std::string& AFileName)
{
    const std::string Text = KeyToJson(FTree).dump(1, '\t') + "\n";
    std::string TempName = AFileName + ".XXXXXX";
    const int Handle = mkostemp(TempName.data(), O_CLOEXEC);
    if (Handle < 0) return false;
    const bool Written = WriteAll(Handle, Text) && fsync(Handle) == 0;
    if (close(Handle) != 0 || !Written || rename(TempName.c_str(), AFileName.c_str()) != 0) {
        unlink(TempName.c_str());
        return false;
    }
    struct stat Status
    {};
    FStamp = stat(AFileName.c_str(), &Status) == 0 ? StampOf(Status) : TFileStamp();
    return true;
}

template <class TChange> LSTATUS TRegistryStore::Run(bool AWrites, TChange&& AChange)
{
    bool Changed = false;
    if (!AWrites) {
        Sync(UTF8Encode(RegistryStoreFileName()));
        return AChange(Changed);
    }
    const std::string FileName = UTF8Encode(RegistryStoreFileName());
    std::error_code Error;
    std::filesystem::create_directories(std::filesystem::path(FileName).parent_path(), Error);
    const TWriterLock Lock(FileName);
    if (!Lock.Held()) return ERROR_CANTWRITE;
    Sync(FileName);
    if (FCorrupt) return ERROR_REGISTRY_CORRUPT;
    const LSTATUS Status = AChange(Changed);
    if (!Changed || Save(FileName)) return Status;
    // The tree no longer matches the file: read it again at the next call.
    FLoadedFileName.clear();
    return ERROR_CANTWRITE;
}

LSTATUS TRegistryStore::Open(HKEY AKey, UnicodeStringView ASubKey, REGSAM AAccess, bool ACreate,
                             HKEY& AResult, Cardinal* ADisposition)
{
    AResult = 0;
    const std::lock_guard Guard(FLock);
    const TKeyHandle* Base = FindHandle(AKey);
    if (!Base) return ERROR_INVALID_HANDLE;
    TKeyHandle Handle{Base->Path, AAccess};
    const std::vector<UnicodeString> Steps = SplitPath(ASubKey);
    // The path holds the root; no deeper key exists.
    if (Base->Path.size() + Steps.size() > RegistryMaxKeyDepth + 1)
        return ACreate ? ERROR_BADKEY : ERROR_FILE_NOT_FOUND;
    auto Find = [&](bool& AChanged) -> LSTATUS {
        TRegKey* Key = Resolve(Base->Path);
        if (!Key) return ERROR_KEY_DELETED;
        bool Created = false;
        for (const UnicodeString& Step : Steps) {
            TRegKey* Next = Key->FindKey(Step);
            if (!Next) {
                if (!ACreate) return ERROR_FILE_NOT_FOUND;
                if (!(Base->Access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
                Next = Key->AddKey(Step);
                Created = true;
            }
            Key = Next;
            Handle.Path.push_back(Key->Name);
        }
        AChanged = Created;
        if (ADisposition) *ADisposition = Created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    };
    const LSTATUS Status = Run(ACreate, Find);
    if (Status != ERROR_SUCCESS) return Status;
    AResult = FNextHandle++;
    FHandles.emplace(AResult, std::move(Handle));
    return ERROR_SUCCESS;
}

LSTATUS TRegistryStore::Close(HKEY AKey)
{
    const std::lock_guard Guard(FLock);
    if (FHandles.erase(AKey) == 1) return ERROR_SUCCESS;
    return FindHandle(AKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

template <class TAction>
LSTATUS TRegistryStore::Access(HKEY AKey, REGSAM ARights, bool AWrites, TAction&& AAction)
{
    const std::lock_guard Guard(FLock);
    const TKeyHandle* Handle = FindHandle(AKey);
    if (!Handle) return ERROR_INVALID_HANDLE;
    if ((Handle->Access & ARights) != ARights) return ERROR_ACCESS_DENIED;
    return Run(AWrites, [&](bool& AChanged) -> LSTATUS {
        TRegKey* Key = Resolve(Handle->Path);
        return Key ? AAction(*Key, AChanged) : ERROR_KEY_DELETED;
    });
}

// Copies a name into a caller's buffer of ALength characters.
LSTATUS CopyName(const UnicodeString& AName, Char* ABuffer, Cardinal& ALength)
{
    if (!ABuffer || AName.size() + 1 > ALength) return ERROR_MORE_DATA;
    std::memcpy(ABuffer, AName.c_str(), (AName.size() + 1) * sizeof(Char));
    ALength = Cardinal(AName.size());
    return ERROR_SUCCESS;
}

LSTATUS CopyData(const TRegValue& AValue, Cardinal* AType, void* AData, Cardinal* ADataSize)
{
    if (AData && !ADataSize) return ERROR_INVALID_PARAMETER;
    if (AType) *AType = AValue.Type;
    if (!ADataSize) return ERROR_SUCCESS;
    const Cardinal Available = *ADataSize;
    *ADataSize = Cardinal(AValue.Data.size());
    if (!AData) return ERROR_SUCCESS;
    if (AValue.Data.size() > Available) return ERROR_MORE_DATA;
    if (!AValue.Data.empty()) std::memcpy(AData, AValue.Data.data(), AValue.Data.size());
    return ERROR_SUCCESS;
}

} // namespace

UnicodeString RegistryStoreFileName()
{
    return XDGConfigHome() + u"/OVIX/Registry.json";
}

// Keys

LSTATUS RegOpenKeyEx(HKEY AKey, UnicodeStringView ASubKey, Cardinal /*AOptions*/, REGSAM ADesired,
                     HKEY& AResult)
{
    return TRegistryStore::Instance().Open(AKey, ASubKey, ADesired, false, AResult, nullptr);
}

LSTATUS RegCreateKeyEx(HKEY AKey, UnicodeStringView ASubKey, Cardinal /*AOptions*/, REGSAM ADesired,
                       HKEY& AResult, Cardinal* ADisposition)
{
    return TRegistryStore::Instance().Open(AKey, ASubKey, ADesired, true, AResult, ADisposition);
}

LSTATUS RegCloseKey(HKEY AKey)
{
    return TRegistryStore::Instance().Close(AKey);
}

LSTATUS RegDeleteKey(HKEY AKey, UnicodeStringView ASubKey)
{
    const std::vector<UnicodeString> Steps = SplitPath(ASubKey);
    if (Steps.empty()) return ERROR_INVALID_PARAMETER;
    return TRegistryStore::Instance().Access(AKey, 0, true, [&](TRegKey& AKey, bool& AChanged) {
        TRegKey* Parent = &AKey;
        for (size_t I = 0; Parent && I + 1 < Steps.size(); ++I)
            Parent = Parent->FindKey(Steps[I]);
        TRegKey* Key = Parent ? Parent->FindKey(Steps.back()) : nullptr;
        if (!Key) return ERROR_FILE_NOT_FOUND;
        if (!Key->Keys.empty()) return ERROR_ACCESS_DENIED;
        std::erase_if(Parent->Keys, [Key](const auto& AItem) { return AItem.get() == Key; });
        AChanged = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryInfoKey(HKEY AKey, Cardinal* ASubKeys, Cardinal* AMaxSubKeyLength, Cardinal* AValues,
                        Cardinal* AMaxValueNameLength, Cardinal* AMaxValueLength)
{
    return TRegistryStore::Instance().Access(AKey, KEY_QUERY_VALUE, false, [&](TRegKey& AKey, bool&) {
        Cardinal MaxSubKey = 0, MaxName = 0, MaxData = 0;
        for (const auto& Key : AKey.Keys)
            MaxSubKey = std::max(MaxSubKey, Cardinal(Key->Name.size()));
        for (const TRegValue& Value : AKey.Values) {
            MaxName = std::max(MaxName, Cardinal(Value.Name.size()));
            MaxData = std::max(MaxData, Cardinal(Value.Data.size()));
        }
        if (ASubKeys) *ASubKeys = Cardinal(AKey.Keys.size());
        if (AMaxSubKeyLength) *AMaxSubKeyLength = MaxSubKey;
        if (AValues) *AValues = Cardinal(AKey.Values.size());
        if (AMaxValueNameLength) *AMaxValueNameLength = MaxName;
        if (AMaxValueLength) *AMaxValueLength = MaxData;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumKeyEx(HKEY AKey, Cardinal AIndex, Char* ABuffer, Cardinal& ALength)
{
    return TRegistryStore::Instance().Access(AKey, KEY_ENUMERATE_SUB_KEYS, false, [&](TRegKey& AKey, bool&) {
        if (AIndex >= AKey.Keys.size()) return ERROR_NO_MORE_ITEMS;
        return CopyName(AKey.Keys[AIndex]->Name, ABuffer, ALength);
    });
}

// Values

LSTATUS RegQueryValueEx(HKEY AKey, UnicodeStringView AValueName, Cardinal* AType, void* AData,
                        Cardinal* ADataSize)
{
    return TRegistryStore::Instance().Access(AKey, KEY_QUERY_VALUE, false, [&](TRegKey& AKey, bool&) {
        const TRegValue* Value = AKey.FindValue(AValueName);
        return Value ? CopyData(*Value, AType, AData, ADataSize) : ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS RegSetValueEx(HKEY AKey, UnicodeStringView AValueName, Cardinal AType, const void* AData,
                      Cardinal ADataSize)
{
    if (!AData && ADataSize > 0) return ERROR_INVALID_PARAMETER;
    return TRegistryStore::Instance().Access(AKey, KEY_SET_VALUE, true, [&](TRegKey& AKey, bool& AChanged) {
        TRegValue* Value = AKey.FindValue(AValueName);
        if (!Value) Value = &AKey.Values.emplace_back(TRegValue{UnicodeString(AValueName), REG_NONE, {}});
        Value->Type = AType;
        const Byte* Data = static_cast<const Byte*>(AData);
        Value->Data.assign(Data, Data + ADataSize);
        AChanged = true;
        return ERROR_SUCCESS;
    });
}
