#include "windows/harvest/TfrmDadosExportadosFiltro.h"

#include "base/CLLang.h"
#include "base/StrUtil.h"
#include "windows/main/WindowTranslator.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace varnel {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string s(const QString& q) {
    return q.toStdString();
}

// Chooses the entry whose text, cut of blanks, is the given one; none when there is no such entry.
void chooseTrimmed(QComboBox* box, const std::string& text) {
    for (int i = 0; i < box->count(); ++i)
        if (trim(s(box->itemText(i))) == trim(text)) {
            box->setCurrentIndex(i);
            return;
        }
    box->setCurrentIndex(-1);
}

} // namespace

TfrmDadosExportadosFiltro::TfrmDadosExportadosFiltro(CLLang& lang, FilterConditions& conditions,
                                                     const FilterTexts& texts, QWidget* parent)
    : TfrmMatrizCadastro(lang, kSection, parent), conditions_(conditions) {
    setObjectName(QStringLiteral("frmDadosExportadosFiltro"));
    setTag(btnOK, 8);
    setTag(btnCancelar, 9);
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    lbConector = named(new QLabel(QStringLiteral("Conector"), body()), "lbConector", 2);
    lbCampo = named(new QLabel(QStringLiteral("Campo"), body()), "lbCampo", 3);
    lbComparacao =
        named(new QLabel(QStringLiteral("Compara\u00e7\u00e3o"), body()), "lbComparacao", 4);
    lbValor = named(new QLabel(QStringLiteral("Valor"), body()), "lbValor", 5);
    cmbConector = new QComboBox(body());
    cmbConector->setObjectName(QStringLiteral("cmbConector"));
    cmbCampo = new QComboBox(body());
    cmbCampo->setObjectName(QStringLiteral("cmbCampo"));
    cmbComparacao = new QComboBox(body());
    cmbComparacao->setObjectName(QStringLiteral("cmbComparacao"));
    edtValor = new QLineEdit(body());
    edtValor->setObjectName(QStringLiteral("edtValor"));
    btnAdicionar = named(new QPushButton(QStringLiteral("+"), body()), "btnAdicionar", 6);
    btnRemover = named(new QPushButton(QStringLiteral("-"), body()), "btnRemover", 7);
    lstCondicoes = new QListWidget(body());
    lstCondicoes->setObjectName(QStringLiteral("lstCondicoes"));
    grid->addWidget(lbConector, 0, 0);
    grid->addWidget(lbCampo, 0, 1);
    grid->addWidget(lbComparacao, 0, 2);
    grid->addWidget(lbValor, 0, 3);
    grid->addWidget(cmbConector, 1, 0);
    grid->addWidget(cmbCampo, 1, 1);
    grid->addWidget(cmbComparacao, 1, 2);
    grid->addWidget(edtValor, 1, 3);
    grid->addWidget(btnAdicionar, 1, 4);
    grid->addWidget(btnRemover, 1, 5);
    grid->addWidget(lstCondicoes, 2, 0, 1, 6);
    resize(720, 320);

    // A key missing from the language file reads as the missing-key marker the
    // first time it is asked for, and is then stored with the default: ask
    // once now, so that the first showing already reads the design texts.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(btnAdicionar), static_cast<QAbstractButton*>(btnRemover),
          static_cast<QAbstractButton*>(btnOK), static_cast<QAbstractButton*>(btnCancelar)})
        lang.getText(kSection, tagOf(b), s(b->text()));
    for (QLabel* l : {lbConector, lbCampo, lbComparacao, lbValor})
        lang.getText(kSection, tagOf(l), s(l->text()));

    cmbConector->addItems({QStringLiteral(" "), q(texts.andText), q(texts.orText)});
    cmbComparacao->addItem(QStringLiteral(" "));
    for (const std::string& op : texts.operators)
        cmbComparacao->addItem(q(op + " "));
    for (const auto& field : texts.fields)
        cmbCampo->addItem(q(field.second));
    clearInputs();
    refreshList();

    connect(btnAdicionar, &QPushButton::clicked, this,
            &TfrmDadosExportadosFiltro::btnAdicionarClick);
    connect(btnRemover, &QPushButton::clicked, this, &TfrmDadosExportadosFiltro::btnRemoverClick);
    connect(lstCondicoes, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lstCondicoesClick(lstCondicoes->row(item)); });
}

void TfrmDadosExportadosFiltro::refreshList() {
    lstCondicoes->clear();
    for (int i = 0; i < conditions_.size(); ++i)
        lstCondicoes->addItem(q(conditions_.line(i)));
}

void TfrmDadosExportadosFiltro::clearInputs() {
    cmbConector->setCurrentIndex(-1);
    cmbCampo->setCurrentIndex(-1);
    cmbComparacao->setCurrentIndex(-1);
    edtValor->clear();
}

void TfrmDadosExportadosFiltro::btnAdicionarClick() {
    if (conditions_.add(s(cmbConector->currentText()), s(cmbCampo->currentText()),
                        s(cmbComparacao->currentText()), s(edtValor->text()))) {
        refreshList();
        clearInputs();
    }
}

void TfrmDadosExportadosFiltro::btnRemoverClick() {
    // Without a selected line nothing is removed.
    conditions_.remove(lstCondicoes->currentRow());
    refreshList();
    clearInputs();
}

void TfrmDadosExportadosFiltro::lstCondicoesClick(int row) {
    if (row < 0 || row >= conditions_.size())
        return;
    const auto n = static_cast<size_t>(row);
    chooseTrimmed(cmbConector, conditions_.connectives[n]);
    chooseTrimmed(cmbComparacao, conditions_.operators[n]);
    const int field = cmbCampo->findText(q(conditions_.fields[n]), Qt::MatchFixedString);
    cmbCampo->setCurrentIndex(field);
    edtValor->setText(q(conditions_.values[n]));
}

bool TfrmDadosExportadosFiltro::validate() {
    btnAdicionarClick();
    return true;
}

} // namespace varnel
