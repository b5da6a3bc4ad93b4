/*
 * Checks the member lookups. findMember returns a pointer into the object itself, or nullptr when
 * the value is not an object or lacks the key. memberOrNull returns a reference, using one shared
 * null for every miss. memberString yields text only for string members. memberText and valueText
 * show any value in the library's compact dump form: strings without quotes, and null or absent
 * values as empty text.
 */
#include "model/members.h"

#include <gtest/gtest.h>
#include <string>

namespace norel {
namespace {

TEST(Members, AValueThatIsNoObjectHasNoMembers) {
    const Json room = Json::parse(R"({"name": "Salon", "icon": null, "zones": []})");
    const struct {
        const char* label;
        Json object;
        const char* key;
        bool present;
    } cases[] = {
        {"present", room, "name", true},
        {"null is present", room, "icon", true},
        {"absent", room, "id", false},
        {"empty name", room, "", false},
        {"array", Json::array({"name"}), "name", false},
        {"text", Json("name"), "name", false},
        {"number", Json(3), "name", false},
        {"null", Json(), "name", false},
    };
    for (const auto& c : cases) {
        const Json* member = findMember(c.object, c.key);
        ASSERT_EQ(member != nullptr, c.present) << c.label;
        if (member) {
            // The pointer must be the address of the stored member, so a caller can edit the value
            // in place.
            EXPECT_EQ(member, &c.object.at(c.key)) << c.label; // the member itself, not a copy
        }
        EXPECT_EQ(memberOrNull(c.object, c.key), c.present ? c.object.at(c.key) : Json()) << c.label;
    }
    // Every absent member reads as the same null, which a caller may hold on to.
    EXPECT_EQ(&memberOrNull(room, "id"), &memberOrNull(Json(3), "name"));
}

TEST(Members, OnlyAStringMemberGivesText) {
    const Json entry = Json::parse(R"({"name": "Séjour", "id": 3, "icon": null, "filename": ["a"]})");
    ASSERT_NE(memberString(entry, "name"), nullptr);
    EXPECT_EQ(*memberString(entry, "name"), "Séjour");
    for (const char* key : {"id", "icon", "filename", "absent"}) {
        EXPECT_EQ(memberString(entry, key), nullptr) << key;
    }
    EXPECT_EQ(memberString(Json("name"), "name"), nullptr);
}

// This is the library form, not the saved-file form. A whole number stays 2.0, and 1e20 keeps its
// exponent, unlike writeDocument.
TEST(Members, TextShowsAnyValueInTheLibrarysCompactForm) {
    const Json entry = Json::parse(R"({
        "name": "Séjour \"1\"", "empty": "", "null": null, "id": 3, "negative": -4,
        "fraction": 2.5, "whole": 2.0, "large": 1e20, "huge": 18446744073709551615,
        "flag": true, "object": {"a": [1, "b"]}, "array": []})");
    const struct {
        const char* key;
        std::string text;
    } cases[] = {
        {"name", "Séjour \"1\""},
        {"empty", ""},
        {"null", ""},
        {"absent", ""},
        {"id", "3"},
        {"negative", "-4"},
        {"fraction", "2.5"},
        {"whole", "2.0"},
        {"large", "1e+20"},
        {"huge", "18446744073709551615"},
        {"flag", "true"},
        {"object", R"({"a":[1,"b"]})"},
        {"array", "[]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(memberText(entry, c.key), c.text) << c.key;
        EXPECT_EQ(valueText(findMember(entry, c.key)), c.text) << c.key;
    }
    EXPECT_EQ(valueText(nullptr), "");
    // An array has no members, even when the key is a valid index.
    EXPECT_EQ(memberText(Json::array({1}), "0"), "");
}

} // namespace
} // namespace norel
