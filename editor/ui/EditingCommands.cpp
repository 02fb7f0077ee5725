/*
 * Turns the editor's command ids into edits of the design view or of the source text. dispatch
 * tries the ids in a fixed order. Clipboard, undo, redo, select all and find go to the view of the
 * current tab. Formatting and table commands go to the design script through call. Insertion
 * fragments and merge tags go through InsertHtmlCode, and the rest go to dialog and menu handlers.
 * Edits that change the message end in Modificato. Dialogs are run and questions asked through the
 * members m_run and m_ask set in the constructor, and the sound and page dialogs are made on first
 * use and then reused.
 */
#include "editor/ui/EditingCommands.h"

#include "common/MessageCodes.h"
#include "common/ui/ShellFunctions.h"
#include "common/ui/bMessage.h"
#include "editor/ColourCodes.h"
#include "editor/InsertionHtml.h"
#include "editor/QuilletContext.h"
#include "editor/QuilletLog.h"
#include "editor/RemovalMailboxes.h"
#include "editor/bVAR.h"
#include "editor/ui/DesignEvents.h"
#include "editor/ui/EditorCommandBars.h"
#include "editor/ui/HtmlView.h"
#include "editor/ui/SourceView.h"
#include "editor/ui/frmColor.h"
#include "editor/ui/frmMain.h"
#include "editor/ui/frmPropBody.h"
#include "editor/ui/frmSelAudio.h"
#include "platform/ServersIni.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QWidgetAction>

namespace {

QuilletContext& ctx()
{
    return QuilletContext::instance();
}

// Pairs a toolbar command id with the editing command name that the script's exec passes to
// document.execCommand.
struct DesignCommand
{
    const char* id;
    const char* exec;
};

// Formatting commands of the design view and Chromium's names for them.
const DesignCommand DesignCommands[] = {
    {"cmdBold", "bold"},
    {"cmdItalic", "italic"},
    {"cmdUnderline", "underline"},
    {"cmdNumerato", "insertOrderedList"},
    {"cmdPuntato", "insertUnorderedList"},
    {"cmdSX", "outdent"},
    {"cmdDX", "indent"},
    {"cmdLeft", "justifyLeft"},
    {"cmdCenter", "justifyCenter"},
    {"cmdRight", "justifyRight"},
};

// Each pair maps a command id to one of the four names the script's table operation accepts; it
// returns false for any other name.
const char* const TableCommands[][2] = {
    {"cmdTableInsRow", "insRow"},
    {"cmdTableInsCol", "insCol"},
    {"cmdTableDelRow", "delRow"},
    {"cmdTableDelCol", "delCol"},
};

} // namespace

// The defaults run a dialog modally and ask for one line of text with an empty starting value.
EditingCommands::EditingCommands(frmMain& window, frmColor* colours) : QObject(&window), w(window), m_colours(colours)
{
    m_run = [](QDialog* d) { return d->exec(); };
    m_ask = [](QWidget* owner, const QString& title, const QString& label, bool* ok) {
        return QInputDialog::getText(owner, title, label, QLineEdit::Normal, QString(), ok);
    };
    // Fonts of the text bar.
    connect(w.Dks->cmbFontName, &QComboBox::textActivated, this, [this](const QString& name) {
        w.DHTML->call(QStringLiteral("exec"), {QStringLiteral("fontName"), name});
    });
    connect(w.Dks->cmbFontSize, &QComboBox::textActivated, this, [this](const QString& size) {
        w.DHTML->call(QStringLiteral("exec"), {QStringLiteral("fontSize"), size});
    });
    // The colour popup of the text bar.
    if (m_colours) {
        QMenu* popup = w.Dks->menu(QStringLiteral("popColors"));
        // The colour pane is shown inside the popColors menu through a widget action, and
        // setDefaultWidget gives the action ownership of the pane.
        auto* holder = new QWidgetAction(popup);
        holder->setDefaultWidget(m_colours);
        popup->addAction(holder);
        // A picked colour is applied and the popup closed, so one click both colours the text and
        // dismisses the menu.
        connect(m_colours, &frmColor::color_Change, this, [this, popup](int c) {
            setForeColour(c);
            popup->close();
        });
    }
    // Help texts of the commands in the status bar.
    for (const QString& id : w.Dks->commandIds()) {
        // Shows the hovered command's caption in the help label, with its mnemonic markers
        // removed: "&Bold" becomes "Bold".
        if (QAction* a = w.Dks->command(id))
            connect(a, &QAction::hovered, this, [this, a] {
                QString caption = a->text();
                caption.remove(u'&');
                w.Dks->stcHelp->setText(caption);
            });
    }
}

// Returns false only when no branch knows the id. The order matters: the two-view ids come first,
// then formatting, table, insertion fragment, merge tag and unsubscribe ids, then the named
// commands.
bool EditingCommands::dispatch(const QString& id)
{
    static const QStringList twoViews{QStringLiteral("cmdTaglia"),  QStringLiteral("cmdCopia"),
                                      QStringLiteral("cmdIncolla"), QStringLiteral("cmdSelezionaTutto"),
                                      QStringLiteral("cmdUndo"),    QStringLiteral("cmdRedo"),
                                      QStringLiteral("cmdTrova")};
    if (twoViews.contains(id)) {
        twoView(id);
        return true;
    }
    for (const DesignCommand& c : DesignCommands)
        if (id == QLatin1String(c.id)) {
            designCommand(id);
            return true;
        }
    for (const auto& t : TableCommands)
        if (id == QLatin1String(t[0])) {
            // Rows and columns are the design view's; the source text has no caret cell.
            if (w.Tbs->currentIndex() != 1 &&
                w.DHTML->call(QStringLiteral("table"), {QString::fromLatin1(t[1])}).toBool())
                w.Modificato();
            return true;
        }
    // An empty fragment means the id is not an insertion, and the next kind is tried.
    if (const QString fragment = InsertionHtml::fragment(id); !fragment.isEmpty()) {
        InsertHtmlCode(fragment);
        return true;
    }
    if (const QString tag = InsertionHtml::mergeTag(id); !tag.isEmpty()) {
        InsertHtmlCode(tag);
        return true;
    }
    // These ids are the ones CheckDestRemove gives its menu actions: the prefix followed by a
    // mailbox number.
    if (id.startsWith(QLatin1String(InsertionHtml::UnsubscribePrefix))) {
        unsubscribe(id);
        return true;
    }
    if (id == QLatin1String("cmdImage"))
        insertImage();
    else if (id == QLatin1String("cmdLink"))
        insertLink();
    else if (id == QLatin1String("cmdAudio"))
        sound();
    else if (id == QLatin1String("cmdProprieta"))
        pageProperties();
    else if (id == QLatin1String("cmdRefresh"))
        w.events()->RefreshAllImage();
    else if (id == QLatin1String("cmdStampa"))
        w.printDocument();
    else if (id == QLatin1String("cmdHelp"))
        help();
    else
        return false;
    return true;
}

// On tab 0 the command goes to the design page, and on tab 1 to the source editor. Cut, paste,
// undo and redo then mark the message modified; copy, select all and find do not.
void EditingCommands::twoView(const QString& id)
{
    const int tab = w.Tbs->currentIndex();
    if (tab == 0) {
        if (id == QLatin1String("cmdTrova")) {
            find();
            return;
        }
        // The clipboard is reached only through the browser's own actions;
        // undo, redo and select all are the page's editing commands.
        const QHash<QString, QWebEnginePage::WebAction> clipboard{
            {QStringLiteral("cmdTaglia"), QWebEnginePage::Cut},
            {QStringLiteral("cmdCopia"), QWebEnginePage::Copy},
            {QStringLiteral("cmdIncolla"), QWebEnginePage::Paste}};
        const QHash<QString, QString> editing{{QStringLiteral("cmdSelezionaTutto"), QStringLiteral("selectAll")},
                                              {QStringLiteral("cmdUndo"), QStringLiteral("undo")},
                                              {QStringLiteral("cmdRedo"), QStringLiteral("redo")}};
        // The page gets focus first, so the browser action or execCommand works on the page's own
        // selection and not on the focused toolbar.
        w.DHTML->setFocusToPage();
        if (clipboard.contains(id))
            w.DHTML->triggerAction(clipboard.value(id));
        else
            w.DHTML->call(QStringLiteral("exec"), {editing.value(id)});
    } else if (tab == 1) {
        SourceView* code = w.CODE;
        if (id == QLatin1String("cmdTaglia"))
            code->cut();
        else if (id == QLatin1String("cmdCopia"))
            code->copy();
        else if (id == QLatin1String("cmdIncolla"))
            code->paste();
        else if (id == QLatin1String("cmdSelezionaTutto"))
            code->selectAll(true);
        else if (id == QLatin1String("cmdUndo"))
            code->undo();
        else if (id == QLatin1String("cmdRedo"))
            code->redo();
        else if (id == QLatin1String("cmdTrova"))
            find();
    }
    if (id == QLatin1String("cmdTaglia") || id == QLatin1String("cmdIncolla") || id == QLatin1String("cmdUndo") ||
        id == QLatin1String("cmdRedo"))
        w.Modificato();
}

void EditingCommands::designCommand(const QString& id)
{
    for (const DesignCommand& c : DesignCommands)
        if (id == QLatin1String(c.id))
            w.DHTML->call(QStringLiteral("exec"), {QString::fromLatin1(c.exec)});
}

// On tab 1 the text goes in at the source editor's caret. Otherwise the script inserts it at the
// caret, moving the caret to the end of the body when it lies outside it, and refuses while a
// picture or table is selected as an object.
void EditingCommands::InsertHtmlCode(const QString& html)
{
    if (w.Tbs->currentIndex() == 1) {
        w.CODE->insertText(html);
    } else {
        w.DHTML->call(QStringLiteral("insertHtml"), {html});
    }
    w.Modificato();
}

void EditingCommands::insertImage()
{
    // An empty path means the file dialog was cancelled.
    const QString path = w.chooseOpenFile(QStringLiteral("Immagine"),
                                          QStringLiteral("Image (*.jpg *.jpeg *.gif *.png *.bmp);;All files (*)"));
    if (path.isEmpty())
        return;
    // The file's path becomes a URL and is escaped for the attribute. The alt text is left empty.
    InsertHtmlCode(QStringLiteral("<img src=\"") + InsertionHtml::escapeAttribute(InsertionHtml::fileUrl(path)) +
                   QStringLiteral("\" alt=\"\">"));
}

void EditingCommands::insertLink()
{
    bool ok = false;
    const QString address =
        m_ask(&w, w.Dks->command(QStringLiteral("cmdLink"))->text(), bVAR::collegamentoIndirizzo, &ok).trimmed();
    // A cancelled dialog, or an address that is only blanks, inserts nothing.
    if (!ok || address.isEmpty())
        return;
    const QString href = InsertionHtml::escapeAttribute(address);
    // The address is escaped twice, once for the href attribute and once for the visible text, so
    // quotes or angle brackets in it cannot break the markup.
    const QString html = QStringLiteral("<a href=\"") + href + QStringLiteral("\">") +
                         InsertionHtml::escapeText(address) + QStringLiteral("</a>");
    if (w.Tbs->currentIndex() == 1)
        InsertHtmlCode(html);
    else {
        // The script gets the raw address as well as the markup. With text selected (and no
        // object), it makes that text the link; otherwise it inserts the markup.
        w.DHTML->call(QStringLiteral("link"), {address, html});
        w.Modificato();
    }
}

void EditingCommands::find()
{
    bool ok = false;
    // The search text is not trimmed, so leading and trailing blanks are searched for too.
    const QString text = m_ask(&w, w.Dks->command(QStringLiteral("cmdTrova"))->text(), bVAR::trovaTesto, &ok);
    if (!ok || text.isEmpty())
        return;
    if (w.Tbs->currentIndex() == 1) {
        w.CODE->findText(text);
    } else {
        w.DHTML->call(QStringLiteral("find"), {text});
    }
}

// Made once, with the window as parent, and kept; each later opening shows the values it was left
// with.
frmSelAudio* EditingCommands::soundDialog()
{
    if (!m_sound)
        m_sound = new frmSelAudio(&w);
    return m_sound;
}

frmPropBody* EditingCommands::pageDialog()
{
    if (!m_page)
        m_page = new frmPropBody(&w);
    return m_page;
}

void EditingCommands::sound()
{
    frmSelAudio* d = soundDialog();
    // A dialog closed without OK changes nothing.
    if (m_run(d) != QDialog::Accepted || d->NomeFileAudio.trimmed().isEmpty())
        return;
    // A finite count is sent as digits: Infinito false with NumRipetizioni 3 gives "3".
    const QString loop = d->Infinito ? QStringLiteral("infinite") : QString::number(d->NumRipetizioni);
    // In the design view the script rewrites the src and loop of the page's first bgsound element.
    // When there is none it returns false, and a new element is inserted instead, which is also
    // what tab 1 always gets.
    if (w.Tbs->currentIndex() != 1 &&
        w.DHTML->call(QStringLiteral("sound"), {InsertionHtml::fileUrl(d->NomeFileAudio), loop}).toBool()) {
        w.Modificato();
        return;
    }
    InsertHtmlCode(InsertionHtml::soundElement(d->NomeFileAudio, d->Infinito, d->NumRipetizioni));
}

void EditingCommands::pageProperties()
{
    // The page properties are the design view's: a source being edited goes there first.
    if (w.Tbs->currentIndex() == 1)
        w.Tbs->setCurrentIndex(0);
    frmPropBody* d = pageDialog();
    // The dialog is filled from the design view before it is shown.
    d->PrendiValori(w.DHTML);
    if (m_run(d) != QDialog::Accepted)
        return;
    // The message is marked modified only when writeTo reports true.
    if (d->writeTo(w.DHTML))
        w.Modificato();
}

QString EditingCommands::GetEmailRemove(qint64 id, bool* ok)
{
    QString email, error;
    // ok is optional. A failed read shows the error and returns an empty string, so callers that
    // pass no ok cannot tell a failure from an empty address.
    const bool read = RemovalMailboxes::address(QuilletContext::accountConnection(), id, &email, &error);
    if (ok)
        *ok = read;
    if (!read) {
        bMessage::ShowError(QStringLiteral("frmMain"), QStringLiteral("GetEmailRemove()"), 0, 3021, error);
        return {};
    }
    return email;
}

void EditingCommands::unsubscribe(const QString& id)
{
    bool numeric = false;
    // Takes the digits after the prefix: the prefix followed by "42" gives mailbox 42. Empty or
    // non-numeric text leaves numeric false, and the command is ignored.
    const qint64 mailbox = id.mid(int(qstrlen(InsertionHtml::UnsubscribePrefix))).toLongLong(&numeric);
    if (!numeric)
        return;
    bool ok = false;
    const QString address = GetEmailRemove(mailbox, &ok);
    // A mailbox that cannot be read gives no link (the reason was shown).
    if (!ok || address.trimmed().isEmpty())
        return;
    // An empty link inserts nothing.
    const QString link = InsertionHtml::unsubscribeLink(address, ctx().CurrLanguage);
    if (!link.isEmpty())
        InsertHtmlCode(link);
}

void EditingCommands::CheckDestRemove()
{
    QMenu* popup = w.Dks->menu(QStringLiteral("popSubRem"));
    if (!popup)
        return;
    // The menu is rebuilt on every call, so its entries follow the mailbox list as read now.
    popup->clear();
    RemovalMailboxes::List list;
    QString error;
    const bool read = RemovalMailboxes::list(QuilletContext::accountConnection(), &list, &error);
    // The submenu is enabled from list.any even when the read failed.
    popup->menuAction()->setEnabled(list.any);
    for (const RemovalMailboxes::Mailbox& m : std::as_const(list.tested)) {
        const QString commandId = QLatin1String(InsertionHtml::UnsubscribePrefix) + QString::number(m.id);
        QAction* a = popup->addAction(m.email);
        a->setObjectName(commandId);
        // Each entry is sent back through the window's command click with its own id, which
        // unsubscribe parses.
        connect(a, &QAction::triggered, &w, [this, commandId] { w.Dks_CommandClick(commandId); });
    }
    // A failed read is only written to the error log, and the menu keeps whatever entries were
    // listed.
    if (!read)
        bError::wrtErrFree(QStringLiteral("CheckDestRemove() - ERR: ") + error);
}

// Enables or disables every command bar and five top menus together, then re-reads the removal
// mailboxes, so each toggle also refreshes that submenu.
void EditingCommands::CheckToolBar(bool enable)
{
    for (const QString& id : w.Dks->barIds())
        if (QToolBar* bar = w.Dks->bar(id))
            bar->setEnabled(enable);
    for (const char* id : {"mnuFile", "mnuTesto", "mnuInsert", "mnuStrumenti", "mnuVisualizza"})
        if (QMenu* m = w.Dks->menu(QString::fromLatin1(id)))
            m->menuAction()->setEnabled(enable);
    CheckDestRemove();
}

void EditingCommands::help()
{
    const QString language = ctx().CurrLanguage;
    QString page;
    // Only these three languages have help pages; any other returns without a message. The
    // non-ASCII name is a QStringLiteral, because a QLatin1String would take its UTF-8 bytes one
    // character each and never match.
    if (language == QLatin1String("Italiano"))
        page = QStringLiteral("/it/");
    else if (language == QLatin1String("English"))
        page = QStringLiteral("/en/");
    else if (language == QStringLiteral("Español"))
        page = QStringLiteral("/es/");
    else
        return;
    const QString host = platform::ServersIni::host(QStringLiteral("Help"));
    if (host.isEmpty()) {
        bMessage::ShowMessage(QStringLiteral("Quillet"), QStringLiteral("Help"),
                              QStringLiteral("The help pages are not configured (Servers.ini, key Help)."), QString(),
                              MessageCodes::IconInformation, 0);
        return;
    }
    // The page is the configured host followed by the language folder, for example the host
    // followed by "/en/".
    bFunctions::Navigate(&w, host + page);
}

void EditingCommands::setForeColour(int colour)
{
    // The integer colour from the colour pane becomes the HTML colour text that execCommand's
    // foreColor takes.
    w.DHTML->call(QStringLiteral("exec"), {QStringLiteral("foreColor"), ColourCodes::RGBtoHTML(colour)});
}
