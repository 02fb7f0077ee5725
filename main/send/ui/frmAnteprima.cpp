/*
 * Builds the message preview dialog: a grey band at the top with a logo, the bold subject and the
 * attachment line, and a web view below it with JavaScript off. Each showing refills the dialog.
 * If PrevFile is set, the send window's message file is read from messageFile; otherwise the
 * stored Oggetto, Allegati and Messaggio fields are shown. The body is always written to a file in
 * the work folder, or the temp folder, and loaded from there. Closing only hides the dialog, so
 * its fields survive for the next showing.
 */
#include "main/send/ui/frmAnteprima.h"

#include "common/ui/Rectangle.h"
#include "main/language/ui/WindowTextsUi.h"
#include "main/send/MessageLoader.h"
#include "messagefile/MessageFile.h"
#include "messagefile/UnpackedMessage.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

frmAnteprima::frmAnteprima(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAnteprima"));
    setWindowTitle(QStringLiteral("Anteprima messaggio"));
    // Only the minimize button is removed; the dialog stays resizable.
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    resize(725, 550);
    setStyleSheet(QStringLiteral("frmAnteprima { background: white; }"));

    rctUP = new Rectangle(this);
    rctUP->setObjectName(QStringLiteral("rctUP"));
    rctUP->setBackColor(QColor(0xE0, 0xE0, 0xE0));
    rctUP->setFixedHeight(66);
    LogoForm = new QLabel(rctUP);
    LogoForm->setObjectName(QStringLiteral("LogoForm"));
    LogoForm->setFixedSize(56, 56);
    lblOggetto = new QLabel(rctUP);
    lblOggetto->setObjectName(QStringLiteral("lblOggetto"));
    QFont bold = lblOggetto->font();
    bold.setBold(true);
    lblOggetto->setFont(bold);
    // Plain text, so a subject holding markup is shown literally rather than rendered.
    lblOggetto->setTextFormat(Qt::PlainText);
    img = new QLabel(rctUP);
    img->setObjectName(QStringLiteral("img"));
    img->setFixedSize(16, 16);
    lbl1 = new QLabel(QStringLiteral("Allegati:"), rctUP);
    lbl1->setObjectName(QStringLiteral("lbl(1)"));
    lblAllegati = new QLabel(rctUP);
    lblAllegati->setObjectName(QStringLiteral("lblAllegati"));
    lblAllegati->setTextFormat(Qt::PlainText);
    lblAllegati->setWordWrap(true);

    auto* band = new QHBoxLayout(rctUP);
    band->addWidget(LogoForm);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblOggetto);
    auto* line = new QHBoxLayout;
    line->addWidget(img);
    line->addWidget(lbl1);
    line->addWidget(lblAllegati, 1);
    texts->addLayout(line);
    band->addLayout(texts, 1);

    WEBprev = new QWebEngineView(this);
    WEBprev->setObjectName(QStringLiteral("WEBprev"));
    WEBprev->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // Local preview pages cannot reach remote URLs, so remote images or links in the body do not
    // load.
    WEBprev->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(rctUP);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(5, 5, 5, 5);
    body->addWidget(WEBprev, 1);
    root->addLayout(body, 1);
    // Runs last, once every child exists and has its object name.
    WindowTextsUi::apply(this);
}

QString frmAnteprima::attachmentLine(const QStringList& paths)
{
    QStringList parts;
    for (const QString& p : paths) {
        if (p.trimmed().isEmpty())
            continue;
        // Blank lines are skipped, and so are paths that are not an existing regular file after
        // normalizing.
        const QFileInfo fi(platform::Paths::normalize(p.trimmed()));
        if (!fi.isFile())
            continue;
        // Size in Kb with two decimals in the system locale, for example 1536 bytes gives
        // "report.pdf (1.50 Kb)" (comma separator on an Italian system).
        parts << QStringLiteral("%1 (%2 Kb)")
                     .arg(platform::Paths::fileName(p.trimmed()),
                          QLocale::system().toString(fi.size() / 1024.0, 'f', 2));
    }
    // Empty when no path names an existing file.
    return parts.join(QStringLiteral(" - "));
}

void frmAnteprima::showBody(const QString& html)
{
    // The body goes through a file: pages are never handed over as text.
    const QString folder = workFolder.isEmpty() ? QDir::tempPath() : workFolder;
    // Always the same name, so each showing overwrites the previous preview file.
    m_bodyFile = platform::Paths::withSlash(folder) + QStringLiteral("~preview.html");
    platform::TextFile::writeUtf16(m_bodyFile, html);
    WEBprev->load(QUrl::fromLocalFile(m_bodyFile));
}

void frmAnteprima::ApriMessaggioPMZ()
{
    QString error;
    const auto m = MessageFile::read(messageFile, &error);
    // On a read failure the error takes the place of the attachment line; the subject stays
    // cleared and the web view keeps its last page.
    if (!m) {
        lblAllegati->setText(error);
        return;
    }
    lblOggetto->setText(m->subject);
    lblAllegati->setText(attachmentLine(m->attachmentLines));
    // Images point at the send window's work folder, where the loaded message lies.
    const UnpackedMessage folderOnly = UnpackedMessage::unpack(MessageFile{}, workFolder);
    showBody(MessageLoader::pointImagesAt(m->body, folderOnly, false));
}

void frmAnteprima::showEvent(QShowEvent* event)
{
    // Cleared first, so a failed read of the message file leaves no stale subject.
    lblOggetto->clear();
    if (!PrevFile.isEmpty()) {
        ApriMessaggioPMZ();
    } else {
        lblOggetto->setText(Oggetto);
        lblAllegati->setText(Allegati);
        showBody(Messaggio);
    }
    QDialog::showEvent(event);
}

void frmAnteprima::closeEvent(QCloseEvent* event)
{
    // Ignoring the close keeps the dialog alive, and hiding it gives the same result as Esc.
    event->ignore();
    hide();
}
