/*
 * Keeps the two field lists of the mapping control and the links between them, each link stored on
 * its source entry. Every method that changes a list or a link emits changed(), so views redraw
 * from sourceFields() and destinationFields(). link() keeps the one-source-per-recipient rule by
 * clearing any other source that holds the same field name. restoreLink() applies a saved link and
 * goes through link() only when the field is a known recipient.
 */
#include "main/import/FieldMap.h"

FieldMap::FieldMap(QObject* parent) : QObject(parent) {}

void FieldMap::addSource(const QString& caption, const QString& name)
{
    // Names are not checked for duplicates; sourceIndex() and restoreLink() then find only the
    // first entry of a name.
    m_sources.append({caption, name, false, {}, {}});
    emit changed();
}

void FieldMap::addDestination(const QString& caption, const QString& name)
{
    m_destinations.append({caption, name, false, {}, {}});
    emit changed();
}

void FieldMap::clearAll()
{
    m_sources.clear();
    m_destinations.clear();
    emit changed();
}

void FieldMap::clearLinks()
{
    for (Field& f : m_sources) {
        f.matched = false;
        f.linkedCaption.clear();
        f.linkedField.clear();
    }
    emit changed();
}

bool FieldMap::link(int source, int destination)
{
    if (source < 0 || source >= m_sources.size() || destination < 0 || destination >= m_destinations.size())
        return false;
    const Field& d = m_destinations.at(destination);
    // Clears every other source already linked to this recipient's name, so after link(0, 2) and
    // then link(1, 2) only source 1 holds recipient 2.
    for (int i = 0; i < m_sources.size(); ++i) {
        Field& other = m_sources[i];
        if (i != source && other.linkedField == d.name) {
            other.matched = false;
            other.linkedCaption.clear();
            other.linkedField.clear();
        }
    }
    Field& s = m_sources[source];
    s.matched = true;
    s.linkedCaption = d.caption;
    s.linkedField = d.name;
    emit changed();
    return true;
}

void FieldMap::unlink(int source)
{
    // A bad index changes nothing and emits no signal.
    if (source < 0 || source >= m_sources.size())
        return;
    Field& s = m_sources[source];
    s.matched = false;
    s.linkedCaption.clear();
    s.linkedField.clear();
    emit changed();
}

bool FieldMap::restoreLink(const QString& sourceName, const QString& caption, const QString& field)
{
    const int i = sourceIndex(sourceName);
    if (i < 0)
        return false;
    const int d = destinationIndex(field);
    if (d >= 0)
        return link(i, d);
    // A field the recipient list does not offer is kept as read; the import
    // leaves it out.
    Field& s = m_sources[i];
    // Set directly, without the clearing of other sources that link() does.
    s.matched = true;
    s.linkedCaption = caption;
    s.linkedField = field;
    emit changed();
    return true;
}

int FieldMap::sourceIndex(const QString& name) const
{
    for (int i = 0; i < m_sources.size(); ++i)
        if (m_sources.at(i).name == name)
            return i;
    return -1;
}

int FieldMap::destinationIndex(const QString& name) const
{
    for (int i = 0; i < m_destinations.size(); ++i)
        if (m_destinations.at(i).name == name)
            return i;
    return -1;
}

bool FieldMap::anyLinked() const
{
    for (const Field& f : m_sources)
        if (f.matched)
            return true;
    return false;
}
