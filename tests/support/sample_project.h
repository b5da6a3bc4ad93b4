#pragma once

#include "model/json.h"

namespace norel::test {

class TempDir;

// A zone document with `devices` devices in the usual mix of kinds, its joins
// numbered with every seventh left unassigned, so the zone has issues.
Json makeSampleZone(int id, int devices);

// A project folder of `zones` zones of `devices` devices, zone 1 holding
// `firstZoneDevices`; files Zone1.json, Zone2.json, ...
void writeSampleProject(const TempDir& dir, int zones, int devices, int firstZoneDevices);

} // namespace norel::test
