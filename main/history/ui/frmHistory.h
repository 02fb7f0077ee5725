#pragma once

#include "main/frame/MainViews.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class MailingHistoryModel;
class HistoryDashboardPanel;
class ProgressLucid;
class Rectangle;
class frmAnteprima;

// The history window: every mailing of the send-statistics database, newest
// first, the dashboard of the selected ones, the pop-up commands of one
// mailing (map, details, reports, message, delete), the read-count refresh,
// delete all and the select-all toggle. Created once and kept; closing hides
// it. Works on the shared statistics connection and history folder.
class frmHistory : public QDialog, public HistoryViews
{
    Q_OBJECT
public:
    explicit frmHistory(QWidget* parent = nullptr);
    ~frmHistory() override;

    // True after load; while false (a refresh or a deletion runs) the window
    // refuses to close.
    bool POSSO_CHIUDERE = false;
    // Set by the main window before every showing: the grid is read again.
    bool AggiornaGrilia = false;

    // Shows the window modally (reloading the grid when AggiornaGrilia is set).
    int showHistory();
    void AggiornaGrid();
    void AggiornaChart();
    void cmdRefreshRead_Click();
    void cmdDelAll_Click();
    void cmdSelDesel_Click();
    void Dks_CommandClick(const QString& id);
    // The detailed (0) or summary (1) report of the current mailing.
    void VisualReport(int kind);

    // Opens the details window of a mailing over this window.
    void setDetailsOpener(std::function<void(qint64 id, QWidget* owner)> opener) { m_details = std::move(opener); }

    // HistoryViews
    std::optional<qint64> currentMailingId() const override;
    void refreshHistory() override { AggiornaGrid(); }
    void setClosable(bool closable) override { POSSO_CHIUDERE = closable; }

    bool isRefreshing() const { return m_refreshing; }
    MailingHistoryModel* model() const { return m_model; }
    QTableView* grid() const { return Grd; }
    QMenu* popupMenu() const { return mnuPop; }
    HistoryDashboardPanel* dashboard() const { return PicChart; }

    // Esc and the close box: hides the window unless a long pass runs.
    void reject() override;

signals:
    // The read-count refresh has ended (the grid shows the new counts).
    void readRefreshFinished();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected rows (top, bottom); none when no row is current.
    std::optional<std::pair<int, int>> selectedRange() const;
    void selectRows(int first, int last);
    void resetToggle();
    void showPopup(const QPoint& globalPos);
    void showMessage();
    void showMap();

    MailingHistoryModel* m_model;
    std::function<void(qint64, QWidget*)> m_details;
    bool m_toggleAll = false; // TuttiSelezionati
    bool m_refreshing = false;
    bool m_placed = false;
    QPointer<frmAnteprima> m_preview;

    Rectangle* rctUP;
    QLabel* LogoForm;
    QLabel* lblTitolo;
    QLabel* lblDescrizione;
    QWidget* picGrd;
    QTableView* Grd;
    HistoryDashboardPanel* PicChart;
    QWidget* PicHoriz;
    Rectangle* rctDW;
    ProgressLucid* Prg;
    QPushButton* cmdRefreshRead;
    QPushButton* cmdDelAll;
    QPushButton* cmdSelDesel;
    QObject* Dks;
    QMenu* mnuPop;
};
