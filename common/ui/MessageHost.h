#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>

class QWidget;
class TaskDialog;

// What a program gives its message dialogs: the window that owns them, its
// icon, its names and the handler of the dialogs' buttons (which runs the
// confirmed actions and sends error reports). Each program installs one with
// bMessage::setHost; without a host the dialogs still show, and a click
// starts nothing.
class MessageHost
{
public:
    virtual ~MessageHost() = default;

    // Owner of questions and error dialogs, and of messages given no owner.
    virtual QWidget* mainWindow() const = 0;
    // The program's own icon (icon code 6).
    virtual QIcon programIcon() const = 0;
    // The application title: the footer of the fixed texts and the "App: "
    // line of the application-error box.
    virtual QString applicationTitle() const = 0;
    // The program's file name without extension ("Project: " of errors).
    virtual QString projectName() const = 0;
    // Runs while the dialog is open; the dialog closes when it returns.
    virtual void buttonClicked(TaskDialog& dialog, int buttonId) = 0;
    // The caption of a common button (TaskDialog::YesButton, ...) in the
    // interface language; empty keeps the built-in caption.
    virtual QString commonButtonCaption(int buttonId) const
    {
        Q_UNUSED(buttonId);
        return {};
    }
};
