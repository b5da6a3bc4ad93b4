/*
 * Passes usage reporting's lines to Qt's info and warning channels, decoded as UTF-8 and printed
 * without added quotes.
 */
#include "platform/qt_log_sink.h"

#include <QDebug>
#include <QString>

namespace norel::platform {

void QtLogSink::info(const std::string& line) {
    qInfo().noquote() << QString::fromUtf8(line.data(), qsizetype(line.size()));
}

void QtLogSink::warning(const std::string& line) {
    qWarning().noquote() << QString::fromUtf8(line.data(), qsizetype(line.size()));
}

} // namespace norel::platform
