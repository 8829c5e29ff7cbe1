#include "windows/engines/SearchEngineEditorDialog.h"

#include "base/Language.h"
#include "base/Texts.h"
#include "windows/common/WindowTranslator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

namespace {

QLabel* fieldLabel(QWidget* parent, const char* name, int tag, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    setTag(label, tag);
    return label;
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string s(const QString& q) {
    return q.toStdString();
}

} // namespace

SearchEngineEditorDialog::SearchEngineEditorDialog(Language& lang, QWidget* parent)
    : EditorDialog(lang, 300, parent) {
    setObjectName(QStringLiteral("frmCadastroSearchEngine"));
    setWindowTitle(QStringLiteral("Cadatro de Engenhos de Busca"));
    setTag(btnOK, 2);
    setTag(btnCancel, 3);

    auto* outer = new QVBoxLayout(body());
    lbEditorTitle = new QLabel(body());
    lbEditorTitle->setObjectName(QStringLiteral("lbTituloCadastro"));
    QFont bold = lbEditorTitle->font();
    bold.setBold(true);
    lbEditorTitle->setFont(bold);
    outer->addWidget(lbEditorTitle);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    buildFields();
    layOutFields(form);

    connect(cmbKeywordFormat, &QComboBox::currentIndexChanged, this,
            [this](int index) { lbKeywordFormat->setText(q(keywordFormatExample(index))); });
    cmbKeywordFormat->setCurrentIndex(0);
    lbKeywordFormat->setText(q(keywordFormatExample(0)));
    // Room for a marker of a few lines and a must-not-have list without scrolling.
    resize(640, 600);
}

// The fields first, so that the focus moves through them in form order.
void SearchEngineEditorDialog::buildFields() {
    edtName = new QLineEdit(body());
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(32);
    edtUnion = new QLineEdit(body());
    edtUnion->setObjectName(QStringLiteral("edtUnion"));
    edtUnion->setMaxLength(10);
    edtQuote = new QLineEdit(body());
    edtQuote->setObjectName(QStringLiteral("edtQuote"));
    edtQuote->setMaxLength(8);
    mmoBegin = new QPlainTextEdit(body());
    mmoBegin->setObjectName(QStringLiteral("mmoBegin"));
    mmoEnd = new QPlainTextEdit(body());
    mmoEnd->setObjectName(QStringLiteral("mmoEnd"));
    edtIdentificationText = new QLineEdit(body());
    edtIdentificationText->setObjectName(QStringLiteral("edtTextoIdentificacao"));
    cmbTagURL = new QComboBox(body());
    cmbTagURL->setObjectName(QStringLiteral("cmbTagURL"));
    cmbTagURL->setEditable(true);
    cmbTagURL->addItems({QStringLiteral("HREF"), QStringLiteral("ALT")});
    cmbTagURL->setCurrentText(QStringLiteral("HREF"));
    mmoMustNotHave = new QPlainTextEdit(body());
    mmoMustNotHave->setObjectName(QStringLiteral("mmoMustNotHave"));
    cmbKeywordFormat = new QComboBox(body());
    cmbKeywordFormat->setObjectName(QStringLiteral("cmbTipoFormat"));
    cmbKeywordFormat->addItems({q(lang().getText(texts::engines::kKeywordFormatNone, "Nenhum")),
                                q(lang().getText(texts::engines::kKeywordFormatType1, "Tipo 1")),
                                q(lang().getText(texts::engines::kKeywordFormatType2, "Tipo 2"))});
    lbKeywordFormat = new QLabel(body());
    lbKeywordFormat->setObjectName(QStringLiteral("lbTipoFormat"));
}

// Each field in its row, behind its caption.
void SearchEngineEditorDialog::layOutFields(QFormLayout* form) {
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(cmbKeywordFormat);
    formatRow->addWidget(lbKeywordFormat, 1);
    form->addRow(fieldLabel(body(), "lbName", 4, "Nome"), edtName);
    form->addRow(fieldLabel(body(), "lbUnion", 5, "União"), edtUnion);
    form->addRow(fieldLabel(body(), "lbQuote", 6, "Aspas"), edtQuote);
    form->addRow(fieldLabel(body(), "lbBegin", 7, "Início dos resultados"), mmoBegin);
    form->addRow(fieldLabel(body(), "lbEnd", 8, "Fim dos resultados"), mmoEnd);
    form->addRow(fieldLabel(body(), "lbTextoIdentificacao", 11, "Texto de identificação"),
                 edtIdentificationText);
    form->addRow(fieldLabel(body(), "lbTagURL", 12, "Tag do link"), cmbTagURL);
    form->addRow(fieldLabel(body(), "lbMustNotHave", 13, "Links não devem conter"), mmoMustNotHave);
    form->addRow(fieldLabel(body(), "lbFormat", 14, "Formato das palavras-chave"), formatRow);
}

void SearchEngineEditorDialog::setTitle(const std::string& title) {
    lbEditorTitle->setText(q(title));
}

void SearchEngineEditorDialog::setValues(const SearchEngineEditorValues& v) {
    edtName->setText(q(v.name));
    edtUnion->setText(q(v.unionStatement));
    edtQuote->setText(q(v.quoteStatement));
    mmoBegin->setPlainText(q(memoShownText(v.beginSearchText)));
    mmoEnd->setPlainText(q(memoShownText(v.endSearchText)));
    edtIdentificationText->setText(q(v.identification));
    cmbTagURL->setCurrentText(q(v.linkTag));
    mmoMustNotHave->setPlainText(q(memoShownText(v.mustNotHave)));
    cmbKeywordFormat->setCurrentIndex(
        v.keywordFormat >= 0 && v.keywordFormat < cmbKeywordFormat->count() ? v.keywordFormat : 0);
}

SearchEngineEditorValues SearchEngineEditorDialog::values() const {
    SearchEngineEditorValues v;
    v.name = s(edtName->text());
    v.unionStatement = s(edtUnion->text());
    v.quoteStatement = s(edtQuote->text());
    v.beginSearchText = memoStoredText(s(mmoBegin->toPlainText()));
    v.endSearchText = memoStoredText(s(mmoEnd->toPlainText()));
    v.identification = s(edtIdentificationText->text());
    v.linkTag = s(cmbTagURL->currentText());
    v.mustNotHave = memoStoredText(s(mmoMustNotHave->toPlainText()));
    v.keywordFormat = cmbKeywordFormat->currentIndex() < 0 ? 0 : cmbKeywordFormat->currentIndex();
    return v;
}

QWidget* SearchEngineEditorDialog::control(EngineEditorField field) const {
    switch (field) {
    case EngineEditorField::Name:
        return edtName;
    case EngineEditorField::Begin:
        return mmoBegin;
    case EngineEditorField::Union:
        return edtUnion;
    case EngineEditorField::Quote:
        return edtQuote;
    case EngineEditorField::Identification:
        return edtIdentificationText;
    case EngineEditorField::End:
        return mmoEnd;
    case EngineEditorField::MustNotHave:
        return mmoMustNotHave;
    case EngineEditorField::LinkTag:
        return cmbTagURL;
    }
    return nullptr;
}

bool SearchEngineEditorDialog::runChecks() {
    const auto failure = checkEngineEditor(lang(), values());
    if (!failure)
        return true;
    if (QWidget* w = control(failure->field))
        w->setFocus();
    lang().showError(failure->message);
    return false;
}

} // namespace varnel
