// TYUBFileRewriter: the changed view of a file, kept as pieces of the original and of new bytes, and
// written back in place or through a new file renamed over the original.

#include "YUB.Core.h"

#include "ZOL.Utils.Encodings.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Limits both the copy buffer and the bytes between two progress calls.
constexpr Int64 CopyBlockSize = 1048576;

[[noreturn]] void RaiseSystemError(const char* AOperation, const std::string& APath)
{
    // Saved first, because building the message may change errno.
    const int Code = errno;
    throw EOSError(zoDecodeUTF8(std::string(AOperation) + " \"" + APath + "\": " + std::strerror(Code)),
                   Code);
}

void WriteAll(int AFile, const void* ABuffer, Int64 ACount, const std::string& APath)
{
    const char* Bytes = static_cast<const char*>(ABuffer);
    while (ACount > 0) {
        // A write may take fewer bytes than asked for, so the loop goes on with the rest.
        const ssize_t Written = ::write(AFile, Bytes, size_t(std::min<Int64>(ACount, CopyBlockSize)));
        // A signal came before anything was written, so the same bytes are tried again.
        if (Written < 0 && errno == EINTR) continue;
        if (Written <= 0) RaiseSystemError("Cannot write", APath);
        Bytes += Written;
        ACount -= Written;
    }
}

void PWriteAll(int AFile, const void* ABuffer, Int64 ACount, Int64 AOffset, const std::string& APath)
{
    const char* Bytes = static_cast<const char*>(ABuffer);
    while (ACount > 0) {
        // Writing at a given offset leaves the file position of the shared handle untouched.
        const ssize_t Written = ::pwrite(AFile, Bytes, size_t(ACount), off_t(AOffset));
        if (Written < 0 && errno == EINTR) continue;
        if (Written <= 0) RaiseSystemError("Cannot write", APath);
        Bytes += Written;
        ACount -= Written;
        AOffset += Written;
    }
}

void PReadAll(int AFile, void* ABuffer, Int64 ACount, Int64 AOffset, const std::string& APath)
{
    char* Bytes = static_cast<char*>(ABuffer);
    while (ACount > 0) {
        const ssize_t Read = ::pread(AFile, Bytes, size_t(ACount), off_t(AOffset));
        if (Read < 0 && errno == EINTR) continue;
        if (Read < 0) RaiseSystemError("Cannot read", APath);
        // The file ended before the expected bytes, which is an error here, not a short read.
        if (Read == 0) throw EReadError();
        Bytes += Read;
        ACount -= Read;
        AOffset += Read;
    }
}

// The path a link finally points at, so that the link itself stays.
std::string ResolvedPath(const UnicodeString& AFileName)
{
    const std::string Path = zoEncodeUTF8(AFileName);
    char Resolved[PATH_MAX];
    // The later rename would replace a link by a plain file if it were given the link's own path.
    // When the path cannot be resolved it is used as it stands.
    return ::realpath(Path.c_str(), Resolved) ? std::string(Resolved) : Path;
}

// A new file beside APath that no other save uses, with the permissions of the original.
int CreateSibling(const std::string& APath, mode_t AMode, std::string& ATempPath)
{
    // The process number separates programs and the counter separates saves within one, also
    // across threads: "/m/a.mp3" may give "/m/.a.mp3.1234.0.new".
    static std::atomic<unsigned> Counter{0};
    // The new file must be in the same folder, because a rename works only within one file system.
    const size_t Slash = APath.rfind('/');
    const std::string Folder = Slash == std::string::npos ? std::string() : APath.substr(0, Slash + 1);
    const std::string Name = Slash == std::string::npos ? APath : APath.substr(Slash + 1);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        ATempPath =
            Folder + "." + Name + "." + std::to_string(::getpid()) + "." + std::to_string(Counter++) + ".new";
        // O_EXCL makes the call fail when the name is taken, so an existing file is never
        // overwritten and the next number is tried.
        const int File = ::open(ATempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, AMode & 07777);
        if (File >= 0) {
            // The process's umask may have removed permission bits on creation, so they are set
            // again explicitly.
            if (::fchmod(File, AMode & 07777) != 0) {
                ::close(File);
                ::unlink(ATempPath.c_str());
                RaiseSystemError("Cannot set the permissions of", ATempPath);
            }
            return File;
        }
        // Other errors, such as a folder that may not be written to, would not go away with
        // another name.
        if (errno != EEXIST) RaiseSystemError("Cannot create", ATempPath);
    }
    RaiseSystemError("Cannot create", ATempPath);
}

void SyncFolderOf(const std::string& APath)
{
    // The rename is recorded in the folder, so the folder has to be synced for it to survive a
    // power loss. By now the new file is in place, so a failure here is ignored.
    const size_t Slash = APath.rfind('/');
    const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : APath.substr(0, Slash);
    const int File = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (File < 0) return;
    ::fsync(File);
    ::close(File);
}

} // namespace

RTL_DEFINE_CLASS(TYUBFileRewriter);

// Each initialiser uses the one before it, and C++ runs them in the order the members are declared
// in the class, so that order must match this one.
TYUBFileRewriter::TYUBFileRewriter(const UnicodeString& AFileName)
    : FFileName(zoDecodeUTF8(ResolvedPath(AFileName))),
      FFile(TFileStream::Create(FFileName, fmOpenReadWrite | fmShareExclusive)),
      FOriginalSize(FFile->GetSize()), FSize(FOriginalSize)
{
    // An empty file gets no piece: pieces always have a length above 0, and Replace keeps it that
    // way.
    if (FOriginalSize > 0) FPieces.push_back({0, FOriginalSize, false});
}

TYUBFileRewriter::~TYUBFileRewriter()
{
    delete FFile;
}

// The view

Int64 TYUBFileRewriter::Read(void* ABuffer, Int64 ACount)
{
    Int64 Done = 0;
    Int64 PieceStart = 0;
    // PieceStart is the place of the piece in the changed view, not in its source. A read may
    // cross several pieces and returns fewer bytes at the end of the view, or 0 beyond it.
    for (const TPiece& Piece : FPieces) {
        if (Done == ACount) break;
        const Int64 PieceEnd = PieceStart + Piece.Length;
        if (FPosition < PieceEnd) {
            const Int64 Offset = FPosition - PieceStart;
            const Int64 Count = std::min(ACount - Done, Piece.Length - Offset);
            ReadPiece(Piece, Offset, static_cast<char*>(ABuffer) + Done, Count);
            Done += Count;
            FPosition += Count;
        }
        PieceStart = PieceEnd;
    }
    return Done;
}

void TYUBFileRewriter::ReadPiece(const TPiece& APiece, Int64 AOffset, void* ABuffer, Int64 ACount)
{
    if (APiece.Added)
        std::memcpy(ABuffer, FData.data() + APiece.Source + AOffset, size_t(ACount));
    else
        ReadOriginal(APiece.Source + AOffset, ABuffer, ACount);
}

void TYUBFileRewriter::ReadOriginal(Int64 AOffset, void* ABuffer, Int64 ACount)
{
    // Parsers read headers a few bytes at a time: small reads come from a block of the file read once.
    if (ACount >= ReadBlockSize) {
        PReadAll(int(FFile->Handle()), ABuffer, ACount, AOffset, zoEncodeUTF8(FFileName));
        return;
    }
    // The block serves a read only when it holds the whole range; otherwise a new block is read
    // that starts at AOffset. An empty block never fits, so the first read fills it.
    if (AOffset < FBlockStart || AOffset + ACount > FBlockStart + Int64(FBlock.size())) {
        FBlockStart = AOffset;
        // The last block stops at the end of the original file, since asking for more would raise
        // a read error.
        FBlock.resize(size_t(std::min<Int64>(ReadBlockSize, FOriginalSize - AOffset)));
        PReadAll(int(FFile->Handle()), FBlock.data(), Int64(FBlock.size()), AOffset, zoEncodeUTF8(FFileName));
    }
    std::memcpy(ABuffer, FBlock.data() + (AOffset - FBlockStart), size_t(ACount));
}

Int64 TYUBFileRewriter::Write(const void* ABuffer, Int64 ACount)
{
    if (ACount <= 0) return 0;
    // Writing beyond the end first fills the gap with zeros, so the replaced length below cannot
    // be negative.
    if (FPosition > FSize) SetSize(FPosition);
    // Overwrites what is there and appends the rest: 20 bytes at position 90 of 100 replace 10 and
    // bring the size to 110.
    Replace(FPosition, std::min(ACount, FSize - FPosition), ABuffer, ACount);
    FPosition += ACount;
    return ACount;
}

Int64 TYUBFileRewriter::Seek(Int64 AOffset, TSeekOrigin AOrigin)
{
    const Int64 Base = AOrigin == TSeekOrigin::soBeginning ? 0
                       : AOrigin == TSeekOrigin::soCurrent ? FPosition
                                                           : FSize;
    // A target before the start becomes 0. One past the end is allowed and takes effect only when
    // something is written there.
    FPosition = std::max<Int64>(0, Base + AOffset);
    return FPosition;
}

void TYUBFileRewriter::SetSize(Int64 ANewSize)
{
    if (ANewSize < FSize)
        Replace(ANewSize, FSize - ANewSize, nullptr, 0);
    else if (ANewSize > FSize) {
        const std::string Zeros(size_t(ANewSize - FSize), '\0');
        Replace(FSize, 0, Zeros.data(), Int64(Zeros.size()));
    }
}

// All changes to the view come through here. Only the piece list and the added bytes change; the
// file is untouched until Commit.
void TYUBFileRewriter::Replace(Int64 AOffset, Int64 AOldLength, const void* AData, Int64 ANewLength)
{
    if (AOffset < 0 || AOldLength < 0 || ANewLength < 0 || AOffset + AOldLength > FSize)
        throw EArgumentOutOfRangeException();
    std::vector<TPiece> Pieces;
    // A cut inside one piece turns it into three at most: the part before, the new bytes and the
    // part after.
    Pieces.reserve(FPieces.size() + 2);
    const Int64 CutEnd = AOffset + AOldLength;
    const auto Keep = [&](const TPiece& APiece, Int64 AFrom, Int64 ATo) {
        // Empty and reversed ranges are dropped, so the loop below can pass its limits without
        // testing whether the cut touches the piece.
        if (ATo > AFrom) Pieces.push_back({APiece.Source + AFrom, ATo - AFrom, APiece.Added});
    };
    const auto Insert = [&] {
        if (ANewLength == 0) return;
        // New bytes are only ever appended to FData, so the offsets held by earlier pieces stay
        // valid.
        Pieces.push_back({Int64(FData.size()), ANewLength, true});
        FData.append(static_cast<const char*>(AData), size_t(ANewLength));
    };
    Int64 PieceStart = 0;
    bool Inserted = false;
    // Replacing 5 bytes at 10 by 8 new ones in a single piece of 100 gives pieces of 10, 8 and 85
    // bytes, the last from source offset 15, and a size of 103.
    for (const TPiece& Piece : FPieces) {
        const Int64 PieceEnd = PieceStart + Piece.Length;
        // The part before the cut, the new bytes where the cut starts, the part after it.
        Keep(Piece, 0, std::min(Piece.Length, AOffset - PieceStart));
        if (!Inserted && PieceEnd > AOffset) {
            Insert();
            Inserted = true;
        }
        Keep(Piece, std::max<Int64>(0, CutEnd - PieceStart), Piece.Length);
        PieceStart = PieceEnd;
    }
    // No piece reached beyond AOffset: the view is empty or the bytes go at its very end.
    if (!Inserted) Insert();
    FPieces = std::move(Pieces);
    FSize += ANewLength - AOldLength;
}

// Writing back

void TYUBFileRewriter::Commit(const TYUBProgressEvent& AOnProgress, TObject* ASender)
{
    FBytesWritten = 0;
    // Writing in place changes the file under the cached block, so the block must not serve later
    // reads.
    FBlock.clear();
    FInPlace = CanWriteInPlace();
    if (FInPlace)
        WriteInPlace();
    else
        WriteNewFile(AOnProgress, ASender);
}

bool TYUBFileRewriter::CanWriteInPlace() const
{
    // An equal size is not enough. Adding 5 bytes near the start and removing 5 near the end moves
    // everything between, so each original piece must also lie at its old offset.
    if (FSize != FOriginalSize) return false;
    Int64 Position = 0;
    for (const TPiece& Piece : FPieces) {
        if (!Piece.Added && Piece.Source != Position) return false;
        Position += Piece.Length;
    }
    return true;
}

void TYUBFileRewriter::WriteInPlace()
{
    const int File = int(FFile->Handle());
    const std::string Path = zoEncodeUTF8(FFileName);
    std::string Old;
    Int64 Position = 0;
    for (const TPiece& Piece : FPieces) {
        if (Piece.Added) {
            // Only the bytes that differ from the file's are written.
            Old.resize(size_t(Piece.Length));
            PReadAll(File, Old.data(), Piece.Length, Position, Path);
            const char* New = FData.data() + Piece.Source;
            for (Int64 I = 0; I < Piece.Length;) {
                if (New[I] == Old[size_t(I)]) {
                    ++I;
                    continue;
                }
                Int64 End = I + 1;
                // Neighbouring changed bytes go out in one write: old "ABCD" and new "AXYD" give a
                // single write of 2 bytes at offset 1.
                while (End < Piece.Length && New[End] != Old[size_t(End)])
                    ++End;
                PWriteAll(File, New + I, End - I, Position + I, Path);
                FBytesWritten += End - I;
                I = End;
            }
        }
        Position += Piece.Length;
    }
    // Not synced: the file keeps its length and every byte outside the tag, so an interrupted write can
    // only leave parts of the old tag beside the new, never cut the audio; a sync would make a save of a
    // few bytes wait for the disk.
}

void TYUBFileRewriter::WriteNewFile(const TYUBProgressEvent& AOnProgress, TObject* ASender)
{
    const std::string Path = zoEncodeUTF8(FFileName);
    struct stat Status;
    // The status comes from the open file itself, and its permissions go to the new one.
    if (::fstat(int(FFile->Handle()), &Status) != 0) RaiseSystemError("Cannot read the status of", Path);
    std::string TempPath;
    const int Target = CreateSibling(Path, Status.st_mode, TempPath);
    bool Closed = false;
    try {
        std::string Buffer;
        Int64 Done = 0;
        for (const TPiece& Piece : FPieces) {
            for (Int64 Offset = 0; Offset < Piece.Length;) {
                const Int64 Count = std::min(CopyBlockSize, Piece.Length - Offset);
                if (Piece.Added)
                    WriteAll(Target, FData.data() + Piece.Source + Offset, Count, TempPath);
                else {
                    Buffer.resize(size_t(Count));
                    PReadAll(int(FFile->Handle()), Buffer.data(), Count, Piece.Source + Offset, Path);
                    WriteAll(Target, Buffer.data(), Count, TempPath);
                }
                Offset += Count;
                Done += Count;
                // FSize cannot be 0 here, since a piece with bytes exists. If the handler raises,
                // the block below removes the new file and the original stays as it was.
                if (AOnProgress) AOnProgress(ASender, float(Done * 100.0 / double(FSize)));
            }
        }
        // The data must be on disk before the rename, or a crash could leave the file's name
        // pointing at incomplete contents.
        if (::fsync(Target) != 0) RaiseSystemError("Cannot sync", TempPath);
        // Set before closing, so that a failed close is not followed by a second one on a
        // descriptor that may already belong to another file.
        Closed = true;
        if (::close(Target) != 0) RaiseSystemError("Cannot close", TempPath);
    } catch (...) {
        if (!Closed) ::close(Target);
        ::unlink(TempPath.c_str());
        throw;
    }
    // The rename replaces the name in one step, so whoever opens the path finds either the old
    // file or the complete new one.
    if (::rename(TempPath.c_str(), Path.c_str()) != 0) {
        // Removing the new file may change errno, so the reason for the failed rename is put back
        // before it is reported.
        const int Code = errno;
        ::unlink(TempPath.c_str());
        errno = Code;
        RaiseSystemError("Cannot replace", Path);
    }
    SyncFolderOf(Path);
    FBytesWritten = FSize;
}
