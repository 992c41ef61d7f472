#pragma once

// TEncoding: text <-> bytes in UTF-8, UTF-16 of either byte order, and any code page or charset name
// ICU knows (code pages by their Windows numbers: 1251, 932, 20127...).
//
// The class functions ASCII, ANSI, Default, UTF8, Unicode and BigEndianUnicode return shared encodings
// that live for the whole process; compare them by address, never free them. GetEncoding returns a new
// encoding that the caller owns. Encodings are immutable and may be used from any thread.
//
// A lenient encoding (the default, and every shared one) replaces what it cannot convert: bytes that
// are not text become U+FFFD, characters the code page lacks become "?". A strict one raises
// EEncodingError "No mapping for the Unicode character exists in the target multi-byte code page".

#include "RTL.Objects.h"

#include <memory>

struct UConverter;

class TEncoding : public TObject
{
    RTL_CLASS(TEncoding, TObject)
public:
    TEncoding(const TEncoding&) = delete;
    TEncoding& operator=(const TEncoding&) = delete;

    // The shared encodings. ANSI is the system ANSI code page; Default is ANSI; ASCII is code page 20127.
    [[nodiscard]] static TEncoding* ASCII();
    [[nodiscard]] static TEncoding* ANSI();
    [[nodiscard]] static TEncoding* Default();
    [[nodiscard]] static TEncoding* UTF8();
    [[nodiscard]] static TEncoding* Unicode();
    [[nodiscard]] static TEncoding* BigEndianUnicode();
    [[nodiscard]] static bool IsStandardEncoding(const TEncoding* Encoding);

    // Code page 0 is the system ANSI code page. An unknown code page or name raises EEncodingError.
    [[nodiscard]] static std::unique_ptr<TEncoding> GetEncoding(Cardinal CodePage);
    [[nodiscard]] static std::unique_ptr<TEncoding> GetEncoding(UnicodeStringView EncodingName);

    // With Encoding unset: detects UTF-8, UTF-16LE or UTF-16BE from the preamble at the start of Buffer,
    // else sets DefaultEncoding. With Encoding set: keeps it. Returns the length of the encoding's
    // preamble when Buffer starts with it, else 0.
    static Integer GetBufferEncoding(const TBytes& Buffer, TEncoding*& Encoding);
    static Integer GetBufferEncoding(const TBytes& Buffer, TEncoding*& Encoding, TEncoding* DefaultEncoding);

    // The byte-order mark; empty for code pages.
    [[nodiscard]] virtual TBytes GetPreamble() const = 0;
    [[nodiscard]] TBytes GetBytes(UnicodeStringView S) const;
    [[nodiscard]] Integer GetByteCount(UnicodeStringView S) const;
    [[nodiscard]] UnicodeString GetString(const TBytes& Bytes) const;
    // ByteIndex and ByteCount outside Bytes raise EArgumentOutOfRangeException.
    [[nodiscard]] UnicodeString GetString(const TBytes& Bytes, Integer ByteIndex, Integer ByteCount) const;
    [[nodiscard]] UnicodeString GetString(const Byte* Bytes, size_t Count) const;
    [[nodiscard]] std::vector<Char> GetChars(const TBytes& Bytes) const;

    [[nodiscard]] Cardinal CodePage() const { return FCodePage; }
    [[nodiscard]] const UnicodeString& EncodingName() const { return FEncodingName; }
    [[nodiscard]] bool IsSingleByte() const { return FIsSingleByte; }
    [[nodiscard]] bool Strict() const { return FStrict; }

protected:
    TEncoding(Cardinal CodePage, UnicodeString EncodingName, bool IsSingleByte, bool Strict);

    [[noreturn]] static void RaiseNoMapping();
    virtual void Encode(UnicodeStringView S, TBytes& Bytes) const = 0;
    virtual UnicodeString Decode(const Byte* Bytes, size_t Count) const = 0;

private:
    Cardinal FCodePage;
    UnicodeString FEncodingName;
    bool FIsSingleByte;
    bool FStrict;
};

// A code page through an ICU converter.
class TMBCSEncoding : public TEncoding
{
    RTL_CLASS(TMBCSEncoding, TEncoding)
public:
    explicit TMBCSEncoding(Cardinal CodePage, bool Strict = false);
    ~TMBCSEncoding() override;

    [[nodiscard]] TBytes GetPreamble() const override { return {}; }

protected:
    void Encode(UnicodeStringView S, TBytes& Bytes) const override;
    UnicodeString Decode(const Byte* Bytes, size_t Count) const override;

private:
    struct TConverter;
    TMBCSEncoding(std::unique_ptr<TConverter> Converter, bool Strict);

    std::unique_ptr<TConverter> FConverter;
};

class TUTF8Encoding final : public TMBCSEncoding
{
    RTL_CLASS(TUTF8Encoding, TMBCSEncoding)
public:
    explicit TUTF8Encoding(bool Strict = false) : TMBCSEncoding(65001, Strict) {}

    [[nodiscard]] TBytes GetPreamble() const override { return {0xEF, 0xBB, 0xBF}; }

protected:
    void Encode(UnicodeStringView S, TBytes& Bytes) const override;
    UnicodeString Decode(const Byte* Bytes, size_t Count) const override;
};

// UTF-16LE, code page 1200. A strict one refuses an odd number of bytes; a lenient one ends the text
// with U+FFFD for the odd byte.
class TUnicodeEncoding : public TEncoding
{
    RTL_CLASS(TUnicodeEncoding, TEncoding)
public:
    explicit TUnicodeEncoding(bool Strict = false) : TUnicodeEncoding(1200, u"Unicode (UTF-16LE)", Strict) {}

    [[nodiscard]] TBytes GetPreamble() const override;

protected:
    TUnicodeEncoding(Cardinal CodePage, UnicodeString Name, bool Strict)
        : TEncoding(CodePage, Name, false, Strict)
    {}
    void Encode(UnicodeStringView S, TBytes& Bytes) const override;
    UnicodeString Decode(const Byte* Bytes, size_t Count) const override;
    [[nodiscard]] bool BigEndian() const { return CodePage() == 1201; }
};

// UTF-16BE, code page 1201.
class TBigEndianUnicodeEncoding final : public TUnicodeEncoding
{
    RTL_CLASS(TBigEndianUnicodeEncoding, TUnicodeEncoding)
public:
    explicit TBigEndianUnicodeEncoding(bool Strict = false)
        : TUnicodeEncoding(1201, u"Unicode (UTF-16BE)", Strict)
    {}
};
