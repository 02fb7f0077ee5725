#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's browser and mail program
// (QDesktopServices::setUrlHandler): records what would have been opened.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};
