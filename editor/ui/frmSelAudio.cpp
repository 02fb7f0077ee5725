/*
 * Builds the background sound dialog: a sound file, a number of repetitions and an "infinito" box
 * that disables the number field while checked. When the number field loses focus, an event filter
 * rewrites its text through SoundChoice::boundedCount. cmdOK_Click checks the count and then the
 * file name. Only when both pass does it set the public results and accept the dialog.
 */
#include "editor/ui/frmSelAudio.h"

#include "common/ui/bMessage.h"
#include "editor/ui/EditorTextsUi.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmSelAudio::frmSelAudio(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelAudio"));
    setWindowTitle(QStringLiteral("Sfondo Audio"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* grid = new QGridLayout(this);
    lbl0 = new QLabel(QStringLiteral("File audio da inserire:"), this);
    lbl0->setObjectName(QStringLiteral("lbl(0)"));
    txtFileAudio = new QLineEdit(this);
    txtFileAudio->setObjectName(QStringLiteral("txtFileAudio"));
    txtFileAudio->setMinimumWidth(280);
    cmdsfoglia = new QPushButton(QStringLiteral("..."), this);
    cmdsfoglia->setObjectName(QStringLiteral("cmdsfoglia"));
    cmdsfoglia->setFixedWidth(32);
    lbl1 = new QLabel(QStringLiteral("Numero di ripetizioni:"), this);
    lbl1->setObjectName(QStringLiteral("lbl(1)"));
    txtNum = new QLineEdit(QStringLiteral("1"), this);
    txtNum->setObjectName(QStringLiteral("txtNum"));
    txtNum->setMaximumWidth(80);
    // The dialog watches the number field so that losing focus can rewrite its text.
    txtNum->installEventFilter(this);
    chkInfinito = new QCheckBox(QStringLiteral("infinito"), this);
    chkInfinito->setObjectName(QStringLiteral("chkInfinito"));
    cmdOK = new QPushButton(QStringLiteral("ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    grid->addWidget(lbl0, 0, 0, 1, 3);
    grid->addWidget(txtFileAudio, 1, 0, 1, 2);
    grid->addWidget(cmdsfoglia, 1, 2);
    grid->addWidget(lbl1, 2, 0);
    grid->addWidget(txtNum, 2, 1);
    grid->addWidget(chkInfinito, 3, 0, 1, 2);
    grid->addWidget(cmdOK, 4, 1, 1, 2, Qt::AlignRight);
    // The dialog keeps the size its layout asks for and cannot be resized.
    setFixedSize(sizeHint());

    chooser = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Seleziona file Audio"), QString(),
                                            QStringLiteral("File Wave (*.wav);;File MP3 (*.mp3)"));
    };
    connect(cmdOK, &QPushButton::clicked, this, &frmSelAudio::cmdOK_Click);
    connect(cmdsfoglia, &QPushButton::clicked, this, &frmSelAudio::cmdsfoglia_Click);
    // Checking "infinito" disables the count field, and unchecking it enables the field again.
    connect(chkInfinito, &QCheckBox::toggled, this, [this](bool on) { txtNum->setEnabled(!on); });
    EditorTextsUi::apply(this);
}

void frmSelAudio::cmdsfoglia_Click()
{
    const QString path = chooser ? chooser(this) : QString();
    if (!path.isEmpty())
        txtFileAudio->setText(path);
}

void frmSelAudio::txtNum_LostFocus()
{
    // The field's text is replaced with the bounded form SoundChoice gives for it.
    txtNum->setText(SoundChoice::boundedCount(txtNum->text()));
}

void frmSelAudio::cmdOK_Click()
{
    int count = 0;
    // This check runs even when "infinito" is checked. A count that SoundChoice::count rejects
    // shows the overflow error and keeps the dialog open.
    if (!SoundChoice::count(txtNum->text(), &count)) {
        bMessage::ShowError(QStringLiteral("frmSelAudio"), QStringLiteral("cmdOK_Click()"), 0, 6,
                            QStringLiteral("Overflow: the number of repetitions must lie between 1 and 32767."));
        return;
    }
    // A blank or whitespace-only file name moves the focus to the file field, with no message, and
    // the dialog stays open.
    if (txtFileAudio->text().trimmed().isEmpty()) {
        txtFileAudio->setFocus();
        return;
    }
    // The results are set only on this path. After a close they keep whatever values they held
    // before.
    NomeFileAudio = txtFileAudio->text();
    NumRipetizioni = count;
    Infinito = chkInfinito->isChecked();
    accept();
}

bool frmSelAudio::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtNum && event->type() == QEvent::FocusOut)
        txtNum_LostFocus();
    // The focus-out is not consumed here. The base class filter decides what happens to the event.
    return QDialog::eventFilter(watched, event);
}
