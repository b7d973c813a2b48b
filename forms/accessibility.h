// What the windows tell screen readers and other assistive tools.
#pragma once

#include <QString>

class QWidget;

namespace namvoro {

// A caption as it is spoken: without the "&" that marks an access key ("&&" stays one "&").
QString WithoutAccessKeys(const QString& caption);

// Names each button below `window` (command and option buttons) by its caption without its
// access keys, which the toolkit strips only in part (a second "&" stays).
void NameButtonsForAccessibility(QWidget* window);

// Makes the main window and the about dialog, plain widgets, known to assistive tools as a
// window and a dialog.
void InstallAccessibleRoles();

}  // namespace namvoro
