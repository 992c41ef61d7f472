#pragma once

// The TrueType fonts embedded in a skin. Each font is registered as a private font of the process for as
// long as it lives, under its family name as the font's name table gives it. The engine's font list holds
// them; it keeps their bytes only when told (the editor does, so that fonts can be written back).

#include "RTL.Interfaces.h"
#include "RTL.Objects.h"
#include "RTL.Streams.h"

#include <vector>

class TVOZSkin;

struct IVOZSkinFont : public IInterface
{
    RTL_INTERFACE(IVOZSkinFont, IInterface, "{98594BF3-392C-4C06-B40D-11234DECA65E}")
    // The font's bytes at position 0, owned by the font; nil when they were not kept.
    [[nodiscard]] virtual TStream* GetData() = 0;
    // The family name.
    [[nodiscard]] virtual UnicodeString GetName() = 0;
    // With its extension.
    [[nodiscard]] virtual UnicodeString GetFileName() = 0;
};

class TVOZSkinFont : public TImplements<TInterfacedObject, IVOZSkinFont>
{
    RTL_CLASS(TVOZSkinFont, TInterfacedObject)
public:
    using TVirtualConstructor = TConstructorArgs<TStream*, UnicodeString, bool>;

    // Registers a copy of the whole stream; the family name is the file name without its extension when
    // the font has none. Without AKeepData the copy goes once registered.
    TVOZSkinFont(TStream* AData, UnicodeString AFileName, bool AKeepData);
    ~TVOZSkinFont() override;

    TStream* GetData() override;
    UnicodeString GetName() override { return FName; }
    UnicodeString GetFileName() override { return FFileName; }
    // The repository's handle; 0 when the bytes hold no usable font.
    [[nodiscard]] THandle Handle() const noexcept { return FHandle; }

private:
    TMemoryStream* FData;
    UnicodeString FFileName;
    THandle FHandle;
    UnicodeString FName;
};

class TVOZSkinFonts : public TObject
{
    RTL_CLASS(TVOZSkinFonts, TObject)
public:
    TVOZSkinFonts() = default;

    [[nodiscard]] Integer Count() const noexcept { return Integer(FItems.size()); }
    [[nodiscard]] IVOZSkinFont* Items(Integer AIndex) const { return FItems.at(size_t(AIndex)).get(); }
    void Clear() { FItems.clear(); }
    void Delete(Integer AIndex);

    // The whole file as a font named after the file.
    void AddFromFile(const UnicodeString& AFileName);
    // A font for every sfkFont file of the skin, in file order.
    void LoadFromSkin(TVOZSkin* ASkin);
    // Adds or replaces an sfkFont file for every font. Raises Exception for a font without its bytes.
    void SaveToSkin(TVOZSkin* ASkin) const;
    // The fonts of the other list, shared. Raises Exception "Cannot assign font, TVOZSkinFont.Data is nil"
    // for a font without its bytes, and the list stays as it was.
    void Assign(const TVOZSkinFonts* AOther);

    // Passed to every font the list creates.
    [[nodiscard]] bool KeepData() const noexcept { return FKeepData; }
    void SetKeepData(bool AValue) { FKeepData = AValue; }

    // Process-wide: the font repository is refreshed after every font added (the skin loader turns it
    // off and refreshes once).
    static inline bool RefreshRepository = true;

private:
    void Add(TStream* AData, const UnicodeString& AFileName);

    std::vector<TInterfacePtr<IVOZSkinFont>> FItems;
    bool FKeepData = false;
};
