/*
 * Defines the interface's virtual destructor out of line, in this file.
 */
#include "platform/SmtpSender.h"

ISmtpSender::~ISmtpSender() = default;
