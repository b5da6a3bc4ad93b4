#pragma once

#include "model/json.h"

// JSON Schemas (draft 2020-12) of the project files, for people who edit
// them by hand in a code editor. They hold what the editor writes: the types
// of the members it knows (join numbers as integers or null) and a
// controller address that begins with ws:// or wss://. Like the editor, they
// allow members they do not know. A missing name or join is no refusal
// (the editor writes null for an unassigned join): the descriptions say what
// validation reports then. The files the editor makes pass; an address the
// user typed that validation warns about does not.
namespace norel {

// A zone file ("Salon.json"), made from the device-kind table and the join
// rules of validation.
Json zoneFileSchema();

// The registry, `zones.config.json`.
Json registrySchema();

} // namespace norel
