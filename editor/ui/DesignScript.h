#pragma once

#include <QString>

// The editing script of the design view and the preview: it runs in the
// editor's own script world beside the bridge script. It selects pictures,
// tables and form fields as objects (with resize handles on pictures),
// reports the caret's element, path and formatting after every change of
// selection, and carries the editing operations the facade calls
// (window.__qedit.<name>).
namespace DesignScript {

QString source();

} // namespace DesignScript
