#pragma once

#include "editor/DesignState.h"

#include <QObject>

class frmAttributi;
class frmColor;
class frmMain;

// What the editor window does when its views raise events: the tag path bar
// and the attribute pane follow the element at the design view's caret, the
// command states follow the formatting there, the status bar shows the
// pointer position, a right click opens the edit menu, a double-clicked
// picture may be opened in its own program; and a change of tab brings the
// three views into step (design -> source and preview; source -> design and
// preview; nothing leaves the preview).
class DesignEvents : public QObject
{
    Q_OBJECT
public:
    DesignEvents(frmMain& window, frmAttributi* pane, frmColor* colours);

    // The last state the design view reported.
    const DesignState& state() const { return m_state; }

    void VisualizzaTag();
    void GetAllAttribute();
    void CheckButtonMail();
    void CheckButtonCODE();
    void RefreshPos(int x, int y);
    void EditaImmagine();
    void RefreshAllImage();
    // Writes an edited attribute into the element at the caret and marks
    // the message modified; false (with the error shown) when it cannot.
    bool AggiornaItem(const QString& tag, const QString& value);
    void GetAllClass();

    // The switch to tab `index` (views in step, bars and panes of the tab).
    void tabSwitched(int index);
    int previousTab() const { return m_previousTab; }
    // While the source tab is shown, puts edits of the source text into the
    // design view and waits until it has them: whatever reads the document
    // (saving, the spam test) then gets what the user sees.
    void commitSource();

    // Counts the reports shown so far.
    int stateSerial() const { return m_stateSerial; }
    // Waits until a report after the one counted `since` has been shown
    // (tests, commands that need the state after a change).
    bool waitForState(int since, int timeoutMs = 5000);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A report of the design view has been shown.
    void stateApplied();

private:
    void onState(const QString& json);
    void onDesignLoaded(bool ok);
    void onPreviewLoaded(bool ok);

    frmMain& w;
    frmAttributi* m_pane;
    frmColor* m_colours;
    DesignState m_state;
    int m_previousTab = 0;
    bool m_reloadFromSource = false;
    bool m_sourceEdited = false;
    int m_stateSerial = 0;
};
