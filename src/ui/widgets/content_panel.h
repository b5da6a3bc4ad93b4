#pragma once

// The panels of the content area.
//
// Object names (what tests and tools look widgets up by; names are unique
// within their card or panel, so look a card up first, then its field):
//   panels        "zonePanel", "lightsPanel", "blindsPanel", "audioPanel", "hvacPanel",
//                 "globalPanel", "videoPanel", "lightPresetsPanel"
//   device cards  "card0", "card1", ... by index in the list; the global card "globalCard"
//   (the confirmation row, a join input's marker and a card's issue block are
//   made the first time they show, so they may be absent before that)
//   in a card     "title", "deleteButton", "deleteConfirm" (the confirmation row),
//                 "confirmText", "confirmYes", "confirmNo",
//                 "issues" (the issue block) with lines "issue0", "issue1", ...
//                 "notEditable" (shown while the record is not an object)
//                 "name", "isRgb", "description" (global), "section_<n>" (commands sections from 0)
//   join inputs   named after their member: "power_on", "intensity", "red", "source_select",
//                 "arrow_up", "key_0", ...; inside: "label", "field", "marker"
//   empty state   "emptyCard" holding "emptyText" (and "emptyHint" for presets)
//   add buttons   "addButton"; the lights panel's second one "addRgbButton"
//   video card    "section_nav", "section_playback", "section_keypad", "section_sources"
//                 (each with "header" and "content"; the sources section's content is
//                 "sourcesList"), "addSourceButton",
//                 sources "source0", "source1", ... each with "sourceTitle",
//                 "sourceDeleteButton", "sourceConfirmYes", "sourceConfirmNo",
//                 "sourceId", "sourceName", "sourceIcon", "sourceKeypad"
//   preset card   "name", "joinId", "icon", "suggestions", "sfSymbolsLink"
//   zone panel    "loadErrorCard" ("loadErrorText"), "settingsCard" ("settingsTitle",
//                 "roomName", "wsUrl", "zoneId"), "devicesCard" ("devicesTitle",
//                 "summary_lights", "summary_blinds", "summary_audio_zones",
//                 "summary_video_zones", "summary_hvac"), "issuesCard" ("issuesTitle",
//                 "issueLine0" ... "issueLine4", "moreIssues"), "loadingText"

#include "workspace/field_target.h"
#include "workspace/workspace_state.h"

#include <QWidget>
#include <string>

namespace norel {
class Workspace;
class DeviceOperations;
class HostServices;
} // namespace norel

namespace norel::ui {

class ProjectJoins;

// What a panel of the content area works with. The panel reads the loaded
// zone from the workspace state each time it syncs; it keeps no document.
struct PanelContext {
    Workspace& workspace;
    DeviceOperations& devices;
    HostServices& host;
    ZoneId zoneId = 0;
    // The project's joins, for the conflict look of join fields; none shows
    // no conflict.
    ProjectJoins* joins = nullptr;
};

// A panel of the content area. Built once per shape; sync() re-reads the
// state and updates the shown widgets in place (a field's text is set only
// when it differs), so focus, cursor and undo survive every keystroke.
// A panel follows the language by itself, shown in the editor or alone:
// after a change of language its bound texts are set again, then it syncs.
class ContentPanel : public QWidget {
  public:
    explicit ContentPanel(QWidget* parent);
    virtual void sync() = 0;
    // Commits what a field holds that commits only when left (a zone's
    // filename), before a save or a close takes the project as it is.
    virtual void commitPendingEdits() {}
    // Whether a field holds what the workspace does not: a typed filename
    // not committed yet, or refused. It counts as an unsaved change.
    virtual bool hasPendingEdits() const { return false; }
    // A panel that shows the error line itself brings it into view (after a
    // save failed, which may set the same message again).
    virtual void revealError() {}
    // The widget that edits the target's field, made and shown for it (a
    // card not made yet is made, a closed section opens), or null when the
    // panel does not show that field. Changes no document.
    virtual QWidget* fieldFor(const FieldTarget& target) {
        (void)target;
        return nullptr;
    }
};
} // namespace norel::ui
