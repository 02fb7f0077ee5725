/*
 * Checks the message preview window. It can show a message file or a subject, body and attachment
 * text set on its fields. Its body view must load the body from a file in the work folder with
 * JavaScript off. pageHtml and showAndLoad turn the view's asynchronous loading and HTML retrieval
 * into blocking calls with time limits, so the tests can read the labels and the page after the
 * window is shown.
 */
#include "main/send/ui/frmAnteprima.h"

#include "messagefile/MessageFileWriter.h"
#include "platform/TextFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// The page's HTML as the view holds it now.
QString pageHtml(QWebEngineView* view)
{
    // toHtml delivers the HTML to the callback later, so a local event loop runs until the
    // callback quits it.
    QString html;
    QEventLoop loop;
    view->page()->toHtml([&](const QString& h) {
        html = h;
        loop.quit();
    });
    // If the callback never comes, the loop still ends after 20 seconds and an empty string is
    // returned.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return html;
}

class Preview : public ::testing::Test
{
protected:
    QString dir = testsupport::TestEnvironment::scratchFolder();
    QString work = dir + QStringLiteral("/work/");

    void SetUp() override { QDir().mkpath(work); }

    // Shows the window and waits for its body page; false when it never loaded.
    bool showAndLoad(frmAnteprima& w)
    {
        // Without the WEBprev view there is nothing to wait for, so the result is false at once.
        auto* view = w.findChild<QWebEngineView*>(QStringLiteral("WEBprev"));
        if (!view)
            return false;
        // The spy is set up before show(), because showing the window can start the load and
        // finish it before a later spy would exist.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        w.show();
        // False only when no loadFinished arrived at all, either before or during the 60-second
        // wait.
        if (!loaded.wait(60000) && loaded.isEmpty())
            return false;
        // The last load's success flag decides the result, so a failed load also gives false.
        return loaded.last().at(0).toBool();
    }
};

} // namespace

TEST_F(Preview, ShowsTheMessageFileFromAFileWithScriptsOffAndItsAttachments)
{
    QFile a(dir + QStringLiteral("/listino.pdf"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // 1024 bytes, so the attachment label shows 1024 / 1024 = 1.0 Kb, formatted by the system
    // locale with two decimals, for example "1,00" or "1.00".
    a.write(QByteArray(1024, 'x'));
    a.close();
    MessageFileWriter::Content content;
    content.subject = QStringLiteral("Offerta di primavera");
    content.attachments = {dir + QStringLiteral("/listino.pdf"), dir + QStringLiteral("/sparito.pdf")};
    content.body = QStringLiteral("<html><head><title>Anteprima</title></head><body>"
                                  "<p id=\"corpo\">Corpo del messaggio</p>"
                                  "<script>document.title = 'eseguito';</script></body></html>");
    const QString path = dir + QStringLiteral("/m.pmzx");
    QString error;
    // The writer reads every attachment: the missing one goes in afterwards.
    content.attachments.removeLast();
    ASSERT_TRUE(MessageFileWriter::write(path, content, &error)) << error.toStdString();

    // PrevFile and messageFile both point at the written file, so the window shows the file rather
    // than the Oggetto and Messaggio fields.
    frmAnteprima w;
    w.PrevFile = path;
    w.messageFile = path;
    w.workFolder = work;
    ASSERT_TRUE(showAndLoad(w));
    auto* view = w.findChild<QWebEngineView*>(QStringLiteral("WEBprev"));

    // Loaded from a file of the work folder, never handed over as text.
    EXPECT_TRUE(view->url().isLocalFile()) << view->url().toString().toStdString();
    // The page shown is the very file that bodyFile() names, and the next check places that file
    // in the work folder.
    EXPECT_EQ(view->url().toLocalFile(), w.bodyFile());
    EXPECT_TRUE(w.bodyFile().startsWith(work));
    EXPECT_FALSE(view->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    EXPECT_EQ(view->title(), QStringLiteral("Anteprima")); // the page's script never ran
    EXPECT_TRUE(pageHtml(view).contains(QStringLiteral("Corpo del messaggio")));

    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblOggetto"))->text(), QStringLiteral("Offerta di primavera"));
    // Only listino.pdf was written into the message, so it is the only attachment in the label.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblAllegati"))->text(),
              QStringLiteral("listino.pdf (%1 Kb)").arg(QLocale::system().toString(1.0, 'f', 2)));
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lbl(1)")) != nullptr);

    // Esc and the close box only hide it.
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Preview, AStoredMailingReplacesTheMessageFileShownBefore)
{
    MessageFileWriter::Content content;
    content.subject = QStringLiteral("Dal file");
    content.body = QStringLiteral("<p>Testo dal file</p>");
    const QString path = dir + QStringLiteral("/m.pmzx");
    ASSERT_TRUE(MessageFileWriter::write(path, content));
    frmAnteprima w;
    w.PrevFile = path;
    w.messageFile = path;
    w.workFolder = work;
    ASSERT_TRUE(showAndLoad(w));
    w.close();

    // Clearing PrevFile before showing again makes the window use the Oggetto, Messaggio and
    // Allegati fields, even though a message file was shown before.
    w.PrevFile.clear();
    w.Oggetto = QStringLiteral("Dallo storico");
    w.Messaggio = QStringLiteral("<p>Testo dallo storico</p>");
    w.Allegati = QStringLiteral("a.pdf (1,00 Kb)");
    ASSERT_TRUE(showAndLoad(w));
    auto* view = w.findChild<QWebEngineView*>(QStringLiteral("WEBprev"));
    EXPECT_TRUE(view->url().isLocalFile());
    const QString html = pageHtml(view);
    // The stored body must replace the earlier page completely: the new text is present and the
    // file's text is gone.
    EXPECT_TRUE(html.contains(QStringLiteral("Testo dallo storico")));
    EXPECT_FALSE(html.contains(QStringLiteral("Testo dal file")));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblOggetto"))->text(), QStringLiteral("Dallo storico"));
    // Allegati is shown as given, with no size computed from a file.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblAllegati"))->text(), QStringLiteral("a.pdf (1,00 Kb)"));
}
