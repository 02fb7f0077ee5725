#pragma once

#include "main/export/DuplicateRemoval.h"

#include <QObject>
#include <QString>

#include <optional>

// One duplicate removal on a connection of its own, for running off the
// window's thread; the views are refreshed afterwards by the caller
// (DuplicateRemoval::afterRemoval) on its own thread.
class DuplicateRemovalJob : public QObject
{
    Q_OBJECT
public:
    // folder: the folder to clean, or nullopt for the whole list.
    DuplicateRemovalJob(QString listDatabase, QString field, std::optional<qint64> folder, QObject* parent = nullptr);

    DuplicateRemoval::Outcome run();

signals:
    void finished(const DuplicateRemoval::Outcome& outcome);

private:
    QString m_listDatabase;
    QString m_field;
    std::optional<qint64> m_folder;
};
