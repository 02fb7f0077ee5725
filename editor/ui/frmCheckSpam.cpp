/*
 * A fixed-size modal dialog that tests the current message with an external spam checker and shows
 * its score. Form_Load fills the sender accounts from the account database and resets the results.
 * cmdAvviaTest_Click writes a copy of the message through the injected writer, reloads the chosen
 * account and builds an outgoing message file with SpamTestMessage. CheckSpam then runs the
 * checker command, parses its report and shows a summary, a verdict picture and a gauge. While
 * m_running is set, the controls are disabled, the wait cursor shows and closing is refused. Both
 * the shown result and failRun undo all three.
 */
#include "editor/ui/frmCheckSpam.h"

#include "common/MessageCodes.h"
#include "common/bFunctions.h"
#include "common/ui/ProgressLucid.h"
#include "common/ui/Rectangle.h"
#include "common/ui/bMessage.h"
#include "editor/QuilletContext.h"
#include "editor/QuilletLog.h"
#include "editor/bVAR.h"
#include "editor/ui/EditorTextsUi.h"
#include "platform/ServersIni.h"
#include "platform/SmtpComponent.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Ten bars of the score gauge: red at the top through yellow and green to
// blue at the bottom, or all grey for the cover.
class GaugeBars : public QWidget
{
public:
    // The widget paints every pixel itself, so Qt need not clear it first.
    GaugeBars(bool grey, QWidget* parent) : QWidget(parent), m_grey(grey) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        static const QColor colours[10] = {QColor(0xD7, 0x19, 0x1C), QColor(0xE8, 0x4A, 0x1F), QColor(0xF4, 0x7B, 0x20),
                                           QColor(0xF9, 0xAE, 0x2A), QColor(0xF2, 0xD8, 0x3B), QColor(0xC4, 0xDB, 0x45),
                                           QColor(0x7F, 0xC4, 0x52), QColor(0x3F, 0xAA, 0x59), QColor(0x2B, 0x8C, 0xBE),
                                           QColor(0x23, 0x5F, 0xB0)};
        QPainter g(this);
        g.fillRect(rect(), Qt::white);
        // The bars sit in the gauge's 100 pixels whatever part of them this widget shows.
        for (int i = 0; i < 10; ++i) {
            // Bar i covers rows i*10+1 to i*10+8, with 4 pixels of white at each side. Bar 0 is at
            // the top, so a grey cover 30 high hides bars 0 to 2 and leaves bars 3 to 9 coloured.
            const QRect bar(4, i * 10 + 1, width() - 8, 8);
            g.fillRect(bar, m_grey ? QColor(0xC8, 0xC8, 0xC8) : colours[i]);
        }
    }

private:
    bool m_grey;
};

// The verdict picture: an envelope with a round badge, red with a cross for spam and green with a
// tick otherwise.
QPixmap envelope(bool spam)
{
    QPixmap pm(96, 96);
    pm.fill(Qt::white);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor c = spam ? QColor(0xC6, 0x28, 0x28) : QColor(0x2E, 0x8B, 0x3A);
    const QRectF body(8, 24, 80, 52);
    g.setPen(QPen(c.darker(130), 3));
    g.setBrush(c.lighter(170));
    g.drawRoundedRect(body, 4, 4);
    g.drawLine(body.topLeft(), QPointF(body.center().x(), body.top() + 30));
    g.drawLine(body.topRight(), QPointF(body.center().x(), body.top() + 30));
    g.setBrush(c);
    g.setPen(Qt::NoPen);
    g.drawEllipse(QPointF(70, 70), 20, 20);
    g.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (spam) {
        g.drawLine(QPointF(62, 62), QPointF(78, 78));
        g.drawLine(QPointF(78, 62), QPointF(62, 78));
    } else {
        g.drawPolyline(QPolygonF({QPointF(61, 70), QPointF(68, 77), QPointF(80, 63)}));
    }
    return pm;
}

QPixmap shield()
{
    QPixmap pm(56, 56);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath p;
    p.moveTo(28, 3);
    p.lineTo(50, 11);
    p.cubicTo(50, 33, 42, 45, 28, 53);
    p.cubicTo(14, 45, 6, 33, 6, 11);
    p.closeSubpath();
    g.setPen(QPen(QColor(0x1F, 0x4E, 0x79), 2));
    g.setBrush(QColor(0x4A, 0x86, 0xC5));
    g.drawPath(p);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(12);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(6, 18, 44, 16), Qt::AlignCenter, QStringLiteral("SPAM"));
    g.setPen(QPen(QColor(0xD3, 0x2F, 0x2F), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(10, 40), QPointF(46, 14));
    return pm;
}

// Divides each coordinate by 15 with integer truncation: tw(75, 75, 840, 840) gives the rectangle
// (5, 5, 56, 56).
QRect tw(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

} // namespace

// The copy writer is kept to save the message before each run. The checker command is read from
// the settings once, at construction.
frmCheckSpam::frmCheckSpam(CopyWriter writeCopy, QWidget* parent)
    : QDialog(parent), m_writeCopy(std::move(writeCopy)), m_command(SpamCheck::commandFromSettings())
{
    setObjectName(QStringLiteral("frmCheckSpam"));
    setWindowTitle(QStringLiteral(" Check SPAM"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedSize(626, 467);

    // The header band spans the full width at 64 pixels high. The icon, title and notice are its
    // children, so they are placed relative to it.
    rctUP = new Rectangle(this);
    rctUP->setObjectName(QStringLiteral("rctUP"));
    rctUP->setBackColor(QColor(224, 224, 224));
    rctUP->setGradientColor1(QColor(0xF4, 0xF4, 0xF4));
    rctUP->setGradientColor2(QColor(0xD4, 0xD4, 0xD4));
    rctUP->setBorderSize(0);
    rctUP->setGeometry(0, 0, width(), 64);
    Image1 = new QLabel(rctUP);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(shield());
    Image1->setGeometry(tw(75, 75, 840, 840));
    lbl = new QLabel(QStringLiteral("Check SPAM"), rctUP);
    lbl->setObjectName(QStringLiteral("lbl"));
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(24);
    big.setBold(true);
    lbl->setFont(big);
    lbl->setStyleSheet(QStringLiteral("color:#404040; background:transparent;"));
    lbl->setGeometry(tw(1125, 225, 2900, 495));
    lblSpamLicense = new QLabel(
        QStringLiteral("La verifica del punteggio del livello di Spam del messaggio è offerto gratuitamente da "
                       "SpamAssassin. La funzionalità di tale servizio quindi non dipende dalla nostrà volonta e "
                       "potrebbe cessare senza preaviso da parte di spamAssassin."),
        rctUP);
    lblSpamLicense->setObjectName(QStringLiteral("lblSpamLicense"));
    lblSpamLicense->setWordWrap(true);
    QFont small = lblSpamLicense->font();
    small.setPointSizeF(7.5);
    lblSpamLicense->setFont(small);
    lblSpamLicense->setStyleSheet(QStringLiteral("color:#404040; background:transparent;"));
    lblSpamLicense->setGeometry(tw(4125, 45, 5175, 870));

    auto label = [this](const char* name, const QString& text, const QRect& r) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        return l;
    };
    lblMittente = label("lblMittente", QStringLiteral("Account mittente:"), tw(75, 1050, 4000, 210));
    cmbAccount = new QComboBox(this);
    cmbAccount->setObjectName(QStringLiteral("cmbAccount"));
    cmbAccount->setGeometry(tw(75, 1275, 6165, 345));
    lblEmailDest = label("lblEmailDest", QStringLiteral("Email Destinatario"), tw(75, 1650, 2715, 210));
    txtEmailDestinatario = new QLineEdit(QStringLiteral("test@example.com"), this);
    txtEmailDestinatario->setObjectName(QStringLiteral("txtEmailDestinatario"));
    txtEmailDestinatario->setGeometry(tw(75, 1875, 2715, 330));
    lblNomeDest = label("lblNomeDest", QStringLiteral("Nome Destinatario"), tw(2925, 1650, 3315, 210));
    txtNomeDestinatario = new QLineEdit(QStringLiteral("Test Name"), this);
    txtNomeDestinatario->setObjectName(QStringLiteral("txtNomeDestinatario"));
    txtNomeDestinatario->setGeometry(tw(2925, 1875, 3315, 330));
    chkReplyTo = new QCheckBox(QStringLiteral("Reply-To:"), this);
    chkReplyTo->setObjectName(QStringLiteral("chkReplyTo"));
    chkReplyTo->setGeometry(tw(75, 2310, 2715, 270));
    txtReply = new QLineEdit(this);
    txtReply->setObjectName(QStringLiteral("txtReply"));
    txtReply->setGeometry(tw(75, 2580, 2715, 330));
    // The reply address starts disabled and follows the Reply-To box through the toggled
    // connection below.
    txtReply->setEnabled(false);
    chkConfermaLettura = new QCheckBox(QStringLiteral("Conferma di lettura"), this);
    chkConfermaLettura->setObjectName(QStringLiteral("chkConfermaLettura"));
    chkConfermaLettura->setGeometry(tw(2925, 2310, 3315, 270));
    chkContatore = new QCheckBox(QStringLiteral("Abilita il contatore di letture"), this);
    chkContatore->setObjectName(QStringLiteral("chkContatore"));
    chkContatore->setGeometry(tw(2925, 2610, 3315, 270));
    cmdAvviaTest = new QPushButton(QStringLiteral("Avvia il test di controllo SPAM"), this);
    cmdAvviaTest->setObjectName(QStringLiteral("cmdAvviaTest"));
    cmdAvviaTest->setGeometry(tw(75, 3000, 3015, 540));
    // Not auto-default, so Enter in a field does not start a test.
    cmdAvviaTest->setAutoDefault(false);
    PRG = new ProgressLucid(this);
    PRG->setObjectName(QStringLiteral("PRG"));
    PRG->setRange(0, 100);
    PRG->setBarColor(QColor(0x40, 0x40, 0x40));
    PRG->setGeometry(tw(3150, 3000, 3090, 540));

    // The coloured gauge is 100 pixels high. The grey copy is its child at the top, and setCover
    // changes only the copy's height, hiding that many pixels of the coloured bars.
    picPrgSpam = new GaugeBars(false, this);
    picPrgSpam->setObjectName(QStringLiteral("picPrgSpam"));
    picPrgSpam->setGeometry(6375 / 15, 1275 / 15, 83, 100);
    picPrgSpam2 = new GaugeBars(true, picPrgSpam);
    picPrgSpam2->setObjectName(QStringLiteral("picPrgSpam2"));
    picPrgSpam2->setGeometry(0, 0, picPrgSpam->width(), 100);

    // The three verdict pictures share one rectangle. resetResults and CheckSpam show exactly one
    // of them at a time.
    auto picture = [this](const char* name, const QPixmap& pm) {
        auto* p = new QLabel(this);
        p->setObjectName(QString::fromLatin1(name));
        p->setGeometry(tw(7725, 1275, 1560, 1560));
        p->setAlignment(Qt::AlignCenter);
        p->setStyleSheet(QStringLiteral("background:white;"));
        if (!pm.isNull())
            p->setPixmap(pm);
        return p;
    };
    picZeroSpam = picture("picZeroSpam", QPixmap());
    picSiSpam = picture("picSiSpam", envelope(true));
    PicNoSpam = picture("PicNoSpam", envelope(false));

    picScore = new QWidget(this);
    picScore->setObjectName(QStringLiteral("picScore"));
    picScore->setGeometry(tw(6375, 2925, 2940, 615));
    picScore->setAutoFillBackground(true);
    lblScoreTitle = new QLabel(QStringLiteral("Score:"), picScore);
    lblScoreTitle->setObjectName(QStringLiteral("lblScoreTitle"));
    lblScoreTitle->setGeometry(2, 0, 80, 14);
    lblScore = new QLabel(QStringLiteral("0.00 / 10.00"), picScore);
    lblScore->setObjectName(QStringLiteral("lblScore"));
    QFont score(QStringLiteral("DejaVu Sans"));
    score.setPixelSize(20);
    score.setBold(true);
    lblScore->setFont(score);
    lblScore->setGeometry(5, 12, 185, 28);

    txtLog = new QPlainTextEdit(this);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(8.5);
    txtLog->setFont(mono);
    txtLog->setGeometry(tw(75, 3600, 9240, 3315));

    connect(chkReplyTo, &QCheckBox::toggled, txtReply, &QLineEdit::setEnabled);
    connect(cmdAvviaTest, &QPushButton::clicked, this, &frmCheckSpam::cmdAvviaTest_Click);
    EditorTextsUi::apply(this);
    // Form_Load runs last, once every widget it touches exists.
    Form_Load();
}

frmCheckSpam::~frmCheckSpam() = default;

void frmCheckSpam::Form_Load()
{
    cmbAccount->clear();
    QString error;
    m_accounts = SpamTestMessage::CaricaElencoAccount(QuilletContext::accountConnection(), &error);
    // A load error is logged but does not stop the dialog. The list may then be empty, which
    // cmdAvviaTest_Click reports instead of running.
    if (!error.isEmpty())
        bError::wrtErr(QStringLiteral("frmCheckSpam.CaricaElencoAccount"), QStringLiteral("0"), 0, error);
    for (const SpamTestAccount& a : std::as_const(m_accounts))
        cmbAccount->addItem(a.caption(), a.id);
    if (cmbAccount->count() > 0)
        cmbAccount->setCurrentIndex(0);
    txtLog->clear();
    PRG->setValue(0);
    // Every working file of a run lives in the SPAMASS folder under PATH_FILEIMP.
    CartellaSpam = QuilletContext::instance().PATH_FILEIMP + QStringLiteral("SPAMASS/");
    resetResults();
}

void frmCheckSpam::resetResults()
{
    // A full cover of 100 greys the whole gauge until a score arrives.
    setCover(100);
    PicNoSpam->hide();
    picSiSpam->hide();
    picZeroSpam->show();
    lblScore->setText(QStringLiteral("0.00 / 10.00"));
    m_report = SpamCheck::Report{};
}

void frmCheckSpam::setCover(int height)
{
    // The height is clamped to the gauge's 0 to 100. A cover of 0 is hidden entirely, so the
    // coloured bars show in full.
    picPrgSpam2->setGeometry(0, 0, picPrgSpam->width(), std::clamp(height, 0, picPrgSpam->height()));
    picPrgSpam2->setVisible(height > 0);
}

void frmCheckSpam::setControlsEnabled(bool on)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdAvviaTest, cmbAccount, txtEmailDestinatario, txtNomeDestinatario,
                                         chkReplyTo, chkConfermaLettura, chkContatore})
        w->setEnabled(on);
    // The reply field is enabled only when the controls are and Reply-To is checked, matching the
    // toggled connection.
    txtReply->setEnabled(on && chkReplyTo->isChecked());
}

void frmCheckSpam::failRun(const QString& content)
{
    // Undoes the wait cursor, the disabled controls and m_running before the modal message, so the
    // dialog is usable once the message closes.
    QApplication::restoreOverrideCursor();
    setControlsEnabled(true);
    m_running = false;
    bMessage::ShowMessage(bVAR::Attenzione, bVAR::spamMsgAvvisoTitle, content, QStringLiteral("Postmire"),
                          MessageCodes::IconShield, MessageCodes::IconInformation, this);
}

void frmCheckSpam::cmdAvviaTest_Click()
{
    // A second click during a run is ignored.
    if (m_running)
        return;
    if (cmbAccount->count() == 0) {
        bMessage::ShowMessage(bVAR::Attenzione, bVAR::spamMsgAvvisoTitle, bVAR::spamMsgAvviso,
                              QStringLiteral("Postmire"), MessageCodes::IconShield, MessageCodes::IconInformation,
                              this);
        return;
    }
    m_running = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setControlsEnabled(false);
    PRG->setValue(0);
    txtLog->clear();
    resetResults();

    QDir().mkpath(CartellaSpam);
    const QString copy = CartellaSpam + QLatin1String(FileCopy);
    // Any old copy is removed first, so the file checked afterwards is the one just written. A
    // missing writer, a failed write or an absent file all end the run.
    QFile::remove(copy);
    if (!m_writeCopy || !m_writeCopy(copy) || !QFileInfo(copy).isFile()) {
        failRun(bVAR::spamMsgErroreControllo);
        return;
    }
    QString error;
    // The account is read again by its id, so the run uses the values stored in the database
    // rather than the list's caption.
    const qint64 id = cmbAccount->currentData().toLongLong();
    const std::optional<SpamTestAccount> account =
        SpamTestMessage::CaricaAccountDaId(QuilletContext::accountConnection(), id, &error);
    if (!account) {
        // When the lookup gives no error text, the account's caption is shown instead.
        failRun(bVAR::spamMsgErroreControllo + QStringLiteral("\r\n\r\n") +
                (error.isEmpty() ? cmbAccount->currentText() : error));
        return;
    }
    SpamTestOptions o;
    o.recipientName = txtNomeDestinatario->text();
    o.recipientAddress = txtEmailDestinatario->text();
    o.replyTo = chkReplyTo->isChecked();
    o.replyAddress = txtReply->text();
    o.readReceipt = chkConfermaLettura->isChecked();
    o.readCounter = chkContatore->isChecked();
    o.counterHost = SpamTestMessage::hostOf(platform::ServersIni::host(QStringLiteral("Tracking")));
    o.heloName = bFunctions::GetNamePC();
    // The SMTP component is kept in objSmtp after the call, and each run replaces the previous
    // one.
    objSmtp = std::make_unique<SmtpComponent>();
    const QString in = CartellaSpam + QLatin1String(FileIn);
    // build reports progress into PRG through the callback. CheckSpam later sets the bar to 80, 90
    // and 100.
    if (!SpamTestMessage::build(copy, CartellaSpam + QStringLiteral("files"), *account, o, *objSmtp, in, &error,
                                [this](int v) { PRG->setValue(v); })) {
        // A failed build with the counter on and no counter host is reported as the missing
        // counter, replacing build's own error text.
        if (o.readCounter && o.counterHost.isEmpty())
            error = bVAR::spamMsgNoContatore;
        failRun(bVAR::spamMsgErroreComposizione + QStringLiteral("\r\n\r\n") + error);
        return;
    }
    CheckSpam(in);
}

void frmCheckSpam::CheckSpam(const QString& inPath)
{
    const QString out = CartellaSpam + QLatin1String(FileOut);
    PRG->setValue(80);
    // The checker reads the built file and writes its report to the out file. Its exit code is
    // logged whatever the outcome.
    const SpamCheck::RunResult run = SpamCheck::run(m_command, inPath, out, CartellaSpam);
    PRG->setValue(90);
    bError::wrtErrFree(QStringLiteral("frmCheckSpam.CheckSpam() - ") + m_command.program + QStringLiteral(" exit ") +
                       QString::number(run.exitCode));
    if (run.outcome == SpamCheck::Outcome::NotStarted) {
        failRun(bVAR::spamMsgCheckerNonAvviato + QStringLiteral("\r\n\r\n") + run.errorText);
        return;
    }
    if (run.outcome == SpamCheck::Outcome::TimedOut) {
        // The time-out is shown in whole seconds: 30000 ms appears as 30.
        failRun(bVAR::spamMsgTempoScaduto.arg(m_command.timeoutMs / 1000));
        return;
    }
    QFile f(out);
    // An out file that cannot be opened fails the run, with the checker's error text added when
    // there is some.
    if (!f.open(QIODevice::ReadOnly)) {
        failRun(bVAR::spamMsgErroreControllo +
                (run.errorText.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + run.errorText));
        return;
    }
    const SpamCheck::Report report = SpamCheck::parse(f.readAll());
    f.close();
    if (!report.statusFound) {
        // A report without a status has no score to show. Only the last 600 characters of the
        // checker's error text are added.
        failRun(bVAR::spamMsgNessunPunteggio +
                (run.errorText.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + run.errorText.right(600)));
        return;
    }
    m_report = report;
    // The summary's CR LF line ends are reduced to LF for the plain text view.
    txtLog->setPlainText(SpamCheck::summary(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // SpamCheck::coverHeight turns the score and the required value into the grey cover's height;
    // the bars below the cover stay coloured.
    setCover(SpamCheck::coverHeight(report.score, report.required));
    picSiSpam->setVisible(report.spam);
    PicNoSpam->setVisible(!report.spam);
    picZeroSpam->hide();
    lblScore->setText(SpamCheck::scoreLabel(report.score, report.required));
    PRG->setValue(100);
    // Success ends with the same resets as failRun, without the message.
    setControlsEnabled(true);
    m_running = false;
    QApplication::restoreOverrideCursor();
}

// closeEvent and reject both refuse while m_running is set, which covers the title bar's close
// button and Escape.
void frmCheckSpam::closeEvent(QCloseEvent* event)
{
    // The run in progress ends first (the checker has its time-out).
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmCheckSpam::reject()
{
    if (!m_running)
        QDialog::reject();
}
