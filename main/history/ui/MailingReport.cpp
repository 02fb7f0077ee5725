/*
 * Builds, paginates and draws a mailing's report from a named layout loaded from the layouts file.
 * The first build overload finds the layouts file and the databases, and for a summary renders the
 * readers' map. It then hands them to the second overload, which reads the mailing's record, opens
 * a detail pager for a detailed report and works out the page count. paintPage draws any single
 * page from the layout's sections. print and writePdf drive paintPage page by page onto a paged
 * device, and paginate's row counts decide which detail rows each page fetches.
 */
#include "main/history/ui/MailingReport.h"

#include "main/frame/ConfirmedActions.h"
#include "main/frame/PostmireContext.h"
#include "main/history/BitmapScaler.h"
#include "main/history/HistoryQueries.h"
#include "main/history/MailingDetailModel.h"
#include "main/history/ReaderMap.h"
#include "main/history/ui/MapPainter.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlRecord>
#include <QUuid>

namespace {

// All sizes here are in points, the unit paintPage and pageSize work in.
constexpr qreal Margin = 36;
constexpr qreal RowHeight = 13;
constexpr qreal HeadingHeight = 16;
constexpr qreal BlockLine = 15;
constexpr qreal PageHeaderHeight = 40;
constexpr qreal PageFooterHeight = 22;

QFont reportFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Column order of a DetailPager row: paintPage finds a detail field's cell by that column's index
// in this list, and a column not listed gives an empty cell.
const QStringList DetailColumns = {
    QStringLiteral("CN03_ID"),       QStringLiteral("CN03_IDINVIO"),      QStringLiteral("CN03_IDDEST"),
    QStringLiteral("CN03_EMAIL"),    QStringLiteral("CN03_FALLITA"),      QStringLiteral("CN03_ERRORE"),
    QStringLiteral("CN03_LETTA"),    QStringLiteral("CN03_DATA"),         QStringLiteral("CN03_ORA"),
    QStringLiteral("CN03_IP"),       QStringLiteral("CN03_LTD"),          QStringLiteral("CN03_LNG"),
    QStringLiteral("CN03_CITY"),     QStringLiteral("CN03_REGION_NAME"),  QStringLiteral("CN03_REGION_CODE"),
    QStringLiteral("CN03_ZIP_CODE"), QStringLiteral("CN03_COUNTRY_CODE"), QStringLiteral("CN03_COUNTRY_NAME")};

} // namespace

MailingReport::~MailingReport()
{
    // The pager reads through the named connection, so it is destroyed first and none of its
    // queries outlive the connection closed below.
    m_rows.reset();
    if (!m_detailConnection.isEmpty())
        platform::Database::close(m_detailConnection);
}

QString MailingReport::layoutsFile(QString* error)
{
    // The file sits in PATH_FILEIMP when that is set, otherwise in the data folder; withSlash
    // makes sure the file name can be appended.
    const QString target = platform::Paths::withSlash(PostmireContext::instance().PATH_FILEIMP.isEmpty()
                                                          ? platform::Paths::dataFolder()
                                                          : PostmireContext::instance().PATH_FILEIMP) +
                           QStringLiteral("Report4.xml");
    if (!QFileInfo::exists(target)) {
        const QString shipped = platform::Paths::programFolder() + QStringLiteral("Report4.xml");
        if (!QFile::copy(shipped, target)) {
            *error = QStringLiteral("%1: the report layouts could not be put in place from %2").arg(target, shipped);
            return {};
        }
        // Adds owner write permission so the copy in the data folder can be changed or replaced
        // later.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return target;
}

QImage MailingReport::summaryMap(qint64 mailingId, QString* error)
{
    QImage map = MapPainter::worldMap();
    const PostmireContext& c = PostmireContext::instance();
    // Without a detail database the map keeps no squares; an open or query failure sets *error but
    // the map is still saved and returned.
    const QString detail = ConfirmedActions::detailDatabasePath(c.PATH_HISTORY, mailingId);
    if (QFileInfo(detail).isFile()) {
        const QString conn = QStringLiteral("report-map-") + QUuid::createUuid().toString(QUuid::Id128);
        try {
            const QSqlDatabase db = platform::Database::openExisting(detail, conn);
            MapPainter::drawCells(map, ReaderMap::cells(db));
        } catch (const platform::DatabaseError& e) {
            *error = e.text();
        }
        platform::Database::close(conn);
    }
    const QString bmp =
        platform::Paths::withSlash(c.PATH_FILEIMP.isEmpty() ? platform::Paths::dataFolder() : c.PATH_FILEIMP) +
        QStringLiteral("Report4.bmp");
    // Any earlier picture is removed so a failed save cannot leave a stale map to be loaded below.
    QFile::remove(bmp);
    if (!map.save(bmp, "BMP")) {
        *error = QStringLiteral("%1: the map picture could not be written").arg(bmp);
        // When the file cannot be written the reduction is done in memory instead: for example the
        // 2000×864 fallback map becomes 700×302.
        return map.scaled(map.width() * 35 / 100, map.height() * 35 / 100, Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
    }
    QString why;
    BitmapScaler::rescale(bmp, 35, &why); // a failure keeps the full-size file
    QImage small(bmp, "BMP");
    // If the file cannot be read back, the full-size map in memory is used.
    return small.isNull() ? map : small;
}

std::unique_ptr<MailingReport> MailingReport::build(int kind, qint64 mailingId, const QString& languageCode,
                                                    QString* error)
{
    const QString file = layoutsFile(error);
    if (file.isEmpty())
        return nullptr;
    ReportLayout::File layouts;
    if (!ReportLayout::load(file, &layouts, error))
        return nullptr;
    // The layout name is derived from the kind and the language code; a file without that name
    // fails the build.
    const QString name = ReportLayout::layoutName(kind, languageCode);
    const ReportLayout::Report* layout = layouts.find(name);
    if (!layout) {
        *error = QStringLiteral("%1: no layout named \"%2\"").arg(file, name);
        return nullptr;
    }
    const PostmireContext& c = PostmireContext::instance();
    const QString stats = PostmireContext::connection(PostmireContext::CONN_HISTORYSTATS).databaseName();
    const QString detail = ConfirmedActions::detailDatabasePath(c.PATH_HISTORY, mailingId);
    QImage map;
    // Only the summary draws the map; its error text stays local, so a failing map never stops the
    // report.
    if (kind == 1) {
        QString why;
        map = summaryMap(mailingId, &why);
    }
    return build(kind, mailingId, *layout, stats, detail, map, error);
}

std::unique_ptr<MailingReport> MailingReport::build(int kind, qint64 mailingId, const ReportLayout::Report& layout,
                                                    const QString& statsFile, const QString& detailFile,
                                                    const QImage& map, QString* error)
{
    std::unique_ptr<MailingReport> r(new MailingReport);
    r->m_kind = kind;
    r->m_layout = layout;
    r->m_map = map;
    // A fresh unique connection name keeps concurrent or repeated builds from sharing a database
    // connection.
    const QString statsConn = QStringLiteral("report-stats-") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        const QSqlDatabase db = platform::Database::openExisting(statsFile, statsConn);
        QSqlQuery q = platform::Database::exec(db, HistoryQueries::Mailing, {mailingId});
        // Only the first row is read, each field stored under its column name; no row leaves
        // m_mailing empty, and value fields then print blank.
        if (q.next()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                r->m_mailing.insert(rec.fieldName(i), q.value(i));
        }
    } catch (const platform::DatabaseError& e) {
        *error = e.text();
    }
    platform::Database::close(statsConn);
    // *error must be empty on entry: any text in it here is taken as a failure of the query above.
    if (!error->isEmpty())
        return nullptr;
    if (kind == 0) {
        if (!QFileInfo(detailFile).isFile()) {
            *error =
                QStringLiteral("%1: the detail database of mailing %2 does not exist").arg(detailFile).arg(mailingId);
            return nullptr;
        }
        // This connection stays open for the report's whole life, because the pager fetches each
        // page's rows through it on demand; the destructor closes it.
        r->m_detailConnection = QStringLiteral("report-detail-") + QUuid::createUuid().toString(QUuid::Id128);
        try {
            platform::Database::openExisting(detailFile, r->m_detailConnection);
            r->m_rows = std::make_unique<DetailPager>(256, 8);
            r->m_rows->setConnectionName(r->m_detailConnection);
            // The value reset returns is taken as the row count that paginate splits into pages.
            r->m_rowCount = r->m_rows->reset();
        } catch (const platform::DatabaseError& e) {
            *error = e.text();
            return nullptr;
        }
    }
    r->paginate();
    return r;
}

QSizeF MailingReport::pageSize() const
{
    // A4 in points, swapped for landscape; print sets the same A4 page on the device.
    return m_layout.landscape ? QSizeF(842, 595) : QSizeF(595, 842);
}

qreal MailingReport::blockHeight(const QList<ReportLayout::Field>& fields) const
{
    // Must advance exactly as drawBlock does, or the first page's row count would not match the
    // space the heading block really takes.
    qreal h = 0;
    int values = 0;
    for (const ReportLayout::Field& f : fields) {
        if (f.kind == QLatin1String("subreport"))
            h += blockHeight(f.fields);
        else if (f.kind == QLatin1String("value"))
            ++values;
        else if (f.kind == QLatin1String("text"))
            h += f.style == QLatin1String("title") ? 24 : BlockLine + 3;
        else if (f.kind == QLatin1String("picture") && !m_map.isNull())
            h += m_map.height() * std::min<qreal>(1.0, (pageSize().width() - 2 * Margin) / m_map.width()) + 8;
    }
    // Values two to a line.
    return h + ((values + 1) / 2) * BlockLine + (values ? 8 : 0);
}

void MailingReport::paginate()
{
    // Portrait example: 842 − 72 − 40 − 22 = 708 points for the heading block and detail rows.
    const qreal body = pageSize().height() - 2 * Margin - PageHeaderHeight - PageFooterHeight;
    const ReportLayout::Section* header = m_layout.section(1);
    const qreal first = header ? blockHeight(header->fields) : 0;
    // A summary, or a layout without a detail section, is always a single page.
    if (m_kind != 0 || !m_layout.section(0)) {
        m_pages = 1;
        return;
    }
    // With a 100-point heading block: (708 − 100 − 16) / 13 = 45 rows on page one; may be 0 when
    // the block fills the page.
    m_firstRows = std::max(0, int((body - first - HeadingHeight) / RowHeight));
    // (708 − 16) / 13 = 53 rows on each later page; at least 1 so the division below can never be
    // by zero.
    m_otherRows = std::max(1, int((body - HeadingHeight) / RowHeight));
    const qint64 rest = std::max<qint64>(0, m_rowCount - m_firstRows);
    // Ceiling division of the remaining rows: 1000 rows give 1 + (955 + 52) / 53 = 20 pages, since
    // 45 + 19 × 53 ≥ 1000.
    m_pages = int(1 + (rest + m_otherRows - 1) / m_otherRows);
}

QString MailingReport::valueText(const ReportLayout::Field& f, const QVariant& v) const
{
    const QLocale& locale = m_locale;
    // Checked before the null test, so a null value shows the field's "no" text.
    if (f.format == QLatin1String("yesno"))
        return v.toLongLong() != 0 ? f.yes : f.no;
    if (v.isNull())
        return {};
    if (f.format == QLatin1String("date")) {
        // Only the first ten characters are parsed as an ISO date, so a trailing time is ignored;
        // an unparseable value is shown as it stands.
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? locale.toString(d, QLocale::ShortFormat) : v.toString();
    }
    if (f.format == QLatin1String("count"))
        return locale.toString(v.toLongLong());
    if (f.format == QLatin1String("number"))
        return locale.toString(v.toDouble(), 'g', 10);
    if (f.format == QLatin1String("bytes"))
        return locale.toString(v.toDouble() / 1024.0 / 1024.0, 'f', 3) + QStringLiteral(" Mb");
    return v.toString();
}

qreal MailingReport::drawBlock(QPainter& p, const QList<ReportLayout::Field>& fields, const QVariantMap& row, qreal top)
{
    const qreal left = Margin;
    const qreal width = pageSize().width() - 2 * Margin;
    qreal y = top;
    // Values are collected and laid out after all texts and pictures of the block, whatever their
    // place among the fields.
    QList<const ReportLayout::Field*> values;
    for (const ReportLayout::Field& f : fields) {
        if (f.kind == QLatin1String("subreport")) {
            // A subreport's fields are drawn in place and drawing continues below them.
            y = drawBlock(p, f.fields, row, y);
        } else if (f.kind == QLatin1String("text")) {
            const bool title = f.style == QLatin1String("title");
            p.setFont(reportFont(title ? 16 : 10, true));
            p.setPen(title ? QColor(36, 84, 150) : Qt::black);
            p.drawText(QRectF(left, y, width, title ? 24 : BlockLine + 3), Qt::AlignLeft | Qt::AlignVCenter, f.text);
            y += title ? 24 : BlockLine + 3;
        } else if (f.kind == QLatin1String("picture") && !m_map.isNull()) {
            // The picture is shrunk to the text width but never enlarged, and centred
            // horizontally.
            const qreal scale = std::min<qreal>(1.0, width / m_map.width());
            const QRectF target(left + (width - m_map.width() * scale) / 2, y, m_map.width() * scale,
                                m_map.height() * scale);
            p.drawImage(target, m_map);
            p.setPen(QColor(160, 160, 160));
            p.drawRect(target);
            y += target.height() + 8;
        } else if (f.kind == QLatin1String("value")) {
            values.append(&f);
        }
    }
    const qreal half = width / 2;
    for (int i = 0; i < values.size(); ++i) {
        const ReportLayout::Field& f = *values.at(i);
        // Values alternate left and right half: the fourth value (i = 3) goes right, on the second
        // line.
        const qreal x = left + (i % 2) * half;
        const qreal lineY = y + (i / 2) * BlockLine;
        p.setFont(reportFont(9));
        p.setPen(QColor(90, 90, 90));
        // The caption takes 42% of the half and the value 56%, elided on the right so it never
        // runs into the next column.
        p.drawText(QRectF(x, lineY, half * 0.42, BlockLine), Qt::AlignLeft | Qt::AlignVCenter, f.caption);
        p.setFont(reportFont(9, true));
        p.setPen(Qt::black);
        const QFontMetricsF fm(p.font());
        p.drawText(QRectF(x + half * 0.42, lineY, half * 0.56, BlockLine), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(valueText(f, row.value(f.column)), Qt::ElideRight, half * 0.56));
    }
    if (!values.isEmpty())
        y += ((values.size() + 1) / 2) * BlockLine + 8;
    return y;
}

void MailingReport::paintPage(QPainter& p, int page)
{
    const QSizeF size = pageSize();
    const qreal left = Margin;
    const qreal width = size.width() - 2 * Margin;
    // Saved and restored so fonts, pens and the transform set while drawing do not leak into the
    // caller's painter.
    p.save();
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    qreal y = Margin;
    // Page header.
    if (const ReportLayout::Section* s = m_layout.section(3)) {
        for (const ReportLayout::Field& f : s->fields) {
            if (f.kind == QLatin1String("text")) {
                p.setFont(reportFont(f.style == QLatin1String("title") ? 15 : 9, f.style == QLatin1String("title")));
                p.setPen(QColor(36, 84, 150));
                p.drawText(QRectF(left, y, width, 22), Qt::AlignLeft | Qt::AlignVCenter, f.text);
            } else if (f.kind == QLatin1String("now")) {
                p.setFont(reportFont(8));
                p.setPen(QColor(90, 90, 90));
                p.drawText(
                    QRectF(left, y, width, 22), Qt::AlignRight | Qt::AlignVCenter,
                    QString(f.text).replace(QStringLiteral("%1"),
                                            QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)));
            }
        }
        p.setPen(QPen(QColor(36, 84, 150), 0.8));
        p.drawLine(QPointF(left, y + 26), QPointF(left + width, y + 26));
    }
    // The header's height is reserved even when the layout has no page header, matching paginate's
    // body height.
    y += PageHeaderHeight;
    // The report header on the first page; the summary's picture with it.
    if (page == 0) {
        // The page header's picture fields are drawn only on page one, below the header line and
        // above the report header (section 1).
        if (const ReportLayout::Section* s = m_layout.section(3)) {
            QList<ReportLayout::Field> pictures;
            for (const ReportLayout::Field& f : s->fields)
                if (f.kind == QLatin1String("picture"))
                    pictures.append(f);
            if (!pictures.isEmpty())
                y = drawBlock(p, pictures, m_mailing, y);
        }
        if (const ReportLayout::Section* s = m_layout.section(1))
            y = drawBlock(p, s->fields, m_mailing, y);
    }
    // Detail lines.
    const ReportLayout::Section* detail = m_layout.section(0);
    if (m_kind == 0 && detail && !detail->fields.isEmpty()) {
        qreal total = 0;
        for (const ReportLayout::Field& f : detail->fields)
            total += f.width;
        QList<qreal> widths;
        for (const ReportLayout::Field& f : detail->fields)
            widths.append(width * f.width / total);
        p.fillRect(QRectF(left, y, width, HeadingHeight), QColor(228, 232, 238));
        p.setFont(reportFont(8, true));
        p.setPen(Qt::black);
        qreal x = left;
        for (int i = 0; i < detail->fields.size(); ++i) {
            p.drawText(QRectF(x + 2, y, widths[i] - 4, HeadingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       detail->fields.at(i).caption);
            x += widths[i];
        }
        y += HeadingHeight;
        // Page 0 starts at row 0; page p after it starts past the first page and p − 1 full pages,
        // e.g. page 2 at 45 + 53 = 98.
        const qint64 first = page == 0 ? 0 : m_firstRows + qint64(page - 1) * m_otherRows;
        const int count = page == 0 ? m_firstRows : m_otherRows;
        // Only this page's rows are fetched from the pager; without a pager the column heading is
        // drawn with no rows.
        const QVector<DetailPager::Row> rows = m_rows ? m_rows->range(first, count) : QVector<DetailPager::Row>();
        const QFont font = reportFont(8);
        p.setFont(font);
        const QFontMetricsF fm(font);
        // Text drawn at its baseline: a line of a million-row report is
        // drawn without laying out a text box per cell.
        const qreal baseline = (RowHeight + fm.ascent() - fm.descent()) / 2;
        QList<qsizetype> columns;
        for (const ReportLayout::Field& f : detail->fields)
            columns.append(DetailColumns.indexOf(f.column));
        for (int r = 0; r < rows.size(); ++r) {
            // Odd rows get a light shading to keep long tables readable.
            if (r % 2 == 1)
                p.fillRect(QRectF(left, y, width, RowHeight), QColor(246, 246, 246));
            x = left;
            for (int i = 0; i < detail->fields.size(); ++i) {
                const QVariant v = columns.at(i) >= 0 ? rows.at(r).at(columns.at(i)) : QVariant();
                const QString text = valueText(detail->fields.at(i), v);
                if (!text.isEmpty())
                    p.drawText(QPointF(x + 2, y + baseline), fm.elidedText(text, Qt::ElideRight, widths[i] - 4));
                x += widths[i];
            }
            y += RowHeight;
        }
    }
    // Page footer.
    if (const ReportLayout::Section* s = m_layout.section(4)) {
        // The footer sits at a fixed place at the bottom of the page, not under the last row.
        const qreal fy = size.height() - Margin - PageFooterHeight + 6;
        p.setPen(QPen(QColor(160, 160, 160), 0.5));
        p.drawLine(QPointF(left, fy), QPointF(left + width, fy));
        p.setFont(reportFont(8));
        p.setPen(QColor(90, 90, 90));
        for (const ReportLayout::Field& f : s->fields) {
            if (f.kind == QLatin1String("page"))
                p.drawText(QRectF(left, fy + 2, width, 14), Qt::AlignRight | Qt::AlignVCenter,
                           QString(f.text).arg(page + 1).arg(m_pages));
            else if (f.kind == QLatin1String("text"))
                p.drawText(QRectF(left, fy + 2, width, 14), Qt::AlignLeft | Qt::AlignVCenter, f.text);
        }
    }
    p.restore();
}

bool MailingReport::print(QPagedPaintDevice& device, QString* error, const std::function<bool(int, int)>& progress)
{
    // Zero margins make the point coordinates of paintPage cover the whole A4 sheet.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     m_layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("The report could not be started on its output");
        return false;
    }
    // Maps points onto device units: at 72 dpi the scale is 1, for a 600 dpi printer about 8.33.
    const qreal scale = device.logicalDpiX() / 72.0;
    for (int page = 0; page < m_pages; ++page) {
        // Every page after the first needs its own new page on the device; a refusal ends the
        // output with an error.
        if (page > 0 && !device.newPage()) {
            *error = QStringLiteral("The output took no further page");
            painter.end();
            return false;
        }
        // The scale is set afresh for each page so it never compounds.
        painter.resetTransform();
        painter.scale(scale, device.logicalDpiY() / 72.0);
        paintPage(painter, page);
        // A false answer from progress stops after the current page; the result is then only what
        // ending the painter reports, not an error.
        if (progress && !progress(page + 1, m_pages))
            break;
    }
    return painter.end();
}

bool MailingReport::writePdf(const QString& path, QString* error)
{
    QPdfWriter pdf(path);
    // At 72 dpi a point is one device unit, so print draws without scaling.
    pdf.setResolution(72);
    pdf.setCreator(QStringLiteral("Postmire"));
    pdf.setTitle(m_layout.name.trimmed());
    if (!print(pdf, error))
        return false;
    // The PDF is only known to be written once the file exists with some content.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        *error = QStringLiteral("%1: the PDF file could not be written").arg(path);
        return false;
    }
    return true;
}
