#pragma once

// The value adapters of the font picker: a copy of one font resource's values (a resource font, or a
// skin font with its shadow) that the dialog edits, applies to the font and writes back from the copy
// taken at opening. The factory takes exact classes only. GUI thread only.

#include "ZOL.UI.Resources.h"

#include "Graphics.Font.h"
#include "RTL.Exceptions.h"
#include "RTL.FontStyles.h"

#include <memory>

class TZOLFontShadow;

// "Class is not supported".
RTL_DECLARE_EXCEPTION(EOVIXFontPickerValueAdapterUnsupported, Exception);

// The assigned-value flags: the parts the font owns.
inline constexpr Integer fpavName = 1;
inline constexpr Integer fpavColor = 2;
inline constexpr Integer fpavSize = 4;
inline constexpr Integer fpavQuality = 8;
inline constexpr Integer fpavStyle = 16;
inline constexpr Integer fpavShadow = 32;

class TOVIXFontPickerValueAdapter : public TObject
{
    RTL_CLASS(TOVIXFontPickerValueAdapter, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TObject*>;

    // With a source, the values and the copy to restore are loaded once construction is done.
    explicit TOVIXFontPickerValueAdapter(TObject* ASource);
    ~TOVIXFontPickerValueAdapter() override;
    void AfterConstruction() override;

    virtual void Load(TObject* AFont) = 0;
    [[nodiscard]] virtual bool AllowAlpha() const { return false; }
    [[nodiscard]] virtual bool HasAssignedValues() const { return false; }
    [[nodiscard]] virtual bool HasResources() const { return false; }
    [[nodiscard]] virtual bool HasShadow() const { return false; }

    // Every value and the shadow of AOther.
    void Assign(const TOVIXFontPickerValueAdapter* AOther);
    // Raises EInvalidOperation "<class>.ApplyTo" unless AFont's class is exactly the source's.
    void ApplyTo(TObject* AFont);
    void ApplyToSource() { ApplyTo(Source); }
    // The values of the opening back into the source.
    void Restore();
    // The source's class when it is a resource, else nil.
    [[nodiscard]] TZOLResourceClass GetResourceClass() const;

    bool AllowColoration = false;
    Integer AssignedValues = 0;
    TAlphaColor Color = claDefault;
    UnicodeString ColorID;
    UnicodeString Name;
    TFontQuality Quality = TFontQuality::fqDefault;
    UnicodeString ID;
    std::unique_ptr<TZOLFontShadow> Shadow;
    Integer Size = 0;
    TFontStyles Style;
    TObject* Source;
    std::unique_ptr<TOVIXFontPickerValueAdapter> Initial;

protected:
    virtual void DoApplyTo(TObject* AFont) = 0;
};

class TOVIXFontPickerResourceFontValueAdapter : public TOVIXFontPickerValueAdapter
{
    RTL_CLASS(TOVIXFontPickerResourceFontValueAdapter, TOVIXFontPickerValueAdapter)
public:
    using TOVIXFontPickerValueAdapter::TOVIXFontPickerValueAdapter;

    void Load(TObject* AFont) override;
    [[nodiscard]] bool HasAssignedValues() const override { return true; }
    [[nodiscard]] bool HasResources() const override { return true; }

protected:
    // The font is reset and takes the ID, then only the assigned parts, in one update.
    void DoApplyTo(TObject* AFont) override;
};

class TOVIXFontPickerResourceFontExValueAdapter final : public TOVIXFontPickerResourceFontValueAdapter
{
    RTL_CLASS(TOVIXFontPickerResourceFontExValueAdapter, TOVIXFontPickerResourceFontValueAdapter)
public:
    using TOVIXFontPickerResourceFontValueAdapter::TOVIXFontPickerResourceFontValueAdapter;

    // Also the shadow, and the shadow flag when the shadow is the font's own.
    void Load(TObject* AFont) override;
    [[nodiscard]] bool AllowAlpha() const override { return true; }
    [[nodiscard]] bool HasShadow() const override { return true; }

protected:
    void DoApplyTo(TObject* AFont) override;
};

class TOVIXFontPickerValueAdapters
{
public:
    TOVIXFontPickerValueAdapters() = delete;

    // The adapter of AFont's exact class (TVOZFont, TZOLResourceFont); the caller owns it. Any other
    // class raises EOVIXFontPickerValueAdapterUnsupported.
    [[nodiscard]] static TOVIXFontPickerValueAdapter* Create(TObject* AFont);
};
