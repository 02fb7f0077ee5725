/*
 * Moves values between the account objects and the editor fields. show reads a record, trims its
 * texts, turns a non-positive port into the kind's default and clamps list positions into range.
 * save parses the fields back and catches any exception as a Failed result. The mailbox saves
 * build a Dump step by step, so a failure reports the values read up to the failing step.
 */
#include "accounts/AccountFields.h"

#include "accounts/LeadingNumber.h"
#include "common/bFunctions.h"
#include "mailaccounts/cAccBounce.h"
#include "mailaccounts/cAccMitt.h"
#include "mailaccounts/cAccSubRem.h"
#include "platform/Database.h"
#include "platform/SecretStore.h"

#include <cmath>

namespace AccountFields {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Zero or a negative port from the record shows as the default, e.g. 0 with fallback 110 gives
// "110".
QString portText(int port, int fallback)
{
    return QString::number(port > 0 ? port : fallback);
}

// The port of a sender account: empty is the default, anything else must be
// a whole number of a port.
int senderPort(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 25;
    bool ok = false;
    // Parsed as a double so "25.0" or "2.5e1" are accepted; the value is then rounded to the
    // nearest whole number, so "24.6" gives 25.
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw std::runtime_error(QStringLiteral("The port \"%1\" is not a number").arg(t).toStdString());
    const double port = std::nearbyint(value);
    // The range is tested after rounding: "0.4" rounds to 0 and is rejected, "65535.4" rounds to
    // 65535 and is kept.
    if (port < 1 || port > 65535)
        throw std::runtime_error(QStringLiteral("The port %1 is outside 1-65535").arg(port).toStdString());
    return int(port);
}

// The port of a mailbox: the number the text begins with.
int mailboxPort(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 110;
    // Unlike senderPort, trailing text is ignored: "995 ssl" gives 995, while "abc" reads as 0 and
    // is rejected below.
    const qint64 port = LeadingNumber::readWhole(t);
    if (port < 1 || port > 65535)
        throw std::runtime_error(QStringLiteral("The port \"%1\" is not a port number (1-65535)").arg(t).toStdString());
    return int(port);
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The values of a mailbox save, one "label: value" line each, the password
// only by its length.
class Dump
{
public:
    // Each label already carries its ": " separator, and every line ends with CRLF.
    void add(const char* label, const QString& value) { m_text += QString::fromLatin1(label) + value + kCrLf; }
    void add(const char* label, qint64 value) { add(label, QString::number(value)); }
    void flag(const char* label, bool value) { add(label, yesNo(value)); }
    void password(const QString& value) { add("yPass: len(", QString::number(value.size()) + QStringLiteral(")")); }
    // The leading CRLF puts the dump on its own lines after the error text it is appended to.
    QString text() const { return kCrLf + m_text; }

private:
    QString m_text;
};

// Database and secret-store errors are reported through their text(); any other exception through
// what() read as UTF-8.
QString failure(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const platform::DatabaseError*>(&e))
        return db->text();
    if (const auto* secret = dynamic_cast<const platform::SecretStoreError*>(&e))
        return secret->text();
    return QString::fromUtf8(e.what());
}

} // namespace

bool ConvalidaEmail(const QString& address)
{
    // One check for the whole suite: an address the main program sends to is
    // an address the account program saves.
    return bFunctions::ConvalidaEmail(address);
}

SenderFields show(const cAccMitt& a)
{
    SenderFields f;
    f.nome = a.Nome().trimmed();
    f.email = a.Email().trimmed();
    f.useSmtp = a.UseSmtp();
    f.server = a.Server().trimmed();
    f.porta = portText(a.Porta(), 25);
    f.auth = a.Auth();
    f.user = a.User().trimmed();
    f.password = a.Password().trimmed();
    f.tipoSsl = qBound(0, a.TipoSSL(), 3);
    return f;
}

SubRemFields show(const cAccSubRem& m)
{
    SubRemFields f;
    f.email = m.Email().trimmed();
    f.server = m.ServerAddress().trimmed();
    f.user = m.User().trimmed();
    f.pass = m.Pass().trimmed();
    f.porta = portText(m.Porta(), 110);
    f.tipoSsl = qBound(0, m.TipoSSL(), 3);
    f.subDel = qBound(0, m.SubDel(), 1);
    f.subRemove = qBound(0, m.SubRemove(), 2);
    f.subFldRemoveId = QString::number(m.SubFldRemoveID());
    f.subFldSottogruppi = m.SubFldSottogruppi();
    f.subscribe = m.Subscribe();
    f.subFldSubscribeId = QString::number(m.SubFldSubscribeID());
    return f;
}

BounceFields show(const cAccBounce& m)
{
    BounceFields f;
    f.email = m.Email().trimmed();
    f.server = m.ServerAddress().trimmed();
    f.user = m.User().trimmed();
    f.pass = m.Pass().trimmed();
    f.porta = portText(m.Porta(), 110);
    f.tipoSsl = qBound(0, m.TipoSSL(), 3);
    f.afterReturn = qBound(0, m.AfterReturn(), 2);
    f.folderRemove = QString::number(m.FolderRemove());
    f.subGroupCheck = m.SubGroupCheck();
    f.whenFinishDelete = m.WhenFinishDelete();
    return f;
}

SaveResult save(cAccMitt& account, qint64 id, const SenderFields& f)
{
    SaveResult r;
    // An empty name means an empty row: r keeps its default Skipped status and no record is
    // touched.
    if (f.nome.trimmed().isEmpty())
        return r;
    try {
        // senderPort runs inside the try, so a bad port ends as Failed with its message rather
        // than escaping the call.
        account.SaveRecord(id, f.nome.trimmed(), f.email.trimmed(), f.useSmtp, f.server.trimmed(), senderPort(f.porta),
                           f.auth, f.user.trimmed(), f.password.trimmed(), f.tipoSsl, 0, 0);
        r.status = SaveResult::Saved;
    } catch (const std::exception& e) {
        r.status = SaveResult::Failed;
        r.error = failure(e);
    }
    return r;
}

SaveResult save(cAccSubRem& mailbox, qint64 id, const SubRemFields& f)
{
    SaveResult r;
    if (f.email.trimmed().isEmpty())
        return r;
    // dump lives outside the try so the catch can append what was gathered before the throw; each
    // value is added right after it is computed, so a bad port leaves only the ID, address and
    // server lines.
    Dump dump;
    try {
        dump.add("yAccountID: ", id);
        const QString email = f.email.trimmed();
        dump.add("yEmail: ", email);
        const QString server = f.server.trimmed();
        dump.add("yServerAddress: ", server);
        const int port = mailboxPort(f.porta);
        dump.add("yPorta: ", port);
        const QString user = f.user.trimmed();
        dump.add("yUser: ", user);
        const QString pass = f.pass.trimmed();
        dump.password(pass);
        dump.add("yTipoSSL: ", f.tipoSsl);
        dump.add("YSubDel: ", f.subDel);
        dump.add("YSubRemove: ", f.subRemove);
        // The hidden group ids are read leniently, so a non-numeric cell becomes 0 rather than an
        // error.
        const qint64 removeId = LeadingNumber::readWhole(f.subFldRemoveId.trimmed());
        dump.add("ySubFldRemoveID: ", removeId);
        dump.flag("ySubFldSottogruppi: ", f.subFldSottogruppi);
        dump.flag("ySubscribe: ", f.subscribe);
        const qint64 subscribeId = LeadingNumber::readWhole(f.subFldSubscribeId.trimmed());
        dump.add("ySubFldSubscribeID: ", subscribeId);
        mailbox.SaveRecord(id, email, server, port, user, pass, f.tipoSsl, f.subDel, f.subRemove, removeId,
                           f.subFldSottogruppi, f.subscribe, subscribeId);
        r.status = SaveResult::Saved;
    } catch (const std::exception& e) {
        r.status = SaveResult::Failed;
        // The error text, a CRLF, then the dump's own leading CRLF, which leaves a blank line
        // between message and values.
        r.error = failure(e) + kCrLf + dump.text();
    }
    return r;
}

SaveResult save(cAccBounce& mailbox, qint64 id, const BounceFields& f)
{
    SaveResult r;
    if (f.email.trimmed().isEmpty())
        return r;
    Dump dump;
    try {
        dump.add("yAccountID: ", id);
        const QString email = f.email.trimmed();
        dump.add("yEmail: ", email);
        const QString server = f.server.trimmed();
        dump.add("yServerAddress: ", server);
        const int port = mailboxPort(f.porta);
        dump.add("yPorta: ", port);
        const QString user = f.user.trimmed();
        dump.add("yUser: ", user);
        const QString pass = f.pass.trimmed();
        dump.password(pass);
        dump.add("yTipoSSL: ", f.tipoSsl);
        dump.add("yAfterReturn: ", f.afterReturn);
        const qint64 folder = LeadingNumber::readWhole(f.folderRemove.trimmed());
        dump.add("yFolderRemove: ", folder);
        dump.flag("ySubGroupCheck: ", f.subGroupCheck);
        dump.flag("yWhenFinishDelete: ", f.whenFinishDelete);
        mailbox.SaveRecord(id, true, email, server, port, user, pass, f.tipoSsl, f.afterReturn, folder, f.subGroupCheck,
                           f.whenFinishDelete);
        r.status = SaveResult::Saved;
    } catch (const std::exception& e) {
        r.status = SaveResult::Failed;
        r.error = failure(e) + kCrLf + dump.text();
    }
    return r;
}

bool senderKey(const QString& cell, qint64* id)
{
    bool ok = false;
    // Strict parse: the whole trimmed text must be an integer, so "12a" fails and *id keeps its
    // old value; a null id still reports whether the cell is valid.
    const qint64 value = cell.trimmed().toLongLong(&ok);
    if (ok && id)
        *id = value;
    return ok;
}

qint64 mailboxKey(const QString& cell)
{
    // Lenient: "12a" gives 12, and an empty or non-numeric cell gives 0.
    return LeadingNumber::readWhole(cell);
}

} // namespace AccountFields
