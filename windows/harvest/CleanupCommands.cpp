#include "windows/harvest/CleanupCommands.h"

#include "base/Language.h"
#include "base/UserPrompt.h"
#include "core/store/Table.h"
#include "windows/harvest/EmailLimitDialog.h"
#include "windows/harvest/EmailListWindow.h"
#include "windows/harvest/ReplaceTextDialog.h"
#include "windows/harvest/SwapColumnsDialog.h"

#include <QComboBox>
#include <QFileDialog>

namespace varnel {

QComboBox* dataColumnChoice(Language& lang, QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const DataColumn& c : dataColumns())
        box->addItem(QString::fromStdString(dataColumnLabel(lang, c)),
                     QString::fromLatin1(c.field));
    box->setCurrentIndex(-1);
    return box;
}

std::string chosenDataField(const QComboBox* choice) {
    return choice->currentData().toString().toStdString();
}

namespace {

using Operation = std::function<void(HarvestBrowserWindow&)>;

// One entry: the operation gets the browser's table and what it shares.
// Some leave the grid on the first record, where the user sees the result.
Operation entry(std::function<void(HarvestBrowserWindow&, CleanupDeps&)> run,
                bool toFirstRecord = false) {
    return [run = std::move(run), toFirstRecord](HarvestBrowserWindow& browser) {
        CleanupDeps deps{browser.lang(), browser.lang().prompt(), browser.progress(),
                         browser.stopFlag(), &browser};
        run(browser, deps);
        if (toFirstRecord && browser.table().recordCount() > 0)
            browser.setCurrentRow(0);
    };
}

} // namespace

HarvestBrowserWindow::Operations cleanupOperations(ListFileChooser chooseListFile) {
    HarvestBrowserWindow::Operations ops;
    ops.removeRepeated = entry(
        [](HarvestBrowserWindow& b, CleanupDeps& d) { removeRepeatedEmails(b.table(), d); }, true);
    ops.removeInvalid =
        entry([](HarvestBrowserWindow& b, CleanupDeps& d) { removeInvalidEmails(b.table(), d); });
    ops.removeOtherSites = entry(
        [](HarvestBrowserWindow& b, CleanupDeps& d) { removeEmailsOfOtherSites(b.table(), d); });
    ops.limitPerSite = entry(
        [](HarvestBrowserWindow& b, CleanupDeps& d) { runLimitEmailsCommand(b.table(), d, &b); });
    ops.urlToSiteKey =
        entry([](HarvestBrowserWindow& b, CleanupDeps& d) { urlToSiteKey(b.table(), d); });
    ops.titleToSalutation = entry(
        [](HarvestBrowserWindow& b, CleanupDeps& d) { titleToSalutation(b.table(), d); }, true);
    ops.replaceText = entry(
        [](HarvestBrowserWindow& b, CleanupDeps& d) { runReplaceTextCommand(b.table(), d, &b); },
        true);
    ops.swapColumns = entry(
        [](HarvestBrowserWindow& b, CleanupDeps& d) { runSwapColumnsCommand(b.table(), d, &b); });
    ops.urlFromEmailDomain = entry([](HarvestBrowserWindow& b, CleanupDeps& d) {
        urlFromEmailDomain(b.table(), d, false, true);
    });
    ops.removeListedEmails = entry(
        [chooseListFile](HarvestBrowserWindow& b, CleanupDeps& d) {
            ListFileChooser choose = chooseListFile;
            if (!choose)
                choose = [&b]() -> std::optional<std::string> {
                    if (nonInteractive())
                        return std::nullopt;
                    const QString name = QFileDialog::getOpenFileName(&b, QString(), QString(),
                                                                      QStringLiteral("*.*"));
                    if (name.isEmpty())
                        return std::nullopt;
                    return name.toStdString();
                };
            removeEmailsListedInFile(b.table(), d, choose);
        },
        true);
    ops.listEmails = entry(
        [](HarvestBrowserWindow& b, CleanupDeps& d) { showEmailList(b.table(), d, &b); }, true);
    return ops;
}

} // namespace varnel
