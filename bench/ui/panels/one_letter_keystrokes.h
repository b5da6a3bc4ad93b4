#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>

// Gives the name field a one-letter name, then each iteration erases it or
// types it again: every keystroke adds or removes that record's "name
// missing" issue, with everything it sets off.
inline void oneLetterKeystrokes(benchmark::State& state, QLineEdit* field) {
    if (!field) {
        state.SkipWithError("no name field");
        return;
    }
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_L);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    bool erase = true;
    for (auto _ : state) {
        QTest::keyClick(field, erase ? Qt::Key_Backspace : Qt::Key_L);
        erase = !erase;
        QCoreApplication::processEvents();
    }
}
