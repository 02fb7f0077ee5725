#pragma once

#include <QByteArray>
#include <QString>

class ISmtpSender;
class SmtpProbe;
class Pop3Session;
class InboundMessage;
struct EmlParts;

// The code that speaks SMTP and POP3 and reads MIME (VMime and its TLS and
// SASL libraries) lives in a module beside the programs, "libpostmire_mime.so",
// loaded the first time a program sends, checks or reads mail. A program that
// never does (the editor, most of the time) does not carry those libraries,
// several megabytes of every process that maps them.
namespace platform {

struct MimeModuleApi
{
    // Raised whenever the table or a type it hands over changes: a module
    // built from other sources is refused instead of called.
    static constexpr int kVersion = 1;
    int version = kVersion;

    // New channels over VMime; the caller owns them.
    ISmtpSender* (*newSmtpSender)() = nullptr;
    SmtpProbe* (*newSmtpProbe)() = nullptr;
    Pop3Session* (*newPop3Session)() = nullptr;
    // Fills the parts of a received message that need its MIME structure
    // (InboundMessage::parse has read its headers already). Never throws.
    void (*readInbound)(const QByteArray& raw, InboundMessage& message) = nullptr;
    // A header value with its RFC 2047 encoded words decoded and its folds
    // joined; the text as UTF-8 when it cannot be decoded.
    QString (*decodeHeader)(const QByteArray& value) = nullptr;
    // The subject, text parts and embedded objects of a stored message.
    void (*readEml)(const QByteArray& raw, EmlParts& parts) = nullptr;
};

// The exported function of the module that hands out its table.
inline constexpr char MimeModuleEntry[] = "postmire_mime_module";
inline constexpr char MimeModuleFile[] = "libpostmire_mime.so";

// The module's table, loaded from the programs' folder on the first call
// (from any thread) and kept for the rest of the process; nullptr with
// *error set when it cannot be loaded.
const MimeModuleApi* mimeModule(QString* error = nullptr);

// A binary that links the mail code itself (tests of its inner classes,
// fuzzers) hands its table in before the first mimeModule() call, so one copy
// of that code serves the whole process.
void useLinkedMimeModule(const MimeModuleApi* api);

} // namespace platform
