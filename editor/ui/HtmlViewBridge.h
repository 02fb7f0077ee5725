#pragma once

#include <QObject>
#include <QString>

class HtmlView;

// The object the editor's page script calls over the web channel; it passes
// each call on to its view as a signal.
class HtmlViewBridge : public QObject
{
    Q_OBJECT
public:
    explicit HtmlViewBridge(HtmlView* view);

public slots:
    void ready();
    void changed();
    void keyUp(int key);
    void mouseUp(int button, int x, int y);
    void mouseMove(int x, int y);
    void click();
    void doubleClick(const QString& tagName);
    void selection();
    void state(const QString& json);

private:
    HtmlView* m_view;
};
