/*
 * Builds the modal update dialog (a header, a text browser and a close button) and runs the
 * version check through UpdateCheck. The HTTP client is either injected or created on first use.
 * setPages and setInstalledVersion supply the folder, the language and the version before
 * ControllaVersioneWeb runs, which loads either the update page or a short notice. cmdCheckUpdate
 * runs that sequence on the single dialog kept by window, then shows it modally. The notices'
 * texts sit on hidden labels so the language texts can replace them.
 */
#include "main/frame/ui/frmUpdate.h"

#include "common/ui/Rectangle.h"
#include "common/ui/ShellFunctions.h"
#include "common/ui/WidgetSetup.h"
#include "main/frame/PostmireContext.h"
#include "main/frame/Startup.h"
#include "main/frame/UpdateCheck.h"
#include "main/language/ui/WindowTextsUi.h"
#include "platform/Http.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

frmUpdate::frmUpdate(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral(" Update"));
    setFixedSize(439, 307);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    rctUP = new Rectangle(this);
    rctUP->setObjectName(QStringLiteral("rctUP"));
    auto* header = new QHBoxLayout(rctUP);
    LogoForm = new QLabel(rctUP);
    LogoForm->setObjectName(QStringLiteral("LogoForm"));
    LogoForm->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    header->addWidget(LogoForm, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    lblTitle = new QLabel(QStringLiteral("Aggiornamenti"), rctUP);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblDescription = new QLabel(QStringLiteral("Verifica della versione pubblicata"), rctUP);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    titles->addWidget(lblTitle);
    titles->addWidget(lblDescription);
    header->addLayout(titles, 1);
    outer->addWidget(rctUP);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Ln"));
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: rgb(224, 224, 224);"));
    outer->addWidget(line);

    HTML = new QTextBrowser(this);
    HTML->setObjectName(QStringLiteral("HTML"));
    // The browser follows no link itself; anchorClicked hands every clicked link to openLink.
    HTML->setOpenLinks(false);
    HTML->setOpenExternalLinks(false);
    connect(HTML, &QTextBrowser::anchorClicked, this, &frmUpdate::openLink);
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(6, 6, 6, 6);
    middle->addWidget(HTML);
    outer->addLayout(middle, 1);

    rctDW = new Rectangle(this);
    rctDW->setObjectName(QStringLiteral("rctDW"));
    auto* footer = new QHBoxLayout(rctDW);
    footer->addStretch(1);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), rctDW);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(cmdChiudi);
    outer->addWidget(rctDW);

    // Texts of the window's own notices, kept on hidden labels so the
    // language texts reach them.
    lblNonConfigurato =
        new QLabel(QStringLiteral("La verifica degli aggiornamenti non è configurata: manca l'indirizzo del server "
                                  "(Update nel file Servers.ini)."),
                   this);
    lblNonConfigurato->setObjectName(QStringLiteral("lblNonConfigurato"));
    lblNonConfigurato->hide();
    lblVerificaFallita = new QLabel(QStringLiteral("Non è stato possibile conoscere la versione pubblicata."), this);
    lblVerificaFallita->setObjectName(QStringLiteral("lblVerificaFallita"));
    lblVerificaFallita->hide();

    // Applied last, once every child whose text may be replaced exists, the hidden notices
    // included.
    WindowTextsUi::apply(this);
}

frmUpdate::~frmUpdate() = default;

void frmUpdate::setPages(const QString& appHtml, const QString& currLanguage)
{
    m_appHtml = appHtml;
    m_language = currLanguage;
}

void frmUpdate::setInstalledVersion(int major, int minor)
{
    m_major = major;
    m_minor = minor;
}

QString frmUpdate::pageText() const
{
    return HTML->toPlainText();
}

void frmUpdate::showProblem(const QString& text, const QString& detail)
{
    // Both texts are HTML-escaped, so an error containing < or & shows literally. The small detail
    // paragraph is left out when the detail is empty.
    QString html = QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
    if (!detail.isEmpty())
        html += QStringLiteral("<p><small>") + detail.toHtmlEscaped() + QStringLiteral("</small></p>");
    HTML->setHtml(html);
}

void frmUpdate::ControllaVersioneWeb()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without an injected client, one is made once and kept in m_ownHttp. Later checks reuse it,
    // and it lives as long as the dialog.
    if (!m_http) {
        m_ownHttp = std::make_unique<platform::HttpClient>();
        m_http = m_ownHttp.get();
    }
    // The page and the step are reset first, so a failed check never leaves the previous page
    // showing.
    PassoPagina = 0;
    HTML->clear();
    const UpdateCheck::Result result = UpdateCheck::run(*m_http, m_appHtml, m_language, m_major, m_minor);
    // VersioneWeb keeps the value from an earlier check unless this one returns a published
    // version.
    if (!result.published.isEmpty())
        VersioneWeb = result.published;
    switch (result.status) {
    case UpdateCheck::Status::Ok:
        // The page comes from the program folder: its own images and links
        // resolve against it.
        HTML->setSearchPaths({m_appHtml});
        HTML->setHtml(result.html);
        // PassoPagina becomes 2 only on this path.
        PassoPagina = 2;
        break;
    case UpdateCheck::Status::NotConfigured:
        showProblem(lblNonConfigurato->text(), QString());
        break;
    // Every status other than Ok and NotConfigured shows the failure notice, with the check's
    // error text as its detail.
    default:
        showProblem(lblVerificaFallita->text(), result.error);
        break;
    }
    // Placed after the switch, so every status reaches it and the wait cursor set at the start is
    // undone.
    widgetsetup::restoreCursor();
}

void frmUpdate::openLink(const QUrl& url)
{
    // The URL is passed in its encoded form, so spaces and non-ASCII characters arrive
    // percent-encoded.
    bFunctions::Navigate(this, QString::fromUtf8(url.toEncoded()));
}

frmUpdate* frmUpdate::window(QWidget* owner)
{
    // Held as a QPointer: if the dialog is destroyed, for example with its parent, the next call
    // builds a new one instead of using a dangling pointer.
    static QPointer<frmUpdate> theWindow;
    if (!theWindow)
        theWindow = new frmUpdate(owner);
    else if (owner && theWindow->parentWidget() != owner)
        theWindow->setParent(owner, theWindow->windowFlags());
    return theWindow;
}

void frmUpdate::cmdCheckUpdate(QWidget* owner)
{
    // The request waits in a local event loop: a second click meanwhile
    // must not start a second check.
    static bool running = false;
    if (running)
        return;
    running = true;
    // Done clears running whenever the function leaves, by return or by exception, so a check that
    // throws does not block later clicks.
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{running};
    frmUpdate* update = window(owner);
    const PostmireContext& ctx = PostmireContext::instance();
    update->setPages(ctx.APP_HTML, ctx.CurrLanguage);
    update->setInstalledVersion(Startup::VersionMajor, Startup::VersionMinor);
    // The check completes before exec, so the dialog opens with its page or notice already filled;
    // exec returns when it is closed.
    update->ControllaVersioneWeb();
    update->exec();
}
