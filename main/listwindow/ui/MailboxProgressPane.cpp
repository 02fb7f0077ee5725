/*
 * Builds a hidden status-bar strip with a label, two progress bars and a Stop button, and drives
 * it from a MailboxRunner's signals. attach wires one runner: runStarted resets the bars, enables
 * Stop and shows the strip; each progress signal rescales one bar; Stop disables itself and asks
 * the runner to stop; idle resets and hides the strip. MailboxChecks calls attach once for each
 * new runner.
 */
#include "main/listwindow/ui/MailboxProgressPane.h"

#include "main/listwindow/MailboxRunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

MailboxProgressPane::MailboxProgressPane(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblMailbox = new QLabel(QStringLiteral("Controllo delle caselle in corso..."), this);
    lblMailbox->setObjectName(QStringLiteral("lblMailbox"));
    prgStatus = new QProgressBar(this);
    prgStatus->setObjectName(QStringLiteral("prgStatus"));
    prgStatus2 = new QProgressBar(this);
    prgStatus2->setObjectName(QStringLiteral("prgStatus2"));
    cmdMailboxStop = new QPushButton(QStringLiteral("Ferma"), this);
    cmdMailboxStop->setObjectName(QStringLiteral("cmdMailboxStop"));
    // Both bars hide their percentage text and stay at most 160 pixels wide, so the strip fits the
    // status bar.
    for (QProgressBar* bar : {prgStatus, prgStatus2}) {
        bar->setTextVisible(false);
        bar->setMaximumWidth(160);
    }
    layout->addWidget(lblMailbox);
    layout->addWidget(prgStatus);
    layout->addWidget(prgStatus2);
    layout->addWidget(cmdMailboxStop);
    // The bars start empty and the strip stays hidden until a runner reports a start.
    reset();
    setVisible(false);
}

void MailboxProgressPane::setTexts(const QString& running, const QString& stop)
{
    // An empty text keeps the current one, so a missing language string does not blank the label
    // or button.
    if (!running.isEmpty())
        lblMailbox->setText(running);
    if (!stop.isEmpty())
        cmdMailboxStop->setText(stop);
}

void MailboxProgressPane::reset()
{
    for (QProgressBar* bar : {prgStatus, prgStatus2}) {
        // A range of 0 to 1 at value 0 draws an empty bar; a 0 to 0 range would make QProgressBar
        // show a busy indicator instead.
        bar->setRange(0, 1);
        bar->setValue(0);
    }
}

void MailboxProgressPane::attach(MailboxRunner* runner)
{
    connect(runner, &MailboxRunner::runStarted, this, [this] {
        reset();
        cmdMailboxStop->setEnabled(true);
        setVisible(true);
    });
    connect(runner, &MailboxRunner::mailboxProgress, this, [this](int value, int maximum) {
        // qMax keeps the range at least 0 to 1 for the same reason; e.g. maximum 0 gives 0 to 1,
        // and value 7 with maximum 5 is clamped to 5.
        prgStatus->setRange(0, qMax(1, maximum));
        prgStatus->setValue(qBound(0, value, qMax(1, maximum)));
    });
    connect(runner, &MailboxRunner::messageProgress, this, [this](int value, int maximum) {
        prgStatus2->setRange(0, qMax(1, maximum));
        prgStatus2->setValue(qBound(0, value, qMax(1, maximum)));
    });
    // The runner is the connection's context, so this link ends when that runner is destroyed and
    // a click never reaches an old runner; Stop is disabled so a run gets one stop request.
    connect(cmdMailboxStop, &QPushButton::clicked, runner, [this, runner] {
        cmdMailboxStop->setEnabled(false);
        runner->stop();
    });
    connect(runner, &MailboxRunner::idle, this, [this] {
        // The bars are emptied before hiding so the next show starts clean.
        reset();
        setVisible(false);
    });
}
