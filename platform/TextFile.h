#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// How a text file is (or is to be) encoded on disk.
enum class TextEncoding {
    Utf16LE,     // with byte-order mark; the form of every settings, log and language file
    Utf8,        // read when the file starts with the UTF-8 byte-order mark
    Windows1252, // "ANSI": read when there is no byte-order mark
};

struct TextReadResult
{
    bool ok = false;
    QString text;
    TextEncoding encoding = TextEncoding::Windows1252;
    QString error; // file name and reason when !ok
};

// Text files as the programs exchange them: UTF-16LE with BOM and CR LF lines,
// read back by byte-order-mark sniffing (UTF-16LE, UTF-8, else Windows-1252).
class TextFile
{
public:
    static TextReadResult read(const QString& path);
    // The file split into lines; CR LF, LF and a lone CR end a line. A final
    // line break does not add an empty last line.
    static QStringList splitLines(const QString& text);
    static bool readLines(const QString& path, QStringList* lines, QString* error = nullptr);

    // Writes (replaces) the file as UTF-16LE with BOM. The text is written as
    // given; writeLines ends every line with CR LF.
    static bool writeUtf16(const QString& path, const QString& text, QString* error = nullptr);
    static bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);
    // Appends to a UTF-16LE file, creating it (with BOM) when missing.
    static bool appendUtf16(const QString& path, const QString& text, QString* error = nullptr);

    // Writes the file in Windows-1252. Characters that code page cannot hold
    // are written as "?" and listed (each once, in order of appearance) in
    // *unmappable; the write itself still succeeds.
    static bool writeAnsi(const QString& path, const QString& text, QString* unmappable = nullptr,
                          QString* error = nullptr);

    static QString decodeWindows1252(const QByteArray& bytes);
    static QByteArray encodeWindows1252(const QString& text, QString* unmappable = nullptr);
    static QString decode(const QByteArray& bytes, TextEncoding* encoding = nullptr);
    static QByteArray encodeUtf16(const QString& text, bool withBom);
};

} // namespace platform
