#include "model/members.h"

namespace norel {

const Json* findMember(const Json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    // A linear scan without building a key string: the objects of these files are small, and an
    // ordered tree has no faster lookup anyway.
    for (const auto& entry : object.get_ref<const Json::object_t&>()) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

const Json& memberOrNull(const Json& object, std::string_view key) {
    static const Json null;
    const Json* member = findMember(object, key);
    return member ? *member : null;
}

const std::string* memberString(const Json& object, std::string_view key) {
    const Json* member = findMember(object, key);
    return member ? member->get_ptr<const std::string*>() : nullptr;
}

std::string valueText(const Json* value) {
    if (value == nullptr || value->is_null())
        return {};
    if (value->is_string())
        return value->get_ref<const std::string&>();
    return value->dump();
}

std::string memberText(const Json& object, std::string_view key) {
    return valueText(findMember(object, key));
}

} // namespace norel
