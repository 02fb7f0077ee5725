// The test message of the spam test: the copy of the message written by the
// editor becomes "in.eml", read back here with a MIME parser.
#include "editor/SpamTestMessage.h"
#include "messagefile/MessageFileWriter.h"
#include "platform/SmtpComponent.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CaseName.h"

#include <vmime/vmime.hpp>

#include <QRegularExpression>

using namespace editortest;

namespace {

struct MimePart
{
    QString type;        // "text/html"
    QString contentId;   // without < >
    QString disposition; // "inline", "attachment"
    QString fileName;
    QByteArray body; // decoded
};

// The parts of in.eml that the tests compare: headers keyed by lower-case name, and the leaf parts
// in the order the MIME tree lists them.
struct ParsedMail
{
    QMap<QString, QString> headers; // first value of each, decoded
    QList<MimePart> leaves;
    // html and text each return the first leaf of their type, read as UTF-8, or an empty string
    // when there is none.
    QString html() const
    {
        for (const MimePart& p : leaves)
            if (p.type == QLatin1String("text/html"))
                return QString::fromUtf8(p.body);
        return {};
    }
    QString text() const
    {
        for (const MimePart& p : leaves)
            if (p.type == QLatin1String("text/plain"))
                return QString::fromUtf8(p.body);
        return {};
    }
    // Keeps leaf order, which the inline checks rely on to pair parts with cid references.
    QList<MimePart> withDisposition(const QString& d) const
    {
        QList<MimePart> out;
        for (const MimePart& p : leaves)
            if (p.disposition == d)
                out << p;
        return out;
    }
};

// Walks the MIME tree depth-first: a body with parts only recurses, passing each part its own
// header, so only leaves are collected, in document order.
void collect(const vmime::shared_ptr<const vmime::body>& body, const vmime::shared_ptr<const vmime::header>& header,
             QList<MimePart>* out)
{
    if (body->getPartCount() > 0) {
        for (size_t i = 0; i < body->getPartCount(); ++i)
            collect(body->getPartAt(i)->getBody(), body->getPartAt(i)->getHeader(), out);
        return;
    }
    MimePart p;
    if (header->hasField(vmime::fields::CONTENT_TYPE)) {
        const auto ct = header->ContentType()->getValue<vmime::mediaType>();
        // A vmime mediaType generates just type/subtype, without charset or other parameters,
        // which is what the text/html and text/plain comparisons need.
        p.type = QString::fromStdString(ct->generate());
    }
    if (header->hasField(vmime::fields::CONTENT_ID))
        p.contentId = QString::fromStdString(header->ContentId()->getValue<vmime::messageId>()->getId());
    if (header->hasField(vmime::fields::CONTENT_DISPOSITION)) {
        const auto cd = header->ContentDisposition();
        p.disposition = QString::fromStdString(cd->getValue<vmime::contentDisposition>()->getName());
        // A filename parameter that cannot be read or converted leaves fileName empty instead of
        // aborting the parse.
        try {
            auto field = vmime::dynamicCast<const vmime::parameterizedHeaderField>(cd);
            if (auto param = field ? field->findParameter("filename") : nullptr)
                p.fileName = QString::fromStdString(param->getValue().getConvertedText(vmime::charsets::UTF_8));
        } catch (const vmime::exception&) {
        }
    }
    vmime::string raw;
    vmime::utility::outputStreamStringAdapter os(raw);
    // extract writes the content with its transfer encoding undone, so body compares byte for byte
    // with the source files.
    body->getContents()->extract(os);
    p.body = QByteArray(raw.data(), qsizetype(raw.size()));
    out->append(p);
}

ParsedMail parseMail(const QString& path)
{
    const QByteArray raw = readBytes(path);
    auto message = vmime::make_shared<vmime::message>();
    message->parse(vmime::string(raw.constData(), size_t(raw.size())));
    ParsedMail m;
    // Only the first field of each lower-cased name is kept; any later duplicate is skipped.
    for (const auto& f : message->getHeader()->getFieldList()) {
        const QString name = QString::fromStdString(f->getName()).toLower();
        if (m.headers.contains(name))
            continue;
        QString value;
        // Text values such as Subject go through getConvertedText, which decodes encoded words to
        // UTF-8. Any other value, for example an address list, is generated in its written form.
        if (auto t = vmime::dynamicCast<const vmime::text>(f->getValue()))
            value = QString::fromStdString(t->getConvertedText(vmime::charsets::UTF_8));
        else
            value = QString::fromStdString(f->getValue()->generate());
        m.headers.insert(name, value);
    }
    // The message's own header goes with the top-level body, so a single-part message yields
    // exactly one leaf.
    collect(message->getBody(), message->getHeader(), &m.leaves);
    return m;
}

// The sending account the message is built for; its name and address must reappear in the From
// header.
SpamTestAccount account()
{
    SpamTestAccount a;
    a.id = 7;
    a.nome = QStringLiteral("Ufficio Vendite");
    a.email = QStringLiteral("vendite@example.org");
    a.useSmtp = true;
    a.server = QStringLiteral("127.0.0.1");
    a.porta = 2525;
    return a;
}

class SpamTestMessageTest : public ::testing::Test
{
protected:
    // Each test gets the output folder and a pictures folder holding two PNGs and a small PDF that
    // the copy's body and attachments refer to.
    void SetUp() override
    {
        folder = scratch(QStringLiteral("SPAMASS/"));
        QDir().mkpath(folder);
        pictures = scratch(QStringLiteral("pictures/"));
        writePng(pictures + QStringLiteral("logo.png"), 40, 20, qRgb(200, 10, 10));
        writePng(pictures + QStringLiteral("sfondo.png"), 8, 8, qRgb(10, 10, 200));
        writeBytes(pictures + QStringLiteral("listino.pdf"), QByteArrayLiteral("%PDF-1.4 listino"));
    }

    // The copy as the editor writes it for the test.
    void writeCopy(const QString& body, const QString& priority = QStringLiteral("HI"),
                   const QStringList& attachments = {})
    {
        // The subject holds a merge tag and accented letters, both of which the built message must
        // carry unchanged.
        MessageFileWriter::Content c;
        c.subject = QStringLiteral("Offerta per :::nome::: àè");
        c.priority = priority;
        c.attachments = attachments;
        c.body = body;
        // The pictures folder is where the files the body names by bare file name, logo.png and
        // sfondo.png, actually are.
        c.baseFolder = pictures;
        QString error;
        // An ASSERT inside a void helper returns only from the helper: the test goes on, with the
        // failure recorded.
        ASSERT_TRUE(MessageFileWriter::write(folder + QStringLiteral("tmp.pmz"), c, &error)) << error.toStdString();
    }

    bool build(const SpamTestOptions& o, QString* error = nullptr, QList<int>* steps = nullptr)
    {
        SmtpComponent smtp;
        QString why;
        const bool ok =
            SpamTestMessage::build(folder + QStringLiteral("tmp.pmz"), folder + QStringLiteral("files"), account(), o,
                                   smtp, folder + QStringLiteral("in.eml"), &why, [steps](int v) {
                                       // Progress values are kept only when the caller asked for
                                       // them; the callback captures the pointer, not a list.
                                       if (steps)
                                           steps->append(v);
                                   });
        // The reason is copied out even on success, when it may be empty.
        if (error)
            *error = why;
        return ok;
    }

    QString folder, pictures;
};

// A body covering each image case: logo.png twice, once with a DESIGNTIMESP attribute, a table
// background, a remote URL and a file that does not exist.
const QString Body =
    QStringLiteral("<html><head></head><body><p>Gentile :::nome:::, ecco <b>l'offerta</b>.</p>"
                   "<img src=\"logo.png\" DESIGNTIMESP=\"-1\"><img src=\"logo.png\">"
                   "<table background=\"sfondo.png\"><tr><td>x</td></tr></table>"
                   "<img src=\"http://example.org/remote.png\"><img src=\"missing.png\"></body></html>");

} // namespace

TEST_F(SpamTestMessageTest, MessageCarriesEveryPartTheMailingWould)
{
    writeCopy(Body, QStringLiteral("HI"), {pictures + QStringLiteral("listino.pdf")});
    SpamTestOptions o;
    // Blanks around the name and the address must be trimmed away in the To header.
    o.recipientName = QStringLiteral("  Mario Rossi ");
    o.recipientAddress = QStringLiteral(" mario@example.net ");
    o.heloName = QStringLiteral("pc-test");
    QList<int> steps;
    QString error;
    ASSERT_TRUE(build(o, &error, &steps)) << error.toStdString();
    // The build must report the progress values 20 to 70 in steps of 10, in this order.
    EXPECT_EQ(steps, (QList<int>{20, 30, 40, 50, 60, 70}));

    const ParsedMail m = parseMail(folder + QStringLiteral("in.eml"));
    EXPECT_TRUE(m.headers.value(QStringLiteral("from")).contains(QStringLiteral("vendite@example.org")));
    EXPECT_TRUE(m.headers.value(QStringLiteral("from")).contains(QStringLiteral("Ufficio Vendite")));
    EXPECT_TRUE(m.headers.value(QStringLiteral("to")).contains(QStringLiteral("Mario Rossi")));
    EXPECT_TRUE(m.headers.value(QStringLiteral("to")).contains(QStringLiteral("<mario@example.net>")));
    // Merge tags stay as written.
    EXPECT_EQ(m.headers.value(QStringLiteral("subject")), QStringLiteral("Offerta per :::nome::: àè"));
    // HI priority becomes X-Priority 1.
    EXPECT_EQ(m.headers.value(QStringLiteral("x-priority")), QStringLiteral("1"));
    // The two fixed mailer headers must carry exactly these values.
    EXPECT_EQ(m.headers.value(QStringLiteral("x-mimeole")), QStringLiteral("Produced By Microsoft MimeOLE"));
    EXPECT_EQ(m.headers.value(QStringLiteral("x-mailer")), QStringLiteral("Microsoft Office Outlook 12.0"));
    // With neither replyTo nor readReceipt set, neither header is written.
    EXPECT_FALSE(m.headers.contains(QStringLiteral("reply-to")));
    EXPECT_FALSE(m.headers.contains(QStringLiteral("disposition-notification-to")));
    // A date checkers accept: "Mon, 14 Dec 2026 15:37:14 +0100".
    const QString date = QString::fromLatin1(readBytes(folder + QStringLiteral("in.eml")).split('\r').first());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Date: [A-Z][a-z]{2}, \\d\\d [A-Z][a-z]{2} \\d{4} "
                                                  "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$"))
                    .match(date)
                    .hasMatch())
        << date.toStdString();

    const QString html = m.html();
    EXPECT_TRUE(html.contains(QStringLiteral("Gentile :::nome:::")));
    // The design attribute goes in any case, and with readCounter off neither the marker nor a
    // counter-image URL may be left.
    EXPECT_FALSE(html.contains(QStringLiteral("DESIGNTIMESP"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("READCOUNTER")));
    EXPECT_FALSE(html.contains(QStringLiteral("readcount.asp")));
    // The remote and the missing picture keep their original src instead of becoming cid
    // references.
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"http://example.org/remote.png\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"missing.png\"")));
    // The plain-text part is the HTML with its tags dropped and the merge tag still in place.
    EXPECT_TRUE(m.text().contains(QStringLiteral("Gentile :::nome:::, ecco l'offerta.")));

    // The picture used twice is one inline part; the background another.
    const QList<MimePart> inlines = m.withDisposition(QStringLiteral("inline"));
    // Only two inline parts for three local picture references, so the repeated logo.png is
    // embedded once.
    ASSERT_EQ(inlines.size(), 2);
    static const QRegularExpression cid(QStringLiteral("cid:([^\"]+)\""));
    QStringList refs;
    for (auto it = cid.globalMatch(html); it.hasNext();)
        refs << it.next().captured(1);
    // Three cid references: the two logo images first, then the table background, in the HTML's
    // own order.
    ASSERT_EQ(refs.size(), 3);
    EXPECT_EQ(refs.at(0), refs.at(1));
    EXPECT_NE(refs.at(0), refs.at(2));
    // Inline parts follow the order of first use, so part 0 is the logo and part 1 the background.
    EXPECT_EQ(inlines.at(0).contentId, refs.at(0));
    EXPECT_EQ(inlines.at(1).contentId, refs.at(2));
    EXPECT_EQ(inlines.at(0).body, readBytes(pictures + QStringLiteral("logo.png")));
    EXPECT_TRUE(html.contains(QStringLiteral("background=\"cid:") + refs.at(2)));

    const QList<MimePart> attachments = m.withDisposition(QStringLiteral("attachment"));
    ASSERT_EQ(attachments.size(), 1);
    // The attachment keeps only its file name, not the pictures path it was added from.
    EXPECT_EQ(attachments.at(0).fileName, QStringLiteral("listino.pdf"));
    EXPECT_EQ(attachments.at(0).body, QByteArrayLiteral("%PDF-1.4 listino"));
}

// The fields up to the expected comment are the window's inputs; toContains is a piece of text the
// To header must hold.
struct OptionCase
{
    const char* name;
    const char* priority;
    bool replyTo;
    const char* replyAddress;
    bool receipt;
    bool counter;
    const char* recipientName;
    // expected
    const char* xPriority;
    const char* replyHeader; // "" = none
    bool receiptHeader;
    int counterImages;
    const char* toContains;
};

// Joins the fixture's helpers with a parameter, so each OptionCase runs with the same setup as the
// plain tests.
class SpamTestOptions_ : public SpamTestMessageTest, public ::testing::WithParamInterface<OptionCase>
{
};

TEST_P(SpamTestOptions_, HeadersFollowTheWindowsChoices)
{
    const OptionCase& c = GetParam();
    writeCopy(QStringLiteral("<html><body><p>Uno</p></body></html>\r\n<p>x</p></BODY>"),
              QString::fromLatin1(c.priority));
    SpamTestOptions o;
    o.recipientName = QString::fromUtf8(c.recipientName);
    o.recipientAddress = QStringLiteral("dest@example.net");
    o.replyTo = c.replyTo;
    o.replyAddress = QString::fromLatin1(c.replyAddress);
    o.readReceipt = c.receipt;
    o.readCounter = c.counter;
    // counterHost is set in every case, yet counter images must appear only when readCounter is
    // on.
    o.counterHost = QStringLiteral("track.example.org:8080");
    QString error;
    ASSERT_TRUE(build(o, &error)) << error.toStdString();
    const ParsedMail m = parseMail(folder + QStringLiteral("in.eml"));
    EXPECT_EQ(m.headers.value(QStringLiteral("x-priority")), QString::fromLatin1(c.xPriority));
    EXPECT_EQ(m.headers.value(QStringLiteral("reply-to")).contains(QString::fromLatin1(c.replyHeader)), true);
    EXPECT_EQ(m.headers.contains(QStringLiteral("reply-to")), *c.replyHeader != 0);
    EXPECT_EQ(m.headers.contains(QStringLiteral("disposition-notification-to")), c.receiptHeader);
    // Counts the image by its exact text as counterImage makes it for the same host.
    const QString image = SpamTestMessage::counterImage(QStringLiteral("track.example.org:8080"));
    EXPECT_EQ(m.html().count(image), c.counterImages);
    EXPECT_TRUE(m.headers.value(QStringLiteral("to")).contains(QString::fromUtf8(c.toContains)))
        << m.headers.value(QStringLiteral("to")).toStdString();
}

// Priority codes map NR to 3, HI to 1 and LW to 4. Reply-To needs both the checkbox and an
// address, and an empty name makes To show the address instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpamTestOptions_,
    ::testing::Values(OptionCase{"Plain", "NR", false, "", false, false, "Anna", "3", "", false, 0, "Anna"},
                      OptionCase{"HighPriority", "HI", false, "", false, false, "Anna", "1", "", false, 0, "Anna"},
                      OptionCase{"LowPriority", "LW", false, "", false, false, "Anna", "4", "", false, 0, "Anna"},
                      OptionCase{"ReplyToChecked", "NR", true, "risposte@example.org", false, false, "Anna", "3",
                                 "risposte@example.org", false, 0, "Anna"},
                      OptionCase{"ReplyToTypedButUnchecked", "NR", false, "risposte@example.org", false, false, "Anna",
                                 "3", "", false, 0, "Anna"},
                      OptionCase{"ReadReceipt", "NR", false, "", true, false, "Anna", "3", "", true, 0, "Anna"},
                      // Two closing body tags of the spellings the counter knows: one image before each.
                      OptionCase{"CounterOn", "NR", false, "", false, true, "Anna", "3", "", false, 2, "Anna"},
                      OptionCase{"EmptyNameShowsTheAddress", "NR", false, "", false, false, "", "3", "", false, 0,
                                 "dest@example.net"}),
    testsupport::CaseName());

TEST_F(SpamTestMessageTest, CounterImageCarriesTheFixedZeroKeys)
{
    // A zero-sized, hidden image whose URL carries the given host and fixed key values.
    EXPECT_EQ(SpamTestMessage::counterImage(QStringLiteral("t.example.org")),
              QStringLiteral("<img height=\"0\" hspace=\"0\" width=\"0\" align=\"absMiddle\" border=\"0\" "
                             "SRC=\"http://t.example.org/readcount.asp?KEY_INVIO_RND=0000&KEY_INVIO_MITT=000"
                             "&KEY_INVIO_IDINV=000&KEY_INVIO_DEST=000\" "
                             "style=\"width:0px; height:0px; visibility:hidden;\" />"));
    // hostOf keeps host and port and drops the scheme and path; an empty URL gives an empty host.
    EXPECT_EQ(SpamTestMessage::hostOf(QStringLiteral("http://t.example.org:8080/x/")),
              QStringLiteral("t.example.org:8080"));
    EXPECT_EQ(SpamTestMessage::hostOf(QStringLiteral("https://t.example.org")), QStringLiteral("t.example.org"));
    EXPECT_EQ(SpamTestMessage::hostOf(QString()), QString());
}

TEST_F(SpamTestMessageTest, MarkersAndDesignAttributesAreCleaned)
{
    // Both attribute spellings and quoting styles, an existing marker and four closing body tags
    // in different cases feed each cleaner.
    const QString html = QStringLiteral("<p DESIGNTIMESP=\"-1\" designtimesp='-1'>a<READCOUNTER></p></HTML></Body>"
                                        "</body></BODY></bOdY>");
    // With false the existing marker is removed and nothing else changes, the design attributes
    // included.
    EXPECT_EQ(SpamTestMessage::InserisciTag_READCOUNTER(html, false),
              QStringLiteral("<p DESIGNTIMESP=\"-1\" designtimesp='-1'>a</p></HTML></Body></body></BODY></bOdY>"));
    // With true the result must hold three markers in all for the four mixed-case closing tags.
    EXPECT_EQ(SpamTestMessage::InserisciTag_READCOUNTER(html, true).count(QStringLiteral("<READCOUNTER>")), 3);
    // DESIGNTIMESP goes whatever its case or quotes, leaving the spaces that stood before it,
    // hence <p  >.
    EXPECT_EQ(SpamTestMessage::EliminaTag_DESIGNTIMESP(html),
              QStringLiteral("<p  >a<READCOUNTER></p></HTML></Body></body></BODY></bOdY>"));
    // With false nothing is replaced, the marker included.
    EXPECT_EQ(SpamTestMessage::SostituisciTag_READCOUNTER(html, false, QStringLiteral("h")), html);
}

TEST_F(SpamTestMessageTest, AMessageThatCannotBeComposedIsNeverWritten)
{
    // An attachment that went away after it was listed.
    const QString gone = pictures + QStringLiteral("gone.pdf");
    writeBytes(gone, QByteArrayLiteral("x"));
    writeCopy(Body, QStringLiteral("NR"), {gone});
    // The copy embedded it; the test takes the attachment from the copy, so remove it there too.
    QString copyText = platform::TextFile::read(folder + QStringLiteral("tmp.pmz")).text;
    // Confirms the attachment was embedded in the copy before it is cut out.
    const qsizetype from = copyText.indexOf(QStringLiteral("[<INI-FILE:"));
    ASSERT_GE(from, 0);
    // Keeps the text up to and including [<INI-OBJECT>], whose 14 characters the +14 covers, and
    // resumes at [<END-OBJECT>], so what lay between the two markers is dropped.
    copyText = copyText.left(copyText.indexOf(QStringLiteral("[<INI-OBJECT>]")) + 14) + QStringLiteral("\r\n") +
               copyText.mid(copyText.indexOf(QStringLiteral("[<END-OBJECT>]")));
    ASSERT_TRUE(platform::TextFile::writeUtf16(folder + QStringLiteral("tmp.pmz"), copyText));
    // With the source deleted too, the attachment can be found nowhere when the build runs.
    QFile::remove(gone);
    // A stale in.eml that the failing build must remove, so it is not left behind for the checker.
    writeBytes(folder + QStringLiteral("in.eml"), QByteArrayLiteral("old"));

    QString error;
    EXPECT_FALSE(build(SpamTestOptions{}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("gone.pdf"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("in.eml")));
}

TEST_F(SpamTestMessageTest, CounterWithoutTrackingServerIsRefused)
{
    writeCopy(Body);
    SpamTestOptions o;
    // readCounter without a counterHost gives the image no host to point at, so the build must
    // fail before writing in.eml.
    o.readCounter = true;
    QString error;
    EXPECT_FALSE(build(o, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Tracking")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("in.eml")));
}

TEST_F(SpamTestMessageTest, MissingCopyIsAnError)
{
    // tmp.pmz is never written in this test.
    QString error;
    EXPECT_FALSE(build(SpamTestOptions{}, &error));
    EXPECT_FALSE(error.isEmpty());
}
