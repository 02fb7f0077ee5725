/*
 * The object the page's script reaches as quilletBridge over the web channel. Each call it makes
 * becomes the matching signal of the owning HtmlView, and ready() lets the view mark the bridge
 * connected and apply its decorations again.
 */
#include "editor/ui/HtmlViewBridge.h"

#include "editor/ui/HtmlView.h"

HtmlViewBridge::HtmlViewBridge(HtmlView* view) : QObject(view), m_view(view) {}

void HtmlViewBridge::ready()
{
    m_view->onBridgeReady();
}

void HtmlViewBridge::changed()
{
    emit m_view->contentChanged();
}

void HtmlViewBridge::keyUp(int key)
{
    emit m_view->keyReleased(key);
}

void HtmlViewBridge::mouseUp(int button, int x, int y)
{
    emit m_view->mouseReleased(button, x, y);
}

void HtmlViewBridge::mouseMove(int x, int y)
{
    emit m_view->mouseMoved(x, y);
}

void HtmlViewBridge::click()
{
    emit m_view->clicked();
}

void HtmlViewBridge::doubleClick(const QString& tagName)
{
    emit m_view->doubleClicked(tagName);
}

void HtmlViewBridge::selection()
{
    emit m_view->selectionChanged();
}

void HtmlViewBridge::state(const QString& json)
{
    emit m_view->stateReported(json);
}
