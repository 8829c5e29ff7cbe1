// Every text a window shows comes from the language file. The delivered
// language file is rewritten with every value between « and »; each window is
// shown over it, and every caption, label, button, tab, column title, list
// entry, menu entry and hint it shows must hold a «: a text typed into the code
// (a Portuguese design caption left untagged, an English literal) never does.
#include "app/CLFacade.h"
#include "app/TdtmPrincipal.h"
#include "base/CLLang.h"
#include "core/harvest/BrowseFilter.h"
#include "core/harvest/NegData.h"
#include "core/research/ResearchWizard.h"
#include "core/research/TdtmConsultas.h"
#include "core/research/TdtmInitialTables.h"
#include "support/ProgramFixture.h"
#include "windows/directory/TfrmEngenhosIndex.h"
#include "windows/engines/TfrmCadastroSearchEngine.h"
#include "windows/engines/TfrmSearchEngine.h"
#include "windows/harvest/TfrmCampoValor.h"
#include "windows/harvest/TfrmDadosExportados.h"
#include "windows/harvest/TfrmDadosExportadosArquivos.h"
#include "windows/harvest/TfrmDadosExportadosFiltro.h"
#include "windows/harvest/TfrmEmails.h"
#include "windows/harvest/TfrmExport.h"
#include "windows/harvest/TfrmMaximoEmails.h"
#include "windows/harvest/TfrmSeparadorTXT.h"
#include "windows/harvest/TfrmTrocaColunas.h"
#include "windows/main/TfrmMain.h"
#include "windows/processing/TfrmProcessResearch.h"
#include "windows/processing/TfrmProgress.h"
#include "windows/processing/TfrmProgressType2.h"
#include "windows/research/TfrmCadastroPesquisa.h"
#include "windows/research/TfrmListaKeywords.h"
#include "windows/research/TfrmResearchLackSites.h"
#include "windows/research/TfrmResearchMain.h"
#include "windows/settings/TfrmConfigLog.h"
#include "windows/settings/TfrmConfigTextos.h"
#include "windows/settings/TfrmSelFolder.h"
#include "windows/settings/TfrmSplash.h"
#include "windows/settings/TfrmSysConfig.h"
#include "windows/wizard/TfrmWizardCenter.h"
#include "windows/wizard/TfrmWizardInformation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace varnel;
using namespace varnel::test;

namespace {

const QChar kOpen(0x00AB);

// Every value of an INI text between « and », quotes kept outside.
std::string markedLanguageFile(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '[' || eq == std::string::npos) {
            out << line << '\n';
            continue;
        }
        std::string value = line.substr(eq + 1);
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
        if (quoted)
            value = value.substr(1, value.size() - 2);
        const std::string marked = "\xC2\xAB" + value + "\xC2\xBB";
        out << line.substr(0, eq + 1) << (quoted ? "\"" + marked + "\"" : marked) << '\n';
    }
    return out.str();
}

// Texts that are data, not language: numbers, signs, paths, addresses, the
// version, the link tags and separators a user types into a field, the
// keyword format examples.
bool isData(const QString& text) {
    static const QStringList fixed = {QStringLiteral("HREF"),
                                      QStringLiteral("ALT"),
                                      QStringLiteral("TAB"),
                                      QStringLiteral("\u00e1 = \u00e1"),
                                      QStringLiteral("\u00e1 = %C3%A1"),
                                      QStringLiteral("\u00e1 = %E1")};
    if (fixed.contains(text))
        return true;
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    if (plain.startsWith(QLatin1Char('/')) || plain.startsWith(QStringLiteral("http")) ||
        QRegularExpression(QStringLiteral("^v[0-9.]+$")).match(plain).hasMatch())
        return true;
    for (QChar c : plain)
        if (c.isLetter())
            return false;
    return true;
}

// The wizard's explanations are the program's own two-language texts, shown
// in the program's language.
bool isWizardExplanation(const QString& text) {
    for (int n = 1; n <= 4; ++n)
        if (text.toStdString() == wizardDescription(wizardKindFromNumber(n), "en"))
            return true;
    return false;
}

struct Shown {
    std::string where;
    QString text;
};

std::string nameOf(const QObject* o) {
    return std::string(o->metaObject()->className()) + " '" + o->objectName().toStdString() + "'";
}

void collectMenu(const QMenu* menu, std::vector<Shown>& out) {
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        out.push_back({nameOf(menu) + " entry " + a->objectName().toStdString(), a->text()});
        if (!a->statusTip().isEmpty())
            out.push_back(
                {nameOf(menu) + " hint of " + a->objectName().toStdString(), a->statusTip()});
        if (a->menu())
            collectMenu(a->menu(), out);
    }
}

void collectHeader(const QAbstractItemView* view, const QHeaderView* header,
                   std::vector<Shown>& out) {
    if (!header || header->isHidden() || !view->model())
        return;
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i) && header->sectionSize(i) > 0)
            out.push_back({nameOf(view) + " column " + std::to_string(i),
                           view->model()->headerData(i, Qt::Horizontal).toString()});
}

// What a window shows in its current state: hidden controls, entries and
// columns do not count; menus count whether or not they are open.
std::vector<Shown> shownTexts(QWidget* top) {
    std::vector<Shown> out;
    out.push_back({nameOf(top) + " caption", top->windowTitle()});
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (auto* m = qobject_cast<QMenu*>(w)) {
            collectMenu(m, out);
            continue;
        }
        if (!w->isVisibleTo(top))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            out.push_back({nameOf(l), l->text()});
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            out.push_back({nameOf(b), b->text()});
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            out.push_back({nameOf(g), g->title()});
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    out.push_back({nameOf(t) + " tab " + std::to_string(i), t->tabText(i)});
        // The directory choice lists the directories' own names (config/directories.ini).
        if (auto* c = qobject_cast<QComboBox*>(w);
            c && !c->isEditable() && c->objectName() != QStringLiteral("cmbEngenhos"))
            for (int i = 0; i < c->count(); ++i)
                out.push_back({nameOf(c) + " item " + std::to_string(i), c->itemText(i)});
        if (auto* v = qobject_cast<QTreeView*>(w))
            collectHeader(v, v->header(), out);
        if (auto* v = qobject_cast<QTableView*>(w))
            collectHeader(v, v->horizontalHeader(), out);
        for (const QAction* a : w->actions())
            if (a->isVisible() && !a->statusTip().isEmpty())
                out.push_back(
                    {nameOf(w) + " hint of " + a->objectName().toStdString(), a->statusTip()});
    }
    return out;
}

class LanguageCoverageTest : public ProgramFixture {
protected:
    void SetUp() override {
        box.write("config/text.ini", markedLanguageFile(box.read("config/text.ini")));
        ProgramFixture::SetUp();
        ASSERT_NE(controller->facade(), nullptr);
        progress = std::make_unique<TfrmProgress>(*lang);
        consultas = std::make_unique<TdtmConsultas>(box.dir(), *lang);
        files = std::make_unique<TfrmDadosExportadosArquivos>(*lang);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        files.reset();
        consultas.reset();
        progress.reset();
    }

    // Shows the window, then every text it shows must come from the language file.
    void expectEveryTextFromTheLanguageFile(const std::string& what, QWidget* window) {
        SCOPED_TRACE(what);
        ASSERT_NE(window, nullptr);
        if (!window->isVisible())
            window->show();
        QCoreApplication::processEvents();
        for (const Shown& s : shownTexts(window)) {
            if (s.text.trimmed().isEmpty() || s.text.contains(kOpen) || isData(s.text) ||
                isWizardExplanation(s.text))
                continue;
            ADD_FAILURE() << s.where << " shows \"" << s.text.toStdString()
                          << "\", which is not in the language file";
        }
        EXPECT_EQ(lang->getText(5000, 3).find("not found text"), std::string::npos);
    }

    std::unique_ptr<TfrmProgress> progress;
    std::unique_ptr<TdtmConsultas> consultas;
    std::unique_ptr<TfrmDadosExportadosArquivos> files;
};

TEST_F(LanguageCoverageTest, MainWindowAndShell) {
    TfrmMain main(*lang);
    main.setController(controller.get());
    expectEveryTextFromTheLanguageFile("main window", &main);
    TfrmSplash splash(*lang, {});
    expectEveryTextFromTheLanguageFile("splash", &splash);
    TfrmProgressType2 second(*lang);
    expectEveryTextFromTheLanguageFile("second progress window", &second);
    expectEveryTextFromTheLanguageFile("progress window", progress.get());
}

TEST_F(LanguageCoverageTest, ResearchWindows) {
    CLFacade& f = *controller->facade();
    TfrmResearchMain list(*controller, *lang, *f.research(), *progress, {});
    expectEveryTextFromTheLanguageFile("research list", &list);
    TfrmCadastroPesquisa editor(*lang, f.engine(), [](const std::string&) { return false; });
    expectEveryTextFromTheLanguageFile("research editor", &editor);
    TfrmListaKeywords keywords(*lang);
    expectEveryTextFromTheLanguageFile("keyword list", &keywords);
    TfrmResearchLackSites lackSites(*lang, consultas->tbLackSites());
    expectEveryTextFromTheLanguageFile("frontier viewer", &lackSites);
    TfrmProcessResearch processing(*controller, *lang, *progress, {});
    processing.setResearch(1,
                           "\xC2\xAB"
                           "research",
                           1000);
    expectEveryTextFromTheLanguageFile("processing window", &processing);
}

TEST_F(LanguageCoverageTest, WizardWindows) {
    TfrmWizardCenter center(*lang, controller->language());
    expectEveryTextFromTheLanguageFile("wizard", &center);
    for (WizardKind kind : {WizardKind::Keywords, WizardKind::Categories}) {
        center.choose(kind);
        expectEveryTextFromTheLanguageFile("wizard with a kind chosen", &center);
        QPointer<TfrmWizardInformation> info = new TfrmWizardInformation(
            *lang, kind, wizardInformation(kind, controller->language()), {});
        expectEveryTextFromTheLanguageFile("wizard information", info);
        info->close();
    }
}

TEST_F(LanguageCoverageTest, EnginesAndSettingsWindows) {
    expectEveryTextFromTheLanguageFile("search engine registry", openFrmSearchEngine(*controller));
    TfrmCadastroSearchEngine engineEditor(*lang);
    expectEveryTextFromTheLanguageFile("search engine editor", &engineEditor);
    TfrmSysConfig settings(*lang, controller->language());
    expectEveryTextFromTheLanguageFile("settings", &settings);
    TfrmConfigLog logSettings(*lang);
    expectEveryTextFromTheLanguageFile("log settings", &logSettings);
    TfrmConfigTextos texts(*lang);
    expectEveryTextFromTheLanguageFile("texts editor", &texts);
    TfrmSelFolder folder(*lang, box.dir());
    expectEveryTextFromTheLanguageFile("folder picker", &folder);
}

TEST_F(LanguageCoverageTest, HarvestedDataWindows) {
    TfrmDadosExportados::Hooks hooks;
    expectEveryTextFromTheLanguageFile("browser",
                                       openDadosExportados(*controller, *lang, *progress, *files,
                                                           hooks, 0, BrowserOpening::ToFront));
    expectEveryTextFromTheLanguageFile("file list", files.get());
    TfrmExport exportDialog(*lang);
    expectEveryTextFromTheLanguageFile("export", &exportDialog);
    CLTable& table = controller->facade()->data()->tbDataExport();
    FilterConditions conditions;
    TfrmDadosExportadosFiltro filter(*lang, conditions, FilterTexts::from(*lang, table));
    expectEveryTextFromTheLanguageFile("custom filter", &filter);
    TfrmCampoValor replace(*lang);
    expectEveryTextFromTheLanguageFile("replace text", &replace);
    TfrmTrocaColunas swap(*lang);
    expectEveryTextFromTheLanguageFile("swap columns", &swap);
    TfrmMaximoEmails limit(*lang);
    expectEveryTextFromTheLanguageFile("limit e-mails", &limit);
    TfrmSeparadorTXT separator(*lang);
    expectEveryTextFromTheLanguageFile("text separator", &separator);
    TfrmEmails emails(*lang, prompt);
    expectEveryTextFromTheLanguageFile("e-mail list", &emails);
}

TEST_F(LanguageCoverageTest, DirectoryBrowser) {
    expectEveryTextFromTheLanguageFile("directory browser",
                                       openDirectoryBrowser(*controller, *lang, *progress, {}));
}

} // namespace
