#pragma once

// The single entry through which skins are loaded: skin formats and version converters in two global
// registries, the package record that locates skin files, and TVOZSkinManager, which picks a format by
// the first five bytes of a stream, lets it fill a TVOZSkin and raises the skin version by version.
//
// Formats and converters are class references: a format is a stateless descriptor (TVOZSkinFormat::Of<F>),
// a converter class a record of its versions and its constructor (TVOZSkinConverter::Of<C>). Format units
// append theirs to the registries in their static initializers, in registration order.

#include "VOZ.Types.h"
#include "ZOL.Classes.h"
#include "ZOL.Generics.Collections.h"

#include "RTL.Streams.h"

class TVOZSkin;
class TVOZSkinDetails;
class TZOLIniFile;

// ---- Exceptions ----

// "Stream is nil", "Skin and Details are nil".
RTL_DECLARE_EXCEPTION(EVOZInvalidArgument, EVOZException);
RTL_DECLARE_EXCEPTION(EVOZStreamCorrupted, EVOZException);
RTL_DECLARE_EXCEPTION(EVOZInvalidFormat, EVOZException);
RTL_DECLARE_EXCEPTION(EVOZUnsupportedCompression, EVOZException);
RTL_DECLARE_EXCEPTION(EVOZUnsupportedVersion, EVOZException);

// "Binary stream has been corrupted".
[[noreturn]] void voRaiseStreamCorrupted();
// "Unsupported skin version. v6.1 are required to use it" for 601.
[[noreturn]] void voRaiseUnsupportedVersion(Integer AVersion);

// ---- Formats ----

// Four ASCII characters, compared as one 32-bit number, and a version byte; the first five bytes of a
// skin file.
struct TVOZSkinFormatSignature
{
    Cardinal Signature = 0;
    Byte Version = 0;

    [[nodiscard]] static TVOZSkinFormatSignature Make(const char (&AChars)[5], Byte AVersion);
    // "JUX6 v0".
    [[nodiscard]] UnicodeString ToString() const;
    // Raises EReadError when fewer than five bytes remain.
    void Read(TStream* AStream);
    void Write(TStream* AStream) const;
    friend bool operator==(const TVOZSkinFormatSignature&, const TVOZSkinFormatSignature&) = default;
};

class TVOZSkinFormat;
using TVOZSkinFormatClass = const TVOZSkinFormat*;

using TVOZSkinProgressEvent = TZOLProgressEvent;

class TVOZSkinFormat : public TObject
{
    RTL_CLASS(TVOZSkinFormat, TObject)
public:
    // The one descriptor of format class F.
    template <class F> [[nodiscard]] static TVOZSkinFormatClass Of()
    {
        static const F Instance;
        return &Instance;
    }

    // With its dot: ".jux6".
    [[nodiscard]] virtual UnicodeString GetExt() const = 0;
    [[nodiscard]] virtual TVOZSkinFormatSignature GetSignature() const = 0;
    // Reads the skin from the stream, which stands just after the signature: details, version and files.
    virtual void Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const = 0;
    // Only the details and the version. This one loads the whole skin into a temporary one.
    virtual void LoadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const;
    // Writes the skin, signature first, from the stream's position. This one raises
    // ENotSupportedException "<class name>.Save".
    virtual void Save(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress) const;

protected:
    TVOZSkinFormat() = default;
    // ENotSupportedException with the class name, "." and the operation.
    [[noreturn]] void RaiseNotSupported(UnicodeStringView AOperation) const;
};

// ---- Converters ----

class TVOZSkinConverter;

// The class-level side of a converter: the version it accepts, the version it leaves and its constructor.
struct TVOZSkinConverterInfo
{
    Integer SourceVersion;
    Integer TargetVersion;
    TVOZSkinConverter* (*Create)(TVOZSkin* ASkin);
};
using TVOZSkinConverterClass = const TVOZSkinConverterInfo*;

// Made for one skin, run once and freed. A converter class C declares static SourceVersion() and
// TargetVersion().
class TVOZSkinConverter : public TObject
{
    RTL_CLASS(TVOZSkinConverter, TObject)
public:
    explicit TVOZSkinConverter(TVOZSkin* ASkin) : FSkin(ASkin) {}

    template <class C> [[nodiscard]] static TVOZSkinConverterClass Of()
    {
        static const TVOZSkinConverterInfo Info{
            C::SourceVersion(), C::TargetVersion(),
            [](TVOZSkin* ASkin) -> TVOZSkinConverter* { return C::Create(ASkin); }};
        return &Info;
    }

    // Changes the skin in place.
    virtual void Convert() = 0;

    [[nodiscard]] TVOZSkin* Skin() const noexcept { return FSkin; }

private:
    TVOZSkin* FSkin;
};

using TVOZSkinFormatList = TZOLListOf<TVOZSkinFormatClass>;
using TVOZSkinConverterList = TZOLListOf<TVOZSkinConverterClass>;

// The global registries, made on first use and freed when the program ends.
[[nodiscard]] TVOZSkinFormatList* VOZSkinFormats();
[[nodiscard]] TVOZSkinConverterList* VOZSkinConverters();

// ---- Skin folders ----

// The player core's skin folders with trailing delimiters: the profile's and the program's own. The core
// sets them when it starts; until then they are the "Skins" folder of the profile and the one beside the
// program.
struct TVOZSkinFolders
{
    UnicodeString Profile;
    UnicodeString Program;
};
[[nodiscard]] TVOZSkinFolders& VOZSkinFolders();

// ---- Packages ----

// A skin package by its file name (with extension, without folder); the empty name is the built-in
// default skin.
class TVOZSkinPackage
{
public:
    TVOZSkinPackage() = default;
    // The name part of the path; the path is remembered when it differs from it.
    explicit TVOZSkinPackage(const UnicodeString& AFileName);
    [[nodiscard]] static TVOZSkinPackage Default() { return {}; }

    // The file names compared ignoring case.
    friend bool operator==(const TVOZSkinPackage& A, const TVOZSkinPackage& B);

    [[nodiscard]] bool IsDefault() const noexcept { return FileName.empty(); }
    // The last-write time of the file as a DOS date-time; a rewritten file gives another value.
    [[nodiscard]] Integer GetHashCode() const;
    // "Default", else the file name without its extension.
    [[nodiscard]] UnicodeString GetDisplayName() const;
    // Empty for the default package; else FullPath when known, else the file in the profile's skin
    // folder when it exists there, else the one in the program's skin folder. The answer is remembered.
    [[nodiscard]] UnicodeString GetFullPath() const;
    // True for the default package.
    [[nodiscard]] bool Exists() const;
    // A new stream that the caller owns: for the default package the program's resource "SKIN" (RCDATA),
    // nil when it has none; else the file opened for reading, shared with readers and writers.
    [[nodiscard]] TStream* OpenStream() const;
    // The profile's skin folder, the file name and ".bak".
    [[nodiscard]] UnicodeString GetBackupFileName() const;
    // The profile's skin folder, the display name and ".ini".
    [[nodiscard]] UnicodeString GetConfigFileName() const;
    // The skin's own settings file; the caller owns it.
    [[nodiscard]] TZOLIniFile* CreateConfig() const;

    UnicodeString FileName;
    mutable UnicodeString FullPath;
};

// ---- Manager ----

class TVOZSkinManager
{
public:
    TVOZSkinManager() = delete;

    // Reads the signature, picks the format and lets it fill the skin, or, without a skin, only the
    // details. Raises EVOZInvalidArgument without a stream or without both, EVOZInvalidFormat for an
    // unknown signature; a format's exceptions pass through and leave the skin partly filled.
    static void Load(TStream* AStream, TVOZSkin* ASkin, TVOZSkinDetails* ADetails,
                     const TVOZSkinProgressEvent& AProgress);
    static void Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress = nullptr);
    static void LoadFromFile(const UnicodeString& AFileName, TVOZSkin* ASkin,
                             const TVOZSkinProgressEvent& AProgress = nullptr);
    static void Load(const TVOZSkinPackage& APackage, TVOZSkin* ASkin,
                     const TVOZSkinProgressEvent& AProgress = nullptr);

    [[nodiscard]] static bool FindFormat(const TVOZSkinFormatSignature& ASignature,
                                         TVOZSkinFormatClass& AFormat);
    [[nodiscard]] static bool FindConverter(Integer ASourceVersion, TVOZSkinConverterClass& AConverter);

    // Runs the registered converters from the skin's version on, one step at a time, until the target
    // or a version without a converter; the skin keeps the version reached. Never raises for a missing
    // step: the answer tells whether the target was reached.
    static bool Convert(Integer ATargetVersion, TVOZSkin* ASkin);

    // Re-saves a converted package in the profile's skin folder in the format, moving the old file to its
    // backup name; the package then names the new file. False for the default package or when the old
    // file cannot be moved (nothing changes then). The new file is written completely before the old one
    // moves.
    static bool SaveAs(TVOZSkinPackage& APackage, TVOZSkin* ASkin, TVOZSkinFormatClass AFormat);

    // The empty name is the default package. Else the name with each format's extension, first in the
    // profile's skin folder, then in the program's; false and the default package when none exists.
    static bool FindPackage(const UnicodeString& AName, TVOZSkinPackage& APackage);
    static bool FindFile(const UnicodeString& AFileName, TVOZSkinPackage& APackage);

    // "*.jux6;*.jux5;": every registered extension once, in registration order.
    [[nodiscard]] static UnicodeString GetFileMasks();
};
