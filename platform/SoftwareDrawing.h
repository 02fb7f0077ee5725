#pragma once

#include <QtGlobal>

namespace platform {

// Called before the application object exists: windows and web pages are
// drawn by the processor and no OpenGL context is made. Web pages then need
// no graphics driver (nor the driver's shader compiler, some 30 MB of every
// editor's memory), and draw the same on every machine. A variable the user
// set stays as it is.
inline void drawWithoutOpenGL()
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (qEnvironmentVariableIsEmpty("QT_QPA_OFFSCREEN_NO_GLX"))
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
}

} // namespace platform
