/*
 * Runs the bounce classifier with its default rules over a corpus of real returned mail and
 * compares each verdict with the line for that file in expected.tsv. The first test keeps the
 * corpus and its answer file in step. The second classifies every sample, counts final failures
 * acted on, exact recipient matches, other messages acted on and addresses that were never failed
 * recipients, prints a report with one line per problem, and then checks these figures against
 * fixed thresholds.
 */
#include "mailaccounts/BounceClassifier.h"
#include "mailaccounts/BounceRuleStore.h"
#include "mailaccounts/InboundMessage.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdio>

// Real returned mail of many mail servers (tests/data/returned-mail, with
// its licence), each with the answer in expected.tsv. The classifier must
// act on nearly every final failure, name exactly its failed recipients in
// nearly all of them, and never act on anything else or name anyone else.
namespace {

struct Expected
{
    QString file;
    // Addresses are required exactly when the kind is failed; the first test enforces this.
    QString kind; // failed, delayed, autoreply, feedback, delivered, other
    QStringList addresses;
};

QString corpusFolder()
{
    return testsupport::TestEnvironment::testDataFolder() + QStringLiteral("/returned-mail");
}

QList<Expected> readExpected()
{
    QList<Expected> out;
    QFile f(corpusFolder() + QStringLiteral("/expected.tsv"));
    // A missing answer file yields an empty list, which both tests then report as too few samples.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cols = line.split(QLatin1Char('\t'));
        Expected e;
        e.file = cols.value(0);
        e.kind = cols.value(1);
        // Blank and comment lines are skipped above; missing columns come back empty from value(),
        // so a line with only a file name has no kind and no addresses.
        e.addresses = cols.value(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        out << e;
    }
    return out;
}

// Addresses are compared without regard to case.
QSet<QString> lowered(const QStringList& list)
{
    QSet<QString> out;
    for (const QString& a : list)
        out.insert(a.toLower());
    return out;
}

QString joined(const QStringList& list)
{
    return list.isEmpty() ? QStringLiteral("(none)") : list.join(QLatin1Char(' '));
}

BounceClassifier defaultClassifier()
{
    // The default rules are numbered 1, 2, 3… in list order before the classifier is built from
    // them.
    QList<BounceRule> rules = BounceRuleStore::defaults();
    for (int i = 0; i < rules.size(); ++i)
        rules[i].id = i + 1;
    return BounceClassifier(rules, QStringLiteral("returns@postmire.example"));
}

} // namespace

TEST(ReturnedMailCorpus, EverySampleHasItsAnswer)
{
    QSet<QString> listed;
    for (const Expected& e : readExpected()) {
        EXPECT_TRUE(QFile::exists(corpusFolder() + QLatin1Char('/') + e.file)) << e.file.toStdString();
        EXPECT_TRUE(QStringList({QStringLiteral("failed"), QStringLiteral("delayed"), QStringLiteral("autoreply"),
                                 QStringLiteral("feedback"), QStringLiteral("delivered"), QStringLiteral("other")})
                        .contains(e.kind))
            << e.file.toStdString();
        // Holds both ways: a failed sample needs addresses, and any other kind must have none.
        EXPECT_EQ(e.kind == QStringLiteral("failed"), !e.addresses.isEmpty()) << e.file.toStdString();
        listed.insert(e.file);
    }
    QDirIterator it(corpusFolder(), {QStringLiteral("*.eml")}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = QDir(corpusFolder()).relativeFilePath(it.next());
        // Paths are relative to the corpus folder and include subfolders, matching the file column
        // of expected.tsv.
        EXPECT_TRUE(listed.contains(path)) << path.toStdString() << " has no line in expected.tsv";
        ++files;
    }
    EXPECT_GE(files, 300);
    // listed is a set, so this equality also requires that no answer line names a file other than
    // a sample.
    EXPECT_EQ(files, listed.size());
}

TEST(ReturnedMailCorpus, FailedRecipientsAndNothingElse)
{
    const QList<Expected> expected = readExpected();
    ASSERT_GE(expected.size(), 300);
    const BounceClassifier classifier = defaultClassifier();

    int failures = 0;
    int actedOn = 0;
    int exact = 0;
    int wronglyActed = 0;
    int strangers = 0;
    QStringList report;
    for (const Expected& e : expected) {
        QFile f(corpusFolder() + QLatin1Char('/') + e.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << e.file.toStdString();
        const BounceVerdict v = classifier.classify(InboundMessage::parse(f.readAll()));
        // A Bounce verdict with no addresses counts as not acted on.
        const bool acted = v.kind == BounceVerdict::Bounce && !v.addresses.isEmpty();
        const QSet<QString> want = lowered(e.addresses);
        const QSet<QString> got = acted ? lowered(v.addresses) : QSet<QString>();
        QStringList extra;
        // Addresses named when the classifier acted but absent from the answer count as strangers,
        // whatever the sample's kind.
        for (const QString& a : v.addresses)
            if (acted && !want.contains(a.toLower()))
                extra << a;
        strangers += static_cast<int>(extra.size());
        QString problem;
        if (e.kind == QStringLiteral("failed")) {
            ++failures;
            if (acted)
                ++actedOn;
            // A failed sample always has addresses, so a sample not acted on (got empty) can never
            // count as exact.
            if (got == want)
                ++exact;
            else if (!acted)
                problem = QStringLiteral("not acted on (%1)").arg(v.reason);
            else
                problem = QStringLiteral("named %1 instead of %2 (%3)")
                              .arg(joined(v.addresses), joined(e.addresses), v.reason);
        } else if (acted) {
            ++wronglyActed;
            problem = QStringLiteral("a %1 message acted on: %2 (%3)").arg(e.kind, joined(v.addresses), v.reason);
        }
        if (!problem.isEmpty())
            report << e.file + QStringLiteral(": ") + problem;
    }
    // With, say, 300 final failures, 297 acted on gives 99.0%, exactly the lowest share accepted
    // below; 291 exact matches gives 97.0%.
    const double actedShare = failures ? 100.0 * actedOn / failures : 0;
    const double exactShare = failures ? 100.0 * exact / failures : 0;
    std::printf("returned mail: %d final failures, %.1f%% acted on, %.1f%% with exactly the failed recipients; "
                "%d other messages acted on; %d addresses that were not failed recipients\n",
                failures, actedShare, exactShare, wronglyActed, strangers);
    // The full problem list is printed before any check, so a failing run shows which samples went
    // wrong.
    for (const QString& line : report)
        std::printf("  %s\n", qPrintable(line));
    EXPECT_GE(actedShare, 99.0);
    EXPECT_GE(exactShare, 97.0);
    EXPECT_EQ(wronglyActed, 0);
    EXPECT_EQ(strangers, 0);
}
