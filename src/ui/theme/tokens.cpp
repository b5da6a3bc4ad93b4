/*
 * Holds the fixed table of design tokens and turns them into QColor values or sheet text. Lookup
 * by name is a linear strcmp scan. Colours with alpha are written with alpha last, which QColor's
 * own parser would read with alpha first, so they are split by hand here.
 */
#include "ui/theme/tokens.h"

#include <QColor>
#include <cstring>

namespace norel::ui {

namespace {

constexpr DesignToken kTokens[] = {
    {"bg-primary", "#0a0a0b"},
    {"bg-secondary", "#131316"},
    {"bg-tertiary", "#1c1c21"},
    {"bg-card", "#222228"},
    {"bg-card-hover", "#2a2a32"},
    {"text-primary", "#f4f4f5"},
    {"text-secondary", "#a1a1aa"},
    {"text-muted", "#71717a"},
    {"accent-blue", "#3b82f6"},
    {"accent-blue-hover", "#2563eb"},
    {"accent-green", "#22c55e"},
    {"accent-red", "#ef4444"},
    {"accent-orange", "#f59e0b"},
    {"color-lights", "#fbbf24"},
    {"color-blinds", "#60a5fa"},
    {"color-audio", "#a78bfa"},
    {"color-video", "#f472b6"},
    {"color-hvac", "#22d3ee"},
    {"color-presets", "#34d399"},
    {"color-global", "#fb923c"},
    {"border-color", "#27272a"},
    {"border-radius", "8px"},
    // Fixed colours and tints, alpha last.
    {"white", "#ffffff"},
    {"danger-hover", "#dc2626"},
    {"input-hover-border", "#3f3f46"},
    {"tint-error-card", "#ef44441a"},
    {"tint-welcome-error", "#ef444426"},
    {"tint-warning-card", "#f59e0b1a"},
    {"tint-add-card", "#3b82f60d"},
    {"focus-ring", "#3b82f633"},
    {"focus-ring-error", "#ef444433"},
    {"logo-glow", "#3b82f64d"},
    {"toast-shadow", "#0000004d"},
};

// Only a nine-character string starting with # counts as having alpha; six-digit colours and sizes
// such as 8px do not.
bool hasAlpha(const QString& value) {
    return value.size() == 9 && value.startsWith(u'#');
}

QColor parseColour(const QString& value) {
    if (hasAlpha(value)) {
        bool ok = false;
        // Example: #3b82f633 gives 0x3b82f633; the shifts take red 0x3b, green 0x82, blue 0xf6 and
        // alpha 0x33.
        const uint rgba = value.mid(1).toUInt(&ok, 16);
        if (!ok)
            return {};
        return QColor(int((rgba >> 24) & 0xff), int((rgba >> 16) & 0xff), int((rgba >> 8) & 0xff),
                      int(rgba & 0xff));
    }
    return QColor(value);
}

} // namespace

std::span<const DesignToken> designTokens() {
    return kTokens;
}

QString tokenValue(const char* name) {
    for (const auto& token : kTokens)
        if (std::strcmp(token.name, name) == 0)
            return QString::fromLatin1(token.value);
    // An unknown name gives an empty string, which tokenColor turns into an invalid colour.
    return {};
}

QColor tokenColor(const char* name) {
    // A name starting with # is taken as a literal colour and skips the lookup.
    const QString value = name && name[0] == '#' ? QString::fromLatin1(name) : tokenValue(name);
    return parseColour(value);
}

QString sheetValue(const DesignToken& token) {
    const QString value = QString::fromLatin1(token.value);
    if (!hasAlpha(value))
        return value;
    const QColor c = parseColour(value);
    // Alpha is written as an integer from 0 to 255, so #3b82f633 becomes rgba(59, 130, 246, 51).
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace norel::ui
