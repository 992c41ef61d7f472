#pragma once

// The ID3v1 tag: the 128-byte block at the very end of a file (version 1.1 keeps the track in byte 126),
// texts in the system ANSI code page, with a Lyrics3 version 2 block in front of it read as well. A weak
// tag: its values only fill what the other tags left empty. The Lyrics3 block is never written: a save
// drops it, its values live on in this tag and the file's other tags.

#include "YUB.Core.h"

class TYUBTagID3v1 : public TYUBTag
{
    RTL_CLASS(TYUBTagID3v1, TYUBTag)
public:
    TYUBTagID3v1();

    [[nodiscard]] bool IsWeakTag() override { return true; }
    // Album, Artist, Comment, Title, Date, Genre and TrackNumber empty.
    [[nodiscard]] bool IsEmpty() override;
    [[nodiscard]] static TYUBTagID3v1* CreateFromStream(TStream* AStream);

    // The bytes of the trailing ID3v1 and Lyrics3 blocks together.
    [[nodiscard]] static Int64 GetTagSize(TStream* AStream);

    using TQUDFileInfo::LoadFromStream;
    using TQUDFileInfo::SaveToStream;
    // The stream is the whole file.
    void Load(TStream* AStream);
    // Cuts the trailing blocks, then writes a new block unless the tag is empty or deleted.
    void Save(TStream* AStream);

private:
    void ReadLyrics3(TStream* AStream, Int64 AStart);
};
