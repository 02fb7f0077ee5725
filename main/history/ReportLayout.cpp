/*
 * Reads the report layouts XML into plain structs and looks items up in them. load() expects a
 * Reports root, collects each Report with its Section elements and their Field elements, and hands
 * the result over only on success; readField() recurses for a subreport's nested fields. The
 * lookups return pointers into the structs, valid while the File they came from is unchanged.
 */
#include "main/history/ReportLayout.h"

#include <QFile>
#include <QXmlStreamReader>

namespace ReportLayout {

const Field* Section::field(int i) const
{
    // Searches by the stored index, not by list position; when indices repeat the first match
    // wins.
    for (const Field& f : fields)
        if (f.index == i)
            return &f;
    return nullptr;
}

const Section* Report::section(int i) const
{
    auto it = sections.find(i);
    return it == sections.end() ? nullptr : &*it;
}

const Report* File::find(const QString& name) const
{
    // Names are compared exactly; with duplicates the first report in file order is returned.
    for (const Report& r : reports)
        if (r.name == name)
            return &r;
    return nullptr;
}

namespace {

Field readField(QXmlStreamReader& xml, int position)
{
    Field f;
    const QXmlStreamAttributes a = xml.attributes();
    // Without an index attribute the field takes its position among its siblings, 0 for the first.
    f.index = a.hasAttribute(QStringLiteral("index")) ? a.value(QStringLiteral("index")).toInt() : position;
    f.kind = a.value(QStringLiteral("kind")).toString();
    f.column = a.value(QStringLiteral("column")).toString();
    f.caption = a.value(QStringLiteral("caption")).toString();
    f.format = a.value(QStringLiteral("format")).toString();
    f.yes = a.value(QStringLiteral("yes")).toString();
    f.no = a.value(QStringLiteral("no")).toString();
    f.style = a.value(QStringLiteral("style")).toString();
    f.data = a.value(QStringLiteral("data")).toString();
    if (a.hasAttribute(QStringLiteral("width")))
        f.width = std::max(0.01, a.value(QStringLiteral("width")).toDouble());
    int child = 0;
    // Reads up to the Field's own end tag: nested fields and skipped elements consume their own
    // end tags, so the first end element met here closes this one.
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement())
            break;
        if (xml.isCharacters() && !xml.isWhitespace())
            f.text += xml.text().toString();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("Field"))
                f.fields.append(readField(xml, child++));
            else
                xml.skipCurrentElement();
        }
    }
    f.text = f.text.trimmed();
    return f;
}

} // namespace

bool load(const QString& path, File* file, QString* error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, in.errorString());
        return false;
    }
    QXmlStreamReader xml(&in);
    File out;
    bool root = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (!root) {
            // The first start element decides whether this is a layouts file at all.
            if (xml.name() != QLatin1String("Reports")) {
                *error = QStringLiteral("%1: not a report layouts file").arg(path);
                return false;
            }
            root = true;
            continue;
        }
        if (xml.name() != QLatin1String("Report")) {
            xml.skipCurrentElement();
            continue;
        }
        Report r;
        r.name = xml.attributes().value(QStringLiteral("name")).toString();
        r.data = xml.attributes().value(QStringLiteral("data")).toString();
        r.landscape = xml.attributes().value(QStringLiteral("orientation")) == QLatin1String("landscape");
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("Section")) {
                xml.skipCurrentElement();
                continue;
            }
            Section s;
            // A missing index reads as 0, the detail section; a repeated index replaces the
            // earlier section on insert.
            s.index = xml.attributes().value(QStringLiteral("index")).toInt();
            int position = 0;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Field"))
                    s.fields.append(readField(xml, position++));
                else
                    xml.skipCurrentElement();
            }
            r.sections.insert(s.index, s);
        }
        out.reports.append(r);
    }
    if (xml.hasError()) {
        *error = QStringLiteral("%1, line %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    if (!root) {
        *error = QStringLiteral("%1: not a report layouts file").arg(path);
        return false;
    }
    *file = out;
    return true;
}

QString layoutName(int kind, const QString& languageCode)
{
    // Kind 0 picks the detailed layout and any other kind the summary one; e.g. (1, "FRA") gives
    // the base name, trailing space included.
    const QString base = kind == 0 ? QStringLiteral("Report Analitico ") : QStringLiteral("Report Riepilogativo ");
    if (languageCode == QLatin1String("ITA") || languageCode == QLatin1String("ENG") ||
        languageCode == QLatin1String("ESP"))
        return base + languageCode;
    return base;
}

} // namespace ReportLayout
