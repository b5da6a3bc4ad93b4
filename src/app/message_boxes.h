#pragma once

class QMessageBox;
class QWidget;

namespace norel::app {

// The app's own message boxes, in the interface's language.

// What the user answers to the question about unsaved changes.
enum class CloseAnswer { Save, Discard, Cancel };

// The platform's standard question before the window closes with unsaved
// changes: Save, Discard or Cancel (window-modal, waited for).
CloseAnswer askToSaveBeforeClosing(QWidget* window);

// Shows the About box over the window (window-modal, not waited for).
void showAboutBox(QWidget* window);

// A question or notice looks like the rest of the app: the app's own icon
// instead of the system's stock one, and the app's buttons (the default one
// in the accent colour).
void themeMessageBox(QMessageBox& box, QWidget* window);

} // namespace norel::app
