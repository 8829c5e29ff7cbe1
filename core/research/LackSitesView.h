#pragma once
#include <string>
#include <vector>

namespace varnel {

class CLLang;
class CLTable;

// The frontier viewer's rules over the consultation view of tbLackSites
// (calculated fields calcURL and calcTipo). Rows are view positions. Window
// thread only, as every table.

// Closes the view, filters it to one research and opens it on its file.
// Throws varnel::Error when the table file cannot be read.
void openLackSitesView(CLTable& view, int researchId);

// Closes the view, writing the deletions made in it. Throws varnel::Error
// when the file cannot be written (the view is closed all the same).
void closeLackSitesView(CLTable& view);

struct LackSiteFind {
    int row = -1;     // the row that is current afterwards; -1 for an empty view
    bool found = false;
};

// Moves one row on from current and walks forward to the first row whose
// calcURL contains text (ASCII case ignored). When the walk reaches the end
// without a hit it goes back to the first row, which is the hit when it
// matches; otherwise nothing was found and the first row stays current. An
// empty text matches nothing.
LackSiteFind findLackSite(const CLTable& view, int current, const std::string& text);

// The two status panels: texts::lackSites::kRows followed by the number of rows, and
// texts::lackSites::kCurrentRow followed by the current row's number (counted from 1; 0 when
// there is none).
std::string lackSitesCountPanel(CLLang& lang, const CLTable& view);
std::string lackSitesRowPanel(CLLang& lang, int current);

// Asks texts::dialogs::kDeleteSelectedRecordsQuestion and on Yes removes the given rows (any order,
// repeats ignored) from the view. Returns whether rows were removed. The file is written when the
// view is closed.
bool deleteLackSites(CLLang& lang, CLTable& view, std::vector<int> rows);

} // namespace varnel
