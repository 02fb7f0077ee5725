/*
 * Connects the main window's design view, source view, preview and tab bar to the command bars,
 * status bar, tag path and attribute pane. The design view reports its state as JSON; onState
 * stores it, advances a serial that waitForState watches, and then refreshes the tag path,
 * attribute pane, check marks and font boxes. Switching tabs moves the document between views:
 * leaving design copies its HTML into the source, and leaving source reloads the design view from
 * the text. m_reloadFromSource makes that next design load mark the message modified. Attribute
 * edits from the pane become a "write" call on the design view.
 */
#include "editor/ui/DesignEvents.h"

#include "common/MessageCodes.h"
#include "common/ui/bMessage.h"
#include "editor/ColourCodes.h"
#include "editor/InsertionHtml.h"
#include "editor/QuilletContext.h"
#include "editor/QuilletLog.h"
#include "editor/TagPath.h"
#include "editor/bVAR.h"
#include "editor/ui/EditingCommands.h"
#include "editor/ui/EditorCommandBars.h"
#include "editor/ui/HtmlView.h"
#include "editor/ui/MessageFiles.h"
#include "editor/ui/SourceView.h"
#include "editor/ui/frmAttributi.h"
#include "editor/ui/frmColor.h"
#include "editor/ui/frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

QuilletContext& ctx()
{
    return QuilletContext::instance();
}

} // namespace

// Parented to the window, so it lives as long as the window; pane and colours may be null, and
// each use checks them.
DesignEvents::DesignEvents(frmMain& window, frmAttributi* pane, frmColor* colours)
    : QObject(&window), w(window), m_pane(pane), m_colours(colours)
{
    connect(w.DHTML, &HtmlView::stateReported, this, &DesignEvents::onState);
    connect(w.DHTML, &HtmlView::mouseMoved, this, &DesignEvents::RefreshPos);
    connect(w.DHTML, &HtmlView::mouseReleased, this, [this](int button, int, int) {
        if (button == 2)
            w.Dks->menu(QStringLiteral("popModifica"))->popup(QCursor::pos());
    });
    connect(w.DHTML, &HtmlView::doubleClicked, this, [this](const QString& tag) {
        if (tag.trimmed().toUpper() == QLatin1String("IMG"))
            EditaImmagine();
    });
    connect(w.DHTML, &HtmlView::documentComplete, this, &DesignEvents::onDesignLoaded);
    connect(w.WEB, &HtmlView::documentComplete, this, &DesignEvents::onPreviewLoaded);
    connect(w.Tbs, &QTabWidget::currentChanged, this, &DesignEvents::tabSwitched);
    // The status bar names the view under the pointer or the tab clicked.
    connect(w.Tbs, &QTabWidget::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            w.Dks->stcHelp->setText(QStringLiteral("Mod. ") + w.Tbs->tabText(index));
    });
    auto viewHint = [this] {
        w.Dks->stcHelp->setText(QStringLiteral("Mod. ") + w.Tbs->tabText(w.Tbs->currentIndex()));
    };
    connect(w.WEB, &HtmlView::mouseMoved, this, viewHint);
    w.CODE->viewport()->setMouseTracking(true);
    // The viewport's Enter events reach eventFilter, which sets the same view hint the other views
    // set.
    w.CODE->viewport()->installEventFilter(this);
    connect(w.CODE, &SourceView::cursorPositionChanged, this, [this] { CheckButtonCODE(); });
    connect(w.CODE, &SourceView::selectionChanged, this, [this] { CheckButtonCODE(); });
    connect(w.CODE, &SourceView::customContextMenuRequested, this,
            [this] { w.Dks->menu(QStringLiteral("popModifica"))->popup(QCursor::pos()); });
    w.CODE->setContextMenuPolicy(Qt::CustomContextMenu);
    // The path holds tag names in angle brackets: never read as rich text.
    w.lblTags->setTextFormat(Qt::PlainText);
    // Any text change raises the flag; commitSource reloads the design view only while it is set,
    // and both reload paths clear it.
    connect(w.CODE, &SourceView::textChanged, this, [this] { m_sourceEdited = true; });
    // Ctrl+F in the source view opens the find question.
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), w.CODE, nullptr, nullptr, Qt::WidgetShortcut);
    connect(find, &QShortcut::activated, this, [this] { w.Dks_CommandClick(QStringLiteral("cmdTrova")); });
    if (m_pane) {
        connect(m_pane, &frmAttributi::itemEdited, this, &DesignEvents::AggiornaItem);
        connect(m_pane, &frmAttributi::imageEditRequested, this, &DesignEvents::EditaImmagine);
        connect(m_pane, &frmAttributi::classListRequested, this, &DesignEvents::GetAllClass);
    }
}

void DesignEvents::onState(const QString& json)
{
    m_state = DesignState::fromJson(json);
    // The serial advances after the state is stored, so a waiter that sees a larger serial also
    // sees the new state.
    ++m_stateSerial;
    VisualizzaTag();
    CheckButtonMail();
    emit stateApplied();
}

// since is a serial read before the state was asked for. If a report has already arrived the
// function returns true at once; otherwise a nested loop ignoring user input runs until
// stateApplied or timeoutMs. Example: since 4 with the serial still at 4 at time-out gives false.
bool DesignEvents::waitForState(int since, int timeoutMs)
{
    if (m_stateSerial > since)
        return true;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    auto c = connect(this, &DesignEvents::stateApplied, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(c);
    return m_stateSerial > since;
}

void DesignEvents::VisualizzaTag()
{
    // The tag path is shown first, then the attribute pane is refilled from the same stored
    // element.
    const TagPath::Shown shown = TagPath::shown(m_state.path);
    w.lblTags->setText(shown.tags);
    w.lblTag->setText(shown.last);
    w.lblTag->show();
    GetAllAttribute();
}

void DesignEvents::GetAllAttribute()
{
    if (m_pane)
        m_pane->fill(AttributeItems::items(m_state.element));
}

void DesignEvents::CheckButtonMail()
{
    EditorCommandBars* d = w.Dks;
    // Each pair links a state name reported by the page to the command whose check mark follows
    // it; a name missing from commandState reads as false.
    const std::pair<const char*, const char*> states[] = {
        {"bold", "cmdBold"},        {"italic", "cmdItalic"},        {"underline", "cmdUnderline"},
        {"justifyLeft", "cmdLeft"}, {"justifyCenter", "cmdCenter"}, {"justifyRight", "cmdRight"}};
    for (const auto& [name, id] : states) {
        if (QAction* a = d->command(QString::fromLatin1(id))) {
            a->setCheckable(true);
            a->setChecked(m_state.commandState.value(QString::fromLatin1(name)));
        }
    }
    // Chromium answers for cut, copy and select all; it never reports paste
    // (no clipboard access from the page) nor a reliable undo, which the page
    // actions still perform: those stay available.
    const std::pair<const char*, const char*> enabled[] = {
        {"cut", "cmdTaglia"}, {"copy", "cmdCopia"}, {"selectAll", "cmdSelezionaTutto"}};
    // Here a name missing from commandEnabled counts as enabled, through the default of true.
    for (const auto& [name, id] : enabled)
        if (QAction* a = d->command(QString::fromLatin1(id)))
            a->setEnabled(m_state.commandEnabled.value(QString::fromLatin1(name), true));
    for (const char* id : {"cmdIncolla", "cmdUndo", "cmdRedo"})
        if (QAction* a = d->command(QString::fromLatin1(id)))
            a->setEnabled(true);
    // The blockers keep the combo boxes from emitting their change signals while the reported font
    // is shown.
    const QSignalBlocker b1(d->cmbFontName);
    const QSignalBlocker b2(d->cmbFontSize);
    // An empty font name leaves the box as it was; the size is set even when it is empty.
    if (!m_state.fontName.isEmpty())
        d->cmbFontName->setCurrentText(m_state.fontName);
    d->cmbFontSize->setCurrentText(m_state.fontSize);
    if (m_colours)
        m_colours->setColour(ColourCodes::HTMLtoRGB(m_state.foreColor));
}

void DesignEvents::CheckButtonCODE()
{
    // Only the source tab, index 1, drives these buttons from the text view.
    if (w.Tbs->currentIndex() != 1)
        return;
    EditorCommandBars* d = w.Dks;
    const bool selected = w.CODE->hasSelectedText();
    // Cut needs both a selection and a writable view; copy needs only the selection.
    d->command(QStringLiteral("cmdTaglia"))->setEnabled(selected && !w.CODE->isReadOnly());
    d->command(QStringLiteral("cmdCopia"))->setEnabled(selected);
    d->command(QStringLiteral("cmdIncolla"))->setEnabled(w.CODE->canPasteText());
    d->command(QStringLiteral("cmdUndo"))->setEnabled(w.CODE->isUndoAvailable());
    d->command(QStringLiteral("cmdRedo"))->setEnabled(w.CODE->isRedoAvailable());
    d->command(QStringLiteral("cmdSelezionaTutto"))->setEnabled(true);
}

bool DesignEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == w.CODE->viewport() && event->type() == QEvent::Enter)
        w.Dks->stcHelp->setText(QStringLiteral("Mod. ") + w.Tbs->tabText(w.Tbs->currentIndex()));
    // The base filter's answer is returned, so the event still reaches the viewport.
    return QObject::eventFilter(watched, event);
}

void DesignEvents::RefreshPos(int x, int y)
{
    // Mouse positions come only from the design view, so the hint always names tab 0; the label is
    // rewritten only when it differs.
    const QString hint = QStringLiteral("Mod. ") + w.Tbs->tabText(0);
    if (w.Dks->stcHelp->text() != hint)
        w.Dks->stcHelp->setText(hint);
    w.Dks->stcX->setText(QStringLiteral("X: %1").arg(x));
    w.Dks->stcY->setText(QStringLiteral("Y: %1").arg(y));
}

void DesignEvents::EditaImmagine()
{
    // Only asks a yes/no question with the editor's texts; the answer is not used here.
    bMessage::ShowMessageYesNo(QStringLiteral("Modifica immagine"), bVAR::dhtmlModImmagineTitle,
                               bVAR::dhtmlModImmagineTitle, bVAR::dhtmlModImmagine, QStringLiteral("Quillet"),
                               MessageCodes::IconQuestion, MessageCodes::IconProgram);
}

void DesignEvents::RefreshAllImage()
{
    w.DHTML->call(QStringLiteral("refreshImages"));
}

bool DesignEvents::AggiornaItem(const QString& tag, const QString& given)
{
    QString value = given;
    // A picture chosen from the disk is addressed as a file URL.
    if ((tag == QLatin1String("src") || tag == QLatin1String("background")) &&
        QDir::isAbsolutePath(QString(value).replace(u'\\', u'/')))
        value = InsertionHtml::fileUrl(value);
    AttributeItems::Write write;
    QString error;
    // AttributeItems::write works out the change on the stored element; on failure its error is
    // shown and nothing is sent to the page.
    if (!AttributeItems::write(m_state.element, tag, value, &write, &error)) {
        bMessage::ShowError(QStringLiteral("frmAttributi"), QStringLiteral("AggiornaItem()"), 0, 13, error);
        return false;
    }
    if (write.what != AttributeItems::Write::Nothing) {
        // write.what indexes this table directly, so the table's order has to follow the Write
        // enum's values, with the empty entry standing for Nothing.
        static const char* const whats[] = {"", "id", "class", "title", "attr", "prop"};
        QVariantMap m;
        m.insert(QStringLiteral("what"), QString::fromLatin1(whats[write.what]));
        m.insert(QStringLiteral("name"), write.name);
        m.insert(QStringLiteral("value"), write.value);
        m.insert(QStringLiteral("clear"), write.clearFirst);
        bool ok = false;
        const QVariant done = w.DHTML->call(QStringLiteral("write"), {m}, &ok);
        // A failed call and a false answer from the page both count as refusal; the message is
        // then not marked modified.
        if (!ok || !done.toBool()) {
            bMessage::ShowError(QStringLiteral("frmAttributi"), QStringLiteral("AggiornaItem()"), 0, 5,
                                QStringLiteral("The design view did not take the attribute \"%1\".").arg(tag));
            return false;
        }
        // The element as the pane shows it now.
        if (write.what == AttributeItems::Write::Attribute)
            m_state.element.attributes.insert(write.name.toLower(), write.value);
    }
    // Reached also when write.what is Nothing, which still marks the message modified.
    w.Modificato();
    return true;
}

void DesignEvents::GetAllClass()
{
    bool ok = false;
    // Errors the page reports are only logged. The pane still gets whatever selectors came back,
    // and a failed call gives an empty list.
    const QVariantMap r = w.DHTML->call(QStringLiteral("selectors"), {}, &ok).toMap();
    for (const QVariant& e : r.value(QStringLiteral("errors")).toList())
        bError::wrtErrFree(QStringLiteral("GetAllClass() - ERR: ") + e.toString());
    if (m_pane)
        m_pane->setClassChoices(AttributeItems::classNames(r.value(QStringLiteral("selectors")).toStringList()));
}

void DesignEvents::tabSwitched(int index)
{
    // m_previousTab rather than the widget tells where the user came from. Tabs: 0 design, 1
    // source, 2 preview. Example: going from 0 to 2 copies the design HTML into both source and
    // preview.
    const int from = m_previousTab;
    if (index == from)
        return;
    if (from == 0 && (index == 1 || index == 2)) {
        bool ok = false;
        const QString html = w.DHTML->documentHtmlNow(&ok);
        // When the HTML cannot be read, the source and preview keep their old content.
        if (ok) {
            w.setSourceText(html);
            if (index == 2)
                w.setPreviewHtml(html);
        }
    } else if (from == 1 && (index == 0 || index == 2)) {
        // The source text is the document now: the design view takes it.
        const QString text = w.sourceText();
        // The edit flag is cleared because the text is being taken now; m_reloadFromSource makes
        // onDesignLoaded mark the message modified once this load ends.
        m_sourceEdited = false;
        ctx().ORIGINE_PAGINA = QuilletContext::FromMessage;
        m_reloadFromSource = true;
        w.DHTML->loadHtml(text, w.files().pageFolder());
        if (index == 2)
            w.setPreviewHtml(text);
    }
    // The toolbar state and the four docks follow whether the design tab is shown.
    w.editing()->CheckToolBar(index == 0);
    for (QDockWidget* d : {w.dckMemory, w.dckAllegati, w.dckStyle, w.dckProperty})
        if (d)
            d->setVisible(index == 0);
    // The attribute pane stays the one shown of its tabbed pair.
    if (index == 0 && w.dckProperty)
        w.dckProperty->raise();
    // Recorded only after the views are updated, so the next switch compares against this tab.
    m_previousTab = index;
    if (index == 1)
        CheckButtonCODE();
}

void DesignEvents::commitSource()
{
    // Acts only on the source tab with pending edits. It reloads the design view from the text and
    // waits in w.files().waitForLoad() before returning.
    if (w.Tbs->currentIndex() != 1 || !m_sourceEdited)
        return;
    m_sourceEdited = false;
    ctx().ORIGINE_PAGINA = QuilletContext::FromMessage;
    m_reloadFromSource = true;
    w.DHTML->loadHtml(w.sourceText(), w.files().pageFolder());
    w.files().waitForLoad();
}

void DesignEvents::onDesignLoaded(bool ok)
{
    // Only a load started from the source text marks the message modified; the flag is cleared
    // even when that load failed.
    if (!m_reloadFromSource)
        return;
    m_reloadFromSource = false;
    if (ok)
        w.Modificato();
}

void DesignEvents::onPreviewLoaded(bool ok)
{
    const QString folder = ctx().CARTELLA_LAVORO;
    // A failed preview load, or an empty working folder, is left as it is.
    if (!ok || folder.isEmpty())
        return;
    // The working folder as an encoded file URL ending in "/", which the page's rewriteLocal
    // receives.
    QString url = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
    if (!url.endsWith(u'/'))
        url += u'/';
    // Once the page's script is there (it connects after the load ends).
    auto rewrite = [this, url] { w.WEB->call(QStringLiteral("rewriteLocal"), {url}); };
    // When the bridge is not ready yet, the call is posted to run after the events already queued.
    if (w.WEB->bridgeReady())
        rewrite();
    else
        QTimer::singleShot(0, this, rewrite);
}
