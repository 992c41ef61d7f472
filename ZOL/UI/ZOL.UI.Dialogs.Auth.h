#pragma once

// The modal window shown while the user authorizes the program in the browser. It opens the address
// that OnGetURL gives in the browser, shows it, and waits for the service to send the browser back to
// the loopback receiver (zoAuthRedirectEndpoint): the first request there goes to OnAuthorized and
// closes the dialog with mrOk. Closing it (the close box or Escape) cancels.
//
// The receiver listens from the dialog's construction to its destruction, so the browser is answered
// even before the dialog shows. OnAuthorized runs on the receiver's thread and must not touch the user
// interface; the dialog's result is set on the GUI thread.

#include "ZOL.UI.Forms.Base.h"
#include "ZOL.Web.Auth.h"

#include <atomic>
#include <functional>

class TZOLAuthURLView;

class TZOLAuthDialog : public TZOLCustomForm
{
    RTL_CLASS(TZOLAuthDialog, TZOLCustomForm)
public:
    // The request line (the text before " HTTP/"); an error text it sets is shown on the browser's page.
    using TAuthorizedProc = std::function<void(const UnicodeString& ARequestLine, UnicodeString& AErrorText)>;
    using TGetURLFunc = std::function<UnicodeString()>;

    static constexpr const char16_t* SCaption = u"Authorization Master";
    static constexpr const char16_t* SDefaultMessage =
        u"Waiting for authorization...\r\n"
        u"Please complete authorization request in your browser.\r\n"
        u"\r\n"
        u"To cancel the operation just close the window.";

    // Starts the receiver. Raises EInvalidOperation "Unable to create socket".
    explicit TZOLAuthDialog(TComponent* AOwner);
    ~TZOLAuthDialog() override;

    // Shows a new dialog modally: caption "Authorization Master", with " - " and ACaptionSuffix after it
    // when given; AMessage, or the default message when empty. True when the redirect came.
    [[nodiscard]] static bool Execute(TComponent* AOwner, TAuthorizedProc AOnAuthorized,
                                      TGetURLFunc AOnGetURL, const UnicodeString& ACaptionSuffix = {},
                                      const UnicodeString& AMessage = {});

    // Where the browser's page sends the user after 3 seconds; empty (the default) for nowhere.
    [[nodiscard]] static UnicodeString RedirectURL();
    static void SetRedirectURL(const UnicodeString& AValue);

    [[nodiscard]] const UnicodeString& Message() const noexcept { return FMessage; }
    void SetMessage(const UnicodeString& AValue);
    // The authorization address as shown.
    [[nodiscard]] UnicodeString URL() const;

    TAuthorizedProc OnAuthorized;
    TGetURLFunc OnGetURL;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& AAction) override;
    void Resize() override;
    void PaintWindow(HDC DC) override;

private:
    void RequestReceived(const UnicodeString& ARequestLine, UnicodeString& AErrorText);
    void Shown();

    UnicodeString FMessage;
    TAuthServer* FServer = nullptr;
    TZOLAuthURLView* FURLEdit;
    TControlCanvas* FCanvas = nullptr;
    // Set by the first request or by closing: later requests only get the page.
    std::atomic<bool> FAnswered{false};
};
