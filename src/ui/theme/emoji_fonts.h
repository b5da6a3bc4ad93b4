#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

namespace norel::ui {

// The colour emoji families, most wanted first: the system's on macOS and
// Windows, Noto's on Linux.
QStringList colourEmojiFamilies();
// The first colour emoji family installed; empty when there is none.
QString installedColourEmojiFamily();

// Qt takes each character from the first family of a font's list that has
// it. Text faces such as DejaVu Sans carry their own one-colour ⚙ ⚠ ❄ ⚡ ⬆ ▶ ☀
// 🌑, so a colour emoji font later in the list never gets them. For each
// face of `families` that `weights` use, and that has a character the colour
// emoji font also has, a copy without those characters is registered under
// the name "Norel " + the face's family. Returns the families to give the
// interface font: those copies, then the colour emoji families, then
// `families` (for the characters neither has). Returns `families` unchanged
// where no face needed a copy.
QStringList familiesWithColourEmoji(const QStringList& families, std::initializer_list<int> weights);

// The font file `face` rebuilt from its tables (an sfnt), with every
// character for which `drop` answers true taken out of its character map and
// its family renamed `family`. Empty when the face's tables cannot be read.
QByteArray rebuiltFace(const QFont& face, const QString& family, const std::function<bool(char32_t)>& drop);

} // namespace norel::ui
