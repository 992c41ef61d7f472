#pragma once

// The class library's picture holder: one graphic of any class, owned, with change notification.

#include "Graphics.Graphic.h"

class TBitmap;
class TIcon;

class TPicture : public TPersistent
{
    RTL_CLASS(TPicture, TPersistent)
public:
    TPicture() = default;
    ~TPicture() override;

    // nil empties the picture; a picture takes a copy of the other's graphic; a graphic is copied.
    void Assign(TPersistent* Source) override;

    // The graphic (owned; nullptr when empty).
    [[nodiscard]] TGraphic* GetGraphic() const { return FGraphic; }
    // Keeps a copy of Value, a new instance of its class.
    void SetGraphic(TGraphic* Value);
    // The graphic as a bitmap or icon, replacing it by an empty one of that class when it is another.
    [[nodiscard]] TBitmap* GetBitmap();
    [[nodiscard]] TIcon* GetIcon();
    [[nodiscard]] Integer GetWidth() const;
    [[nodiscard]] Integer GetHeight() const;

    // Fires after the graphic changed or was replaced.
    TNotifyEvent OnChange;

protected:
    // Another graphic takes the picture's graphic.
    void AssignTo(TPersistent* Dest) override;

private:
    template <class T> T* GraphicOf();
    void Replace(TGraphic* Value);
    void GraphicChanged(TObject* Sender);

    TGraphic* FGraphic = nullptr;
};
