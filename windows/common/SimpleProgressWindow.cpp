#include "windows/common/SimpleProgressWindow.h"

#include "windows/common/WindowTranslator.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

SimpleProgressWindow::SimpleProgressWindow(Language& lang, QWidget* parent)
    : TranslatedWindow(lang, 2500, parent,
                       Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmProgressType2"));
    setWindowTitle(QStringLiteral("Processamento..."));
    auto* layout = new QVBoxLayout(this);
    animation = new QLabel(QStringLiteral("\u2026"), this);
    lbOperationName = new QLabel(this);
    lbOperation = new QLabel(this);
    bar = new QProgressBar(this);
    btnStop = new QPushButton(QStringLiteral("&Parar"), this);
    setTag(btnStop, 2);
    layout->addWidget(animation);
    layout->addWidget(lbOperationName);
    layout->addWidget(lbOperation);
    layout->addWidget(bar);
    layout->addWidget(btnStop, 0, Qt::AlignRight);
    setMinimumWidth(380);
    connect(btnStop, &QPushButton::clicked, this, [this] {
        if (onStop_)
            onStop_();
    });
}

void SimpleProgressWindow::start(const std::string& caption, const std::string& operationName,
                                 int maximum, bool stopAllowed, const std::string& operationText) {
    show(); // translates; the caption given here wins over the window's own
    setWindowTitle(QString::fromStdString(caption));
    lbOperationName->setText(QString::fromStdString(operationName));
    lbOperation->setText(QString::fromStdString(operationText));
    btnStop->setEnabled(stopAllowed);
    bar->setMaximum(maximum);
    bar->setValue(0);
    QCoreApplication::processEvents();
}

void SimpleProgressWindow::setTexts(const std::string& operationName,
                                    const std::string& operationText) {
    const QString name = QString::fromStdString(operationName);
    const QString text = QString::fromStdString(operationText);
    if (!name.isEmpty() && lbOperationName->text() != name)
        lbOperationName->setText(name);
    if (!text.isEmpty() && lbOperation->text() != text)
        lbOperation->setText(text);
}

void SimpleProgressWindow::step() {
    bar->setValue(bar->value() + 1);
}

void SimpleProgressWindow::setMaximum(int maximum) {
    bar->setMaximum(maximum);
    bar->setValue(0);
}

void SimpleProgressWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

} // namespace varnel
