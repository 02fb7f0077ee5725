/*
 * frmMessage is the hidden host that bMessage asks for the program icon, the Yes/No captions and
 * the application title, and that it tells which dialog button was clicked. install builds the
 * host and registers it; the destructor unregisters it only while it is still the registered one.
 * Yes runs the confirmed action named by the dialog's action key, under a wait cursor. Report
 * collects an ErrorReport and sends it over an HTTP client made on first use. Its own texts sit on
 * hidden labels, so they take the language texts the same way as other windows.
 */
#include "main/frame/ui/frmMessage.h"

#include "common/ui/WidgetSetup.h"
#include "main/language/ui/WindowTextsUi.h"

#include "common/ErrorReport.h"
#include "common/MessageCodes.h"
#include "common/bError.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/bMessage.h"
#include "main/frame/ConfirmedActions.h"
#include "main/frame/PostmireContext.h"
#include "main/frame/Startup.h"
#include "platform/Database.h"
#include "platform/Http.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>

namespace {

using widgetsetup::restoreCursor;

} // namespace

frmMessage::frmMessage(PostmireContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmMessage"));
    // Texts of this host's own messages, kept on hidden labels so the
    // language texts reach them like any window's.
    lblReportTitolo = new QLabel(QStringLiteral("Segnalazione errore"), this);
    lblReportTitolo->setObjectName(QStringLiteral("lblReportTitolo"));
    lblReportNonConfigurato = new QLabel(
        QStringLiteral("L'invio delle segnalazioni di errore non è configurato: manca l'indirizzo del server "
                       "(ErrorReport nel file Servers.ini)."),
        this);
    lblReportNonConfigurato->setObjectName(QStringLiteral("lblReportNonConfigurato"));
    lblSi = new QLabel(QStringLiteral("Sì"), this);
    lblSi->setObjectName(QStringLiteral("lblSi"));
    lblNo = new QLabel(QStringLiteral("No"), this);
    lblNo->setObjectName(QStringLiteral("lblNo"));
    // The widget is never shown; it only carries the labels.
    hide();
    WindowTextsUi::apply(this);
}

frmMessage::~frmMessage()
{
    // A host installed later stays registered when an older one is destroyed.
    if (bMessage::host() == this)
        bMessage::setHost(nullptr);
}

frmMessage* frmMessage::install(PostmireContext& context)
{
    // Has no parent, so the caller owns and deletes the host.
    auto* host = new frmMessage(context);
    bMessage::setHost(host);
    return host;
}

QIcon frmMessage::programIcon() const
{
    // APP_PATH is joined as it is, so it must end with a separator.
    const QString file = m_context.APP_PATH + QStringLiteral("Images/Postmire.png");
    // With an empty APP_PATH the relative path would be looked up in the working directory, so
    // that case is skipped.
    if (!m_context.APP_PATH.isEmpty() && QFile::exists(file))
        return QIcon(file);
    // Order: picture file, then the application's window icon, then a drawn mark.
    if (!QApplication::windowIcon().isNull())
        return QApplication::windowIcon();
    // A plain mark when the program ships no picture.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(36, 84, 150));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
    QFont font = painter.font();
    font.setPixelSize(32);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, QStringLiteral("P"));
    return QIcon(pixmap);
}

QString frmMessage::commonButtonCaption(int buttonId) const
{
    if (buttonId == TaskDialog::YesButton)
        return lblSi->text();
    if (buttonId == TaskDialog::NoButton)
        return lblNo->text();
    // Captions come only from the Yes and No labels; any other button id gets an empty string.
    return {};
}

QString frmMessage::applicationTitle() const
{
    return QStringLiteral("Postmire");
}

QString frmMessage::projectName() const
{
    return QStringLiteral("Postmire");
}

void frmMessage::buttonClicked(TaskDialog& dialog, int buttonId)
{
    // Any other button does nothing here.
    if (buttonId == MessageCodes::ButtonYes)
        runAction(dialog.actionKey());
    else if (buttonId == MessageCodes::ButtonReport)
        sendReport(dialog);
}

void frmMessage::runAction(const QString& key)
{
    // An unknown key returns before the cursor is touched.
    if (!ConfirmedActions::isKnownKey(key))
        return;
    const bool hourglass = key != ConfirmedActions::ApriMailing;
    if (hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const ConfirmedActions::Outcome outcome = ConfirmedActions(m_context).run(key);
        // Files that could not be removed are only logged; the user sees nothing about them.
        for (const QString& file : outcome.filesNotRemoved)
            bError::Log_Write(QStringLiteral("frmMessage.TSK_ButtonClicked()"), key, 0,
                              QStringLiteral("Detail database not removed: ") + file);
        if (hourglass)
            restoreCursor();
    } catch (const platform::DatabaseError& error) {
        // A database error and any other standard exception both end the action and show the
        // application-error box with code 2.
        restoreCursor();
        bMessage::ShowApplicationError(QStringLiteral("frmMessage.TSK_ButtonClicked()"), 2, error.text());
    } catch (const std::exception& error) {
        restoreCursor();
        bMessage::ShowApplicationError(QStringLiteral("frmMessage.TSK_ButtonClicked()"), 2,
                                       QString::fromLocal8Bit(error.what()));
    }
}

void frmMessage::sendReport(TaskDialog& dialog)
{
    const ErrorReport::Data report =
        ErrorReport::collect(projectName(), Startup::VersionMajor, Startup::VersionMinor, dialog.errorInfo());
    // When no client is set, one is made once, owned by this host, and reused by later reports.
    if (!m_http) {
        m_ownHttp = std::make_unique<platform::HttpClient>();
        m_http = m_ownHttp.get();
    }
    // The send blocks, so the wait cursor covers it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ErrorReport::Result result = ErrorReport::send(*m_http, report);
    restoreCursor();
    switch (result.status) {
    case ErrorReport::Status::Sent:
        break;
    case ErrorReport::Status::NotConfigured:
        // The same label gives both title and heading; parented on the dialog so it shows above
        // it.
        bMessage::ShowMessage(lblReportTitolo->text(), lblReportTitolo->text(), lblReportNonConfigurato->text(),
                              applicationTitle(), MessageCodes::IconWarning, MessageCodes::IconProgram, &dialog);
        break;
    case ErrorReport::Status::Failed:
        // A failed send shows code 5 above the dialog; a successful send shows nothing.
        bMessage::ShowApplicationError(QStringLiteral("frmMessage.TSK_ButtonClicked()"), 5, result.error, &dialog);
        break;
    }
}
