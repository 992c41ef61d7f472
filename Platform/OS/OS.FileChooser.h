#pragma once

// The desktop's file dialog: the FileChooser of the desktop portal (org.freedesktop.portal.FileChooser
// of org.freedesktop.portal.Desktop on the session bus), its OpenFile and SaveFile.
//
// A call runs on a thread of its own: it asks the portal, whose answer comes as the Response signal of
// the request object. The answer is taken only from the portal's own connection (the bus name's owner
// at the time of the call), so that no other peer on the bus can choose files for the program.

#include "RTL.Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TFileChooserFilter
{
    std::string Name;
    // Shell patterns, as "*.png".
    std::vector<std::string> Patterns;
};

struct TFileChooserRequest
{
    bool Save = false;
    // The window the dialog belongs to, in the portal's form ("x11:<hex id>"); empty for none.
    std::string ParentWindow;
    std::string Title;
    // Open only.
    bool Multiple = false;
    std::vector<TFileChooserFilter> Filters;
    // An index into Filters, or -1.
    Integer CurrentFilter = -1;
    // Empty for the portal's choice.
    std::string CurrentFolder;
    // Save only: the name proposed.
    std::string CurrentName;
};

enum class TFileChooserStatus : uint8_t
{
    fcsPending,
    fcsChosen,
    fcsCancelled,
    // The portal refused or broke off the request.
    fcsFailed,
    // No session bus, or no portal on it.
    fcsNoPortal
};

struct TFileChooserResult
{
    TFileChooserStatus Status = TFileChooserStatus::fcsPending;
    // Local paths; the portal's other addresses are left out.
    std::vector<std::string> Files;
    // The filter the user chose last, an index into the request's Filters; -1 when not told.
    Integer Filter = -1;
    // For fcsFailed and fcsNoPortal: what went wrong.
    std::string Error;
};

class TFileChooserCall final
{
public:
    // Starts at once. AOnDone runs on the call's thread once Result is no longer pending. ABusAddress: a
    // D-Bus address, empty for the session bus.
    TFileChooserCall(TFileChooserRequest ARequest, std::function<void()> AOnDone,
                     std::string ABusAddress = {});
    // Closes a request that is still open, and waits for the thread.
    ~TFileChooserCall();
    TFileChooserCall(const TFileChooserCall&) = delete;
    TFileChooserCall& operator=(const TFileChooserCall&) = delete;

    [[nodiscard]] TFileChooserResult Result() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
