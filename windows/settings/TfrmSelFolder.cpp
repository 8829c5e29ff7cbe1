#include "windows/settings/TfrmSelFolder.h"

#include "windows/main/WindowTranslator.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace varnel {

TfrmSelFolder::TfrmSelFolder(CLLang& lang, const std::string& root, QWidget* parent)
    : TfrmMatrizCadastro(lang, 2300, parent) {
    setObjectName(QStringLiteral("frmSelFolder"));
    setTag(btnOK, 3);
    setTag(btnCancelar, 4);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    DriveComboBox1 = new QComboBox(body());
    const auto volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& v : volumes)
        if (v.isValid() && v.isReady())
            DriveComboBox1->addItem(v.rootPath());
    ShellTreeView1 = new QTreeView(body());
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QStringLiteral("/"));
    ShellTreeView1->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c)
        ShellTreeView1->hideColumn(c);
    ShellTreeView1->setHeaderHidden(true);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(ShellTreeView1, 1);
    resize(420, 480);
    connect(DriveComboBox1, &QComboBox::textActivated, this,
            [this](const QString& drive) { setRoot(drive.toStdString()); });
    setRoot(root.empty() ? "/" : root);
}

void TfrmSelFolder::setRoot(const std::string& folder) {
    const QString path = QString::fromStdString(folder);
    ShellTreeView1->setRootIndex(model_->index(path));
}

std::string TfrmSelFolder::selectedFolder() const {
    const QModelIndex i = ShellTreeView1->currentIndex();
    if (!i.isValid())
        return {};
    return model_->filePath(i).toStdString();
}

} // namespace varnel
