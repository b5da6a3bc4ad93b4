#pragma once

#include <span>

namespace norel {

// What the sidebar selects: the registry, a zone, or one kind of device of a zone.
enum class SelectionType { zonesConfig, zone, lights, lightPresets, blinds, audio, video, hvac, global };

// One kind of device that a zone file holds under `devices`.
struct DeviceKind {
    SelectionType selection;
    const char* listKey;       // the member under `devices`: a list, or one object for global
    const char* name;          // the selection's name: "lights", "light-presets", ...
    const char* analyticsName; // `device_type` reported on an add; empty when nothing is added
    const char* issueIdPart;   // in issue ids, after the zone: "-light-" and the position
    const char* pathSegment;   // in issue paths, after the zone: "Lights"
    const char* fallbackWord;  // an unnamed device's name, before its position from 1
    const char* labelKey;      // the catalogue key of its tree row
    const char* emoji;
    const char* title; // its fixed French name, in the header's title
    bool isList;       // false for global, one object whose records are not counted
};

// Every device kind, in the order the tree shows them.
std::span<const DeviceKind> deviceKinds();

// The kind a selection shows; null for the registry and the zone.
const DeviceKind* findDeviceKind(SelectionType type);

// The selection's name: "zones-config", "zone", or its kind's name.
const char* selectionName(SelectionType type);

} // namespace norel
