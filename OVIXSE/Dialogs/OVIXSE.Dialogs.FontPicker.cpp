#include "OVIXSE.Dialogs.FontPicker.h"

#include "VOZ.Resources.h"
#include "ZOL.Graphics.Fonts.h"

RTL_REGISTER_CLASS(TOVIXFontPickerValueAdapter);
RTL_REGISTER_CLASS(TOVIXFontPickerResourceFontValueAdapter);
RTL_REGISTER_CLASS(TOVIXFontPickerResourceFontExValueAdapter);

// ---- TOVIXFontPickerValueAdapter ----

TOVIXFontPickerValueAdapter::TOVIXFontPickerValueAdapter(TObject* ASource)
    : Shadow(TZOLFontShadow::Create(TNotifyEvent())), Source(ASource)
{}

TOVIXFontPickerValueAdapter::~TOVIXFontPickerValueAdapter() = default;

void TOVIXFontPickerValueAdapter::AfterConstruction()
{
    inherited::AfterConstruction();
    if (!Source) return;
    Load(Source);
    Initial.reset(static_cast<TOVIXFontPickerValueAdapter*>(
        TClassOf<TOVIXFontPickerValueAdapter>(ClassType()).Create(static_cast<TObject*>(nullptr))));
    Initial->Load(Source);
}

void TOVIXFontPickerValueAdapter::Assign(const TOVIXFontPickerValueAdapter* AOther)
{
    AllowColoration = AOther->AllowColoration;
    AssignedValues = AOther->AssignedValues;
    Color = AOther->Color;
    ColorID = AOther->ColorID;
    Name = AOther->Name;
    Quality = AOther->Quality;
    ID = AOther->ID;
    Shadow->Assign(AOther->Shadow.get());
    Size = AOther->Size;
    Style = AOther->Style;
}

void TOVIXFontPickerValueAdapter::ApplyTo(TObject* AFont)
{
    if (!AFont || !Source || AFont->ClassType() != Source->ClassType())
        throw EInvalidOperation(ClassName() + u".ApplyTo");
    DoApplyTo(AFont);
}

void TOVIXFontPickerValueAdapter::Restore()
{
    // The copy was made without a source of its own: the class check is this adapter's.
    if (Initial && Source) Initial->DoApplyTo(Source);
}

TZOLResourceClass TOVIXFontPickerValueAdapter::GetResourceClass() const
{
    auto* Resource = dynamic_cast<TZOLResource*>(Source);
    return Resource ? TZOLResourceClass(Resource->ClassType()) : TZOLResourceClass(nullptr);
}

// ---- TOVIXFontPickerResourceFontValueAdapter ----

void TOVIXFontPickerResourceFontValueAdapter::Load(TObject* AFont)
{
    auto* Font = static_cast<TZOLResourceFont*>(AFont);
    AllowColoration = Font->GetAllowColoration();
    AssignedValues = Integer(Font->AssignedValues().ToBits());
    Color = Font->Color()->OwnValue();
    if (Color == claDefault) Color = Font->GetColor();
    ColorID = Font->GetColorID();
    Name = Font->GetName();
    Quality = Font->GetQuality();
    ID = Font->ID();
    Size = Font->GetSize();
    Style = Font->GetStyle();
}

void TOVIXFontPickerResourceFontValueAdapter::DoApplyTo(TObject* AFont)
{
    auto* Font = static_cast<TZOLResourceFont*>(AFont);
    Font->BeginUpdate();
    try {
        Font->Reset();
        Font->SetID(ID);
        if (AssignedValues & fpavName) Font->SetName(Name);
        if (AssignedValues & fpavQuality) Font->SetQuality(Quality);
        if (AssignedValues & fpavSize) Font->SetSize(Size);
        if (AssignedValues & fpavStyle) Font->SetStyle(Style);
        if (AssignedValues & fpavColor) {
            Font->SetColor(Color);
            Font->SetColorID(ColorID);
        }
        Font->SetAllowColoration(AllowColoration);
        Font->SetAssignedValues(TZOLResourceFontAssignedValues::FromBits(Byte(AssignedValues & 31)));
    } catch (...) {
        Font->EndUpdate();
        throw;
    }
    Font->EndUpdate();
}

// ---- TOVIXFontPickerResourceFontExValueAdapter ----

void TOVIXFontPickerResourceFontExValueAdapter::Load(TObject* AFont)
{
    TOVIXFontPickerResourceFontValueAdapter::Load(AFont);
    auto* Font = static_cast<TVOZFont*>(AFont);
    Shadow->Assign(Font->Shadow());
    AssignedValues = Integer(Font->GetAssignedValues().ToBits());
    if (Font->Shadow()->Assigned()) AssignedValues |= fpavShadow;
}

void TOVIXFontPickerResourceFontExValueAdapter::DoApplyTo(TObject* AFont)
{
    auto* Font = static_cast<TVOZFont*>(AFont);
    Font->BeginUpdate();
    try {
        TOVIXFontPickerResourceFontValueAdapter::DoApplyTo(AFont);
        if (AssignedValues & fpavShadow) Font->Shadow()->Assign(Shadow.get());
        Font->SetAssignedValues(TVOZFontAssignedValues::FromBits(Byte(AssignedValues)));
    } catch (...) {
        Font->EndUpdate();
        throw;
    }
    Font->EndUpdate();
}

// ---- TOVIXFontPickerValueAdapters ----

TOVIXFontPickerValueAdapter* TOVIXFontPickerValueAdapters::Create(TObject* AFont)
{
    const TClass Class = AFont ? AFont->ClassType() : nullptr;
    if (Class == TVOZFont::StaticClass()) return TOVIXFontPickerResourceFontExValueAdapter::Create(AFont);
    if (Class == TZOLResourceFont::StaticClass())
        return TOVIXFontPickerResourceFontValueAdapter::Create(AFont);
    throw EOVIXFontPickerValueAdapterUnsupported(UnicodeString(u"Class is not supported"));
}
