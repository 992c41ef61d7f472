#pragma once

// Legacy skin files written field by field from their documented layouts, and the settings text they
// carry.

#include "VOZ.Skins.StreamHelper.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.h"
#include "VOZTestStreams.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VOZTestLegacy {

constexpr Cardinal Key = 0x5EED1234;

inline TBytes Deflated(const TBytes& APlain, const Cardinal* AKey = nullptr)
{
    const std::unique_ptr<TMemoryStream> Packed(TMemoryStream::Create());
    TVOZSkinStreamHelper::Deflate(StreamOf(APlain).get(), Packed.get(), nullptr, AKey);
    return BytesOf(Packed.get());
}

inline TFixture& FixedAnsi(TFixture& AFixture, std::string_view AText, size_t ASize)
{
    std::string Field(AText.substr(0, ASize));
    Field.resize(ASize, '\0');
    return AFixture.Raw(Field);
}

struct TLegacyEntry
{
    std::string Name;
    std::string Data;
};

// The inflated JUX2 block: a byte length and the name, or a 32-byte name field (JUXP v2), the size, the data.
inline TBytes JUX2Block(const std::vector<TLegacyEntry>& AEntries, bool AFixedNames)
{
    TFixture Block;
    for (const TLegacyEntry& Entry : AEntries) {
        if (AFixedNames)
            FixedAnsi(Block, Entry.Name, 32);
        else
            Block.U8(Byte(Entry.Name.size())).Raw(Entry.Name);
        Block.U32(Cardinal(Entry.Data.size())).Raw(Entry.Data);
    }
    return Block.Bytes;
}

inline TBytes JUX2(Byte AVersion, std::string_view AName, std::string_view AAuthor, Integer ACount, const TBytes& ABlock)
{
    TFixture File;
    File.Raw("JUXP").U8(AVersion);
    FixedAnsi(File, AName, 32);
    FixedAnsi(File, AAuthor, 32);
    File.Raw(std::string_view("\x7\x7\x7", 3)).U32(Cardinal(ACount));
    const TBytes Packed = Deflated(ABlock);
    File.Bytes.insert(File.Bytes.end(), Packed.begin(), Packed.end());
    return File.Bytes;
}

inline TBytes JUX2(Byte AVersion, std::string_view AName, std::string_view AAuthor, const std::vector<TLegacyEntry>& AEntries)
{
    return JUX2(AVersion, AName, AAuthor, Integer(AEntries.size()), JUX2Block(AEntries, AVersion == 2));
}

// An early JUX3 file: the key and the scrambled block.
inline TBytes JUX3(std::string_view ASignature, const TBytes& ABlock)
{
    TFixture File;
    File.Raw(ASignature).U32(Key);
    const TBytes Packed = Deflated(ABlock, &Key);
    File.Bytes.insert(File.Bytes.end(), Packed.begin(), Packed.end());
    return File.Bytes;
}

// Files one after another (JUXP v33, v32).
inline TBytes SequentialBlock(Integer ACount, const std::vector<std::pair<std::u16string, std::string>>& AFiles)
{
    TFixture Block;
    Block.U32(Cardinal(ACount));
    for (const auto& [Name, Data] : AFiles)
        Block.Text(Name).U32(Cardinal(Data.size())).Raw(Data);
    return Block.Bytes;
}

// The JUX4 file table (JUX3 v2, v1).
inline TBytes TableBlock(const std::vector<std::pair<std::u16string, std::string>>& AFiles)
{
    TFixture Block;
    Block.U32(Cardinal(AFiles.size()));
    Cardinal Offset = 0;
    std::string Data;
    for (const auto& [Name, Content] : AFiles) {
        Block.Text(Name).U32(Offset).U32(Cardinal(Content.size()));
        Offset += Cardinal(Content.size());
        Data += Content;
    }
    return Block.Raw(Data).Bytes;
}

// A settings file as the legacy skins store it: UTF-16LE with a byte-order mark.
inline std::string Settings(std::u16string_view AText)
{
    std::string Bytes("\xFF\xFE");
    for (const char16_t C : AText)
        Bytes += {char(C & 0xFF), char(C >> 8)};
    return Bytes;
}


// A settings file from its text.
inline TZOLIniFile* ConfigOf(std::u16string_view AText)
{
    TZOLIniFile* Config = TZOLIniFile::Create();
    Config->LoadFromStream(StreamOf(TFixture().Raw(Settings(AText)).Bytes).get());
    return Config;
}

// Opaque pixels whose colour tells their place: R = x, G = y, B = 7.
inline void AddBitmap(TVOZSkin* ASkin, const UnicodeString& AName, Integer AWidth, Integer AHeight)
{
    const std::unique_ptr<TZOLDib> Dib(TZOLDib::Create(AWidth, AHeight));
    for (Integer Y = 0; Y < AHeight; ++Y)
        for (Integer X = 0; X < AWidth; ++X)
            Dib->Colors()[Y * AWidth + X] = {7, Byte(Y), Byte(X), 255};
    ASkin->Resources()->SaveBitmap(AName, Dib.get());
}

} // namespace VOZTestLegacy
