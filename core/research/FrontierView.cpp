#include "core/research/FrontierView.h"

#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/store/Table.h"
#include "core/store/TableFilter.h"

#include <algorithm>
#include <map>
#include <optional>

namespace varnel {

void openFrontierView(Table& view, int researchId) {
    view.close();
    view.setFilter(TableFilter::equals("id_research", static_cast<long long>(researchId)));
    view.open();
}

void closeFrontierView(Table& view) {
    view.close();
}

FrontierFind findFrontierAddress(const Table& view, int current, const std::string& text) {
    const int count = view.recordCount();
    if (count == 0)
        return {-1, false};
    const std::string wanted = asciiUpper(text);
    auto matches = [&](int row) {
        return !wanted.empty() &&
               asciiUpper(view.asString(row, "calcURL")).find(wanted) != std::string::npos;
    };
    for (int row = std::max(current + 1, 0); row < count; ++row)
        if (matches(row))
            return {row, true};
    // Back at the top the first row is looked at too, so that a hit there is
    // not reported as missing.
    return {0, matches(0)};
}

std::string frontierCountPanel(Language& lang, const Table& view) {
    return lang.getText(texts::frontierViewer::kRows) + std::to_string(view.recordCount());
}

std::string frontierRowPanel(Language& lang, int current) {
    return lang.getText(texts::frontierViewer::kCurrentRow) +
           std::to_string(current < 0 ? 0 : current + 1);
}

bool deleteFrontierRows(Language& lang, Table& view, std::vector<int> rows) {
    if (!lang.ask(lang.getText(texts::dialogs::kDeleteSelectedRecordsQuestion)))
        return false;
    // All at once: one pass over the table, not one per row.
    std::map<int, std::optional<TableRecord>> removals;
    for (int row : rows)
        if (row >= 0 && row < view.recordCount())
            removals.emplace(row, std::nullopt);
    return view.applyChanges(removals) > 0;
}

} // namespace varnel
