/*
 * Builds the new records of the project files: the registry, a registry entry, a zone document and
 * each kind of device. Each maker sets members in the order the files list them, since the ordered
 * tree keeps insertion order and the writer writes members in that order. Each command starts as
 * null, meaning not yet assigned. Device makers return records shaped for the arrays under the
 * zone document's devices member, while the global command object is built into the document
 * itself.
 */
#include "model/record_makers.h"

#include "model/keys.h"

#include <initializer_list>

namespace norel {

namespace {

// A command group whose members are all unassigned, in the given order.
Json nullGroup(std::initializer_list<const char*> names) {
    // Assigning through operator[] adds each name once; a name repeated in the list keeps its
    // first position.
    Json group = Json::object();
    for (const char* name : names) {
        group[name] = nullptr;
    }
    return group;
}

} // namespace

Json makeZoneRegistry() {
    Json registry = Json::object();
    // A new registry starts with an empty zones array, so the member is there before any zone is
    // added.
    registry[key::zones] = Json::array();
    return registry;
}

Json makeZoneEntry(std::int64_t id, const std::string& name, const std::string& filename,
                   const std::string& icon) {
    Json entry = Json::object();
    entry[key::id] = id;
    entry[key::name] = name;
    entry[key::filename] = filename;
    entry[key::icon] = icon;
    return entry;
}

Json makeZoneDocument(std::int64_t zoneId, const std::string& roomName) {
    // The global group has only the digital on and off commands, with no level group.
    Json global = Json::object();
    global[key::commands] = Json::object();
    global[key::commands][key::digital] = nullGroup({key::powerOn, key::powerOff});

    Json devices = Json::object();
    devices[key::lights] = Json::array();
    devices[key::lightPresets] = Json::array();
    devices[key::blinds] = Json::array();
    devices[key::audioZones] = Json::array();
    devices[key::videoZones] = Json::array();
    devices[key::hvac] = Json::array();
    devices[key::global] = std::move(global);

    Json document = Json::object();
    document[key::zoneId] = zoneId;
    document[key::roomName] = roomName;
    // The URL starts as an empty string rather than null, so it is a string from the start.
    document[key::wsUrl] = "";
    document[key::devices] = std::move(devices);
    return document;
}

Json makeLight(const std::string& name) {
    Json light = Json::object();
    light[key::name] = name;
    // False here is the only flag difference from makeRgbLight, which also adds the red, green and
    // blue levels.
    light[key::isRgb] = false;
    light[key::commands] = Json::object();
    light[key::commands][key::digital] = nullGroup({key::powerOn, key::powerOff});
    light[key::commands][key::ushort] = nullGroup({key::intensity});
    return light;
}

Json makeRgbLight(const std::string& name) {
    Json light = Json::object();
    light[key::name] = name;
    light[key::isRgb] = true;
    light[key::commands] = Json::object();
    light[key::commands][key::digital] = nullGroup({key::powerOn, key::powerOff});
    light[key::commands][key::ushort] = nullGroup({key::intensity, key::red, key::green, key::blue});
    return light;
}

Json makeBlind(const std::string& name) {
    Json blind = Json::object();
    blind[key::name] = name;
    blind[key::commands] = Json::object();
    blind[key::commands][key::digital] = nullGroup({key::up, key::stop, key::down});
    return blind;
}

Json makeAudioZone(const std::string& name) {
    Json zone = Json::object();
    zone[key::name] = name;
    zone[key::commands] = Json::object();
    zone[key::commands][key::digital] = nullGroup({key::muteToggle});
    zone[key::commands][key::ushort] = nullGroup({key::volume});
    return zone;
}

Json makeVideoZone(const std::string& name) {
    Json digital = Json::object();
    // All 22 names from videoDigital, in their listed order, each unassigned.
    for (const char* command : key::videoDigital) {
        digital[command] = nullptr;
    }
    Json zone = Json::object();
    zone[key::name] = name;
    zone[key::commands] = Json::object();
    // The video zone lists its level group first.
    zone[key::commands][key::ushort] = nullGroup({key::sourceSelect});
    zone[key::commands][key::digital] = std::move(digital);
    // Sources start empty; makeVideoSource builds each entry with its own id.
    zone[key::sources] = Json::array();
    return zone;
}

// An HVAC unit has only level commands: the setpoint and the current temperature.
Json makeHVAC(const std::string& name) {
    Json unit = Json::object();
    unit[key::name] = name;
    unit[key::commands] = Json::object();
    unit[key::commands][key::ushort] = nullGroup({key::setpointTemperature, key::currentTemperature});
    return unit;
}

Json makeLightPreset(const std::string& name) {
    Json preset = Json::object();
    preset[key::name] = name;
    preset[key::joinId] = nullptr;
    // A preset starts with a fixed icon name, as a new video source does below.
    preset[key::icon] = "lightbulb.fill";
    return preset;
}

Json makeVideoSource(std::int64_t id, const std::string& name) {
    Json source = Json::object();
    source[key::id] = id;
    source[key::name] = name;
    source[key::icon] = "tv.fill";
    // A new source does not show the keypad until it is turned on.
    source[key::showKeypad] = false;
    return source;
}

} // namespace norel
