#include "windows/wizard/WizardKindDialog.h"

#include "base/Language.h"
#include "base/Texts.h"
#include "windows/common/WindowTranslator.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace varnel {

WizardKindDialog::WizardKindDialog(Language& lang, std::string language, QWidget* parent)
    : EditorDialog(lang, kSection, parent), language_(std::move(language)) {
    setObjectName(QStringLiteral("frmWizardCenter"));
    setWindowTitle(QStringLiteral("Assistente de pesquisa"));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buildKindButtons());
    buildTexts(layout);
    for (int i = 0; i < 4; ++i)
        connect(buttons()[static_cast<size_t>(i)], &QToolButton::clicked, this,
                [this, i] { choose(wizardKindFromNumber(i + 1)); });
}

// One button per kind of research, one of them chosen at a time.
QHBoxLayout* WizardKindDialog::buildKindButtons() {
    auto* row = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const struct {
        QToolButton** button;
        const char* name;
        int tag;
        const char* caption;
    } defs[] = {{&btnKeywords, "btn1", 4, "Palavras-chave"},
                {&btnUrlList, "btn2", 5, "Lista de URLs"},
                {&btnExternalSites, "btn3", 6, "Sites externos"},
                {&btnCategories, "btn4", 7, "Categorias"}};
    for (const auto& d : defs) {
        auto* b = new QToolButton(body());
        b->setObjectName(QString::fromLatin1(d.name));
        b->setText(QString::fromUtf8(d.caption));
        setTag(b, d.tag);
        b->setCheckable(true);
        b->setMinimumSize(110, 48);
        b->installEventFilter(this);
        group->addButton(b);
        row->addWidget(b);
        *d.button = b;
    }
    return row;
}

// Why Categories cannot be chosen (shown only then), and the chosen kind's description.
void WizardKindDialog::buildTexts(QVBoxLayout* layout) {
    lbCategoriesHint =
        new QLabel(QStringLiteral("Categorias: nenhum diretório de busca está definido ainda. Os "
                                  "diretórios são descritos no arquivo config/directories.ini da "
                                  "pasta do programa; a página de ajuda do módulo de navegação em "
                                  "diretórios explica como escrever um."),
                   body());
    lbCategoriesHint->setObjectName(QStringLiteral("lbDicaCategorias"));
    lbCategoriesHint->setWordWrap(true);
    lbCategoriesHint->hide();
    setTag(lbCategoriesHint, 8);
    layout->addWidget(lbCategoriesHint);
    lbDescription = new QLabel(body());
    lbDescription->setObjectName(QStringLiteral("lbDescricao"));
    lbDescription->setWordWrap(true);
    lbDescription->setMinimumHeight(90);
    lbDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(lbDescription, 1);
}

void WizardKindDialog::choose(WizardKind kind) {
    kind_ = kind;
    const int n = static_cast<int>(kind);
    if (n >= 1 && n <= 4)
        buttons()[static_cast<size_t>(n - 1)]->setChecked(true);
    lbDescription->setText(QString::fromStdString(wizardDescription(kind, language_)));
}

void WizardKindDialog::setKindAvailable(WizardKind kind, bool available) {
    const int n = static_cast<int>(kind);
    if (n < 1 || n > 4)
        return;
    buttons()[static_cast<size_t>(n - 1)]->setEnabled(available);
    if (kind != WizardKind::Categories)
        return;
    lbCategoriesHint->setVisible(!available);
    // A disabled button still shows its tool tip.
    btnCategories->setToolTip(
        available ? QString()
                  : QString::fromStdString(lang().getText(texts::wizard::kNoDirectoryTip)));
}

bool WizardKindDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 4; ++i)
            if (watched == buttons()[static_cast<size_t>(i)] &&
                buttons()[static_cast<size_t>(i)]->isEnabled()) {
                choose(wizardKindFromNumber(i + 1));
                btnOK->click();
                return true;
            }
    }
    return EditorDialog::eventFilter(watched, event);
}

} // namespace varnel
