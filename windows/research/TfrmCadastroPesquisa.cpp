#include "windows/research/TfrmCadastroPesquisa.h"

#include "base/AppPaths.h"
#include "base/CLLang.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/engines/NegSearchEngine.h"
#include "core/research/EntResearch.h"
#include "windows/main/WindowTranslator.h"
#include "windows/main/unUtilWindows.h"
#include "windows/research/TfrmListaKeywords.h"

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

TfrmCadastroPesquisa::TfrmCadastroPesquisa(CLLang& lang, NegSearchEngine* engines,
                                           std::function<bool(const std::string&)> nameExists,
                                           QWidget* parent)
    : TfrmMatrizCadastro(lang, kSection, parent), engines_(engines),
      nameExists_(std::move(nameExists)) {
    setObjectName(QStringLiteral("frmCadastroPesquisa"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    lbTituloCadastro = make<QLabel>(body(), "lbTituloCadastro", 0);
    QFont bold = lbTituloCadastro->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lbTituloCadastro->setFont(bold);
    layout->addWidget(lbTituloCadastro);

    pcCadastro = make<QTabWidget>(body(), "pcCadastro", 0);
    layout->addWidget(pcCadastro, 1);
    tsDefinicao = page(pcCadastro, "tsDefinicao", 45, "Pesquisa");
    tsFiltros = page(pcCadastro, "tsFiltros", 49, "Filtros");
    tsConfig = page(pcCadastro, "tsConfig", 50, "Configurações");
    buildDefinitionTab();
    buildFiltersTab();
    buildSettingsTab();

    setTag(btnOK, 46);
    setTag(btnCancelar, 47);
    btnOK->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);
    // The checks also run when the pointer comes over OK.
    btnOK->setMouseTracking(true);
    btnOK->installEventFilter(this);
    btnAjuda = make<QPushButton>(this, "btnAjuda", 0, QStringLiteral("?"));
    btnAjuda->setAutoDefault(false);
    if (auto* buttons = qobject_cast<QHBoxLayout*>(
            static_cast<QVBoxLayout*>(this->layout())->itemAt(1)->layout()))
        buttons->insertWidget(0, btnAjuda);
    connect(btnAjuda, &QPushButton::clicked, this, &TfrmCadastroPesquisa::openHelp);

    rdbEngenhosBusca->setChecked(true);
    applyKind();
    resize(720, 600);
}

void TfrmCadastroPesquisa::buildDefinitionTab() {
    auto* layout = new QVBoxLayout(tsDefinicao);
    auto* kind = new QHBoxLayout;
    lbTipoPesquisa = label(tsDefinicao, 2, "Tipo de pesquisa");
    lbTipoPesquisa->setObjectName(QStringLiteral("lbTipoPesquisa"));
    rdbEngenhosBusca =
        make<QRadioButton>(tsDefinicao, "rdbEngenhosBusca", 3, QStringLiteral("Engenhos de busca"));
    rdbListaSites =
        make<QRadioButton>(tsDefinicao, "rdbListaSites", 4, QStringLiteral("Lista de sites"));
    kind->addWidget(lbTipoPesquisa);
    kind->addWidget(rdbEngenhosBusca);
    kind->addWidget(rdbListaSites);
    kind->addStretch(1);
    layout->addLayout(kind);
    connect(rdbEngenhosBusca, &QRadioButton::clicked, this, &TfrmCadastroPesquisa::applyKind);
    connect(rdbListaSites, &QRadioButton::clicked, this, &TfrmCadastroPesquisa::applyKind);

    auto* name = new QHBoxLayout;
    name->addWidget(label(tsDefinicao, 13, "Nome da pesquisa"));
    edtShortName = make<QLineEdit>(tsDefinicao, "edtShortName", 0);
    edtShortName->setMaxLength(50);
    name->addWidget(edtShortName, 1);
    layout->addLayout(name);
    // Kept for the research but not shown.
    mmoDescription = memo(tsDefinicao, "mmoDescription");
    mmoDescription->setVisible(false);
    cmbTipoArquivo = make<QComboBox>(tsDefinicao, "cmbTipoArquivo", 0);
    for (const char* type : fileTypes())
        cmbTipoArquivo->addItem(QString::fromLatin1(type));
    cmbTipoArquivo->setVisible(false);

    auto* middle = new QHBoxLayout;
    auto* keywords = new QVBoxLayout;
    lbKeywords = label(tsDefinicao, 15, "Palavras-chave");
    lbKeywords->setObjectName(QStringLiteral("lbKeywords"));
    lbKeywordsHint = label(tsDefinicao, 16, "Uma palavra-chave por linha");
    lbKeywordsHint->setObjectName(QStringLiteral("lbKeywordsHint"));
    keywords->addWidget(lbKeywords);
    keywords->addWidget(lbKeywordsHint);
    auto* entry = new QHBoxLayout;
    edtKeywords = make<QLineEdit>(tsDefinicao, "edtKeywords", 0);
    btnAdd = make<QPushButton>(tsDefinicao, "btnAdd", 0, QStringLiteral("+"));
    btnRemove = make<QPushButton>(tsDefinicao, "btnRemove", 0, QStringLiteral("-"));
    for (QPushButton* b : {btnAdd, btnRemove}) {
        b->setAutoDefault(false);
        b->setFixedWidth(28);
    }
    entry->addWidget(edtKeywords, 1);
    entry->addWidget(btnAdd);
    entry->addWidget(btnRemove);
    keywords->addLayout(entry);
    mmoKeywords = make<QListWidget>(tsDefinicao, "mmoKeywords", 0);
    keywords->addWidget(mmoKeywords, 1);
    btnListarKeys = make<QPushButton>(tsDefinicao, "btnListarKeys", 62,
                                      QStringLiteral("Listar Palavras-chave"));
    btnListarKeys->setAutoDefault(false);
    keywords->addWidget(btnListarKeys);
    middle->addLayout(keywords, 1);
    edtKeywords->installEventFilter(this);
    mmoKeywords->installEventFilter(this);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmCadastroPesquisa::addKeyword);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmCadastroPesquisa::removeKeyword);
    connect(mmoKeywords, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { edtKeywords->setText(item->text()); });
    connect(btnListarKeys, &QPushButton::clicked, this, &TfrmCadastroPesquisa::listKeywords);

    pcDefinicao = make<QTabWidget>(tsDefinicao, "pcDefinicao", 0);
    middle->addWidget(pcDefinicao, 2);
    layout->addLayout(middle, 1);

    // Extraction: what is captured from each page.
    tsExtracao = page(pcDefinicao, "tsExtracao", 5, "Extração");
    auto* extraction = new QVBoxLayout(tsExtracao);
    gbSiteInformation =
        make<QGroupBox>(tsExtracao, "gbSiteInformation", 6, QStringLiteral("Informações do Site"));
    auto* site = new QVBoxLayout(gbSiteInformation);
    ckEmail = checkBox(gbSiteInformation, "ckEmail", 7, "E-mail");
    ckTitulo = checkBox(gbSiteInformation, "ckTitulo", 8, "Título da Página");
    ckURL = checkBox(gbSiteInformation, "ckURL", 9, "URL");
    ckMetaTags = checkBox(gbSiteInformation, "ckMetaTags", 10, "Meta Tags (Description e Keyword)");
    ckTelefone = checkBox(gbSiteInformation, "ckTelefone", 11, "Telefone");
    ckFax = checkBox(gbSiteInformation, "ckFax", 12, "Fax");
    site->addWidget(ckEmail);
    // How e-mail addresses are read, under the e-mail box and only with it.
    auto* emailOptions = new QVBoxLayout;
    emailOptions->setContentsMargins(20, 0, 0, 0);
    ckHiddenEmails = checkBox(gbSiteInformation, "ckHiddenEmails", 1500,
                              "Also find hidden addresses ([at], (at), character codes, protected links)");
    ckFalseEmails = checkBox(gbSiteInformation, "ckFalseEmails", 1501,
                             "Leave out what only looks like an address (image names, versions, examples)");
    for (QCheckBox* c : {ckHiddenEmails, ckFalseEmails}) {
        emailOptions->addWidget(c);
        connect(ckEmail, &QCheckBox::toggled, c, &QWidget::setEnabled);
    }
    site->addLayout(emailOptions);
    for (QCheckBox* c : {ckTitulo, ckURL, ckMetaTags, ckTelefone, ckFax})
        site->addWidget(c);
    ckFax->setVisible(false);
    ckURL->setChecked(true);
    ckURL->setEnabled(false);
    extraction->addWidget(gbSiteInformation);
    gbCompanyInformation = make<QGroupBox>(tsExtracao, "gbCompanyInformation", 0,
                                           QStringLiteral("Informações da Empresa"));
    auto* company = new QVBoxLayout(gbCompanyInformation);
    ckEndereco = checkBox(gbCompanyInformation, "ckEndereco", 28, "Endereço");
    ckNomeEmpresa = checkBox(gbCompanyInformation, "ckNomeEmpresa", 15, "Nome da Empresa");
    ckMissao = checkBox(gbCompanyInformation, "ckMissao", 19, "Missão");
    ckSobre = checkBox(gbCompanyInformation, "ckSobre", 20, "Sobre a Empresa");
    ckProdutos = checkBox(gbCompanyInformation, "ckProdutos", 18, "Produtos / Serviços");
    for (QCheckBox* c : {ckEndereco, ckNomeEmpresa, ckMissao, ckSobre, ckProdutos})
        company->addWidget(c);
    gbCompanyInformation->setVisible(false);
    extraction->addWidget(gbCompanyInformation);
    extraction->addStretch(1);
    captureBoxes_ = {ckEmail,    ckTitulo,      ckURL,    ckMetaTags, ckTelefone, ckFax,
                     ckEndereco, ckNomeEmpresa, ckMissao, ckSobre,    ckProdutos};

    // Search engines.
    tsEngines = page(pcDefinicao, "tsEngines", 17, "Engenhos de busca");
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

    // List of sites, with the generation of numbered addresses.
    tsListaURL = page(pcDefinicao, "tsListaURL", 19, "Lista de sites");
    auto* sites = new QVBoxLayout(tsListaURL);
    sites->addWidget(label(tsListaURL, 20));
    mmoListaURL = memo(tsListaURL, "mmoListaURL");
    mmoListaURL->installEventFilter(this);
    sites->addWidget(mmoListaURL, 1);
    SpeedButton1 = make<QToolButton>(tsListaURL, "SpeedButton1", 65);
    SpeedButton1->setText(QStringLiteral("Mostrar opções para geração de endereços"));
    sites->addWidget(SpeedButton1);
    pnlGeneration = make<QWidget>(tsListaURL, "pnlGeneration", 0);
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
    sites->addWidget(pnlGeneration);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmCadastroPesquisa::toggleGeneration);
    connect(btnGenerationGo, &QPushButton::clicked, this, &TfrmCadastroPesquisa::generationGo);
}

void TfrmCadastroPesquisa::buildFiltersTab() {
    auto* layout = new QVBoxLayout(tsFiltros);
    auto* tabs = make<QTabWidget>(tsFiltros, "pcFiltros", 0);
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
    layout->addWidget(tabs, 1);

    auto* domains = new QHBoxLayout;
    auto* domainSide = new QVBoxLayout;
    ckbValidDomain = checkBox(tsFiltros, "ckbValidDomain", 53, "&Exigir domínios válidos");
    domainSide->addWidget(ckbValidDomain);
    // What the requirement refuses surprises: a local or intranet site is refused too.
    auto* validDomainNote = label(tsFiltros, 80,
                                  "Endereços cujo servidor não contém nenhum dos domínios da lista são recusados: um "
                                  "endereço IP (127.0.0.1), localhost ou um nome de intranet.");
    validDomainNote->setObjectName(QStringLiteral("lbValidDomainNote"));
    domainSide->addWidget(validDomainNote);
    BitBtn1 = make<QPushButton>(tsFiltros, "BitBtn1", 34, QStringLiteral("Restaurar Padrão"));
    BitBtn1->setAutoDefault(false);
    domainSide->addWidget(BitBtn1);
    domainSide->addStretch(1);
    domains->addLayout(domainSide);
    mmoDomains = memo(tsFiltros, "mmoDomains");
    domains->addWidget(mmoDomains, 1);
    layout->addLayout(domains, 1);
    layout->addWidget(label(
        tsFiltros, 63,
        "As configurações desta seção são opcionais. Só altere caso saiba o que está fazendo. "
        "Você pode obter mais informações clicando no botão de ajuda."));
    // Without the requirement the domain list means nothing: grey it out.
    connect(ckbValidDomain, &QCheckBox::toggled, mmoDomains, &QWidget::setEnabled);
    mmoDomains->setEnabled(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmCadastroPesquisa::restoreDomains);
}

void TfrmCadastroPesquisa::buildSettingsTab() {
    auto* layout = new QVBoxLayout(tsConfig);
    pcConfig = make<QTabWidget>(tsConfig, "pcConfig", 0);
    layout->addWidget(pcConfig, 1);
    QWidget* general = page(pcConfig, "tsConfigGeral", 50, "Configurações");
    auto* grid = new QGridLayout(general);
    grid->addWidget(label(general, 41, "Arquivos Binários"), 0, 0);
    mmoBinaries = memo(general, "mmoBinaries");
    grid->addWidget(mmoBinaries, 1, 0, 8, 1);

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
        {&edtLinksInternos, "edtLinksInternos", &ckbLinksInternos, "ckbLinksInternos", 36,
         "Seguir Links Internos", 0, "", 58, "Nenhum"},
        {&edtLinksExternos, "edtLinksExternos", &ckbLinksExternos, "ckbLinksExternos", 37,
         "Seguir Links Externos", 0, "", 59, "Nenhum"},
        {&edtMaximoLinks, "edtMaximoLinks", &ckbCapturar, "ckbCapturar", 55, "Capturar no máximo",
         56, "de cada página", 60, "Sem limite"},
        {&edtQuebra, "edtQuebra", &ckbDividir, "ckbDividir", 39,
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
    connect(edtLinksInternos, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text == QStringLiteral("0"))
            ckbLinksInternos->setChecked(true);
    });
    ckbPararEmail =
        checkBox(general, "ckbPararEmail", 57,
                 "Parar de processar a URL quando o primeiro e-mail da página for encontrado.");
    grid->addWidget(ckbPararEmail, row++, 1, 1, 3);
    grid->addWidget(
        label(
            general, 64,
            "As configurações desta seção são opcionais. Só altere caso saiba o que está fazendo. "
            "Você pode obter mais informações clicando no botão de ajuda."),
        row++, 1, 1, 3);
    grid->setRowStretch(row, 1);

    tsFoneFax = page(pcConfig, "tsFoneFax", 42, "Telefone e fax");
    auto* phoneFax = new QGridLayout(tsFoneFax);
    phoneFax->addWidget(label(tsFoneFax, 43), 0, 0);
    phoneFax->addWidget(label(tsFoneFax, 44), 0, 1);
    mmoFoneKeywords = memo(tsFoneFax, "mmoFoneKeywords");
    mmoFaxKeyWords = memo(tsFoneFax, "mmoFaxKeyWords");
    phoneFax->addWidget(mmoFoneKeywords, 1, 0);
    phoneFax->addWidget(mmoFaxKeyWords, 1, 1);
}

// ---- Values ----

void TfrmCadastroPesquisa::setTitle(const std::string& title) {
    lbTituloCadastro->setText(qs(title));
}

void TfrmCadastroPesquisa::setValues(const ResearchEditorValues& v) {
    const bool sites = v.researchType == EntResearch::SiteList;
    rdbListaSites->setChecked(sites);
    rdbEngenhosBusca->setChecked(!sites);
    // The engine list is filled from the stored list when the dialog is shown.
    storedEngineList_ = sites ? std::string() : v.engineList;
    enginesFilled_ = false;
    lstSearchEngines->clear();
    setMemoText(mmoListaURL, v.siteList);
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
    edtLinksInternos->setText(qs(v.internalLinks));
    edtLinksExternos->setText(qs(v.externalLinks));
    edtMaximoLinks->setText(qs(v.linksPerPage));
    edtQuebra->setText(qs(v.splitEvery));
    ckbPararEmail->setChecked(v.stopAtFirstEmail);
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
    cmbTipoArquivo->setCurrentIndex(cmbTipoArquivo->findText(qs(v.fileType)));
    applyKind();
}

ResearchEditorValues TfrmCadastroPesquisa::values() const {
    ResearchEditorValues v;
    v.researchType = rdbListaSites->isChecked() ? EntResearch::SiteList : EntResearch::Keywords;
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
    v.siteList = memoText(mmoListaURL);
    for (int i = 0; i < mmoKeywords->count(); ++i)
        v.keywords.push_back(mmoKeywords->item(i)->text().toStdString());
    for (size_t i = 0; i < captureBoxes_.size(); ++i)
        v.capture[i] = captureBoxes_[i]->isChecked();
    v.revealHiddenEmails = ckHiddenEmails->isChecked();
    v.dropFalseEmails = ckFalseEmails->isChecked();
    v.internalLinks = edtLinksInternos->text().toStdString();
    v.externalLinks = edtLinksExternos->text().toStdString();
    v.linksPerPage = edtMaximoLinks->text().toStdString();
    v.splitEvery = edtQuebra->text().toStdString();
    v.stopAtFirstEmail = ckbPararEmail->isChecked();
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
    v.fileType = cmbTipoArquivo->currentIndex() >= 0 ? cmbTipoArquivo->currentText().toStdString()
                                                     : std::string();
    return v;
}

void TfrmCadastroPesquisa::setEditing(bool editing) {
    editing_ = editing;
    edtShortName->setEnabled(!editing);
}

void TfrmCadastroPesquisa::setPhoneKeywords(const std::string& text) {
    setMemoText(mmoFoneKeywords, text);
}
void TfrmCadastroPesquisa::setFaxKeywords(const std::string& text) {
    setMemoText(mmoFaxKeyWords, text);
}
std::string TfrmCadastroPesquisa::phoneKeywords() const {
    return memoText(mmoFoneKeywords);
}
std::string TfrmCadastroPesquisa::faxKeywords() const {
    return memoText(mmoFaxKeyWords);
}

void TfrmCadastroPesquisa::writePhoneAndFaxLists() {
    const std::string folder = languageFolder(lang().textPath());
    for (const auto& [file, text] :
         {std::pair{"phones.txt", phoneKeywords()}, std::pair{"fax.txt", faxKeywords()}}) {
        try {
            writeFileAtomically(folder + file, asLineFile(text));
        } catch (...) {
            // The lists are a convenience of the extractor; the research is what matters here.
        }
    }
}

void TfrmCadastroPesquisa::setHelp(std::function<void(const std::string&)> help,
                                   std::string language) {
    help_ = std::move(help);
    language_ = std::move(language);
}

// ---- Showing and the kind of research ----

void TfrmCadastroPesquisa::showEvent(QShowEvent* event) {
    TfrmMatrizCadastro::showEvent(event);
    if (generationOpen_)
        SpeedButton1->setText(qs(lang().getText(texts::researchEditor::kHideGeneration,
                                                "Esconder opções para geração")));
    applyKind();
    if (!enginesFilled_)
        fillEngines();
    zeroChecks(edtLinksInternos, ckbLinksInternos);
    zeroChecks(edtLinksExternos, ckbLinksExternos);
    zeroChecks(edtMaximoLinks, ckbCapturar);
    zeroChecks(edtQuebra, ckbDividir);
}

void TfrmCadastroPesquisa::applyKind() {
    const bool engines = rdbEngenhosBusca->isChecked();
    pcDefinicao->setTabVisible(pcDefinicao->indexOf(tsEngines), engines);
    pcDefinicao->setTabVisible(pcDefinicao->indexOf(tsListaURL), !engines);
    for (QWidget* w : std::initializer_list<QWidget*>{lbKeywords, lbKeywordsHint, mmoKeywords})
        w->setEnabled(engines);
}

void TfrmCadastroPesquisa::fillEngines() {
    std::vector<EngineRow> rows;
    if (engines_)
        for (const EntSearchEngine& e : engines_->listEngines(1, 1000000))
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

bool TfrmCadastroPesquisa::engineChosen(const QTreeWidgetItem* item) {
    return item->data(0, kImageRole).toInt() == 0;
}

void TfrmCadastroPesquisa::setEngineChosen(QTreeWidgetItem* item, bool chosen) {
    item->setData(0, kImageRole, chosen ? 0 : 1);
    item->setIcon(0, checkImage(chosen));
}

// ---- Keywords ----

void TfrmCadastroPesquisa::addKeyword() {
    const QString text = edtKeywords->text();
    if (!trim(text.toStdString()).empty())
        mmoKeywords->addItem(text);
    edtKeywords->clear();
}

void TfrmCadastroPesquisa::removeKeyword() {
    const int row = mmoKeywords->currentRow();
    if (row >= 0 && mmoKeywords->item(row)->isSelected())
        delete mmoKeywords->takeItem(row);
}

void TfrmCadastroPesquisa::listKeywords() {
    TfrmListaKeywords dialog(lang(), this);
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

void TfrmCadastroPesquisa::toggleGeneration() {
    generationOpen_ = !generationOpen_;
    pnlGeneration->setVisible(generationOpen_);
    SpeedButton1->setText(generationOpen_
                              ? qs(lang().getText(texts::researchEditor::kHideGeneration,
                                                  "Esconder opções para geração"))
                              : qs(lang().getText(texts::researchEditor::kShowGeneration,
                                                  "Mostrar opções para geração de endereços")));
}

void TfrmCadastroPesquisa::generationGo() {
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
    mmoListaURL->setPlainText(
        qs(appendGeneratedAddresses(mmoListaURL->toPlainText().toStdString(), addresses)));
    btnGenerationGo->setText(qs(lang().getText(texts::researchEditor::kGenerate, "Gerar")));
    generating_ = false;
    stopGeneration_ = false;
}

// ---- Other buttons ----

void TfrmCadastroPesquisa::restoreDomains() {
    try {
        const std::string file = lang().config().readText("DATA LOCATION", "DOMAINS", "");
        setMemoText(mmoDomains, readWholeFile(file));
    } catch (const std::exception& e) {
        lang().showError(e.what());
    }
}

void TfrmCadastroPesquisa::openHelp() {
    if (help_)
        help_(language_ == "pt_br" ? "Criando_uma_nova_pesquisa" : "Creating_a_new_search");
}

// ---- Checks and closing ----

QWidget* TfrmCadastroPesquisa::fieldControl(EditorField field) const {
    switch (field) {
    case EditorField::ShortName:
        return edtShortName;
    case EditorField::Keywords:
        return edtKeywords;
    case EditorField::InternalLinks:
        return edtLinksInternos;
    case EditorField::ExternalLinks:
        return edtLinksExternos;
    case EditorField::SplitEvery:
        return edtQuebra;
    case EditorField::LinksPerPage:
        return edtMaximoLinks;
    case EditorField::None:
        break;
    }
    return nullptr;
}

bool TfrmCadastroPesquisa::runChecks() {
    const EditorCheckResult result = checkResearchEditor(lang(), values(), editing_, nameExists_);
    if (result.passed())
        return true;
    if (QWidget* control = fieldControl(result.field))
        control->setFocus();
    lang().showError(result.message);
    return false;
}

bool TfrmCadastroPesquisa::validate() {
    if (!runChecks())
        return false;
    writePhoneAndFaxLists();
    return true;
}

void TfrmCadastroPesquisa::reject() {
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

void TfrmCadastroPesquisa::done(int result) {
    stopGeneration_ = true;
    QDialog::done(result);
}

bool TfrmCadastroPesquisa::eventFilter(QObject* watched, QEvent* event) {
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
    } else if (watched == mmoListaURL && event->type() == QEvent::FocusOut) {
        // Only a move of the focus inside the dialog: a box of its own or
        // another window taking the focus would bring the check back at once.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !siteListAccepted(mmoListaURL->toPlainText().toStdString())) {
            lang().showError(lang().getText(texts::researchEditor::kSitesNeedHttp));
            mmoListaURL->setFocus();
        }
    }
    return TfrmMatrizCadastro::eventFilter(watched, event);
}

} // namespace varnel
