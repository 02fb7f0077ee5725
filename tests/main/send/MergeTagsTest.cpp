/*
 * Exercises MergeTags, which prepares mail bodies for sending, and SendTexts, the table of
 * built-in user messages. The tests cover the random mailing key, where the read marker goes in
 * the HTML, and the removal of design-time attributes. They also cover the tracking image URL, the
 * one-pass :::name::: merge with its escaping per target, and how language-file assignments
 * replace built-in texts. A local merge built on a regular expression serves as the reference that
 * the real merge must match on tricky runs of colons.
 */
#include "main/send/MergeTags.h"
#include "main/send/SendTexts.h"

#include "tests/support/CaseName.h"

#include <QRegularExpression>
#include <QVariant>

#include <gtest/gtest.h>

TEST(MergeTags, KeyHasThirtyTwoDigitsNeverNine)
{
    // Fifty draws make a stray 9 or a wrong length likely to show up.
    for (int i = 0; i < 50; ++i) {
        const QString k = MergeTags::Crea_KEY_INVIO_RND();
        ASSERT_EQ(k.size(), 32);
        for (const QChar c : k)
            ASSERT_TRUE(c >= u'0' && c <= u'8') << k.toStdString();
    }
    // Two keys in a row must differ; with 9 possible digits in 32 places, a repeat is vanishingly
    // unlikely.
    EXPECT_NE(MergeTags::Crea_KEY_INVIO_RND(), MergeTags::Crea_KEY_INVIO_RND());
}

// One marker case: name labels the test through CaseName, in is the HTML, on turns the marker on,
// and out is the expected result.
struct MarkerCase
{
    const char* name;
    const char* in;
    bool on;
    const char* out;
};

class Marker : public ::testing::TestWithParam<MarkerCase>
{
};

TEST_P(Marker, PlacedBeforeEachClosingBodyTag)
{
    EXPECT_EQ(MergeTags::InserisciTag_READCOUNTER(QString::fromUtf8(GetParam().in), GetParam().on),
              QString::fromUtf8(GetParam().out));
}

// The marker goes before each closing body tag written all lower case, all upper case or with only
// a first capital. A mixed-case tag gets none. A marker already in the text is moved to the
// closing tag, and with on false it is only removed.
INSTANTIATE_TEST_SUITE_P(Cases, Marker,
                         ::testing::Values(MarkerCase{"lower", "<body>x</body>", true, "<body>x<READCOUNTER></body>"},
                                           MarkerCase{"upper", "<BODY>x</BODY>", true, "<BODY>x<READCOUNTER></BODY>"},
                                           MarkerCase{"capital", "x</Body>", true, "x<READCOUNTER></Body>"},
                                           MarkerCase{"mixed", "x</bOdY>", true, "x</bOdY>"},
                                           MarkerCase{"two", "</body></body>", true,
                                                      "<READCOUNTER></body><READCOUNTER></body>"},
                                           MarkerCase{"moved", "<READCOUNTER>a</body>", true, "a<READCOUNTER></body>"},
                                           MarkerCase{"off", "<READCOUNTER>a</body>", false, "a</body>"}),
                         testsupport::CaseName());

TEST(MergeTags, DesignTimeAttributesGoTheBlankStays)
{
    // The attribute is dropped whatever its case, with double, single or no quotes. The blank
    // before it stays, which gives "<p >".
    EXPECT_EQ(MergeTags::EliminaTag_DESIGNTIMESP(
                  QStringLiteral("<p DESIGNTIMESP=\"-1\">a</p><b designtimesp='-1'>b</b><i designtimesp=-1>")),
              QStringLiteral("<p >a</p><b >b</b><i >"));
}

TEST(MergeTags, TrackingImageEncodesItsValues)
{
    // The sender text holds +, & and @, so the test can check that each one is percent-encoded.
    const QString img = MergeTags::trackingImage(QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("0123"),
                                                 QStringLiteral("a+b&c@x.it"), 42, -1);
    EXPECT_TRUE(img.startsWith(
        QStringLiteral("<img height=\"0\" hspace=\"0\" width=\"0\" align=\"absMiddle\" border=\"0\" src=\"")));
    // Inside src the query separators are written as &amp;, the sender becomes a%2Bb%26c%40x.it,
    // and the last id, -1, is printed as it is.
    EXPECT_TRUE(
        img.contains(QStringLiteral("http://127.0.0.1:8080/readcount400.asp?KEY_INVIO_RND=0123&amp;KEY_INVIO_MITT="
                                    "a%2Bb%26c%40x.it&amp;KEY_INVIO_IDINVH=42&amp;KEY_INVIO_IDDESTH=-1\"")))
        << img.toStdString();
    EXPECT_TRUE(img.endsWith(QStringLiteral("style=\"width:0px; height:0px; visibility:hidden; display:none;\" />")));
    // ReadCounter swaps the marker for the image only when its flag is true; false leaves the text
    // untouched.
    EXPECT_EQ(MergeTags::ReadCounter(QStringLiteral("a<READCOUNTER>b"), QStringLiteral("I"), true),
              QStringLiteral("aIb"));
    EXPECT_EQ(MergeTags::ReadCounter(QStringLiteral("a<READCOUNTER>b"), QStringLiteral("I"), false),
              QStringLiteral("a<READCOUNTER>b"));
}

TEST(MergeTags, MergeIsOnePassEscapedAndExactCase)
{
    // The nom value itself contains a tag, to prove that the merge does not rescan what it has
    // inserted.
    QMap<QString, QString> v;
    v.insert(QStringLiteral("nom"), QStringLiteral("<Mario & :::cog:::>"));
    v.insert(QStringLiteral("cog"), QStringLiteral("Rossi"));
    const QString text = QStringLiteral(":::nom::: :::cog::: :::EMAIL::: :::foo::: :::rgs:::");
    // With the Html target the value is escaped (<, & and >) and its inner :::cog::: stays
    // literal. EMAIL stays because tags match case exactly, foo stays because it is no field, and
    // rgs, a field without a value, becomes empty.
    EXPECT_EQ(MergeTags::SostituisciVariabili(text, v, MergeTags::Target::Html),
              QStringLiteral("&lt;Mario &amp; :::cog:::&gt; Rossi :::EMAIL::: :::foo::: "));
    // The Text target makes the same substitutions without any escaping.
    EXPECT_EQ(MergeTags::SostituisciVariabili(text, v, MergeTags::Target::Text),
              QStringLiteral("<Mario & :::cog:::> Rossi :::EMAIL::: :::foo::: "));
    v.insert(QStringLiteral("nom"), QStringLiteral("a\r\nBcc: x@y.it"));
    // With the Header target CR and LF each become a space. So "a\r\nBcc" gives "a  Bcc" with two
    // spaces and no new header line.
    EXPECT_EQ(MergeTags::SostituisciVariabili(QStringLiteral("Hi :::nom:::"), v, MergeTags::Target::Header),
              QStringLiteral("Hi a  Bcc: x@y.it"));
}

namespace {

// The merge as a pattern search states it: every non-overlapping
// ":::name:::" from left to right, replaced when name is a field.
QString mergeByPattern(const QString& text, const QMap<QString, QString>& values)
{
    // Names are letters, digits and underscore. globalMatch resumes after each match, so matches
    // never overlap.
    static const QRegularExpression tag(QStringLiteral(":::([A-Za-z0-9_]+):::"));
    QString out;
    qsizetype last = 0;
    auto it = tag.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // An unknown name is skipped and stays in the text, because last is not moved past it.
        if (!MergeTags::fieldNames().contains(m.captured(1)))
            continue;
        // Copies the text since the last replacement, then the value. A field missing from values
        // gives an empty string.
        out += text.mid(last, m.capturedStart() - last) + values.value(m.captured(1));
        last = m.capturedEnd();
    }
    // The tail after the last replaced tag is copied unchanged.
    return out + text.mid(last);
}

} // namespace

TEST(MergeTags, TagsAreFoundAsThePatternFindsThem)
{
    QMap<QString, QString> v;
    v.insert(QStringLiteral("nom"), QStringLiteral("Anna"));
    v.insert(QStringLiteral("cog"), QStringLiteral("Neri"));
    // Each input probes how colons pair up. In "::::nom:::" no match can start at the first colon,
    // so the match starts at the second and the result is ":Anna". In ":::foo:::nom:::" the
    // skipped tag :::foo::: uses up the colons that nom would need, so nothing is merged.
    for (const char* text :
         {"::::nom:::", ":::foo:::nom:::", ":::nom::::::cog:::", ":::nom:::cog:::", ":::nom",
          "::: nom :::", ":::nom:::x:::cog:::", "::::::nom::::::", ":::campo1::::::data1:::", ":::NOM:::", ":::n-om:::",
          "a:::nom:::b:::::cog::::c", ":::", "", "no tags here", ":::nom:::"}) {
        const QString t = QString::fromLatin1(text);
        // Every input is compared with the reference under the Text target, so escaping cannot
        // cause a difference.
        EXPECT_EQ(MergeTags::SostituisciVariabili(t, v, MergeTags::Target::Text), mergeByPattern(t, v)) << text;
    }
}

TEST(MergeTags, ValuesAreTrimmedAndNullIsEmpty)
{
    // Leading and trailing blanks are cut, and a null QVariant gives an empty string.
    EXPECT_EQ(MergeTags::mergeValue(QStringLiteral("nom"), QVariant(QStringLiteral("  Anna "))),
              QStringLiteral("Anna"));
    EXPECT_EQ(MergeTags::mergeValue(QStringLiteral("nom"), QVariant()), QString());
    // Pins the field list at 28 names.
    EXPECT_EQ(MergeTags::fieldNames().size(), 28);
}

TEST(SendTexts, LanguageFileTextsReplaceTheBuiltInOnes)
{
    // Starts from the built-in texts, because another test may have changed the shared table.
    SendTexts::restoreBuiltIn();
    EXPECT_TRUE(SendTexts::text("NoRecipient").contains(QStringLiteral("select"), Qt::CaseInsensitive));
    // assign accepts a key only with the SendTexts. prefix and a known name. It returns false for
    // an unknown name or for another prefix.
    EXPECT_TRUE(SendTexts::assign(QStringLiteral("SendTexts.NoRecipient"), QStringLiteral("Niente")));
    EXPECT_FALSE(SendTexts::assign(QStringLiteral("SendTexts.Unknown"), QStringLiteral("x")));
    EXPECT_FALSE(SendTexts::assign(QStringLiteral("bVAR.NoRecipient"), QStringLiteral("x")));
    EXPECT_EQ(SendTexts::text("NoRecipient"), QStringLiteral("Niente"));
    // Restores the built-in texts so that later tests see the defaults.
    SendTexts::restoreBuiltIn();
}
