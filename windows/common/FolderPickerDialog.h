#pragma once
#include "windows/common/TranslatedWindow.h"

#include <string>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace varnel {

// Modal folder picker: a list of mounted volumes above a folder tree.
class FolderPickerDialog : public EditorDialog {
    Q_OBJECT
public:
    FolderPickerDialog(Language& lang, const std::string& root, QWidget* parent = nullptr);

    // Makes folder the tree's root.
    void setRoot(const std::string& folder);
    // The selected folder, or empty when none is selected.
    std::string selectedFolder() const;

    QComboBox* cmbVolumes = nullptr;
    QTreeView* tvFolders = nullptr;

private:
    QFileSystemModel* model_ = nullptr;
};

} // namespace varnel
