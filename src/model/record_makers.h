/*
 * Declarations of functions that each return a Json value; the first three take zone data, and the
 * others take a display name that defaults to a French label.
 */
#pragma once

#include "model/json.h"

#include <cstdint>
#include <string>

namespace norel {

Json makeZoneRegistry();
Json makeZoneEntry(std::int64_t id, const std::string& name, const std::string& filename,
                   const std::string& icon);
Json makeZoneDocument(std::int64_t zoneId, const std::string& roomName);

Json makeLight(const std::string& name = "Nouvelle lumière");
Json makeRgbLight(const std::string& name = "Lumière RGB");
Json makeBlind(const std::string& name = "Nouveau store");
Json makeAudioZone(const std::string& name = "Nouvelle zone audio");
Json makeVideoZone(const std::string& name = "Nouvelle zone vidéo");
Json makeHVAC(const std::string& name = "Climatisation");
Json makeLightPreset(const std::string& name = "Nouveau preset");
// The id has no default, so only the name can be left out.
Json makeVideoSource(std::int64_t id, const std::string& name = "Nouvelle source");

} // namespace norel
