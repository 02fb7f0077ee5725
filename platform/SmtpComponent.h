#pragma once

#include "platform/SmtpSender.h"
#include "platform/SmtpTypes.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

class SmtpWorker;

// The mailing's SMTP component: set-up and message operations under their
// role names, and SendMail, which sends on a worker thread and reports its
// outcome as OnClosed (sent) or OnError(code, description, address) (see
// SmtpCodes; address: the recipient refused, when the error names one).
// The connection stays open from message to message; Disconnect (or the
// destructor) ends it. Lives on the thread that created it.
class SmtpComponent : public QObject
{
    Q_OBJECT
public:
    // Takes the sender (the VMime one of the mail module by default) onto its
    // worker thread.
    explicit SmtpComponent(std::unique_ptr<ISmtpSender> sender = nullptr, QObject* parent = nullptr);
    ~SmtpComponent() override;

    // Why no message can be sent at all (the mail module could not be
    // loaded); empty when the component can send.
    QString unavailableReason() const { return m_unavailable; }

    // Set-up
    void Reset();
    void SetAsynchronous(int) {}
    void SetHeloName(const QString& name) { m_settings.heloName = name; }
    void SetTimeout(int seconds) { m_settings.timeoutSeconds = seconds > 0 ? seconds : 30; }
    void SetServerAddress(const QString& host) { m_settings.host = host; }
    void SetServerPort(int port) { m_settings.port = port; }
    void SetUserName(const QString& user);
    void SetPassword(const QString& password);
    void EnableSecureLayer() { m_secure = true; }
    // 0: TLS from the first byte; 1: STARTTLS.
    void SetSecureStartMode(int mode) { m_startMode = mode; }
    void DisableSecureLayer() { m_secure = false; }
    void SetExtraCaFile(const QString& file) { m_settings.extraCaFile = file; }
    // Port and security chosen by an automatic mode (start mode 1, no port).
    void SetAutoSecurity(bool on) { m_auto = on; }
    SmtpSettings settings() const;

    // Message, kept for every message of the mailing
    void SetPriority(int p) { m_mail.priority = p; }
    int GetPriority() const { return m_mail.priority; }
    void AddHeader(const QString& name, const QString& value) { m_mail.headers.append({name, value}); }
    void SetMailerName(const QString& name) { m_mail.mailer = name; }
    void ClearAttachments() { m_mail.attachments.clear(); }
    void AddAttachment(const QString& path, const QString& name) { m_mail.attachments.append({path, name, {}}); }
    // Adds an inline file and gives the id that "cid:" + id refers to.
    QString AddInlineFile(const QString& path);
    void SetSenderName(const QString& name) { m_mail.senderName = name; }
    void SetSenderAddress(const QString& address) { m_mail.senderAddress = address; }
    void SetReturnPath(const QString& address) { m_mail.returnPath = address; }
    void SetReplyTo(const QString& address) { m_mail.replyTo = address; }
    void SetReadReceipt(bool on) { m_mail.readReceipt = on; }

    // Per message
    void SetCharset(const QString&) {}
    void SetBodyFormat(int format) { m_mail.html = format == 1; }
    QString GetHtmlBody() const { return m_mail.htmlBody; }
    void SetHtmlBody(const QString& html) { m_mail.htmlBody = html; }
    QString GetTextBody() const { return m_mail.textBody; }
    void SetTextBody(const QString& text) { m_mail.textBody = text; }
    QString GetSubject() const { return m_mail.subject; }
    void SetSubject(const QString& subject) { m_mail.subject = subject; }
    void AddRecipient(const QString& name, const QString& address, int kind);
    void ClearRecipients() { m_mail.recipients.clear(); }
    // Starts the send of the current message; the outcome comes as a signal.
    void SendMail();
    bool isSending() const { return m_sending; }

    // Ending
    // Abandons a send in progress: its outcome is never reported.
    void EndSession();
    void EndAfterError() {}
    // Ends the session with the server (QUIT); the next send connects again.
    void Disconnect();

    const SmtpMail& mail() const { return m_mail; }

signals:
    void OnError(int code, const QString& description, const QString& address);
    void OnClosed();
    // internal: to the worker
    void sendRequested(quint64 id, const SmtpSettings& settings, const SmtpMail& mail);
    void disconnectRequested();

private:
    void finished(quint64 id, int code, const QString& description, const QString& address);

    SmtpSettings m_settings;
    SmtpMail m_mail;
    bool m_secure = false;
    int m_startMode = 0;
    bool m_auto = false;
    bool m_sending = false;
    quint64 m_current = 0;
    int m_inline = 0;
    QThread m_thread;
    SmtpWorker* m_worker = nullptr;
    QString m_unavailable;
    std::shared_ptr<std::atomic_bool> m_cancel;
    std::shared_ptr<std::atomic<quint64>> m_cancelledUpTo;
};
