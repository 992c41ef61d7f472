/*
 * Runs a browser authorization behind a modal window, across two threads. The constructor starts
 * the loopback receiver; showing the dialog queues a step that asks for the address, displays it
 * and opens it in the browser. The first request arrives on the receiver's thread, goes to the
 * callback there, and then a procedure queued to the GUI thread ends the modal loop. An atomic
 * flag decides between that request and the user closing the window. The destructor has to stop
 * the receiver before it drops the queued procedures.
 */
#include "ZOL.UI.Dialogs.Auth.h"

#include "ZOL.Threading.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Web.h"

#include "UI.Controls.h"
#include "UI.MessageQueue.h"

#include <memory>
#include <mutex>

RTL_REGISTER_CLASS(TZOLAuthDialog);

namespace {

std::mutex GRedirectLock;

UnicodeString& Redirect()
{
    // Built on first use, so no other static object can reach it before it exists; callers hold
    // GRedirectLock.
    static UnicodeString URL;
    return URL;
}

} // namespace

// The read-only line at the dialog's bottom that shows the authorization address.
class TZOLAuthURLView final : public TZOLGraphicControl
{
    RTL_CLASS_INLINE(TZOLAuthURLView, TZOLGraphicControl)
public:
    explicit TZOLAuthURLView(TComponent* AOwner) : TZOLGraphicControl(AOwner) { SetHeight(24); }

    [[nodiscard]] const UnicodeString& Text() const noexcept { return FText; }
    void SetText(const UnicodeString& AValue)
    {
        if (FText == AValue) return;
        FText = AValue;
        Invalidate();
    }

protected:
    void Paint() override
    {
        TCanvas* C = Canvas();
        const TRect R = ClientRect();
        C->GetBrush()->SetColor(clWindow);
        C->FillRect(R);
        C->GetBrush()->SetColor(clBtnShadow);
        C->FrameRect(R);
        // A clear brush keeps the text from painting its own background over the fill and the
        // frame.
        C->GetBrush()->SetStyle(TBrushStyle::bsClear);
        C->GetFont()->Assign(Font());
        C->GetFont()->SetColor(clWindowText);
        TRect Text = R;
        Text.Inflate(-zoScaleByDpi(4, CurrentPPI()), 0);
        zoTextDraw(C, FText, Text, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter, true,
                   false, false);
    }

private:
    UnicodeString FText;
};

// ---- TZOLAuthDialog ----

TZOLAuthDialog::TZOLAuthDialog(TComponent* AOwner)
    : TZOLCustomForm(AOwner), FURLEdit(TZOLAuthURLView::Create(this))
{
    FURLEdit->SetAlign(TAlign::alBottom);
    FURLEdit->Margins()->SetAll(12);
    // Stays hidden until the first Resize, which shows it.
    FURLEdit->SetVisible(false);
    FURLEdit->SetParent(this);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poOwnerFormCenter);
    SetBounds(Left(), Top(), 512, 160);
    const TZOLWebURL Endpoint = TZOLWebURL::Parse(zoAuthRedirectEndpoint);
    // The receiver gets the redirect address as it is now; a later SetRedirectURL affects only
    // dialogs constructed after it.
    FServer = TAuthServer::Create(
        Endpoint.Port, TAuthServer::THandler(this, &TZOLAuthDialog::RequestReceived), RedirectURL());
    FCanvas = TControlCanvas::Create(this);
}

TZOLAuthDialog::~TZOLAuthDialog()
{
    // The receiver first: its thread posts to this dialog until it has stopped.
    delete FServer;
    // Drops what RequestReceived and DoShow queued under this dialog, whose lambdas hold a bare
    // pointer to it. Done before the receiver has stopped, a late request could queue another one.
    TZOLMainThread::Unsubscribe(this);
    delete FCanvas;
}

bool TZOLAuthDialog::Execute(TComponent* AOwner, TAuthorizedProc AOnAuthorized, TGetURLFunc AOnGetURL,
                             const UnicodeString& ACaptionSuffix, const UnicodeString& AMessage)
{
    std::unique_ptr<TZOLAuthDialog> Dialog(TZOLAuthDialog::Create(AOwner));
    Dialog->SetCaption(ACaptionSuffix.empty() ? UnicodeString(SCaption)
                                              : UnicodeString(SCaption) + u" - " + ACaptionSuffix);
    Dialog->SetMessage(AMessage.empty() ? UnicodeString(SDefaultMessage) : AMessage);
    Dialog->OnAuthorized = std::move(AOnAuthorized);
    Dialog->OnGetURL = std::move(AOnGetURL);
    return Dialog->ShowModal() == mrOk;
}

UnicodeString TZOLAuthDialog::RedirectURL()
{
    std::lock_guard Guard(GRedirectLock);
    return Redirect();
}

void TZOLAuthDialog::SetRedirectURL(const UnicodeString& AValue)
{
    std::lock_guard Guard(GRedirectLock);
    Redirect() = AValue;
}

void TZOLAuthDialog::SetMessage(const UnicodeString& AValue)
{
    if (FMessage == AValue) return;
    FMessage = AValue;
    Invalidate();
}

UnicodeString TZOLAuthDialog::URL() const
{
    return FURLEdit->Text();
}

void TZOLAuthDialog::RequestReceived(const UnicodeString& ARequestLine, UnicodeString& AErrorText)
{
    // Runs on the receiver's thread. exchange returns the previous value, so exactly one caller
    // sees false: of two requests, say the redirect and then one for the page's icon, the second
    // returns here.
    if (FAnswered.exchange(true)) return;
    if (OnAuthorized) OnAuthorized(ARequestLine, AErrorText);
    TZOLMainThread::RunPostponedProc(
        [this] {
            SetModalResult(mrOk);
            // The modal loop looks at the result after a message.
            PostMessage(Handle(), WM_NULL, 0, 0);
        },
        this);
}

void TZOLAuthDialog::DoShow()
{
    inherited::DoShow();
    // Queued rather than called, so that showing completes before the address is asked for and the
    // browser opens.
    TZOLMainThread::RunPostponedProc([this] { Shown(); }, this);
}

void TZOLAuthDialog::Shown()
{
    // Paints the message now: OnGetURL runs on this thread, and the window cannot repaint until it
    // returns.
    Update();
    FURLEdit->SetText(OnGetURL ? OnGetURL() : UnicodeString());
    ShellOpenAddress(FURLEdit->Text());
}

void TZOLAuthDialog::DoClose(TCloseAction& AAction)
{
    inherited::DoClose(AAction);
    // From here on a late request no longer reaches OnAuthorized.
    FAnswered = true;
}

void TZOLAuthDialog::Resize()
{
    inherited::Resize();
    FURLEdit->SetVisible(true);
}

void TZOLAuthDialog::PaintWindow(HDC DC)
{
    inherited::PaintWindow(DC);
    FCanvas->PaintOn(DC, [this] {
        FCanvas->GetFont()->Assign(Font());
        FCanvas->GetFont()->SetColor(Style()->ColorText()->GetAsColor());
        FCanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
        TRect R = ClientRect();
        // The message area ends above the address line and its top margin, so that long text is
        // not centred behind it.
        if (FURLEdit->Visible()) R.Bottom = FURLEdit->Top() - FURLEdit->Margins()->Top();
        const Integer Margin = zoScaleByDpi(12, CurrentPPI());
        R.Inflate(-Margin, -Margin);
        zoTextDraw(FCanvas, FMessage, R, TAlignment::taLeftJustify, TVerticalAlignment::taVerticalCenter,
                   false, false, true);
    });
}
