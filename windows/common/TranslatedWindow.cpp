#include "windows/common/TranslatedWindow.h"

#include "base/Language.h"
#include "base/Texts.h"
#include "windows/common/WindowTranslator.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace varnel {

TranslatedWindow::TranslatedWindow(Language& lang, int tag, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), lang_(lang) {
    setTag(this, tag);
}

void TranslatedWindow::showEvent(QShowEvent* event) {
    translateWindow(this, lang_);
    QWidget::showEvent(event);
}

ChildWindow::ChildWindow(Language& lang, int tag, QWidget* parent)
    : TranslatedWindow(lang, tag, parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Lists and grids need room: a window shown without being maximised (or
    // where the desktop does not maximise it) opens large, inside the screen.
    QSize size(1100, 720);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

StandaloneWindow::StandaloneWindow(Language& lang, int tag, QWidget* parent)
    : TranslatedWindow(lang, tag, parent,
                       Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {}

void StandaloneWindow::showEvent(QShowEvent* event) {
    TranslatedWindow::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

EditorDialog::EditorDialog(Language& lang, int tag, QWidget* parent)
    : QDialog(parent), lang_(lang) {
    setTag(this, tag);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    body_ = new QWidget(this);
    layout->addWidget(body_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancelar"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (validate())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void EditorDialog::showEvent(QShowEvent* event) {
    translateWindow(this, lang_);
    // Dialogs whose own section holds no text for these two share the common ones.
    if (tagOf(btnOK) == 0)
        btnOK->setText(QString::fromStdString(lang_.getText(texts::dialogs::kOkButton, "&OK")));
    if (tagOf(btnCancel) == 0)
        btnCancel->setText(
            QString::fromStdString(lang_.getText(texts::dialogs::kCancelButton, "&Cancelar")));
    QDialog::showEvent(event);
}

} // namespace varnel
