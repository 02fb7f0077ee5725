#pragma once

#include "common/ui/TaskDialog.h"
#include "common/ui/bMessage.h"
#include "editor/EditorSession.h"
#include "editor/EditorTexts.h"
#include "editor/QuilletContext.h"
#include "editor/QuilletLog.h"
#include "editor/bVAR.h"
#include "editor/ui/HtmlView.h"
#include "editor/ui/MessageFiles.h"
#include "editor/ui/frmMain.h"
#include "editor/ui/frmMessage.h"
#include "platform/Paths.h"
#include "tests/editor/EditorTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace editortest {

// Answers the task dialogs that show while a test runs: the save question
// with the planned button, any other dialog (errors, messages) with OK; what
// they said is kept.
class DialogAnswerer : public QObject
{
public:
    int saveAnswer = 0;  // button for the question "id_cmdSalvaMess"; 0 closes it with Escape
    int yesNoAnswer = 0; // button for other questions with Yes and No
    int questions = 0;
    QStringList others; // main instruction and content of the other dialogs

    DialogAnswerer()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
        m_timer.start();
    }

private:
    void poll()
    {
        auto* d = qobject_cast<TaskDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || d->property("answered").toBool())
            return;
        d->setProperty("answered", true);
        // Answered from the event loop, not from inside this poll: an answer
        // may open a further dialog, which this timer must be free to answer.
        auto click = [d](int id) {
            QPointer<TaskDialog> dialog(d);
            QTimer::singleShot(0, d, [dialog, id] {
                if (!dialog)
                    return;
                if (id == 0)
                    dialog->reject();
                else
                    dialog->clickButton(id);
            });
        };
        if (d->actionKey() == QLatin1String("id_cmdSalvaMess")) {
            ++questions;
            click(saveAnswer);
        } else if (!d->actionKey().isEmpty()) {
            ++questions;
            others << d->mainInstruction() + u'|' + d->content();
            click(yesNoAnswer);
        } else {
            others << d->mainInstruction() + u'|' + d->content() + u'|' + d->footer();
            click(1);
        }
    }
    QTimer m_timer;
};

// An editor window as start-up leaves it, in the test's own folders.
class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override { open(); }
    void TearDown() override { shut(); }

    void open(const QString& commandLine = QString())
    {
        QuilletContext::reset();
        QuilletContext& c = QuilletContext::instance();
        c.setFolders();
        platform::Paths::ensureFolders();
        bVAR::restoreBuiltIn();
        EditorTexts::clear();
        elaboration = platform::Paths::dataSubfolder(QStringLiteral("Elaboration"));
        session = EditorSession::start(elaboration);
        ASSERT_TRUE(session);
        host = new frmMessage;
        bMessage::setHost(host);
        bError::InitError(c, false);
        window = new frmMain(*session, host);
        window->files().setRecoveryInterval(0);
        window->setSaveChooser([this](QWidget*, const QString&, const QString&) { return savePath; });
        window->setOpenChooser([this](QWidget*, const QString&, const QString&) { return openPath; });
        window->Form_Load(commandLine);
        ASSERT_TRUE(window->files().waitForLoad());
    }

    void shut()
    {
        if (window) {
            // Nothing to ask at the end of a test.
            window->TITOLO_FILE = QStringLiteral("[x]");
            window->close();
            delete window;
        }
        window = nullptr;
        bMessage::setHost(nullptr);
        delete host;
        host = nullptr;
        session.reset();
        bError::resetEditorLog();
        QuilletContext::reset();
    }

    static QuilletContext& ctx() { return QuilletContext::instance(); }
    QString body() { return window->files().currentBody(); }
    QVariant js(const QString& script) { return window->DHTML->runScriptNow(script); }
    bool waitLoad() { return window->files().waitForLoad(); }
    // True when every picture of the design view has been loaded from its file.
    bool picturesShown()
    {
        return js(QStringLiteral("Array.from(document.images).every(function(i){return i.complete && "
                                 "i.naturalWidth > 0;}) && document.images.length > 0"))
            .toBool();
    }
    // Marks the message modified the way typing does.
    void modify()
    {
        window->InsertHtmlCode(QStringLiteral("<p>changed</p>"));
        ASSERT_TRUE(window->DaSalvare());
    }

    QString elaboration;
    std::unique_ptr<EditorSession> session;
    frmMessage* host = nullptr;
    frmMain* window = nullptr;
    QString savePath;
    QString openPath;
};

} // namespace editortest
