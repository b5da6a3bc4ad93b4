#pragma once

#include "model/json.h"
#include "ports/analytics_client.h"
#include "workspace/workspace_state.h"

#include <cstddef>
#include <functional>
#include <string>

namespace norel {

class Workspace;

// The one shared step of every device operation: returns a copy of `zones`
// in which the zone's `devices` has been replaced by change(old devices) and
// the zone revalidated. A zone that is absent or has no document is left as is.
LoadedZones applyDeviceChange(const LoadedZones& zones, ZoneId zoneId,
                              const std::function<Json(const Json& devices)>& change);

// The device editing operations over the workspace's loaded zones. Each is
// synchronous: new document, revalidation, project issues rebuilt, unsaved
// flag set, and `device_added` reported for the adds (not for sources).
class DeviceOperations {
  public:
    DeviceOperations(Workspace& workspace, EventReporter& reporter);

    void updateLight(ZoneId zoneId, std::size_t index, const Json& patch);
    void updateLightCommand(ZoneId zoneId, std::size_t index, const std::string& group,
                            const std::string& member, const Json& value);
    void addLight(ZoneId zoneId, bool rgb = false);
    void deleteLight(ZoneId zoneId, std::size_t index);

    void updateBlind(ZoneId zoneId, std::size_t index, const Json& patch);
    void updateBlindCommand(ZoneId zoneId, std::size_t index, const std::string& member, const Json& value);
    void addBlind(ZoneId zoneId);
    void deleteBlind(ZoneId zoneId, std::size_t index);

    void updateAudioZone(ZoneId zoneId, std::size_t index, const Json& patch);
    void updateAudioCommand(ZoneId zoneId, std::size_t index, const std::string& group,
                            const std::string& member, const Json& value);
    void addAudioZone(ZoneId zoneId);
    void deleteAudioZone(ZoneId zoneId, std::size_t index);

    void updateVideoZone(ZoneId zoneId, std::size_t index, const Json& patch);
    void updateVideoCommand(ZoneId zoneId, std::size_t index, const std::string& group,
                            const std::string& member, const Json& value);
    void addVideoZone(ZoneId zoneId);
    void deleteVideoZone(ZoneId zoneId, std::size_t index);

    void addVideoSource(ZoneId zoneId, std::size_t videoIndex);
    void updateVideoSource(ZoneId zoneId, std::size_t videoIndex, std::size_t sourceIndex, const Json& patch);
    void deleteVideoSource(ZoneId zoneId, std::size_t videoIndex, std::size_t sourceIndex);

    void updateHVAC(ZoneId zoneId, std::size_t index, const Json& patch);
    void updateHVACCommand(ZoneId zoneId, std::size_t index, const std::string& member, const Json& value);
    void addHVAC(ZoneId zoneId);
    void deleteHVAC(ZoneId zoneId, std::size_t index);

    void updateLightPreset(ZoneId zoneId, std::size_t index, const Json& patch);
    void addLightPreset(ZoneId zoneId);
    void deleteLightPreset(ZoneId zoneId, std::size_t index);

    void updateGlobalCommand(ZoneId zoneId, const std::string& member, const Json& value);

  private:
    void apply(ZoneId zoneId, const std::function<Json(const Json&)>& change);

    Workspace& m_workspace;
    EventReporter& m_reporter;
};

} // namespace norel
