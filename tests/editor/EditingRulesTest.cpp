// Rules of the editing commands that need no window: colour codes, attribute
// lists and their write-back, merge tags and fragments, unsubscribe links,
// the background sound element, page properties, the tag path.
#include "editor/AttributeItems.h"
#include "editor/ColourCodes.h"
#include "editor/DesignState.h"
#include "editor/InsertionHtml.h"
#include "editor/PageProperties.h"
#include "editor/SoundChoice.h"
#include "editor/TagPath.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- colour codes

struct HtmlColourCase
{
    const char* name;
    const char* text;
    // Expected packed value, with red in the lowest byte: "#FF0000" gives 255 and "#0000FF" gives
    // 16711680 (0xFF0000).
    int colour;
    // Expected value of the ok out-parameter; every case that expects false also expects colour 0.
    bool isColour;
};

class HtmlToRgb : public ::testing::TestWithParam<HtmlColourCase>
{
};

TEST_P(HtmlToRgb, ReadsTheColour)
{
    const HtmlColourCase& c = GetParam();
    // Starting at false means the true cases prove that HTMLtoRGB sets the flag itself.
    bool ok = false;
    EXPECT_EQ(ColourCodes::HTMLtoRGB(QString::fromUtf8(c.text), &ok), c.colour);
    EXPECT_EQ(ok, c.isColour);
}

// Inputs cover hex with and without a hash, lower case, the three-digit short form, colour names,
// the rgb() and rgba() text a browser reports, surrounding blanks and repeated hashes. Example:
// "#123456" reads as red 0x12, green 0x34, blue 0x56 and packs as 0x563412 = 5649426. "rgb(86, 52,
// 18)" puts red 86 = 0x56 in the low byte, giving 0x123456.
INSTANTIATE_TEST_SUITE_P(
    Codes, HtmlToRgb,
    ::testing::Values(
        HtmlColourCase{"Red", "#FF0000", 255, true}, HtmlColourCase{"Green", "#00FF00", 65280, true},
        HtmlColourCase{"GreenLower", "#00ff00", 65280, true}, HtmlColourCase{"Blue", "#0000FF", 16711680, true},
        HtmlColourCase{"Mixed", "#123456", 5649426, true}, HtmlColourCase{"White", "#FFFFFF", 16777215, true},
        // Short form: white, not the old misreading 1048575.
        HtmlColourCase{"ShortWhite", "#FFF", 16777215, true}, HtmlColourCase{"ShortRed", "#f00", 255, true},
        HtmlColourCase{"Empty", "", 0, false}, HtmlColourCase{"NameRed", "red", 255, true},
        HtmlColourCase{"NameUpper", "Navy", 0x800000, true}, HtmlColourCase{"NameWhite", "white", 16777215, true},
        HtmlColourCase{"NotAColour", "nonsense", 0, false}, HtmlColourCase{"ChromiumRgb", "rgb(255, 0, 0)", 255, true},
        HtmlColourCase{"ChromiumRgbMixed", "rgb(86, 52, 18)", 0x123456, true},
        HtmlColourCase{"ChromiumRgba", "rgba(0, 0, 255, 0.5)", 16711680, true},
        HtmlColourCase{"Blanks", "  #00FF00  ", 65280, true}, HtmlColourCase{"ManyHashes", "##ff0000", 255, true},
        HtmlColourCase{"SevenDigits", "#1234567", 6763538, true}, HtmlColourCase{"NoHash", "FF0000", 255, true},
        HtmlColourCase{"BadDigit", "#GG0000", 0, false}),
    testsupport::CaseName());

struct RgbCase
{
    const char* name;
    // Input packed value; only its low 24 bits appear in the expected text.
    int colour;
    const char* text;
};

class RgbToHtml : public ::testing::TestWithParam<RgbCase>
{
};

TEST_P(RgbToHtml, WritesSixUpperCaseDigits)
{
    // RGBtoHTML writes "#" and then red, green and blue as two upper-case hex digits each.
    EXPECT_EQ(ColourCodes::RGBtoHTML(GetParam().colour), QString::fromLatin1(GetParam().text));
}

// The last two cases show that bits above the low 24 are dropped. -1 keeps 0xFFFFFF and becomes
// white. 0x80000005 keeps 0x000005, which is red 5, giving "#050000".
INSTANTIATE_TEST_SUITE_P(Codes, RgbToHtml,
                         ::testing::Values(RgbCase{"Black", 0, "#000000"}, RgbCase{"Red", 255, "#FF0000"},
                                           RgbCase{"Green", 65280, "#00FF00"}, RgbCase{"Blue", 16711680, "#0000FF"},
                                           RgbCase{"Mixed", 5649426, "#123456"}, RgbCase{"White", 16777215, "#FFFFFF"},
                                           RgbCase{"MinusOne", -1, "#FFFFFF"},
                                           RgbCase{"SystemColour", int(0x80000005u), "#050000"}),
                         testsupport::CaseName());

TEST(ColourCodes, EveryColourComesBackThroughItsText)
{
    // Stepping by 0x010305 changes all three bytes on each pass, so about 250 samples span the
    // range; the first mismatch stops the test and prints n.
    for (int n = 0; n <= 0xFFFFFF; n += 0x010305)
        ASSERT_EQ(ColourCodes::HTMLtoRGB(ColourCodes::RGBtoHTML(n)), n) << n;
    // The loop stops at 253 × 0x010305 = 16776177 and never reaches 0xFFFFFF, so white is checked
    // on its own.
    EXPECT_EQ(ColourCodes::HTMLtoRGB(ColourCodes::RGBtoHTML(0xFFFFFF)), 0xFFFFFF);
}

struct TripleCase
{
    const char* name;
    // Three numbers separated by ';'.
    const char* text;
    bool ok;
    // Expected colour as RGBtoHTML writes it; empty for the failing cases.
    const char* html;
};

class ColourTriple : public ::testing::TestWithParam<TripleCase>
{
};

TEST_P(ColourTriple, ReadsRedGreenBlue)
{
    int colour = -1;
    QString error;
    // fromTriple returns success and reports the colour and any error through its pointers.
    EXPECT_EQ(ColourCodes::fromTriple(QString::fromLatin1(GetParam().text), &colour, &error), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(ColourCodes::RGBtoHTML(colour), QString::fromLatin1(GetParam().html));
    } else {
        // A rejected triple must explain itself through the error text.
        EXPECT_FALSE(error.isEmpty());
    }
}

// Only the number of parts decides failure. 300 is held to 255, 127.6 rounds to 128 (0x80), and a
// part that is not a number counts as 0. Fewer than three parts fail.
INSTANTIATE_TEST_SUITE_P(Edits, ColourTriple,
                         ::testing::Values(TripleCase{"Plain", "255;0;0", true, "#FF0000"},
                                           TripleCase{"Blanks", "255; 0; 0", true, "#FF0000"},
                                           TripleCase{"AboveRange", "300;0;0", true, "#FF0000"},
                                           TripleCase{"Rounded", "0;127.6;0", true, "#008000"},
                                           TripleCase{"NoNumber", "x;1;2", true, "#000102"},
                                           TripleCase{"OnePart", "12", false, ""},
                                           TripleCase{"TwoParts", "12;13", false, ""}),
                         testsupport::CaseName());

// ---------------------------------------------------------------- attribute lists

DesignElement element(const char* type, const char* tag, QVariantMap attributes = {})
{
    // Builds the smallest DesignElement the AttributeItems functions read: selection type, tag and
    // attribute map. id and title stay empty unless a test sets them.
    DesignElement e;
    e.selectionType = QString::fromLatin1(type);
    e.tag = QString::fromLatin1(tag);
    e.attributes = std::move(attributes);
    return e;
}

struct ListCase
{
    const char* name;
    const char* type;
    const char* tag;
    // When true, the test adds a color attribute; this decides whether inline tags such as STRONG
    // and LI list a Color item.
    bool colourAttribute;
    // Expected category caption: the tag, or "None" when the element gets no list.
    const char* caption;
    const char* items; // captions joined by "|"
};

class AttributeList : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(AttributeList, ListsTheItemsOfTheTag)
{
    const ListCase& c = GetParam();
    QVariantMap attrs;
    if (c.colourAttribute)
        attrs.insert(QStringLiteral("color"), QStringLiteral("#00FF00"));
    // items chooses the list from the selection type and the tag together.
    const AttributeItems::Category category = AttributeItems::items(element(c.type, c.tag, attrs));
    EXPECT_EQ(category.caption, QString::fromLatin1(c.caption));
    QStringList captions;
    for (const AttributeItems::Item& i : category.items)
        captions << i.caption;
    // Joining the ordered captions into one string means a missing, extra or moved item fails the
    // case.
    EXPECT_EQ(captions.join(u'|'), QString::fromLatin1(c.items));
    // Each non-empty list must start with id and then class, with class offered as a drop-down.
    if (!category.items.isEmpty()) {
        EXPECT_EQ(category.items.at(0).tag, QStringLiteral("id"));
        EXPECT_EQ(category.items.at(1).tag, QStringLiteral("class"));
        EXPECT_TRUE(category.items.at(1).dropDown);
    }
    // The picture item stands third for IMG, TABLE, TD and BODY, with its two buttons.
    const bool picture =
        QStringList{QStringLiteral("IMG"), QStringLiteral("TABLE"), QStringLiteral("TD"), QStringLiteral("BODY")}
            .contains(QString::fromLatin1(c.caption));
    if (picture && category.items.size() >= 3) {
        EXPECT_TRUE(category.items.at(2).imageButtons);
    }
    // Every other position, and every position for tags without a picture item, must have no image
    // buttons.
    for (int i = 0; i < category.items.size(); ++i) {
        if (i != 2 || !picture) {
            EXPECT_FALSE(category.items.at(i).imageButtons) << i;
        }
    }
}

// Selection type matters. H1 selected as Text gets the caption H1 with no items, while a caret
// ("None") in H1, INPUT or TEXTAREA gets "None". HR lists nothing. STRONG and LI list Color when a
// color attribute is present, while B, EM, U and OL without one do not. FONT lists Color with no
// attribute at all.
INSTANTIATE_TEST_SUITE_P(
    Tags, AttributeList,
    ::testing::Values(
        ListCase{"Image", "Control", "IMG", false, "IMG",
                 "ID|Class|Image|Width|Height|Hor. space|Ver. space|Border|Align|Title|Alt"},
        ListCase{"Table", "Control", "TABLE", false, "TABLE",
                 "ID|Class|BG Image|BG color|Width|Height|Hor. align|Ver. align|Border|Border Color|Title"},
        ListCase{"Input", "Control", "INPUT", false, "INPUT",
                 "ID|Class|Name|Value|Size|Max length|Align|Src|Disabled|Checked"},
        ListCase{"TextArea", "Control", "TEXTAREA", false, "TEXTAREA", "ID|Class|Name|Value|Cols|Rows|Disabled"},
        ListCase{"Select", "Control", "SELECT", false, "SELECT", "ID|Class|Name|Value|Size|Disabled"},
        ListCase{"Rule", "Control", "HR", false, "HR", ""},
        ListCase{"Cell", "None", "TD", false, "TD",
                 "ID|Class|BG Image|BG color|Width|Height|Hor. align|Ver. align|Border|Border Color|Title"},
        ListCase{"Body", "None", "BODY", false, "BODY",
                 "ID|Class|BG Image|BG color|BG properties|Text color|Link color|Active link|Visited link|"
                 "Left margin|Right margin|Top margin|Bottom margin|Margin width|Margin height"},
        ListCase{"Paragraph", "None", "P", false, "P", "ID|Class|Align|Title"},
        ListCase{"Div", "Text", "DIV", false, "DIV", "ID|Class|Align|Title"},
        ListCase{"Center", "None", "CENTER", false, "CENTER", "ID|Class|Align|Title"},
        ListCase{"Link", "None", "A", false, "A", "ID|Class|Link|Target|Title|Name"},
        ListCase{"Span", "None", "SPAN", false, "SPAN", "ID|Class|Title"},
        ListCase{"Font", "None", "FONT", false, "FONT", "ID|Class|Color|Size|Pointsize|Title"},
        ListCase{"BoldPlain", "None", "B", false, "B", "ID|Class|Size|Pointsize|Title"},
        ListCase{"StrongColoured", "None", "STRONG", true, "STRONG", "ID|Class|Color|Size|Pointsize|Title"},
        ListCase{"Em", "Text", "EM", false, "EM", "ID|Class|Size|Pointsize|Title"},
        ListCase{"Underline", "None", "U", false, "U", "ID|Class|Size|Pointsize|Title"},
        ListCase{"ListItem", "None", "LI", true, "LI", "ID|Class|Color|Size|Pointsize|Title"},
        ListCase{"OrderedList", "None", "OL", false, "OL", "ID|Class|Size|Pointsize|Title"},
        ListCase{"HeadingSelected", "Text", "H1", false, "H1", ""},
        ListCase{"HeadingCaret", "None", "H1", false, "None", ""},
        ListCase{"CaretInInput", "None", "INPUT", false, "None", ""},
        ListCase{"CaretInTextArea", "None", "TEXTAREA", false, "None", ""},
        ListCase{"NoElement", "None", "", false, "None", ""}),
    testsupport::CaseName());

TEST(AttributeList, ReadsValuesByTheirSource)
{
    DesignElement e = element(
        "Control", "IMG",
        {{QStringLiteral("src"), QStringLiteral("logo.png")}, {QStringLiteral("width"), QStringLiteral("120")}});
    // id and title sit in their own fields, not in the attribute map, and items reads them from
    // there.
    e.id = QStringLiteral("pic");
    e.title = QStringLiteral("Logo");
    const AttributeItems::Category c = AttributeItems::items(e);
    // Eleven items, matching the IMG caption list of the table above.
    ASSERT_EQ(c.items.size(), 11);
    EXPECT_EQ(c.items.at(0).value.toString(), QStringLiteral("pic"));
    EXPECT_EQ(c.items.at(2).value.toString(), QStringLiteral("logo.png"));
    EXPECT_EQ(c.items.at(3).value.toString(), QStringLiteral("120"));
    // An attribute the element lacks gives an invalid QVariant rather than an empty string.
    EXPECT_FALSE(c.items.at(4).value.isValid()); // no height attribute
    // Item 8 is Align, which offers nine choices.
    EXPECT_EQ(c.items.at(8).choices.size(), 9);
    EXPECT_EQ(c.items.at(9).value.toString(), QStringLiteral("Logo"));

    // Colour items hold the packed number. "#FFF" reads through the short form as 0xFFFFFF, and
    // the name "red" reads as 255.
    const AttributeItems::Category cell = AttributeItems::items(element(
        "None", "TD",
        {{QStringLiteral("bgcolor"), QStringLiteral("#FFF")}, {QStringLiteral("bordercolor"), QStringLiteral("red")}}));
    EXPECT_EQ(cell.items.at(3).kind, AttributeItems::Kind::Colour);
    EXPECT_EQ(cell.items.at(3).value.toInt(), 0xFFFFFF);
    EXPECT_EQ(cell.items.at(9).value.toInt(), 255);
    // The TD horizontal align offers justify after center, left and right; the TABLE one does not.
    EXPECT_EQ(cell.items.at(6).choices, QStringList({QStringLiteral("center"), QStringLiteral("left"),
                                                     QStringLiteral("right"), QStringLiteral("justify")}));
    const AttributeItems::Category table = AttributeItems::items(element("Control", "TABLE"));
    EXPECT_FALSE(table.items.at(6).choices.contains(QStringLiteral("justify")));
}

struct WriteCase
{
    const char* name;
    const char* type;
    const char* tag;
    const char* item;
    // The text exactly as the user typed it.
    const char* value;
    // Expected return of write; when it is false, the case stops there.
    bool ok;
    AttributeItems::Write::What what;
    const char* written; // the name the write uses
    // Expected value; the QVariant type matters, since property writes carry an int or a bool.
    QVariant writtenValue;
    // Whether the old value must be removed before writing; only the IMG src case expects this.
    bool clearFirst;
};

class AttributeWrite : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(AttributeWrite, WritesTheEditBack)
{
    const WriteCase& c = GetParam();
    AttributeItems::Write w;
    QString error;
    const bool ok = AttributeItems::write(element(c.type, c.tag), QString::fromLatin1(c.item),
                                          QString::fromLatin1(c.value), &w, &error);
    // The error text is printed when the result differs.
    ASSERT_EQ(ok, c.ok) << error.toStdString();
    if (!ok)
        return;
    EXPECT_EQ(w.what, c.what);
    // Id and Title writes carry no name, so the name is checked only for attribute and property
    // writes.
    if (c.what == AttributeItems::Write::Attribute || c.what == AttributeItems::Write::Property) {
        EXPECT_EQ(w.name, QString::fromLatin1(c.written));
    }
    // A Nothing write has no value to compare.
    if (c.what != AttributeItems::Write::Nothing) {
        EXPECT_EQ(w.value, c.writtenValue);
    }
    EXPECT_EQ(w.clearFirst, c.clearFirst);
}

using W = AttributeItems::Write;
// Colour items take an "r;g;b" triple and write the HTML code, under the same range rules as
// fromTriple; a one-part triple makes write fail. Margins pass through unchanged, blanks included.
// INPUT, TEXTAREA and SELECT items become typed properties, and a size that is not a number is
// accepted but writes nothing. A caret in H1 or IMG writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Edits, AttributeWrite,
    ::testing::Values(
        WriteCase{"ImageSourceClearedFirst", "Control", "IMG", "src", "b.png", true, W::Attribute, "src",
                  QStringLiteral("b.png"), true},
        WriteCase{"ImageWidth", "Control", "IMG", "width", "50%", true, W::Attribute, "width", QStringLiteral("50%"),
                  false},
        WriteCase{"ImageId", "Control", "IMG", "id", "x", true, W::Id, "", QStringLiteral("x"), false},
        WriteCase{"EmptiedTitle", "None", "P", "title", "", true, W::Title, "", QStringLiteral(""), false},
        WriteCase{"CellColour", "None", "TD", "bgColor", "255;0;0", true, W::Attribute, "bgColor",
                  QStringLiteral("#FF0000"), false},
        WriteCase{"CellColourBlanks", "None", "TD", "bgColor", "255; 0; 0", true, W::Attribute, "bgColor",
                  QStringLiteral("#FF0000"), false},
        WriteCase{"TableBorderColour", "Control", "TABLE", "borderColor", "300;0;0", true, W::Attribute, "borderColor",
                  QStringLiteral("#FF0000"), false},
        WriteCase{"ColourOnePart", "None", "TD", "bgColor", "12", false, W::Nothing, "", QVariant(), false},
        WriteCase{"BodyText", "None", "BODY", "text", "0;0;255", true, W::Attribute, "text", QStringLiteral("#0000FF"),
                  false},
        WriteCase{"BodyMargin", "None", "BODY", "leftmargin", " 12 ", true, W::Attribute, "leftmargin",
                  QStringLiteral(" 12 "), false},
        WriteCase{"FontColour", "None", "FONT", "color", "0;128;0", true, W::Attribute, "color",
                  QStringLiteral("#008000"), false},
        WriteCase{"InputSize", "Control", "INPUT", "size", "30", true, W::Property, "size", QVariant(30), false},
        WriteCase{"InputSizeNotANumber", "Control", "INPUT", "size", "abc", true, W::Nothing, "", QVariant(), false},
        WriteCase{"TextAreaDisabled", "Control", "TEXTAREA", "disabled", "True", true, W::Property, "disabled",
                  QVariant(true), false},
        WriteCase{"SelectName", "Control", "SELECT", "name", "choice", true, W::Property, "name",
                  QStringLiteral("choice"), false},
        WriteCase{"HeadingNothing", "None", "H1", "id", "x", true, W::Nothing, "", QVariant(), false},
        WriteCase{"CaretInImageNothing", "None", "IMG", "width", "5", true, W::Nothing, "", QVariant(), false}),
    testsupport::CaseName());

TEST(AttributeList, ClassNamesAreTheDotSelectors)
{
    // Only selectors that start with a dot are kept, with the dot removed and the rest left as it
    // is, so ".a, .b" gives "a, .b". "p.note" and "#id" drop out, and duplicates stay in their
    // order.
    EXPECT_EQ(AttributeItems::classNames({QStringLiteral(".Text10"), QStringLiteral(".Text12"),
                                          QStringLiteral("p.note"), QStringLiteral("#id"), QStringLiteral(".a, .b"),
                                          QStringLiteral(".x:hover"), QStringLiteral(".Text10")}),
              QStringList({QStringLiteral("Text10"), QStringLiteral("Text12"), QStringLiteral("a, .b"),
                           QStringLiteral("x:hover"), QStringLiteral("Text10")}));
    EXPECT_TRUE(AttributeItems::classNames({}).isEmpty());
}

TEST(DesignStateReport, ReadsTheReportOfThePage)
{
    // The JSON is the page's report of the selection; the tag arrives in lower case and the
    // attribute keys in upper case.
    const DesignState s = DesignState::fromJson(QStringLiteral(
        R"J({"type":"Control","tag":"img","path":["IMG","TD","TR","TBODY","TABLE","BODY","HTML"],)J"
        R"J("id":"a","className":"c","title":"t","attrs":{"SRC":"x.png","width":"10"},"props":{},)J"
        R"J("cmd":{"bold":true,"italic":false},"enabled":{"cut":true},"fontName":"Verdana","fontSize":"2",)J"
        R"J("foreColor":"rgb(255, 0, 0)"})J"));
    EXPECT_EQ(s.element.selectionType, QStringLiteral("Control"));
    // The tag is upper-cased on reading.
    EXPECT_EQ(s.element.tag, QStringLiteral("IMG"));
    // attribute finds "SRC" when asked for "src", so the lookup ignores case.
    EXPECT_EQ(s.element.attribute(QStringLiteral("src")).toString(), QStringLiteral("x.png"));
    EXPECT_TRUE(s.commandState.value(QStringLiteral("bold")));
    // foreColor keeps the browser's rgb() text, which still reads as red through HTMLtoRGB.
    EXPECT_EQ(ColourCodes::HTMLtoRGB(s.foreColor), 255);
    // The report lists the path innermost first, and path writes it outermost first.
    EXPECT_EQ(TagPath::path(s.path), QStringLiteral("<HTML><BODY><TABLE><TBODY><TR><TD><IMG>"));
}

// ---------------------------------------------------------------- tag path

TEST(TagPathBar, ShowsThePathAndTheInnermostElementApart)
{
    // shown takes the path innermost first and splits it: the innermost tag goes to last, and the
    // rest, outermost first, goes to tags after the "TAG: " prefix.
    const TagPath::Shown cell =
        TagPath::shown({QStringLiteral("TD"), QStringLiteral("TR"), QStringLiteral("TBODY"), QStringLiteral("TABLE"),
                        QStringLiteral("BODY"), QStringLiteral("HTML")});
    EXPECT_EQ(cell.tags, QStringLiteral("TAG: <HTML><BODY><TABLE><TBODY><TR>"));
    EXPECT_EQ(cell.last, QStringLiteral("<TD>"));
    const TagPath::Shown body = TagPath::shown({QStringLiteral("BODY"), QStringLiteral("HTML")});
    EXPECT_EQ(body.tags, QStringLiteral("TAG: <HTML>"));
    EXPECT_EQ(body.last, QStringLiteral("<BODY>"));
    // An empty path leaves only the prefix and a null last.
    const TagPath::Shown none = TagPath::shown({});
    EXPECT_EQ(none.tags, QStringLiteral("TAG: "));
    EXPECT_EQ(none.last, QString());
    // Twenty levels: the caret element and its 15 nearest ancestors.
    QStringList deep;
    // Eighteen DIVs under BODY and HTML make twenty levels, so the sixteen levels kept are all
    // DIVs.
    for (int i = 0; i < 18; ++i)
        deep << QStringLiteral("DIV");
    deep << QStringLiteral("BODY") << QStringLiteral("HTML");
    const QString path = TagPath::path(deep);
    EXPECT_EQ(path.count(QStringLiteral("<DIV>")), 16);
    EXPECT_FALSE(path.contains(QStringLiteral("<HTML>")));
    // CleanCrLf drops carriage returns and line feeds without putting a space in their place.
    EXPECT_EQ(TagPath::CleanCrLf(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("abcd"));
    // Text with no <...> element gives a null string.
    EXPECT_EQ(TagPath::GetLastElement(QStringLiteral("no element")), QString());
}

// ---------------------------------------------------------------- insertion

struct MergeCase
{
    const char* name;
    const char* id;
    // Expected tag; empty for an id that is not a merge command.
    const char* tag;
};

class MergeTag : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(MergeTag, IsTheFieldBetweenThreeColons)
{
    // The tag is the part after "cmdVar", lower-cased and set between ":::" pairs, so
    // "cmdVarCodFis" gives ":::codfis:::".
    EXPECT_EQ(InsertionHtml::mergeTag(QString::fromLatin1(GetParam().id)), QString::fromLatin1(GetParam().tag));
    // An id is in mergeCommands exactly when it has a non-empty tag.
    EXPECT_EQ(InsertionHtml::mergeCommands().contains(QString::fromLatin1(GetParam().id)), *GetParam().tag != 0);
}

// Only some of the numbered Campo, Data and Ora fields are sampled; the count test below covers
// the rest of the set.
INSTANTIATE_TEST_SUITE_P(
    Fields, MergeTag,
    ::testing::Values(MergeCase{"Rgs", "cmdVarRgs", ":::rgs:::"}, MergeCase{"Piva", "cmdVarPiva", ":::piva:::"},
                      MergeCase{"Cog", "cmdVarCog", ":::cog:::"}, MergeCase{"Nom", "cmdVarNom", ":::nom:::"},
                      MergeCase{"CodFis", "cmdVarCodFis", ":::codfis:::"}, MergeCase{"Ind", "cmdVarInd", ":::ind:::"},
                      MergeCase{"Cap", "cmdVarCap", ":::cap:::"}, MergeCase{"Loc", "cmdVarLoc", ":::loc:::"},
                      MergeCase{"Prov", "cmdVarProv", ":::prov:::"}, MergeCase{"Tel", "cmdVarTel", ":::tel:::"},
                      MergeCase{"Fax", "cmdVarFax", ":::fax:::"}, MergeCase{"Cell", "cmdVarCell", ":::cell:::"},
                      MergeCase{"Email", "cmdVarEmail", ":::email:::"},
                      MergeCase{"Campo1", "cmdVarCampo1", ":::campo1:::"},
                      MergeCase{"Campo5", "cmdVarCampo5", ":::campo5:::"},
                      MergeCase{"Campo9", "cmdVarCampo9", ":::campo9:::"},
                      MergeCase{"Data1", "cmdVarData1", ":::data1:::"},
                      MergeCase{"Data3", "cmdVarData3", ":::data3:::"}, MergeCase{"Ora1", "cmdVarOra1", ":::ora1:::"},
                      MergeCase{"Ora3", "cmdVarOra3", ":::ora3:::"}, MergeCase{"NotAMergeCommand", "cmdBold", ""}),
    testsupport::CaseName());

TEST(MergeTag, TwentyEightCommands)
{
    EXPECT_EQ(InsertionHtml::mergeCommands().size(), 28);
    // removeDuplicates returns how many entries it dropped, so 0 shows that no id repeats.
    EXPECT_EQ(InsertionHtml::mergeCommands().removeDuplicates(), 0);
}

TEST(Fragments, AreTheFixedTexts)
{
    // Each fragment is a fixed string chosen by command id; the table fragment is one row of three
    // cells.
    EXPECT_EQ(InsertionHtml::fragment(QStringLiteral("cmdHR")), QStringLiteral("<hr>"));
    EXPECT_EQ(InsertionHtml::fragment(QStringLiteral("cmdTable")),
              QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"0\"><tr>"
                             "<td>Cella1</td><td>Cella2</td><td>Cella3</td></tr></table>"));
    EXPECT_EQ(InsertionHtml::fragment(QStringLiteral("cmdModuliHidden")),
              QStringLiteral("<input type=\"hidden\" name=\"hiddenField1\">"));
    EXPECT_EQ(InsertionHtml::fragmentCommands().size(), 10);
    // A command with no fragment gives an empty string.
    EXPECT_TRUE(InsertionHtml::fragment(QStringLiteral("cmdBold")).isEmpty());
}

struct LinkCase
{
    const char* name;
    const char* address;
    // Language as the dialog names it.
    const char* language;
    // Expected link; empty for a language that has no text.
    const char* html;
};

class UnsubscribeLink : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(UnsubscribeLink, AsksForRemovalInTheLanguage)
{
    EXPECT_EQ(
        InsertionHtml::unsubscribeLink(QString::fromUtf8(GetParam().address), QString::fromUtf8(GetParam().language)),
        QString::fromUtf8(GetParam().html));
}

// Only English, Italiano and Español have texts, and other languages give an empty string with no
// fallback. The address is percent-encoded: quote, <, >, ?, = and & become %22, %3C, %3E, %3F, %3D
// and %26, while @ stays. "?subject=REMOVE" follows the encoded address.
INSTANTIATE_TEST_SUITE_P(
    Languages, UnsubscribeLink,
    ::testing::Values(
        LinkCase{"English", "remove@example.com", "English",
                 "<a href=\"mailto:remove@example.com?subject=REMOVE\">To unsubscribe click here.</a>"},
        LinkCase{"Italian", "remove@example.com", "Italiano",
                 "<a href=\"mailto:remove@example.com?subject=REMOVE\">Per cancellarti dalla mailing list clicca "
                 "qui.</a>"},
        LinkCase{"Spanish", "remove@example.com", "Español",
                 "<a href=\"mailto:remove@example.com?subject=REMOVE\">Para anular su suscripción, haga clic "
                 "aquí.</a>"},
        LinkCase{"Brazilian", "remove@example.com", "Brasil", ""},
        LinkCase{"Russian", "remove@example.com", "Russo", ""},
        // An address cannot end the attribute nor add fields to the link.
        LinkCase{"QuoteInAddress", "a\"><script>@x.com", "English",
                 "<a href=\"mailto:a%22%3E%3Cscript%3E@x.com?subject=REMOVE\">To unsubscribe click here.</a>"},
        LinkCase{"FieldsInAddress", "a@x.com?cc=b@y.com&body=x", "English",
                 "<a href=\"mailto:a@x.com%3Fcc%3Db@y.com%26body%3Dx?subject=REMOVE\">To unsubscribe click here.</a>"}),
    testsupport::CaseName());

TEST(SoundElement, IsBuiltFromTheDialogValues)
{
    EXPECT_EQ(InsertionHtml::soundElement(QStringLiteral("/home/u/music/a b.wav"), false, 3),
              QStringLiteral("&nbsp;<bgsound balance=0 src=\"file:///home/u/music/a%20b.wav\" volume=0 loop=3>"));
    // A quote in the path is percent-encoded, and infinite looping ignores the count.
    EXPECT_EQ(InsertionHtml::soundElement(QStringLiteral("/tmp/x\".mp3"), true, 0),
              QStringLiteral("&nbsp;<bgsound balance=0 src=\"file:///tmp/x%22.mp3\" volume=0 loop=infinite>"));
    // An address that already has a scheme is used as it is.
    EXPECT_EQ(InsertionHtml::soundElement(QStringLiteral("https://example.com/s.mp3"), true, 0),
              QStringLiteral("&nbsp;<bgsound balance=0 src=\"https://example.com/s.mp3\" volume=0 loop=infinite>"));
    // Without a file there is no element, whatever the loop settings.
    EXPECT_TRUE(InsertionHtml::soundElement(QString(), true, 1).isEmpty());
    // escapeAttribute turns &, ", < and > into their entities.
    EXPECT_EQ(InsertionHtml::escapeAttribute(QStringLiteral("a&\"<>b")), QStringLiteral("a&amp;&quot;&lt;&gt;b"));
}

struct CountCase
{
    const char* name;
    // Loop count text as the user typed it.
    const char* text;
    // Text that boundedCount gives back.
    const char* bounded;
    // Whether count accepts the text; the number is compared only when it does.
    bool ok;
    int count;
};

class SoundCount : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(SoundCount, FollowsTheCountRules)
{
    const CountCase& c = GetParam();
    EXPECT_EQ(SoundChoice::boundedCount(QString::fromLatin1(c.text)), QString::fromLatin1(c.bounded));
    // Starting at -99 shows that count writes n for every accepted text, even one in which it
    // finds no number.
    int n = -99;
    EXPECT_EQ(SoundChoice::count(QString::fromLatin1(c.text), &n), c.ok);
    if (c.ok) {
        EXPECT_EQ(n, c.count);
    }
}

// boundedCount turns text that reads below 1, including empty text and letters, into "1", and
// keeps any other text unchanged, even "7x". count reads a leading number, so letters count as 0
// and "7x" as 7. It rounds halves to the even neighbour (2.5 gives 2, 3.5 gives 4) and rejects
// 40000.
INSTANTIATE_TEST_SUITE_P(
    Counts, SoundCount,
    ::testing::Values(CountCase{"Zero", "0", "1", true, 0}, CountCase{"Negative", "-3", "1", true, -3},
                      CountCase{"Empty", "", "1", true, 0}, CountCase{"Letters", "abc", "1", true, 0},
                      CountCase{"LeadingNumber", "7x", "7x", true, 7}, CountCase{"HalfDown", "2.5", "2.5", true, 2},
                      CountCase{"HalfUp", "3.5", "3.5", true, 4}, CountCase{"Overflow", "40000", "40000", false, 0}),
    testsupport::CaseName());

// ---------------------------------------------------------------- page properties

TEST(PagePropertiesDiff, AnUntouchedDialogWritesNothing)
{
    // Page holds the body attributes as text, in whatever form the page reports them.
    PageProperties::Page page;
    page.bgColor = QStringLiteral("#FFF");
    page.fgColor = QStringLiteral("red");
    page.linkColor = QStringLiteral("rgb(0, 0, 238)");
    page.topmargin = QStringLiteral(" 4 ");
    // fromPage turns colour text of any form into packed numbers and trims the margins;
    // leftmargin, which is unset here, shows as "10".
    const PageProperties shown = PageProperties::fromPage(page);
    EXPECT_EQ(shown.leftmargin, QStringLiteral("10"));
    EXPECT_EQ(shown.topmargin, QStringLiteral("4"));
    EXPECT_EQ(shown.bgColor, 0xFFFFFF);
    EXPECT_EQ(shown.fgColor, 255);
    EXPECT_EQ(shown.linkColor, 0xEE0000);
    // Comparing a dialog with itself gives no change, so an untouched dialog writes nothing even
    // though its values no longer match the page's text forms.
    EXPECT_TRUE(PageProperties::changes(shown, shown).isEmpty());

    PageProperties edited = shown;
    edited.leftmargin = QStringLiteral(" 12 ");
    edited.vlinkColor = 0x00FF00;
    edited.marginheight = QString();
    // changes compares field by field and reports only the three edited ones.
    const QVector<PageProperties::Change> changes = PageProperties::changes(shown, edited);
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes.at(0).name, QStringLiteral("leftmargin"));
    // Margin values are trimmed before they are written.
    EXPECT_EQ(changes.at(0).value, QStringLiteral("12"));
    EXPECT_EQ(changes.at(1).name, QStringLiteral("marginheight"));
    // A cleared margin counts as a change with an empty value, so the attribute is emptied rather
    // than skipped.
    EXPECT_EQ(changes.at(1).value, QString());
    // Colours come after the margins in the list, marked as document colours and written as HTML
    // codes.
    EXPECT_EQ(changes.at(2).target, PageProperties::Change::DocumentColour);
    EXPECT_EQ(changes.at(2).name, QStringLiteral("vlinkColor"));
    EXPECT_EQ(changes.at(2).value, QStringLiteral("#00FF00"));
}

} // namespace
