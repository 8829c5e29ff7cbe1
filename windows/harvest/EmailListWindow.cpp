#include "windows/harvest/EmailListWindow.h"

#include "base/Language.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "windows/common/WindowTranslator.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

namespace {

QPushButton* button(QWidget* parent, const QString& text, const char* name, int tag) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    setTag(b, tag);
    return b;
}

} // namespace

EmailListWindow::EmailListWindow(Language& lang, UserPrompt& prompt, QWidget* parent)
    : ChildWindow(lang, kSection, parent), prompt_(prompt) {
    setObjectName(QStringLiteral("frmEmails"));
    setWindowTitle(QStringLiteral("E-mails"));
    auto* layout = new QVBoxLayout(this);
    memoEmails = new QPlainTextEdit(this);
    memoEmails->setObjectName(QStringLiteral("memoEmails"));
    layout->addWidget(memoEmails, 1);

    auto* buttons = new QHBoxLayout;
    btnChangeSeparator = button(this, QStringLiteral("Modificar o separador"), "BitBtn1", 3);
    btnCopy = button(this, QStringLiteral("Selecionar e copiar para área de transferência"),
                     "BitBtn2", 4);
    btnOK = button(this, QStringLiteral("&OK"), "btnOK", 5);
    btnCancel = button(this, QStringLiteral("&Cancelar"), "btnCancelar", 6);
    btnCancel->setEnabled(false);
    buttons->addWidget(btnChangeSeparator);
    buttons->addWidget(btnCopy);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    statusLine = new QLabel(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(statusLine);

    connect(btnChangeSeparator, &QPushButton::clicked, this, [this] { changeSeparator(); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { copyToClipboard(); });
    connect(btnOK, &QPushButton::clicked, this, &QWidget::close);
}

void EmailListWindow::setList(const EmailList& list) {
    memoEmails->setPlainText(QString::fromStdString(list.text));
    statusLine->setText(QString::fromStdString(list.status));
}

std::string EmailListWindow::text() const {
    return memoEmails->toPlainText().toStdString();
}

void EmailListWindow::changeSeparator() {
    const std::string caption = lang().getText(texts::emailList::kChangeSeparatorCaption);
    const std::string from =
        prompt_.input(caption, lang().getText(texts::emailList::kSeparatorToReplace), ";")
            .value_or(";");
    const std::string to =
        prompt_.input(caption, lang().getText(texts::emailList::kNewSeparator), ",").value_or(",");
    if (from.empty() || to.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    memoEmails->setPlainText(QString::fromStdString(replaceSeparator(text(), from, to)));
    QApplication::restoreOverrideCursor();
}

void EmailListWindow::copyToClipboard() {
    memoEmails->selectAll();
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(memoEmails->toPlainText());
    prompt_.information(lang().getText(texts::dialogs::kInformationCaption),
                        lang().getText(texts::emailList::kCopied));
}

EmailListWindow* showEmailList(Table& table, CleanupDeps& deps, QWidget* parent) {
    const EmailList list = listEmails(table, deps);
    auto* window = new EmailListWindow(deps.lang, deps.prompt, parent);
    window->setList(list);
    window->show();
    return window;
}

} // namespace varnel
