// Every text a window shows comes from the language file. The delivered
// language file is rewritten with every value between « and »; each window is
// shown over it, and every caption, label, button, tab, column title, list
// entry, menu entry and hint it shows must hold a «: a text typed into the code
// (a Portuguese design caption left untagged, an English literal) never does.
#include "app/Facade.h"
#include "app/MainController.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/harvest/BrowseFilter.h"
#include "core/harvest/HarvestedData.h"
#include "core/research/ResearchWizard.h"
#include "core/store/TableStore.h"
#include "core/store/TableViews.h"
#include "support/ProgramFixture.h"
#include "windows/common/FolderPickerDialog.h"
#include "windows/common/ProgressWindow.h"
#include "windows/common/SimpleProgressWindow.h"
#include "windows/directory/DirectoryBrowserWindow.h"
#include "windows/engines/SearchEngineEditorDialog.h"
#include "windows/engines/SearchEnginesWindow.h"
#include "windows/harvest/EmailLimitDialog.h"
#include "windows/harvest/EmailListWindow.h"
#include "windows/harvest/ExportDialog.h"
#include "windows/harvest/HarvestBrowserWindow.h"
#include "windows/harvest/HarvestFilesWindow.h"
#include "windows/harvest/HarvestFilterDialog.h"
#include "windows/harvest/ReplaceTextDialog.h"
#include "windows/harvest/SwapColumnsDialog.h"
#include "windows/harvest/TextSeparatorDialog.h"
#include "windows/main/MainWindow.h"
#include "windows/processing/ProcessingWindow.h"
#include "windows/research/FrontierViewerDialog.h"
#include "windows/research/KeywordListDialog.h"
#include "windows/research/ResearchEditorDialog.h"
#include "windows/research/ResearchListWindow.h"
#include "windows/settings/LogSettingsDialog.h"
#include "windows/settings/SplashWindow.h"
#include "windows/settings/SystemSettingsDialog.h"
#include "windows/settings/TextsEditorWindow.h"
#include "windows/wizard/WizardInformationDialog.h"
#include "windows/wizard/WizardKindDialog.h"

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
        progress = std::make_unique<ProgressWindow>(*lang);
        views = std::make_unique<TableViews>(box.dir(), *lang);
        files = std::make_unique<HarvestFilesWindow>(*lang);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        files.reset();
        views.reset();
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
        EXPECT_EQ(lang->getText(texts::mainWindow::kCloseQuestion).find("not found text"),
                  std::string::npos);
    }

    std::unique_ptr<ProgressWindow> progress;
    std::unique_ptr<TableViews> views;
    std::unique_ptr<HarvestFilesWindow> files;
};

TEST_F(LanguageCoverageTest, MainWindowAndShell) {
    MainWindow main(*lang);
    main.setController(controller.get());
    expectEveryTextFromTheLanguageFile("main window", &main);
    SplashWindow splash(*lang, {});
    expectEveryTextFromTheLanguageFile("splash", &splash);
    SimpleProgressWindow second(*lang);
    expectEveryTextFromTheLanguageFile("second progress window", &second);
    expectEveryTextFromTheLanguageFile("progress window", progress.get());
}

TEST_F(LanguageCoverageTest, ResearchWindows) {
    Facade& f = *controller->facade();
    ResearchListWindow list(*controller, *lang, *f.research(), *progress, {});
    expectEveryTextFromTheLanguageFile("research list", &list);
    ResearchEditorDialog editor(*lang, f.engine(), [](const std::string&) { return false; });
    expectEveryTextFromTheLanguageFile("research editor", &editor);
    KeywordListDialog keywords(*lang);
    expectEveryTextFromTheLanguageFile("keyword list", &keywords);
    FrontierViewerDialog frontierViewer(*lang, views->tbLackSites());
    expectEveryTextFromTheLanguageFile("frontier viewer", &frontierViewer);
    ProcessingWindow processing(*controller, *lang, *progress, {});
    processing.setResearch(1,
                           "\xC2\xAB"
                           "research",
                           1000);
    expectEveryTextFromTheLanguageFile("processing window", &processing);
}

TEST_F(LanguageCoverageTest, WizardWindows) {
    WizardKindDialog center(*lang, controller->language());
    expectEveryTextFromTheLanguageFile("wizard", &center);
    for (WizardKind kind : {WizardKind::Keywords, WizardKind::Categories}) {
        center.choose(kind);
        expectEveryTextFromTheLanguageFile("wizard with a kind chosen", &center);
        QPointer<WizardInformationDialog> info = new WizardInformationDialog(
            *lang, kind, wizardInformation(kind, controller->language()), {});
        expectEveryTextFromTheLanguageFile("wizard information", info);
        info->close();
    }
}

TEST_F(LanguageCoverageTest, EnginesAndSettingsWindows) {
    expectEveryTextFromTheLanguageFile("search engine registry",
                                       openSearchEnginesWindow(*controller));
    SearchEngineEditorDialog engineEditor(*lang);
    expectEveryTextFromTheLanguageFile("search engine editor", &engineEditor);
    SystemSettingsDialog settings(*lang, controller->language());
    expectEveryTextFromTheLanguageFile("settings", &settings);
    LogSettingsDialog logSettings(*lang);
    expectEveryTextFromTheLanguageFile("log settings", &logSettings);
    TextsEditorWindow texts(*lang);
    expectEveryTextFromTheLanguageFile("texts editor", &texts);
    FolderPickerDialog folder(*lang, box.dir());
    expectEveryTextFromTheLanguageFile("folder picker", &folder);
}

TEST_F(LanguageCoverageTest, HarvestedDataWindows) {
    HarvestBrowserWindow::Hooks hooks;
    expectEveryTextFromTheLanguageFile("browser",
                                       openHarvestBrowser(*controller, *lang, *progress, *files,
                                                          hooks, 0, BrowserOpening::ToFront));
    expectEveryTextFromTheLanguageFile("file list", files.get());
    ExportDialog exportDialog(*lang);
    expectEveryTextFromTheLanguageFile("export", &exportDialog);
    Table& table = controller->facade()->data()->tbDataExport();
    FilterConditions conditions;
    HarvestFilterDialog filter(*lang, conditions, FilterTexts::from(*lang, table));
    expectEveryTextFromTheLanguageFile("custom filter", &filter);
    ReplaceTextDialog replace(*lang);
    expectEveryTextFromTheLanguageFile("replace text", &replace);
    SwapColumnsDialog swap(*lang);
    expectEveryTextFromTheLanguageFile("swap columns", &swap);
    EmailLimitDialog limit(*lang);
    expectEveryTextFromTheLanguageFile("limit e-mails", &limit);
    TextSeparatorDialog separator(*lang);
    expectEveryTextFromTheLanguageFile("text separator", &separator);
    EmailListWindow emails(*lang, prompt);
    expectEveryTextFromTheLanguageFile("e-mail list", &emails);
}

TEST_F(LanguageCoverageTest, DirectoryBrowser) {
    expectEveryTextFromTheLanguageFile("directory browser",
                                       openDirectoryBrowser(*controller, *lang, *progress, {}));
}

} // namespace
