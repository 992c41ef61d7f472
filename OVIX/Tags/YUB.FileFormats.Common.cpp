#include "YUB.FileFormats.Common.h"

#include "YUB.Tags.APEv2.h"
#include "YUB.Tags.ID3v1.h"
#include "YUB.Tags.ID3v2.h"

RTL_DEFINE_CLASS(TYUBTagsContainerCommon);

TYUBTagsContainerCommon::TYUBTagsContainerCommon()
{
    AddTag(ID3v1);
    AddTag(ID3v2);
    AddTag(APEv2);
}

bool TYUBTagsContainerCommon::Load(TStream* AStream)
{
    APEv2->Load(AStream);
    ID3v1->Load(AStream);
    ID3v2->LoadFromStream(AStream, 0);
    AStream->SetPosition(ID3v2->TagSize);
    return LoadStreamInfo(AStream);
}

bool TYUBTagsContainerCommon::Save(TStream* AStream)
{
    APEv2->Save(AStream);
    ID3v1->Save(AStream);
    // The Lyrics3 block is not written back, and no other tag would keep the lyrics it held.
    if (!ID3v2->DeleteTagOnSave && ID3v2->GetValue(qivLyrics).empty() && APEv2->GetValue(qivLyrics).empty())
        ID3v2->SetValue(qivLyrics, ID3v1->GetValue(qivLyrics));
    ID3v2->SaveToStream(AStream, OnProgress);
    return true;
}
