/*
 * Owns at most one graphic and passes its change events on as the picture's own. Graphics handed
 * in are cloned, and the finished clone goes through Replace, which frees the old graphic, hooks
 * the new one and notifies.
 */
#include "Graphics.Picture.h"

#include "Graphics.Bitmap.h"
#include "Graphics.Icon.h"

RTL_REGISTER_CLASS(TPicture);

TPicture::~TPicture()
{
    delete FGraphic;
}

void TPicture::Assign(TPersistent* Source)
{
    if (!Source) return SetGraphic(nullptr);
    // Assigning a picture to itself arrives at SetGraphic with the graphic already held and
    // changes nothing.
    if (auto* Picture = dynamic_cast<TPicture*>(Source)) return SetGraphic(Picture->FGraphic);
    if (auto* Graphic = dynamic_cast<TGraphic*>(Source)) return SetGraphic(Graphic);
    inherited::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest)
{
    if (FGraphic && dynamic_cast<TGraphic*>(Dest)) return Dest->Assign(FGraphic);
    inherited::AssignTo(Dest);
}

void TPicture::SetGraphic(TGraphic* Value)
{
    if (Value == FGraphic) return;
    TGraphic* Copy = nullptr;
    if (Value) {
        // The copy is completed before the old graphic is touched, so an exception in Assign
        // leaves the picture as it was.
        Copy = TClassOf<TGraphic>(Value->ClassType()).Create();
        try {
            Copy->Assign(Value);
        } catch (...) {
            delete Copy;
            throw;
        }
    }
    Replace(Copy);
}

TBitmap* TPicture::GetBitmap()
{
    return GraphicOf<TBitmap>();
}

TIcon* TPicture::GetIcon()
{
    return GraphicOf<TIcon>();
}

Integer TPicture::GetWidth() const
{
    return FGraphic ? FGraphic->GetWidth() : 0;
}

Integer TPicture::GetHeight() const
{
    return FGraphic ? FGraphic->GetHeight() : 0;
}

template <class T> T* TPicture::GraphicOf()
{
    if (auto* Graphic = dynamic_cast<T*>(FGraphic)) return Graphic;
    T* Graphic = T::Create();
    // Asking for another class discards the current graphic and fires OnChange.
    Replace(Graphic);
    return Graphic;
}

void TPicture::Replace(TGraphic* Value)
{
    delete FGraphic;
    FGraphic = Value;
    if (FGraphic) FGraphic->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
    GraphicChanged(this);
}

void TPicture::GraphicChanged(TObject*)
{
    if (OnChange) OnChange(this);
}
