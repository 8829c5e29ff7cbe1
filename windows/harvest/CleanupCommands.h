#pragma once
#include "core/harvest/DataCleanup.h"
#include "windows/harvest/HarvestBrowserWindow.h"

class QComboBox;

namespace varnel {

// A choice of the seven data columns, labelled from the language file, no
// entry chosen; each entry carries its field name.
QComboBox* dataColumnChoice(Language& lang, QWidget* parent, const char* name);
// The field of the chosen entry; empty when none is chosen.
std::string chosenDataField(const QComboBox* choice);

// The browser's clean-up menu and e-mail list, each entry running its
// operation on the browser's table with the browser's progress, stop flag
// and grid. chooseListFile picks the file of e-mails to remove; empty: the
// file dialog (nothing without a person at the screen).
HarvestBrowserWindow::Operations cleanupOperations(ListFileChooser chooseListFile = {});

} // namespace varnel
