#pragma once

// The folder list with their subfolder flags that plug-ins create through the GUI service.

#include "OVIX.UI.Controls.h"

class TOVIXSearchPathList;

// A TOVIXSearchPathList. 31 ShowColumns; a change of the list is OnChanged.
class TOVIXUIPathChooser final : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUIPathChooser>
{
    RTL_CLASS(TOVIXUIPathChooser, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    [[nodiscard]] TOVIXSearchPathList* PathList();

    // IOVIXUIPathChooser
    HRESULT AddPath(IOVIXString* APath, Integer ARecursive) override;
    HRESULT Clear() override;
    HRESULT DeletePath(Integer AIndex) override;
    HRESULT GetPath(Integer AIndex, IOVIXString** APath, Integer* ARecursive) override;
    Integer GetPathCount() override;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;

private:
    void Modified(TObject*) { NotifyChange(); }
    [[nodiscard]] bool ValidIndex(Integer AIndex);
};
