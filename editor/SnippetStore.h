#pragma once

#include <QList>
#include <QString>

// The snippets of reusable message text: one file per snippet in the data
// folder's "Memory/" folder, named by its number in eight digits followed by
// ".mem" (UTF-16LE with byte-order mark: the title, CR LF, the text), and
// "Counter.mem" holding the last number handed out. Any file whose name ends
// in ".mem" (any letter case) except the counter is a snippet.
//
// A new snippet never overwrites another: its number is one more than both
// the counter and the highest number present, and its file is created only
// when no file of that name exists, so two editors adding at once, or a lost
// or stale counter, still give two files.
class SnippetStore
{
public:
    explicit SnippetStore(QString folder);

    struct Snippet
    {
        QString fileName; // bare name, e.g. "00000001.mem"
        QString title;
    };

    const QString& folder() const { return m_folder; }

    // The snippets in file-name order. A missing folder gives none.
    QList<Snippet> list() const;

    // Adds a snippet; its file name, or empty with the reason.
    QString add(const QString& title, const QString& text, QString* error = nullptr) const;
    // Rewrites a snippet under its own file name.
    bool change(const QString& fileName, const QString& title, const QString& text, QString* error = nullptr) const;
    // Deletes a snippet's file (a file already gone is not an error).
    bool remove(const QString& fileName, QString* error = nullptr) const;

    // Title and text of a snippet; false when it cannot be read.
    bool read(const QString& fileName, QString* title, QString* text) const;
    // The text as it is inserted into the design view: CR LF pairs as "<BR>".
    static QString insertionHtml(const QString& text);

    // The counter's number (0 when missing or unreadable).
    int counter() const;
    // The file name of a number: eight digits and ".mem".
    static QString fileNameOf(int number);
    static bool isSnippetFile(const QString& fileName);

    static constexpr int MaxNumber = 99999999;

private:
    QString path(const QString& fileName) const;
    QString m_folder;
};
