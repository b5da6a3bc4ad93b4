#pragma once

// The views' one conversion between the core's strings (std::string and
// const char*, UTF-8) and Qt's QString.

#include <QString>
#include <string>

namespace norel::ui {

inline QString toQString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

inline QString toQString(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline std::string toStdString(const QString& text) {
    return text.toStdString();
}

} // namespace norel::ui
