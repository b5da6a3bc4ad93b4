#include "model/filename_rules.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace norel {
namespace {

struct FilenameCase {
    std::string input;
    std::string fromName;
    std::string sanitized;
};

const FilenameCase kFilenameCases[] = {
    {"Salle de bain", "Salledebain", "Salledebain"},
    {"Chambre d'amis", "Chambredamis", "Chambredamis"},
    {"Pièce à vivre", "Pieceavivre", "Pieceavivre"},
    {"Cuisine 2", "Cuisine2", "Cuisine2"},
    {"chambre_enfant-2", "chambreenfant2", "chambre_enfant-2"},
    {"Séjour.json", "Sejourjson", "Sejourjson"},
    {"L'Atelier (RDC)", "LAtelierRDC", "LAtelierRDC"},
    {"---", "zone", "---"},
    {"", "zone", "zone"},
    {"客厅", "zone", "zone"},
    // Accents go, letters stay; case is never changed.
    {"Été", "Ete", "Ete"},
    {"chambre_enfant", "chambreenfant", "chambre_enfant"},
    {"Salon", "Salon", "Salon"},
    {"salon", "salon", "salon"},
    // Letters without an ASCII base, emoji, and already decomposed accents.
    {"Straße Œuvre", "Straeuvre", "Straeuvre"},
    {"🏠 Maison", "Maison", "Maison"},
    {"Cafe\xCC\x81", "Cafe", "Cafe"},
    // Path and control characters never reach a file name.
    {"../etc/passwd", "etcpasswd", "etcpasswd"},
    {std::string("a\0b\n/c", 6), "abc", "abc"},
    // Invalid UTF-8 is dropped like any other non-ASCII text.
    {"Caf\xC3", "Caf", "Caf"},
    {"\xFF\xFE\xED\xA0\x80", "zone", "zone"},
};

void PrintTo(const FilenameCase& c, std::ostream* out) {
    *out << '"' << c.input << '"';
}

class FilenameRules : public testing::TestWithParam<FilenameCase> {};

TEST_P(FilenameRules, BothRulesGiveTheExpectedBaseName) {
    const FilenameCase& c = GetParam();
    EXPECT_EQ(filenameFromName(c.input), c.fromName);
    EXPECT_EQ(sanitizeFilename(c.input), c.sanitized);
}

INSTANTIATE_TEST_SUITE_P(Examples, FilenameRules, testing::ValuesIn(kFilenameCases));

} // namespace
} // namespace norel
