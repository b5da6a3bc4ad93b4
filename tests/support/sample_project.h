#pragma once

#include "model/json.h"

#include <functional>
#include <string>

namespace norel::test {

class TempDir;

// A zone document with `devices` devices in the usual mix of kinds, its joins
// numbered with every seventh left unassigned, so the zone has issues.
Json makeSampleZone(int id, int devices);

// A project folder of `zones` zones of `devices` devices, zone 1 holding
// `firstZoneDevices`; files Zone1.json, Zone2.json, ...
void writeSampleProject(const TempDir& dir, int zones, int devices, int firstZoneDevices);

// A zone document of `lights` lights only, joins numbered as above.
Json makeLightsZone(int id, int lights);

// Writes a project through `write` (a file's name and text): `zones` zones
// of `devices` devices, zone 1 holding `firstZoneLights` lights only instead
// when that is not 0; files Zone1.json, Zone2.json, ...
using FileWriter = std::function<void(const std::string& name, const std::string& text)>;
void writeLargeProject(const FileWriter& write, int zones, int devices, int firstZoneLights);

} // namespace norel::test
