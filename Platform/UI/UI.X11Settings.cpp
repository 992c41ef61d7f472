#include "UI.X11Settings.h"

#include <cstdint>

namespace {

class TReader
{
public:
    TReader(std::string_view AData, bool ABigEndian) : FData(AData), FBigEndian(ABigEndian) {}

    [[nodiscard]] bool Skip(size_t ACount)
    {
        if (FData.size() - FPos < ACount) return false;
        FPos += ACount;
        return true;
    }
    [[nodiscard]] bool Read(size_t ASize, uint32_t& AValue)
    {
        if (FData.size() - FPos < ASize) return false;
        AValue = 0;
        for (size_t I = 0; I < ASize; ++I) {
            const uint32_t Byte = uint8_t(FData[FPos + (FBigEndian ? I : ASize - 1 - I)]);
            AValue = AValue << 8 | Byte;
        }
        FPos += ASize;
        return true;
    }
    // ALength bytes, then the padding to a multiple of 4.
    [[nodiscard]] bool Text(size_t ALength, std::string& AText)
    {
        if (FData.size() - FPos < ALength) return false;
        AText.assign(FData.substr(FPos, ALength));
        return Skip(ALength) && Skip((4 - ALength % 4) % 4);
    }

private:
    std::string_view FData;
    bool FBigEndian;
    size_t FPos = 0;
};

} // namespace

std::map<std::string, Integer> ParseXSettingsIntegers(std::string_view AData)
{
    std::map<std::string, Integer> Result;
    if (AData.empty()) return Result;
    TReader R(AData, AData[0] != 0);
    uint32_t Count = 0;
    if (!R.Skip(8) || !R.Read(4, Count)) return Result;
    for (uint32_t I = 0; I < Count; ++I) {
        uint32_t Type = 0, NameLength = 0, Value = 0;
        std::string Name;
        if (!R.Read(1, Type) || !R.Skip(1) || !R.Read(2, NameLength) || !R.Text(NameLength, Name) ||
            !R.Skip(4))
            break;
        if (Type == 0) {
            if (!R.Read(4, Value)) break;
            Result[Name] = Integer(int32_t(Value));
        } else if (Type == 1) {
            std::string Text;
            if (!R.Read(4, Value) || !R.Text(Value, Text)) break;
        } else if (Type != 2 || !R.Skip(8))
            break;
    }
    return Result;
}
