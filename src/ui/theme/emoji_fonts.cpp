/*
 * Builds copies of the interface's text faces with the characters a colour emoji font can draw
 * taken out of their character maps, so Qt's per-character family fallback reaches the colour font
 * for them. rebuiltFace reads a face's sfnt tables through QRawFont and parses its Unicode cmap
 * into a map from code point to glyph. It erases the chosen characters, writes back a single
 * format 12 cmap and a new name table, and reassembles the tables into a font file.
 * familiesWithColourEmoji runs this for each weight, registers each copy with the font database
 * and returns the family list to use.
 */
#include "ui/theme/emoji_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace norel::ui {

namespace {

// The tables a face may have; a rebuilt face carries every one it has.
constexpr const char* kTables[] = {
    "BASE", "CBDT", "CBLC", "CFF ", "CFF2", "COLR", "CPAL", "EBDT", "EBLC", "EBSC", "GDEF", "GPOS",
    "GSUB", "HVAR", "JSTF", "LTSH", "MATH", "MVAR", "OS/2", "PCLT", "STAT", "SVG ", "VDMX", "VORG",
    "VVAR", "avar", "cmap", "cvar", "cvt ", "fpgm", "fvar", "gasp", "glyf", "gvar", "hdmx", "head",
    "hhea", "hmtx", "kern", "loca", "maxp", "meta", "name", "post", "prep", "sbix", "vhea", "vmtx"};

// Big-endian 16-bit read that gives 0 for any position outside the data, so a truncated table
// yields zeros instead of reading past the end.
quint32 read16(const QByteArray& data, qsizetype at) {
    if (at < 0 || at + 2 > data.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return quint32(p[0]) << 8 | p[1];
}

quint32 read32(const QByteArray& data, qsizetype at) {
    // Two bounds-checked halves, high half first. For example, the bytes 00 01 00 00 read as
    // 0x00010000.
    return read16(data, at) << 16 | read16(data, at + 2);
}

void put16(QByteArray& data, quint32 value) {
    // Font tables are big-endian, so the high byte is written first.
    data.append(char(value >> 8 & 0xff));
    data.append(char(value & 0xff));
}

void put32(QByteArray& data, quint32 value) {
    put16(data, value >> 16);
    put16(data, value & 0xffff);
}

using CharacterMap = std::map<char32_t, quint32>;

// Reads a format 12 (all planes) or format 4 (first plane) Unicode subtable.
CharacterMap readCharacterMap(const QByteArray& cmap) {
    CharacterMap map;
    // numTables sits at offset 2 of the cmap header. Each 8-byte encoding record follows the
    // 4-byte header.
    const quint32 count = read16(cmap, 2);
    qsizetype best = -1;
    int bestRank = 0;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype record = 4 + qsizetype(i) * 8;
        const quint32 platform = read16(cmap, record);
        const quint32 encoding = read16(cmap, record + 2);
        const qsizetype offset = read32(cmap, record + 4);
        const quint32 format = read16(cmap, offset);
        // Platform 0, or platform 3 with encoding 1 or 10, counts as Unicode. Among these, format
        // 12 ranks above format 4. Only a strictly higher rank replaces the choice, so the first
        // subtable of equal rank wins.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        const int rank = !unicode ? 0 : format == 12 ? 2 : format == 4 ? 1 : 0;
        if (rank > bestRank) {
            bestRank = rank;
            best = offset;
        }
    }
    if (bestRank == 2) {
        // In format 12 the group count sits at offset 12 and 12-byte groups start at 16. Each
        // group maps first..last onto consecutive glyphs. For example, 0x1F600..0x1F602 starting
        // at glyph 50 gives glyphs 50, 51 and 52.
        const quint32 groups = read32(cmap, best + 12);
        for (quint32 g = 0; g < groups; ++g) {
            const qsizetype at = best + 16 + qsizetype(g) * 12;
            const quint32 first = read32(cmap, at), last = read32(cmap, at + 4), glyph = read32(cmap, at + 8);
            // Reversed groups and groups beyond U+10FFFF are skipped, which keeps the loop below
            // bounded.
            if (last < first || last > 0x10ffff)
                continue;
            for (quint32 c = first; c <= last; ++c)
                map[c] = glyph + (c - first);
        }
    } else if (bestRank == 1) {
        // Format 4 stores twice the segment count at offset 6. The end codes follow at 14, then a
        // 2-byte pad, then the start codes, the deltas and the range offsets, each 2 bytes per
        // segment.
        const quint32 segments = read16(cmap, best + 6) / 2;
        const qsizetype ends = best + 14;
        const qsizetype starts = ends + 2 * segments + 2;
        const qsizetype deltas = starts + 2 * segments;
        const qsizetype rangeOffsets = deltas + 2 * segments;
        for (quint32 s = 0; s < segments; ++s) {
            const quint32 end = read16(cmap, ends + 2 * s), start = read16(cmap, starts + 2 * s);
            const quint32 delta = read16(cmap, deltas + 2 * s);
            const qsizetype rangeAt = rangeOffsets + 2 * s;
            const quint32 range = read16(cmap, rangeAt);
            // Code 0xFFFF is never mapped.
            for (quint32 c = start; c <= end && c != 0xffff; ++c) {
                quint32 glyph = 0;
                if (range == 0) {
                    // With no range offset, the glyph is the code plus delta, modulo 65536. For
                    // example, code 0x41 with delta 0xFFE3 gives 0x10024 & 0xFFFF = 0x24.
                    glyph = (c + delta) & 0xffff;
                } else {
                    // Otherwise the range offset counts from its own slot in the array, so the
                    // glyph is read at rangeAt + range + 2 × (c − start). The delta is added only
                    // to a non-zero result.
                    glyph = read16(cmap, rangeAt + range + 2 * (c - start));
                    if (glyph != 0)
                        glyph = (glyph + delta) & 0xffff;
                }
                // Glyph 0 is the missing glyph, so codes that map to it are left out of the map.
                if (glyph != 0)
                    map[c] = glyph;
            }
        }
    }
    return map;
}

// One format 12 subtable, for Windows' full Unicode encoding.
QByteArray writeCharacterMap(const CharacterMap& map) {
    struct Group {
        quint32 first, last, glyph;
    };
    std::vector<Group> groups;
    // The map is ordered, so a run of consecutive codes with consecutive glyphs folds into one
    // group. For example, 0x41→3, 0x42→4 and 0x44→6 give a group 0x41–0x42 from glyph 3 and a
    // group 0x44 from glyph 6.
    for (const auto& [c, glyph] : map) {
        if (!groups.empty() && groups.back().last + 1 == c &&
            groups.back().glyph + (c - groups.back().first) == glyph)
            groups.back().last = c;
        else
            groups.push_back({quint32(c), quint32(c), glyph});
    }
    QByteArray table;
    put16(table, 0); // version
    put16(table, 1); // one subtable
    // One encoding record, platform 3 encoding 10, whose subtable sits at offset 12, right after
    // the 4-byte header and the 8-byte record.
    put16(table, 3);
    put16(table, 10);
    put32(table, 12);
    put16(table, 12); // format
    put16(table, 0);
    // Subtable length: 16 header bytes plus 12 bytes per group.
    put32(table, quint32(16 + groups.size() * 12));
    put32(table, 0); // language
    put32(table, quint32(groups.size()));
    for (const Group& g : groups) {
        put32(table, g.first);
        put32(table, g.last);
        put32(table, g.glyph);
    }
    return table;
}

// A name table of the family, style, full and PostScript names, in English for Windows.
QByteArray writeNames(const QString& family, const QString& style) {
    // Family and style are joined with a hyphen and spaces are removed. For example, "Norel DejaVu
    // Sans" and "Bold" give "NorelDejaVuSans-Bold".
    QString postScript = family + QLatin1Char('-') + style;
    postScript.remove(QLatin1Char(' '));
    const std::pair<quint32, QString> names[] = {
        {1, family}, {2, style}, {4, family + QLatin1Char(' ') + style}, {6, postScript}};
    QByteArray strings;
    QByteArray table;
    put16(table, 0);
    put16(table, std::size(names));
    // The string area starts after the 6-byte header and 12 bytes per record, which is offset 54
    // for the four names.
    put16(table, quint32(6 + std::size(names) * 12));
    for (const auto& [id, text] : names) {
        QByteArray utf16;
        // Windows name strings are UTF-16 big-endian. QChar yields UTF-16 code units, so a
        // surrogate pair is written as two units.
        for (QChar ch : text)
            put16(utf16, ch.unicode());
        put16(table, 3);
        put16(table, 1);
        // After platform and encoding come the language, the name ID, the string's byte length and
        // its offset within the string area.
        put16(table, 0x409);
        put16(table, id);
        put16(table, quint32(utf16.size()));
        put16(table, quint32(strings.size()));
        strings += utf16;
    }
    return table + strings;
}

quint32 checksum(const QByteArray& data) {
    // sfnt checksum: the sum of big-endian 32-bit words, wrapping modulo 2^32, with a short last
    // word padded with zero bytes.
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4) {
        quint32 word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | (at + i < data.size() ? uchar(data[at + i]) : 0);
        sum += word;
    }
    return sum;
}

QByteArray assemble(const std::map<QByteArray, QByteArray>& tables) {
    // CFF and CFF2 outlines need the CFF sfnt version tag; other faces get version 1.0.
    const bool outlinesInCff = tables.count("CFF ") || tables.count("CFF2");
    const quint32 count = quint32(tables.size());
    quint32 power = 1, log = 0;
    // searchRange, entrySelector and rangeShift come from the largest power of two not above the
    // table count. For example, 11 tables give power 8 and log 3, so the fields are 128, 3 and 48.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray font;
    put32(font, outlinesInCff ? 0x4f54544f : 0x00010000);
    put16(font, count);
    put16(font, power * 16);
    put16(font, log);
    put16(font, count * 16 - power * 16);
    // Table data starts after the 12-byte offset table and one 16-byte directory entry per table.
    // std::map iterates the tags in byte order, so the directory comes out sorted.
    quint32 offset = 12 + count * 16;
    QByteArray body;
    qsizetype headAt = -1;
    for (const auto& [tag, data] : tables) {
        font.append(tag);
        put32(font, checksum(data));
        put32(font, offset + quint32(body.size()));
        put32(font, quint32(data.size()));
        if (tag == "head")
            headAt = offset + body.size();
        body += data;
        // Each table is padded to a 4-byte boundary so the next offset is aligned. The length
        // written in the directory stays the unpadded size.
        while (body.size() % 4)
            body.append('\0');
    }
    font += body;
    // When head is present and long enough, its bytes 8 to 11 receive the format's fixed constant
    // minus the checksum of the whole file, written high byte first.
    if (headAt >= 0 && headAt + 12 <= font.size()) {
        const quint32 adjustment = 0xb1b0afbau - checksum(font);
        for (int i = 0; i < 4; ++i)
            font[headAt + 8 + i] = char(adjustment >> (24 - 8 * i) & 0xff);
    }
    return font;
}

} // namespace

QStringList colourEmojiFamilies() {
    return {QStringLiteral("Apple Color Emoji"), QStringLiteral("Noto Color Emoji"),
            QStringLiteral("Segoe UI Emoji")};
}

QString installedColourEmojiFamily() {
    // Families are tried in colourEmojiFamilies' order, so that order decides, not the order of
    // installation.
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : colourEmojiFamilies())
        if (installed.contains(family))
            return family;
    return {};
}

QByteArray rebuiltFace(const QFont& face, const QString& family, const std::function<bool(char32_t)>& drop) {
    const QRawFont raw = QRawFont::fromFont(face);
    // A face QRawFont cannot load gives an empty result, which callers treat as no copy.
    if (!raw.isValid())
        return {};
    std::map<QByteArray, QByteArray> tables;
    for (const char* tag : kTables) {
        const QByteArray data = raw.fontTable(tag);
        if (!data.isEmpty())
            tables[QByteArray(tag)] = data;
    }
    // Without cmap, head, maxp and hmtx no usable face can be rebuilt, so no copy is made.
    if (!tables.count("cmap") || !tables.count("head") || !tables.count("maxp") || !tables.count("hmtx"))
        return {};
    CharacterMap map = readCharacterMap(tables["cmap"]);
    // An empty map means no Unicode subtable of format 12 or 4 was found.
    if (map.empty())
        return {};
    const std::size_t before = map.size();
    std::erase_if(map, [&drop](const auto& entry) { return drop(entry.first); });
    // If nothing was dropped, the face needs no copy, and empty is returned here too.
    if (map.size() == before)
        return {};
    tables["cmap"] = writeCharacterMap(map);
    // The head's whole-font checksum is written again once the font is assembled.
    tables["name"] = writeNames(family, raw.styleName());
    return assemble(tables);
}

QStringList familiesWithColourEmoji(const QStringList& families, std::initializer_list<int> weights) {
    const QString emoji = installedColourEmojiFamily();
    if (emoji.isEmpty())
        return families;
    QFont emojiFont;
    emojiFont.setFamily(emoji);
    // Loading the emoji family through QRawFont confirms that it resolves. A different family name
    // means Qt substituted another face, and the list is returned unchanged.
    const QRawFont emojiFace = QRawFont::fromFont(emojiFont);
    if (!emojiFace.isValid() || emojiFace.familyName() != emoji)
        return families;
    // Arrows, symbols, dingbats and pictographs the colour font draws; not
    // the digits, "#", "*", "©" and punctuation, which it has for its keycaps.
    const auto drop = [&emojiFace](char32_t c) {
        // For example, U+26A0 is dropped when the colour font has it, while "#" (U+0023) lies
        // below U+2190 and stays.
        return (c >= 0x2190 || c == 0x200d || c == 0x20e3) && emojiFace.supportsCharacter(c);
    };

    QString textFamily;
    QString copyFamily;
    std::set<QString> done;
    // Each weight resolves to whatever face the database picks for the family list. The first
    // valid face fixes textFamily.
    for (int weight : weights) {
        QFont font;
        font.setFamilies(families);
        font.setWeight(QFont::Weight(weight));
        font.setPixelSize(14);
        const QRawFont face = QRawFont::fromFont(font);
        if (!face.isValid())
            continue;
        if (textFamily.isEmpty())
            textFamily = face.familyName();
        // Faces from another family are skipped. When two weights resolve to the same style, that
        // style is rebuilt only once.
        if (face.familyName() != textFamily || !done.insert(face.styleName()).second)
            continue;
        const QString name = QStringLiteral("Norel ") + textFamily;
        const QByteArray data = rebuiltFace(font, name, drop);
        if (data.isEmpty())
            continue;
        // Every copy uses the same family name, so each registered style joins one family.
        // copyFamily is set only when the database reports that name for the font just added.
        const int id = QFontDatabase::addApplicationFontFromData(data);
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(name))
            copyFamily = name;
    }
    QStringList result;
    // With no registered copy, the resolved text family still comes first, ahead of the colour
    // emoji families.
    if (!copyFamily.isEmpty())
        result.append(copyFamily);
    else if (!textFamily.isEmpty())
        result.append(textFamily);
    // The colour emoji font answers for what the text face leaves out, ahead
    // of any other face with one-colour versions.
    result.append(colourEmojiFamilies());
    // The caller's families follow, without duplicates, for characters neither the copy nor the
    // emoji fonts cover.
    for (const QString& family : families)
        if (!result.contains(family))
            result.append(family);
    return result;
}

} // namespace norel::ui
