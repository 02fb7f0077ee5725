/*
 * Folds letter case both for QString values and inside SQLite through four registered SQL
 * functions, with foldCodePoint as the one per-code-point mapping so both sides agree. The SQL
 * side works on UTF-8 bytes: decodeUtf8 and encodeUtf8 convert each non-ASCII sequence, and
 * invalid bytes pass through unchanged. equals and CaseFoldQuery build conditions that stay a
 * plain "column = ?" for ASCII values and otherwise bound the column between rangeFrom and rangeTo
 * before comparing pm_fold(column) with the folded value, so the column's NOCASE index narrows the
 * rows first. registerFunctions must have run on a connection before such a condition is prepared
 * there.
 */
#include "platform/CaseFold.h"

#include "platform/Database.h"

#include <QChar>

#include <cstring>

#include <sqlite3.h>

namespace platform::CaseFold {

namespace {

constexpr char32_t LongS = 0x017F;
constexpr char32_t KelvinSign = 0x212A;
// The highest code point: the upper end of a range of texts.
constexpr const char* HighestCodePoint = "\xF4\x8F\xBF\xBF";

char32_t foldCodePoint(char32_t c)
{
    // ASCII folds by hand: only A to Z change, by adding 32, so 'Q' (0x51) becomes 'q' (0x71).
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? c + 32 : c;
    // Kept as they are because their folding is an ASCII letter; folding them would make a
    // non-ASCII text equal an ASCII one.
    if (c == LongS || c == KelvinSign)
        return c;
    return QChar::toCaseFolded(c);
}

// Reads the UTF-8 sequence at s[0..n); returns its length, or 0 when the
// bytes there are no valid sequence (the byte is then kept as it is).
int decodeUtf8(const unsigned char* s, qsizetype n, char32_t* cp)
{
    const unsigned char b = s[0];
    int len = 0;
    char32_t c = 0;
    if (b < 0x80) {
        *cp = b;
        return 1;
    }
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms
    // of ASCII.
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the value counts as invalid and is never read past the end.
    if (n < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (s[i] & 0x3F);
    }
    // Rejects overlong three- and four-byte forms, values above U+10FFFF and surrogate halves, so
    // only the shortest valid encoding of a real code point decodes.
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *cp = c;
    return len;
}

// Writes the shortest UTF-8 form of c and returns its length; out needs room for up to 4 bytes.
int encodeUtf8(char32_t c, unsigned char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

// Length of the ASCII start of s[0..n).
qsizetype asciiStart(const unsigned char* s, qsizetype n)
{
    qsizetype i = 0;
    while (i < n && s[i] < 0x80)
        ++i;
    return i;
}

// Hands back the argument's UTF-8 bytes; on false the SQL result is already set (NULL for a NULL
// argument, out-of-memory when SQLite could not give the text) and the caller only returns.
bool textArgument(sqlite3_context* ctx, sqlite3_value* v, const unsigned char** s, int* n)
{
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return false;
    }
    *s = sqlite3_value_text(v);
    *n = sqlite3_value_bytes(v);
    if (!*s) {
        sqlite3_result_error_nomem(ctx);
        return false;
    }
    return true;
}

void sqlFold(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* s = nullptr;
    int n = 0;
    if (!textArgument(ctx, argv[0], &s, &n))
        return;
    // Most values are ASCII without capitals: nothing to change.
    int i = 0;
    while (i < n && s[i] < 0x80 && !(s[i] >= 'A' && s[i] <= 'Z'))
        ++i;
    // Nothing to fold: the input bytes are returned, copied by SQLite because s lives only as long
    // as the argument.
    if (i == n) {
        sqlite3_result_text(ctx, reinterpret_cast<const char*>(s), n, SQLITE_TRANSIENT);
        return;
    }
    // A folded code point never takes more than half again its bytes.
    auto* out = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(n) * 2 + 4));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // The scanned prefix needs no change, so it is copied as is and folding resumes at the first
    // capital or non-ASCII byte.
    memcpy(out, s, static_cast<size_t>(i));
    int o = i;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out[o++] = b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + 32) : b;
            ++i;
            continue;
        }
        char32_t c = 0;
        const int len = decodeUtf8(s + i, n - i, &c);
        // An invalid byte is kept and the scan moves on by one byte, so malformed text still folds
        // around it.
        if (len == 0) {
            out[o++] = b;
            ++i;
            continue;
        }
        o += encodeUtf8(foldCodePoint(c), out + o);
        i += len;
    }
    // SQLite takes ownership of out and frees it with sqlite3_free.
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(out), o, sqlite3_free);
}

void sqlFoldFrom(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* s = nullptr;
    int n = 0;
    if (!textArgument(ctx, argv[0], &s, &n))
        return;
    // The ASCII prefix only: 'Müller' gives 'M'. Every text folding like x starts with this prefix
    // up to letter case, so under NOCASE none sorts below it.
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(s), static_cast<int>(asciiStart(s, n)), SQLITE_TRANSIENT);
}

// The ASCII start followed by the highest code point once for every code
// point after it: a text folding like x has x's number of code points, and
// its ASCII start equals x's under NOCASE.
void sqlFoldTo(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* s = nullptr;
    int n = 0;
    if (!textArgument(ctx, argv[0], &s, &n))
        return;
    const qsizetype start = asciiStart(s, n);
    // All-ASCII text is its own upper bound: it only equals texts NOCASE already calls equal.
    if (start == n) {
        sqlite3_result_text(ctx, reinterpret_cast<const char*>(s), n, SQLITE_TRANSIENT);
        return;
    }
    qsizetype codePoints = 0;
    // Counts lead bytes only (those not of the form 10xxxxxx): for 'Müller' the part after 'M'
    // gives ü, l, l, e, r, 5 code points.
    for (qsizetype i = start; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            ++codePoints;
    }
    // Each of those code points becomes the 4-byte highest code point: 'Müller' gives 1 + 5 × 4 =
    // 21 bytes.
    const sqlite3_uint64 size = static_cast<sqlite3_uint64>(start) + static_cast<sqlite3_uint64>(codePoints) * 4;
    auto* out = static_cast<char*>(sqlite3_malloc64(size + 1));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    memcpy(out, s, static_cast<size_t>(start));
    for (qsizetype k = 0; k < codePoints; ++k)
        memcpy(out + start + k * 4, HighestCodePoint, 4);
    sqlite3_result_text64(ctx, out, size, sqlite3_free, SQLITE_UTF8);
}

void sqlNonAscii(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* s = nullptr;
    int n = 0;
    if (!textArgument(ctx, argv[0], &s, &n))
        return;
    // 1 when the ASCII prefix stops before the end, that is when some byte is 0x80 or above.
    sqlite3_result_int(ctx, asciiStart(s, n) < n ? 1 : 0);
}

} // namespace

QString fold(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // Walks UTF-16 units, joining a valid surrogate pair into one code point; a lone surrogate
    // goes to foldCodePoint on its own.
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        qsizetype len = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            len = 2;
        }
        const char32_t f = foldCodePoint(c);
        // A folding above U+FFFF is written back as a pair, so the result keeps one code point for
        // each input code point.
        if (QChar::requiresSurrogates(f)) {
            out += QChar(QChar::highSurrogate(f));
            out += QChar(QChar::lowSurrogate(f));
        } else {
            out += QChar(static_cast<char16_t>(f));
        }
        i += len;
    }
    return out;
}

bool equal(QStringView a, QStringView b)
{
    // Compares full foldings, so 'ÄRGER' equals 'ärger', while the long s and 's' stay different.
    return fold(a) == fold(b);
}

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Same prefix as pm_fold_from, counted in UTF-16 units; both stop at the first non-ASCII
// character, so the bound bound here matches the one SQL computes.
QString rangeFrom(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).unicode() < 0x80)
        ++i;
    return text.left(i).toString();
}

QString rangeTo(QStringView text)
{
    const QString from = rangeFrom(text);
    if (from.size() == text.size())
        return from;
    // A text folding like this one has as many code points after the
    // common ASCII start: none of them is above the highest.
    QString to = from;
    for (qsizetype i = from.size(); i < text.size(); ++i) {
        // The second half of a surrogate pair is skipped so each pair counts once, matching
        // pm_fold_to's count of code points.
        if (text.at(i).isLowSurrogate() && i > from.size() && text.at(i - 1).isHighSurrogate())
            continue;
        // U+10FFFF as a surrogate pair, the UTF-16 form of the highest code point pm_fold_to
        // writes.
        to += QChar(QChar::highSurrogate(0x10FFFF));
        to += QChar(QChar::lowSurrogate(0x10FFFF));
    }
    return to;
}

namespace {

// The plain form has one "?" and the folded form three; the BETWEEN lets the column's index narrow
// rows before pm_fold runs on each remaining one.
QString equalsSql(const QString& column, bool ascii)
{
    return ascii ? QStringLiteral("%1 = ?").arg(column)
                 : QStringLiteral("(%1 BETWEEN ? AND ? AND pm_fold(%1) = ?)").arg(column);
}

} // namespace

Condition equals(const QString& column, const QString& value)
{
    // Values follow the order of the "?" in sql: 'Jürgen' binds 'J', then 'J' followed by five
    // highest code points, then 'jürgen'.
    if (isAscii(value))
        return {equalsSql(column, true), {value}};
    return {equalsSql(column, false), {rangeFrom(value), rangeTo(value), fold(value)}};
}

bool registerFunctions(sqlite3* db)
{
    if (!db)
        return false;
    // Each function is registered with exactly one argument; SQLITE_DETERMINISTIC tells SQLite
    // that equal inputs give equal results.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Function
    {
        const char* name;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    const Function functions[] = {
        {"pm_fold", sqlFold},
        {"pm_fold_from", sqlFoldFrom},
        {"pm_fold_to", sqlFoldTo},
        {"pm_non_ascii", sqlNonAscii},
    };
    for (const Function& f : functions) {
        // Stops at the first refusal; functions registered before it stay on the connection.
        if (sqlite3_create_function_v2(db, f.name, 1, flags, nullptr, f.call, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace platform::CaseFold

namespace platform {

// Only the ASCII form is prepared here; the folded form waits for the first non-ASCII value given
// to bind.
CaseFoldQuery::CaseFoldQuery(QSqlDatabase db, QString sql, QString column)
    : m_db(std::move(db)), m_sql(std::move(sql)), m_column(std::move(column))
{
    // A statement that cannot be prepared fails here, not at first use.
    m_ascii = Database::prepare(m_db, m_sql.arg(CaseFold::equalsSql(m_column, true)));
}

QSqlQuery& CaseFoldQuery::bind(const QVariantList& before, const QString& value, const QVariantList& after)
{
    const bool ascii = CaseFold::isAscii(value);
    // The two statements have different numbers of placeholders, so the values after the condition
    // land one or three positions on.
    std::optional<QSqlQuery>& q = ascii ? m_ascii : m_folded;
    if (!q)
        q = Database::prepare(m_db, m_sql.arg(CaseFold::equalsSql(m_column, false)));
    // Positions are counted, so before must hold exactly the "?" that come ahead of %1 in m_sql.
    int i = 0;
    for (const QVariant& v : before)
        q->bindValue(i++, v);
    if (ascii) {
        q->bindValue(i++, value);
    } else {
        q->bindValue(i++, CaseFold::rangeFrom(value));
        q->bindValue(i++, CaseFold::rangeTo(value));
        q->bindValue(i++, CaseFold::fold(value));
    }
    for (const QVariant& v : after)
        q->bindValue(i++, v);
    // A reference into this object, valid while the CaseFoldQuery lives; the next bind rebinds the
    // same statement.
    return *q;
}

void CaseFoldQuery::finish()
{
    // Either statement may not have been prepared yet; only prepared ones are finished.
    if (m_ascii)
        m_ascii->finish();
    if (m_folded)
        m_folded->finish();
}

} // namespace platform
