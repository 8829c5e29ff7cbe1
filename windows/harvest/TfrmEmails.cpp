#include "windows/harvest/TfrmEmails.h"

#include "base/CLLang.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "windows/main/WindowTranslator.h"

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

TfrmEmails::TfrmEmails(CLLang& lang, UserPrompt& prompt, QWidget* parent)
    : TfrmMatrizChild(lang, kSection, parent), prompt_(prompt) {
    setObjectName(QStringLiteral("frmEmails"));
    setWindowTitle(QStringLiteral("E-mails"));
    auto* layout = new QVBoxLayout(this);
    memoEmails = new QPlainTextEdit(this);
    memoEmails->setObjectName(QStringLiteral("memoEmails"));
    layout->addWidget(memoEmails, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = button(this, QStringLiteral("Modificar o separador"), "BitBtn1", 3);
    BitBtn2 = button(this, QStringLiteral("Selecionar e copiar para área de transferência"),
                     "BitBtn2", 4);
    btnOK = button(this, QStringLiteral("&OK"), "btnOK", 5);
    btnCancelar = button(this, QStringLiteral("&Cancelar"), "btnCancelar", 6);
    btnCancelar->setEnabled(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);

    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(btnOK, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmEmails::setList(const EmailList& list) {
    memoEmails->setPlainText(QString::fromStdString(list.text));
    StatusBar1->setText(QString::fromStdString(list.status));
}

std::string TfrmEmails::text() const {
    return memoEmails->toPlainText().toStdString();
}

void TfrmEmails::BitBtn1Click() {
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

void TfrmEmails::BitBtn2Click() {
    memoEmails->selectAll();
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(memoEmails->toPlainText());
    prompt_.information(lang().getText(texts::dialogs::kInformationCaption),
                        lang().getText(texts::emailList::kCopied));
}

TfrmEmails* showEmailList(CLTable& table, CleanupDeps& deps, QWidget* parent) {
    const EmailList list = listEmails(table, deps);
    auto* window = new TfrmEmails(deps.lang, deps.prompt, parent);
    window->setList(list);
    window->show();
    return window;
}

} // namespace varnel
