#include "main/import/ContactImport.h"
#include "main/import/ContactReaders.h"
#include "main/import/ImportTypes.h"
#include "platform/Database.h"
#include "tests/main/import/ImportFixture.h"
#include "tests/support/CaseName.h"

#include <QDir>

using platform::Database;

namespace {

// Contacts given by the test.
class FakeContacts : public ContactSource
{
public:
    bool load(QString*) override { return true; }
    QList<DistributionList> lists() const override { return listItems; }
    QList<Contact> contacts() const override { return contactItems; }
    QList<DistributionList> listItems;
    QList<Contact> contactItems;
};

Contact contact(QStringList emails, const QString& name, const QString& categories = {})
{
    Contact c;
    c.emails = emails;
    c.values.insert(QStringLiteral("nom"), name);
    c.categories = categories;
    return c;
}

class ContactImportTest : public ImportFixture
{
protected:
    ImportResult run(const ContactSource& source, int mode = ImportTypes::ModeAll,
                     QList<ContactImport::Group>* groups = nullptr)
    {
        ContactImport::Request r;
        r.mode = mode;
        r.target.selectedKey = QStringLiteral("K%1").arg(target);
        std::atomic_bool stop{false};
        return ContactImport::run(db, source, r, stop, {}, groups);
    }
    qint64 groupNamed(const QString& name, qint64 parent) const
    {
        return Database::scalar(db, QStringLiteral("SELECT id FROM tb_gruppi WHERE nome = ? AND id_up = ?"),
                                {name, parent})
            .toLongLong();
    }
    void SetUp() override
    {
        ImportFixture::SetUp();
        target = addGroup(QStringLiteral("Rubrica"));
    }
    qint64 target = 0;
};

} // namespace

TEST_F(ContactImportTest, ListsAndCategoriesBecomeSubgroups)
{
    FakeContacts src;
    src.listItems = {{QStringLiteral("Soci"),
                      {{QStringLiteral("s1@x.it"), QStringLiteral("Socio Uno")},
                       {QStringLiteral("s2@x.it"), QStringLiteral("Socio Due")}}},
                     {QStringLiteral("Soci"), {}},
                     {QStringLiteral("   "), {{QStringLiteral("free@x.it"), QStringLiteral("Libero")}}}};
    src.contactItems = {contact({QStringLiteral("a@x.it")}, QStringLiteral("Anna"), QStringLiteral(" Work ")),
                        contact({QStringLiteral("b@x.it")}, QStringLiteral("Bruno"), QStringLiteral("work")),
                        contact({QStringLiteral("c@x.it")}, QStringLiteral("Carla"), QStringLiteral("Work, Home")),
                        contact({QStringLiteral("d@x.it")}, QStringLiteral("Dario"))};
    QList<ContactImport::Group> groups;
    const ImportResult r = run(src, ImportTypes::ModeAll, &groups);
    ASSERT_TRUE(r.completed()) << r.error.toStdString();
    ASSERT_EQ(groups.size(), 4); // two lists of one name, WORK, WORK, HOME
    EXPECT_EQ(groups.at(0).name, QStringLiteral("Soci"));
    EXPECT_EQ(groups.at(1).name, QStringLiteral("Soci"));
    EXPECT_NE(groups.at(0).id, groups.at(1).id);
    EXPECT_EQ(groups.at(2).name, QStringLiteral("WORK"));
    EXPECT_EQ(groups.at(3).name, QStringLiteral("WORK, HOME"));
    for (const ContactImport::Group& g : groups)
        EXPECT_EQ(g.parent, target);
    EXPECT_EQ(emails(groups.at(0).id), (QStringList{QStringLiteral("s1@x.it"), QStringLiteral("s2@x.it")}));
    EXPECT_EQ(column(QStringLiteral("nom"), groups.at(0).id),
              (QStringList{QStringLiteral("Socio Uno"), QStringLiteral("Socio Due")}));
    EXPECT_TRUE(emails(groups.at(1).id).isEmpty());
    EXPECT_EQ(emails(groups.at(2).id), (QStringList{QStringLiteral("a@x.it"), QStringLiteral("b@x.it")}));
    EXPECT_EQ(emails(target), (QStringList{QStringLiteral("free@x.it"), QStringLiteral("d@x.it")}));
    EXPECT_EQ(count(QStringLiteral("sel <> 0")), 0);
}

TEST_F(ContactImportTest, UpToThreeAddressesEachContactOnlyNewLooksEverywhere)
{
    addRow(-1, {{QStringLiteral("email"), QStringLiteral("bin@x.it")}});
    addRow(-2, {{QStringLiteral("email"), QStringLiteral("BLOCKED@x.it")}});
    FakeContacts src;
    src.contactItems = {contact({QString(), QStringLiteral("two@x.it"), QString()}, QStringLiteral("Senza primo")),
                        contact({QStringLiteral("one@x.it"), QStringLiteral("bin@x.it"), QStringLiteral("blocked@x.it"),
                                 QStringLiteral("fourth@x.it")},
                                QStringLiteral("Tre")),
                        contact({QStringLiteral(" one@x.it ")}, QStringLiteral("Ripetuto")),
                        contact({}, QStringLiteral("Nessuno"))};
    ImportResult r = run(src);
    ASSERT_TRUE(r.completed());
    EXPECT_EQ(emails(target), (QStringList{QString(), QStringLiteral("two@x.it"), QStringLiteral("one@x.it"),
                                           QStringLiteral("bin@x.it"), QStringLiteral("blocked@x.it"),
                                           QStringLiteral("one@x.it"), QString()}));
    Database::exec(db, QStringLiteral("DELETE FROM tb_destinatari WHERE id_grp = ?"), {target});
    r = run(src, ImportTypes::ModeOnlyNew);
    ASSERT_TRUE(r.completed());
    // The second empty address finds the first one written by this import.
    EXPECT_EQ(emails(target), (QStringList{QString(), QStringLiteral("two@x.it"), QStringLiteral("one@x.it")}));
    EXPECT_EQ(r.existing, 4);
}

TEST_F(ContactImportTest, ValuesAreTrimmedAndCutAndQuotesKept)
{
    FakeContacts src;
    Contact c = contact({QStringLiteral("a@x.it")}, QString(100, u'N'));
    c.values.insert(QStringLiteral("rgs"), QStringLiteral(" L'Azienda "));
    c.values.insert(QStringLiteral("tel"), QStringLiteral("0123456789012345678"));
    src.contactItems = {c};
    ASSERT_TRUE(run(src).completed());
    EXPECT_EQ(column(QStringLiteral("nom"), target), QStringList{QString(70, u'N')});
    EXPECT_EQ(column(QStringLiteral("rgs"), target), QStringList{QStringLiteral("L'Azienda")});
    EXPECT_EQ(column(QStringLiteral("tel"), target), QStringList{QStringLiteral("012345678901234")});
    EXPECT_EQ(column(QStringLiteral("piva"), target), QStringList{QString()});
}

TEST_F(ContactImportTest, StopKeepsWhatCameBefore)
{
    FakeContacts src;
    for (int i = 0; i < 10; ++i)
        src.contactItems << contact({QStringLiteral("c%1@x.it").arg(i)}, QString());
    ContactImport::Request req;
    req.target.selectedKey = QStringLiteral("K%1").arg(target);
    std::atomic_bool stop{false};
    const ImportResult r = ContactImport::run(db, src, req, stop, [&](qint64 done, qint64) {
        if (done >= 1)
            stop = true;
    });
    EXPECT_TRUE(r.stopped());
    EXPECT_GE(r.inserted, 1);
    EXPECT_LT(r.inserted, 10);
    EXPECT_EQ(count(QStringLiteral("id_grp = ?"), {target}), r.inserted);
}

TEST_F(ContactImportTest, SpecialFolderIsRefused)
{
    FakeContacts src;
    src.contactItems = {contact({QStringLiteral("a@x.it")}, QString())};
    ContactImport::Request req;
    req.target.selectedKey = QStringLiteral("B0");
    std::atomic_bool stop{false};
    EXPECT_TRUE(ContactImport::run(db, src, req, stop).failedRun());
    EXPECT_EQ(count(), 0);
}

namespace {

struct CardCase
{
    const char* name;
    const char* text;
    const char* email;
    const char* nom;
    const char* rgs;
    const char* ind;
    const char* cap;
    const char* loc;
    const char* tel;
    const char* fax;
    const char* cell;
};

class VCardCases : public ::testing::TestWithParam<CardCase>
{
};

} // namespace

TEST_P(VCardCases, MapTheNineProperties)
{
    const CardCase& c = GetParam();
    const QList<Contact> cards = VCardSource::parse(QString::fromUtf8(c.text));
    ASSERT_EQ(cards.size(), 1);
    const Contact& k = cards.first();
    EXPECT_EQ(k.emails, QStringList{QString::fromUtf8(c.email)});
    const std::pair<const char*, const char*> expected[] = {{"nom", c.nom}, {"rgs", c.rgs},  {"ind", c.ind},
                                                            {"cap", c.cap}, {"loc", c.loc},  {"tel", c.tel},
                                                            {"fax", c.fax}, {"cell", c.cell}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(k.values.value(QString::fromLatin1(column)), QString::fromUtf8(value)) << column;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VCardCases,
    ::testing::Values(
        CardCase{"Version21QuotedPrintable",
                 "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Rossi;Mario\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Mario "
                 "=\r\nR=C3=B2ssi\r\n"
                 "ORG:Acme;Vendite\r\nADR;HOME:;;Via Roma 1;Milano;MI;20100;Italia\r\nADR;WORK:;;Via "
                 "Lavoro;Torino;;10100;\r\n"
                 "TEL;WORK;VOICE:011 123\r\nTEL;WORK;FAX:011 999\r\nTEL;CELL:333 111\r\nEMAIL;INTERNET:mario@x.it\r\n"
                 "EMAIL;INTERNET;PREF:pref@x.it\r\nEND:VCARD\r\n",
                 "pref@x.it", "Mario Ròssi", "Acme", "Via Roma 1", "20100", "Milano", "011 123", "011 999", "333 111"},
        CardCase{"Version30Escapes",
                 "BEGIN:VCARD\nVERSION:3.0\nFN:Anna\\, Bianchi\nORG:Bar\\; Caff\xc3\xa8;Sede\n"
                 "ADR;TYPE=WORK:;;Piazza 2;Roma;;00100;\nTEL;TYPE=WORK,VOICE:06 1\nTEL;TYPE=CELL:347\n"
                 "item1.EMAIL;TYPE=INTERNET:anna@x.it\nEND:VCARD\n",
                 "anna@x.it", "Anna, Bianchi", "Bar; Caff\xc3\xa8", "Piazza 2", "00100", "Roma", "06 1", "", "347"},
        CardCase{"Version40Uris",
                 "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Luca\r\nEMAIL;TYPE=work;PREF=1:luca@x.it\r\n"
                 "TEL;VALUE=uri;TYPE=\"voice,work\":tel:+39-02-1\r\nTEL;VALUE=uri;TYPE=fax:tel:+39-02-2\r\n"
                 "ADR;TYPE=home:;;Corso\r\n  Italia 5;Napoli;;80100;\r\nEND:VCARD\r\n",
                 "luca@x.it", "Luca", "", "Corso Italia 5", "80100", "Napoli", "+39-02-1", "+39-02-2", ""}),
    testsupport::CaseName());

TEST_F(ImportFixture, VCardFilesWithManyCardsAndBadFiles)
{
    const QString many = writeFile(QStringLiteral("many.vcf"),
                                   "BEGIN:VCARD\nFN:A\nEMAIL:a@x.it\nEND:VCARD\nBEGIN:VCARD\nFN:B\nEND:VCARD\n");
    const QString ansiFile = writeFile(QStringLiteral("ansi.vcf"), "BEGIN:VCARD\nFN:Citt\xe0\nEND:VCARD\n");
    const QString empty = writeFile(QStringLiteral("empty.vcf"), "nothing here");
    VCardSource source({many, ansiFile, empty, scratch(QStringLiteral("missing.vcf"))});
    QString error;
    ASSERT_TRUE(source.load(&error));
    ASSERT_EQ(source.contacts().size(), 3);
    EXPECT_EQ(source.contacts().at(1).emails, QStringList{QString()});
    EXPECT_EQ(source.contacts().at(2).values.value(QStringLiteral("nom")), QString::fromUtf8("Città"));
    EXPECT_EQ(source.skipped().size(), 2);
    VCardSource none({empty});
    EXPECT_FALSE(none.load(&error));
}

TEST_F(ImportFixture, WindowsContactFilesOfAFolder)
{
    QDir().mkpath(scratch(QStringLiteral("Contacts/sub")));
    const QByteArray contact =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<c:contact c:Version=\"1\" xmlns:c=\"http://schemas.microsoft.com/Contact\">"
        "<c:EmailAddressCollection>"
        "<c:EmailAddress><c:Address>first@x.it</c:Address><c:LabelCollection><c:Label>Other</c:Label>"
        "<c:Label>Preferred</c:Label></c:LabelCollection></c:EmailAddress>"
        "<c:EmailAddress><c:Address>pref1@x.it</c:Address><c:LabelCollection><c:Label>Preferred</c:Label>"
        "</c:LabelCollection></c:EmailAddress>"
        "<c:EmailAddress><c:Address>pref2@x.it</c:Address><c:LabelCollection><c:Label>Preferred</c:Label>"
        "</c:LabelCollection></c:EmailAddress></c:EmailAddressCollection>"
        "<c:NameCollection><c:Name><c:FormattedName>Gianni D'Amico</c:FormattedName></c:Name></c:NameCollection>"
        "<c:PositionCollection><c:Position><c:Company>Ditta</c:Company></c:Position></c:PositionCollection>"
        "<c:PhysicalAddressCollection><c:PhysicalAddress><c:Street>Via Uno</c:Street></c:PhysicalAddress>"
        "<c:PhysicalAddress><c:PostalCode>40100</c:PostalCode><c:Locality>Bologna</c:Locality>"
        "<c:Region>BO</c:Region></c:PhysicalAddress></c:PhysicalAddressCollection>"
        "<c:PhoneNumberCollection>"
        "<c:PhoneNumber><c:Number>051 "
        "1</c:Number><c:LabelCollection><c:Label>Voice</c:Label></c:LabelCollection></c:PhoneNumber>"
        "<c:PhoneNumber><c:Number>051 "
        "2</c:Number><c:LabelCollection><c:Label>Fax</c:Label></c:LabelCollection></c:PhoneNumber>"
        "<c:PhoneNumber><c:Number>339</c:Number><c:LabelCollection><c:Label>Cellular</c:Label></c:LabelCollection></"
        "c:PhoneNumber>"
        "<c:PhoneNumber><c:Number>000</c:Number></c:PhoneNumber>"
        "</c:PhoneNumberCollection></c:contact>";
    writeFile(QStringLiteral("Contacts/Gianni.CONTACT"), contact);
    writeFile(QStringLiteral("Contacts/other.contact.bak"), contact);
    writeFile(QStringLiteral("Contacts/sub/deep.contact"), contact);
    writeFile(QStringLiteral("Contacts/broken.contact"), "<c:contact");
    WindowsContactSource source(scratch(QStringLiteral("Contacts")));
    QString error;
    ASSERT_TRUE(source.load(&error));
    ASSERT_EQ(source.contacts().size(), 1);
    EXPECT_EQ(source.skipped(), QStringList{QStringLiteral("broken.contact")});
    const Contact& c = source.contacts().first();
    EXPECT_EQ(c.emails, QStringList{QStringLiteral("pref2@x.it")});
    const std::pair<const char*, const char*> expected[] = {
        {"nom", "Gianni D'Amico"}, {"rgs", "Ditta"},   {"ind", "Via Uno"},
        {"cap", "40100"},          {"loc", "Bologna"}, {"prov", "BO"},
        {"tel", "051 1"},          {"fax", "051 2"},   {"cell", "339"}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(c.values.value(QString::fromLatin1(column)), QString::fromLatin1(value)) << column;
    WindowsContactSource missing(scratch(QStringLiteral("NoSuchFolder")));
    EXPECT_FALSE(missing.load(&error));
}

TEST_F(ImportFixture, OutlookDataFilesWithoutContactsOpen)
{
    for (const char* name : {"32-bit.pst", "support.pst"}) {
        const QString path = sharedFixture(QStringLiteral("pst"), QString::fromLatin1(name));
        if (path.isEmpty())
            GTEST_SKIP() << "../shared/fixtures/pst/" << name << " is not there";
        PstContactSource source(path);
        QString error;
        ASSERT_TRUE(source.load(&error)) << name << ": " << error.toStdString();
        EXPECT_GT(source.itemsRead(), 0) << name;
        EXPECT_TRUE(source.contacts().isEmpty()) << name;
    }
    QString error;
    PstContactSource text(writeFile(QStringLiteral("fake.pst"), "not an outlook file"));
    EXPECT_FALSE(text.load(&error));
    PstContactSource missing(scratch(QStringLiteral("none.pst")));
    EXPECT_FALSE(missing.load(&error));
}
