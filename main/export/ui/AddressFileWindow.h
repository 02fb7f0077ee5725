#pragma once

#include "main/export/AddressFileJob.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ProgressLucid;
class Rectangle;

// The two twin dialogs that work through a text file of addresses: the
// deletion (frmDelFromTxt) and the block-list import (frmBlockFromTxt). The
// window is created once and only hidden; the path, the bar and the flags
// stay from one showing to the next. The run goes on a worker thread; the
// window follows it through the job's signals.
class AddressFileWindow : public QDialog
{
    Q_OBJECT
public:
    AddressFileJob::Mode mode() const { return m_mode; }

    // The list database file (default: the file of the shared connection "CONN_DATA").
    void setListDatabase(std::function<QString()> file) { m_listDatabase = std::move(file); }
    // The file chooser (tests replace it); returns the chosen path or empty.
    void setFileChooser(std::function<QString(QWidget*, const QString& title, const QString& filter)> chooser)
    {
        m_chooser = std::move(chooser);
    }

    bool STOP_RICHIESTO() const { return m_stopRequested; }
    bool PUO_CHIUDERE() const { return m_canClose; }
    bool running() const { return m_job != nullptr; }

    void picApriFile_Click();
    void cmdDel_Click();
    void cmdStop_Click();

signals:
    // The run has ended (completed, stopped or failed) and the window is idle.
    void runEnded(const RunResult& result);

protected:
    AddressFileWindow(AddressFileJob::Mode mode, const QString& name, const QString& caption,
                      const QString& fileCaption, const QString& delCaption, const QString& chooserTitle,
                      QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    Rectangle* rctUP = nullptr;
    QLabel* LogoForm = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDescr = nullptr;
    QLabel* lblFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QToolButton* picApriFile = nullptr;
    ProgressLucid* prgFile = nullptr;
    Rectangle* rctDW = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdStop = nullptr;

private:
    void setRunning(bool running);
    void onProgress(qint64 done, qint64 total);
    void onFinished(const RunResult& result);

    AddressFileJob::Mode m_mode;
    QString m_chooserTitle;
    bool m_stopRequested = false;
    bool m_canClose = true;
    QPointer<AddressFileJob> m_job;
    std::function<QString()> m_listDatabase;
    std::function<QString(QWidget*, const QString&, const QString&)> m_chooser;
};
