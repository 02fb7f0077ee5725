#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The fields of the field-mapping control: source fields on the left,
// recipient fields on the right, and the links between them, kept on the
// source fields. A source field holds at most one link, and a recipient field
// takes at most one source field: a new link to it replaces the old one.
class FieldMap : public QObject
{
    Q_OBJECT
public:
    struct Field
    {
        QString caption; // what the list shows
        QString name;    // what links and saved definitions use
        bool matched = false;
        QString linkedCaption;
        QString linkedField;
    };

    explicit FieldMap(QObject* parent = nullptr);

    const QList<Field>& sourceFields() const { return m_sources; }
    const QList<Field>& destinationFields() const { return m_destinations; }

    void addSource(const QString& caption, const QString& name);
    void addDestination(const QString& caption, const QString& name);
    // Empties both lists.
    void clearAll();
    // Removes every link; both lists stay.
    void clearLinks();

    // Links source i to destination j (0-based); false for a bad index.
    bool link(int source, int destination);
    void unlink(int source);
    // Sets a link as a saved definition names it: the first source field of
    // that name gets the caption and field; false when no source field has it.
    bool restoreLink(const QString& sourceName, const QString& caption, const QString& field);

    int sourceIndex(const QString& name) const;
    int destinationIndex(const QString& name) const;
    bool anyLinked() const;

signals:
    void changed();

private:
    QList<Field> m_sources;
    QList<Field> m_destinations;
};
