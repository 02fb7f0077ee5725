/*
 * Implements the editor's message host, the object bMessage hands its dialogs to. It supplies the
 * program's icon, titles and Yes/No captions, and it routes button clicks. Saving the message and
 * finding the selected picture are callbacks set from outside; when a callback is not set, the
 * click does nothing, and a missing save counts as not saved. Each error report is sent on a new
 * QThread. Its result comes back to the main thread through a queued call on the application
 * object, where it is logged and signalled.
 */
#include "editor/ui/frmMessage.h"

#include "common/CommonButtonText.h"
#include "common/ErrorReport.h"
#include "common/MessageCodes.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/bMessage.h"
#include "editor/QuilletLog.h"
#include "editor/bVAR.h"
#include "messagefile/BodyImages.h"
#include "platform/Http.h"
#include "platform/ServersIni.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QThread>
#include <QUrl>

frmMessage::frmMessage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMessage"));
    hide();
    // By default the local path becomes a file URL that the desktop opens with its associated
    // program. setFileOpener replaces this.
    m_openFile = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

frmMessage::~frmMessage()
{
    // The global host is cleared only while it is still this object. Destroying an old host after
    // a new one was installed therefore leaves the new one in place.
    if (bMessage::host() == this)
        bMessage::setHost(nullptr);
}

frmMessage* frmMessage::install()
{
    auto* host = new frmMessage;
    bMessage::setHost(host);
    return host;
}

QIcon frmMessage::programIcon() const
{
    // A quill-coloured "Q" on the suite's blue.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(52, 101, 164));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(32);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("Q"));
    return QIcon(pm);
}

QString frmMessage::commonButtonCaption(int buttonId) const
{
    if (buttonId == TaskDialog::YesButton)
        return CommonButtonText::caption(m_language, CommonButtonText::Yes);
    if (buttonId == TaskDialog::NoButton)
        return CommonButtonText::caption(m_language, CommonButtonText::No);
    // Any button other than Yes and No gets an empty caption.
    return {};
}

void frmMessage::setImageSource(std::function<QString()> address, std::function<QString()> workFolder)
{
    m_imageAddress = std::move(address);
    m_workFolder = std::move(workFolder);
}

QString frmMessage::imageFileFor(const QString& address, const QString& workFolder)
{
    const QString path = BodyImages::localPath(address, workFolder);
    // An empty path from localPath, or a file that is not a picture, gives empty text, which
    // buttonClicked treats as nothing to open.
    if (path.isEmpty() || !BodyImages::isImageFile(path))
        return {};
    return path;
}

void frmMessage::buttonClicked(TaskDialog& dialog, int buttonId)
{
    if (buttonId == MessageCodes::ButtonYes) {
        const QString key = dialog.actionKey();
        if (key == QLatin1String("id_cmdSalvaMess")) {
            // With no save callback the outcome is false, so lastSaveSucceeded reports not saved.
            m_lastSave = m_save ? m_save() : false;
        } else if (key == QLatin1String("Modifica immagine")) {
            const QString address = m_imageAddress ? m_imageAddress() : QString();
            const QString file = imageFileFor(address, m_workFolder ? m_workFolder() : QString());
            if (!file.isEmpty() && m_openFile)
                m_openFile(file);
        }
    } else if (buttonId == MessageCodes::ButtonReport) {
        sendReport(dialog);
    }
}

void frmMessage::sendReport(TaskDialog& dialog)
{
    const QString host = platform::ServersIni::host(QStringLiteral("ErrorReport"));
    // When no error-report server is configured, a warning is shown on top of the dialog, naming
    // the settings file, and nothing is sent.
    if (host.isEmpty()) {
        bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione,
                              bVAR::reportNonConfigurato + QStringLiteral("\r\n") + platform::ServersIni::filePath(),
                              applicationTitle(), MessageCodes::IconWarning, MessageCodes::IconProgram, &dialog);
        return;
    }
    const ErrorReport::Data report = ErrorReport::collect(projectName(), 4, 8, dialog.errorInfo());
    // The host may be destroyed before the server answers. The guarded pointer is checked before
    // the signal is emitted, so a finished send never touches a deleted object.
    QPointer<frmMessage> self(this);
    QThread* worker = QThread::create([self, host, report] {
        platform::HttpClient http;
        const ErrorReport::Result result = ErrorReport::send(http, host, report);
        const bool ok = result.status == ErrorReport::Status::Sent;
        const QString error = result.error;
        // Logging and the signal run on the main thread, queued through qApp, which exists for the
        // whole run. The worker thread only sends.
        QMetaObject::invokeMethod(
            qApp,
            [self, ok, error] {
                if (!ok)
                    bError::wrtErr(QStringLiteral("CONTROLLO_ERRORE"), QStringLiteral("1"), 0, error);
                if (self)
                    emit self->reportFinished(ok, error);
            },
            Qt::QueuedConnection);
    });
    // The thread object deletes itself once the send has returned.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}
