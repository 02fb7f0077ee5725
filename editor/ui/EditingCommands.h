#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QDialog;
class frmColor;
class frmMain;
class frmPropBody;
class frmSelAudio;

// The editing commands of the editor window: clipboard and undo on the view
// of the shown tab, formatting on the design view, the table commands, the
// insertion of fragments, merge tags, pictures, links, unsubscribe links and
// the background sound, the page properties, find, help, the fonts and the
// text colour. frmMain::Dks_CommandClick hands every id it does not handle
// itself to dispatch().
//
// Insertions go to the document the user is editing: the design view, or
// the source text while the source tab is shown (the design view then is
// only a copy that the source replaces when the tab is left).
class EditingCommands : public QObject
{
    Q_OBJECT
public:
    EditingCommands(frmMain& window, frmColor* colours);

    // Runs the command; false when the id is none of these.
    bool dispatch(const QString& id);

    // Pastes the fragment at the selection of the document being edited and
    // marks the message modified.
    void InsertHtmlCode(const QString& html);
    // Enables the bars and menus of the design view (or disables them on
    // the other tabs) and rebuilds the unsubscribe links.
    void CheckToolBar(bool enable);
    // Rebuilds the unsubscribe-link menu from the account database.
    void CheckDestRemove();
    // The address of a removal mailbox, read anew; empty (and the reason
    // shown) when it cannot be read.
    QString GetEmailRemove(qint64 id, bool* ok = nullptr);

    frmSelAudio* soundDialog();
    frmPropBody* pageDialog();

    // How a modal dialog is run (tests fill it and answer).
    using DialogRunner = std::function<int(QDialog*)>;
    void setDialogRunner(DialogRunner runner) { m_run = std::move(runner); }
    // Asks for a line of text (find, link); tests hand their own.
    using TextAsker = std::function<QString(QWidget*, const QString& title, const QString& label, bool* ok)>;
    void setTextAsker(TextAsker asker) { m_ask = std::move(asker); }

private:
    void twoView(const QString& id);
    void designCommand(const QString& id);
    void insertImage();
    void insertLink();
    void find();
    void sound();
    void pageProperties();
    void unsubscribe(const QString& id);
    void help();
    void setForeColour(int colour);

    frmMain& w;
    frmColor* m_colours = nullptr;
    frmSelAudio* m_sound = nullptr;
    frmPropBody* m_page = nullptr;
    DialogRunner m_run;
    TextAsker m_ask;
};
