/*
 * Builds XSETTINGS properties in memory and checks which integers ParseXSettingsIntegers finds in
 * them. A chain of calls on the builder appends one setting each, and Bytes() ends the chain by
 * writing the final count into a copy of the data. No X server takes part.
 */
#include "UI.X11Settings.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// An XSETTINGS property in one byte order.
class TProperty
{
public:
    explicit TProperty(bool ABigEndian) : FBig(ABigEndian)
    {
        // The header is 12 bytes: the byte order with three bytes of padding, the serial at 4 and
        // the count at 8. Bytes() patches offset 8 and the damage test offset 12, so both depend
        // on this layout.
        FData = std::string(1, char(ABigEndian)) + std::string(3, '\0');
        Card(7, 4);
        Card(0, 4); // the count, set by Bytes()
    }
    TProperty& Number(const std::string& AName, int32_t AValue)
    {
        Head(0, AName);
        Card(uint32_t(AValue), 4);
        return *this;
    }
    TProperty& Text(const std::string& AName, const std::string& AValue)
    {
        Head(1, AName);
        Card(uint32_t(AValue.size()), 4);
        Padded(AValue);
        return *this;
    }
    TProperty& Colour(const std::string& AName)
    {
        Head(2, AName);
        // A colour has eight bytes and no length field, so a reader has to know the size from the
        // type.
        FData += std::string(8, '\x7F');
        return *this;
    }
    [[nodiscard]] std::string Bytes() const
    {
        std::string Result = FData;
        for (size_t I = 0; I < 4; ++I)
            Result[8 + I] = char(FCount >> (FBig ? 8 * (3 - I) : 8 * I) & 0xFF);
        return Result;
    }

private:
    // Appends the low ASize bytes in the chosen order: 400 in four bytes is 00 00 01 90 big-endian
    // and 90 01 00 00 little-endian.
    void Card(uint32_t AValue, size_t ASize)
    {
        for (size_t I = 0; I < ASize; ++I)
            FData += char(AValue >> (FBig ? 8 * (ASize - 1 - I) : 8 * I) & 0xFF);
    }
    // Pads to a multiple of four: 13 characters get three zeros, and 20 get none thanks to the
    // outer remainder.
    void Padded(const std::string& AText) { FData += AText + std::string((4 - AText.size() % 4) % 4, '\0'); }
    void Head(uint8_t AType, const std::string& AName)
    {
        ++FCount;
        FData += char(AType);
        FData += '\0';
        // The length counts the name without its padding.
        Card(uint32_t(AName.size()), 2);
        Padded(AName);
        Card(3, 4);
    }
    bool FBig;
    std::string FData;
    uint32_t FCount = 0;
};

TEST(XSettings, IntegersAreReadInEitherByteOrderPastStringsAndColours)
{
    for (const bool Big : {false, true}) {
        const std::string Data = TProperty(Big)
                                     .Text("Net/ThemeName", "Adwaita")
                                     .Number("Gtk/EnableAnimations", 0)
                                     .Colour("Gtk/Colour")
                                     .Number("Net/DoubleClickTime", 400)
                                     .Number("Xft/DPI", -1)
                                     .Bytes();
        const std::map<std::string, Integer> Settings = ParseXSettingsIntegers(Data);
        EXPECT_EQ(Settings, (std::map<std::string, Integer>{
                                {"Gtk/EnableAnimations", 0}, {"Net/DoubleClickTime", 400}, {"Xft/DPI", -1}}))
            << Big;
    }
}

TEST(XSettings, ADamagedPropertyGivesWhatWasReadBeforeTheDamage)
{
    const std::string Data =
        TProperty(false).Number("Gtk/EnableAnimations", 1).Number("Net/CursorBlink", 1).Bytes();
    // Two bytes short cuts into the last value, so only the first setting is complete.
    EXPECT_EQ(ParseXSettingsIntegers(Data.substr(0, Data.size() - 2)),
              (std::map<std::string, Integer>{{"Gtk/EnableAnimations", 1}}));
    for (size_t Size = 0; Size < Data.size(); ++Size)
        EXPECT_LE(ParseXSettingsIntegers(Data.substr(0, Size)).size(), 1u) << Size;
    std::string Unknown = TProperty(false).Number("A", 1).Bytes();
    // Offset 12 is the type byte of the first setting.
    Unknown[12] = 9; // a type that does not exist
    EXPECT_TRUE(ParseXSettingsIntegers(Unknown).empty());
}

} // namespace
