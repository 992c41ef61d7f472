/*
 * Reads and writes skin projects, whose signatures share the letters JUXJ and differ in the
 * version byte, 6 down to 1. Load of version 6 is a fixed sequence: target version, stored CRC, a
 * checksum pass over the rest, then details and files. The other classes replace single steps of
 * it where their layout differs. Details always come before files, and version 1 relies on this,
 * because it has no details block and fills the details from the files it has just read. Progress
 * runs in two equal stages, one for the checksum and one for the content.
 */
#include "VOZ.Skins.Projects.h"

#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.h"
#include "ZOL.Hashes.h"
#include "ZOL.Utils.Streams.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXSEProjectFormatJUX6);
RTL_REGISTER_CLASS(TOVIXSEProjectFormatJUX5);
RTL_REGISTER_CLASS(TOVIXSEProjectFormatJUX4);
RTL_REGISTER_CLASS(TOVIXSEProjectFormatJUX3v3);
RTL_REGISTER_CLASS(TOVIXSEProjectFormatJUX3v2);
RTL_REGISTER_CLASS(TOVIXSEProjectFormatJUX3v1);
RTL_REGISTER_CLASS(TOVIXSEProjectFormat);

namespace {

// Both bounds are accepted: ReadTargetVersion lets 211 and 600 through and refuses 210 and 601.
constexpr Word OldestSkinVersion = 211;
constexpr Word CurrentSkinVersion = 600;
constexpr Cardinal MaxDetailsLength = 262140;
// The smallest file entry of versions 1 to 4: an empty name and a size.
constexpr Int64 MinNamedEntrySize = 2 + 4;

// Feeds a stage of the calculator from a progress event.
class TStageProgress
{
public:
    explicit TStageProgress(TZOLProgressCalculator* ACalculator) : FCalculator(ACalculator) {}

    // The event points to this object, so the object must outlive the call that receives the
    // event.
    [[nodiscard]] TZOLProgressEvent Event() { return TZOLProgressEvent(this, &TStageProgress::Report); }

private:
    void Report(TObject*, float AProgress) { FCalculator->SetStageProgress(AProgress); }

    TZOLProgressCalculator* FCalculator;
};

// Two stages of equal weight, begun.
std::unique_ptr<TZOLProgressCalculator> CreateCalculator(const TVOZSkinProgressEvent& AProgress)
{
    std::unique_ptr<TZOLProgressCalculator> Calculator(TZOLProgressCalculator::Create(AProgress));
    // With equal weights, the end of the first stage is half of the whole.
    Calculator->AddStage(1);
    Calculator->AddStage(1);
    Calculator->BeginProcess();
    return Calculator;
}

// Of everything from the stream's position to its end.
Cardinal CalculateCRC(TStream* AStream, TZOLProgressCalculator* ACalculator)
{
    TStageProgress Stage(ACalculator);
    TZOLHashState State;
    TZOLHashCRC32::Initialize(State);
    // Leaves the stream at its end, so both callers have to set the position again before they go
    // on.
    TZOLHash::Update<TZOLHashCRC32>(State, AStream, Stage.Event());
    return Cardinal(TZOLHashCRC32::Finalize(State).AsUInt64());
}

} // namespace

// ---- TOVIXSEProjectFormatJUX6 ----

TVOZSkinFormatSignature TOVIXSEProjectFormatJUX6::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXJ", 6);
}

void TOVIXSEProjectFormatJUX6::Load(TStream* AStream, TVOZSkin* ASkin,
                                    const TVOZSkinProgressEvent& AProgress) const
{
    const std::unique_ptr<TZOLProgressCalculator> Calculator = CreateCalculator(AProgress);
    // Comes first so that an unsupported version is refused before the whole stream is read for
    // the checksum.
    ASkin->Details()->Version = ReadTargetVersion(AStream);
    const Cardinal StoredCRC = TVOZSkinStreamHelper::ReadCardinal(AStream);
    const Int64 Start = AStream->GetPosition();
    // Checked before anything is parsed, so a damaged project changes nothing in the skin but its
    // version. The checksum covers the details and files, not the signature, the version or
    // itself.
    if (CalculateCRC(AStream, Calculator.get()) != StoredCRC) throw Exception(u"CRC32 not matchs");
    Calculator->NextStage();
    // The checksum pass has used up the stream; the content is now read from the same bytes.
    AStream->SetPosition(Start);
    ReadDetails(AStream, ASkin->Details());
    ReadFiles(AStream, ASkin, Calculator.get());
    Calculator->EndProcess();
}

void TOVIXSEProjectFormatJUX6::LoadDetails(TStream*, TVOZSkinDetails*) const
{
    // TVOZSkinManager::Load without a skin ends here for this format, so a caller that wants the
    // details has to load the whole skin.
    RaiseNotSupported(u"LoadDetails");
}

void TOVIXSEProjectFormatJUX6::Save(TStream* AStream, TVOZSkin* ASkin,
                                    const TVOZSkinProgressEvent& AProgress) const
{
    const std::unique_ptr<TZOLProgressCalculator> Calculator = CreateCalculator(AProgress);
    GetSignature().Write(AStream);
    TVOZSkinStreamHelper::WriteCardinal(AStream, ASkin->Details()->Version.ToCardinal());
    const Int64 CRCPosition = AStream->GetPosition();
    // Holds the place of the checksum, which is known only once the content behind it is written.
    // The stream must therefore allow seeking and reading back.
    TVOZSkinStreamHelper::WriteCardinal(AStream, 0);
    WriteDetails(AStream, ASkin->Details());
    TStageProgress Stage(Calculator.get());
    ASkin->Files()->SaveToStream(AStream, Stage.Event());

    Calculator->NextStage();
    // Skips the four bytes of the checksum itself. In a save from position 0 the signature takes 5
    // bytes and the version 4, so the checksum stands at 9 and the covered content starts at 13.
    AStream->SetPosition(CRCPosition + 4);
    const Cardinal CRC = CalculateCRC(AStream, Calculator.get());
    AStream->SetPosition(CRCPosition);
    TVOZSkinStreamHelper::WriteCardinal(AStream, CRC);
    // Writing the checksum left the position in the middle of the project; the caller gets the
    // stream back behind it.
    AStream->Seek(0, TSeekOrigin::soEnd);
    Calculator->EndProcess();
}

void TOVIXSEProjectFormatJUX6::ReadFiles(TStream* AStream, TVOZSkin* ASkin,
                                         TZOLProgressCalculator* AProgress) const
{
    TStageProgress Stage(AProgress);
    ASkin->Files()->LoadFromStream(AStream, Stage.Event());
}

void TOVIXSEProjectFormatJUX6::ReadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const
{
    ADetails->LoadFromStream(AStream);
}

void TOVIXSEProjectFormatJUX6::WriteDetails(TStream* AStream, TVOZSkinDetails* ADetails) const
{
    ADetails->SaveToStream(AStream);
}

TVOZSkinVersion TOVIXSEProjectFormatJUX6::ReadTargetVersion(TStream* AStream) const
{
    const TVOZSkinVersion Version =
        TVOZSkinVersion::FromCardinal(TVOZSkinStreamHelper::ReadCardinal(AStream));
    // Newer than this engine: 601 raises the message that asks for v6.1.
    if (Version.Version > CurrentSkinVersion) voRaiseUnsupportedVersion(Version.Version);
    if (Version.Version < OldestSkinVersion)
        throw EVOZException(u"The project's skin version %d is older than any skin engine",
                            {Integer(Version.Version)});
    return Version;
}

// ---- TOVIXSEProjectFormatJUX5 ----

TVOZSkinFormatSignature TOVIXSEProjectFormatJUX5::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXJ", 5);
}

// ---- TOVIXSEProjectFormatJUX4 ----

TVOZSkinFormatSignature TOVIXSEProjectFormatJUX4::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXJ", 4);
}

void TOVIXSEProjectFormatJUX4::Save(TStream*, TVOZSkin*, const TVOZSkinProgressEvent&) const
{
    RaiseNotSupported(u"Save");
}

void TOVIXSEProjectFormatJUX4::ReadFiles(TStream* AStream, TVOZSkin* ASkin,
                                         TZOLProgressCalculator* AProgress) const
{
    TVOZSkinFiles* Files = ASkin->Files();
    // The entries are added one by one, so files from an earlier load would otherwise stay among
    // them.
    Files->Clear();
    const Cardinal Count = TVOZSkinStreamHelper::ReadCardinal(AStream);
    // The count comes from the file and is held against the bytes left before the loop starts:
    // 1000 entries need at least 6000. The product is formed in 64 bits, so a count of
    // 1,000,000,000 gives 6,000,000,000 and does not wrap.
    StreamCheckRemaining(AStream, Int64(Count) * MinNamedEntrySize);
    TStageProgress Stage(AProgress);
    for (Cardinal I = 0; I < Count; ++I) {
        const UnicodeString FileName = StreamReadWideStringWithLength(AStream);
        // The name is checked before its data is read, so a refused name never enters the list.
        TVOZSkinFiles::CheckFileName(FileName);
        const Cardinal Size = TVOZSkinStreamHelper::ReadCardinal(AStream);
        // Add has to consume exactly Size bytes, since the next entry's name follows directly.
        Files->Add(FileName, AStream, Size);
        voReportFileProgress(Stage.Event(), Integer(I), Integer(Count));
    }
}

void TOVIXSEProjectFormatJUX4::ReadDetails(TStream* AStream, TVOZSkinDetails* ADetails) const
{
    const Cardinal Length = TVOZSkinStreamHelper::ReadCardinal(AStream);
    // Accepts 1 to 262139; a length of 0 or 262140 raises before any block is allocated.
    if (Length < 1 || Length >= MaxDetailsLength) throw Exception(u"TVOZSkinFormatJUX4.DetailsLoad fails");
    // The details are read from a block of their own, so they cannot run into the file entries,
    // and the main stream stands at the first entry however much of the block was used.
    const std::unique_ptr<TMemoryStream> Block(StreamCreateMemoryStream(AStream, Length));
    ADetails->LoadFromStream(Block.get());
}

// ---- TOVIXSEProjectFormatJUX3v3 ----

TVOZSkinFormatSignature TOVIXSEProjectFormatJUX3v3::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXJ", 3);
}

// ---- TOVIXSEProjectFormatJUX3v2 ----

TVOZSkinFormatSignature TOVIXSEProjectFormatJUX3v2::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXJ", 2);
}

TVOZSkinVersion TOVIXSEProjectFormatJUX3v2::ReadTargetVersion(TStream*) const
{
    // This layout stores no version: nothing is read, and the checksum follows the signature
    // directly.
    return {350, 0};
}

// ---- TOVIXSEProjectFormatJUX3v1 ----

TVOZSkinFormatSignature TOVIXSEProjectFormatJUX3v1::GetSignature() const
{
    return TVOZSkinFormatSignature::Make("JUXJ", 1);
}

void TOVIXSEProjectFormatJUX3v1::ReadFiles(TStream* AStream, TVOZSkin* ASkin,
                                           TZOLProgressCalculator* AProgress) const
{
    inherited::ReadFiles(AStream, ASkin, AProgress);
    // Needs the files in place, so it runs after they are read.
    voLoadLegacyDetailsFromFiles(ASkin);
}

// Left empty on purpose of the layout: reading anything here would swallow the start of the file
// entries.
void TOVIXSEProjectFormatJUX3v1::ReadDetails(TStream*, TVOZSkinDetails*) const {}

TVOZSkinVersion TOVIXSEProjectFormatJUX3v1::ReadTargetVersion(TStream*) const
{
    // Fixed for this layout, as nothing in the stream tells the version; the stream is not moved.
    return {304, 0};
}

// ---- Legacy details ----

void voLoadLegacyDetailsFromFiles(TVOZSkin* ASkin)
{
    TVOZSkinDetails* Details = ASkin->Details();
    TVOZSkinResources* Resources = ASkin->Resources();
    // Without a preview file the picture is emptied, so one from an earlier load does not remain.
    if (!Resources->Load(u"Preview", TVOZSkinFileKind::sfkBitmap,
                         [&](TStream* AStream) { Details->Preview()->LoadFromStream(AStream); }))
        Details->Preview()->SetSize(0, 0);
    Details->SetDescription(Resources->LoadPlainText(u"Info"));
    // Stays empty when the skin has no Main.ini; author and name then take the empty default
    // instead of keeping older values.
    const std::unique_ptr<TZOLIniFile> Config(TZOLIniFile::Create());
    (void)Resources->Load(u"Main.ini", TVOZSkinFileKind::sfkNone,
                          [&](TStream* AStream) { Config->LoadFromStream(AStream); });
    Details->SetAuthor(Config->ReadString(u"FILE", u"Author", u""));
    Details->SetName(Config->ReadString(u"FILE", u"SkinName", u""));
}
