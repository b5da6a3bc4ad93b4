#pragma once

#include "model/device_kinds.h"
#include "model/keys.h"

#include <span>
#include <string_view>

// The tables of the zone rule set that other parts read too: the join
// rules of each device kind, and every command a record of a kind carries.
// The JSON Schema of a zone file (validation/file_schemas.h) is made from
// them, so that what it says follows what validation checks.
namespace norel::rules {

// One join rule: the join is read at commands > group > field.
struct JoinRule {
    std::string_view suffix;
    std::string_view field;
    std::string_view group;
    bool error;
    std::string_view message;
};

inline constexpr JoinRule lightJoins[] = {
    {"-power_on", key::powerOn, key::digital, true, "ID Crestron 'power_on' manquant"},
    {"-power_off", key::powerOff, key::digital, true, "ID Crestron 'power_off' manquant"},
    {"-intensity", key::intensity, key::ushort, false, "ID Crestron 'intensity' manquant"},
};
inline constexpr JoinRule rgbJoins[] = {
    {"-red", key::red, key::ushort, true, "Lumière RGB : ID 'red' manquant"},
    {"-green", key::green, key::ushort, true, "Lumière RGB : ID 'green' manquant"},
    {"-blue", key::blue, key::ushort, true, "Lumière RGB : ID 'blue' manquant"},
};
inline constexpr JoinRule blindJoins[] = {
    {"-up", key::up, key::digital, true, "ID Crestron 'up' manquant"},
    {"-stop", key::stop, key::digital, true, "ID Crestron 'stop' manquant"},
    {"-down", key::down, key::digital, true, "ID Crestron 'down' manquant"},
};
inline constexpr JoinRule audioJoins[] = {
    {"-volume", key::volume, key::ushort, true, "ID Crestron 'volume' manquant"},
};
inline constexpr JoinRule videoJoins[] = {
    {"-source_select", key::sourceSelect, key::ushort, true, "ID Crestron 'source_select' manquant"},
};
inline constexpr JoinRule hvacJoins[] = {
    {"-setpoint", key::setpointTemperature, key::ushort, true, "ID Crestron 'setpoint_temperature' manquant"},
};
inline constexpr JoinRule globalJoins[] = {
    {"-power_on", key::powerOn, key::digital, false, "ID Crestron 'power_on' global manquant"},
    {"-power_off", key::powerOff, key::digital, false, "ID Crestron 'power_off' global manquant"},
};

// The kinds whose records carry a name and a `commands` object, in the order
// they are checked, with their joins.
struct KindRules {
    SelectionType kind;
    std::span<const JoinRule> joins;
};

inline constexpr KindRules deviceRules[] = {
    {SelectionType::lights, lightJoins}, {SelectionType::blinds, blindJoins},
    {SelectionType::audio, audioJoins},  {SelectionType::video, videoJoins},
    {SelectionType::hvac, hvacJoins},
};

// Every command a record of a kind carries in its `commands`, by group and
// in the order the editor writes them: those the rules ask for and the others
// (a light's colours, an audio zone's mute, a video zone's navigation,
// playback and keypad, an HVAC unit's current temperature).
struct KindCommands {
    SelectionType kind;
    std::span<const char* const> digital;
    std::span<const char* const> ushort;
};

inline constexpr const char* lightDigital[] = {key::powerOn, key::powerOff};
inline constexpr const char* lightUshort[] = {key::intensity, key::red, key::green, key::blue};
inline constexpr const char* blindDigital[] = {key::up, key::stop, key::down};
inline constexpr const char* audioDigital[] = {key::muteToggle};
inline constexpr const char* audioUshort[] = {key::volume};
inline constexpr const char* videoUshort[] = {key::sourceSelect};
inline constexpr const char* hvacUshort[] = {key::setpointTemperature, key::currentTemperature};
inline constexpr const char* globalDigital[] = {key::powerOn, key::powerOff};

inline constexpr KindCommands kindCommands[] = {
    {SelectionType::lights, lightDigital, lightUshort},
    {SelectionType::blinds, blindDigital, {}},
    {SelectionType::audio, audioDigital, audioUshort},
    {SelectionType::video, key::videoDigital, videoUshort},
    {SelectionType::hvac, {}, hvacUshort},
    {SelectionType::global, globalDigital, {}},
};

} // namespace norel::rules
