#pragma once
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTreeView;
class QTreeWidget;
class QWidget;

namespace varnel {

class Language;

// The bold title line at the top of a dialog or list window (lbTituloCadastro).
QLabel* titleLabel(QWidget* parent);

// Looks among the open windows built on ChildWindow, EditorDialog or
// StandaloneWindow for one with this object name; brings it to the front and
// returns true when there is one.
bool activateOpenWindow(const std::string& name);

// Folder picker rooted at root; the chosen folder, or "/" when cancelled (also
// when nobody is at the screen).
std::string pickFolder(Language& lang, const std::string& root);

// The editor dialogs' field checks: on failure the control gets the focus and
// varnel::Error carries the message to show.
void checkText(QWidget* control, Language& lang, const std::string& text, bool emptyAllowed,
               const std::string& label);
void checkNumber(QLineEdit* edit, Language& lang, const std::string& text, long long maximum,
                 const std::string& label, long long minimum);
void requireSelection(QTreeWidget* list, Language& lang);

// List helpers: addListItem makes the new item the current list item, which
// addListSubItem appends to (window thread only).
void addListColumn(QTreeWidget* list, const std::string& caption, int width);
void addListItem(QTreeWidget* list, const std::string& caption, int imageIndex);
void addListSubItem(const std::string& text);

// Widens the shown columns of a list or grid to their title and to their
// content (the content counts up to maxWidth); a column is never narrowed.
void fitColumns(QTreeView* list, int maxWidth = 480);
void fitColumns(QTableView* grid, int maxWidth = 480);

// Ticks the check box when the edit holds "0".
void zeroChecks(QLineEdit* edit, QCheckBox* check);
// Sets the edit to "0" and switches it between enabled and disabled.
void toggleZero(QLineEdit* edit);

} // namespace varnel
