#pragma once

#include <QByteArray>
#include <QString>

class InboundMessage;

// What reading a received message needs of VMime.
namespace InboundMimeReader {

// Fills the parts of a message that need its MIME structure (its text, the
// delivery reports and returned originals it carries); its headers are read
// already. A message VMime cannot read keeps what it has. Never throws.
void read(const QByteArray& raw, InboundMessage& message);

// A header value with its RFC 2047 encoded words decoded and its folds
// joined; the bytes as UTF-8 when they cannot be decoded.
QString decodeHeader(const QByteArray& value);

} // namespace InboundMimeReader
