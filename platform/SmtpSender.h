#pragma once

#include "platform/SmtpTypes.h"

#include <atomic>

// Sends composed messages over one SMTP connection, kept open from message
// to message. Blocking: it runs on the SMTP worker thread. Tests hand fakes.
class ISmtpSender
{
public:
    virtual ~ISmtpSender();
    virtual void configure(const SmtpSettings& settings) = 0;
    // Sends one message; `cancel` set from another thread abandons it.
    virtual SmtpResult send(const SmtpMail& mail, const std::atomic_bool& cancel) = 0;
    // Ends the session (QUIT) and closes the connection.
    virtual void disconnect() = 0;
};
