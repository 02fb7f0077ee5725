#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class frmMain;

// The message file procedures of the editor window: new message, open,
// save, save as, the copy for the spam test, and every command that replaces
// the page (template, HTML page, text file, Word and Outlook documents).
//
// Every replacement prepares the new page completely first (its pictures
// copied into a fresh work folder) and only then switches to it, so a
// failure leaves the message as it was; a modified message is never
// replaced before the save question (Yes / No / Cancel) allowed it. Pages
// reach the design view as files in the work folder; when the view has
// loaded one, the message counts as modified where the page changed.
//
// While the message is modified a recovery copy is written into the
// editor's session folder now and then, for the next start to offer back
// after a crash.
class MessageFiles : public QObject
{
    Q_OBJECT
public:
    explicit MessageFiles(frmMain& window);

    void NuovoMessaggio();
    // An empty path asks with the open dialog. False when nothing was opened.
    bool ApriMessaggio(const QString& path);
    bool RiSalva();
    bool SalvaMessaggioConNome();
    bool SalvaMessaggio(const QString& path);
    bool SalvaMessaggioPerCheckSpam(const QString& path);
    bool ApriFileWord(const QString& path);
    bool ApriFileOutlook(const QString& path);
    // A template page, an HTML page (its pictures resolve against its folder).
    bool openTemplate(const QString& page);
    bool importHtmlPage(const QString& page, int origin = 3);
    // A text file as the body's only content.
    bool importTextFile(const QString& path);

    // The design view's document HTML once its current load has finished;
    // *ok false when the view did not answer.
    QString currentBody(bool* ok = nullptr);
    // Waits until the page handed to the design view is loaded and
    // post-processed (tests, commands that need the page).
    bool waitForLoad(int timeoutMs = 30000);
    bool loadPending() const { return !m_pendingPage.isEmpty(); }

    // Writes the recovery copy now (when modified); true when written.
    bool writeRecovery();
    // Reopens a recovery copy left by an editor that ended abnormally; the
    // message keeps the file path it had (messagePath) and shows modified.
    bool recover(const QString& recoveryFile, const QString& messagePath);
    // Interval of the recovery copies (0 stops them).
    void setRecoveryInterval(int ms);
    // The message changed since the last recovery copy.
    void markChanged() { m_recoveryDirty = true; }

    // The folder the page files of a message without a work folder go to.
    QString pageFolder() const;

signals:
    void loadFinished();

private:
    enum class Kind { Word, Outlook };
    bool convert(Kind kind, const QString& path);
    bool replacePage(const QString& html, int origin, const QString& baseFolder, const QString& newWorkFolder);
    bool loadPage(const QString& html, bool markModified);
    void switchWorkFolder(const QString& folder);
    void documentComplete(bool ok);
    bool runAside(const std::function<void()>& work);
    void reportError(const QString& routine, const QString& text);

    frmMain& w;
    QString m_pendingPage;
    bool m_pendingModified = false;
    QTimer* m_recoveryTimer = nullptr;
    bool m_recoveryDirty = false;
    // A file procedure is at work (the recovery copy waits for it).
    int m_busy = 0;
    struct Busy
    {
        explicit Busy(int& count) : m_count(count) { ++m_count; }
        ~Busy() { --m_count; }
        int& m_count;
    };
};
