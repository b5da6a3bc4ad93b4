#include "support/folder_scenario.h"

#include "model/document_reader.h"
#include "model/document_writer.h"
#include "model/record_makers.h"
#include "support/fake_host.h"
#include "support/manual_scheduler.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "workspace/workspace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace norel::test {
namespace {

constexpr const char* kNames[] = {"Salon", "Cuisine", "Bureau", "Cave", "Garage", "salon"};
constexpr std::size_t kMaxSteps = 48;

// With NOREL_SCENARIO_TRACE set, each step says what it does.
[[gnu::format(printf, 1, 2)]] void trace(const char* format, ...) {
    if (!std::getenv("NOREL_SCENARIO_TRACE"))
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

// The bytes, read one choice at a time; zeros once they run out.
class Choices {
  public:
    Choices(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_next < m_size; }
    std::size_t pick(std::size_t count) { return count == 0 ? 0 : (more() ? m_data[m_next++] : 0) % count; }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
};

// One editor over the folder: a new one for each opening.
struct Editor {
    explicit Editor(const std::string& folder) { host.setChooserAnswer(folder); }
    FakeHost host;
    ManualScheduler scheduler;
    RecordingReporter reporter;
    Workspace workspace{host, scheduler, reporter};
    void settle() { host.releaseAll(); }
};

class Scenario {
  public:
    explicit Scenario(Choices choices) : m_choices(choices) {
        Json zones = Json::array();
        for (int id = 1; id <= 3; ++id) {
            const std::string name = kNames[id - 1];
            zones.push_back(makeZoneEntry(id, name, name, "house.fill"));
            m_dir.write(name + ".json", writeDocument(makeZoneDocument(id, name)));
        }
        m_dir.write("zones.config.json", writeDocument(Json{{"zones", zones}}));
    }

    std::optional<std::string> play() {
        reopen();
        for (std::size_t step = 0; step < kMaxSteps && m_choices.more() && !m_broken; ++step) {
            const bool dying = m_dying;
            act();
            m_editor->settle();
            traceFolder();
            check("after a step");
            // Killed: the step after the kill was cut short, and the next
            // editor opens the folder.
            if (dying) {
                m_dying = false;
                reopen();
                check("after a kill");
            }
        }
        // The editor goes (killed, or simply closed without saving), and a
        // new one opens the folder.
        if (!m_broken) {
            reopen();
            check("at the next opening");
            checkEveryFileLoads();
        }
        return m_broken;
    }

  private:
    Workspace& workspace() { return m_editor->workspace; }
    const WorkspaceState& state() { return workspace().state(); }

    // With the trace: the registry's entries and the files, after a step.
    void traceFolder() {
        if (!std::getenv("NOREL_SCENARIO_TRACE"))
            return;
        std::string line = "  = ";
        if (const auto registry = parseDocument(m_dir.read("zones.config.json"));
            registry && registry->is_object())
            for (const Json& entry : registry->value("zones", Json::array()))
                line += entry.dump() + " ";
        for (const std::string& name : m_dir.list())
            if (name != "zones.config.json")
                line += "[" + name + " " +
                        std::to_string(
                            parseDocument(m_dir.read(name)).value_or(Json()).value("zone_id", ZoneId{-1})) +
                        "] ";
        std::fprintf(stderr, "%s\n", line.c_str());
    }

    void reopen() {
        trace("  (a new editor opens the folder)\n");
        m_editor = std::make_unique<Editor>(m_dir.path());
        workspace().openProject();
        m_editor->settle();
    }

    std::vector<EntryKey> keys() { return state().entryKeys; }
    std::optional<ZoneId> loadedId() {
        std::vector<ZoneId> ids;
        for (const auto& [id, zone] : state().loadedZones)
            if (zone && zone->isLoaded)
                ids.push_back(id);
        if (ids.empty())
            return std::nullopt;
        return ids[m_choices.pick(ids.size())];
    }

    void act() {
        if (!workspace().state().projectPath)
            return reopen();
        const std::vector<EntryKey> entries = keys();
        const auto anEntry = [&]() -> std::optional<EntryKey> {
            if (entries.empty())
                return std::nullopt;
            return entries[m_choices.pick(entries.size())];
        };
        const std::size_t op = m_choices.pick(12);
        trace("op %zu\n", op);
        switch (op) {
        case 0: {
            const char* name = kNames[m_choices.pick(std::size(kNames))];
            trace("  add %s\n", name);
            workspace().addZone(name, "house.fill");
            break;
        }
        case 1:
        case 2:
            if (const auto key = anEntry()) {
                const EntryKey k = *key;
                auto done = forgetOutsideOf(k);
                const char* field = m_choices.pick(2) ? "name" : "filename";
                const char* value = kNames[m_choices.pick(std::size(kNames))];
                trace("  entry %llu %s -> %s\n", static_cast<unsigned long long>(k), field, value);
                workspace().updateZoneEntry(k, field, value, std::move(done));
            }
            break;
        case 3:
            if (const auto key = anEntry()) {
                trace("  delete entry %llu\n", static_cast<unsigned long long>(*key));
                workspace().deleteZoneEntry(*key, forgetOutsideOf(*key));
            }
            break;
        case 4:
            if (const auto id = loadedId()) {
                trace("  edit zone %lld\n", static_cast<long long>(*id));
                workspace().updateZoneData(*id, "room_name", "edit-" + std::to_string(++m_count));
            }
            break;
        case 5:
            if (const auto key = anEntry())
                workspace().updateZoneEntry(*key, "icon", "icon-" + std::to_string(++m_count));
            break;
        case 6:
            workspace().saveProject();
            break;
        case 7:
            if (state().saveQuestion) {
                const auto answer = static_cast<SaveAnswer>(m_choices.pick(3));
                trace("  answer %d to the question on %zu file(s)\n", static_cast<int>(answer),
                      state().saveQuestion->size());
                if (answer == SaveAnswer::Overwrite)
                    for (const std::string& name : *state().saveQuestion)
                        m_outside.erase(name); // the user was asked about it
                workspace().answerSaveQuestion(answer);
            }
            break;
        case 8:
        case 9:
            changeOutside();
            break;
        case 10:
            if (!state().diskChanges.empty()) {
                const DiskChange change = state().diskChanges.front();
                m_outside.erase(change.filename); // the user chose for that file
                trace("  bar answer for %s\n", change.filename.c_str());
                if (m_choices.pick(2))
                    workspace().keepMine(change.path);
                else
                    workspace().reloadFromDisk(change.path);
            }
            break;
        case 11:
            m_editor->host.endAfter(m_choices.pick(5));
            m_dying = true;
            break;
        }
    }

    // Another program gives a zone file a new room name, keeping its zone.
    void changeOutside() {
        const auto registry = parseDocument(m_dir.read("zones.config.json"));
        if (!registry)
            return;
        std::vector<std::string> files;
        for (const Json& entry : registry->at("zones"))
            if (const std::string name = entry.value("filename", "") + ".json"; m_dir.exists(name))
                files.push_back(name);
        if (files.empty())
            return;
        const std::string name = files[m_choices.pick(files.size())];
        auto document = parseDocument(m_dir.read(name));
        if (!document || !document->is_object())
            return;
        const std::string marker = "outside-" + std::to_string(++m_count);
        (*document)["room_name"] = marker;
        m_editor->host.writeOutside(m_dir.file(name), writeDocument(*document));
        m_outside[name] = marker;
        trace("  outside change of %s to %s\n", name.c_str(), marker.c_str());
    }

    // A zone moved or deleted by the user takes its file's outside change
    // with it: one made before the user asked, and one made while the
    // operation waited in the queue (behind a save's question) too.
    std::function<void()> forgetOutsideOf(EntryKey key) {
        std::string file;
        for (const auto& [id, zone] : state().loadedZones)
            if (zone && zone->entryKey == key && zone->config.contains("filename") &&
                zone->config["filename"].is_string())
                file = zone->config["filename"].get<std::string>() + ".json";
        if (file.empty())
            return {};
        m_outside.erase(file);
        return [this, file] { m_outside.erase(file); };
    }

    void fail(const std::string& when, const std::string& what) {
        if (std::getenv("NOREL_SCENARIO_TRACE")) {
            std::fprintf(stderr, "registry: %s\nerror: %s\n", m_dir.read("zones.config.json").c_str(),
                         state().error.value_or("-").c_str());
            for (const std::string& name : m_dir.list())
                std::fprintf(stderr, "file %s\n", name.c_str());
        }
        if (!m_broken)
            m_broken = when + ": " + what;
    }

    void check(const std::string& when) {
        const auto registry = parseDocument(m_dir.read("zones.config.json"));
        if (!registry || !registry->contains("zones"))
            return fail(when, "the registry on disk is not a registry");
        std::map<std::string, ZoneId> named;
        for (const Json& entry : registry->at("zones"))
            named[entry.value("filename", "") + ".json"] = entry.value("id", ZoneId{0});
        std::map<std::string, std::string> texts;
        for (const std::string& name : m_dir.list())
            if (name != "zones.config.json" && name.rfind(".norel-save-", 0) != 0)
                texts[name] = m_dir.read(name);
        for (const auto& [name, text] : texts) {
            if (named.count(name)) {
                const auto document = parseDocument(text);
                const ZoneId held =
                    document && document->is_object() ? document->value("zone_id", ZoneId{-1}) : ZoneId{-1};
                // A leftover copy that an entry came to name: an entry whose
                // own file was missing, renamed by the user to that file's
                // name, takes the file as it is (nothing is written over),
                // and keeps it from then on.
                if (m_leftovers.count(name))
                    m_adopted[named[name]] = held;
                const auto adopted = m_adopted.find(named[name]);
                if (held != named[name] && (adopted == m_adopted.end() || adopted->second != held))
                    return fail(when, name + " holds another zone than its entry's");
                continue;
            }
            // What a kill between a move's last two steps leaves: the old
            // file, a copy of the one its entry names now.
            bool copy = m_leftovers.count(name) != 0;
            for (const auto& [other, otherText] : texts)
                copy = copy || (other != name && named.count(other) && otherText == text);
            if (!copy)
                return fail(when, name + " is named by no entry");
            m_leftovers.insert(name);
        }
        // An outside change the editor took in is the user's to overwrite now.
        for (const auto& [id, zone] : state().loadedZones)
            if (zone && zone->isLoaded && zone->data && zone->config.contains("filename") &&
                zone->config["filename"].is_string()) {
                const auto it = m_outside.find(zone->config["filename"].get<std::string>() + ".json");
                if (it != m_outside.end() && zone->data->value("room_name", "") == it->second)
                    m_outside.erase(it);
            }
        for (const auto& [name, marker] : m_outside) {
            const auto document = parseDocument(m_dir.read(name));
            if (m_dir.exists(name) && (!document || document->value("room_name", "") != marker))
                return fail(when, "the outside change of " + name + " was written over unasked");
        }
    }

    void checkEveryFileLoads() {
        std::set<std::string> seen;
        for (const auto& [id, zone] : state().loadedZones) {
            if (!zone || !zone->config.contains("filename") || !zone->config["filename"].is_string())
                continue;
            const std::string name = zone->config["filename"].get<std::string>() + ".json";
            const bool first = seen.insert(name).second;
            if (first && m_dir.exists(name) && !zone->isLoaded)
                fail("at the next opening", name + " does not load");
        }
    }

    Choices m_choices;
    TempDir m_dir;
    std::unique_ptr<Editor> m_editor;
    std::map<std::string, std::string> m_outside; // file name → room name another program wrote
    int m_count = 0;
    bool m_dying = false;
    std::set<std::string> m_leftovers;
    std::map<ZoneId, ZoneId> m_adopted; // entry id -> the zone of the leftover it took
    std::optional<std::string> m_broken;
};

} // namespace

std::optional<std::string> playFolderScenario(const std::uint8_t* data, std::size_t size) {
    return Scenario(Choices(data, size)).play();
}

} // namespace norel::test
