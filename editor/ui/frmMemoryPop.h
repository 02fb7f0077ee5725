#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The snippet dialog: a title and a text, saved with the button. Closing the
// window discards the input. The pane sets the mode before each showing.
class frmMemoryPop : public QDialog
{
    Q_OBJECT
public:
    explicit frmMemoryPop(QWidget* parent = nullptr);

    // 0 adds a new snippet, 1 changes FileMemoryOpen.
    int AggiungiModifica = 0;
    QString FileMemoryOpen;

    // Fills the fields (empty, or the snippet's title and text).
    void fill(const QString& title, const QString& text);
    QString title() const;
    // The text with CR LF line ends.
    QString text() const;

    QLabel* lbl = nullptr;
    QLineEdit* txtNome = nullptr;
    QLabel* lbl2 = nullptr;
    QPlainTextEdit* txtMemory = nullptr;
    QPushButton* cmdOK = nullptr;
};
