#include "windows/processing/TfrmProgressType2.h"

#include "windows/main/WindowTranslator.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

TfrmProgressType2::TfrmProgressType2(CLLang& lang, QWidget* parent)
    : TfrmPrincipal(lang, 2500, parent,
                    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmProgressType2"));
    setWindowTitle(QStringLiteral("Processamento..."));
    auto* layout = new QVBoxLayout(this);
    animation = new QLabel(QStringLiteral("\u2026"), this);
    lbNomeOperacao = new QLabel(this);
    lbOperacao = new QLabel(this);
    bar = new QProgressBar(this);
    btnParar = new QPushButton(QStringLiteral("&Parar"), this);
    setTag(btnParar, 2);
    layout->addWidget(animation);
    layout->addWidget(lbNomeOperacao);
    layout->addWidget(lbOperacao);
    layout->addWidget(bar);
    layout->addWidget(btnParar, 0, Qt::AlignRight);
    setMinimumWidth(380);
    connect(btnParar, &QPushButton::clicked, this, [this] {
        if (onStop_)
            onStop_();
    });
}

void TfrmProgressType2::start(const std::string& caption, const std::string& operationName, int maximum,
                              bool stopAllowed, const std::string& operationText) {
    show(); // translates; the caption given here wins over the window's own
    setWindowTitle(QString::fromStdString(caption));
    lbNomeOperacao->setText(QString::fromStdString(operationName));
    lbOperacao->setText(QString::fromStdString(operationText));
    btnParar->setEnabled(stopAllowed);
    bar->setMaximum(maximum);
    bar->setValue(0);
    QCoreApplication::processEvents();
}

void TfrmProgressType2::setTexts(const std::string& operationName, const std::string& operationText) {
    const QString name = QString::fromStdString(operationName);
    const QString text = QString::fromStdString(operationText);
    if (!name.isEmpty() && lbNomeOperacao->text() != name)
        lbNomeOperacao->setText(name);
    if (!text.isEmpty() && lbOperacao->text() != text)
        lbOperacao->setText(text);
}

void TfrmProgressType2::step() { bar->setValue(bar->value() + 1); }

void TfrmProgressType2::setMaximum(int maximum) {
    bar->setMaximum(maximum);
    bar->setValue(0);
}

void TfrmProgressType2::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

} // namespace varnel
