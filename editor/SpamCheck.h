#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

// The spam checker's part of the spam test: runs the checker program
// (SpamAssassin by default: "spamassassin -L", local rules only) on the test
// message with a time-out, and reads its verdict from the checked message it
// writes: the "X-Spam-Status:" line and, for spam, the table of matched rules.
class SpamCheck
{
public:
    struct Report
    {
        bool statusFound = false; // a status line was read
        bool spam = false;
        double score = 0;
        double required = 0;
        QStringList details; // the matched-rule lines of a spam verdict
    };

    // Reads the checker's output. Only the first status line counts; scores
    // written with a decimal comma are read as well.
    static Report parse(const QByteArray& output);
    // The number at the start of a text ("6.2", "-0,4", "5.0"); 0 when none.
    static double number(const QString& text);

    // "Spam Status.....: YES" / score / required lines, then one empty line
    // and the detail lines.
    static QString summary(const Report& report, const QLocale& locale = QLocale());
    // "6.20 / 5.00": two decimals, a point, a minus sign.
    static QString scoreLabel(double score, double required);
    // Height in pixels of the grey cover over the 100-pixel gauge: 0 shows
    // every bar. A required score of 0 or less shows every bar once the score
    // reaches it, none below it.
    static int coverHeight(double score, double required);

    // The checker program, its arguments and its time-out ("Postmire.ini":
    // SpamTest/Checker, SpamTest/Arguments, SpamTest/TimeoutSeconds).
    struct Command
    {
        QString program = QStringLiteral("spamassassin");
        QStringList arguments{QStringLiteral("-L")};
        int timeoutMs = 120000;
    };
    static Command commandFromSettings();

    enum class Outcome { Finished, NotStarted, TimedOut, Crashed };
    struct RunResult
    {
        Outcome outcome = Outcome::NotStarted;
        int exitCode = -1;
        QString errorText; // what the checker said on its error output, or why it did not start
    };
    // Runs the checker with inPath on its standard input and outPath as its
    // standard output, in workFolder, without a shell. The window keeps
    // painting meanwhile (user input waits). A checker that passes the
    // time-out is killed with everything it started.
    static RunResult run(const Command& command, const QString& inPath, const QString& outPath,
                         const QString& workFolder);
};
