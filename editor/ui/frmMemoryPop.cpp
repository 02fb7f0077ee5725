/*
 * Builds the snippet dialog and converts line ends between the stored text, which uses CR LF, and
 * the text box, which uses LF. fill loads a title and text before the dialog is shown, and title
 * and text read the input back once it is accepted. The Save button accepts the dialog. Closing
 * the window rejects it, so nothing is read back.
 */
#include "editor/ui/frmMemoryPop.h"

#include "editor/ui/EditorTextsUi.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

frmMemoryPop::frmMemoryPop(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMemoryPop"));
    setWindowTitle(QStringLiteral("Memory"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setModal(true);
    // 4770 x 4080 twips.
    resize(318, 272);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    lbl = new QLabel(QStringLiteral("Nome Memory:"), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    txtNome = new QLineEdit(this);
    txtNome->setObjectName(QStringLiteral("txtNome"));
    lbl2 = new QLabel(QStringLiteral("Nome Memory:"), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    txtMemory = new QPlainTextEdit(this);
    txtMemory->setObjectName(QStringLiteral("txtMemory"));
    cmdOK = new QPushButton(QStringLiteral("Salva"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setMinimumWidth(136);
    // The button is neither default nor auto-default, so pressing Enter in the title field does
    // not save. Only a click on the button accepts the dialog.
    cmdOK->setDefault(false);
    cmdOK->setAutoDefault(false);
    grid->addWidget(lbl, 0, 0, 1, 2);
    grid->addWidget(txtNome, 1, 0, 1, 2);
    grid->addWidget(lbl2, 2, 0, 1, 2);
    grid->addWidget(txtMemory, 3, 0, 1, 2);
    grid->addWidget(cmdOK, 4, 1, Qt::AlignRight);
    // The text box is the one row that grows when the dialog is resized.
    grid->setRowStretch(3, 1);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    EditorTextsUi::apply(this);
}

void frmMemoryPop::fill(const QString& title, const QString& text)
{
    txtNome->setText(title);
    QString t = text;
    // The text box works in LF. Stored "a\r\nb" therefore shows as two lines, and text() turns it
    // back into "a\r\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtMemory->setPlainText(t);
    txtNome->setFocus();
}

QString frmMemoryPop::title() const
{
    return txtNome->text();
}

QString frmMemoryPop::text() const
{
    QString t = txtMemory->toPlainText();
    // Each LF becomes CR LF, the reverse of fill, so a snippet that is opened and saved unchanged
    // keeps its stored line ends.
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}
