/*
 * Writes every detail row to a semicolon-separated text file through QSaveFile. write runs
 * DetailAll forward-only, turns each value into text with text(), quotes it with field(), and
 * collects lines into a chunk that put encodes and writes once it passes 256K characters. A failed
 * write stops the loop, and a database error or a failed commit cancels the save, so an existing
 * file at the path is left untouched.
 */
#include "main/history/DetailExport.h"

#include "main/history/HistoryQueries.h"
#include "platform/Database.h"
#include "platform/TextFile.h"

#include <QSaveFile>
#include <QSqlError>

namespace DetailExport {

// Quotes only when needed: a;b"c becomes "a;b""c", while plain text comes back unchanged.
QString field(const QString& value)
{
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString q = value;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

namespace {

// Columns 4 (failed) and 6 (read) are Yes/No; 10 and 11 the coordinates.
QString text(int column, const QVariant& v, const QLocale& locale)
{
    if (v.isNull())
        return {};
    // Flag columns become True or False from any nonzero integer; other numbers pass through
    // toString.
    if (column == 4 || column == 6)
        return v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (column == 10 || column == 11) {
        // Coordinates keep the locale's decimal separator but drop grouping, so a
        // semicolon-separated consumer sees one plain number with up to 15 significant digits.
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

} // namespace

Result write(const QSqlDatabase& detail, const QString& path, const QLocale& locale)
{
    Result r;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return r;
    }
    // Returns false on a short write; the caller then stops reading rows.
    auto put = [&file](const QString& chunk) {
        const QByteArray bytes = platform::TextFile::encodeUtf16(chunk, false);
        return file.write(bytes) == bytes.size();
    };
    // The byte-order mark goes first, once; if it cannot be written, ok is false and no row is
    // read.
    bool ok = file.write(QByteArray("\xFF\xFE", 2)) == 2;
    try {
        QSqlQuery q(detail);
        q.setForwardOnly(true);
        if (!q.exec(HistoryQueries::DetailAll))
            throw platform::DatabaseError(platform::Database::fileOf(detail), HistoryQueries::DetailAll,
                                          q.lastError().text());
        QString chunk;
        while (ok && q.next()) {
            for (int c = 0; c < 18; ++c) {
                if (c > 0)
                    chunk += u';';
                chunk += field(text(c, q.value(c), locale));
            }
            chunk += QStringLiteral("\r\n");
            ++r.rows;
            // Flushing at 262144 characters keeps memory bounded however many rows the table
            // holds.
            if (chunk.size() > 256 * 1024) {
                ok = put(chunk);
                chunk.clear();
            }
        }
        if (ok && !chunk.isEmpty())
            ok = put(chunk);
    } catch (const platform::DatabaseError& e) {
        // Discards the partly written file so the target keeps its old content.
        file.cancelWriting();
        r.error = e.text();
        return r;
    }
    // commit moves the finished file into place; either failure reports the file's error string.
    if (!ok || !file.commit()) {
        r.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace DetailExport
