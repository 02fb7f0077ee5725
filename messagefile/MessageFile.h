#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A stored message file: subject, priority, attachment list, HTML body and,
// in the current form (".pmzx"), the embedded files. UTF-16LE with BOM and
// CR LF lines; read back by byte-order-mark sniffing.
//
// Reading is line based: a section starts and ends only at a line that,
// trimmed, is its marker, and an embedded file only at a line that begins
// with "[<INI-FILE:". Marker text inside the body or the subject therefore
// never splits the file (the writer also neutralises it).
class MessageFile
{
public:
    // The exact marker texts.
    static const QString IniSubj, EndSubj, IniPrio, EndPrio, IniAllg, EndAllg, IniMess, EndMess, IniObject, EndObject,
        IniFile, EndFile;

    // One embedded file as stored: the header's path and its Base64 text.
    struct Entry
    {
        QString storedPath; // as written in the header (folder part is informative only)
        QString base64;     // the Base64 lines joined without line ends
        // The bare file name: the part after the last "\" or "/".
        QString name() const;
    };

    QString subject;             // line 1, markers removed, trimmed
    QString priority;            // line 2, markers removed, trimmed ("NR", "LW", "HI")
    QStringList attachmentLines; // the stored attachment paths, in file order
    QString body;                // the HTML body, each line followed by CR LF
    bool version4 = false;       // the text holds "[<INI-OBJECT>]"
    QList<Entry> entries;        // embedded files, in file order

    // True when the file exists and its text holds all eight section markers
    // (order and count not checked). Never reports.
    static bool ControllaFormatoFileMessaggio(const QString& path);
    // True when the file's text holds "[<INI-OBJECT>]". When the file cannot
    // be read, false with *error set (file name and reason).
    static bool ControllaSeVersione4(const QString& path, QString* error = nullptr);

    static bool hasAllMarkers(const QString& text);
    static bool isVersion4(const QString& text);

    // Reads and parses the file. nullopt with *error when the file cannot be
    // read or lacks a marker of its layout.
    static std::optional<MessageFile> read(const QString& path, QString* error = nullptr);
    // Parses a whole text (see read).
    static std::optional<MessageFile> parse(const QString& text, QString* error = nullptr);

    // SMTP priority of the code: "HI" 1, "LW" 4, anything else 3.
    static int smtpPriority(const QString& code);
};
