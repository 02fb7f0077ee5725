/*
 * Carries out start-up's user interface hooks with message boxes from bMessage, a file chooser and
 * a yes/no question, each parented on the owner widget given at construction. Start-up runs under
 * a wait cursor, so the steps that wait for the user take that cursor off first. The chooser puts
 * it back only when a file was picked. The chooser also opens again at the last file picked.
 */
#include "main/frame/ui/StartupDialogs.h"

#include "common/ui/bMessage.h"
#include "main/frame/Startup.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

constexpr int IconInformation = 3;
constexpr int IconError = 2;
constexpr int IconProgram = 6;

// Paragraph break used between the pieces of every message text.
const QString crlf = QStringLiteral("\r\n");

} // namespace

void StartupDialogs::showDatabaseNotFound(const QString& path)
{
    bMessage::ShowMessage(QStringLiteral("Attention!"), QStringLiteral("File Database not found"),
                          QStringLiteral("Database:") + crlf + u'[' + path + u']' + crlf + crlf +
                              QStringLiteral("Open Postmire database, and continue...") + crlf + crlf,
                          Startup::APP_NAME(), IconInformation, IconProgram, m_owner);
}

void StartupDialogs::showOldVersion()
{
    bMessage::ShowMessage(QStringLiteral("Attention!"), QStringLiteral("File Database is in OLD VERSION"),
                          QStringLiteral("You can't open OLD VERSION. ") + crlf +
                              QStringLiteral("Use Import Module for open old database version.") + crlf + crlf +
                              QStringLiteral("Select a correct database, and continue..."),
                          Startup::APP_NAME(), IconInformation, IconProgram, m_owner);
}

void StartupDialogs::showFormatError(const QString& reason)
{
    QString content = QStringLiteral("You can't open this database. ") + crlf +
                      QStringLiteral("You can open ONLY Postmire database.") + crlf + crlf;
    // An empty reason adds nothing, so the box shows the two fixed sentences and then the closing
    // line.
    if (!reason.isEmpty())
        content += reason + crlf + crlf;
    content += QStringLiteral("Select a correct database, and continue...");
    bMessage::ShowMessage(QStringLiteral("Attention!"), QStringLiteral("File Database ERROR"), content,
                          Startup::APP_NAME(), IconInformation, IconProgram, m_owner);
}

QString StartupDialogs::chooseDatabaseFile()
{
    // Without this the file dialog would show under the busy cursor set by start-up.
    QApplication::restoreOverrideCursor();
    const QString chosen = QFileDialog::getOpenFileName(m_owner, QStringLiteral("Open database Postmire"), m_lastChoice,
                                                        QStringLiteral("Database Mailing List (*.mdb)"));
    // Cancelling returns an empty string and keeps the earlier choice and the normal cursor.
    if (!chosen.isEmpty()) {
        m_lastChoice = chosen;
        // Busy again while the file is checked and the start goes on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return chosen;
}

bool StartupDialogs::askCloseProgram()
{
    const QString text =
        QStringLiteral("[Italiano] Impossibile continuare senza caricare un database. Chiudo il programma?") + crlf +
        crlf + QStringLiteral("[English] Unable to continue without loading a database. Close the program?") + crlf +
        crlf + QStringLiteral("[Español] No es posible continuar sin CARGA una base de datos. Termina el programa? ");
    // True only for Yes; any other way of closing the box counts as no.
    return QMessageBox::question(m_owner, Startup::APP_NAME(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void StartupDialogs::showStartError(const QString& text)
{
    // Takes the wait cursor off so the error box is not shown under it.
    QApplication::restoreOverrideCursor();
    bMessage::ShowMessage(QStringLiteral("Attention!"), QStringLiteral("Postmire cannot start"), text,
                          Startup::APP_NAME(), IconError, IconProgram, m_owner);
}

void StartupDialogs::showApplicationError(const QString& routine, int line, const QString& description)
{
    bMessage::ShowApplicationError(routine, line, description, m_owner);
}
