#pragma once

#include "editor/SoundChoice.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The background sound dialog: the sound file and how often it repeats.
// The values are taken over only by OK (the public fields); a dialog closed
// any other way leaves them and reports no choice.
class frmSelAudio : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelAudio(QWidget* parent = nullptr);

    // Public fields, set by OK.
    QString NomeFileAudio;
    bool Infinito = false;
    int NumRipetizioni = 0;

    QLabel* lbl0 = nullptr;
    QLabel* lbl1 = nullptr;
    QLineEdit* txtFileAudio = nullptr;
    QPushButton* cmdsfoglia = nullptr;
    QLineEdit* txtNum = nullptr;
    QCheckBox* chkInfinito = nullptr;
    QPushButton* cmdOK = nullptr;

    // The file chooser (tests hand their own): the chosen path or empty.
    std::function<QString(QWidget*)> chooser;

    void cmdOK_Click();
    void cmdsfoglia_Click();
    void txtNum_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
