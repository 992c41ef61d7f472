// Writes the editor's built-in project templates into a folder, as the files TEMPLATE_<NAME>.<ext> that
// the build compiles in as RCDATA resources:
//   template_generator <folder>
// Cinder and Mistral 4K are current projects of engine-600 skins; Blank is a version-5 project of an
// engine-500 skin, so that a new blank project runs the 500-to-600 converter. Each skin has its details,
// a preview picture and a schema with the main form "OVIXMainForm".

#include "VOZ.Skins.Projects.h"
#include "VOZ.Skins.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.FileSystem.h"

#include "Graphics.Canvas.h"

#include "RTL.Exceptions.h"
#include "RTL.Strings.h"

#include <cstdio>
#include <memory>

namespace {

struct TTemplate
{
    const char16_t* ResourceName;
    const char16_t* Name;
    const char16_t* Description;
    Word Version;
    TColor Background;
    TColor Accent;
};

const TTemplate Templates[] = {
    {u"TEMPLATE_CINDER", u"Cinder", u"A dark skin with warm accents.", 600, TColor(0x202020),
     TColor(0x2060E0)},
    {u"TEMPLATE_MISTRAL4K", u"Mistral 4K", u"A light skin for high-resolution screens.", 600,
     TColor(0xF0EAE4), TColor(0xC08040)},
    {u"TEMPLATE_BLANK", u"Blank", u"An empty skin to start from.", 500, TColor(0xFFFFFF), TColor(0x808080)},
};

void DrawPreview(const TTemplate& ATemplate, TZOLBitmap* APreview)
{
    APreview->SetSize(160, 120);
    TCanvas* Canvas = APreview->GetCanvas();
    Canvas->GetBrush()->SetColor(ATemplate.Background);
    Canvas->FillRect(Rect(0, 0, 160, 120));
    Canvas->GetBrush()->SetColor(ATemplate.Accent);
    Canvas->FillRect(Rect(0, 0, 160, 16));
}

void WriteSchema(const TTemplate& ATemplate, TVOZSkinResources* AResources)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"skin");
    Root->Attributes()->SetValueAsInteger(u"target", ATemplate.Version);
    TZOLXMLNode* Form = Root->Add(u"forms")->Add(u"form");
    Form->Attributes()->SetValue(u"name", u"OVIXMainForm");
    Form->Attributes()->SetValue(u"class", u"TVOZScene");
    AResources->SaveSchema(u"Schema", Document.get());
}

void WriteTemplate(const TTemplate& ATemplate, const UnicodeString& AFolder)
{
    const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    TVOZSkinDetails* Details = Skin->Details();
    Details->SetName(ATemplate.Name);
    Details->SetAuthor(u"OVIX");
    Details->SetDescription(ATemplate.Description);
    Details->Version.Version = ATemplate.Version;
    DrawPreview(ATemplate, Details->Preview());
    WriteSchema(ATemplate, Skin->Resources());

    const TOVIXSEProjectFormatJUX6 Current;
    const TOVIXSEProjectFormatJUX5 Previous;
    const TOVIXSEProjectFormatJUX6& Format =
        ATemplate.Version == 600 ? Current : static_cast<const TOVIXSEProjectFormatJUX6&>(Previous);
    const UnicodeString FileName = AFolder + ATemplate.ResourceName + Format.GetExt();
    if (!zoSaveToFile(FileName, [&](TStream* AStream) { Format.Save(AStream, Skin.get(), nullptr); }))
        throw Exception(u"Cannot write " + FileName);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: template_generator <folder>\n", stderr);
        return 2;
    }
    try {
        const UnicodeString Folder = zoIncludeTrailingPathDelimiter(UTF8ToString(argv[1]));
        for (const TTemplate& Template : Templates)
            WriteTemplate(Template, Folder);
        return 0;
    } catch (const Exception& E) {
        std::fprintf(stderr, "template_generator: %s\n", UTF8Encode(E.Message()).c_str());
        return 1;
    }
}
