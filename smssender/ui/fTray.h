#pragma once

#include "smssender/TextvaneTexts.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QSystemTrayIcon;
class ProgressLucid;
class Rectangle;

// The sender's only window: four counters (to send, sent, remaining,
// failed), a progress bar and the stop button. Where the desktop has a
// notification area the window lives there as an icon whose picture fills a
// progress strip and whose tool tip is the caption; a double click shows
// the window and closing it hides it again. Without one (a headless run)
// the window itself stays on screen. Only the stop button and the end of
// the send close it for good.
class fTray : public QDialog
{
    Q_OBJECT
public:
    fTray(qint64 campaignId, const TextvaneTexts& texts, QWidget* parent = nullptr);

    // The counters (to send set once at start-up).
    void setToSend(qint64 n);
    void setCounters(qint64 sent, qint64 failed, qint64 remaining);
    qint64 toSend() const { return m_toSend; }
    // Caption for the share done; under unknown language codes it keeps the
    // design caption.
    void setPercent(double percent, const TextvaneTexts& texts);
    // The progress picture for the counters now.
    int currentPicture() const;
    int trayPicture() const { return m_trayPicture; }
    bool hasTray() const { return m_tray != nullptr; }

    void GoToTray();
    void RestoreFromTray();
    // Closes the window for good (stop button, end of the send).
    void closeForGood();
    bool closing() const { return m_closing; }

signals:
    void stopRequested();
    // The window was closed for good: the run ends.
    void closedForGood();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addRow(int index, QLabel*& caption, QLabel*& value, const QString& text, const QColor& colour);

    qint64 m_id;
    qint64 m_toSend = 0;
    qint64 m_sent = 0;
    qint64 m_failed = 0;
    bool m_closing = false;
    int m_trayPicture = -1;

    Rectangle* picCrediti = nullptr;
    QLabel* lblDaInviare = nullptr;
    QLabel* txtSmsSelezionati = nullptr;
    QLabel* lblInviati = nullptr;
    QLabel* txtSmsInviati = nullptr;
    QLabel* lblRimasti = nullptr;
    QLabel* txtSmsRimasti = nullptr;
    QLabel* lblFalliti = nullptr;
    QLabel* txtSmsFalliti = nullptr;
    ProgressLucid* PRG = nullptr;
    QPushButton* cmdEnd = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
};
