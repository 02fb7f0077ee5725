/*
 * Turns three kinds of address book into Contact values: vCard text files, Windows .contact XML
 * files in a folder, and Outlook data files read through libpst. Each load first clears what an
 * earlier load gathered, then reads every input and keeps the contacts it can build. Inputs it
 * cannot use are noted where the source keeps a skipped list. A contact carries its addresses in
 * emails and its other fields in values, under the recipient column names nom, rgs, ind, cap, loc,
 * prov, tel, fax and cell. vCard text passes through decodeText, unfolding and parseLine per
 * property; toContact then picks one value per field from a card's properties.
 */
#include "main/import/ContactReaders.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QStringDecoder>

#include <functional>

extern "C" {
#include <libpst/libpst.h>
}

namespace {

// Text of a file: by its byte-order mark, else UTF-8 when valid, else
// Windows-1252.
QString decodeText(const QByteArray& bytes)
{
    // The byte-order mark is cut before decoding, so it never reaches the text.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Strict UTF-8 test: a single invalid sequence sends the whole file to Windows-1252 decoding.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return platform::TextFile::decodeWindows1252(bytes);
}

QString decodeCharset(const QByteArray& bytes, const QString& charset)
{
    // A missing charset means UTF-8, and a charset name the decoder does not know also falls back
    // to UTF-8.
    if (charset.isEmpty() || charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(bytes);
    QStringDecoder d(charset.toLatin1().constData());
    if (d.isValid())
        return d.decode(bytes);
    return QString::fromUtf8(bytes);
}

QByteArray quotedPrintable(const QByteArray& in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        // An "=" followed by two hex digits becomes one byte, e.g. "=41" becomes "A"; any other
        // "=" is kept as it is.
        if (c == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int v = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Splits a structured value at ";" not escaped, then undoes escapes.
QStringList components(const QString& value, QChar separator)
{
    // A backslash takes the next character literally, except n or N, which give a newline. A null
    // QChar separator never matches, so it only unescapes, which is how EMAIL, FN and TEL use it.
    // Example: "Doe;Jane\;Ann" with ";" gives "Doe" and "Jane;Ann".
    QStringList out;
    QString cur;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar n = value.at(++i);
            cur += (n == u'n' || n == u'N') ? QChar(u'\n') : n;
        } else if (c == separator) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last piece is always appended, so an empty value gives one empty component.
    out << cur;
    return out;
}

// One content line of a card: its name without group prefix, its type parameters, whether it is
// marked preferred, and its value.
struct Property
{
    QString name;
    QStringList types; // upper case
    bool pref = false;
    QString value;
};

Property parseLine(const QString& line)
{
    Property p;
    // The name and parameters end at the first colon outside double quotes.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (c == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    // A line with no colon gives an empty name, which parse drops.
    if (colon < 0)
        return p;
    const QStringList head = line.left(colon).split(QLatin1Char(';'));
    QString name = head.value(0).toUpper();
    // A group prefix is dropped: "item1.EMAIL" becomes "EMAIL".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    p.name = name;
    bool qp = false;
    QString charset;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QString param = head.at(i);
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? param : param.left(eq)).trimmed().toUpper();
        QString value = eq < 0 ? QString() : param.mid(eq + 1).trimmed();
        value.remove(QLatin1Char('"'));
        // Bare parameters in vCard 2.1 style, as in "TEL;WORK;FAX:", are taken as types, except
        // the encoding and PREF.
        if (eq < 0) {
            if (key == QLatin1String("QUOTED-PRINTABLE"))
                qp = true;
            else if (key == QLatin1String("PREF"))
                p.pref = true;
            else
                p.types << key;
        } else if (key == QLatin1String("TYPE")) {
            // Example: "TYPE=work,pref" adds WORK and sets pref.
            for (const QString& t : value.split(QLatin1Char(','))) {
                const QString u = t.trimmed().toUpper();
                if (u == QLatin1String("PREF"))
                    p.pref = true;
                else
                    p.types << u;
            }
        } else if (key == QLatin1String("PREF")) {
            p.pref = true;
        } else if (key == QLatin1String("ENCODING")) {
            qp = value.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0;
        } else if (key == QLatin1String("CHARSET")) {
            charset = value;
        }
    }
    QString value = line.mid(colon + 1);
    // Quoted-printable values are decoded to bytes and then decoded by the charset. Other values
    // keep the raw text after the colon, escapes included, for toContact to split.
    if (qp)
        value = decodeCharset(quotedPrintable(value.toLatin1()), charset);
    p.value = value;
    return p;
}

Contact toContact(const QList<Property>& props)
{
    Contact c;
    QString email;
    QString prefEmail;
    QString fn;
    QString n;
    QString org;
    const Property* homeAdr = nullptr;
    const Property* anyAdr = nullptr;
    QString workTel, anyTel, fax, workFax, cell;
    for (const Property& p : props) {
        // Each field keeps its first matching property, except that a preferred EMAIL outranks the
        // first one.
        const auto has = [&p](const char* t) { return p.types.contains(QLatin1String(t)); };
        if (p.name == QLatin1String("EMAIL")) {
            const QString v = components(p.value, QChar()).join(QString()).trimmed();
            if (email.isEmpty())
                email = v;
            if (p.pref && prefEmail.isEmpty())
                prefEmail = v;
        } else if (p.name == QLatin1String("FN")) {
            fn = components(p.value, QChar()).join(QString());
        } else if (p.name == QLatin1String("N")) {
            const QStringList parts = components(p.value, u';');
            // N is family;given;…, so the name is given then family: "Doe;Jane" gives "Jane Doe".
            n = (parts.value(1) + QLatin1Char(' ') + parts.value(0)).trimmed();
        } else if (p.name == QLatin1String("ORG")) {
            // Only the organisation's first component is kept, without its units.
            org = components(p.value, u';').value(0);
        } else if (p.name == QLatin1String("ADR")) {
            // Pointers into props stay valid for the whole of this function, since props outlives
            // it.
            if (!anyAdr)
                anyAdr = &p;
            if (has("HOME") && !homeAdr)
                homeAdr = &p;
        } else if (p.name == QLatin1String("TEL")) {
            QString v = components(p.value, QChar()).join(QString()).trimmed();
            if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                v = v.mid(4);
            // For fax numbers the first of any kind and the first WORK are kept. For cell numbers
            // the first is kept. For other numbers the first WORK and the first not marked HOME
            // are kept.
            if (has("FAX")) {
                if (fax.isEmpty())
                    fax = v;
                if (has("WORK") && workFax.isEmpty())
                    workFax = v;
            } else if (has("CELL")) {
                if (cell.isEmpty())
                    cell = v;
            } else {
                if (has("WORK") && workTel.isEmpty())
                    workTel = v;
                if (anyTel.isEmpty() && !has("HOME"))
                    anyTel = v;
            }
        }
    }
    // One address per card: the first preferred one, else the first EMAIL, else an empty string.
    c.emails << (prefEmail.isEmpty() ? email : prefEmail);
    c.values.insert(QStringLiteral("nom"), fn.isEmpty() ? n : fn);
    c.values.insert(QStringLiteral("rgs"), org);
    // A HOME address wins over the first address. ADR components are box, extended, street,
    // locality, region, postal code and country, so 2, 3 and 5 are street, locality and postal
    // code.
    if (const Property* adr = homeAdr ? homeAdr : anyAdr) {
        const QStringList parts = components(adr->value, u';');
        c.values.insert(QStringLiteral("ind"), parts.value(2));
        c.values.insert(QStringLiteral("loc"), parts.value(3));
        c.values.insert(QStringLiteral("cap"), parts.value(5));
    }
    // Work numbers are preferred; fax falls back to the first fax of any kind.
    c.values.insert(QStringLiteral("tel"), workTel.isEmpty() ? anyTel : workTel);
    c.values.insert(QStringLiteral("fax"), workFax.isEmpty() ? fax : workFax);
    c.values.insert(QStringLiteral("cell"), cell);
    return c;
}

} // namespace

QList<Contact> VCardSource::parse(const QString& text)
{
    // Unfold: a line that begins with a blank or a tab continues the one
    // before; a quoted-printable line ending with "=" continues on the next.
    QStringList lines;
    // Split at LF; a trailing CR is then cut, so CRLF files work too.
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (QString line : raw) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Folding: the single leading blank or tab is removed, and the rest is joined directly
        // onto the previous line.
        if (!lines.isEmpty() && (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t')))) {
            lines.last() += line.mid(1);
            continue;
        }
        // Soft line break: the "=" is cut and the next line is joined. A line holding a colon is
        // taken as a new property instead, so it is not swallowed into the value.
        if (!lines.isEmpty() && lines.last().endsWith(QLatin1Char('=')) &&
            lines.last().contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) &&
            !line.contains(QLatin1Char(':'))) {
            lines.last().chop(1);
            lines.last() += line;
            continue;
        }
        lines << line;
    }
    QList<Contact> out;
    QList<Property> props;
    bool inCard = false;
    for (const QString& line : lines) {
        // BEGIN and END lines match in any case and with surrounding blanks.
        const QString upper = line.trimmed().toUpper();
        if (upper == QLatin1String("BEGIN:VCARD")) {
            inCard = true;
            // A new BEGIN drops the properties of a card that had no END.
            props.clear();
        } else if (upper == QLatin1String("END:VCARD")) {
            // An END without a BEGIN adds nothing; lines outside cards are ignored.
            if (inCard)
                out << toContact(props);
            inCard = false;
        } else if (inCard && !line.trimmed().isEmpty()) {
            const Property p = parseLine(line);
            if (!p.name.isEmpty())
                props << p;
        }
    }
    return out;
}

bool VCardSource::load(QString* error)
{
    m_contacts.clear();
    m_skipped.clear();
    for (const QString& path : m_files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            // An unreadable file is noted, and reading goes on with the others.
            m_skipped << QStringLiteral("%1: %2").arg(path, f.errorString());
            continue;
        }
        const QByteArray bytes = f.readAll();
        QString text = decodeText(bytes);
        const QList<Contact> cards = parse(text);
        // A file with no card is noted, but the load still succeeds if another file gave contacts.
        if (cards.isEmpty())
            m_skipped << QStringLiteral("%1: no vCard in the file").arg(path);
        m_contacts << cards;
    }
    // Fails only when no contacts were found and something was noted; an empty file list succeeds
    // with no contacts.
    if (m_contacts.isEmpty() && !m_skipped.isEmpty()) {
        *error = m_skipped.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

// ---- Windows contacts ----

namespace {

// Child elements by local name, so any prefix the file declares works.
QList<QDomElement> children(const QDomElement& e, const char* name)
{
    QList<QDomElement> out;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        // With namespace processing, localName is set; otherwise the part of the tag name after
        // its last colon is used.
        const QString local = c.localName().isEmpty() ? c.tagName().section(QLatin1Char(':'), -1) : c.localName();
        if (local == QLatin1String(name))
            out << c;
    }
    return out;
}

// The first element in document order along a path of local names.
QDomElement first(const QDomElement& from, std::initializer_list<const char*> path)
{
    // Depth first: the first child that completes the path wins, and a later sibling is tried only
    // when an earlier one's subtree lacks the rest. Example: {LabelCollection, Label} returns the
    // first Label under the first LabelCollection that holds one.
    std::function<QDomElement(const QDomElement&, const char* const*, const char* const*)> walk =
        [&walk](const QDomElement& e, const char* const* it, const char* const* end) -> QDomElement {
        if (it == end)
            return e;
        for (const QDomElement& c : children(e, *it)) {
            const QDomElement found = walk(c, it + 1, end);
            if (!found.isNull())
                return found;
        }
        return QDomElement();
    };
    return walk(from, path.begin(), path.end());
}

} // namespace

QString WindowsContactSource::defaultFolder()
{
    return QDir::homePath() + QStringLiteral("/Contacts");
}

bool WindowsContactSource::parse(const QByteArray& xml, Contact* contact)
{
    QDomDocument doc;
    // true turns on namespace processing, so localName is filled in for the tests here and in
    // children.
    if (!doc.setContent(xml, true))
        return false;
    const QDomElement root = doc.documentElement();
    const QString rootName =
        root.localName().isEmpty() ? root.tagName().section(QLatin1Char(':'), -1) : root.localName();
    if (rootName != QLatin1String("contact"))
        return false;
    QString email;
    // Only the first label of each entry is checked. Among entries labelled Preferred the last one
    // wins, and a file with none gives an empty address.
    for (const QDomElement& coll : children(root, "EmailAddressCollection"))
        for (const QDomElement& entry : children(coll, "EmailAddress")) {
            const QDomElement label = first(entry, {"LabelCollection", "Label"});
            const QDomElement address = first(entry, {"Address"});
            if (!label.isNull() && label.text() == QLatin1String("Preferred") && !address.isNull())
                email = address.text();
        }
    QString voice, fax, cell;
    for (const QDomElement& coll : children(root, "PhoneNumberCollection"))
        for (const QDomElement& entry : children(coll, "PhoneNumber")) {
            const QDomElement label = first(entry, {"LabelCollection", "Label"});
            const QDomElement number = first(entry, {"Number"});
            if (label.isNull() || number.isNull())
                continue;
            // For each label, the last matching number wins.
            if (label.text() == QLatin1String("Cellular"))
                cell = number.text();
            else if (label.text() == QLatin1String("Voice"))
                voice = number.text();
            else if (label.text() == QLatin1String("Fax"))
                fax = number.text();
        }
    // Exactly one address per contact, possibly empty; the importer still writes a row for an
    // empty one.
    contact->emails = QStringList{email};
    auto text = [&root](std::initializer_list<const char*> path) {
        const QDomElement e = first(root, path);
        return e.isNull() ? QString() : e.text();
    };
    // Each field is the text of the first element on its path, or empty when the path is absent.
    contact->values.insert(QStringLiteral("rgs"), text({"PositionCollection", "Position", "Company"}));
    contact->values.insert(QStringLiteral("nom"), text({"NameCollection", "Name", "FormattedName"}));
    contact->values.insert(QStringLiteral("ind"), text({"PhysicalAddressCollection", "PhysicalAddress", "Street"}));
    contact->values.insert(QStringLiteral("cap"), text({"PhysicalAddressCollection", "PhysicalAddress", "PostalCode"}));
    contact->values.insert(QStringLiteral("loc"), text({"PhysicalAddressCollection", "PhysicalAddress", "Locality"}));
    contact->values.insert(QStringLiteral("prov"), text({"PhysicalAddressCollection", "PhysicalAddress", "Region"}));
    contact->values.insert(QStringLiteral("tel"), voice);
    contact->values.insert(QStringLiteral("fax"), fax);
    contact->values.insert(QStringLiteral("cell"), cell);
    return true;
}

bool WindowsContactSource::load(QString* error)
{
    m_contacts.clear();
    m_skipped.clear();
    QDir dir(m_folder);
    if (!dir.exists()) {
        *error = QStringLiteral("%1: the folder does not exist").arg(m_folder);
        return false;
    }
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : files) {
        // Case-insensitive extension test; for a short name, right(8) is the whole name.
        if (!name.right(8).toLower().endsWith(QLatin1String(".contact")))
            continue;
        QFile f(dir.filePath(name));
        Contact c;
        // A file that cannot be opened or is not a contact document is noted by its name only.
        if (!f.open(QIODevice::ReadOnly) || !parse(f.readAll(), &c)) {
            m_skipped << name;
            continue;
        }
        m_contacts << c;
    }
    // Succeeds even when no file gave a contact.
    return true;
}

// ---- Outlook data files ----

bool PstContactSource::load(QString* error)
{
    m_contacts.clear();
    // m_items counts every item parsed in the tree, whether a contact or not.
    m_items = 0;
    if (!QFile::exists(m_file)) {
        *error = QStringLiteral("%1: the file does not exist").arg(m_file);
        return false;
    }
    pst_file pf;
    const QByteArray name = QFile::encodeName(m_file);
    if (pst_open(&pf, name.constData(), nullptr) != 0) {
        *error = QStringLiteral("%1: not an Outlook data file that can be read").arg(m_file);
        return false;
    }
    if (pst_load_index(&pf) != 0) {
        pst_close(&pf);
        *error = QStringLiteral("%1: the index of the Outlook data file cannot be read").arg(m_file);
        return false;
    }
    // The folder tree is found from the root item parsed at the head of the descriptor tree.
    pst_load_extended_attributes(&pf);
    pst_item* root = pst_parse_item(&pf, pf.d_head, nullptr);
    pst_desc_tree* top = root ? pst_getTopOfFolders(&pf, root) : nullptr;
    // Each early return frees what was made so far.
    if (!top) {
        if (root)
            pst_freeItem(root);
        pst_close(&pf);
        *error = QStringLiteral("%1: the folders of the Outlook data file cannot be read").arg(m_file);
        return false;
    }
    // pst_convert_utf8_null brings the string to UTF-8 inside the item before it is copied. An
    // unset string gives an empty QString.
    auto str = [](pst_item* item, pst_string* s) {
        pst_convert_utf8_null(item, s);
        return s->str ? QString::fromUtf8(s->str) : QString();
    };
    // Recursive, depth-first walk over every descriptor below the top. Each item is freed right
    // after use, so its values are copied into QStrings first.
    std::function<void(pst_desc_tree*)> walk = [&](pst_desc_tree* node) {
        for (pst_desc_tree* d = node->child; d; d = d->next) {
            pst_item* item = pst_parse_item(&pf, d, nullptr);
            if (item) {
                ++m_items;
                // Only contact items that are not folders become contacts; other items are only
                // counted.
                if (item->type == PST_TYPE_CONTACT && item->contact && !item->folder) {
                    pst_item_contact* ct = item->contact;
                    Contact c;
                    // The first address is added even when empty, so emails always has at least
                    // one entry; the second and third are added only when not blank.
                    c.emails << str(item, &ct->address1);
                    for (pst_string* s : {&ct->address2, &ct->address3}) {
                        const QString v = str(item, s);
                        if (!v.trimmed().isEmpty())
                            c.emails << v;
                    }
                    c.values.insert(QStringLiteral("rgs"), str(item, &ct->company_name));
                    // The full name, else the first name and surname joined.
                    QString full = str(item, &ct->fullname);
                    if (full.isEmpty())
                        full = (str(item, &ct->first_name) + QLatin1Char(' ') + str(item, &ct->surname)).trimmed();
                    c.values.insert(QStringLiteral("nom"), full);
                    // The address fields come from the business address.
                    c.values.insert(QStringLiteral("ind"), str(item, &ct->business_street));
                    c.values.insert(QStringLiteral("cap"), str(item, &ct->business_postal_code));
                    c.values.insert(QStringLiteral("loc"), str(item, &ct->business_city));
                    c.values.insert(QStringLiteral("tel"), str(item, &ct->business_phone));
                    c.values.insert(QStringLiteral("fax"), str(item, &ct->business_fax));
                    c.values.insert(QStringLiteral("cell"), str(item, &ct->mobile_phone));
                    m_contacts << c;
                }
                pst_freeItem(item);
            }
            // Children are walked after the item itself, whatever its type, so contacts inside
            // subfolders are reached.
            if (d->child)
                walk(d);
        }
    };
    walk(top);
    // The root item is freed only here, after the walk.
    pst_freeItem(root);
    pst_close(&pf);
    return true;
}
