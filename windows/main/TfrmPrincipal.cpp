#include "windows/main/TfrmPrincipal.h"

#include "base/CLLang.h"
#include "base/Texts.h"
#include "windows/main/WindowTranslator.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace varnel {

TfrmPrincipal::TfrmPrincipal(CLLang& lang, int tag, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), lang_(lang) {
    setTag(this, tag);
}

void TfrmPrincipal::showEvent(QShowEvent* event) {
    translateWindow(this, lang_);
    QWidget::showEvent(event);
}

TfrmMatrizChild::TfrmMatrizChild(CLLang& lang, int tag, QWidget* parent)
    : TfrmPrincipal(lang, tag, parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Lists and grids need room: a window shown without being maximised (or
    // where the desktop does not maximise it) opens large, inside the screen.
    QSize size(1100, 720);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

TfrmMatrizSDI::TfrmMatrizSDI(CLLang& lang, int tag, QWidget* parent)
    : TfrmPrincipal(lang, tag, parent,
                    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

void TfrmMatrizSDI::showEvent(QShowEvent* event) {
    TfrmPrincipal::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmMatrizCadastro::TfrmMatrizCadastro(CLLang& lang, int tag, QWidget* parent)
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
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (validate())
            accept();
    });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMatrizCadastro::showEvent(QShowEvent* event) {
    translateWindow(this, lang_);
    // Dialogs whose own section holds no text for these two share the common ones.
    if (tagOf(btnOK) == 0)
        btnOK->setText(QString::fromStdString(lang_.getText(texts::dialogs::kOkButton, "&OK")));
    if (tagOf(btnCancelar) == 0)
        btnCancelar->setText(
            QString::fromStdString(lang_.getText(texts::dialogs::kCancelButton, "&Cancelar")));
    QDialog::showEvent(event);
}

} // namespace varnel
