/*
 * Shows a mailing report in a modal window that draws one page at a time. Paging and zoom redraw
 * the current page, and the window can print the report with a progress dialog or save it as PDF.
 * MailingReportView::show builds the report, reports a failure, and hands the report's ownership
 * to the window for the time it runs.
 */
#include "main/history/ui/MailingReportView.h"

#include "common/bFunctions.h"
#include "common/ui/bMessage.h"
#include "main/history/ui/MailingReport.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

frmReport::frmReport(std::unique_ptr<MailingReport> report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral(" Report"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("tbrReport"));
    // Adds a toolbar action tied to slot; SP_CustomBase stands for "no icon", giving a text-only
    // button.
    auto add = [this](const char* name, const QString& text, auto slot,
                      QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        QAction* a = icon == QStyle::SP_CustomBase ? m_bar->addAction(text)
                                                   : m_bar->addAction(style()->standardIcon(icon), text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add("cmdPrint", QStringLiteral("Print..."), [this] { printReport(); });
    add("cmdPdf", QStringLiteral("PDF..."), [this] { savePdf(); });
    m_bar->addSeparator();
    add(
        "cmdFirst", QString(), [this] { showPage(0); }, QStyle::SP_MediaSkipBackward);
    add(
        "cmdPrev", QString(), [this] { showPage(m_page - 1); }, QStyle::SP_MediaSeekBackward);
    // The page label sits between the back and forward buttons.
    m_pageLabel = new QLabel(m_bar);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setMinimumWidth(90);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_bar->addWidget(m_pageLabel);
    add(
        "cmdNext", QString(), [this] { showPage(m_page + 1); }, QStyle::SP_MediaSeekForward);
    add(
        "cmdLast", QString(), [this] { showPage(m_report->pageCount() - 1); }, QStyle::SP_MediaSkipForward);
    m_bar->addSeparator();
    add("cmdZoomOut", QStringLiteral("-"), [this] { setZoom(m_zoom / 1.25); });
    add("cmdZoomIn", QStringLiteral("+"), [this] { setZoom(m_zoom * 1.25); });

    PRT = new QScrollArea(this);
    PRT->setObjectName(QStringLiteral("PRT"));
    PRT->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PRT->setBackgroundRole(QPalette::Dark);
    m_canvas = new QLabel;
    m_canvas->setObjectName(QStringLiteral("picPage"));
    PRT->setWidget(m_canvas);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(PRT, 1);
    resize(1000, 760);
    // Comes last because showPage needs the canvas and the page label made above.
    showPage(0);
}

frmReport::~frmReport() = default;

void frmReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Takes the main window's place and size.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
            setGeometry(w->geometry());
            break;
        }
    }
    // The page's width fills the window at first.
    const double fit = (PRT->viewport()->width() - 24) / m_report->pageSize().width();
    if (fit > 0)
        setZoom(fit);
}

void frmReport::showPage(int page)
{
    // Out-of-range pages, such as Prev on page one, are clamped; a report without pages still
    // shows page 0.
    m_page = std::clamp(page, 0, std::max(0, m_report->pageCount() - 1));
    const QSizeF size = m_report->pageSize() * m_zoom;
    // A new image of the zoomed page is painted each time, so only the page on screen is held: at
    // zoom 1.25 a portrait page is about 744×1053 pixels.
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(m_zoom, m_zoom);
        m_report->paintPage(p, m_page);
    }
    m_canvas->setPixmap(QPixmap::fromImage(image));
    m_canvas->resize(image.size());
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_report->pageCount()));
}

void frmReport::setZoom(double zoom)
{
    // Zoom stays between 40% and 400% and the page is redrawn at the new size.
    m_zoom = std::clamp(zoom, 0.4, 4.0);
    showPage(m_page);
}

bool frmReport::savePdf(const QString& chosen)
{
    QString path = chosen;
    if (path.isEmpty()) {
        QFileDialog dialog(this, QStringLiteral("PDF"));
        dialog.setObjectName(QStringLiteral("CDL"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().first();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = m_report->writePdf(path, &error);
    // The wait cursor is restored before any error box, so the box shows the normal cursor.
    QApplication::restoreOverrideCursor();
    if (!ok)
        bMessage::ShowError(QStringLiteral("frmReport"), QStringLiteral("savePdf()"), 0, 0, error);
    return ok;
}

void frmReport::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QProgressDialog progress(this);
    progress.setRange(0, m_report->pageCount());
    progress.setMinimumDuration(500);
    QString error;
    // Each finished page advances the dialog and processes pending non-input events so it
    // repaints; once it reports a cancel, the callback returns false and printing stops.
    const bool ok = m_report->print(printer, &error, [&progress](int page, int) {
        progress.setValue(page);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !progress.wasCanceled();
    });
    if (!ok)
        bMessage::ShowError(QStringLiteral("frmReport"), QStringLiteral("printReport()"), 0, 0, error);
}

namespace MailingReportView {

void show(int kind, qint64 mailingId, QWidget* owner)
{
    // The wait cursor covers loading the layouts, the map and the row count, all done before the
    // window exists.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    std::unique_ptr<MailingReport> report = MailingReport::build(kind, mailingId, bFunctions::SiglaLingua(), &error);
    QApplication::restoreOverrideCursor();
    if (!report) {
        bMessage::ShowError(QStringLiteral("frmHistory"), QStringLiteral("VisualReport()"), 0, 0, error);
        return;
    }
    frmReport window(std::move(report), owner);
    // Modal: returns only when the window closes, and the report goes with the window.
    window.exec();
}

} // namespace MailingReportView
