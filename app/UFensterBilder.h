// The pictures of the main window's tool bar: the desktop's theme icons, with painted
// ones where the theme has none.
#pragma once

#include <QIcon>

QIcon FieldIcon();
QIcon DocumentIcon();
QIcon HelpIcon();
