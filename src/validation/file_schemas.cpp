/*
 * Builds the JSON Schemas of a zone file and of the registry as Json values. zoneFileSchema walks
 * the device-kind table and gives each kind a definition under `$defs` through recordSchema, which
 * takes its join members from the command tables of validation and their descriptions from its
 * join rules, so each description quotes the message validation reports when the member is
 * missing. The small helpers make a typed member or a reference with its description, and append
 * the sentence about a missing member. registrySchema describes the entries of `zones.config.json`
 * and keeps a zone file from taking the registry's own name.
 */
#include "validation/file_schemas.h"

#include "model/device_kinds.h"
#include "model/keys.h"
#include "validation/rule_tables.h"

#include <string>
#include <string_view>

namespace norel {

namespace {

// The `$schema` value of both schemas, naming draft 2020-12.
constexpr char kDialect[] = "https://json-schema.org/draft/2020-12/schema";

// A member of one JSON type with its description.
Json typed(const char* type, const std::string& description) {
    return Json{{"type", type}, {"description", description}};
}

// A reference to a definition under `$defs`, with its own description.
Json ref(const std::string& def, const std::string& description) {
    return Json{{"$ref", "#/$defs/" + def}, {"description", description}};
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// What validation says when a member is missing, for its description.
std::string ruleText(bool error, std::string_view message, std::string_view when = "When missing") {
    return " " + std::string(when) + ", validation reports the " + (error ? "error " : "warning ") +
           quoted(message) + ".";
}

// The first rule whose field is `member`, or null when none is; the null lets groupSchema try the
// colour-light rules next.
const rules::JoinRule* findRule(std::span<const rules::JoinRule> rules, std::string_view member) {
    for (const rules::JoinRule& rule : rules)
        if (rule.field == member)
            return &rule;
    return nullptr;
}

// The join rules of a kind's records, and those that hold only while a
// light's `is_rgb` is set.
std::span<const rules::JoinRule> joinRulesOf(SelectionType kind) {
    // Other kinds take their joins from their entry in the device rules, and a kind with no entry
    // gets an empty span, so findRule finds nothing for it.
    if (kind == SelectionType::global)
        return rules::globalJoins;
    for (const rules::KindRules& kindRules : rules::deviceRules)
        if (kindRules.kind == kind)
            return kindRules.joins;
    return {};
}

// Each member becomes a reference to the `join` definition. A rule of the kind itself wins; only a
// light member without one looks in the colour rules, and then the sentence says it applies while
// `is_rgb` is set.
Json groupSchema(SelectionType kind, const char* group, std::span<const char* const> members) {
    // Compared by text, so any group other than the digital one is described as analog.
    const bool digital = std::string_view(group) == key::digital;
    Json schema = typed("object", digital ? "Digital joins: on/off commands, sent as pulses."
                                          : "Analog joins (ushort): levels and values.");
    Json properties = Json::object();
    for (const char* member : members) {
        std::string description =
            std::string("The join number of `") + member + "`, or null while unassigned.";
        if (const rules::JoinRule* rule = findRule(joinRulesOf(kind), member))
            description += ruleText(rule->error, rule->message);
        else if (kind == SelectionType::lights)
            if (const rules::JoinRule* rgb = findRule(rules::rgbJoins, member))
                description += ruleText(rgb->error, rgb->message, "When missing while `is_rgb` is set");
        properties[member] = ref("join", description);
    }
    schema["properties"] = std::move(properties);
    return schema;
}

// The record's `commands` object, with its digital and ushort groups as properties.
Json commandsSchema(const rules::KindCommands& commands) {
    Json schema = typed("object", "The record's joins, by command group.");
    Json properties = Json::object();
    properties[key::digital] = groupSchema(commands.kind, key::digital, commands.digital);
    properties[key::ushort] = groupSchema(commands.kind, key::ushort, commands.ushort);
    schema["properties"] = std::move(properties);
    return schema;
}

// Null for a kind without a command table; recordSchema then gives its records no `commands`
// member.
const rules::KindCommands* commandsOf(SelectionType kind) {
    for (const rules::KindCommands& commands : rules::kindCommands)
        if (commands.kind == kind)
            return &commands;
    return nullptr;
}

// The definition name of a kind's record.
std::string recordDef(const DeviceKind& kind) {
    // An empty analytics name falls back to the list key, so every kind gets a definition name.
    return kind.analyticsName[0] != '\0' ? kind.analyticsName : kind.listKey;
}

// List kinds get a `name`, lights an `is_rgb`, presets their `join_id` and `icon`, kinds with a
// command table their `commands`, and video zones their `sources`, which refer to the
// `video_source` definition.
Json recordSchema(const DeviceKind& kind) {
    Json schema = typed("object", kind.isList ? std::string("One record of `") + kind.listKey + "`."
                                              : std::string("The zone-wide commands."));
    Json properties = Json::object();
    if (kind.isList) {
        // A preset's missing name is reported with its own message.
        const bool preset = kind.selection == SelectionType::lightPresets;
        properties[key::name] =
            typed("string", std::string("Its name; without one it is \"") + kind.fallbackWord +
                                "\" and its place from 1." +
                                ruleText(false, preset ? "Nom du preset manquant" : "Nom manquant"));
    }
    if (kind.selection == SelectionType::lights)
        properties[key::isRgb] =
            typed("boolean", "A colour light: its red, green and blue joins are asked for.");
    if (kind.selection == SelectionType::lightPresets) {
        properties[key::joinId] =
            ref("join", "The join that recalls the scene, or null while unassigned; counted as digital." +
                            ruleText(true, "ID Crestron 'join_id' manquant"));
        properties[key::icon] = typed("string", "An SF Symbols name, such as `sunrise.fill`." +
                                                    ruleText(false, "Icône SF Symbol manquante"));
    }
    if (const rules::KindCommands* commands = commandsOf(kind.selection))
        properties[key::commands] = commandsSchema(*commands);
    if (kind.selection == SelectionType::video)
        properties[key::sources] = Json{{"type", "array"},
                                        {"description", "The sources it selects among."},
                                        {"items", {{"$ref", "#/$defs/video_source"}}}};
    schema["properties"] = std::move(properties);
    return schema;
}

Json videoSourceSchema() {
    Json schema = typed("object", "A source of a video zone.");
    schema["properties"] = Json{
        {key::id, typed("integer", "The source's number." + ruleText(true, "ID de source manquant"))},
        {key::name, typed("string", "Its name." + ruleText(false, "Nom de source manquant"))},
        {key::icon, typed("string", "An SF Symbols name, such as `tv.fill`.")},
        {key::showKeypad, typed("boolean", "Whether its remote shows the keypad.")},
    };
    return schema;
}

// Letters in either case, for a pattern (JSON Schema patterns have no flags).
std::string anyCase(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c >= 'a' && c <= 'z')
            out += std::string("[") + c + static_cast<char>(c - 'a' + 'A') + "]";
        else if (c == '.')
            out += "\\.";
        else
            out += c;
    }
    return out;
}

} // namespace

// A join is an integer or null, so an unassigned join written as null passes. Each kind's record
// goes into `$defs`; a list kind appears under `devices` as an array of that record, any other
// kind as one record.
Json zoneFileSchema() {
    Json defs = Json::object();
    defs["join"] = Json{{"description", "A Crestron join number, or null while unassigned."},
                        {"type", Json::array({"integer", "null"})}};
    Json devices = typed("object", "The zone's devices, by kind.");
    Json deviceProperties = Json::object();
    for (const DeviceKind& kind : deviceKinds()) {
        const std::string def = recordDef(kind);
        defs[def] = recordSchema(kind);
        if (kind.isList)
            deviceProperties[kind.listKey] = Json{{"type", "array"},
                                                  {"description", std::string(kind.emoji) + " " + kind.title},
                                                  {"items", {{"$ref", "#/$defs/" + def}}}};
        else
            deviceProperties[kind.listKey] = ref(def, std::string(kind.emoji) + " " + kind.title);
    }
    devices["properties"] = std::move(deviceProperties);
    defs["video_source"] = videoSourceSchema();

    Json schema = Json::object();
    schema["$schema"] = kDialect;
    schema["title"] = "Norel zone file";
    schema["description"] = "One zone (room) of a Norel project, named in zones.config.json. Members the "
                            "editor does not know are allowed and kept.";
    schema["type"] = "object";
    schema["properties"] = Json{
        {key::zoneId, typed("integer", "The zone's number." + ruleText(true, "ID de zone manquant"))},
        {key::roomName, typed("string", "The room's name." + ruleText(true, "Nom de la pièce manquant"))},
        {key::wsUrl,
         {{"type", "string"},
          {"description",
           "The WebSocket address of the zone's controller, ws:// or wss://; zones of one "
           "address share their join numbers." +
               ruleText(true, "URL WebSocket manquante") +
               " Another beginning gets the warning \"URL WebSocket invalide (doit commencer par "
               "ws:// ou wss://)\"."},
          {"pattern", "^(wss?://|$)"}}},
        {key::devices, std::move(devices)},
    };
    schema["$defs"] = std::move(defs);
    return schema;
}

// The file name may not hold a slash, a backslash or a NUL and may not be empty, and it may not
// equal the registry's name in any letter case.
Json registrySchema() {
    Json entry = typed("object", "One zone: its number, its name and the file that holds it.");
    entry["required"] = Json::array({key::id, key::filename});
    // The registry's name without its extension: for a registry file `zones.config.json` and the
    // extension `.json`, the first 17 − 5 = 12 characters, `zones.config`.
    const std::string registryName = std::string(key::registryFile)
                                         .substr(0, std::string_view(key::registryFile).size() -
                                                        std::string_view(key::jsonExtension).size());
    entry["properties"] = Json{
        {key::id, typed("integer", "The zone's number, unique in the project.")},
        {key::name, typed("string", "The zone's name, as the tree shows it.")},
        {key::filename,
         {{"type", "string"},
          {"description", "The zone file's name without \".json\", in the project folder."},
          {"pattern", "^[^/\\\\\\u0000]+$"},
          {"not", {{"pattern", "^" + anyCase(registryName) + "$"}}}}},
        {key::icon, typed("string", "An SF Symbols name, such as `sofa.fill`.")},
    };

    Json schema = Json::object();
    schema["$schema"] = kDialect;
    schema["title"] = "Norel project registry (zones.config.json)";
    schema["description"] = "The zones of a Norel project, in order. Members the editor does not know are "
                            "allowed and kept.";
    schema["type"] = "object";
    // Only `zones` is required at the top; other members are allowed.
    schema["required"] = Json::array({key::zones});
    schema["properties"] =
        Json{{key::zones, {{"type", "array"}, {"items", {{"$ref", "#/$defs/zone_entry"}}}}}};
    schema["$defs"] = Json{{"zone_entry", std::move(entry)}};
    return schema;
}

} // namespace norel
