#pragma once

// The tag library as the file manager and plug-ins reach it: reading a file's tags into a plug-in file
// info, reading one tag of a file, and editing a file's tags. Reading only reads: files are opened
// read-only, shared. An editor over a file saves through the tag library's safe save; an editor over a
// plug-in's stream saves into that stream.

#include "OVIX.API.FileManager.h"
#include "OVIX.FileManager.Adapters.h"

#include "RTL.Streams.h"

class TYUBTag;
class TYUBTagsContainer;

// Tag ids by tag name: 1 "APE", 2 "ID3v1", 3 "ID3v2", 4 "M4A", 5 "Vorbis", 6 "WMA"; 0 for others.
[[nodiscard]] Integer TagIDOf(const UnicodeString& ATagName);

// One tag as a plug-in file info; id 101 its tag id, 102 its delete-on-save flag.
class TOVIXFileTagAdapter final : public TOVIXPropertyListOf<TOVIXFileInfoAdapter, IOVIXFileTag>
{
    RTL_CLASS(TOVIXFileTagAdapter, TOVIXFileInfoAdapter)
public:
    TOVIXFileTagAdapter(TYUBTag* ATag, bool AOwnsTag);

    [[nodiscard]] Integer TagID();

    HRESULT Assign(IOVIXFileInfo* ASource) override { return TOVIXFileInfoAdapter::Assign(ASource); }
    HRESULT Clone(IOVIXFileInfo** AResult) override { return TOVIXFileInfoAdapter::Clone(AResult); }

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;

private:
    TYUBTag* FTag;
};

// The tags of one file; every method refuses other threads than the main thread.
class TOVIXFileTagEditorAdapter final : public TImplements<TInterfacedObject, IOVIXFileTagEditor>
{
    RTL_CLASS(TOVIXFileTagEditorAdapter, TInterfacedObject)
public:
    // Owns both. AFromFile: the stream is the file opened for reading, and Save writes the file safely.
    TOVIXFileTagEditorAdapter(TYUBTagsContainer* AContainer, TStream* AStream, bool AFromFile);
    ~TOVIXFileTagEditorAdapter() override;

    HRESULT GetMixedInfo(IOVIXFileInfo** AInfo) override;
    HRESULT GetTag(Integer AIndex, const TGUID& AIID, void** ATag) override;
    Integer GetTagCount() override;
    HRESULT SetToAll(IOVIXFileInfo* AInfo) override;
    HRESULT Save() override;

private:
    TYUBTagsContainer* FContainer;
    TStream* FStream;
    bool FFromFile;
};

class TOVIXServiceTagsLibrary final : public TImplements<TInterfacedObject, IOVIXServiceFileTagEditor>
{
    RTL_CLASS(TOVIXServiceTagsLibrary, TInterfacedObject)
public:
    // The file manager registers one with the core.
    TOVIXServiceTagsLibrary() = default;

    HRESULT EditFile(IInterface* ASource, const TGUID& AIID, void** AEditor) override;
    // E_INVALIDARG for an unknown id, E_FAIL when the file has no such tag.
    HRESULT GetTag(IInterface* ASource, Integer ATagID, const TGUID& AIID, void** ATag) override;

    // Through the file manager's buffered stream, the extension (a double one when the name has it) as
    // the container hint. E_FAIL when the file cannot be opened or holds no known container.
    static HRESULT ReadTagsFromFile(const UnicodeString& AFileName, IOVIXFileInfo* AInfo);
    // The name a file stream reports is the hint.
    static HRESULT ReadTagsFromStream(IOVIXStream* AStream, IOVIXFileInfo* AInfo);
    // E_INVALIDARG without a stream or for a file info that is not ours; the chapters are copied when
    // the file info carries a list.
    static HRESULT ReadTags(IOVIXStream* AStream, const UnicodeString& ANameHint, IOVIXFileInfo* AInfo);
};
