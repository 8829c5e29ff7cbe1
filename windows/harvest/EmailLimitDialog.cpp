#include "windows/harvest/EmailLimitDialog.h"

#include "windows/common/WindowTranslator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace varnel {

EmailLimitDialog::EmailLimitDialog(Language& lang, QWidget* parent)
    : EditorDialog(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmMaximoEmails"));
    setWindowTitle(QStringLiteral("Limitar e-mails"));
    setTag(btnOK, 5);
    setTag(btnCancel, 6);

    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    lbPreferred =
        named(new QLabel(QStringLiteral("Dar preferência aos e-maisl contendo... -"), body()),
              "Label1", 3);
    edtEmails = named(new QLineEdit(body()), "edtEmails");
    btnAddText = named(new QPushButton(QStringLiteral("+"), body()), "BitBtn1");
    btnRemoveText = named(new QPushButton(QStringLiteral("-"), body()), "BitBtn2");
    for (QPushButton* b : {btnAddText, btnRemoveText})
        b->setAutoDefault(false);
    lstEmails = named(new QListWidget(body()), "lstEmails");
    lbExplanation = named(new QLabel(QStringLiteral("Label3"), body()), "Label3", 7);
    lbExplanation->setWordWrap(true);
    lbMaximum = named(new QLabel(QStringLiteral("Label2"), body()), "Label2", 4);
    edtCount = named(new QLineEdit(QStringLiteral("1"), body()), "edtQtd");
    ckbRequired = named(
        new QCheckBox(
            QStringLiteral("E-mail obrigatoriamente deve possuir um dos conteúdos acima-"), body()),
        "ckbObrigatorio", 8);

    grid->addWidget(lbPreferred, 0, 0, 1, 3);
    grid->addWidget(edtEmails, 1, 0);
    grid->addWidget(btnAddText, 1, 1);
    grid->addWidget(btnRemoveText, 1, 2);
    grid->addWidget(lstEmails, 2, 0, 1, 3);
    grid->addWidget(lbExplanation, 3, 0, 1, 3);
    grid->addWidget(lbMaximum, 4, 0);
    grid->addWidget(edtCount, 4, 1, 1, 2);
    grid->addWidget(ckbRequired, 5, 0, 1, 3);

    edtEmails->installEventFilter(this);
    connect(btnAddText, &QPushButton::clicked, this, [this] { addPreferredText(); });
    connect(btnRemoveText, &QPushButton::clicked, this, [this] { removeSelectedText(); });
    connect(ckbRequired, &QCheckBox::clicked, this, [this] { toggleRequired(); });
}

bool EmailLimitDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the input adds it to the list instead of ending the dialog.
    if (watched == edtEmails && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addPreferredText();
            return true;
        }
    }
    return EditorDialog::eventFilter(watched, event);
}

void EmailLimitDialog::addPreferredText() {
    if (!edtEmails->text().isEmpty())
        lstEmails->addItem(edtEmails->text());
    edtEmails->clear();
    edtEmails->setFocus();
    followListSize();
}

void EmailLimitDialog::removeSelectedText() {
    const int row = lstEmails->currentRow();
    if (row >= 0)
        delete lstEmails->takeItem(row);
    followListSize();
}

void EmailLimitDialog::toggleRequired() {
    edtCount->setEnabled(!ckbRequired->isChecked());
    followListSize();
}

void EmailLimitDialog::followListSize() {
    if (ckbRequired->isChecked())
        edtCount->setText(QString::number(lstEmails->count()));
}

EmailLimit EmailLimitDialog::limit() const {
    EmailLimit l;
    l.maximum = edtCount->text().toStdString();
    for (int i = 0; i < lstEmails->count(); ++i)
        l.preferred.push_back(lstEmails->item(i)->text().toStdString());
    l.mandatory = ckbRequired->isChecked();
    return l;
}

CleanupResult runLimitEmailsCommand(Table& table, CleanupDeps& deps, QWidget* parent) {
    EmailLimit limit;
    {
        EmailLimitDialog dialog(deps.lang, parent);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        limit = dialog.limit();
    }
    return limitEmailsPerSite(table, deps, limit);
}

} // namespace varnel
