#pragma once

class QAbstractAnimation;
class QWidget;

namespace norel::ui {

// The toast's entry: from 20 px below its current position and transparent
// to its position, opaque, in 0.3 s. Place the widget first. Once in place
// a toast casts its shadow.
QAbstractAnimation* slideIn(QWidget* widget);

// The shadows of roles, which a style sheet cannot draw: the welcome logo's
// blue glow and the toast's shadow (not while it slides in). A widget that
// already has a graphics effect keeps it.
void castRoleShadow(QWidget* widget);
// Takes away the shadow cast by castRoleShadow once the widget no longer has
// the role that casts it.
void dropRoleShadow(QWidget* widget);

} // namespace norel::ui
