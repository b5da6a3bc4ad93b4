#include "model/document_reader.h"
#include "model/document_writer.h"
#include "model/exact_numbers.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace norel {
namespace {

TEST(ExactNumbers, NumbersBeyondSixtyFourBitsKeepTheirDigitsThroughOpenAndSave) {
    // Two texts that the same double would hold, and ones it holds exactly, side by side.
    const std::string file = R"({
  "x_big": 99999999999999999999,
  "x_next": 99999999999999999998,
  "x_exact": 100000000000000000000,
  "x_negative": -99999999999999999999,
  "x_exponent": 1.5e300,
  "x_small": 12.0,
  "zone_id": 18446744073709551615
})";
    const std::optional<Json> document = parseDocument(file);
    ASSERT_TRUE(document.has_value());
    // Still numbers of about that size for whoever reads them.
    EXPECT_TRUE((*document)["x_big"].is_number());
    EXPECT_NEAR((*document)["x_big"].get<double>(), 1e20, 1e6);
    EXPECT_LT((*document)["x_negative"].get<double>(), -9e19);

    // A copy, as an edit of another member makes, writes the same digits.
    Json edited = *document;
    edited["zone_id"] = 4;
    EXPECT_EQ(writeDocument(edited), R"({
  "x_big": 99999999999999999999,
  "x_next": 99999999999999999998,
  "x_exact": 100000000000000000000,
  "x_negative": -99999999999999999999,
  "x_exponent": 15)" + std::string(299, '0') +
                                         R"(,
  "x_small": 12,
  "zone_id": 4
})");
    // Reading the written text again changes nothing.
    EXPECT_EQ(writeDocument(*parseDocument(writeDocument(edited))), writeDocument(edited));
}

// Numbers with an integral value are written as plain integers: only the
// digits of an integer written in plain digits are kept; any other form of an
// integral value is written as its plain digits, and a fraction in the
// shortest form that reads back to the same double.
TEST(ExactNumbers, OnlyPlainDigitsAreKeptAndIntegralValuesAreWrittenPlain) {
    struct Case {
        const char* read;
        std::string written;
    };
    const Case cases[] = {
        {"1e20", "100000000000000000000"},
        {"1E+20", "100000000000000000000"},
        {"-1e19", "-10000000000000000000"},
        {"99999999999999999999.0", "100000000000000000000"},
        {"1.5e300", "15" + std::string(299, '0')},
        {"2e3", "2000"},
        {"12.0", "12"},
        {"99999999999999999999", "99999999999999999999"},
        {"-123456789012345678901234567890", "-123456789012345678901234567890"},
        {"0.1", "0.1"},
        {"1.5", "1.5"},
        {"2.5e-3", "0.0025"},
    };
    for (const Case& c : cases) {
        const std::optional<Json> document = parseDocument(std::string(R"({"n": )") + c.read + "}");
        ASSERT_TRUE(document.has_value()) << c.read;
        EXPECT_EQ(writeDocument(*document), "{\n  \"n\": " + c.written + "\n}") << c.read;
    }
}

TEST(ExactNumbers, OnlyLargeNumbersKeepTheirText) {
    // Below 2^63 a double is written by value: nothing is kept.
    EXPECT_EQ(keepExactNumber(1.25e18, "1250000000000000000.0"), 1.25e18);
    std::string out;
    EXPECT_FALSE(appendExactNumberText(out, 1.25e18));
    EXPECT_FALSE(appendExactNumberText(out, 6.02214076e29)); // large, but read from no text
    EXPECT_EQ(out, "");

    // Texts with the same nearest double get doubles of their own; the same text gets the same one.
    const double first = keepExactNumber(-3e25, "-30000000000000000000000001");
    const double second = keepExactNumber(-3e25, "-30000000000000000000000002");
    EXPECT_NE(first, second);
    EXPECT_EQ(keepExactNumber(-3e25, "-30000000000000000000000001"), first);
    EXPECT_TRUE(appendExactNumberText(out, first));
    EXPECT_EQ(out, "-30000000000000000000000001");
    out.clear();
    EXPECT_TRUE(appendExactNumberText(out, second));
    EXPECT_EQ(out, "-30000000000000000000000002");
}

} // namespace
} // namespace norel
