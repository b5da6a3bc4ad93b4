// Packs PNG pictures into the icon containers of macOS (.icns) and Windows
// (.ico); both formats hold PNG entries as they are. Built and run by the
// build (resources/CMakeLists.txt), from the PNGs that make_artwork draws:
//   pack_icons icns OUT.icns TYPE=FILE.png...   (TYPE: icp4, ic07, ic13, ...)
//   pack_icons ico OUT.ico FILE.png...
// Each picture must be a square PNG of the size its entry stands for.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Picture {
    std::string path;
    std::vector<unsigned char> bytes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The pixel size that each .icns entry type stands for.
struct IcnsType {
    const char* type;
    std::uint32_t pixels;
};
constexpr IcnsType kIcnsTypes[] = {
    {"icp4", 16},   {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512},
    {"ic10", 1024}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512},
};

std::uint32_t bigEndian32(const unsigned char* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

void putBigEndian32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void putLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::optional<Picture> readPng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "pack_icons: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    Picture picture{path, std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {})};
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto& b = picture.bytes;
    if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin()) ||
        std::string_view(reinterpret_cast<const char*>(&b[12]), 4) != "IHDR") {
        std::fprintf(stderr, "pack_icons: %s is not a PNG picture\n", path.c_str());
        return std::nullopt;
    }
    picture.width = bigEndian32(&b[16]);
    picture.height = bigEndian32(&b[20]);
    if (picture.width != picture.height) {
        std::fprintf(stderr, "pack_icons: %s is not square\n", path.c_str());
        return std::nullopt;
    }
    return picture;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "pack_icons: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// "icns", total length, then per entry: type, length (with its 8-byte
// header), PNG bytes. All numbers big-endian.
int packIcns(const std::string& out, int count, char** entries) {
    std::vector<unsigned char> body;
    for (int i = 0; i < count; ++i) {
        const std::string entry = entries[i];
        const std::size_t equals = entry.find('=');
        const std::string type = entry.substr(0, equals);
        const IcnsType* known = nullptr;
        for (const IcnsType& t : kIcnsTypes)
            if (type == t.type)
                known = &t;
        if (equals == std::string::npos || !known) {
            std::fprintf(stderr, "pack_icons: '%s' is not TYPE=FILE with a known PNG entry type\n",
                         entry.c_str());
            return 1;
        }
        const std::optional<Picture> picture = readPng(entry.substr(equals + 1));
        if (!picture)
            return 1;
        if (picture->width != known->pixels) {
            std::fprintf(stderr, "pack_icons: %s is %u pixels wide, %s needs %u\n", picture->path.c_str(),
                         picture->width, known->type, known->pixels);
            return 1;
        }
        body.insert(body.end(), type.begin(), type.end());
        putBigEndian32(body, static_cast<std::uint32_t>(picture->bytes.size() + 8));
        body.insert(body.end(), picture->bytes.begin(), picture->bytes.end());
    }
    std::vector<unsigned char> file{'i', 'c', 'n', 's'};
    putBigEndian32(file, static_cast<std::uint32_t>(body.size() + 8));
    file.insert(file.end(), body.begin(), body.end());
    return writeFile(out, file) ? 0 : 1;
}

// ICONDIR (reserved 0, type 1, count), one 16-byte ICONDIRENTRY per picture
// (width and height, 0 standing for 256; colours 0; reserved 0; planes 1;
// 32 bits per pixel; size; offset), then the PNG bytes. Little-endian.
int packIco(const std::string& out, int count, char** paths) {
    std::vector<Picture> pictures;
    for (int i = 0; i < count; ++i) {
        std::optional<Picture> picture = readPng(paths[i]);
        if (!picture)
            return 1;
        if (picture->width < 1 || picture->width > 256) {
            std::fprintf(stderr, "pack_icons: %s: an .ico entry is at most 256 pixels wide\n", paths[i]);
            return 1;
        }
        pictures.push_back(std::move(*picture));
    }
    std::vector<unsigned char> file;
    putLittleEndian(file, 0, 2);
    putLittleEndian(file, 1, 2);
    putLittleEndian(file, static_cast<std::uint32_t>(pictures.size()), 2);
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pictures.size());
    for (const Picture& picture : pictures) {
        file.push_back(static_cast<unsigned char>(picture.width == 256 ? 0 : picture.width));
        file.push_back(static_cast<unsigned char>(picture.height == 256 ? 0 : picture.height));
        file.push_back(0);
        file.push_back(0);
        putLittleEndian(file, 1, 2);
        putLittleEndian(file, 32, 2);
        putLittleEndian(file, static_cast<std::uint32_t>(picture.bytes.size()), 4);
        putLittleEndian(file, offset, 4);
        offset += static_cast<std::uint32_t>(picture.bytes.size());
    }
    for (const Picture& picture : pictures)
        file.insert(file.end(), picture.bytes.begin(), picture.bytes.end());
    return writeFile(out, file) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: pack_icons icns OUT.icns TYPE=FILE.png...\n"
                             "       pack_icons ico OUT.ico FILE.png...\n");
        return 2;
    }
    const std::string_view format = argv[1];
    if (format == "icns")
        return packIcns(argv[2], argc - 3, argv + 3);
    if (format == "ico")
        return packIco(argv[2], argc - 3, argv + 3);
    std::fprintf(stderr, "pack_icons: unknown container '%s'\n", argv[1]);
    return 2;
}
