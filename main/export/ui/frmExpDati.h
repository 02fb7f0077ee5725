#pragma once

#include "main/export/RecipientExportJob.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class ProgressLucid;
class Rectangle;

// The export window: six exports (CSV, text of addresses, database; of all
// recipients or of the selected ones) chosen with six options and started
// with one button that is the stop button while an export runs. The export
// runs on a worker thread; the window is created once and only hidden.
class frmExpDati : public QDialog
{
    Q_OBJECT
public:
    explicit frmExpDati(QWidget* parent = nullptr);

    struct Choice
    {
        RecipientExportJob::Kind kind;
        RecipientExportJob::Scope scope;
        const char* routine; // the export's name, for error reports
        const char* title;   // title of the save dialog
        const char* filter;  // filter of the save dialog
    };
    // What option index (0..5) exports.
    static Choice choiceOf(int index);

    // The list database file (default: the file of the shared connection
    // "CONN_DATA") and the export template (default: "pmr_export.mdb" in the
    // data folder).
    void setListDatabase(std::function<QString()> file) { m_listDatabase = std::move(file); }
    void setTemplatePath(std::function<QString()> path) { m_templatePath = std::move(path); }
    // The save dialog (tests replace it): returns the chosen path or empty.
    // The default dialog asks before an existing file is replaced.
    void setFileChooser(std::function<QString(QWidget*, const QString& title, const QString& filter)> chooser)
    {
        m_chooser = std::move(chooser);
    }

    bool ESPORTAZIONE_FERMA() const { return m_stopped; }
    bool CHIUSURA_CONSENTITA() const { return m_canClose; }
    bool running() const { return m_job != nullptr; }
    int selectedOption() const;
    void selectOption(int index);

    void cmdEsporta_Click();

signals:
    void exportEnded(const RunResult& result);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onProgress(qint64 done, qint64 total);
    void onFinished(const RunResult& result);
    void toIdle();

    Rectangle* rctUP = nullptr;
    QLabel* LogoForm = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QList<QRadioButton*> Opt;
    QList<QLabel*> ImgOpt;
    QList<QFrame*> Ln;
    Rectangle* rctDW = nullptr;
    ProgressLucid* Prg = nullptr;
    QPushButton* cmdEsporta = nullptr;

    bool m_stopped = true;
    bool m_canClose = true;
    int m_running = -1;
    QString m_lastPath;
    QPointer<RecipientExportJob> m_job;
    std::function<QString()> m_listDatabase;
    std::function<QString()> m_templatePath;
    std::function<QString(QWidget*, const QString&, const QString&)> m_chooser;
};
