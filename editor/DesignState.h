#pragma once

#include "editor/AttributeItems.h"

#include <QHash>
#include <QString>
#include <QStringList>

// What the design view reports after a change of selection: the element at
// the caret (for the tag path and the attribute pane) and the formatting
// there (for the command states).
struct DesignState
{
    DesignElement element;
    QStringList path;                    // tag names, innermost first
    QHash<QString, bool> commandState;   // bold, italic, underline, justifyLeft/Center/Right
    QHash<QString, bool> commandEnabled; // cut, copy, paste, undo, redo, selectAll
    QString fontName, fontSize, foreColor;

    static DesignState fromJson(const QString& json);
};
