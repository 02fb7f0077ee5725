#pragma once

#include <QByteArray>
#include <QList>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

#include <utility>

namespace platform {

// Windows and web pages drawn by the processor, with no OpenGL context: web
// pages then need no graphics driver (nor the driver's shader compiler, some
// 30 MB of a program's memory) and draw the same on every machine.
//
// drawWithoutOpenGL() runs before the application object exists: Qt Quick
// (which shows the web pages) takes its software backend, and the X11 and
// offscreen platforms, which read their variables as they start, make no
// OpenGL context. A variable the user set stays as it is. Once the
// application object exists, restoreDrawingVariables() takes back the
// variables set here, so the programs started from this one (a picture
// viewer, a browser) get the user's own environment.
namespace drawing_detail {
inline QList<QByteArray>& variablesSet()
{
    static QList<QByteArray> names;
    return names;
}
} // namespace drawing_detail

inline void drawWithoutOpenGL()
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"QT_XCB_GL_INTEGRATION", "none"},
                                      std::pair<const char*, const char*>{"QT_QPA_OFFSCREEN_NO_GLX", "1"}}) {
        if (qEnvironmentVariableIsEmpty(name)) {
            qputenv(name, value);
            drawing_detail::variablesSet() << QByteArray(name);
        }
    }
}

inline void restoreDrawingVariables()
{
    for (const QByteArray& name : std::exchange(drawing_detail::variablesSet(), {}))
        qunsetenv(name.constData());
}

} // namespace platform
