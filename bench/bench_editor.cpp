// The editor with a large message: opening it until the design view shows it,
// saving it, and the memory of the editor with its WebEngine processes.
//   bench_editor [--html-kb N] [--images N] [--attachments N] [--runs N] [--parts]
// Prints: open_message_ms (until the design view shows the message: a large
// one shows its first part while the rest goes in), open_message_whole_ms
// (until the whole message is in the view and the editor takes commands),
// save_message_ms (medians of the runs), editor_rss_mb (the editor and its
// WebEngine processes, shared pages counted once) and editor_rss_sum_mb
// (their resident sizes simply added up).
// --parts adds parts_* lines: the steps of an open without the window (the
// first part of the page cut off to show first among them), and
// the window's open split into preparing the message and the view loading it;
// the window thread's processor time and page faults of an open and a save;
// the open of the message as the editor saved it.
#include "bench/BenchSupport.h"
#include "common/ui/bMessage.h"
#include "editor/EditorSession.h"
#include "editor/ImageAdoption.h"
#include "editor/MessageOpening.h"
#include "editor/PagePortions.h"
#include "editor/QuilletContext.h"
#include "editor/QuilletLog.h"
#include "editor/ui/HtmlView.h"
#include "editor/ui/MessageFiles.h"
#include "editor/ui/QuilletMain.h"
#include "editor/ui/frmMain.h"
#include "editor/ui/frmMessage.h"
#include "messagefile/HtmlDocument.h"
#include "messagefile/MessageFile.h"
#include "messagefile/MessageFileWriter.h"
#include "messagefile/UnpackedMessage.h"
#include "platform/Paths.h"
#include "platform/ProcessTree.h"
#include "platform/SoftwareDrawing.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <sys/resource.h>

namespace {

// Memory of a process and all its descendants, in kB: the sum of their
// proportional set sizes (a page shared by several processes counts once in
// all), and the plain sum of their resident sizes.
struct TreeMemory
{
    qint64 pssKb = 0;
    qint64 rssKb = 0;
};

qint64 field(const QByteArray& text, const char* name)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(name))
            return line.mid(qsizetype(strlen(name))).trimmed().split(' ').first().toLongLong();
    return 0;
}

TreeMemory treeMemory(qint64 root)
{
    const QHash<qint64, QList<qint64>> children = platform::processesByParent();
    TreeMemory total;
    QList<qint64> todo{root};
    while (!todo.isEmpty()) {
        const qint64 pid = todo.takeFirst();
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (status.open(QIODevice::ReadOnly) && rollup.open(QIODevice::ReadOnly)) {
            const qint64 rss = field(status.readAll(), "VmRSS:");
            const qint64 pss = field(rollup.readAll(), "Pss:");
            total.rssKb += rss;
            total.pssKb += pss;
            if (qEnvironmentVariableIsSet("BENCH_EDITOR_PROCESSES")) {
                QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
                cmd.open(QIODevice::ReadOnly);
                QTextStream(stderr) << pid << " rss " << rss / 1024 << " MB pss " << pss / 1024 << " MB "
                                    << cmd.readAll().replace('\0', ' ').left(100) << Qt::endl;
            }
        }
        todo += children.value(pid);
    }
    return total;
}

QByteArray picture(int index)
{
    QImage image(320, 200, QImage::Format_RGB32);
    QRandomGenerator rng(quint32(index + 1));
    image.fill(QColor::fromHsv((index * 37) % 360, 120, 230));
    QPainter p(&image);
    for (int i = 0; i < 60; ++i) {
        p.setPen(QColor::fromRgb(rng.generate()));
        p.drawLine(int(rng.bounded(320)), int(rng.bounded(200)), int(rng.bounded(320)), int(rng.bounded(200)));
    }
    p.drawText(10, 20, QStringLiteral("Picture %1").arg(index));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The calling thread's processor time and minor page faults: on a busy
// machine they show the window's own work apart from the wait for a processor.
struct ThreadCost
{
    qint64 cpuUs = 0;
    qint64 faults = 0;
    static ThreadCost now()
    {
        ThreadCost c;
        rusage u{};
        if (getrusage(RUSAGE_THREAD, &u) == 0) {
            c.cpuUs = qint64(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
            c.faults = u.ru_minflt;
        }
        return c;
    }
};

void waitFor(frmMain& w)
{
    w.files().waitForLoad(120000);
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir root;
    qputenv("POSTMIRE_DOCUMENTS", (root.path() + QStringLiteral("/documents")).toUtf8());
    qputenv("POSTMIRE_CONFIG", (root.path() + QStringLiteral("/config")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QuilletMain::prepareProcess();
    QApplication app(argc, argv);
    platform::restoreDrawingVariables();
    const QStringList args = app.arguments();
    const int htmlKb = int(bench::argument(args, QStringLiteral("--html-kb"), 2048));
    const int images = int(bench::argument(args, QStringLiteral("--images"), 50));
    const int attachments = int(bench::argument(args, QStringLiteral("--attachments"), 5));
    const int runs = std::max(1, int(bench::argument(args, QStringLiteral("--runs"), 3)));

    // The message: a long body of tables and paragraphs, pictures and attachments.
    const QString source = root.path() + QStringLiteral("/source/");
    QDir().mkpath(source + QStringLiteral("img"));
    QString body = QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>Bench</title></head>"
                                  "<body style=\"font-family: Verdana\">\r\n");
    for (int i = 0; i < images; ++i) {
        QFile f(source + QStringLiteral("img/pic%1.png").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(picture(i));
        body += QStringLiteral("<p><img src=\"img/pic%1.png\" width=\"320\" height=\"200\"></p>\r\n").arg(i);
    }
    int row = 0;
    while (body.size() < htmlKb * 1024) {
        body +=
            QStringLiteral("<table width=\"600\" border=\"0\"><tr><td><b>Articolo %1</b></td><td>Lorem ipsum dolor sit "
                           "amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore "
                           "magna aliqua. :::nom::: :::email:::</td></tr></table>\r\n<p>Paragrafo %1 con "
                           "<a href=\"http://www.example.com/%1\">un collegamento</a> e testo àèìòù.</p>\r\n")
                .arg(row++);
    }
    body += QStringLiteral("</body></html>");
    MessageFileWriter::Content content;
    content.subject = QStringLiteral("Bench");
    for (int i = 0; i < attachments; ++i) {
        const QString path = source + QStringLiteral("attachment%1.bin").arg(i);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray bytes(200 * 1024, Qt::Uninitialized);
        for (char& c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        f.write(bytes);
        content.attachments << path;
    }
    content.body = body;
    const QString message = source + QStringLiteral("bench.pmzx");
    QString error;
    if (!MessageFileWriter::write(message, content, &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    // The text it was made from is the bench's, not the editor's: it does not
    // stay to be counted in the editor's memory.
    body = QString();
    content.body = QString();

    QuilletContext& c = QuilletContext::instance();
    c.setFolders();
    platform::Paths::ensureFolders();
    auto session = EditorSession::start(platform::Paths::dataSubfolder(QStringLiteral("Elaboration")));
    auto* host = frmMessage::install();
    QuilletMain::startWebEngine();
    bError::InitError(c, false);
    auto* window = new frmMain(*session, host);
    window->files().setRecoveryInterval(0);
    window->Form_Load(QString());
    waitFor(*window);
    if (qEnvironmentVariableIsSet("BENCH_EDITOR_PROCESSES")) {
        const TreeMemory idle = treeMemory(QCoreApplication::applicationPid());
        QTextStream(stderr) << "idle editor: pss " << idle.pssKb / 1024 << " MB" << Qt::endl;
    }

    if (args.contains(QStringLiteral("--parts"))) {
        // Where the time of an open goes, without the window.
        QElapsedTimer t;
        t.start();
        auto s2 = EditorSession::start(root.path() + QStringLiteral("/parts"));
        const QString work = s2->newWorkFolder();
        const auto file = MessageFile::read(message);
        QTextStream(stdout) << "parts_read_ms " << t.elapsed() << " ms\n";
        t.restart();
        const UnpackedMessage unpacked = UnpackedMessage::unpack(*file, work);
        QTextStream(stdout) << "parts_unpack_ms " << t.elapsed() << " ms\n";
        t.restart();
        const auto adopted = ImageAdoption::adopt(file->body, source, work,
                                                  [&unpacked](const QString& ref) { return unpacked.imageFile(ref); });
        QTextStream(stdout) << "parts_adopt_ms " << t.elapsed() << " ms\n";
        t.restart();
        const PagePortions portions = PagePortions::split(adopted.html, HtmlView::FirstPart);
        QTextStream(stdout) << "parts_first_part_ms " << t.elapsed() << " ms ("
                            << (portions.isSplit() ? portions.firstPage.size() : adopted.html.size()) << " of "
                            << adopted.html.size() << " characters)\n";
        t.restart();
        HtmlDocument doc(file->body);
        QTextStream(stdout) << "parts_gumbo_ms " << t.elapsed() << " ms\n";
        t.restart();
        const auto opened = MessageOpening::open(message, s2->newWorkFolder());
        QTextStream(stdout) << "parts_open_file_ms " << t.elapsed() << " ms\n";
        t.restart();
        MessageFileWriter::Content again = content;
        again.body = opened ? opened->body : QString();
        again.baseFolder = opened ? opened->workFolder : QString();
        if (!MessageFileWriter::write(root.path() + QStringLiteral("/parts/written.pmzx"), again, &error))
            QTextStream(stderr) << error << Qt::endl;
        QTextStream(stdout) << "parts_write_file_ms " << t.elapsed() << " ms\n";
    }
    // The window's own path, in steps: the message prepared (read, unpacked,
    // pictures adopted, page written) until the open command returns, then the
    // design view loading it; the save's hand-over of the page from the view.
    const bool parts = args.contains(QStringLiteral("--parts"));
    QList<qint64> shownMs, openMs, saveMs, prepareMs, viewMs, bodyMs, savedOpenMs, openCpuMs, saveCpuMs, openFaults,
        saveFaults;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        ThreadCost cost = ThreadCost::now();
        qint64 shown = -1;
        const auto showing = QObject::connect(window->DHTML, &HtmlView::documentShown, window,
                                              [&shown, &clock] { shown = clock.elapsed(); });
        clock.start();
        if (!window->ApriMessaggio(message))
            return 1;
        prepareMs << clock.elapsed();
        waitFor(*window);
        openMs << clock.elapsed();
        QObject::disconnect(showing);
        shownMs << (shown < 0 ? openMs.last() : shown);
        viewMs << openMs.last() - prepareMs.last();
        ThreadCost after = ThreadCost::now();
        openCpuMs << (after.cpuUs - cost.cpuUs) / 1000;
        openFaults << after.faults - cost.faults;
        cost = after;
        clock.restart();
        if (!window->SalvaMessaggio(source + QStringLiteral("saved%1.pmzx").arg(run)))
            return 1;
        saveMs << clock.elapsed();
        after = ThreadCost::now();
        saveCpuMs << (after.cpuUs - cost.cpuUs) / 1000;
        saveFaults << after.faults - cost.faults;
        if (parts) {
            clock.restart();
            window->files().currentBody();
            bodyMs << clock.elapsed();
            // The message as the editor saved it: its pictures go by the
            // names of the work folder.
            clock.restart();
            if (!window->ApriMessaggio(source + QStringLiteral("saved%1.pmzx").arg(run)))
                return 1;
            waitFor(*window);
            savedOpenMs << clock.elapsed();
        }
    }
    if (parts) {
        std::sort(prepareMs.begin(), prepareMs.end());
        std::sort(viewMs.begin(), viewMs.end());
        std::sort(bodyMs.begin(), bodyMs.end());
        for (QList<qint64>* l : {&savedOpenMs, &openCpuMs, &saveCpuMs, &openFaults, &saveFaults})
            std::sort(l->begin(), l->end());
        QTextStream(stdout) << "parts_window_prepare_ms " << prepareMs.at(prepareMs.size() / 2) << " ms\n"
                            << "parts_window_view_load_ms " << viewMs.at(viewMs.size() / 2) << " ms\n"
                            << "parts_window_body_from_view_ms " << bodyMs.at(bodyMs.size() / 2) << " ms\n"
                            << "parts_window_open_saved_ms " << savedOpenMs.at(savedOpenMs.size() / 2) << " ms\n"
                            << "parts_window_open_cpu_ms " << openCpuMs.at(openCpuMs.size() / 2) << " ms\n"
                            << "parts_window_open_faults " << openFaults.at(openFaults.size() / 2) << " faults\n"
                            << "parts_window_save_cpu_ms " << saveCpuMs.at(saveCpuMs.size() / 2) << " ms\n"
                            << "parts_window_save_faults " << saveFaults.at(saveFaults.size() / 2) << " faults\n";
    }
    // Memory once the message shows, the WebEngine processes included.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    const TreeMemory memory = treeMemory(QCoreApplication::applicationPid());
    std::sort(shownMs.begin(), shownMs.end());
    std::sort(openMs.begin(), openMs.end());
    std::sort(saveMs.begin(), saveMs.end());
    QTextStream out(stdout);
    out << "open_message_ms " << shownMs.at(shownMs.size() / 2) << " ms\n";
    out << "open_message_whole_ms " << openMs.at(openMs.size() / 2) << " ms\n";
    out << "save_message_ms " << saveMs.at(saveMs.size() / 2) << " ms\n";
    out << "editor_rss_mb " << memory.pssKb / 1024 << " MB\n";
    out << "editor_rss_sum_mb " << memory.rssKb / 1024 << " MB\n";
    out.flush();

    window->TITOLO_FILE = QStringLiteral("[x]");
    window->close();
    delete window;
    bMessage::setHost(nullptr);
    delete host;
    session.reset();
    return 0;
}
