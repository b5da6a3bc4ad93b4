/*
 * Loads the theme's two built-in sheet resources once and joins them. For installation, each
 * @token@ is replaced by its value. The raw joined text is also scanned for role selectors, to
 * list the roles and the widget classes each is paired with. Every result except the class map is
 * cached in a function-local static, so each resource is read once.
 */
#include "ui/theme/style_sheet.h"

#include "ui/theme/resources.h"
#include "ui/theme/tokens.h"

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <vector>

namespace norel::ui {

namespace {

QString readSheet(const char* resource) {
    initResources();
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A missing resource yields an empty part rather than a failure, and that empty text is
        // what gets cached.
        qWarning("The built-in style sheet %s is missing", resource);
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// The two parts as written, with their tokens.
const QString& startSource() {
    static const QString source = readSheet(kStyleSheetResource);
    return source;
}

const QString& sheetSource() {
    // The newline keeps the last rule of the first part from running into the first rule of the
    // second.
    static const QString source = startSource() + QLatin1Char('\n') + readSheet(kEditorStyleSheetResource);
    return source;
}

QString withTokenValues(QString text) {
    // Longest names first, so "bg-card-hover" is not read as "bg-card".
    std::vector<const DesignToken*> tokens;
    for (const auto& token : designTokens())
        tokens.push_back(&token);
    std::sort(tokens.begin(), tokens.end(), [](const DesignToken* a, const DesignToken* b) {
        return std::strlen(a->name) > std::strlen(b->name);
    });
    for (const DesignToken* token : tokens)
        text.replace(QLatin1Char('@') + QLatin1String(token->name) + QLatin1Char('@'), sheetValue(*token));
    return text;
}

} // namespace

QString styleSheet() {
    static const QString sheet = withTokenValues(sheetSource());
    return sheet;
}

QString startStyleSheet() {
    static const QString sheet = withTokenValues(startSource());
    return sheet;
}

namespace {

// Calls `visit(role, className)` for each role selector of the sheet, in
// order, with the class name written before it (or before the selectors it
// follows in the same compound, as in [role~="a"][role~="b"]); empty when
// there is none.
template <typename Visit> void forEachRoleSelector(Visit visit) {
    // Scans the raw text, before token replacement. A selector is found by its literal prefix, and
    // the role runs to the next double quote.
    const QString& sheet = sheetSource();
    const QString marker = QStringLiteral("[role~=\"");
    qsizetype pos = 0;
    while ((pos = sheet.indexOf(marker, pos)) >= 0) {
        qsizetype start = pos;
        // Walks back over adjacent bracketed selectors, so in QLabel[role~="a"][role~="b"] the
        // role b still finds QLabel.
        while (start > 0 && sheet.at(start - 1) == u']') {
            const qsizetype open = sheet.lastIndexOf(u'[', start - 1);
            if (open < 0)
                break;
            start = open;
        }
        // The class name is the run of letters, digits and underscores just before the compound;
        // after a space, comma or brace it is empty.
        qsizetype nameStart = start;
        while (nameStart > 0 &&
               (sheet.at(nameStart - 1).isLetterOrNumber() || sheet.at(nameStart - 1) == u'_'))
            --nameStart;
        pos += marker.size();
        const qsizetype end = sheet.indexOf(u'"', pos);
        visit(sheet.mid(pos, end - pos), sheet.mid(nameStart, start - nameStart));
        // Scanning resumes at the closing quote, past the role just read.
        pos = end;
    }
}

} // namespace

QStringList sheetRoles() {
    static const QStringList roles = [] {
        QStringList list;
        forEachRoleSelector([&list](const QString& role, const QString&) {
            if (!list.contains(role))
                list.append(role);
        });
        return list;
    }();
    return roles;
}

// Not cached: the map is built anew on each call, in selector order, with each class listed at
// most once per role.
QMap<QString, QStringList> sheetRoleClasses() {
    QMap<QString, QStringList> classes;
    forEachRoleSelector([&classes](const QString& role, const QString& className) {
        QStringList& list = classes[role];
        if (!list.contains(className))
            list.append(className);
    });
    return classes;
}

} // namespace norel::ui
