#include "OVIXSE.Dialogs.Registry.h"

TOVIXSEDialogs& OVIXSEDialogs()
{
    static TOVIXSEDialogs Dialogs;
    return Dialogs;
}
