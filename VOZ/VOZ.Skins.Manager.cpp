/*
 * Finds skin packages on disk, reads them through the format whose signature opens the stream,
 * raises them to a wanted version and re-saves them. The loading overloads all end in the
 * four-argument Load, which reads the signature, asks FindFormat for a descriptor and hands it the
 * rest of the stream. Convert then works on the skin in memory, and SaveAs writes it out and swaps
 * the files. The two registries and the folder record are process-wide state: a format or
 * converter must be registered before a load or a conversion can find it.
 */
#include "VOZ.Skins.Manager.h"

#include "VOZ.Skins.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "OS.XDG.h"
#include "RTL.Resources.h"

#include <memory>

RTL_DEFINE_CLASS(TVOZSkinFormat);
RTL_DEFINE_CLASS(TVOZSkinConverter);

// ---- Exceptions ----

void voRaiseStreamCorrupted()
{
    throw EVOZStreamCorrupted(u"Binary stream has been corrupted");
}

void voRaiseUnsupportedVersion(Integer AVersion)
{
    // The minor part is not padded: 601 prints as v6.1 and 610 as v6.10.
    throw EVOZUnsupportedVersion(u"Unsupported skin version. v%d.%d are required to use it",
                                 {AVersion / 100, AVersion % 100});
}

// ---- TVOZSkinFormatSignature ----

TVOZSkinFormatSignature TVOZSkinFormatSignature::Make(const char (&AChars)[5], Byte AVersion)
{
    // The first character goes into the lowest byte, whatever the machine's byte order, so "JUXJ"
    // becomes 0x4A58554A. The Byte casts keep a character above 127 from spreading its sign bit
    // over the higher bytes.
    return {Cardinal(Byte(AChars[0])) | Cardinal(Byte(AChars[1])) << 8 | Cardinal(Byte(AChars[2])) << 16 |
                Cardinal(Byte(AChars[3])) << 24,
            AVersion};
}

UnicodeString TVOZSkinFormatSignature::ToString() const
{
    UnicodeString Chars(4, u'\0');
    // Takes the bytes lowest first, the reverse of Make, so the characters come out in file order.
    for (int I = 0; I < 4; ++I)
        Chars[size_t(I)] = Char(Byte(Signature >> (8 * I)));
    return Format(u"%s v%d", {Chars, Integer(Version)});
}

void TVOZSkinFormatSignature::Read(TStream* AStream)
{
    Byte Bytes[5];
    // All five bytes arrive before either field is set, so a short stream raises and leaves the
    // record as it was.
    AStream->ReadBuffer(Bytes, 5);
    Signature =
        Cardinal(Bytes[0]) | Cardinal(Bytes[1]) << 8 | Cardinal(Bytes[2]) << 16 | Cardinal(Bytes[3]) << 24;
    Version = Bytes[4];
}

void TVOZSkinFormatSignature::Write(TStream* AStream) const
{
    // Laid out byte by byte, so neither the record's padding nor the machine's byte order reaches
    // the file.
    const Byte Bytes[5] = {Byte(Signature), Byte(Signature >> 8), Byte(Signature >> 16),
                           Byte(Signature >> 24), Version};
    AStream->WriteBuffer(Bytes, 5);
}

// ---- TVOZSkinFormat ----

void TVOZSkinFormat::LoadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    // The details are assigned only after the whole load has succeeded; a format that raises
    // leaves ADetails untouched.
    Load(AStream, Skin.get(), nullptr);
    ADetails->Assign(Skin->Details());
}

void TVOZSkinFormat::Save(TStream*, TVOZSkin*, const TVOZSkinProgressEvent&) const
{
    RaiseNotSupported(u"Save");
}

void TVOZSkinFormat::RaiseNotSupported(UnicodeStringView AOperation) const
{
    throw ENotSupportedException(ClassName() + u"." + UnicodeString(AOperation));
}

// ---- Registries ----

TVOZSkinFormatList* VOZSkinFormats()
{
    // A local static is built by the first call, so a static initializer in another unit can
    // register its format whatever order the units start in.
    static const std::unique_ptr<TVOZSkinFormatList> List(TVOZSkinFormatList::Create());
    return List.get();
}

TVOZSkinConverterList* VOZSkinConverters()
{
    static const std::unique_ptr<TVOZSkinConverterList> List(TVOZSkinConverterList::Create());
    return List.get();
}

TVOZSkinFolders& VOZSkinFolders()
{
    // File names are appended to these paths as they stand, so a folder set without its trailing
    // delimiter would give wrong paths.
    static TVOZSkinFolders Folders{XDGConfigHome() + u"/OVIX/Skins/", zoSelfPath() + u"Skins/"};
    return Folders;
}

// ---- TVOZSkinPackage ----

TVOZSkinPackage::TVOZSkinPackage(const UnicodeString& AFileName) : FileName(zoExtractFileName(AFileName))
{
    // A bare name leaves FullPath empty, which makes GetFullPath search the skin folders.
    // "/a/Blue.jux6" keeps both the name "Blue.jux6" and the path, and is never searched for.
    if (AFileName != FileName) FullPath = AFileName;
}

bool operator==(const TVOZSkinPackage& A, const TVOZSkinPackage& B)
{
    // The folder plays no part: files of the same name in the profile's and the program's folder
    // count as the same package.
    return zoSameText(A.FileName, B.FileName);
}

Integer TVOZSkinPackage::GetHashCode() const
{
    return Integer(zoFileAge(GetFullPath()));
}

UnicodeString TVOZSkinPackage::GetDisplayName() const
{
    return IsDefault() ? UnicodeString(u"Default") : zoExtractFileNameWithoutExt(FileName);
}

UnicodeString TVOZSkinPackage::GetFullPath() const
{
    if (IsDefault()) return {};
    if (FullPath.empty()) {
        const UnicodeString InProfile = VOZSkinFolders().Profile + FileName;
        // A file in the profile hides one of the same name beside the program. The program path is
        // the fallback and is not tested here, so it may name a file that does not exist. Once
        // remembered, the path is not searched for again, even if a file appears in the profile
        // later.
        FullPath = zoFileExists(InProfile) ? InProfile : VOZSkinFolders().Program + FileName;
    }
    return FullPath;
}

bool TVOZSkinPackage::Exists() const
{
    return IsDefault() || zoFileExists(GetFullPath());
}

TStream* TVOZSkinPackage::OpenStream() const
{
    // Without the resource the result is nil, which Load turns into EVOZInvalidArgument.
    if (IsDefault())
        return ResourceExists(u"SKIN", RT_RCDATA) ? TResourceStream::Create(u"SKIN", RT_RCDATA) : nullptr;
    return TZOLBufferedFileStream::Create(GetFullPath(), fmOpenRead | fmShareDenyNone);
}

UnicodeString TVOZSkinPackage::GetBackupFileName() const
{
    // Keeps the old extension, so Blue.jux5 becomes Blue.jux5.bak, and goes to the profile even
    // for a package from the program's folder.
    return VOZSkinFolders().Profile + FileName + u".bak";
}

UnicodeString TVOZSkinPackage::GetConfigFileName() const
{
    // Built from the name without its extension, so the settings survive a re-save in another
    // format: Blue.jux5 and Blue.jux6 both use Blue.ini.
    return VOZSkinFolders().Profile + GetDisplayName() + u".ini";
}

TZOLIniFile* TVOZSkinPackage::CreateConfig() const
{
    return TZOLIniFile::Create(GetConfigFileName());
}

// ---- TVOZSkinManager ----

void TVOZSkinManager::Load(TStream* AStream, TVOZSkin* ASkin, TVOZSkinDetails* ADetails,
                           const TVOZSkinProgressEvent& AProgress)
{
    if (!AStream) throw EVOZInvalidArgument(u"Stream is nil");
    if (!ASkin && !ADetails) throw EVOZInvalidArgument(u"Skin and Details are nil");
    TVOZSkinFormatSignature Signature;
    // Leaves the stream just after the signature, where a format's Load expects it.
    Signature.Read(AStream);
    TVOZSkinFormatClass Format;
    if (!FindFormat(Signature, Format))
        throw EVOZInvalidFormat(u"%s is invalid skin format", {Signature.ToString()});
    if (!ASkin) {
        Format->LoadDetails(AStream, ADetails);
        return;
    }
    Format->Load(AStream, ASkin, AProgress);
    if (ADetails) ADetails->Assign(ASkin->Details());
}

void TVOZSkinManager::Load(TStream* AStream, TVOZSkin* ASkin, const TVOZSkinProgressEvent& AProgress)
{
    Load(AStream, ASkin, nullptr, AProgress);
}

void TVOZSkinManager::LoadFromFile(const UnicodeString& AFileName, TVOZSkin* ASkin,
                                   const TVOZSkinProgressEvent& AProgress)
{
    const std::unique_ptr<TStream> Stream(
        TZOLBufferedFileStream::Create(AFileName, fmOpenRead | fmShareDenyNone));
    Load(Stream.get(), ASkin, AProgress);
}

void TVOZSkinManager::Load(const TVOZSkinPackage& APackage, TVOZSkin* ASkin,
                           const TVOZSkinProgressEvent& AProgress)
{
    const std::unique_ptr<TStream> Stream(APackage.OpenStream());
    Load(Stream.get(), ASkin, AProgress);
}

bool TVOZSkinManager::FindFormat(const TVOZSkinFormatSignature& ASignature, TVOZSkinFormatClass& AFormat)
{
    // Characters and version byte must both match, and the first registered match wins.
    for (const TVOZSkinFormatClass Format : *VOZSkinFormats())
        if (Format->GetSignature() == ASignature) {
            AFormat = Format;
            return true;
        }
    AFormat = nullptr;
    return false;
}

bool TVOZSkinManager::FindConverter(Integer ASourceVersion, TVOZSkinConverterClass& AConverter)
{
    for (const TVOZSkinConverterClass Converter : *VOZSkinConverters())
        if (Converter->SourceVersion == ASourceVersion) {
            AConverter = Converter;
            return true;
        }
    AConverter = nullptr;
    return false;
}

bool TVOZSkinManager::Convert(Integer ATargetVersion, TVOZSkin* ASkin)
{
    Integer Version = ASkin->Details()->Version.Version;
    TVOZSkinConverterClass Step;
    // Each step starts at the version the previous one left. With steps 304 to 350 and 350 to 600,
    // a skin at 304 takes two rounds to reach 600; without the second it stops at 350 and the
    // answer is false. Registered steps must not form a circle that misses the target, or the loop
    // would not end.
    while (Version != ATargetVersion && FindConverter(Version, Step)) {
        const std::unique_ptr<TVOZSkinConverter> Converter(Step->Create(ASkin));
        Converter->Convert();
        Version = Step->TargetVersion;
    }
    // Stored once after the loop, replacing whatever version a converter may have set itself. When
    // a converter raises, this line is not reached.
    ASkin->Details()->Version.Version = Word(Version);
    return Version == ATargetVersion;
}

namespace {

// Writes the new file under a temporary name beside it; the caller moves it into place. Nothing is left
// behind when writing fails.
UnicodeString SaveToTemporaryFile(const UnicodeString& AFileName, TVOZSkin* ASkin,
                                  TVOZSkinFormatClass AFormat)
{
    (void)zoForceFileDirectories(AFileName);
    // The temporary file shares the target's folder, so moving it into place later need not cross
    // file systems.
    const UnicodeString TemporaryName = zoMakeUniqueFileName(AFileName + u".tmp");
    std::unique_ptr<TZOLBufferedFileStream> Stream(TZOLBufferedFileStream::Create(TemporaryName, fmCreate));
    try {
        AFormat->Save(Stream.get(), ASkin, nullptr);
        // Flushing and closing inside the try block lets a late write error, such as a full disk,
        // take the same cleanup path as an error in Save.
        Stream->FlushBuffer();
        Stream.reset();
    } catch (...) {
        // The file is closed before it is deleted. A second error while closing is swallowed so
        // that the rethrow below passes on the first one.
        try {
            Stream.reset();
        } catch (...) {
        }
        zoDeleteFile(TemporaryName);
        throw;
    }
    return TemporaryName;
}

} // namespace

bool TVOZSkinManager::SaveAs(TVOZSkinPackage& APackage, TVOZSkin* ASkin, TVOZSkinFormatClass AFormat)
{
    if (APackage.IsDefault()) return false;
    // The new file lands in the profile even when the old one came from the program's folder.
    const UnicodeString NewPath = VOZSkinFolders().Profile + APackage.GetDisplayName() + AFormat->GetExt();
    const UnicodeString TemporaryName = SaveToTemporaryFile(NewPath, ASkin, AFormat);
    // An earlier backup gives way, so that a package converted again still gets one.
    const UnicodeString OldPath = APackage.GetFullPath();
    const UnicodeString Backup = APackage.GetBackupFileName();
    // The old file moves first, which also frees its name when the new path is the same. If it
    // cannot move, only the temporary file has to go.
    if (!zoReplaceFile(OldPath, Backup)) {
        zoDeleteFile(TemporaryName);
        return false;
    }
    // When the new file cannot take its place, the old one is moved back from the backup.
    if (!zoReplaceFile(TemporaryName, NewPath)) {
        zoDeleteFile(TemporaryName);
        (void)zoMoveFile(Backup, OldPath);
        return false;
    }
    // Made anew from the path, so the remembered FullPath no longer names the file that moved
    // away. Failures leave APackage as it was.
    APackage = TVOZSkinPackage(NewPath);
    return true;
}

bool TVOZSkinManager::FindPackage(const UnicodeString& AName, TVOZSkinPackage& APackage)
{
    APackage = TVOZSkinPackage::Default();
    if (AName.empty()) return true;
    // The folder outranks the format: Blue.jux5 in the profile is found before Blue.jux6 beside
    // the program. Within a folder registration order decides.
    for (const UnicodeString& Folder : {VOZSkinFolders().Profile, VOZSkinFolders().Program})
        for (const TVOZSkinFormatClass Format : *VOZSkinFormats()) {
            const UnicodeString Candidate = Folder + AName + Format->GetExt();
            if (zoFileExists(Candidate)) {
                APackage = TVOZSkinPackage(Candidate);
                return true;
            }
        }
    return false;
}

bool TVOZSkinManager::FindFile(const UnicodeString& AFileName, TVOZSkinPackage& APackage)
{
    // The path is tested as given; the skin folders are not searched.
    const bool Found = zoFileExists(AFileName);
    APackage = Found ? TVOZSkinPackage(AFileName) : TVOZSkinPackage::Default();
    return Found;
}

UnicodeString TVOZSkinManager::GetFileMasks()
{
    UnicodeString Masks;
    for (const TVOZSkinFormatClass Format : *VOZSkinFormats()) {
        const UnicodeString Mask = u"*" + Format->GetExt() + u";";
        // Several formats may share an extension, so it is added only when the masks gathered so
        // far do not match it yet.
        if (!zoIsOurFile(Masks, Format->GetExt())) Masks += Mask;
    }
    return Masks;
}
