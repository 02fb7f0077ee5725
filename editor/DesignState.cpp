/*
 * Parses the design view's JSON report into a DesignState, filling each field from one key of the
 * top-level object. Text that is not a JSON object yields an empty object, so every field keeps
 * its default and the selection type falls back to "None".
 */
#include "editor/DesignState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

DesignState DesignState::fromJson(const QString& json)
{
    DesignState s;
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    DesignElement& e = s.element;
    e.selectionType = o.value(QStringLiteral("type")).toString(QStringLiteral("None"));
    // Tag and path names are upper-cased and attribute keys lower-cased, matching how
    // DesignElement looks them up.
    e.tag = o.value(QStringLiteral("tag")).toString().toUpper();
    e.id = o.value(QStringLiteral("id")).toString();
    e.className = o.value(QStringLiteral("className")).toString();
    e.title = o.value(QStringLiteral("title")).toString();
    const QJsonObject attrs = o.value(QStringLiteral("attrs")).toObject();
    for (auto it = attrs.begin(); it != attrs.end(); ++it)
        e.attributes.insert(it.key().toLower(), it.value().toString());
    e.properties = o.value(QStringLiteral("props")).toObject().toVariantMap();
    for (const QJsonValue& v : o.value(QStringLiteral("path")).toArray())
        s.path << v.toString().toUpper();
    const QJsonObject cmd = o.value(QStringLiteral("cmd")).toObject();
    for (auto it = cmd.begin(); it != cmd.end(); ++it)
        s.commandState.insert(it.key(), it.value().toBool());
    const QJsonObject enabled = o.value(QStringLiteral("enabled")).toObject();
    for (auto it = enabled.begin(); it != enabled.end(); ++it)
        s.commandEnabled.insert(it.key(), it.value().toBool());
    s.fontName = o.value(QStringLiteral("fontName")).toString();
    s.fontSize = o.value(QStringLiteral("fontSize")).toString();
    s.foreColor = o.value(QStringLiteral("foreColor")).toString();
    return s;
}
