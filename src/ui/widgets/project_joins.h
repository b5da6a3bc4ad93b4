#pragma once

#include "model/json.h"
#include "validation/join_index.h"
#include "workspace/workspace_state.h"

#include <QKeySequence>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norel {
class Workspace;
}

namespace norel::ui {

// What the join fields of one record show of conflicts: each of its commands
// whose number another command of the join space uses, with the text that
// names those uses. Usually empty.
struct JoinConflicts {
    struct Entry {
        std::string group;
        std::string member;
        QString text;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;

    // The text of one command's conflict; empty when it has none.
    QString textFor(std::string_view group, std::string_view member) const;
    bool operator==(const JoinConflicts&) const = default;
};

// The open project's join index for the views (the join fields' conflict
// look and the join map): brought to the workspace's zones when asked, so
// that an edit costs the joins of the zone it changed.
class ProjectJoins {
  public:
    explicit ProjectJoins(const Workspace& workspace);

    // The index, up to date with the workspace's zones.
    const JoinIndex& index();
    // Makes the index of a project just opened a few zones at a time, so
    // that it is ready before a view asks (the first join field of a large
    // project would otherwise wait for every zone's joins); true while there
    // is more to do. What index() finds done it does not do again; once the
    // index is made, there is nothing to prepare.
    bool prepareStep(std::size_t zones);
    // Whether the index has been made for the zones (it may lag behind an
    // edit until index() is asked).
    bool isMade() const { return !m_seen.empty(); }
    // Lets go of the joins (the project closed); the next index() makes them again.
    void clear();

    // The place of a zone in the index (its place in the registry); none when
    // no loaded zone has that id.
    std::optional<std::size_t> placeOf(ZoneId zone);

    // The conflicts of one record of the zone at `place`: `kind` is its list's
    // key ("lights") or "global", `index` its place in the list (none for the
    // global commands). A light preset's `join_id` is read at the record.
    JoinConflicts recordConflicts(std::size_t place, const char* kind, std::optional<std::size_t> index,
                                  const Json& record);

  private:
    const Workspace& m_workspace;
    JoinIndex m_index;
    std::vector<LoadedZonePtr> m_seen; // the zones the index was last brought to
    // While it is being prepared: the zones it is being brought to, those
    // beyond `m_prepared` still without their document.
    std::vector<LoadedZonePtr> m_preparing;
    std::size_t m_prepared = 0;
};

// The shortcut that opens and closes the join map: Ctrl+J (⌘J on macOS).
QKeySequence joinMapShortcut();

// "Digital" or "Analog", as the catalogue says it.
QString joinGroupText(JoinGroup group);

// How a view names a use's device: the kind's emoji and the display name
// ("💡 Spot", "💡 Lumière #3"), "⚡ Global" for the global commands; without
// the emoji where many names stand together (a colour emoji is a picture to
// decode at each paint).
QString joinDeviceText(const JoinUse& use, bool withEmoji = true);

// The emoji of a use's device kind ("💡", "⚡" for the global commands);
// empty for a kind the editor does not know.
QString joinDeviceEmoji(const JoinUse& use);

// A use as a view names it: "Cuisine › 💡 Spot › power_on".
QString joinUseText(const std::string& zoneName, const JoinUse& use, bool withEmoji = true);

// The tooltip of a join field whose number other commands use (rich text,
// every name escaped): the number, its group and up to five of those uses.
QString joinConflictTooltip(const JoinUse& use, const std::vector<QString>& others);

} // namespace norel::ui
