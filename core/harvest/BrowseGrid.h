#pragma once
#include <string>

namespace varnel {

class Table;

// What the loaders need of the grid that shows the browsing table. The
// browser window implements it; the loaders accept a null grid (tools and
// tests load without one). Window thread only.
class BrowseGrid {
public:
    virtual ~BrowseGrid() = default;
    // Shows this table from now on (the grid reads rows from it).
    virtual void bindTable(Table& table) = 0;
    // Hides or shows the column of a table field.
    virtual void setFieldVisible(int field, bool visible) = 0;
    virtual void setColumn(int column, const std::string& title, int width) = 0;
    // Between the two the table changes under the grid: the grid must not read
    // it. Resuming reads it again. Calls do not nest.
    virtual void suspendUpdates() = 0;
    virtual void resumeUpdates() = 0;
};

} // namespace varnel
