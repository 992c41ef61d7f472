#pragma once

// The tags any file may carry whatever its format: ID3v1 and APEv2 at the end, ID3v2 at the start. Not
// registered with the tag registry: a deriving container reads the audio stream information.

#include "YUB.Core.h"

class TYUBTagAPEv2;
class TYUBTagID3v1;
class TYUBTagID3v2;

class TYUBTagsContainerCommon : public TYUBTagsContainer
{
    RTL_CLASS(TYUBTagsContainerCommon, TYUBTagsContainer)
public:
    // The tags in the order ID3v1, ID3v2, APEv2: the merge order of GetInfo puts ID3v2 first, lets a better
    // APEv2 value replace it, and ID3v1 (a weak tag) only fills gaps.
    TYUBTagsContainerCommon();

    [[nodiscard]] static TYUBTagsContainerFlags GetFlags() { return {TYUBTagsContainerFlag::tcfDetectable}; }
    [[nodiscard]] static UnicodeString GetFileMask() { return {}; }
    [[nodiscard]] static Byte GetCapabilities() { return 23; }

    // The three tags, then the stream is set after the ID3v2 tag and LoadStreamInfo answers.
    bool Load(TStream* AStream) override;
    // APEv2 (keeping the ID3v1 block after it), ID3v1, then ID3v2 at the start, which takes the lyrics
    // of the dropped Lyrics3 block when no other tag has any; true.
    bool Save(TStream* AStream) override;
    // Reads the audio stream information; whether the file is usable.
    virtual bool LoadStreamInfo(TStream* AStream) = 0;

    TYUBTagAPEv2* APEv2 = nullptr;
    TYUBTagID3v1* ID3v1 = nullptr;
    TYUBTagID3v2* ID3v2 = nullptr;
};
