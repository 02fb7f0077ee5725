/*
 * Runs an external spam checker and reads its report. run feeds a message file to the program's
 * standard input, sends its output to a file and waits in a local event loop under a time limit.
 * parse reads an X-Spam-Status line and, for spam, the rows of the details table that follows.
 * summary, scoreLabel and coverHeight turn the numbers into text and a height.
 */
#include "editor/SpamCheck.h"

#include "platform/AppSettings.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// A line of the checker's output as text (its header lines are ASCII; the
// rule descriptions may carry other bytes).
QString lineText(const QByteArray& line)
{
    QByteArray l = line;
    if (l.endsWith('\r'))
        l.chop(1);
    // Latin-1 maps every byte to one character, so no byte of a line is lost.
    return QString::fromLatin1(l);
}

QString fieldValue(const QString& line, const QString& name)
{
    static const QRegularExpression blank(QStringLiteral("\\s+"));
    // Items are whitespace-separated name=value pairs, matched by name in any case: in "Yes,
    // score=7.2 required=5.0" the name score gives "7.2".
    for (const QString& item : line.split(blank, Qt::SkipEmptyParts)) {
        if (item.startsWith(name + u'=', Qt::CaseInsensitive))
            return item.mid(name.size() + 1);
    }
    return {};
}

} // namespace

double SpamCheck::number(const QString& text)
{
    // Accepts a comma as the decimal sign: "5,0" gives 5. Text without a number, or a value that
    // is not finite, gives 0.
    static const QRegularExpression lead(QStringLiteral("^\\s*([-+]?[0-9]*(?:[.,][0-9]+)?)"));
    const QRegularExpressionMatch m = lead.match(text);
    QString n = m.hasMatch() ? m.captured(1) : QString();
    n.replace(u',', u'.');
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

SpamCheck::Report SpamCheck::parse(const QByteArray& output)
{
    Report r;
    const QList<QByteArray> lines = output.split('\n');
    qsizetype i = 0;
    for (; i < lines.size(); ++i) {
        const QString line = lineText(lines.at(i));
        if (!line.startsWith(QLatin1String("X-Spam-Status:")))
            continue;
        const QString rest = line.mid(14).trimmed();
        r.statusFound = true;
        static const QRegularExpression word(QStringLiteral("^([A-Za-z]+)"));
        r.spam = word.match(rest).captured(1).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
        r.score = number(fieldValue(rest, QStringLiteral("score")));
        r.required = number(fieldValue(rest, QStringLiteral("required")));
        // Moves past the status line, because break skips the loop's own increment.
        ++i;
        break;
    }
    // No rule lines are read when the status line is missing or not spam.
    if (!r.spam)
        return r;
    // The rule rows follow the details heading and a line of dashes, and end at the first blank
    // line.
    for (; i < lines.size() && !lineText(lines.at(i)).startsWith(QLatin1String("Content analysis details:")); ++i) {
    }
    for (; i < lines.size() && !lineText(lines.at(i)).startsWith(QLatin1String("----")); ++i) {
    }
    for (++i; i < lines.size(); ++i) {
        const QString line = lineText(lines.at(i));
        if (line.trimmed().isEmpty())
            break;
        r.details << line;
    }
    return r;
}

QString SpamCheck::summary(const Report& report, const QLocale& locale)
{
    QString s = QStringLiteral("Spam Status.....: ") + (report.spam ? QStringLiteral("YES") : QStringLiteral("NO")) +
                QStringLiteral("\r\n");
    // Shortest form in the given locale: 7.2 shows as "7,2" where the comma is the decimal sign.
    s += QStringLiteral("Spam Score......: ") + locale.toString(report.score, 'g', QLocale::FloatingPointShortest) +
         QStringLiteral("\r\n");
    s += QStringLiteral("Spam Required...: ") + locale.toString(report.required, 'g', QLocale::FloatingPointShortest) +
         QStringLiteral("\r\n");
    for (const QString& d : report.details)
        s += QStringLiteral("\r\n") + d;
    return s;
}

QString SpamCheck::scoreLabel(double score, double required)
{
    auto two = [](double v) {
        QString t = QString::number(v, 'f', 2);
        if (t == QLatin1String("-0.00"))
            t = QStringLiteral("0.00");
        return t;
    };
    return two(score) + QStringLiteral(" / ") + two(required);
}

int SpamCheck::coverHeight(double score, double required)
{
    // A score above the limit gives 0. Otherwise the height falls linearly from 100 at score 0 to
    // 0 at the limit: required 5 and score 2 give 100 - 20 * 2 = 60. Negative scores give more
    // than 100, held to 10000.
    if (score > required)
        return 0;
    // A limit of 0 or below cannot be divided by: the height is 0 when the score reaches it, else
    // 100.
    if (required <= 0)
        return score >= required ? 0 : 100;
    const double h = std::nearbyint(100.0 - (100.0 / required) * score); // halves to even
    return int(std::clamp(h, 0.0, 10000.0));
}

SpamCheck::Command SpamCheck::commandFromSettings()
{
    Command c;
    c.program = platform::AppSettings::value(QStringLiteral("SpamTest/Checker"), c.program).toString().trimmed();
    const QVariant args = platform::AppSettings::value(QStringLiteral("SpamTest/Arguments"), c.arguments);
    // A list setting is used as it is; a text setting is split like a command line, with quotes
    // keeping spaces inside one argument.
    c.arguments =
        args.typeId() == QMetaType::QStringList ? args.toStringList() : QProcess::splitCommand(args.toString());
    const int seconds = platform::AppSettings::value(QStringLiteral("SpamTest/TimeoutSeconds"), 120).toInt();
    // A zero or negative timeout falls back to 120 seconds; 30 gives 30000 ms.
    c.timeoutMs = (seconds > 0 ? seconds : 120) * 1000;
    return c;
}

SpamCheck::RunResult SpamCheck::run(const Command& command, const QString& inPath, const QString& outPath,
                                    const QString& workFolder)
{
    RunResult result;
    if (command.program.isEmpty()) {
        result.errorText = QStringLiteral("No checker program is set (SpamTest/Checker).");
        return result;
    }
    // The old output is removed first, so a run that never starts leaves no earlier report behind.
    QFile::remove(outPath);
    QProcess p;
    p.setProgram(command.program);
    p.setArguments(command.arguments);
    p.setWorkingDirectory(workFolder);
    p.setStandardInputFile(inPath);
    p.setStandardOutputFile(outPath, QIODevice::Truncate);
    // Its own process group, so a time-out stops everything the checker started.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    // The loop ends when the checker finishes, when it fails to start or stops with an error, or
    // at the time limit.
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&loop, &p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart || p.state() == QProcess::NotRunning)
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    p.start();
    if (!p.waitForStarted(10000)) {
        result.outcome = Outcome::NotStarted;
        result.errorText = command.program + QStringLiteral(": ") + p.errorString();
        return result;
    }
    const qint64 pid = p.processId();
    limit.start(command.timeoutMs);
    // A checker that has already ended is not waited for; its finished signal is already past, so
    // the loop would otherwise run until the time limit.
    if (p.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (timedOut && p.state() != QProcess::NotRunning) {
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        p.kill();
        p.waitForFinished(5000);
        result.outcome = Outcome::TimedOut;
        return result;
    }
    p.waitForFinished(5000);
    result.exitCode = p.exitCode();
    // Only the last 2000 bytes of the error output are kept.
    result.errorText = QString::fromLocal8Bit(p.readAllStandardError().right(2000)).trimmed();
    result.outcome = p.exitStatus() == QProcess::CrashExit ? Outcome::Crashed : Outcome::Finished;
    return result;
}
