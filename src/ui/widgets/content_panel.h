#pragma once

#include "workspace/workspace_state.h"

#include <QWidget>

#include <string>

namespace norel {
class Workspace;
class DeviceOperations;
class HostServices;
} // namespace norel

namespace norel::ui {

// What a panel of the content area works with. The panel reads the loaded
// zone from the workspace state each time it syncs; it keeps no document.
struct PanelContext {
    Workspace& workspace;
    DeviceOperations& devices;
    HostServices& host;
    ZoneId zoneId = 0;
};

// A panel of the content area. Built once per shape; sync() re-reads the
// state and updates the shown widgets in place (a field's text is set only
// when it differs), so focus, cursor and undo survive every keystroke.
class ContentPanel : public QWidget {
public:
    using QWidget::QWidget;
    virtual void sync() = 0;
};
} // namespace norel::ui
