/*
 * Publishes the properties of the test classes and carries a form with its controls to XML and
 * back. Write lays out the form's own properties first and then one element per owned component,
 * and Load walks the same layout, creating each component from the class its node names. Text can
 * be produced directly through a text writer or by way of a document tree, while loading from text
 * goes through a document. References between controls are resolved by name, once the whole form
 * is loaded.
 */
#include "VOZSchemaTestClasses.h"

#include "VOZ.Schema.Writer.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.RTTI.h"

#include "RTL.Conversions.h"
#include "RTL.Streams.h"

#include <memory>

RTL_PUBLISH(TVOZTestNested)
{
    P.Property(u"Level", &TVOZTestNested::Level, &TVOZTestNested::Level).Default(0);
    P.Property(u"Note", &TVOZTestNested::Note, &TVOZTestNested::Note);
}

// The defaults repeat the initial values in the class declaration and must stay equal to them: a
// value left out of the XML as default comes back only as what the constructor sets.
RTL_PUBLISH(TVOZTestControl)
{
    P.Property(u"Count", &TVOZTestControl::Count, &TVOZTestControl::Count).Default(0);
    P.Property(u"Big", &TVOZTestControl::Big, &TVOZTestControl::Big);
    P.Property(u"Color", &TVOZTestControl::Color, &TVOZTestControl::Color).Default(Cardinal(0));
    P.Property(u"Enabled", &TVOZTestControl::Enabled, &TVOZTestControl::Enabled).Default(true);
    P.Property(u"Ratio", &TVOZTestControl::Ratio, &TVOZTestControl::Ratio);
    P.Property(u"Kind", &TVOZTestControl::Kind, &TVOZTestControl::Kind).Default(TVOZTestKind::tkFirst);
    P.Property(u"Options", &TVOZTestControl::Options, &TVOZTestControl::Options).Default(TVOZTestOptions());
    P.Property(u"Caption", &TVOZTestControl::Caption, &TVOZTestControl::Caption);
    // Margins to Texture are published without a setter; the constructor makes these objects, and
    // they are filled in place.
    P.Property(u"Margins", &TVOZTestControl::Margins);
    P.Property(u"Extent", &TVOZTestControl::Extent);
    P.Property(u"Nested", &TVOZTestControl::Nested);
    P.Property(u"Fill", &TVOZTestControl::Fill);
    P.Property(u"TextFont", &TVOZTestControl::TextFont);
    P.Property(u"Texture", &TVOZTestControl::Texture);
    // Goes through SetBuddy and not the bare field, so that a loaded reference also registers for
    // the free notification.
    P.Property(u"Buddy", &TVOZTestControl::Buddy, &TVOZTestControl::SetBuddy);
    P.Property(u"OnClick", &TVOZTestControl::OnClick, &TVOZTestControl::OnClick);
    P.Property(u"Secret", &TVOZTestControl::Secret, &TVOZTestControl::Secret).Attribute<HiddenAttribute>();
}

RTL_PUBLISH(TVOZTestForm)
{
    P.Property(u"Title", &TVOZTestForm::Title, &TVOZTestForm::Title);
}

// ---- TVOZTestControl ----

TVOZTestControl::TVOZTestControl(TComponent* AOwner)
    : TComponent(AOwner), Margins(TZOLRect::Create()), Extent(TZOLSize::Create()),
      Nested(TVOZTestNested::Create()), Fill(TZOLResourceColor::Create(this)),
      TextFont(TZOLResourceFont::Create(this)), Texture(TZOLResourceTexture::Create(this)),
      Annotations(TVOZAnnotations::Create())
{}

// Frees the six helper objects in reverse order of creation. Annotations is held by an interface
// pointer, which releases it itself.
TVOZTestControl::~TVOZTestControl()
{
    delete Texture;
    delete TextFont;
    delete Fill;
    delete Nested;
    delete Extent;
    delete Margins;
}

// Only the annotations interface is handed to the separate object; other interfaces are looked up
// on the control itself.
HRESULT TVOZTestControl::QueryInterface(const TGUID& AIID, void** Obj)
{
    if (AIID == IVOZAnnotations::IID) return Annotations->QueryInterface(AIID, Obj);
    return TComponent::QueryInterface(AIID, Obj);
}

// Leaves the old buddy before joining the new one, so only the current buddy has to report its
// destruction. Null just clears the reference, and setting the same buddy again ends registered as
// before.
void TVOZTestControl::SetBuddy(TVOZTestControl* AValue)
{
    if (Buddy) Buddy->RemoveFreeNotification(this);
    Buddy = AValue;
    if (Buddy) Buddy->FreeNotification(this);
}

void TVOZTestControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Without this, Buddy would point to a deleted control once the other one is freed.
    if (Operation == TOperation::opRemove && AComponent == Buddy) Buddy = nullptr;
}

// Gives values that follow from ASeed, so controls with different seeds can be told apart. Buddy,
// OnClick and Secret stay as they are.
void FillTestControl(TVOZTestControl* AControl, Integer ASeed)
{
    AControl->Count = ASeed;
    // Seed 3 gives 3298534883328, whose low 32 bits are all zero, so a cut to 32 bits would show
    // as 0.
    AControl->Big = Int64(ASeed) << 40;
    AControl->Color = 0xFF000000u + Cardinal(ASeed);
    AControl->Enabled = false;
    // A half has an exact binary form, so seed 3 gives exactly 3.5.
    AControl->Ratio = 0.5 + ASeed;
    AControl->Kind = TVOZTestKind::tkThird;
    AControl->Options = {TVOZTestOption::toBold, TVOZTestOption::toTall};
    AControl->Caption = u"Caption " + IntToStr(ASeed);
    AControl->Margins->SetValue({1, 2, 3, ASeed});
    AControl->Extent->SetValue({ASeed, 7});
    AControl->Nested->Level = ASeed + 1;
    AControl->Nested->Note = u"note";
    AControl->Fill->SetValue(TAlphaColor(0x80102030u));
    AControl->TextFont->SetName(u"DejaVu Sans");
    AControl->TextFont->SetHeight(-12);
    // A texture without master loads with its coloration fixed; an explicit one round-trips as it is.
    AControl->Texture->SetAllowColoration(TZOLBoolean::True);
    // Annotations are not a published property; they are reached through QueryInterface.
    AControl->Annotations->SetValue(u"Coloration", ASeed);
}

// ---- TVOZTestForm ----

void TVOZTestForm::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    // Wraps the node in a writer so that saving to a tree and saving to text share the layout in
    // Write.
    TVOZSchemaNodeWriter Writer(ANode);
    Write(Writer, ASchema);
}

void TVOZTestForm::Write(TVOZSchemaWriter& AWriter, TVOZSchema* ASchema)
{
    AWriter.Begin(TZOLXMLStaticName(u"properties"), TVOZSchemaWriter::TKeep::WithContent);
    ASchema->SaveProperties(this, AWriter, {});
    AWriter.End();
    // Components are written in index order, and Load creates them in that same order.
    for (Integer I = 0; I < ComponentCount(); ++I) {
        TComponent* Child = Components(I);
        AWriter.Begin(TZOLXMLStaticName(u"control"));
        AWriter.Attribute(TZOLXMLStaticName(u"class"), TVOZSchema::GetClassShortName(Child->ClassType()));
        AWriter.Attribute(TZOLXMLStaticName(u"name"), Child->Name());
        ASchema->SaveObject(Child, AWriter);
        AWriter.End();
    }
}

// Adds to the components the form already owns and clears none, so it is meant for a fresh form.
void TVOZTestForm::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    // When the element is absent, the form's properties keep their current values.
    if (TZOLXMLNode* Properties = ANode->FindNode(u"properties")) ASchema->LoadProperties(this, Properties);
    for (Integer I = 0; I < ANode->Count(); ++I) {
        TZOLXMLNode* Node = ANode->Nodes(I);
        TClass Class;
        // Skips nodes that give no class derived from TComponent, so unknown controls are dropped
        // without stopping the load.
        if (!TVOZSchema::GetClass(Node, TComponent::StaticClass(), Class)) continue;
        // The form becomes the owner, which puts the child among the Components that Write goes
        // through.
        TComponent* Child = TClassOf<TComponent>(Class).Create(this);
        // The name is what FindComponent later matches when links are resolved.
        Child->SetName(ASchema->ReadObjectName(Node));
        ASchema->LoadObject(Child, Node);
    }
}

// The unique pointer frees the half-loaded form if loading throws; on success the caller takes
// ownership.
TVOZTestForm* TVOZTestForm::LoadForm(TZOLXMLNode* ANode, TVOZSkinResources* AResources)
{
    std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::Create(nullptr));
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(AResources));
    Schema->LoadObject(Form.get(), ANode);
    TVOZTestForm* Self = Form.get();
    // Has to follow LoadObject: a control may name a buddy that stands later in the XML and does
    // not exist until the whole form is read.
    Schema->ResolveLinks(
        [Self](const UnicodeString& AName) -> TObject* { return Self->FindComponent(AName); });
    return Form.release();
}

std::string TVOZTestForm::SaveToText(TVOZSkinResources* AResources)
{
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(AResources));
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    TVOZSchemaTextWriter Writer(Stream.get(), TZOLXMLDocumentSettings::Default());
    Writer.Begin(u"skin");
    Schema->SaveObject(this, Writer);
    Writer.End();
    // Ends the output before the stream's memory and size are read below.
    Writer.Finish();
    return std::string(static_cast<const char*>(Stream->Memory()), size_t(Stream->GetSize()));
}

std::string TVOZTestForm::SaveToDocumentText(TVOZSkinResources* AResources)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(AResources));
    // The schema fills the new root node, and the finished tree is turned into text only
    // afterwards.
    Schema->SaveObject(this, Document->Add(u"skin"));
    const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create());
    Document->SaveToStream(Stream.get());
    return std::string(reinterpret_cast<const char*>(Stream->Memory()), size_t(Stream->GetSize()));
}

TVOZTestForm* TVOZTestForm::LoadFromText(const std::string& AText, TVOZSkinResources* AResources)
{
    // Built over the characters of AText, which stay alive for the whole call.
    TCustomMemoryStream Stream(AText.data(), Int64(AText.size()));
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Document->LoadFromStream(&Stream);
    // A document without nodes gives a new empty form and not null; otherwise only the first node
    // is loaded. Either way the caller owns the result.
    if (Document->Count() == 0) return TVOZTestForm::Create(nullptr);
    return LoadForm(Document->Nodes(0), AResources);
}
