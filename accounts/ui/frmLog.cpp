/*
 * A modal, read-only log viewer: a fixed-pitch, unwrapped text box that fills the dialog with a
 * 5-pixel margin. Its text is set through setTestoLog and read back through TestoLog.
 */
#include "accounts/ui/frmLog.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

namespace ledgeron {

frmLog::frmLog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("LOG"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    txtLog = new QPlainTextEdit(this);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::Monospace);
    txtLog->setFont(font);
    QPalette p = txtLog->palette();
    p.setColor(QPalette::Base, Qt::white);
    txtLog->setPalette(p);
    setMinimumSize(MinimumSide, MinimumSide);
    // The twips give 663 by 259 pixels, but resize keeps to the 300-pixel minimum, so the height
    // becomes 300.
    resize(9945 / 15, 3885 / 15);
}

void frmLog::setTestoLog(const QString& text)
{
    txtLog->setPlainText(text);
}

QString frmLog::TestoLog() const
{
    return txtLog->toPlainText();
}

void frmLog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    txtLog->setGeometry(5, 5, qMax(0, width() - 10), qMax(0, height() - 10));
}

void frmLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per showing the window grows a little, so the layout runs with
    // the real client size.
    if (!m_primoAvvio) {
        m_primoAvvio = true;
        resize(width() + 5, height() + 5);
    }
    // Centres the dialog on the frame of the owner's top-level window.
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
}

} // namespace ledgeron
