#pragma once
#include "windows/main/TfrmPrincipal.h"

#include <string>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace varnel {

// Modal folder picker: a list of mounted volumes above a folder tree.
class TfrmSelFolder : public TfrmMatrizCadastro {
    Q_OBJECT
public:
    TfrmSelFolder(CLLang& lang, const std::string& root, QWidget* parent = nullptr);

    // Makes folder the tree's root.
    void setRoot(const std::string& folder);
    // The selected folder, or empty when none is selected.
    std::string selectedFolder() const;

    QComboBox* DriveComboBox1 = nullptr;
    QTreeView* ShellTreeView1 = nullptr;

private:
    QFileSystemModel* model_ = nullptr;
};

} // namespace varnel
