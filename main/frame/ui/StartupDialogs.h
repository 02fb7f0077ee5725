/*
 * Holds the owner as a plain pointer, not owned, so the owner must outlive this object; the last
 * database path picked is kept between chooser calls.
 */
#pragma once

#include "main/frame/StartupUi.h"

class QWidget;

// Start-up's messages and the database chooser's dialogs, owned by the
// splash window.
class StartupDialogs : public StartupUi
{
public:
    explicit StartupDialogs(QWidget* owner) : m_owner(owner) {}

    void showDatabaseNotFound(const QString& path) override;
    void showOldVersion() override;
    void showFormatError(const QString& reason) override;
    QString chooseDatabaseFile() override;
    bool askCloseProgram() override;
    void showStartError(const QString& text) override;
    void showApplicationError(const QString& routine, int line, const QString& description) override;

private:
    QWidget* m_owner;
    QString m_lastChoice;
};
