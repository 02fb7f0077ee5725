#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The import definition file (".qimp"): the import window's settings and the
// field links, UTF-16LE with byte-order mark, CR LF after every line. Each
// setting is a 30-character label followed by its value; the link lines
// follow the section line "--- ### Match Campi ### ----- ".
//
// No password is ever written (the SQL Server password line stays empty). In
// link lines "|" separates source name, caption and field; a "|" or "\"
// inside one of them is written with a "\" before it.
struct ImportDefinition
{
    int type = -1; // index of the source type (-1 none)
    QString pathAccess;
    QString tableAccess; // node key of the Access tree
    QString pathExcel;
    QString sheetExcel; // node key of the sheet tree
    QString pathTxt;
    QString separator;
    QString pathCsv;
    QString server;
    int auth = 0;
    QString user;
    QString database;
    QString tableSql; // node key of the SQL tree
    int mode = 0;
    bool newGroup = false;
    QString groupName;

    struct Link
    {
        QString source;
        QString caption;
        QString field;
    };
    QList<Link> links;

    QByteArray toBytes() const;
    bool save(const QString& path, QString* error) const;

    // One line of a file as the reader acts on it, in file order: a setting
    // (number 1 to 18, with its value, blanks kept) or a link (number 0).
    struct Entry
    {
        int number = 0;
        QString value;
        Link link;
    };
    // The lines of a file that the reader acts on; lines with an unknown
    // label are passed over. A number that line 01, 11 or 16 needs and
    // does not hold is an error.
    static bool read(const QString& path, QList<Entry>* entries, QString* error);
    static bool parse(const QString& text, QList<Entry>* entries, QString* error);

    static QString label(int number);
    static QString escape(const QString& part);
    // Splits a link line at its unescaped "|"; escapes are undone.
    static QStringList splitLink(const QString& line);
};
