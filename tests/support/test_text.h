#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace norel::test {

// UTF-8 texts as Qt strings (the build forbids implicit conversions).
inline QStringList strings(std::initializer_list<const char*> texts) {
    QStringList result;
    for (const char* text : texts)
        result.append(QString::fromUtf8(text));
    return result;
}

} // namespace norel::test
