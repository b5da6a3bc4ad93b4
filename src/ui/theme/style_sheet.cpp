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

QStringList sheetRoles() {
    static const QStringList roles = [] {
        QStringList list;
        const QString& sheet = sheetSource();
        qsizetype pos = 0;
        const QString marker = QStringLiteral("[role~=\"");
        while ((pos = sheet.indexOf(marker, pos)) >= 0) {
            pos += marker.size();
            const qsizetype end = sheet.indexOf(u'"', pos);
            const QString role = sheet.mid(pos, end - pos);
            if (!list.contains(role))
                list.append(role);
            pos = end;
        }
        return list;
    }();
    return roles;
}

QMap<QString, QStringList> sheetRoleClasses() {
    QMap<QString, QStringList> classes;
    const QString& sheet = sheetSource();
    const QString marker = QStringLiteral("[role~=\"");
    qsizetype pos = 0;
    while ((pos = sheet.indexOf(marker, pos)) >= 0) {
        // The class name right before the selector, or the one before the
        // selectors it follows in the same compound ([role~="a"][role~="b"]).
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
        const QString className = sheet.mid(nameStart, start - nameStart);
        pos += marker.size();
        const qsizetype end = sheet.indexOf(u'"', pos);
        QStringList& list = classes[sheet.mid(pos, end - pos)];
        if (!list.contains(className))
            list.append(className);
        pos = end;
    }
    return classes;
}

} // namespace norel::ui
