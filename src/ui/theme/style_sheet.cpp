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

// The sheet as written, with its tokens.
const QString& sheetSource() {
    static const QString source = [] {
        initResources();
        QFile file(QString::fromLatin1(kStyleSheetResource));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qWarning("The built-in style sheet %s is missing", kStyleSheetResource);
            return QString();
        }
        return QString::fromUtf8(file.readAll());
    }();
    return source;
}

} // namespace

QString styleSheet() {
    static const QString sheet = [] {
        QString text = sheetSource();
        // Longest names first, so "bg-card-hover" is not read as "bg-card".
        std::vector<const DesignToken*> tokens;
        for (const auto& token : designTokens())
            tokens.push_back(&token);
        std::sort(tokens.begin(), tokens.end(), [](const DesignToken* a, const DesignToken* b) {
            return std::strlen(a->name) > std::strlen(b->name);
        });
        for (const DesignToken* token : tokens)
            text.replace(QLatin1Char('@') + QLatin1String(token->name) + QLatin1Char('@'),
                         sheetValue(*token));
        return text;
    }();
    return sheet;
}

namespace {

// Calls `visit(role, className)` for each role selector of the sheet, in
// order, with the class name written before it (or before the selectors it
// follows in the same compound, as in [role~="a"][role~="b"]); empty when
// there is none.
template <typename Visit> void forEachRoleSelector(Visit visit) {
    const QString& sheet = sheetSource();
    const QString marker = QStringLiteral("[role~=\"");
    qsizetype pos = 0;
    while ((pos = sheet.indexOf(marker, pos)) >= 0) {
        qsizetype start = pos;
        while (start > 0 && sheet.at(start - 1) == u']') {
            const qsizetype open = sheet.lastIndexOf(u'[', start - 1);
            if (open < 0)
                break;
            start = open;
        }
        qsizetype nameStart = start;
        while (nameStart > 0 &&
               (sheet.at(nameStart - 1).isLetterOrNumber() || sheet.at(nameStart - 1) == u'_'))
            --nameStart;
        pos += marker.size();
        const qsizetype end = sheet.indexOf(u'"', pos);
        visit(sheet.mid(pos, end - pos), sheet.mid(nameStart, start - nameStart));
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
