// The yardstick of norel-check: a program that only reads and parses the
// files of a project (the registry, then each zone file it names), with the
// same reader, and does nothing else.
//   bench_bare_parse FOLDER
#include "model/document_reader.h"
#include "model/keys.h"
#include "model/utf8_text.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    const auto registry =
        norel::parseDocument(norel::decodeUtf8Text(readFile(folder + "/" + norel::key::registryFile)));
    if (!registry || !registry->contains(norel::key::zones))
        return 2;
    int parsed = 0;
    for (const norel::Json& entry : (*registry)[norel::key::zones]) {
        const std::string name = entry.value(norel::key::filename, std::string());
        if (norel::parseDocument(
                norel::decodeUtf8Text(readFile(folder + "/" + name + norel::key::jsonExtension))))
            ++parsed;
    }
    return parsed > 0 ? 0 : 1;
}
