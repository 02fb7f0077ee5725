// Word documents and mail messages turned into pages.
#include "editor/DocumentImport.h"
#include "editor/EmlToHtml.h"
#include "editor/HtmlFileText.h"
#include "platform/AppSettings.h"
#include "platform/ProcessLauncher.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/fixtures/FakeProcessLauncher.h"
#include "tests/support/CaseName.h"

#include <QStandardPaths>
#include <QUrl>

using namespace editortest;

namespace {

// The messages are written with LF line ends here; every LF becomes CR LF before the bytes reach
// the converter.
QByteArray crlf(const char* text)
{
    return QByteArray(text).replace("\n", "\r\n");
}

// A related message that wraps an alternative holding plain and HTML parts, plus a picture
// referenced by content id. The HTML part is quoted-printable in Latin-1, so =E8 and =3D must be
// undone and the text decoded by its own charset. The subject is an encoded word that must come
// out decoded.
const char* const HtmlMail = R"(From: Anna <anna@example.org>
To: list@example.org
Subject: =?UTF-8?B?T2ZmZXJ0YSDDoMOo?=
MIME-Version: 1.0
Content-Type: multipart/related; boundary="REL"

--REL
Content-Type: multipart/alternative; boundary="ALT"

--ALT
Content-Type: text/plain; charset=utf-8

Testo semplice
--ALT
Content-Type: text/html; charset=iso-8859-1
Content-Transfer-Encoding: quoted-printable

<html><body><p>Caff=E8 per tutti</p><img src=3D"cid:logo@x"></body></html>
--ALT--
--REL
Content-Type: image/png
Content-Transfer-Encoding: base64
Content-ID: <logo@x>

iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==
--REL--
)";

// A plain-text message whose angle brackets and ampersand must come out escaped in the page.
const char* const PlainMail = R"(From: b@example.org
To: c@example.org
Subject: Plain
Content-Type: text/plain; charset=utf-8

Riga 1 <non un tag>
Riga & 2
)";

} // namespace

TEST(EmlToHtml, HtmlPartWithItsEmbeddedPicture)
{
    const QString folder = scratch(QStringLiteral("work/"));
    QDir().mkpath(folder);
    const EmlToHtml::Result r = EmlToHtml::convert(crlf(HtmlMail), folder);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.subject, QStringLiteral("Offerta àè"));
    EXPECT_TRUE(r.html.contains(QStringLiteral("Caffè per tutti"))) << r.html.toStdString();
    EXPECT_EQ(r.pictures, 1);
    // Exactly one file is saved for the picture, and the page must point at it by its bare file
    // name, with no cid: reference left.
    EXPECT_FALSE(r.html.contains(QStringLiteral("cid:")));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(r.html.contains(QStringLiteral("src=\"%1\"").arg(files.first()))) << r.html.toStdString();
    // The saved file must hold the decoded bytes, checked by the PNG signature rather than the
    // base64 text.
    EXPECT_TRUE(readBytes(folder + files.first()).startsWith("\x89PNG"));
}

TEST(EmlToHtml, PlainTextIsEscaped)
{
    const QString folder = scratch(QStringLiteral("work/"));
    QDir().mkpath(folder);
    const EmlToHtml::Result r = EmlToHtml::convert(crlf(PlainMail), folder);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // After escaping, each line end of the plain text becomes <br>.
    EXPECT_TRUE(r.html.contains(QStringLiteral("Riga 1 &lt;non un tag&gt;<br>")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("Riga &amp; 2")));
}

TEST(DocumentImport, OutlookEmlBecomesOutlookHtmlInTheWorkFolder)
{
    const QString work = scratch(QStringLiteral("work/"));
    QDir().mkpath(work);
    const QString eml = scratch(QStringLiteral("in/mail.eml"));
    writeBytes(eml, crlf(HtmlMail));
    testsupport::FakeProcessLauncher launcher;
    // An .eml file is converted without any external program: the launcher must record no calls,
    // and the page lands as OUTLOOK.HTML in the work folder.
    const DocumentImport::Result r = DocumentImport::convertOutlook(eml, work, launcher);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.page, work + QStringLiteral("OUTLOOK.HTML"));
    EXPECT_TRUE(launcher.calls().isEmpty());
    QString text;
    ASSERT_TRUE(HtmlFileText::read(r.page, &text));
    EXPECT_TRUE(text.contains(QStringLiteral("Caffè per tutti")));
}

TEST(DocumentImport, OutlookMsgGoesThroughMsgconvertWithArguments)
{
    const QString work = scratch(QStringLiteral("work/"));
    QDir().mkpath(work);
    const QString msg = scratch(QStringLiteral("in/My Mail.MSG"));
    writeBytes(msg, "not really a msg");
    testsupport::FakeProcessLauncher launcher;
    launcher.exitCode = 0; // ...but it writes nothing
    // The .msg file is staged as message.msg in the work folder and handed to msgconvert with
    // --outfile message.eml. The fake exits 0 but writes nothing, so the result must fail and name
    // the original file. The timeout passed in must reach the launcher unchanged.
    DocumentImport::Result r = DocumentImport::convertOutlook(msg, work, launcher, 5000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("My Mail.MSG"))) << r.error.toStdString();
    ASSERT_EQ(launcher.calls().size(), 1);
    const auto call = launcher.calls().first();
    EXPECT_EQ(call.args, (QStringList{QStringLiteral("--outfile"), work + QStringLiteral("message.eml"),
                                      work + QStringLiteral("message.msg")}));
    EXPECT_EQ(call.timeoutMs, 5000);

    // The second run makes the launcher itself fail. Its error text must pass through unchanged,
    // and the staged message.msg must be removed even on failure.
    launcher.exitCode = -1;
    launcher.runError = QStringLiteral("msgconvert did not finish within 5000 ms and was stopped");
    r = DocumentImport::convertOutlook(msg, work, launcher, 5000);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, launcher.runError);
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("message.msg"))); // the copy is cleaned away
}

TEST(DocumentImport, MissingConverterIsReported)
{
    // The converter path comes from the Import/Soffice setting. A path that does not exist must
    // give an error naming it and no WORD.HTML. The setting is removed at the end so later tests
    // find it unset.
    platform::AppSettings::setValue(QStringLiteral("Import/Soffice"), QStringLiteral("/no/such/soffice"));
    const QString work = scratch(QStringLiteral("work/"));
    QDir().mkpath(work);
    const QString doc = scratch(QStringLiteral("in/a.docx"));
    writeBytes(doc, "x");
    platform::ProcessLauncher launcher;
    const DocumentImport::Result r =
        DocumentImport::convertWord(doc, work, scratch(QStringLiteral("profile")), launcher, 10000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("/no/such/soffice"))) << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("WORD.HTML")));
    platform::AppSettings::remove(QStringLiteral("Import/Soffice"));
}

// Documents made by LibreOffice itself, then imported.
class WordImport : public ::testing::TestWithParam<const char*>
{
};

TEST_P(WordImport, DocumentMadeByLibreOfficeBecomesAPage)
{
    // Needs soffice on the path and uses it twice: once to make a docx or odt from a small HTML
    // letter, and once, through convertWord, to turn that document back into a page. The profile
    // folder is passed as UserInstallation, and both runs share it.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice is needed (scripts/install-deps.sh)";
    const QString format = QString::fromLatin1(GetParam());
    const QString in = scratch(QStringLiteral("make/letter.html"));
    writeBytes(in, "<html><head><meta charset=\"utf-8\"></head><body><h1>Lettera di prova</h1>"
                   "<p>Un paragrafo con <b>grassetto</b> e accenti: \xc3\xa0\xc3\xa8.</p></body></html>");
    const QString profile = scratch(QStringLiteral("profile"));
    platform::ProcessLauncher launcher;
    QString error;
    const int made =
        launcher.runAndWait(soffice,
                            {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                             QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                             format == QLatin1String("docx") ? QStringLiteral("docx:MS Word 2007 XML") : format,
                             QStringLiteral("--outdir"), QFileInfo(in).absolutePath(), in},
                            180000, nullptr, &error);
    // The document is written next to the input, named letter with the format as its extension.
    const QString document = QFileInfo(in).absolutePath() + QStringLiteral("/letter.") + format;
    ASSERT_EQ(made, 0) << error.toStdString();
    ASSERT_TRUE(QFileInfo(document).isFile());

    const QString work = scratch(QStringLiteral("work/"));
    QDir().mkpath(work);
    const DocumentImport::Result r = DocumentImport::convertWord(document, work, profile, launcher, 180000);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.page, work + QStringLiteral("WORD.HTML"));
    QString text;
    ASSERT_TRUE(HtmlFileText::read(r.page, &text));
    EXPECT_TRUE(text.contains(QStringLiteral("Lettera di prova")));
    EXPECT_TRUE(text.contains(QStringLiteral("accenti: àè"))) << text.toStdString();
    // convertWord works on a copy staged in the work folder and removes it afterwards, while the
    // source document stays.
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("document.") + format)); // the staged copy is gone
    EXPECT_TRUE(QFileInfo::exists(document));
}

INSTANTIATE_TEST_SUITE_P(Formats, WordImport, ::testing::Values("docx", "odt"));

struct CharsetCase
{
    const char* name;
    QByteArray bytes;
    const char* text;
};

class HtmlCharsets : public ::testing::TestWithParam<CharsetCase>
{
};

TEST_P(HtmlCharsets, DecodedAsTheBrowserWould)
{
    EXPECT_EQ(HtmlFileText::decode(GetParam().bytes), QString::fromUtf8(GetParam().text));
}

// The cases cover a UTF-8 byte order mark, a charset declared in a meta tag in either form,
// undeclared but valid UTF-8, and otherwise the Windows single-byte code page, where 0x80 reads as
// the euro sign.
INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlCharsets,
    ::testing::Values(CharsetCase{"utf8Bom", QByteArray("\xEF\xBB\xBF<p>\xC3\xA8</p>"), "<p>è</p>"},
                      CharsetCase{"declaredLatin1", QByteArray("<meta charset=\"iso-8859-1\"><p>\xE8</p>"),
                                  "<meta charset=\"iso-8859-1\"><p>è</p>"},
                      CharsetCase{
                          "declaredUtf8",
                          QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\xC3\xA8"),
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">è"},
                      CharsetCase{"undeclaredUtf8", QByteArray("<p>\xC3\xA8</p>"), "<p>è</p>"},
                      CharsetCase{"undeclaredAnsi", QByteArray("<p>\x80 \xE8</p>"), "<p>€ è</p>"}),
    [](const ::testing::TestParamInfo<CharsetCase>& p) { return std::string(p.param.name); });

// The design view hands its page back with bare LF line ends; the message
// stores CR LF. Every kind of line end becomes exactly one CR LF.
struct LineEndCase
{
    const char* name;
    const char* text;
    const char* expected;
};

class HtmlLineEnds : public ::testing::TestWithParam<LineEndCase>
{
};

TEST_P(HtmlLineEnds, EveryLineEndBecomesOneCrLf)
{
    EXPECT_EQ(HtmlFileText::withCrLf(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().expected));
}

// Each CR, LF or CR LF counts as one line end, so LF CR gives two and CR CR gives two. An existing
// CR LF is kept as it is, never doubled.
INSTANTIATE_TEST_SUITE_P(
    Texts, HtmlLineEnds,
    ::testing::Values(LineEndCase{"empty", "", ""}, LineEndCase{"noLineEnd", "<p>è</p>", "<p>è</p>"},
                      LineEndCase{"lfOnly", "<html>\n<body>\n</body></html>", "<html>\r\n<body>\r\n</body></html>"},
                      LineEndCase{"lfAtBothEnds", "\n<p>x</p>\n", "\r\n<p>x</p>\r\n"},
                      LineEndCase{"blankLines", "a\n\n\nb", "a\r\n\r\n\r\nb"},
                      LineEndCase{"crLfKept", "a\r\nb\r\n", "a\r\nb\r\n"},
                      LineEndCase{"loneCr", "a\rb\r", "a\r\nb\r\n"},
                      LineEndCase{"lfCrIsTwoLineEnds", "a\n\rb", "a\r\n\r\nb"},
                      LineEndCase{"mixed", "\ra\nb\r\nc\r\rd\n", "\r\na\r\nb\r\nc\r\n\r\nd\r\n"},
                      LineEndCase{"crAfterManyLfs", "a\nb\nc\nd\re", "a\r\nb\r\nc\r\nd\r\ne"}),
    testsupport::CaseName());

TEST(HtmlLineEnds, AWholeDocumentKeepsEveryCharacter)
{
    // Long enough that the copy goes in many blocks, with characters beyond
    // Latin-1 on either side of the line ends.
    QString lf, expected;
    for (int i = 0; i < 20000; ++i) {
        const QString line = QStringLiteral("<p>Riga %1 àè ☃ 𝄞</p>").arg(i);
        lf += line + u'\n';
        expected += line + QStringLiteral("\r\n");
    }
    lf += QStringLiteral("</html>");
    expected += QStringLiteral("</html>");
    // Comparing the whole string catches any character lost, doubled or split where one block of
    // the copy meets the next.
    EXPECT_EQ(HtmlFileText::withCrLf(lf), expected);
}
