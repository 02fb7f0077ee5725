#pragma once

#include <QDialog>

#include <memory>

class MailingReport;
class QLabel;
class QScrollArea;
class QToolBar;

// The report window (" Report"): the pages of a mailing report, drawn one
// at a time as the user pages through them, with printing and saving as PDF.
class frmReport : public QDialog
{
    Q_OBJECT
public:
    frmReport(std::unique_ptr<MailingReport> report, QWidget* parent = nullptr);
    ~frmReport() override;

    int currentPage() const { return m_page; }
    void showPage(int page);
    void setZoom(double zoom);
    MailingReport* report() const { return m_report.get(); }
    // The pages as PDF (asks for the file when path is empty).
    bool savePdf(const QString& path = {});
    void printReport();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<MailingReport> m_report;
    int m_page = 0;
    double m_zoom = 1.25;
    QToolBar* m_bar;
    QLabel* m_pageLabel;
    QScrollArea* PRT;
    QLabel* m_canvas;
};

namespace MailingReportView {
// VisualReport: builds the detailed (0) or summary (1) report of a mailing
// and shows it over the owner; an error is reported and nothing shows.
void show(int kind, qint64 mailingId, QWidget* owner);
} // namespace MailingReportView
