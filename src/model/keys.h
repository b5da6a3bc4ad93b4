/*
 * Gives each member name of the project files one constant, grouped as the files nest them:
 * registry entries, the zone document, its device lists, the records in them, and single commands.
 * Makers and readers use these so every spelling stays the same.
 */
#pragma once

// Member names of the project files, defined once.
namespace norel::key {

// Registry and zone entries.
inline constexpr char zones[] = "zones";
// Used both by registry zone entries and by video sources, for their numeric ids.
inline constexpr char id[] = "id";
inline constexpr char name[] = "name";
inline constexpr char filename[] = "filename";
// An icon member appears in zone entries, light presets and video sources.
inline constexpr char icon[] = "icon";

// Zone document.
inline constexpr char zoneId[] = "zone_id";
inline constexpr char roomName[] = "room_name";
inline constexpr char wsUrl[] = "ws_url";
inline constexpr char devices[] = "devices";

// Device lists.
inline constexpr char lights[] = "lights";
inline constexpr char lightPresets[] = "light_presets";
inline constexpr char blinds[] = "blinds";
inline constexpr char audioZones[] = "audio_zones";
inline constexpr char videoZones[] = "video_zones";
inline constexpr char hvac[] = "hvac";
// Unlike the other device lists, this member holds one object with its own command groups, not an
// array.
inline constexpr char global[] = "global";

// Records.
inline constexpr char isRgb[] = "is_rgb";
inline constexpr char commands[] = "commands";
inline constexpr char digital[] = "digital";
inline constexpr char ushort[] = "ushort";
inline constexpr char sources[] = "sources";
// A light preset's join starts as null until one is assigned.
inline constexpr char joinId[] = "join_id";
inline constexpr char showKeypad[] = "show_keypad";

// Commands.
inline constexpr char powerOn[] = "power_on";
inline constexpr char powerOff[] = "power_off";
inline constexpr char intensity[] = "intensity";
inline constexpr char red[] = "red";
inline constexpr char green[] = "green";
inline constexpr char blue[] = "blue";
inline constexpr char up[] = "up";
// The blind's stop command; the video list below spells its own stop separately.
inline constexpr char stop[] = "stop";
inline constexpr char down[] = "down";
inline constexpr char muteToggle[] = "mute_toggle";
inline constexpr char volume[] = "volume";
inline constexpr char sourceSelect[] = "source_select";
inline constexpr char setpointTemperature[] = "setpoint_temperature";
inline constexpr char currentTemperature[] = "current_temperature";

// The 22 digital joins of a video zone, in file order.
inline constexpr const char* videoDigital[] = {
    "arrow_up", "arrow_down", "arrow_left", "arrow_right", "enter", "menu",  "exit",  "play",
    "pause",    "stop",       "next",       "prev",        "key_0", "key_1", "key_2", "key_3",
    "key_4",    "key_5",      "key_6",      "key_7",       "key_8", "key_9"};

inline constexpr char registryFile[] = "zones.config.json";
inline constexpr char jsonExtension[] = ".json";

} // namespace norel::key
