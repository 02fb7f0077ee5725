#pragma once

#include "main/history/DetailPager.h"
#include "main/history/ReportLayout.h"

#include <QImage>
#include <QLocale>
#include <QRectF>
#include <QVariantMap>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;

// One report of a mailing laid out from its named layout: the detailed
// report (one line per detail row under the mailing's heading block) or the
// summary (the mailing's figures and the map of its readers). Pages are
// drawn one at a time from the rows of that page only, so a report of a
// million rows never holds more than a page in memory. Coordinates are
// points (1/72 inch).
class MailingReport
{
public:
    ~MailingReport();

    // kind 0 detailed, 1 summary. The layout comes from "Report4.xml" in the
    // data folder (the program's own copy is put there when missing), in the
    // interface language. Null with *error when it cannot be made.
    static std::unique_ptr<MailingReport> build(int kind, qint64 mailingId, const QString& languageCode,
                                                QString* error);
    // The same from a given layouts file and databases (tests, benchmark).
    static std::unique_ptr<MailingReport> build(int kind, qint64 mailingId, const ReportLayout::Report& layout,
                                                const QString& statsFile, const QString& detailFile, const QImage& map,
                                                QString* error);

    // The layouts file of the data folder, put there from the program folder
    // when missing.
    static QString layoutsFile(QString* error);
    // The summary's map picture: the world map with the mailing's squares,
    // saved as "Report4.bmp" in the data folder and reduced to 35 % with
    // FreeImage. A missing detail database gives the clean map.
    static QImage summaryMap(qint64 mailingId, QString* error);

    QSizeF pageSize() const;
    int pageCount() const { return m_pages; }
    // Draws one page; the painter's units are points.
    void paintPage(QPainter& painter, int page);
    // Every page onto a printer or PDF writer, page after page. progress(page, pages).
    bool print(QPagedPaintDevice& device, QString* error, const std::function<bool(int, int)>& progress = {});
    bool writePdf(const QString& path, QString* error);

private:
    MailingReport() = default;
    void paginate();
    qreal blockHeight(const QList<ReportLayout::Field>& fields) const;
    qreal drawBlock(QPainter& p, const QList<ReportLayout::Field>& fields, const QVariantMap& row, qreal top);
    QString valueText(const ReportLayout::Field& f, const QVariant& v) const;

    QLocale m_locale;
    int m_kind = 0;
    ReportLayout::Report m_layout;
    QVariantMap m_mailing;
    QImage m_map;
    QString m_detailConnection;
    std::unique_ptr<DetailPager> m_rows;
    qint64 m_rowCount = 0;
    int m_pages = 1;
    int m_firstRows = 0, m_otherRows = 0;
};
