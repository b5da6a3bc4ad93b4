/*
 * Turns each device edit of a zone into a function from the zone's `devices` object to a new one,
 * and runs it through applyDeviceChange, which rebuilds the zone document inside
 * registry::reviseZone. The change helpers copy `devices`, then reach the target through
 * editableList, recordAt and editableObject. These helpers create or replace only values that
 * validation treats as nothing; any other shape makes them return null, and the edit changes
 * nothing. DeviceOperations wraps each public edit in apply, which reads the workspace's loaded
 * zones and passes the result to applyZonesEdit. Additions are then reported as analytics events.
 */
#include "workspace/device_operations.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "model/members.h"
#include "model/record_makers.h"
#include "validation/validation.h"
#include "validation/value_tests.h"
#include "workspace/registry.h"
#include "workspace/workspace.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace norel {

namespace {

// The event name and parameter key sent for each device addition.
constexpr char kEventDeviceAdded[] = "device_added";
constexpr char kParamDeviceType[] = "device_type";
// An RGB light is reported apart from the lights' own name.
constexpr std::string_view kRgbLightDeviceType = "light_rgb";

std::string_view analyticsName(SelectionType kind) {
    return findDeviceKind(kind)->analyticsName; // only kinds that are added are named here
}

// Values that stand for "nothing" where a list or an object is expected:
// validation skips them, so an edit may put a list or an object in their place.
bool isNothing(const Json& value) {
    // So null, false, 0, 0.0 and "" may be replaced, while true, 1, non-empty text, or a list
    // where an object is wanted, block the edit.
    return values::isFalsy(&value);
}

// The member `name` of `parent` as a value of the wanted kind, created at the
// end of `parent` when absent, put in place of a "nothing" value, and null
// when it holds anything else (which is then left as it is).
Json* editableMember(Json& parent, const char* name, Json::value_t kind) {
    // Example: for the array kind, a parent {"lights": 0} becomes {"lights": []}, while {"lights":
    // "x"} returns null and is left unchanged. A parent that is not an object also yields null.
    if (!parent.is_object())
        return nullptr;
    const auto it = parent.find(name);
    if (it == parent.end()) {
        parent[name] = Json(kind);
        return &parent[name];
    }
    if (it->type() == kind)
        return &*it;
    // The value is replaced in place, so the member keeps its key and position.
    if (isNothing(*it)) {
        *it = Json(kind);
        return &*it;
    }
    return nullptr;
}

Json* editableList(Json& parent, const char* name) {
    return editableMember(parent, name, Json::value_t::array);
}
Json* editableObject(Json& parent, const char* name) {
    return editableMember(parent, name, Json::value_t::object);
}

// The record at `index` of a list, as an object; null when out of range or
// when the entry holds something that is not a record.
Json* recordAt(Json* list, std::size_t index) {
    // Unlike editableMember, this never turns a null entry into a record; only false, 0 or ""
    // become {}. Example: in the list [null, 0], index 1 gives a new {} and index 0 gives null, so
    // that edit is dropped.
    if (!list || index >= list->size())
        return nullptr;
    Json& record = (*list)[index];
    if (record.is_object())
        return &record;
    if (isNothing(record) && !record.is_null()) {
        record = Json::object();
        return &record;
    }
    return nullptr;
}

// A shallow merge: each top-level member of the patch replaces the record's member whole. A patch
// {"commands": {...}} therefore swaps the entire commands object. A patch that is not an object
// does nothing.
void patchRecord(Json* record, const Json& patch) {
    if (!record || !patch.is_object())
        return;
    for (auto it = patch.begin(); it != patch.end(); ++it)
        (*record)[it.key()] = it.value();
}

// Sets record.commands.group.member to value, creating commands and group only where they are
// absent or nothing. The value is stored as given, with no test of its type.
void setCommand(Json* record, const std::string& group, const std::string& member, const Json& value) {
    if (!record)
        return;
    Json* commands = editableObject(*record, key::commands);
    if (!commands)
        return;
    Json* joins = editableObject(*commands, group.c_str());
    if (!joins)
        return;
    (*joins)[member] = value;
}

Json updateRecordChange(const Json& devices, const char* list, std::size_t index, const Json& patch) {
    // Works on a copy and always returns it, so a failed lookup yields a value equal to the input.
    Json result = devices;
    patchRecord(recordAt(editableList(result, list), index), patch);
    return result;
}

Json setCommandChange(const Json& devices, const char* list, std::size_t index, const std::string& group,
                      const std::string& member, const Json& value) {
    Json result = devices;
    setCommand(recordAt(editableList(result, list), index), group, member, value);
    return result;
}

// Appends at the end, so the indexes of existing records stay valid. A list key holding something
// other than a list or nothing leaves devices unchanged.
Json addChange(const Json& devices, const char* list, Json record) {
    Json result = devices;
    if (Json* records = editableList(result, list))
        records->push_back(std::move(record));
    return result;
}

Json deleteChange(const Json& devices, const char* list, std::size_t index) {
    Json result = devices;
    // Even when the index is out of range, editableList has already turned an absent or nothing
    // list into []. Erasing shifts later records down by one, so an index held for one of them now
    // points at the next.
    Json* records = editableList(result, list);
    if (records && index < records->size())
        records->erase(records->begin() + static_cast<std::ptrdiff_t>(index));
    return result;
}

// A source id as the next-id rule reads it: missing, null, zero and anything
// that is not a number count as 0.
std::int64_t sourceIdValue(const Json& source) {
    // Example ids: 7 gives 7, -3 gives -3, 2.9 gives 2, -3.5 gives 0, 1e30 gives the int64
    // maximum, and "4" gives 0.
    const Json* it = findMember(source, key::id);
    if (!it)
        return 0;
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    if (it->is_number_float()) {
        const double d = std::floor(it->get<double>());
        if (!std::isfinite(d) || d <= 0)
            return 0;
        // As a double, this constant rounds to 2^63, the first value an int64 cannot hold, so
        // every float from there up is clamped rather than cast.
        return d >= 9223372036854775807.0 ? std::numeric_limits<std::int64_t>::max()
                                          : static_cast<std::int64_t>(d);
    }
    return 0;
}

// The result is one more than the largest id, starting from 0. A zone with no sources, or only ids
// of 0 or below, gets 1, and ids 1, 4 and 2 give 5. At the int64 maximum the maximum is returned
// again instead of overflowing.
std::int64_t nextSourceId(const Json& videoZone) {
    std::int64_t largest = 0;
    const auto it = videoZone.find(key::sources);
    if (it != videoZone.end() && it->is_array())
        for (const Json& source : *it)
            largest = std::max(largest, sourceIdValue(source));
    return largest == std::numeric_limits<std::int64_t>::max() ? largest : largest + 1;
}

Json* videoZoneAt(Json& devices, std::size_t index) {
    // Creates the video zones list if it is absent or nothing, and returns the entry only when it
    // is a record or can become one.
    return recordAt(editableList(devices, key::videoZones), index);
}

} // namespace

LoadedZones applyDeviceChange(const LoadedZones& zones, ZoneId zoneId,
                              const std::function<Json(const Json& devices)>& change) {
    // The revision is refused with nullopt when the document is not an object, or when `devices`
    // holds anything other than an object or nothing. Otherwise change receives the devices
    // object, or an empty object in place of an absent or nothing value.
    return registry::reviseZone(zones, zoneId, [&](const Json& document) -> std::optional<Json> {
        if (!document.is_object())
            return std::nullopt;
        // Built once and only read through the const reference passed to change.
        static const Json noDevices = Json::object();
        const auto devicesIt = document.find(key::devices);
        const bool hasDevices = devicesIt != document.end();
        if (hasDevices && !devicesIt->is_object() && !isNothing(*devicesIt))
            return std::nullopt;
        Json devices = change(hasDevices && devicesIt->is_object() ? *devicesIt : noDevices);

        // Only `devices` is new; the other members are copied as they stand.
        Json updated = Json::object();
        // Every member is copied, and the new `devices` is placed at its existing key. An absent
        // `devices` is added after the loop.
        for (auto it = document.begin(); it != document.end(); ++it) {
            if (it.key() == key::devices)
                updated[key::devices] = std::move(devices);
            else
                updated[it.key()] = it.value();
        }
        if (!hasDevices)
            updated[key::devices] = std::move(devices);
        return updated;
    });
}

// Keeps references, so the workspace and reporter must outlive this object.
DeviceOperations::DeviceOperations(Workspace& workspace, EventReporter& reporter)
    : m_workspace(workspace), m_reporter(reporter) {}

void DeviceOperations::apply(ZoneId zoneId, const std::function<Json(const Json&)>& change) {
    // Reads the loaded zones at call time, so each edit starts from the state the previous one
    // left.
    m_workspace.applyZonesEdit(applyDeviceChange(m_workspace.state().loadedZones, zoneId, change));
}

namespace {

// Sends one device_added event whose device_type is the given name; it runs after apply has
// already stored the edit.
void reportAdded(EventReporter& reporter, std::string_view deviceType) {
    try {
        reporter.report(kEventDeviceAdded, {{kParamDeviceType, std::string(deviceType)}});
    } catch (...) {
        // Reporting never fails an operation.
    }
}

} // namespace

// Lights

void DeviceOperations::updateLight(ZoneId zoneId, std::size_t index, const Json& patch) {
    // The index counts from 0 in the lights list, as validation's issue ids do.
    apply(zoneId, [&](const Json& d) { return updateRecordChange(d, key::lights, index, patch); });
}

void DeviceOperations::updateLightCommand(ZoneId zoneId, std::size_t index, const std::string& group,
                                          const std::string& member, const Json& value) {
    apply(zoneId,
          [&](const Json& d) { return setCommandChange(d, key::lights, index, group, member, value); });
}

void DeviceOperations::addLight(ZoneId zoneId, bool rgb) {
    apply(zoneId,
          [&](const Json& d) { return addChange(d, key::lights, rgb ? makeRgbLight() : makeLight()); });
    // RGB lights are reported as light_rgb; plain lights use the lights kind's analytics name.
    reportAdded(m_reporter, rgb ? kRgbLightDeviceType : analyticsName(SelectionType::lights));
}

void DeviceOperations::deleteLight(ZoneId zoneId, std::size_t index) {
    apply(zoneId, [&](const Json& d) { return deleteChange(d, key::lights, index); });
}

// Blinds

void DeviceOperations::updateBlind(ZoneId zoneId, std::size_t index, const Json& patch) {
    apply(zoneId, [&](const Json& d) { return updateRecordChange(d, key::blinds, index, patch); });
}

void DeviceOperations::updateBlindCommand(ZoneId zoneId, std::size_t index, const std::string& member,
                                          const Json& value) {
    // Blind commands are all written to the digital group; member is whatever name the caller
    // passes.
    apply(zoneId, [&](const Json& d) {
        return setCommandChange(d, key::blinds, index, key::digital, member, value);
    });
}

void DeviceOperations::addBlind(ZoneId zoneId) {
    apply(zoneId, [&](const Json& d) { return addChange(d, key::blinds, makeBlind()); });
    reportAdded(m_reporter, analyticsName(SelectionType::blinds));
}

void DeviceOperations::deleteBlind(ZoneId zoneId, std::size_t index) {
    apply(zoneId, [&](const Json& d) { return deleteChange(d, key::blinds, index); });
}

// Audio zones

void DeviceOperations::updateAudioZone(ZoneId zoneId, std::size_t index, const Json& patch) {
    apply(zoneId, [&](const Json& d) { return updateRecordChange(d, key::audioZones, index, patch); });
}

void DeviceOperations::updateAudioCommand(ZoneId zoneId, std::size_t index, const std::string& group,
                                          const std::string& member, const Json& value) {
    // Unlike blinds and HVAC, the group comes from the caller, so audio commands may go to either
    // group.
    apply(zoneId,
          [&](const Json& d) { return setCommandChange(d, key::audioZones, index, group, member, value); });
}

void DeviceOperations::addAudioZone(ZoneId zoneId) {
    apply(zoneId, [&](const Json& d) { return addChange(d, key::audioZones, makeAudioZone()); });
    reportAdded(m_reporter, analyticsName(SelectionType::audio));
}

void DeviceOperations::deleteAudioZone(ZoneId zoneId, std::size_t index) {
    apply(zoneId, [&](const Json& d) { return deleteChange(d, key::audioZones, index); });
}

// Video zones

void DeviceOperations::updateVideoZone(ZoneId zoneId, std::size_t index, const Json& patch) {
    apply(zoneId, [&](const Json& d) { return updateRecordChange(d, key::videoZones, index, patch); });
}

void DeviceOperations::updateVideoCommand(ZoneId zoneId, std::size_t index, const std::string& group,
                                          const std::string& member, const Json& value) {
    apply(zoneId,
          [&](const Json& d) { return setCommandChange(d, key::videoZones, index, group, member, value); });
}

void DeviceOperations::addVideoZone(ZoneId zoneId) {
    apply(zoneId, [&](const Json& d) { return addChange(d, key::videoZones, makeVideoZone()); });
    reportAdded(m_reporter, analyticsName(SelectionType::video));
}

void DeviceOperations::deleteVideoZone(ZoneId zoneId, std::size_t index) {
    apply(zoneId, [&](const Json& d) { return deleteChange(d, key::videoZones, index); });
}

// Video sources

void DeviceOperations::addVideoSource(ZoneId zoneId, std::size_t videoIndex) {
    // The new id is worked out from the sources that exist before editableList may replace a
    // nothing value. If sources holds some other shape, nothing is added.
    apply(zoneId, [&](const Json& d) {
        Json result = d;
        if (Json* videoZone = videoZoneAt(result, videoIndex)) {
            const std::int64_t id = nextSourceId(*videoZone);
            if (Json* sources = editableList(*videoZone, key::sources))
                sources->push_back(makeVideoSource(id));
        }
        return result;
    });
}

void DeviceOperations::updateVideoSource(ZoneId zoneId, std::size_t videoIndex, std::size_t sourceIndex,
                                         const Json& patch) {
    apply(zoneId, [&](const Json& d) {
        Json result = d;
        if (Json* videoZone = videoZoneAt(result, videoIndex))
            patchRecord(recordAt(editableList(*videoZone, key::sources), sourceIndex), patch);
        return result;
    });
}

void DeviceOperations::deleteVideoSource(ZoneId zoneId, std::size_t videoIndex, std::size_t sourceIndex) {
    apply(zoneId, [&](const Json& d) {
        Json result = d;
        if (Json* videoZone = videoZoneAt(result, videoIndex)) {
            Json* sources = editableList(*videoZone, key::sources);
            // An out-of-range source index leaves the list as it is; erasing shifts later sources
            // down by one.
            if (sources && sourceIndex < sources->size())
                sources->erase(sources->begin() + static_cast<std::ptrdiff_t>(sourceIndex));
        }
        return result;
    });
}

// HVAC units

void DeviceOperations::updateHVAC(ZoneId zoneId, std::size_t index, const Json& patch) {
    apply(zoneId, [&](const Json& d) { return updateRecordChange(d, key::hvac, index, patch); });
}

void DeviceOperations::updateHVACCommand(ZoneId zoneId, std::size_t index, const std::string& member,
                                         const Json& value) {
    // HVAC commands are all written to the ushort group.
    apply(zoneId,
          [&](const Json& d) { return setCommandChange(d, key::hvac, index, key::ushort, member, value); });
}

void DeviceOperations::addHVAC(ZoneId zoneId) {
    apply(zoneId, [&](const Json& d) { return addChange(d, key::hvac, makeHVAC()); });
    reportAdded(m_reporter, analyticsName(SelectionType::hvac));
}

void DeviceOperations::deleteHVAC(ZoneId zoneId, std::size_t index) {
    apply(zoneId, [&](const Json& d) { return deleteChange(d, key::hvac, index); });
}

// Light presets

void DeviceOperations::updateLightPreset(ZoneId zoneId, std::size_t index, const Json& patch) {
    // A preset's join_id sits at the top level of its record, so it is set through this patch
    // rather than through a command setter.
    apply(zoneId, [&](const Json& d) { return updateRecordChange(d, key::lightPresets, index, patch); });
}

void DeviceOperations::addLightPreset(ZoneId zoneId) {
    apply(zoneId, [&](const Json& d) { return addChange(d, key::lightPresets, makeLightPreset()); });
    reportAdded(m_reporter, analyticsName(SelectionType::lightPresets));
}

void DeviceOperations::deleteLightPreset(ZoneId zoneId, std::size_t index) {
    apply(zoneId, [&](const Json& d) { return deleteChange(d, key::lightPresets, index); });
}

// Global commands

void DeviceOperations::updateGlobalCommand(ZoneId zoneId, const std::string& member, const Json& value) {
    // global is an object, not a list, so devices.global.commands.digital is built level by level.
    // A level holding anything but an object or nothing stops the edit. Only digital global
    // commands can be set here.
    apply(zoneId, [&](const Json& d) {
        Json result = d;
        if (Json* global = editableObject(result, key::global))
            if (Json* commands = editableObject(*global, key::commands))
                if (Json* digital = editableObject(*commands, key::digital))
                    (*digital)[member] = value;
        return result;
    });
}

} // namespace norel
