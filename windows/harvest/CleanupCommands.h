#pragma once
#include "harvest/DataCleanup.h"
#include "windows/harvest/TfrmDadosExportados.h"

namespace varnel {

// The browser's clean-up menu and e-mail list, each entry running its
// operation on the browser's table with the browser's progress, stop flag
// and grid. chooseListFile picks the file of e-mails to remove; empty: the
// file dialog (nothing without a person at the screen).
TfrmDadosExportados::Operations cleanupOperations(ListFileChooser chooseListFile = {});

} // namespace varnel
