#include "windows/research/ResearchEditorDialog.h"

#include "base/AppPaths.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/engines/SearchEngines.h"
#include "core/research/Research.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"
#include "windows/research/KeywordListDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace varnel {

namespace {

constexpr int kSection = 400;
constexpr int kImageRole = Qt::UserRole; // the row's check image: 0 chosen, 1 not chosen
constexpr const char* kExampleAddress = "http://www.example.com/catalog.php?page=%d";

template <typename W, typename... Args>
W* make(QWidget* parent, const char* name, int tag, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    if (tag != 0)
        setTag(w, tag);
    return w;
}

QLabel* label(QWidget* parent, int tag, const char* caption = "") {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setWordWrap(true);
    setTag(l, tag);
    return l;
}

QPlainTextEdit* memo(QWidget* parent, const char* name) {
    auto* m = make<QPlainTextEdit>(parent, name, 0);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

QCheckBox* checkBox(QWidget* parent, const char* name, int tag, const char* caption) {
    return make<QCheckBox>(parent, name, tag, QString::fromUtf8(caption));
}

QWidget* page(QTabWidget* tabs, const char* name, int tag, const char* caption) {
    auto* p = new QWidget;
    p->setObjectName(QString::fromLatin1(name));
    if (tag != 0)
        setTag(p, tag);
    tabs->addTab(p, QString::fromUtf8(caption));
    return p;
}

QIcon checkImage(bool chosen) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 11, 11);
    if (chosen) {
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 12, 4);
    }
    return QIcon(pixmap);
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
std::string memoText(const QPlainTextEdit* m) {
    return withCrLf(m->toPlainText().toStdString());
}
void setMemoText(QPlainTextEdit* m, const std::string& text) {
    m->setPlainText(qs(withLf(text)));
}

// A text file written the way a list of lines is saved: every line ends in "\r\n".
std::string asLineFile(const std::string& text) {
    std::string out = withCrLf(text);
    if (!out.empty() && !endsWith(out, "\r\n"))
        out += "\r\n";
    return out;
}

} // namespace

ResearchEditorDialog::ResearchEditorDialog(Language& lang, SearchEngines* engines,
                                           std::function<bool(const std::string&)> nameExists,
                                           QWidget* parent)
    : EditorDialog(lang, kSection, parent), engines_(engines), nameExists_(std::move(nameExists)) {
    setObjectName(QStringLiteral("frmCadastroPesquisa"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    lbEditorTitle = make<QLabel>(body(), "lbTituloCadastro", 0);
    QFont bold = lbEditorTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lbEditorTitle->setFont(bold);
    layout->addWidget(lbEditorTitle);

    pcEditor = make<QTabWidget>(body(), "pcCadastro", 0);
    layout->addWidget(pcEditor, 1);
    tsDefinition = page(pcEditor, "tsDefinicao", 45, "Pesquisa");
    tsFilters = page(pcEditor, "tsFiltros", 49, "Filtros");
    tsConfig = page(pcEditor, "tsConfig", 50, "Configurações");
    buildDefinitionTab();
    buildFiltersTab();
    buildSettingsTab();
    buildButtons();

    rdbSearchEngines->setChecked(true);
    applyKind();
    resize(720, 600);
}

// OK and Cancel of the editor frame, and the help button before them.
void ResearchEditorDialog::buildButtons() {
    setTag(btnOK, 46);
    setTag(btnCancel, 47);
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    // The checks also run when the pointer comes over OK.
    btnOK->setMouseTracking(true);
    btnOK->installEventFilter(this);
    btnHelp = make<QPushButton>(this, "btnAjuda", 0, QStringLiteral("?"));
    btnHelp->setAutoDefault(false);
    if (auto* buttons = qobject_cast<QHBoxLayout*>(
            static_cast<QVBoxLayout*>(this->layout())->itemAt(1)->layout()))
        buttons->insertWidget(0, btnHelp);
    connect(btnHelp, &QPushButton::clicked, this, &ResearchEditorDialog::openHelp);
}

void ResearchEditorDialog::buildDefinitionTab() {
    auto* layout = new QVBoxLayout(tsDefinition);
    buildKindChoice(layout);
    buildNameField(layout);
    auto* middle = new QHBoxLayout;
    middle->addLayout(buildKeywordList(), 1);
    pcDefinition = make<QTabWidget>(tsDefinition, "pcDefinicao", 0);
    middle->addWidget(pcDefinition, 2);
    layout->addLayout(middle, 1);
    buildExtractionTab();
    buildEnginesTab();
    buildSiteListTab();
}

void ResearchEditorDialog::buildKindChoice(QVBoxLayout* layout) {
    auto* kind = new QHBoxLayout;
    lbResearchType = label(tsDefinition, 2, "Tipo de pesquisa");
    lbResearchType->setObjectName(QStringLiteral("lbTipoPesquisa"));
    rdbSearchEngines = make<QRadioButton>(tsDefinition, "rdbEngenhosBusca", 3,
                                          QStringLiteral("Engenhos de busca"));
    rdbSiteList =
        make<QRadioButton>(tsDefinition, "rdbListaSites", 4, QStringLiteral("Lista de sites"));
    kind->addWidget(lbResearchType);
    kind->addWidget(rdbSearchEngines);
    kind->addWidget(rdbSiteList);
    kind->addStretch(1);
    layout->addLayout(kind);
    connect(rdbSearchEngines, &QRadioButton::clicked, this, &ResearchEditorDialog::applyKind);
    connect(rdbSiteList, &QRadioButton::clicked, this, &ResearchEditorDialog::applyKind);
}

// The research's name, and beside it what the research keeps but the dialog does not show.
void ResearchEditorDialog::buildNameField(QVBoxLayout* layout) {
    auto* name = new QHBoxLayout;
    name->addWidget(label(tsDefinition, 13, "Nome da pesquisa"));
    edtShortName = make<QLineEdit>(tsDefinition, "edtShortName", 0);
    edtShortName->setMaxLength(50);
    name->addWidget(edtShortName, 1);
    layout->addLayout(name);
    // Kept for the research but not shown.
    mmoDescription = memo(tsDefinition, "mmoDescription");
    mmoDescription->setVisible(false);
    cmbFileType = make<QComboBox>(tsDefinition, "cmbTipoArquivo", 0);
    for (const char* type : fileTypes())
        cmbFileType->addItem(QString::fromLatin1(type));
    cmbFileType->setVisible(false);
}

QVBoxLayout* ResearchEditorDialog::buildKeywordList() {
    auto* keywords = new QVBoxLayout;
    lbKeywords = label(tsDefinition, 15, "Palavras-chave");
    lbKeywords->setObjectName(QStringLiteral("lbKeywords"));
    lbKeywordsHint = label(tsDefinition, 16, "Uma palavra-chave por linha");
    lbKeywordsHint->setObjectName(QStringLiteral("lbKeywordsHint"));
    keywords->addWidget(lbKeywords);
    keywords->addWidget(lbKeywordsHint);
    auto* entry = new QHBoxLayout;
    edtKeywords = make<QLineEdit>(tsDefinition, "edtKeywords", 0);
    btnAdd = make<QPushButton>(tsDefinition, "btnAdd", 0, QStringLiteral("+"));
    btnRemove = make<QPushButton>(tsDefinition, "btnRemove", 0, QStringLiteral("-"));
    for (QPushButton* b : {btnAdd, btnRemove}) {
        b->setAutoDefault(false);
        b->setFixedWidth(28);
    }
    entry->addWidget(edtKeywords, 1);
    entry->addWidget(btnAdd);
    entry->addWidget(btnRemove);
    keywords->addLayout(entry);
    mmoKeywords = make<QListWidget>(tsDefinition, "mmoKeywords", 0);
    keywords->addWidget(mmoKeywords, 1);
    btnListKeys = make<QPushButton>(tsDefinition, "btnListarKeys", 62,
                                    QStringLiteral("Listar Palavras-chave"));
    btnListKeys->setAutoDefault(false);
    keywords->addWidget(btnListKeys);
    edtKeywords->installEventFilter(this);
    mmoKeywords->installEventFilter(this);
    connect(btnAdd, &QPushButton::clicked, this, &ResearchEditorDialog::addKeyword);
    connect(btnRemove, &QPushButton::clicked, this, &ResearchEditorDialog::removeKeyword);
    connect(mmoKeywords, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { edtKeywords->setText(item->text()); });
    connect(btnListKeys, &QPushButton::clicked, this, &ResearchEditorDialog::listKeywords);
    return keywords;
}

// Extraction: what is captured from each page.
void ResearchEditorDialog::buildExtractionTab() {
    tsExtraction = page(pcDefinition, "tsExtracao", 5, "Extração");
    auto* extraction = new QVBoxLayout(tsExtraction);
    buildSiteInformationBox(extraction);
    buildCompanyInformationBox(extraction);
    extraction->addStretch(1);
    captureBoxes_ = {ckEmail,   ckTitle,       ckURL,     ckMetaTags, ckPhone,   ckFax,
                     ckAddress, ckCompanyName, ckMission, ckAbout,    ckProducts};
}

void ResearchEditorDialog::buildSiteInformationBox(QVBoxLayout* extraction) {
    gbSiteInformation = make<QGroupBox>(tsExtraction, "gbSiteInformation", 6,
                                        QStringLiteral("Informações do Site"));
    auto* site = new QVBoxLayout(gbSiteInformation);
    ckEmail = checkBox(gbSiteInformation, "ckEmail", 7, "E-mail");
    ckTitle = checkBox(gbSiteInformation, "ckTitulo", 8, "Título da Página");
    ckURL = checkBox(gbSiteInformation, "ckURL", 9, "URL");
    ckMetaTags = checkBox(gbSiteInformation, "ckMetaTags", 10, "Meta Tags (Description e Keyword)");
    ckPhone = checkBox(gbSiteInformation, "ckTelefone", 11, "Telefone");
    ckFax = checkBox(gbSiteInformation, "ckFax", 12, "Fax");
    site->addWidget(ckEmail);
    // How e-mail addresses are read, under the e-mail box and only with it.
    auto* emailOptions = new QVBoxLayout;
    emailOptions->setContentsMargins(20, 0, 0, 0);
    ckHiddenEmails =
        checkBox(gbSiteInformation, "ckHiddenEmails", 1500,
                 "Also find hidden addresses ([at], (at), character codes, protected links)");
    ckFalseEmails =
        checkBox(gbSiteInformation, "ckFalseEmails", 1501,
                 "Leave out what only looks like an address (image names, versions, examples)");
    for (QCheckBox* c : {ckHiddenEmails, ckFalseEmails}) {
        emailOptions->addWidget(c);
        connect(ckEmail, &QCheckBox::toggled, c, &QWidget::setEnabled);
    }
    site->addLayout(emailOptions);
    for (QCheckBox* c : {ckTitle, ckURL, ckMetaTags, ckPhone, ckFax})
        site->addWidget(c);
    ckFax->setVisible(false);
    ckURL->setChecked(true);
    ckURL->setEnabled(false);
    extraction->addWidget(gbSiteInformation);
}

// Not shown, but its boxes keep what a stored research captures.
void ResearchEditorDialog::buildCompanyInformationBox(QVBoxLayout* extraction) {
    gbCompanyInformation = make<QGroupBox>(tsExtraction, "gbCompanyInformation", 0,
                                           QStringLiteral("Informações da Empresa"));
    auto* company = new QVBoxLayout(gbCompanyInformation);
    ckAddress = checkBox(gbCompanyInformation, "ckEndereco", 28, "Endereço");
    ckCompanyName = checkBox(gbCompanyInformation, "ckNomeEmpresa", 15, "Nome da Empresa");
    ckMission = checkBox(gbCompanyInformation, "ckMissao", 19, "Missão");
    ckAbout = checkBox(gbCompanyInformation, "ckSobre", 20, "Sobre a Empresa");
    ckProducts = checkBox(gbCompanyInformation, "ckProdutos", 18, "Produtos / Serviços");
    for (QCheckBox* c : {ckAddress, ckCompanyName, ckMission, ckAbout, ckProducts})
        company->addWidget(c);
    gbCompanyInformation->setVisible(false);
    extraction->addWidget(gbCompanyInformation);
}

void ResearchEditorDialog::buildEnginesTab() {
    tsEngines = page(pcDefinition, "tsEngines", 17, "Engenhos de busca");
    auto* engines = new QVBoxLayout(tsEngines);
    engines->addWidget(label(tsEngines, 18));
    lstSearchEngines = make<QTreeWidget>(tsEngines, "lstSearchEngines", 0);
    lstSearchEngines->setRootIsDecorated(false);
    lstSearchEngines->setColumnCount(2);
    lstSearchEngines->setHeaderLabels(
        {qs(lang().getText(texts::researchEditor::kEngineColumn, "Engenho de busca")),
         qs(lang().getText(texts::researchEditor::kIdColumn, "Id"))});
    lstSearchEngines->setColumnWidth(0, 300);
    lstSearchEngines->setColumnHidden(1, true);
    lstSearchEngines->viewport()->installEventFilter(this);
    engines->addWidget(lstSearchEngines, 1);
}

// List of sites, with the generation of numbered addresses.
void ResearchEditorDialog::buildSiteListTab() {
    tsUrlList = page(pcDefinition, "tsListaURL", 19, "Lista de sites");
    auto* sites = new QVBoxLayout(tsUrlList);
    sites->addWidget(label(tsUrlList, 20));
    mmoUrlList = memo(tsUrlList, "mmoListaURL");
    mmoUrlList->installEventFilter(this);
    sites->addWidget(mmoUrlList, 1);
    btnAddressGeneration = make<QToolButton>(tsUrlList, "SpeedButton1", 65);
    btnAddressGeneration->setText(QStringLiteral("Mostrar opções para geração de endereços"));
    sites->addWidget(btnAddressGeneration);
    buildGenerationPanel();
    sites->addWidget(pnlGeneration);
    connect(btnAddressGeneration, &QToolButton::clicked, this,
            &ResearchEditorDialog::toggleGeneration);
    connect(btnGenerationGo, &QPushButton::clicked, this, &ResearchEditorDialog::generationGo);
}

void ResearchEditorDialog::buildGenerationPanel() {
    pnlGeneration = make<QWidget>(tsUrlList, "pnlGeneration", 0);
    auto* generation = new QGridLayout(pnlGeneration);
    generation->addWidget(label(pnlGeneration, 66,
                                "Insira a URL base para o processamento. Coloque %d onde deseja "
                                "que seja incrementado."),
                          0, 0, 1, 4);
    edtGenerationUrl =
        make<QLineEdit>(pnlGeneration, "edtGenerationUrl", 0, QString::fromLatin1(kExampleAddress));
    generation->addWidget(edtGenerationUrl, 1, 0, 1, 4);
    generation->addWidget(label(pnlGeneration, 67, "Variar de..."), 2, 0);
    edtGenerationFrom = make<QLineEdit>(pnlGeneration, "edtGenerationFrom", 0, QStringLiteral("0"));
    generation->addWidget(edtGenerationFrom, 2, 1);
    generation->addWidget(label(pnlGeneration, 68, "até..."), 2, 2);
    edtGenerationTo = make<QLineEdit>(pnlGeneration, "edtGenerationTo", 0, QStringLiteral("100"));
    generation->addWidget(edtGenerationTo, 2, 3);
    btnGenerationGo =
        make<QPushButton>(pnlGeneration, "btnGenerationGo", 69, QStringLiteral("Gerar"));
    btnGenerationGo->setAutoDefault(false);
    generation->addWidget(btnGenerationGo, 3, 3);
    pnlGeneration->setVisible(false);
}

void ResearchEditorDialog::buildFiltersTab() {
    auto* layout = new QVBoxLayout(tsFilters);
    layout->addWidget(buildFilterPairs(), 1);
    layout->addLayout(buildDomainFilter(), 1);
    layout->addWidget(label(
        tsFilters, 63,
        "As configurações desta seção são opcionais. Só altere caso saiba o que está fazendo. "
        "Você pode obter mais informações clicando no botão de ajuda."));
    // Without the requirement the domain list means nothing: grey it out.
    connect(ckbValidDomain, &QCheckBox::toggled, mmoDomains, &QWidget::setEnabled);
    mmoDomains->setEnabled(false);
    connect(btnRestoreDomains, &QPushButton::clicked, this, &ResearchEditorDialog::restoreDomains);
}

// One tab per filtered thing (URL, e-mail, site), each with what it must and must not have.
QTabWidget* ResearchEditorDialog::buildFilterPairs() {
    auto* tabs = make<QTabWidget>(tsFilters, "pcFiltros", 0);
    struct Pair {
        const char* name;
        int tag, haveTag, notTag;
        const char* caption;
        QPlainTextEdit** have;
        const char* haveName;
        QPlainTextEdit** notHave;
        const char* notName;
    };
    const Pair pairs[] = {
        {"tsURL", 21, 23, 24, "URL", &mmoURLHave, "mmoURLHave", &mmoURLNotHave, "mmoURLNotHave"},
        {"tsEmail", 25, 27, 28, "E-mail", &mmoEmailHave, "mmoEmailHave", &mmoEmailNotHave,
         "mmoEmailNotHave"},
        {"tsSite", 29, 31, 32, "Site", &mmoSiteHave, "mmoSiteHave", &mmoSiteNotHave,
         "mmoSiteNotHave"},
    };
    for (const Pair& p : pairs) {
        QWidget* tab = page(tabs, p.name, p.tag, p.caption);
        auto* grid = new QGridLayout(tab);
        grid->addWidget(label(tab, p.haveTag), 0, 0);
        grid->addWidget(label(tab, p.notTag), 0, 1);
        *p.have = memo(tab, p.haveName);
        *p.notHave = memo(tab, p.notName);
        grid->addWidget(*p.have, 1, 0);
        grid->addWidget(*p.notHave, 1, 1);
    }
    return tabs;
}

// The valid-domains requirement beside its list of domains.
QHBoxLayout* ResearchEditorDialog::buildDomainFilter() {
    auto* domains = new QHBoxLayout;
    auto* domainSide = new QVBoxLayout;
    ckbValidDomain = checkBox(tsFilters, "ckbValidDomain", 53, "&Exigir domínios válidos");
    domainSide->addWidget(ckbValidDomain);
    // What the requirement refuses surprises: a local or intranet site is refused too.
    auto* validDomainNote =
        label(tsFilters, 80,
              "Endereços cujo servidor não contém nenhum dos domínios da lista são recusados: um "
              "endereço IP (127.0.0.1), localhost ou um nome de intranet.");
    validDomainNote->setObjectName(QStringLiteral("lbValidDomainNote"));
    domainSide->addWidget(validDomainNote);
    btnRestoreDomains =
        make<QPushButton>(tsFilters, "BitBtn1", 34, QStringLiteral("Restaurar Padrão"));
    btnRestoreDomains->setAutoDefault(false);
    domainSide->addWidget(btnRestoreDomains);
    domainSide->addStretch(1);
    domains->addLayout(domainSide);
    mmoDomains = memo(tsFilters, "mmoDomains");
    domains->addWidget(mmoDomains, 1);
    return domains;
}

void ResearchEditorDialog::buildSettingsTab() {
    auto* layout = new QVBoxLayout(tsConfig);
    pcConfig = make<QTabWidget>(tsConfig, "pcConfig", 0);
    layout->addWidget(pcConfig, 1);
    buildGeneralSettingsTab();
    buildPhoneFaxTab();
}

void ResearchEditorDialog::buildGeneralSettingsTab() {
    QWidget* general = page(pcConfig, "tsConfigGeral", 50, "Configurações");
    auto* grid = new QGridLayout(general);
    grid->addWidget(label(general, 41, "Arquivos Binários"), 0, 0);
    mmoBinaries = memo(general, "mmoBinaries");
    grid->addWidget(mmoBinaries, 1, 0, 8, 1);
    int row = buildLinkLimits(general, grid);
    ckbStopAtEmail =
        checkBox(general, "ckbPararEmail", 57,
                 "Parar de processar a URL quando o primeiro e-mail da página for encontrado.");
    grid->addWidget(ckbStopAtEmail, row++, 1, 1, 3);
    grid->addWidget(
        label(
            general, 64,
            "As configurações desta seção são opcionais. Só altere caso saiba o que está fazendo. "
            "Você pode obter mais informações clicando no botão de ajuda."),
        row++, 1, 1, 3);
    grid->setRowStretch(row, 1);
}

// The number fields of the links followed, captured and split on, each with
// its "none" box under it; returns the grid row after them.
int ResearchEditorDialog::buildLinkLimits(QWidget* general, QGridLayout* grid) {
    struct NumberRow {
        QLineEdit** edit;
        const char* editName;
        QCheckBox** check;
        const char* checkName;
        int labelTag;
        const char* labelCaption;
        int afterTag;
        const char* afterCaption;
        int checkTag;
        const char* checkCaption;
    };
    const NumberRow rows[] = {
        {&edtInternalLinks, "edtLinksInternos", &ckbNoInternalLinks, "ckbLinksInternos", 36,
         "Seguir Links Internos", 0, "", 58, "Nenhum"},
        {&edtExternalLinks, "edtLinksExternos", &ckbNoExternalLinks, "ckbLinksExternos", 37,
         "Seguir Links Externos", 0, "", 59, "Nenhum"},
        {&edtMaxLinks, "edtMaximoLinks", &ckbNoLinkLimit, "ckbCapturar", 55, "Capturar no máximo",
         56, "de cada página", 60, "Sem limite"},
        {&edtSplit, "edtQuebra", &ckbNoSplit, "ckbDividir", 39,
         "Dividir arquivo de exportação a cada", 54, "sites processados", 61, "Não dividir"},
    };
    int row = 0;
    for (const NumberRow& r : rows) {
        grid->addWidget(label(general, r.labelTag, r.labelCaption), row, 1);
        // Until filled, a number field means "none".
        *r.edit = make<QLineEdit>(general, r.editName, 0, QStringLiteral("0"));
        (*r.edit)->setMaximumWidth(90);
        grid->addWidget(*r.edit, row, 2);
        if (r.afterTag != 0)
            grid->addWidget(label(general, r.afterTag, r.afterCaption), row, 3);
        *r.check = checkBox(general, r.checkName, r.checkTag, r.checkCaption);
        grid->addWidget(*r.check, row + 1, 2, 1, 2);
        QLineEdit* edit = *r.edit;
        // A ticked box means 0: the edit shows it and is locked while ticked.
        connect(*r.check, &QCheckBox::toggled, this, [edit] { toggleZero(edit); });
        row += 2;
    }
    connect(edtInternalLinks, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text == QStringLiteral("0"))
            ckbNoInternalLinks->setChecked(true);
    });
    return row;
}

void ResearchEditorDialog::buildPhoneFaxTab() {
    tsPhoneFax = page(pcConfig, "tsFoneFax", 42, "Telefone e fax");
    auto* phoneFax = new QGridLayout(tsPhoneFax);
    phoneFax->addWidget(label(tsPhoneFax, 43), 0, 0);
    phoneFax->addWidget(label(tsPhoneFax, 44), 0, 1);
    mmoPhoneKeywords = memo(tsPhoneFax, "mmoFoneKeywords");
    mmoFaxKeyWords = memo(tsPhoneFax, "mmoFaxKeyWords");
    phoneFax->addWidget(mmoPhoneKeywords, 1, 0);
    phoneFax->addWidget(mmoFaxKeyWords, 1, 1);
}

// ---- Values ----

void ResearchEditorDialog::setTitle(const std::string& title) {
    lbEditorTitle->setText(qs(title));
}

void ResearchEditorDialog::setValues(const ResearchEditorValues& v) {
    const bool sites = v.researchType == Research::SiteList;
    rdbSiteList->setChecked(sites);
    rdbSearchEngines->setChecked(!sites);
    // The engine list is filled from the stored list when the dialog is shown.
    storedEngineList_ = sites ? std::string() : v.engineList;
    enginesFilled_ = false;
    lstSearchEngines->clear();
    setMemoText(mmoUrlList, v.siteList);
    mmoKeywords->clear();
    for (const std::string& k : v.keywords)
        mmoKeywords->addItem(qs(k));
    for (size_t i = 0; i < captureBoxes_.size(); ++i)
        captureBoxes_[i]->setChecked(v.capture[i]);
    ckURL->setChecked(true);
    ckHiddenEmails->setChecked(v.revealHiddenEmails);
    ckFalseEmails->setChecked(v.dropFalseEmails);
    for (QCheckBox* c : {ckHiddenEmails, ckFalseEmails})
        c->setEnabled(ckEmail->isChecked());
    edtInternalLinks->setText(qs(v.internalLinks));
    edtExternalLinks->setText(qs(v.externalLinks));
    edtMaxLinks->setText(qs(v.linksPerPage));
    edtSplit->setText(qs(v.splitEvery));
    ckbStopAtEmail->setChecked(v.stopAtFirstEmail);
    setMemoText(mmoURLHave, v.urlMustHave);
    setMemoText(mmoURLNotHave, v.urlMustNotHave);
    setMemoText(mmoEmailHave, v.emailMustHave);
    setMemoText(mmoEmailNotHave, v.emailMustNotHave);
    setMemoText(mmoSiteHave, v.siteMustHave);
    setMemoText(mmoSiteNotHave, v.siteMustNotHave);
    setMemoText(mmoDomains, v.domains);
    ckbValidDomain->setChecked(v.requireValidDomains);
    mmoDomains->setEnabled(v.requireValidDomains);
    setMemoText(mmoBinaries, v.binaryFiles);
    // At most 50 characters are typed; a longer stored name (a copy's) stays whole.
    edtShortName->setMaxLength(std::max<int>(50, static_cast<int>(qs(v.shortName).size())));
    edtShortName->setText(qs(v.shortName));
    setMemoText(mmoDescription, v.description);
    cmbFileType->setCurrentIndex(cmbFileType->findText(qs(v.fileType)));
    applyKind();
}

ResearchEditorValues ResearchEditorDialog::values() const {
    ResearchEditorValues v;
    v.researchType = rdbSiteList->isChecked() ? Research::SiteList : Research::Keywords;
    if (enginesFilled_) {
        std::vector<EngineChoice> rows;
        for (int i = 0; i < lstSearchEngines->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lstSearchEngines->topLevelItem(i);
            rows.push_back(
                {item->text(1).toInt(), item->text(0).toStdString(), engineChosen(item)});
        }
        v.engineList = chosenEngineList(rows);
    } else {
        v.engineList = storedEngineList_;
    }
    v.siteList = memoText(mmoUrlList);
    for (int i = 0; i < mmoKeywords->count(); ++i)
        v.keywords.push_back(mmoKeywords->item(i)->text().toStdString());
    for (size_t i = 0; i < captureBoxes_.size(); ++i)
        v.capture[i] = captureBoxes_[i]->isChecked();
    v.revealHiddenEmails = ckHiddenEmails->isChecked();
    v.dropFalseEmails = ckFalseEmails->isChecked();
    v.internalLinks = edtInternalLinks->text().toStdString();
    v.externalLinks = edtExternalLinks->text().toStdString();
    v.linksPerPage = edtMaxLinks->text().toStdString();
    v.splitEvery = edtSplit->text().toStdString();
    v.stopAtFirstEmail = ckbStopAtEmail->isChecked();
    v.urlMustHave = memoText(mmoURLHave);
    v.urlMustNotHave = memoText(mmoURLNotHave);
    v.emailMustHave = memoText(mmoEmailHave);
    v.emailMustNotHave = memoText(mmoEmailNotHave);
    v.siteMustHave = memoText(mmoSiteHave);
    v.siteMustNotHave = memoText(mmoSiteNotHave);
    v.domains = memoText(mmoDomains);
    v.requireValidDomains = ckbValidDomain->isChecked();
    v.binaryFiles = memoText(mmoBinaries);
    v.shortName = edtShortName->text().toStdString();
    v.description = memoText(mmoDescription);
    v.fileType =
        cmbFileType->currentIndex() >= 0 ? cmbFileType->currentText().toStdString() : std::string();
    return v;
}

void ResearchEditorDialog::setEditing(bool editing) {
    editing_ = editing;
    edtShortName->setEnabled(!editing);
}

void ResearchEditorDialog::setPhoneKeywords(const std::string& text) {
    setMemoText(mmoPhoneKeywords, text);
}
void ResearchEditorDialog::setFaxKeywords(const std::string& text) {
    setMemoText(mmoFaxKeyWords, text);
}
std::string ResearchEditorDialog::phoneKeywords() const {
    return memoText(mmoPhoneKeywords);
}
std::string ResearchEditorDialog::faxKeywords() const {
    return memoText(mmoFaxKeyWords);
}

void ResearchEditorDialog::writePhoneAndFaxLists() {
    const std::string folder = languageFolder(lang().textPath());
    std::string reasons;
    for (const auto& [file, text] :
         {std::pair{"phones.txt", phoneKeywords()}, std::pair{"fax.txt", faxKeywords()}}) {
        try {
            writeFileAtomically(folder + file, asLineFile(text));
        } catch (const std::exception& e) {
            // The lists are a convenience of the extractor: the research goes
            // on, but the user hears that the edited lists are not kept.
            reasons += "\n";
            reasons += e.what();
        }
    }
    if (!reasons.empty())
        lang().showError(lang().getText(texts::researchEditor::kLabelListsNotSaved) + reasons);
}

void ResearchEditorDialog::setHelp(std::function<void(const std::string&)> help,
                                   std::string language) {
    help_ = std::move(help);
    language_ = std::move(language);
}

// ---- Showing and the kind of research ----

void ResearchEditorDialog::showEvent(QShowEvent* event) {
    EditorDialog::showEvent(event);
    if (generationOpen_)
        btnAddressGeneration->setText(qs(lang().getText(texts::researchEditor::kHideGeneration,
                                                        "Esconder opções para geração")));
    applyKind();
    if (!enginesFilled_)
        fillEngines();
    zeroChecks(edtInternalLinks, ckbNoInternalLinks);
    zeroChecks(edtExternalLinks, ckbNoExternalLinks);
    zeroChecks(edtMaxLinks, ckbNoLinkLimit);
    zeroChecks(edtSplit, ckbNoSplit);
}

void ResearchEditorDialog::applyKind() {
    const bool engines = rdbSearchEngines->isChecked();
    pcDefinition->setTabVisible(pcDefinition->indexOf(tsEngines), engines);
    pcDefinition->setTabVisible(pcDefinition->indexOf(tsUrlList), !engines);
    for (QWidget* w : std::initializer_list<QWidget*>{lbKeywords, lbKeywordsHint, mmoKeywords})
        w->setEnabled(engines);
}

void ResearchEditorDialog::fillEngines() {
    std::vector<EngineRow> rows;
    if (engines_)
        for (const SearchEngine& e : engines_->listEngines(1, 1000000))
            rows.push_back({e.idSearchEngines(), e.searchEngineName()});
    lstSearchEngines->clear();
    for (const EngineChoice& c : engineChoices(rows, storedEngineList_)) {
        auto* item = new QTreeWidgetItem(lstSearchEngines);
        item->setText(0, qs(c.name));
        item->setText(1, QString::number(c.id));
        setEngineChosen(item, c.chosen);
    }
    enginesFilled_ = true;
}

bool ResearchEditorDialog::engineChosen(const QTreeWidgetItem* item) {
    return item->data(0, kImageRole).toInt() == 0;
}

void ResearchEditorDialog::setEngineChosen(QTreeWidgetItem* item, bool chosen) {
    item->setData(0, kImageRole, chosen ? 0 : 1);
    item->setIcon(0, checkImage(chosen));
}

// ---- Keywords ----

void ResearchEditorDialog::addKeyword() {
    const QString text = edtKeywords->text();
    if (!trim(text.toStdString()).empty())
        mmoKeywords->addItem(text);
    edtKeywords->clear();
}

void ResearchEditorDialog::removeKeyword() {
    const int row = mmoKeywords->currentRow();
    if (row >= 0 && mmoKeywords->item(row)->isSelected())
        delete mmoKeywords->takeItem(row);
}

void ResearchEditorDialog::listKeywords() {
    KeywordListDialog dialog(lang(), this);
    std::vector<std::string> keywords;
    for (int i = 0; i < mmoKeywords->count(); ++i)
        keywords.push_back(mmoKeywords->item(i)->text().toStdString());
    dialog.setKeywords(keywords);
    if (dialog.exec() != QDialog::Accepted)
        return;
    mmoKeywords->clear();
    for (const std::string& k : dialog.keywords())
        mmoKeywords->addItem(qs(k));
}

// ---- Address generation ----

void ResearchEditorDialog::toggleGeneration() {
    generationOpen_ = !generationOpen_;
    pnlGeneration->setVisible(generationOpen_);
    btnAddressGeneration->setText(
        generationOpen_ ? qs(lang().getText(texts::researchEditor::kHideGeneration,
                                            "Esconder opções para geração"))
                        : qs(lang().getText(texts::researchEditor::kShowGeneration,
                                            "Mostrar opções para geração de endereços")));
}

void ResearchEditorDialog::generationGo() {
    if (generating_) {
        stopGeneration_ = true;
        return;
    }
    const auto range = parseGenerationRange(edtGenerationFrom->text().toStdString(),
                                            edtGenerationTo->text().toStdString());
    if (!range) {
        lang().showError(
            lang().getText(texts::researchEditor::kGenerationInvalid,
                           "Há parâmetros da geração incorretos. Verifique e tente novamente."));
        return;
    }
    generating_ = true;
    stopGeneration_ = false;
    btnGenerationGo->setText(
        qs(lang().getText(texts::researchEditor::kStopGeneration, "Parar geração")));
    const std::string base = edtGenerationUrl->text().toStdString();
    const auto addresses = generateAddresses(
        base, *range,
        [this](long long) {
            QCoreApplication::processEvents();
            return !stopGeneration_;
        },
        [this](long long n) { edtGenerationFrom->setText(QString::number(n)); });
    mmoUrlList->setPlainText(
        qs(appendGeneratedAddresses(mmoUrlList->toPlainText().toStdString(), addresses)));
    btnGenerationGo->setText(qs(lang().getText(texts::researchEditor::kGenerate, "Gerar")));
    generating_ = false;
    stopGeneration_ = false;
}

// ---- Other buttons ----

void ResearchEditorDialog::restoreDomains() {
    try {
        const std::string file = lang().config().readText("DATA LOCATION", "DOMAINS", "");
        setMemoText(mmoDomains, readWholeFile(file));
    } catch (const std::exception& e) {
        lang().showError(e.what());
    }
}

void ResearchEditorDialog::openHelp() {
    if (help_)
        help_(language_ == "pt_br" ? "Criando_uma_nova_pesquisa" : "Creating_a_new_search");
}

// ---- Checks and closing ----

QWidget* ResearchEditorDialog::fieldControl(EditorField field) const {
    switch (field) {
    case EditorField::ShortName:
        return edtShortName;
    case EditorField::Keywords:
        return edtKeywords;
    case EditorField::InternalLinks:
        return edtInternalLinks;
    case EditorField::ExternalLinks:
        return edtExternalLinks;
    case EditorField::SplitEvery:
        return edtSplit;
    case EditorField::LinksPerPage:
        return edtMaxLinks;
    case EditorField::None:
        break;
    }
    return nullptr;
}

bool ResearchEditorDialog::runChecks() {
    const EditorCheckResult result = checkResearchEditor(lang(), values(), editing_, nameExists_);
    if (result.passed())
        return true;
    if (QWidget* control = fieldControl(result.field))
        control->setFocus();
    lang().showError(result.message);
    return false;
}

bool ResearchEditorDialog::validate() {
    if (!runChecks())
        return false;
    writePhoneAndFaxLists();
    return true;
}

void ResearchEditorDialog::reject() {
    if (editing_ && !closingAsked_) {
        closingAsked_ = true;
        // Keeping the changes closes as OK, without the checks.
        if (lang().ask(lang().getText(texts::researchEditor::kSaveChangesQuestion))) {
            done(QDialog::Accepted); // also stops a running generation
            return;
        }
    }
    QDialog::reject();
}

void ResearchEditorDialog::done(int result) {
    stopGeneration_ = true;
    QDialog::done(result);
}

bool ResearchEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == btnOK) {
        if (event->type() == QEvent::MouseMove && !hoverChecked_) {
            // Once while the pointer stays on the button: the box it shows
            // must not come back with every move.
            hoverChecked_ = true;
            runChecks();
        } else if (event->type() == QEvent::Leave) {
            hoverChecked_ = false;
        }
    } else if (watched == edtKeywords && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addKeyword();
            return true; // Enter adds a keyword; it does not close the dialog
        }
    } else if (watched == mmoKeywords && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            removeKeyword();
            return true;
        }
    } else if (watched == lstSearchEngines->viewport() &&
               event->type() == QEvent::MouseButtonRelease) {
        // The check image sits in the first 20 pixels of a row.
        if (static_cast<QMouseEvent*>(event)->position().x() < 20)
            if (QTreeWidgetItem* item = lstSearchEngines->currentItem())
                setEngineChosen(item, !engineChosen(item));
    } else if (watched == mmoUrlList && event->type() == QEvent::FocusOut) {
        // Only a move of the focus inside the dialog: a box of its own or
        // another window taking the focus would bring the check back at once.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !siteListAccepted(mmoUrlList->toPlainText().toStdString())) {
            lang().showError(lang().getText(texts::researchEditor::kSitesNeedHttp));
            mmoUrlList->setFocus();
        }
    }
    return EditorDialog::eventFilter(watched, event);
}

} // namespace varnel
