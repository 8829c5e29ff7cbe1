#include "windows/harvest/TfrmMaximoEmails.h"

#include "windows/main/WindowTranslator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace varnel {

TfrmMaximoEmails::TfrmMaximoEmails(CLLang& lang, QWidget* parent)
    : TfrmMatrizCadastro(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmMaximoEmails"));
    setWindowTitle(QStringLiteral("Limitar e-mails"));
    setTag(btnOK, 5);
    setTag(btnCancelar, 6);

    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    Label1 = named(new QLabel(QStringLiteral("Dar preferência aos e-maisl contendo... -"), body()),
                   "Label1", 3);
    edtEmails = named(new QLineEdit(body()), "edtEmails");
    BitBtn1 = named(new QPushButton(QStringLiteral("+"), body()), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("-"), body()), "BitBtn2");
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    lstEmails = named(new QListWidget(body()), "lstEmails");
    Label3 = named(new QLabel(QStringLiteral("Label3"), body()), "Label3", 7);
    Label3->setWordWrap(true);
    Label2 = named(new QLabel(QStringLiteral("Label2"), body()), "Label2", 4);
    edtQtd = named(new QLineEdit(QStringLiteral("1"), body()), "edtQtd");
    ckbObrigatorio = named(
        new QCheckBox(
            QStringLiteral("E-mail obrigatoriamente deve possuir um dos conteúdos acima-"), body()),
        "ckbObrigatorio", 8);

    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(edtEmails, 1, 0);
    grid->addWidget(BitBtn1, 1, 1);
    grid->addWidget(BitBtn2, 1, 2);
    grid->addWidget(lstEmails, 2, 0, 1, 3);
    grid->addWidget(Label3, 3, 0, 1, 3);
    grid->addWidget(Label2, 4, 0);
    grid->addWidget(edtQtd, 4, 1, 1, 2);
    grid->addWidget(ckbObrigatorio, 5, 0, 1, 3);

    edtEmails->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(ckbObrigatorio, &QCheckBox::clicked, this, [this] { ckbObrigatorioClick(); });
}

bool TfrmMaximoEmails::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the input adds it to the list instead of ending the dialog.
    if (watched == edtEmails && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1Click();
            return true;
        }
    }
    return TfrmMatrizCadastro::eventFilter(watched, event);
}

void TfrmMaximoEmails::BitBtn1Click() {
    if (!edtEmails->text().isEmpty())
        lstEmails->addItem(edtEmails->text());
    edtEmails->clear();
    edtEmails->setFocus();
    followListSize();
}

void TfrmMaximoEmails::BitBtn2Click() {
    const int row = lstEmails->currentRow();
    if (row >= 0)
        delete lstEmails->takeItem(row);
    followListSize();
}

void TfrmMaximoEmails::ckbObrigatorioClick() {
    edtQtd->setEnabled(!ckbObrigatorio->isChecked());
    followListSize();
}

void TfrmMaximoEmails::followListSize() {
    if (ckbObrigatorio->isChecked())
        edtQtd->setText(QString::number(lstEmails->count()));
}

EmailLimit TfrmMaximoEmails::limit() const {
    EmailLimit l;
    l.maximum = edtQtd->text().toStdString();
    for (int i = 0; i < lstEmails->count(); ++i)
        l.preferred.push_back(lstEmails->item(i)->text().toStdString());
    l.mandatory = ckbObrigatorio->isChecked();
    return l;
}

CleanupResult runLimitEmailsCommand(CLTable& table, CleanupDeps& deps, QWidget* parent) {
    EmailLimit limit;
    {
        TfrmMaximoEmails dialog(deps.lang, parent);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        limit = dialog.limit();
    }
    return limitEmailsPerSite(table, deps, limit);
}

} // namespace varnel
