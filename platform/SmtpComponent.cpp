/*
 * Collects SMTP settings and one message through setter calls and hands each send to an SmtpWorker
 * on its own thread through queued signals. Each send gets a new, higher id in m_current; the
 * worker's done reply is passed on only when its id matches and a send is still pending, so an
 * abandoned send never reports. Cancellation reaches the worker through two shared atomics: a flag
 * and the highest id cancelled.
 */
#include "platform/SmtpComponent.h"

#include "platform/MimeModule.h"
#include "platform/SmtpCodes.h"
#include "platform/SmtpWorker.h"

#include <QRandomGenerator>

namespace {

// The sender of a program whose mail module cannot be loaded: every message
// fails with the reason, and the mailing stops as with a sender left unset.
class UnavailableSender : public ISmtpSender
{
public:
    explicit UnavailableSender(QString reason) : m_reason(std::move(reason)) {}
    void configure(const SmtpSettings&) override {}
    SmtpResult send(const SmtpMail&, const std::atomic_bool&) override
    {
        return SmtpResult(SmtpCodes::NotConfigured, m_reason);
    }
    void disconnect() override {}

private:
    QString m_reason;
};

std::unique_ptr<ISmtpSender> standardSender(QString* unavailable)
{
    // When the mail module cannot be loaded, mimeModule fills unavailable with the reason, which
    // UnavailableSender then returns as a NotConfigured result for every message.
    if (const platform::MimeModuleApi* mime = platform::mimeModule(unavailable))
        return std::unique_ptr<ISmtpSender>(mime->newSmtpSender());
    return std::make_unique<UnavailableSender>(*unavailable);
}

} // namespace

SmtpComponent::SmtpComponent(std::unique_ptr<ISmtpSender> sender, QObject* parent)
    : QObject(parent), m_cancel(std::make_shared<std::atomic_bool>(false)),
      m_cancelledUpTo(std::make_shared<std::atomic<quint64>>(0))
{
    // Registered so SmtpSettings and SmtpMail can travel through queued signals to the worker
    // thread.
    qRegisterMetaType<SmtpSettings>("SmtpSettings");
    qRegisterMetaType<SmtpMail>("SmtpMail");
    if (!sender)
        sender = standardSender(&m_unavailable);
    m_worker = new SmtpWorker(std::move(sender), m_cancel, m_cancelledUpTo);
    // The worker has no parent, so it can change threads; it is deleted on the worker thread once
    // that thread finishes.
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &SmtpComponent::sendRequested, m_worker, &SmtpWorker::send, Qt::QueuedConnection);
    connect(this, &SmtpComponent::disconnectRequested, m_worker, &SmtpWorker::disconnectNow, Qt::QueuedConnection);
    connect(m_worker, &SmtpWorker::done, this, &SmtpComponent::finished, Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("smtp"));
    m_thread.start();
}

SmtpComponent::~SmtpComponent()
{
    // Marks every id as cancelled and raises the flag before quitting, so a send in progress is
    // told to stop before wait() blocks on the thread.
    m_cancelledUpTo->store(~quint64(0));
    m_cancel->store(true);
    m_thread.quit();
    m_thread.wait();
}

void SmtpComponent::Reset()
{
    m_settings = SmtpSettings{};
    m_mail = SmtpMail{};
    m_secure = false;
    m_startMode = 0;
    m_auto = false;
}

void SmtpComponent::SetUserName(const QString& user)
{
    m_settings.user = user;
    // Authentication is on when either a user or a password is set.
    m_settings.auth = !user.isEmpty() || !m_settings.password.isEmpty();
}

void SmtpComponent::SetPassword(const QString& password)
{
    m_settings.password = password;
    m_settings.auth = !m_settings.user.isEmpty() || !password.isEmpty();
}

SmtpSettings SmtpComponent::settings() const
{
    SmtpSettings s = m_settings;
    // Secure layer off wins over auto, and auto wins over the start mode; start mode 0 means
    // implicit TLS, any other value means STARTTLS.
    if (!m_secure)
        s.security = SmtpSettings::Security::None;
    else if (m_auto)
        s.security = SmtpSettings::Security::Auto;
    else
        s.security = m_startMode == 0 ? SmtpSettings::Security::Implicit : SmtpSettings::Security::StartTls;
    return s;
}

QString SmtpComponent::AddInlineFile(const QString& path)
{
    // 64 random bits as 16 zero-padded hex digits, then the running count of inline files of this
    // component.
    const QString id = QStringLiteral("%1.%2@postmire")
                           .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                           .arg(++m_inline);
    m_mail.inlineFiles.append({path, QString(), id});
    return id;
}

void SmtpComponent::AddRecipient(const QString& name, const QString& address, int kind)
{
    SmtpRecipient r;
    r.name = name;
    r.address = address;
    // 2 maps to Bcc, 1 to Cc, and any other value to To.
    r.kind = kind == 2 ? SmtpRecipient::Bcc : kind == 1 ? SmtpRecipient::Cc : SmtpRecipient::To;
    m_mail.recipients.append(r);
}

void SmtpComponent::SendMail()
{
    m_sending = true;
    // The pre-increment gives each send a new id; a queued signal copies its arguments, so setter
    // calls after this do not change this send.
    emit sendRequested(++m_current, settings(), m_mail);
}

void SmtpComponent::EndSession()
{
    if (m_sending) {
        // Records this send's id as cancelled, so the worker can tell it from later sends that
        // share the same flag.
        m_cancelledUpTo->store(m_current);
        m_cancel->store(true);
        m_sending = false;
        ++m_current; // the abandoned send's outcome is dropped
    }
}

void SmtpComponent::Disconnect()
{
    emit disconnectRequested();
}

void SmtpComponent::finished(quint64 id, int code, const QString& description, const QString& address)
{
    // Drops the reply to an older id, or one arriving after EndSession, which bumped m_current so
    // the abandoned id no longer matches.
    if (id != m_current || !m_sending)
        return;
    m_sending = false;
    // Code 0 means the message was sent.
    if (code == 0)
        emit OnClosed();
    else
        emit OnError(code, description, address);
}
