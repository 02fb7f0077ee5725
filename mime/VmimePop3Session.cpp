/*
 * Runs a POP3 mailbox session on VMime's store and default folder. open connects and logs in,
 * items lists each message's number, UID and size, fetch returns raw message bytes, and remove
 * marks a message for deletion; quit then commits those deletions while drop discards them. Every
 * call but drop runs inside guarded, which needs the transcript and stop flag that open stores, so
 * open must come first.
 */
#include "mime/VmimePop3Session.h"

#include "mailaccounts/MailTranscript.h"
#include "mime/VmimeSupport.h"

#include <sstream>

VmimePop3Session::~VmimePop3Session()
{
    // The destructor drops rather than quits, so a session abandoned without quit leaves the
    // mailbox unchanged.
    drop();
}

// Runs f; on any exception it converts it through rethrowAsMailError, writes the unmasked text to
// the transcript, then throws a MailError of the same kind with secrets masked. Exceptions that
// rethrowAsMailError does not map pass through unchanged.
template <class F>
auto VmimePop3Session::guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (...) {
        try {
            VmimeSupport::rethrowAsMailError(std::current_exception(), *m_stop);
        } catch (const MailError& e) {
            m_transcript->note(e.text());
            throw MailError(e.kind(), m_transcript->mask(e.text()));
        }
    }
}

void VmimePop3Session::open(const MailServer& server, MailTranscript& transcript, const std::atomic_bool& stop)
{
    m_transcript = &transcript;
    m_stop = &stop;
    // Registered before connecting so that mask can hide the password in any error raised during
    // login.
    transcript.addSecret(server.password);
    guarded([&] {
        VmimeSupport::probeReachable(server, transcript, stop);
        auto session = VmimeSupport::makeSession();
        // Auto on port 995 gives pop3s; Auto on 110 gives pop3, upgraded with STLS unless the mode
        // is None.
        const bool pop3s = VmimeSupport::implicitTls(server, 995);
        const std::string proto = pop3s ? "pop3s" : "pop3";
        const std::string prefix = "store." + proto + ".";
        vmime::propertySet& p = session->getProperties();
        p[prefix + "server.address"] = server.host.toStdString();
        p[prefix + "server.port"] = server.port;
        p[prefix + "connection.tls"] = !pop3s && server.tipoSsl != MailServer::None;
        p[prefix + "connection.tls.required"] = server.tipoSsl == MailServer::Tls;
        // With APOP and SASL off, login uses plain USER and PASS.
        p[prefix + "options.apop"] = false;
        p[prefix + "options.sasl"] = false;
        p[prefix + "auth.username"] = server.user.toStdString();
        p[prefix + "auth.password"] = server.password.toStdString();
        vmime::utility::url url(proto, server.host.toStdString(), static_cast<vmime::port_t>(server.port));
        m_store = session->getStore(url, vmime::make_shared<vmime::security::defaultAuthenticator>());
        // Must precede connect so the greeting and login are already traced, timed and
        // certificate-checked.
        VmimeSupport::prepareService(m_store, transcript, server, stop);
        m_store->connect();
        m_folder = m_store->getDefaultFolder();
        m_folder->open(vmime::net::folder::MODE_READ_WRITE);
        transcript.note(QStringLiteral("%1 messages").arg(m_folder->getMessageCount()));
        return 0;
    });
}

int VmimePop3Session::count()
{
    return guarded([&] { return static_cast<int>(m_folder->getMessageCount()); });
}

QList<Pop3Item> VmimePop3Session::items()
{
    return guarded([&] {
        QList<Pop3Item> out;
        m_messages.clear();
        const size_t n = m_folder->getMessageCount();
        if (n == 0)
            return out;
        // Numbers 1 to -1 select the whole mailbox; the list is kept in m_messages for fetch.
        m_messages = m_folder->getMessages(vmime::net::messageSet::byNumber(1, -1));
        // Only UID and size are requested, so listing does not download message bodies.
        m_folder->fetchMessages(m_messages, vmime::net::fetchAttributes(vmime::net::fetchAttributes::UID |
                                                                        vmime::net::fetchAttributes::SIZE));
        out.reserve(static_cast<qsizetype>(m_messages.size()));
        for (const auto& m : m_messages) {
            Pop3Item it;
            it.number = static_cast<int>(m->getNumber());
            it.uid = QString::fromStdString(m->getUID());
            it.size = static_cast<qint64>(m->getSize());
            out << it;
        }
        return out;
    });
}

QByteArray VmimePop3Session::fetch(int number)
{
    return guarded([&] {
        // Numbers are 1-based, so number 3 reads m_messages[2]; an out-of-range number reloads the
        // list, and if it is still out of range, at throws std::out_of_range, which guarded
        // reports as a Protocol error.
        if (number < 1 || static_cast<size_t>(number) > m_messages.size())
            m_messages = m_folder->getMessages(vmime::net::messageSet::byNumber(1, -1));
        std::ostringstream os;
        vmime::utility::outputStreamAdapter out(os);
        m_messages.at(static_cast<size_t>(number - 1))->extract(out);
        const std::string s = os.str();
        return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
    });
}

void VmimePop3Session::remove(int number)
{
    guarded([&] {
        // Only marks the message; quit makes the deletion take effect, and drop undoes it.
        m_folder->deleteMessages(vmime::net::messageSet::byNumber(static_cast<size_t>(number)));
        return 0;
    });
}

void VmimePop3Session::quit()
{
    guarded([&] {
        // Closing with expunge keeps the DELEs; QUIT makes them take effect.
        if (m_folder && m_folder->isOpen())
            m_folder->close(true);
        if (m_store && m_store->isConnected())
            m_store->disconnect();
        m_folder.reset();
        m_store.reset();
        return 0;
    });
}

void VmimePop3Session::drop()
{
    // Leaves the mailbox as it was: RSET undoes the DELEs of this session.
    try {
        // Errors are swallowed because drop runs from the destructor, where an exception must not
        // escape.
        if (m_folder && m_folder->isOpen())
            m_folder->close(false);
    } catch (...) {
    }
    try {
        if (m_store && m_store->isConnected())
            m_store->disconnect();
    } catch (...) {
    }
    m_messages.clear();
    m_folder.reset();
    m_store.reset();
}
