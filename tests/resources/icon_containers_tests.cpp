// The icon containers and the bundle information that the build makes from
// our artwork: each container parses, and holds the pictures it should.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

// Whole contents of the file at path, or an empty array when it cannot be opened, which the
// callers' size checks then reject.
QByteArray readAll(const char* path) {
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads four bytes from at as an unsigned big-endian number, e.g. bytes 00 00 01 02 give 258; the
// caller must keep at + 4 within the array.
quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Reads count bytes (at most 4) from at, least significant first, e.g. bytes 02 01 give 0x0102 =
// 258.
quint32 littleEndian(const QByteArray& bytes, qsizetype at, int count) {
    quint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A PNG entry decoded as a picture; null when the bytes are not a PNG.
QImage decodePng(const QByteArray& bytes) {
    // The eight-byte signature check turns away entries that are not PNG before any decoding.
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    return QImage::fromData(bytes, "PNG");
}

TEST(IconContainers, IcnsHoldsThePngPicturesOfItsEntryTypes) {
    const QByteArray icns = readAll(NOREL_ICNS_PATH);
    // An ICNS file starts with the type tag and the total file length, eight bytes in all.
    ASSERT_GE(icns.size(), 8) << NOREL_ICNS_PATH;
    ASSERT_EQ(icns.left(4), QByteArray("icns"));
    ASSERT_EQ(bigEndian32(icns, 4), static_cast<quint32>(icns.size()));

    // The pixel size each entry type stands for (icp5 32, ic07 128, ic08 256,
    // ic13 128 at double density).
    const std::map<std::string, int> expected{{"icp5", 32}, {"ic07", 128}, {"ic08", 256}, {"ic13", 256}};
    // Entry type mapped to picture width; emplace fails if a type appears twice.
    std::map<std::string, int> found;
    qsizetype at = 8;
    while (at < icns.size()) {
        // Each entry is a 4-byte type, then a 4-byte big-endian length that counts these 8 header
        // bytes, then the data.
        ASSERT_LE(at + 8, icns.size()) << "entry header cut at " << at;
        const std::string type = icns.mid(at, 4).toStdString();
        const quint32 length = bigEndian32(icns, at + 4);
        // A length of 0 would leave at unchanged and loop forever, and anything below 8 cannot
        // hold its own header.
        ASSERT_GE(length, 8u) << type;
        ASSERT_LE(at + static_cast<qsizetype>(length), icns.size()) << type;
        const QImage picture = decodePng(icns.mid(at + 8, length - 8));
        ASSERT_FALSE(picture.isNull()) << type << " is not a PNG picture";
        EXPECT_EQ(picture.width(), picture.height()) << type;
        EXPECT_TRUE(found.emplace(type, picture.width()).second) << type << " twice";
        // Lengths include the header, so this lands on the type of the next entry.
        at += length;
    }
    EXPECT_EQ(found, expected);
}

TEST(IconContainers, IcoHoldsThePngPicturesOfItsDirectory) {
    const QByteArray ico = readAll(NOREL_ICO_PATH);
    ASSERT_GE(ico.size(), 6) << NOREL_ICO_PATH;
    // An ICO header is a reserved 0, then type 1, then the entry count, each a 16-bit
    // little-endian field.
    EXPECT_EQ(littleEndian(ico, 0, 2), 0u);
    EXPECT_EQ(littleEndian(ico, 2, 2), 1u); // an icon, not a cursor
    const quint32 count = littleEndian(ico, 4, 2);
    // All 16-byte directory entries must fit after the 6-byte header.
    ASSERT_LE(6 + 16 * static_cast<qsizetype>(count), ico.size());

    std::set<int> sizes;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * static_cast<qsizetype>(i);
        // A stored width or height of 0 stands for 256, because one byte holds at most 255.
        const int width =
            static_cast<unsigned char>(ico[entry]) == 0 ? 256 : static_cast<unsigned char>(ico[entry]);
        const int height = static_cast<unsigned char>(ico[entry + 1]) == 0
                               ? 256
                               : static_cast<unsigned char>(ico[entry + 1]);
        EXPECT_EQ(littleEndian(ico, entry + 4, 2), 1u) << "planes of entry " << i;
        EXPECT_EQ(littleEndian(ico, entry + 6, 2), 32u) << "bits per pixel of entry " << i;
        // Bytes 8 to 11 of an entry give the image data size, and bytes 12 to 15 give its offset
        // from the start of the file.
        const quint32 length = littleEndian(ico, entry + 8, 4);
        const quint32 offset = littleEndian(ico, entry + 12, 4);
        ASSERT_LE(static_cast<qsizetype>(offset) + length, ico.size()) << "entry " << i;
        const QImage picture = decodePng(ico.mid(offset, length));
        ASSERT_FALSE(picture.isNull()) << "entry " << i << " is not a PNG picture";
        EXPECT_EQ(picture.width(), width) << "entry " << i;
        EXPECT_EQ(picture.height(), height) << "entry " << i;
        // Only widths are collected; each height has already been matched against its directory
        // entry.
        sizes.insert(width);
    }
    EXPECT_EQ(sizes, (std::set<int>{32, 128, 256}));

    // Another reader agrees: Qt's own ICO plugin, where it is installed.
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    // Skipped rather than failed when Qt has no ICO reader; the directory checks above have
    // already run.
    if (!reader.canRead())
        GTEST_SKIP() << "no ICO reader in this Qt";
    std::set<int> readSizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage picture = reader.read();
        ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
        readSizes.insert(picture.width());
    }
    // Qt's reader must find the same set of widths as the byte-level parse above.
    EXPECT_EQ(readSizes, sizes);
}

// The members of the top-level dictionary of a property list whose values
// are strings.
std::map<std::string, std::string> plistStrings(const QByteArray& text) {
    std::map<std::string, std::string> values;
    QXmlStreamReader xml(text);
    QString key;
    // Nesting level of elements: 1 is plist, 2 is the top dictionary, 3 its direct members.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 3 && xml.name() == QLatin1String("key")) {
                // readElementText consumes the end tag, so depth is lowered here instead of at an
                // end element.
                key = xml.readElementText();
                --depth;
            } else if (depth == 3 && xml.name() == QLatin1String("string")) {
                // A string pairs with the last key read. A member of another type never stores its
                // key, and the next key replaces it. Strings nested deeper sit at depth 4 or more
                // and are ignored.
                values[key.toStdString()] = xml.readElementText().toStdString();
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // A malformed document is reported as a test failure, but whatever was read so far is still
    // returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return values;
}

TEST(BundleInformation, CarriesTheIdentityVersionAndIcon) {
    const QByteArray plist = readAll(NOREL_INFO_PLIST_PATH);
    ASSERT_FALSE(plist.isEmpty()) << NOREL_INFO_PLIST_PATH;
    const std::map<std::string, std::string> values = plistStrings(plist);
    const std::map<std::string, std::string> expected{
        {"CFBundleIdentifier", "com.norel.configurator"},      {"CFBundleName", "Norel Configurator"},
        {"CFBundleDisplayName", "Norel Configurator"},         {"CFBundleExecutable", "norel-configurator"},
        {"CFBundleShortVersionString", NOREL_PROJECT_VERSION}, {"CFBundleVersion", NOREL_PROJECT_VERSION},
        {"CFBundleIconFile", "norel-configurator.icns"},       {"CFBundlePackageType", "APPL"},
    };
    // Only the expected keys are checked; other entries in the list are allowed.
    for (const auto& [key, value] : expected) {
        const auto it = values.find(key);
        ASSERT_NE(it, values.end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }
}

} // namespace
