/*
 * Registers an SMS campaign. It reads the recipient list through a raw SQLite statement and keeps
 * each row whose normalised number is a mobile number not seen before. It merges the text with
 * that row's fields and inserts one message per recipient into the history database. A Template
 * cuts the text once. forEachRecipient drives both counting and registration, so the two agree on
 * who is a recipient. run() writes the campaign row first, because every message needs its id, and
 * sets the estimate after the last message. All of this happens in one transaction that commits
 * only when at least one message was written.
 */
#include "main/sms/SmsRegistration.h"

#include "main/sms/SmsRegistrationSql.h"
#include "main/sms/SmsSecret.h"
#include "main/sms/SmsText.h"
#include "main/sms/SmsTexts.h"
#include "platform/Database.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

#include <sqlite3.h>

using platform::Database;
using platform::DatabaseError;

namespace {

// Field k of SmsText::fieldNames() is read from column FirstField + k, because the query puts id
// and cell before the 28 fields.
constexpr int FirstField = 2; // column of rgs in SmsRegistrationSql::Recipients
// Number of messages written between two progress calls.
constexpr int ProgressStep = 1000;

QString columnText(sqlite3_stmt* stmt, int column)
{
    // sqlite3_column_text16 is called before sqlite3_column_bytes16 so that the byte count is of
    // the UTF-16 form; halving the bytes gives code units. A NULL column gives an empty string.
    const auto* data = static_cast<const char16_t*>(sqlite3_column_text16(stmt, column));
    if (!data)
        return {};
    return QString::fromUtf16(data, sqlite3_column_bytes16(stmt, column) / 2);
}

// A field's value as merged: trimmed; a date in the system's short format.
QString mergeValue(int field, const QString& raw)
{
    const QString v = raw.trimmed();
    // data1..data3 stand at 22..24 of the field list.
    if (field >= 22 && field <= 24) {
        // Only the first ten characters are parsed, so a value with a time after the date still
        // reads as a date; anything that does not parse is merged as it stands.
        const QDate d = QDate::fromString(v.left(10), Qt::ISODate);
        if (d.isValid())
            return QLocale::system().toString(d, QLocale::ShortFormat);
    }
    return v;
}

// The text cut at its merge tags: literal pieces and the field each tag names.
struct Template
{
    // literals[k] precedes fields[k], and the last literal follows the final tag, so merge() can
    // start with literals.first() even for a text with no tags.
    QStringList literals; // one more than fields
    QList<int> fields;

    // Example: "Ciao :::nom:::!" gives literals "Ciao " and "!" and field 3. A name not in the
    // list, or an empty one, is not a tag: only its first colon is copied and scanning resumes one
    // character on, so its closing ":::" can still open a known tag.
    explicit Template(const QString& text)
    {
        const QStringList& names = SmsText::fieldNames();
        QString literal;
        qsizetype i = 0;
        while (i < text.size()) {
            if (text.mid(i, 3) == QLatin1String(":::")) {
                const qsizetype end = text.indexOf(QStringLiteral(":::"), i + 3);
                if (end > i + 3) {
                    const int field = static_cast<int>(names.indexOf(text.mid(i + 3, end - i - 3)));
                    if (field >= 0) {
                        literals << literal;
                        literal.clear();
                        fields << field;
                        i = end + 3;
                        continue;
                    }
                }
            }
            literal += text[i];
            ++i;
        }
        literals << literal;
    }

    // value receives each tag's field index in text order; a field named twice is asked for twice.
    QString merge(const std::function<QString(int)>& value) const
    {
        QString out = literals.first();
        for (qsizetype k = 0; k < fields.size(); ++k) {
            out += value(fields[k]);
            out += literals[k + 1];
        }
        return out;
    }
};

// Owns one prepared statement on a raw connection, and the destructor finalizes it on every exit,
// including the throws of fail(). It is not copyable, since two owners would finalize the same
// statement twice.
class Statement
{
public:
    Statement(sqlite3* db, const QByteArray& sql, const QString& file) : m_db(db), m_file(file)
    {
        // A failed prepare throws from the constructor, carrying SQLite's last message for this
        // connection.
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sql));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    [[noreturn]] void fail(const QString& sql) const
    {
        throw DatabaseError(m_file, sql, QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    void bindText(int index, const QString& text) const
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the QString may be a temporary that is
        // gone before sqlite3_step. The length is in bytes, two per UTF-16 unit.
        sqlite3_bind_text16(m_stmt, index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
    }

private:
    sqlite3* m_db;
    QString m_file;
    sqlite3_stmt* m_stmt = nullptr;
};

// Walks the registration's recipients: each row's number, already normalised
// and unique among the rows before it, and its field values.
void forEachRecipient(const QSqlDatabase& list,
                      const std::function<void(const QString& number, sqlite3_stmt* row)>& visit)
{
    sqlite3* db = Database::handle(list);
    Statement stmt(db, SmsRegistrationSql::Recipients.toUtf8(), Database::fileOf(list));
    // Holds the gateway digits of every number already visited. Rows come in id order, so the row
    // with the lowest id keeps a shared number.
    QSet<QString> taken;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const QString number = SmsText::normalised(columnText(stmt.get(), 1));
        // Passing isMobile also means gatewayDigits is non-empty, so an empty string never enters
        // taken.
        if (!SmsText::isMobile(number))
            continue;
        // "+39..." and "0039..." reach the same telephone.
        if (!taken.contains(SmsText::gatewayDigits(number))) {
            taken.insert(SmsText::gatewayDigits(number));
            visit(number, stmt.get());
        }
    }
    // The loop stops on any code other than SQLITE_ROW. Anything but SQLITE_DONE is a read error,
    // and it throws rather than returning a short list.
    if (rc != SQLITE_DONE)
        stmt.fail(SmsRegistrationSql::Recipients);
}

} // namespace

QString SmsRegistration::personalised(const QString& text, const std::function<QString(const QString& field)>& value)
{
    const Template t(text);
    // Field indexes from the template are turned back into names for the caller's lookup. Vowels
    // are made plain after merging, so the merged values lose their accents too.
    return SmsText::plainVowels(t.merge([&](int field) { return value(SmsText::fieldNames().at(field)); }));
}

qint64 SmsRegistration::countRecipients(const QSqlDatabase& list)
{
    qint64 n = 0;
    // Uses the same walk as run(), so the count matches the messages a registration would write at
    // this moment.
    forEachRecipient(list, [&n](const QString&, sqlite3_stmt*) { ++n; });
    return n;
}

SmsRegistration::Result SmsRegistration::run(const QSqlDatabase& list, const QSqlDatabase& history, const Input& input,
                                             const std::function<void(qint64)>& progress)
{
    Result result;
    try {
        // Sealing comes first: if it throws, nothing has been written yet.
        const QString sealed = SmsSecret::seal(input.password);
        QString senderName = input.senderName.trimmed();
        senderName.remove(u'\'');
        // Apostrophes are dropped before the cut to 11 characters, the width of SMS01_SENDERNAME,
        // so the 11 kept are all real characters.
        senderName = senderName.left(11);
        const QDateTime now = QDateTime::currentDateTime();

        // Every write below happens under this transaction. Leaving the scope by an exception
        // without commit() discards the campaign row and its messages together.
        platform::Transaction tx(history);
        QSqlQuery campaign =
            Database::exec(history, SmsRegistrationSql::InsertCampaign,
                           {now.date().toString(Qt::ISODate), now.time().toString(QStringLiteral("HH:mm:ss")),
                            input.plannedStart.date().toString(Qt::ISODate),
                            input.plannedStart.time().toString(QStringLiteral("HH:mm:ss")), input.service, input.type,
                            input.senderKind, input.username, sealed, senderName, input.senderNumber});
        const qint64 id = campaign.lastInsertId().toLongLong();
        // Ends the campaign query before the messages are written on the same connection through
        // its raw handle.
        campaign.finish();

        const Template tmpl(input.text);
        sqlite3* hdb = Database::handle(history);
        // Prepared once and reset after each row. All three parameters are rebound before each
        // step, so nothing carries over from the previous message.
        Statement insert(hdb, QByteArray(SmsRegistrationSql::InsertMessage), Database::fileOf(history));
        qint64 written = 0;
        forEachRecipient(list, [&](const QString& number, sqlite3_stmt* row) {
            const QString text = SmsText::plainVowels(
                tmpl.merge([row](int field) { return mergeValue(field, columnText(row, FirstField + field)); }));
            sqlite3_bind_int64(insert.get(), 1, id);
            insert.bindText(2, text);
            insert.bindText(3, number);
            if (sqlite3_step(insert.get()) != SQLITE_DONE)
                insert.fail(QString::fromLatin1(SmsRegistrationSql::InsertMessage));
            sqlite3_reset(insert.get());
            ++written;
            // With ProgressStep at 1000, 2500 messages report 1000 and 2000 here, then 2500 after
            // the commit.
            if (progress && written % ProgressStep == 0)
                progress(written);
        });
        if (written == 0) {
            result.error = SmsTexts::text("NoRecipient");
            return result; // the transaction rolls back: no campaign without messages
        }
        // The part count comes from the length of the unmerged text: 250 messages of a
        // 200-character text give 250 × 2 = 500. A text over 765 characters gives parts 0 and so
        // an estimate of 0.
        const qint64 estimate = written * SmsText::parts(input.text.size());
        Database::exec(history, SmsRegistrationSql::SetEstimate, {estimate, id});
        tx.commit();
        if (progress)
            progress(written);
        result.campaignId = id;
        result.messages = written;
        result.estimate = estimate;
    } catch (const DatabaseError& e) {
        result.error = SmsTexts::text("RegistrationFailed").arg(e.text());
    } catch (const std::exception& e) {
        result.error = SmsTexts::text("RegistrationFailed").arg(QString::fromUtf8(e.what()));
    }
    return result;
}
