#pragma once

#include <QMainWindow>

// A plain main window: the program's load order without the list views.
// Used when the program is built without the recipient list window.
class frmShell : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmShell(QWidget* parent = nullptr);
    void Form_Load();
    void ChiudiProgramma(bool save);

protected:
    void closeEvent(QCloseEvent* event) override;
};
