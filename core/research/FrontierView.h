#pragma once
#include <string>
#include <vector>

namespace varnel {

class Language;
class Table;

// The frontier viewer's rules over the read-only view of tbLackSites
// (calculated fields calcURL and calcTipo). Rows are view positions. Window
// thread only, as every table.

// Closes the view, filters it to one research and opens it on its file.
// Throws varnel::Error when the table file cannot be read.
void openFrontierView(Table& view, int researchId);

// Closes the view, writing the deletions made in it. Throws varnel::Error
// when the file cannot be written (the view is closed all the same).
void closeFrontierView(Table& view);

struct FrontierFind {
    int row = -1; // the row that is current afterwards; -1 for an empty view
    bool found = false;
};

// Moves one row on from current and walks forward to the first row whose
// calcURL contains text (ASCII case ignored). When the walk reaches the end
// without a hit it goes back to the first row, which is the hit when it
// matches; otherwise nothing was found and the first row stays current. An
// empty text matches nothing.
FrontierFind findFrontierAddress(const Table& view, int current, const std::string& text);

// The two status panels: texts::frontierViewer::kRows followed by the number of rows, and
// texts::frontierViewer::kCurrentRow followed by the current row's number (counted from 1; 0 when
// there is none).
std::string frontierCountPanel(Language& lang, const Table& view);
std::string frontierRowPanel(Language& lang, int current);

// Asks texts::dialogs::kDeleteSelectedRecordsQuestion and on Yes removes the given rows (any order,
// repeats ignored) from the view. Returns whether rows were removed. The file is written when the
// view is closed.
bool deleteFrontierRows(Language& lang, Table& view, std::vector<int> rows);

} // namespace varnel
