/*
 * Shows one picture object inside a graphic control, fitted to its client area, with the kind of
 * picture chosen at run time from a list of registered classes. The box owns the picture:
 * SetPictureClass creates and replaces it, and SetPicture copies another picture's content into
 * it. A change in a picture travels through DoChanged to PictureChanged, which resizes and
 * repaints the box. In the other direction the box passes on its DPI and component notifications,
 * and asks the picture for its size before drawing.
 */
#include "ZOL.UI.Controls.ImageBox.h"

#include "ZOL.UI.ImageList.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Properties.h"

#include <algorithm>
#include <vector>

RTL_DEFINE_CLASS(TZOLImagePicture);

RTL_PUBLISH(TZOLImagePictureGlyph)
{
    P.Property(u"Glyph", &TZOLImagePictureGlyph::Glyph, &TZOLImagePictureGlyph::SetGlyph);
}

RTL_PUBLISH(TZOLImagePictureImageList)
{
    using C = TZOLImagePictureImageList;
    P.Property(u"ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
    P.Property(u"Images", &C::Images, &C::SetImages);
}

RTL_PUBLISH(TZOLImageBox)
{
    using C = TZOLImageBox;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    P.Property(u"FitMode", &C::FitMode, &C::SetFitMode).Default(TZOLFitMode::afmProportionalStretch);
    // Published ahead of Picture, since setting the class name creates the object that the Picture
    // properties belong to.
    P.Property(u"PictureClassName", &C::PictureClassName, &C::SetPictureClassName);
    P.Property(u"Picture", &C::Picture, &C::SetPicture);
    P.Property(u"OnClick", &C::OnClick, &C::OnClick);
    P.Property(u"OnDblClick", &C::OnDblClick, &C::OnDblClick);
    P.Property(u"OnMouseDown", &C::OnMouseDown, &C::OnMouseDown);
    P.Property(u"OnMouseMove", &C::OnMouseMove, &C::OnMouseMove);
    P.Property(u"OnMouseUp", &C::OnMouseUp, &C::OnMouseUp);
}

namespace {

std::vector<TZOLImagePictureClass>& PictureClasses()
{
    // A local static is built on first use, so a class can be registered during static
    // initialization whatever the order in which the source files are initialized.
    static std::vector<TZOLImagePictureClass> Classes;
    return Classes;
}

// The lambda runs during static initialization, so both built-in classes can be found by name
// before any box is created; the constant itself has no other use.
[[maybe_unused]] const bool BuiltInPicturesRegistered = [] {
    TZOLImageBox::RegisterPictureClass(ClassOf<TZOLImagePictureGlyph>());
    TZOLImageBox::RegisterPictureClass(ClassOf<TZOLImagePictureImageList>());
    return true;
}();

} // namespace

// ---- TZOLImagePicture ----

TPersistent* TZOLImagePicture::GetOwner()
{
    return FOwner;
}

void TZOLImagePicture::DoChanged(TZOLChanges)
{
    if (FOwner) FOwner->PictureChanged();
}

// ---- TZOLImagePictureGlyph ----

TZOLImagePictureGlyph::TZOLImagePictureGlyph(TZOLImageBox* AOwner)
    : TImplements(AOwner), FGlyph(TZOLGlyph::Create(static_cast<TPersistent*>(this)))
{}

TZOLImagePictureGlyph::~TZOLImagePictureGlyph()
{
    delete FGlyph;
}

void TZOLImagePictureGlyph::Draw(TCanvas* Canvas, const TRect& R, bool Enabled)
{
    FGlyph->Draw(Canvas, R, Enabled, 255);
}

bool TZOLImagePictureGlyph::IsEmpty()
{
    // A glyph may have no image object at all, so that is tested before the image is asked whether
    // it is empty.
    return !FGlyph->Image() || FGlyph->Image()->IsEmpty();
}

TSize TZOLImagePictureGlyph::GetSize()
{
    return FGlyph->GetFrameSize();
}

void TZOLImagePictureGlyph::DoAssign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TZOLImagePictureGlyph*>(Source))
        FGlyph->Assign(Other->FGlyph);
    else
        TZOLImagePicture::DoAssign(Source);
}

// ---- TZOLImagePictureImageList ----

TZOLImagePictureImageList::TZOLImagePictureImageList(TZOLImageBox* AOwner)
    : TZOLImagePicture(AOwner), FChangeLink(TChangeLink::Create())
{
    FChangeLink->OnChange = TNotifyEvent(this, &TZOLImagePictureImageList::ImagesChanged);
}

TZOLImagePictureImageList::~TZOLImagePictureImageList()
{
    // Unlinking goes through FChangeLink, so the list must be let go before the link is deleted.
    SetImages(nullptr);
    delete FChangeLink;
}

void TZOLImagePictureImageList::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Changed(zoResourceValueChange);
}

void TZOLImagePictureImageList::SetImages(TCustomImageList* Value)
{
    if (FImages == Value) return;
    // The list is relinked and the change reported inside one update, so the box does not respond
    // while the link is half changed.
    zoUpdating(*this, [&] {
        ImageListSetLinked(Value, FImages, FChangeLink, Owner());
        Changed(zoResourceValueChange);
    });
}

void TZOLImagePictureImageList::Notification(TComponent* AComponent, TOperation Operation)
{
    // The image list belongs to someone else and may be destroyed first; dropping it here keeps
    // FImages from pointing at a dead object. The call arrives through the box's own Notification.
    if (Operation == TOperation::opRemove && AComponent == FImages) SetImages(nullptr);
}

void TZOLImagePictureImageList::Draw(TCanvas* Canvas, const TRect& R, bool Enabled)
{
    DrawImageListItem(Canvas, R, FImages, FImageIndex, Enabled, true);
}

TSize TZOLImagePictureImageList::GetSize()
{
    // Without an owning box there is no DPI to ask for, so 96, the unscaled value, is used.
    return GetImageListSize(FImages, Owner() ? Owner()->CurrentPPI() : 96);
}

void TZOLImagePictureImageList::DoAssign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TZOLImagePictureImageList*>(Source)) {
        // Both pictures then refer to the same image list; only the reference and the index are
        // taken over.
        SetImages(Other->FImages);
        SetImageIndex(Other->FImageIndex);
    } else
        TZOLImagePicture::DoAssign(Source);
}

// ---- TZOLImageBox ----

TZOLImageBox::TZOLImageBox(TComponent* AOwner) : TZOLGraphicControl(AOwner)
{
    TControlStyle Style = ControlStyle();
    // The picture need not cover the whole box, so the control must not claim to be opaque, or
    // what lies behind it would not be painted.
    Style.Exclude(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

TZOLImageBox::~TZOLImageBox()
{
    // The field is cleared before the object is deleted, so anything called back during the
    // deletion sees a box without a picture.
    delete std::exchange(FPicture, nullptr);
}

void TZOLImageBox::RegisterPictureClass(TZOLImagePictureClass PictureClass)
{
    std::vector<TZOLImagePictureClass>& Classes = PictureClasses();
    // A class registered twice is kept once, so each name is listed a single time.
    if (std::find(Classes.begin(), Classes.end(), PictureClass) != Classes.end()) return;
    Classes.push_back(PictureClass);
    RegisterClass(PictureClass);
}

void TZOLImageBox::SetFitMode(TZOLFitMode Value)
{
    if (FFitMode == Value) return;
    FFitMode = Value;
    PictureChanged();
}

UnicodeString TZOLImageBox::PictureClassName() const
{
    return FPicture ? FPicture->ClassName() : UnicodeString();
}

void TZOLImageBox::SetPictureClassName(const UnicodeString& Value)
{
    // Found stays null for an empty or unregistered name, and SetPictureClass then removes the
    // current picture.
    TZOLImagePictureClass Found;
    for (TZOLImagePictureClass Class : PictureClasses())
        if (!Value.empty() && Class->ClassName() == Value) Found = Class;
    SetPictureClass(Found);
}

void TZOLImageBox::SetPictureClass(TZOLImagePictureClass PictureClass)
{
    // The same class keeps the existing object and its content, so setting the class name again
    // loses nothing.
    if (FPicture && FPicture->ClassType() == PictureClass.get()) return;
    delete std::exchange(FPicture, nullptr);
    if (PictureClass) {
        FPicture = PictureClass.Create(this);
        // SetTargetDPI on the box reaches only a picture that already exists, so a new one is
        // given the current DPI here.
        FPicture->SetTargetDPI(CurrentPPI());
    }
    PictureChanged();
}

void TZOLImageBox::SetPicture(TZOLImagePicture* Value)
{
    if (Value == FPicture) return;
    if (!Value) return SetPictureClass(nullptr);
    SetPictureClass(TZOLImagePictureClass(Value->ClassType()));
    // The content is copied into the box's own object, which by now has the same class as Value.
    // Value stays with the caller, and the update block groups the changes made by the copy.
    zoUpdating(*FPicture, [&] { FPicture->Assign(Value); });
}

void TZOLImageBox::PictureChanged()
{
    // Deleting the picture can report a change, for instance when an image list is unlinked; a box
    // being destroyed must not resize or repaint for it.
    if (ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    if (AutoSize()) AdjustSize();
    Invalidate();
}

TRect TZOLImageBox::GetPictureRect()
{
    if (!FPicture) return {};
    TRect R = ClientRect();
    const TSize Size = FPicture->GetSize();
    // The picture's size is fitted to the client area by the fit mode, and the result is centred
    // in it.
    zoRectCenter(R, zoFitSize(TSize{R.Width(), R.Height()}, Size.cx, Size.cy, FFitMode));
    return R;
}

bool TZOLImageBox::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    // Returning true with the sizes untouched accepts the proposed bounds, so an empty box does
    // not shrink to nothing. With a picture of 32 by 24, the box becomes 32 by 24.
    if (!AutoSize() || !FPicture || FPicture->IsEmpty()) return true;
    const TSize Size = FPicture->GetSize();
    NewWidth = Size.cx;
    NewHeight = Size.cy;
    return true;
}

void TZOLImageBox::SetTargetDPI(Integer Value)
{
    if (FPicture) FPicture->SetTargetDPI(Value);
}

void TZOLImageBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLGraphicControl::Notification(AComponent, Operation);
    // Pictures are not told of removed components by themselves, so the box hands the notice on;
    // an image list picture relies on it to drop its list.
    if (FPicture) FPicture->Notification(AComponent, Operation);
}

void TZOLImageBox::Paint()
{
    // The checker pattern goes down first, so that in the designer it shows behind the picture and
    // marks an empty box.
    if (ComponentState().Contains(TComponentStateItem::csDesigning))
        zoDrawChecker(Canvas()->GetHandle(), ClientRect());
    if (FPicture && !FPicture->IsEmpty()) FPicture->Draw(Canvas(), GetPictureRect(), Enabled());
}
