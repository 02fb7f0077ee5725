/*
 * Builds the duplicate picker, a frameless tool widget with a title band over 21 radio buttons in
 * two columns, and turns a double-click on a button into a duplicate removal on a worker thread.
 * Captions come from bVAR strings and are checked again at each paint. The scope set beforehand
 * picks either the whole list or the folder DuplicateRemoval resolves. When the job's finished
 * signal arrives, the busy flag is cleared, the cursor is restored, afterRemoval runs and
 * removalEnded is emitted. The constructor also installs showResult as the list cleaning's result
 * message.
 */
#include "main/export/ui/frmDelDoppi.h"

#include "common/MessageCodes.h"
#include "common/ui/Rectangle.h"
#include "common/ui/bMessage.h"
#include "main/export/DuplicateRemoval.h"
#include "main/export/DuplicateRemovalJob.h"
#include "main/export/ListCleaningHooks.h"
#include "main/export/RecipientFields.h"
#include "main/export/ui/JobThread.h"
#include "main/language/bVAR.h"
#include "main/language/ui/WindowTextsUi.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QVBoxLayout>

namespace {

// Caption string of each picker button, in button order.
QString captionOf(int index)
{
    // Pointers are kept, not copies, so each call reads the string's current value and a renamed
    // free field shows at once; button i uses entry i-1.
    static QString* const strings[] = {
        &bVAR::xxxEmail,     &bVAR::xxxRagioneSociale, &bVAR::xxxNome,   &bVAR::xxxPIva,
        &bVAR::xxxCodFis,    &bVAR::xxxIndirizzo,      &bVAR::xxxCAP,    &bVAR::xxxLocalita,
        &bVAR::xxxProvincia, &bVAR::xxxTelefono,       &bVAR::xxxFax,    &bVAR::xxxCellulare,
        &bVAR::xxxCampo1,    &bVAR::xxxCampo2,         &bVAR::xxxCampo3, &bVAR::xxxCampo4,
        &bVAR::xxxCampo5,    &bVAR::xxxCampo6,         &bVAR::xxxCampo7, &bVAR::xxxCampo8,
        &bVAR::xxxCampo9,
    };
    // Any index outside 1..21, such as 0 or 22, gives an empty caption.
    if (index < 1 || index > 21)
        return {};
    return *strings[index - 1];
}

} // namespace

frmDelDoppi::frmDelDoppi(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmDelDoppi"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    // The lambda runs only when a removal starts, so it takes the database file in use at that
    // moment; passing false means this lookup does not open the connection.
    m_listDatabase = [] { return QSqlDatabase::database(QStringLiteral("CONN_DATA"), false).databaseName(); };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 3);
    root->setSpacing(4);

    Rectangle2 = new Rectangle(this);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    Rectangle2->setFixedHeight(30);
    auto* band = new QVBoxLayout(Rectangle2);
    band->setContentsMargins(55, 0, 4, 0);
    band->setSpacing(0);
    lblDoppi = new QLabel(Rectangle2);
    lblDoppi->setObjectName(QStringLiteral("lblDoppi"));
    lblDoppi->setWordWrap(true);
    band->addWidget(lblDoppi, 1);
    Ln = new QFrame(Rectangle2);
    Ln->setObjectName(QStringLiteral("Ln"));
    Ln->setFixedHeight(1);
    Ln->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
    band->addWidget(Ln);
    root->addWidget(Rectangle2);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 0, 5, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Button i goes to row (i-1)/2 and column (i-1)%2: button 1 sits at (0,0), button 2 at (0,1)
    // and button 21 alone at (10,0). The event filter lets this widget see the buttons'
    // double-clicks.
    for (int i = 1; i <= 21; ++i) {
        auto* opt = new QRadioButton(this);
        opt->setObjectName(QStringLiteral("Opt(%1)").arg(i));
        opt->setMinimumWidth(131); // 1965 twips
        opt->setFixedHeight(15);   // 225 twips
        opt->installEventFilter(this);
        m_opt.append(opt);
        grid->addWidget(opt, (i - 1) / 2, (i - 1) % 2);
    }
    root->addLayout(grid);
    root->addStretch();
    refreshCaptions();
    WindowTextsUi::apply(this);
    installResultMessage();
    adjustSize();
}

void frmDelDoppi::refreshCaptions()
{
    for (int i = 1; i <= m_opt.size(); ++i) {
        const QString text = captionOf(i);
        // The unchanged text is not set again, because this runs on every paint.
        if (m_opt.at(i - 1)->text() != text)
            m_opt.at(i - 1)->setText(text);
    }
}

void frmDelDoppi::paintEvent(QPaintEvent* event)
{
    // Free-field captions change when the user renames a field.
    refreshCaptions();
    QWidget::paintEvent(event);
}

bool frmDelDoppi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The cast only serves as a lookup key; an object that is not one of the buttons gives -1
        // and falls through. A handled double-click is consumed, so the button does not process it
        // as well.
        const int index = m_opt.indexOf(static_cast<QRadioButton*>(watched));
        if (index >= 0) {
            opt_DblClick(index + 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmDelDoppi::opt_DblClick(int index)
{
    // A button with no duplicate field behind it does nothing.
    const QString field = RecipientFields::duplicateFieldAt(index);
    if (field.isEmpty())
        return;
    // The double-click is ignored while a removal is already running, and for any scope other than
    // 0 or 1.
    if (m_running || (m_scope != 0 && m_scope != 1))
        return;
    std::optional<qint64> folder;
    if (m_scope == 1) {
        QString id = DuplicateRemoval::CurrentFolder;
        DuplicateRemoval::Outcome rejected;
        // When the current folder cannot be resolved, nothing starts; a rejection that did run is
        // still passed to afterRemoval as a folder run so its result is reported.
        folder = DuplicateRemoval::resolveFolder(id, &rejected);
        if (!folder) {
            if (rejected.ran)
                DuplicateRemoval::afterRemoval(rejected, true, true, nullptr);
            return;
        }
    }
    // The flag is set before the job starts, so a second double-click during the run is stopped by
    // the check above.
    m_running = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Captured by value for the lambda, which must know whether this was a folder run after this
    // method has returned.
    const bool inFolder = folder.has_value();
    auto* job = new DuplicateRemovalJob(m_listDatabase(), field, folder);
    // The job belongs to this thread (see JobThread), so the signal is queued and the lambda runs
    // on the GUI thread after the worker has finished.
    connect(job, &DuplicateRemovalJob::finished, this, [this, inFolder](const DuplicateRemoval::Outcome& result) {
        m_running = false;
        QApplication::restoreOverrideCursor();
        DuplicateRemoval::Outcome out = result;
        DuplicateRemoval::afterRemoval(out, inFolder, true, nullptr);
        emit removalEnded(out);
    });
    JobThread::start(job);
}

void frmDelDoppi::showResult(const QString& error, QObject* owner)
{
    // A null owner, or one that is not a widget, leaves the message box without a parent widget.
    QWidget* w = qobject_cast<QWidget*>(owner);
    if (error.isEmpty())
        bMessage::ShowMessage(bVAR::Esito, bVAR::Esito, bVAR::ElaborazioneEseguita, QStringLiteral("Postmire"),
                              MessageCodes::IconInformation, MessageCodes::IconProgram, w);
    else
        bMessage::ShowMessage(bVAR::Attenzione, bVAR::Attenzione, error, QStringLiteral("Postmire"),
                              MessageCodes::IconWarning, MessageCodes::IconProgram, w);
}

void frmDelDoppi::installResultMessage()
{
    // Each construction writes the same static function into the shared hook, so creating the
    // widget more than once does no harm.
    ListCleaningHooks::instance().showDuplicateResult = &frmDelDoppi::showResult;
}
