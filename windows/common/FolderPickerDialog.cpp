#include "windows/common/FolderPickerDialog.h"

#include "windows/common/WindowTranslator.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace varnel {

FolderPickerDialog::FolderPickerDialog(Language& lang, const std::string& root, QWidget* parent)
    : EditorDialog(lang, 2300, parent) {
    setObjectName(QStringLiteral("frmSelFolder"));
    setTag(btnOK, 3);
    setTag(btnCancel, 4);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    cmbVolumes = new QComboBox(body());
    const auto volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& v : volumes)
        if (v.isValid() && v.isReady())
            cmbVolumes->addItem(v.rootPath());
    tvFolders = new QTreeView(body());
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QStringLiteral("/"));
    tvFolders->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c)
        tvFolders->hideColumn(c);
    tvFolders->setHeaderHidden(true);
    layout->addWidget(cmbVolumes);
    layout->addWidget(tvFolders, 1);
    resize(420, 480);
    connect(cmbVolumes, &QComboBox::textActivated, this,
            [this](const QString& drive) { setRoot(drive.toStdString()); });
    setRoot(root.empty() ? "/" : root);
}

void FolderPickerDialog::setRoot(const std::string& folder) {
    const QString path = QString::fromStdString(folder);
    tvFolders->setRootIndex(model_->index(path));
}

std::string FolderPickerDialog::selectedFolder() const {
    const QModelIndex i = tvFolders->currentIndex();
    if (!i.isValid())
        return {};
    return model_->filePath(i).toStdString();
}

} // namespace varnel
