#pragma once

// Data exchanged with other programs through the display: the clipboard and drag and drop.
//
// Other programs name data by target, a mime type or an atom name of the display ("UTF8_STRING"); the
// program names it by clipboard format and holds it as the bytes of a global memory block. One table maps
// the two, in this order:
//   "OVIXSE-OBJECT", "text/ovix-config"  as themselves, byte for byte;
//   CF_UNICODETEXT, CF_TEXT               "UTF8_STRING": UTF-8 up to the terminating zero;
//   CF_HDROP, "text/ovix-uri-list"        "text/uri-list": the file-list block's names, absolute paths as
//                                         file URIs and URLs as they are, one a line (CR LF);
//   "PNG", CF_BITMAP                      "image/png": a bitmap's BMP file is encoded as PNG.
// A target that several formats give comes from the first that the data holds. Read from another
// program, a target gives the first format of its line: "text/uri-list" is read as CF_HDROP (local file
// URIs become paths; URIs of other schemes or other hosts stay URIs) and "image/png" as "PNG" (and, decoded,
// as CF_BITMAP); "text/ovix-uri-list" is never read from another program.

#include "UI.Messages.h"

#include "OS.Clipboard.h"

#include <string>
#include <utility>
#include <vector>

// Data by display target, on either side: the program's data for other programs, or another program's
// data for the program (whose Get may wait for it). GUI thread only.
class IDisplayData
{
public:
    virtual ~IDisplayData() = default;

    // The targets in the order of preference.
    [[nodiscard]] virtual std::vector<std::string> Targets() = 0;
    // False when the data has no such target or it cannot be had.
    [[nodiscard]] virtual bool Get(const std::string& ATarget, std::string& AData) = 0;
};

// The program's data, by clipboard format, as other programs see it through the table.
class TProgramDisplayData : public IDisplayData
{
public:
    [[nodiscard]] std::vector<std::string> Targets() override;
    [[nodiscard]] bool Get(const std::string& ATarget, std::string& AData) override;

protected:
    [[nodiscard]] virtual std::vector<Word> Formats() = 0;
    [[nodiscard]] virtual bool GetFormat(Word AFormat, TBytes& AData) = 0;
};

// Data that is all there: targets with their bytes, in order (another program played in tests, or the
// data read from one).
class TDisplayDataList final : public IDisplayData
{
public:
    TDisplayDataList() = default;
    explicit TDisplayDataList(std::vector<std::pair<std::string, std::string>> AItems)
        : FItems(std::move(AItems))
    {}

    [[nodiscard]] std::vector<std::string> Targets() override;
    [[nodiscard]] bool Get(const std::string& ATarget, std::string& AData) override;

private:
    std::vector<std::pair<std::string, std::string>> FItems;
};

// The program's formats in another program's data.
[[nodiscard]] std::vector<Word> DisplayDataFormats(IDisplayData& AData);
[[nodiscard]] bool DisplayDataHasFormat(IDisplayData& AData, Word AFormat);
// The format's bytes converted from its target; false when the data lacks the target or the conversion
// fails (a damaged image, an empty file list).
[[nodiscard]] bool DisplayDataGetFormat(IDisplayData& AData, Word AFormat, TBytes& ABytes);
