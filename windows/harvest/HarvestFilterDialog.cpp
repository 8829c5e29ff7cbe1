#include "windows/harvest/HarvestFilterDialog.h"

#include "base/Language.h"
#include "base/StrUtil.h"
#include "windows/common/WindowTranslator.h"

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

HarvestFilterDialog::HarvestFilterDialog(Language& lang, FilterConditions& conditions,
                                         const FilterTexts& texts, QWidget* parent)
    : EditorDialog(lang, kSection, parent), conditions_(conditions) {
    setObjectName(QStringLiteral("frmDadosExportadosFiltro"));
    setTag(btnOK, 8);
    setTag(btnCancel, 9);
    buildConditionEditor();
    resize(720, 320);
    readDesignTexts();
    fillChoices(texts);
    clearInputs();
    refreshList();

    connect(btnAdd, &QPushButton::clicked, this, &HarvestFilterDialog::addCondition);
    connect(btnRemove, &QPushButton::clicked, this, &HarvestFilterDialog::removeCondition);
    connect(lstConditions, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { editCondition(lstConditions->row(item)); });
}

// One condition's inputs in a row under their captions, the list of conditions below.
void HarvestFilterDialog::buildConditionEditor() {
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    lbConnector = named(new QLabel(QStringLiteral("Conector"), body()), "lbConector", 2);
    lbField = named(new QLabel(QStringLiteral("Campo"), body()), "lbCampo", 3);
    lbComparison =
        named(new QLabel(QStringLiteral("Compara\u00e7\u00e3o"), body()), "lbComparacao", 4);
    lbValue = named(new QLabel(QStringLiteral("Valor"), body()), "lbValor", 5);
    cmbConnector = new QComboBox(body());
    cmbConnector->setObjectName(QStringLiteral("cmbConector"));
    cmbField = new QComboBox(body());
    cmbField->setObjectName(QStringLiteral("cmbCampo"));
    cmbComparison = new QComboBox(body());
    cmbComparison->setObjectName(QStringLiteral("cmbComparacao"));
    edtValue = new QLineEdit(body());
    edtValue->setObjectName(QStringLiteral("edtValor"));
    btnAdd = named(new QPushButton(QStringLiteral("+"), body()), "btnAdicionar", 6);
    btnRemove = named(new QPushButton(QStringLiteral("-"), body()), "btnRemover", 7);
    lstConditions = new QListWidget(body());
    lstConditions->setObjectName(QStringLiteral("lstCondicoes"));
    grid->addWidget(lbConnector, 0, 0);
    grid->addWidget(lbField, 0, 1);
    grid->addWidget(lbComparison, 0, 2);
    grid->addWidget(lbValue, 0, 3);
    grid->addWidget(cmbConnector, 1, 0);
    grid->addWidget(cmbField, 1, 1);
    grid->addWidget(cmbComparison, 1, 2);
    grid->addWidget(edtValue, 1, 3);
    grid->addWidget(btnAdd, 1, 4);
    grid->addWidget(btnRemove, 1, 5);
    grid->addWidget(lstConditions, 2, 0, 1, 6);
}

// A key missing from the language file reads as the missing-key marker the
// first time it is asked for, and is then stored with the default: ask once
// now, so that the first showing already reads the design texts.
void HarvestFilterDialog::readDesignTexts() {
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(btnAdd), static_cast<QAbstractButton*>(btnRemove),
          static_cast<QAbstractButton*>(btnOK), static_cast<QAbstractButton*>(btnCancel)})
        lang().getText(kSection, tagOf(b), s(b->text()));
    for (QLabel* l : {lbConnector, lbField, lbComparison, lbValue})
        lang().getText(kSection, tagOf(l), s(l->text()));
}

void HarvestFilterDialog::fillChoices(const FilterTexts& texts) {
    cmbConnector->addItems({QStringLiteral(" "), q(texts.andText), q(texts.orText)});
    cmbComparison->addItem(QStringLiteral(" "));
    for (const std::string& op : texts.operators)
        cmbComparison->addItem(q(op + " "));
    for (const auto& field : texts.fields)
        cmbField->addItem(q(field.second));
}

void HarvestFilterDialog::refreshList() {
    lstConditions->clear();
    for (int i = 0; i < conditions_.size(); ++i)
        lstConditions->addItem(q(conditions_.line(i)));
}

void HarvestFilterDialog::clearInputs() {
    cmbConnector->setCurrentIndex(-1);
    cmbField->setCurrentIndex(-1);
    cmbComparison->setCurrentIndex(-1);
    edtValue->clear();
}

void HarvestFilterDialog::addCondition() {
    if (conditions_.add(s(cmbConnector->currentText()), s(cmbField->currentText()),
                        s(cmbComparison->currentText()), s(edtValue->text()))) {
        refreshList();
        clearInputs();
    }
}

void HarvestFilterDialog::removeCondition() {
    // Without a selected line nothing is removed.
    conditions_.remove(lstConditions->currentRow());
    refreshList();
    clearInputs();
}

void HarvestFilterDialog::editCondition(int row) {
    if (row < 0 || row >= conditions_.size())
        return;
    const auto n = static_cast<size_t>(row);
    chooseTrimmed(cmbConnector, conditions_.connectives[n]);
    chooseTrimmed(cmbComparison, conditions_.operators[n]);
    const int field = cmbField->findText(q(conditions_.fields[n]), Qt::MatchFixedString);
    cmbField->setCurrentIndex(field);
    edtValue->setText(q(conditions_.values[n]));
}

bool HarvestFilterDialog::validate() {
    addCondition();
    return true;
}

} // namespace varnel
