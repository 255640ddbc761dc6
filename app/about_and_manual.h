// The Help menu's windows: the manual (the user's part of the README) and the About box with
// the version, the build and the licence.
#pragma once

class QDialog;
class QWidget;

namespace tamsel {

// Made hidden, deleted when closed; the caller shows them.
QDialog* MakeManualWindow(QWidget* parent);
QDialog* MakeAboutBox(QWidget* parent);

}  // namespace tamsel
