#include "windows/harvest/ExportDialog.h"

#include "base/AppPaths.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "core/harvest/DataFolders.h"
#include "core/harvest/HarvestStore.h"
#include "core/harvest/HarvestedData.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace varnel {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string extensionOf(ExportDialog::Format format) {
    switch (format) {
    case ExportDialog::Format::Text:
        return dataFileExtension(DataFileKind::Text);
    case ExportDialog::Format::Csv:
        return dataFileExtension(DataFileKind::Csv);
    case ExportDialog::Format::Xml:
        return dataFileExtension(DataFileKind::Xml);
    case ExportDialog::Format::JsonLines:
        return dataFileExtension(DataFileKind::JsonLines);
    case ExportDialog::Format::None:
        break;
    }
    return {};
}

} // namespace

ExportDialog::ExportDialog(Language& lang, QWidget* parent) : EditorDialog(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Exportar"));
    setTag(btnOK, 16);
    setTag(btnCancel, 15);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    lbEditorTitle = titleLabel(body());
    layout->addWidget(lbEditorTitle);
    buildColumnBoxes();
    layout->addWidget(gbColumns);
    buildFormatChoice();
    layout->addWidget(gbFormat);
    layout->addLayout(buildSplitRow());

    connect(ckbNoSplit, &QCheckBox::clicked, this, [this] { clearSplitCount(); });
    connect(rdbXML, &QRadioButton::clicked, this, [this] { chooseXmlFormat(); });
    connect(rdbTXT, &QRadioButton::clicked, this, [this] { chooseLineFormat(); });
    connect(rdbCSV, &QRadioButton::clicked, this, [this] { chooseLineFormat(); });
    connect(rdbJSONL, &QRadioButton::clicked, this, [this] { chooseLineFormat(); });
}

// The columns to export, every one ticked at first.
void ExportDialog::buildColumnBoxes() {
    gbColumns =
        named(new QGroupBox(QStringLiteral(" Dados para exportar "), body()), "GroupBox1", 3);
    auto* columns = new QGridLayout(gbColumns);
    auto box = [&](const char* name, int tag, int row, int col) {
        auto* c = named(new QCheckBox(QString::fromLatin1(name), gbColumns), name, tag);
        c->setChecked(true);
        columns->addWidget(c, row, col);
        return c;
    };
    ckbURL = box("ckbURL", 4, 0, 0);
    ckbEmail = box("ckbEmail", 5, 0, 1);
    ckbTitle = box("ckbTitulo", 6, 1, 0);
    ckbDescription = box("ckbDescription", 7, 1, 1);
    ckbKeywords = box("ckbKeywords", 8, 2, 0);
    ckbPhone = box("ckbFone", 19, 2, 1);
    ckbFax = box("ckbFax", 20, 3, 0);
}

// The file format, the separator of text files and the protection against formulas.
void ExportDialog::buildFormatChoice() {
    gbFormat = named(new QGroupBox(QStringLiteral(" Formato do arquivo "), body()), "GroupBox2", 9);
    auto* formats = new QGridLayout(gbFormat);
    rdbTXT = named(new QRadioButton(QStringLiteral("texto (.txt)"), gbFormat), "rdbTXT", 10);
    rdbCSV = named(new QRadioButton(QStringLiteral("CSV (.csv)"), gbFormat), "rdbCSV", 11);
    rdbXML = named(new QRadioButton(QStringLiteral("XML (.xml)"), gbFormat), "rdbXML", 12);
    rdbJSONL =
        named(new QRadioButton(QStringLiteral("JSON Lines (.jsonl)"), gbFormat), "rdbJSONL", 1600);
    // CSV is what most users want: with a format chosen, OK always exports.
    rdbCSV->setChecked(true);
    formats->addWidget(rdbTXT, 0, 0);
    formats->addWidget(rdbCSV, 1, 0);
    formats->addWidget(rdbXML, 2, 0);
    formats->addWidget(rdbJSONL, 3, 0);
    Label1 = named(new QLabel(QStringLiteral("Separador"), gbFormat), "Label1", 13);
    cmbSeparator = named(new QComboBox(gbFormat), "cmbSeparador");
    cmbSeparator->setEditable(true);
    cmbSeparator->addItems({QStringLiteral("TAB"), QStringLiteral(";")});
    cmbSeparator->setCurrentIndex(0);
    formats->addWidget(Label1, 0, 1);
    formats->addWidget(cmbSeparator, 0, 2);
    // Values from pages are not to be trusted: a title "=HYPERLINK(...)" would
    // run as a formula in the spreadsheet that opens the file.
    ckbFormulas = named(
        new QCheckBox(QStringLiteral("Proteger contra fórmulas (' antes de = + - @)"), gbFormat),
        "ckbFormulas", 21);
    ckbFormulas->setChecked(true);
    formats->addWidget(ckbFormulas, 1, 1, 1, 2);
}

// How many records go into one file.
QHBoxLayout* ExportDialog::buildSplitRow() {
    auto* split = new QHBoxLayout;
    lbSplit = named(new QLabel(QStringLiteral("Quebrar arquivo a cada-"), body()), "lbQuebrar", 14);
    edtSplit = named(new QLineEdit(QStringLiteral("0"), body()), "edtQuebra");
    edtSplit->setEnabled(false);
    lbRecords = named(new QLabel(QStringLiteral("registros-"), body()), "lbRegistros", 17);
    ckbNoSplit = named(new QCheckBox(QStringLiteral("ckbQuebrar"), body()), "ckbQuebrar", 18);
    split->addWidget(lbSplit);
    split->addWidget(edtSplit);
    split->addWidget(lbRecords);
    split->addWidget(ckbNoSplit);
    split->addStretch(1);
    return split;
}

void ExportDialog::showEvent(QShowEvent* event) {
    EditorDialog::showEvent(event);
    // "0" means one file: the switch says so.
    if (edtSplit->text() == QStringLiteral("0"))
        ckbNoSplit->setChecked(true);
    updateSplitRow();
}

void ExportDialog::clearSplitCount() {
    edtSplit->setText(QStringLiteral("0"));
    updateSplitRow();
}

void ExportDialog::updateSplitRow() {
    // The separator is the text format's alone, the formula guard the CSV format's.
    Label1->setEnabled(rdbTXT->isChecked());
    cmbSeparator->setEnabled(rdbTXT->isChecked());
    ckbFormulas->setEnabled(rdbCSV->isChecked());
    // The count is offered only while splitting is asked for, and never for
    // XML, which is written as one packet.
    const bool xml = rdbXML->isChecked();
    ckbNoSplit->setEnabled(!xml);
    const bool splitting = !xml && !ckbNoSplit->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbSplit, edtSplit, lbRecords})
        w->setEnabled(splitting);
}

void ExportDialog::setColumnBoxes(bool lockedAndTicked) {
    for (QCheckBox* c : gbColumns->findChildren<QCheckBox*>()) {
        if (lockedAndTicked)
            c->setChecked(true);
        c->setEnabled(!lockedAndTicked);
    }
}

void ExportDialog::chooseXmlFormat() {
    setColumnBoxes(true);
    edtSplit->setText(QStringLiteral("0"));
    updateSplitRow();
}

void ExportDialog::chooseLineFormat() {
    setColumnBoxes(false);
    updateSplitRow();
}

bool ExportDialog::validate() {
    // Leaves the count first, so that a value being typed is the one taken.
    btnOK->setFocus();
    return true;
}

ExportDialog::Format ExportDialog::format() const {
    if (rdbTXT->isChecked())
        return Format::Text;
    if (rdbCSV->isChecked())
        return Format::Csv;
    if (rdbXML->isChecked())
        return Format::Xml;
    if (rdbJSONL->isChecked())
        return Format::JsonLines;
    return Format::None;
}

ExportColumns ExportDialog::options() const {
    ExportColumns o;
    o.setExportTitle(ckbTitle->isChecked());
    o.setExportUrl(ckbURL->isChecked());
    o.setExportEmail(ckbEmail->isChecked());
    o.setExportDescription(ckbDescription->isChecked());
    o.setExportKeywords(ckbKeywords->isChecked());
    o.setExportPhone(ckbPhone->isChecked());
    o.setExportFax(ckbFax->isChecked());
    o.setNeutraliseFormulas(ckbFormulas->isChecked());
    return o;
}

std::optional<int> ExportDialog::recordsPerFile() const {
    return parseInt32(edtSplit->text().toStdString());
}

std::string ExportDialog::separator() const {
    return cmbSeparator->currentText().toStdString();
}

std::string withExtension(const std::string& name, const std::string& extension) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    const bool hasOne = dot != std::string::npos &&
                        (slash == std::string::npos ? dot > 0 : dot > slash + 1) &&
                        dot + 1 < name.size();
    return hasOne ? name : name + extension;
}

std::vector<std::string> exportFileNames(const std::string& name, int records, int recordsPerFile) {
    std::vector<std::string> names;
    if (records <= 0)
        return names;
    if (recordsPerFile <= 0 || recordsPerFile > records)
        recordsPerFile = records;
    names.push_back(name);
    for (int done = recordsPerFile; done < records; done += recordsPerFile)
        names.push_back(HarvestStore::splitFileName(name, done));
    return names;
}

bool runExportCommand(HarvestedData& data, Language& lang, ProgressReporter& progress,
                      const std::string& folder, QWidget* parent, ExportFileChooser chooser) {
    ExportDialog::Format format = ExportDialog::Format::None;
    ExportColumns options;
    std::optional<int> count;
    std::string separator;
    try {
        ExportDialog dialog(lang, parent);
        dialog.lbEditorTitle->setText(q(lang.getText(texts::dataExport::kTitle)));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        format = dialog.format();
        options = dialog.options();
        count = dialog.recordsPerFile();
        separator = dialog.separator();
    } catch (const std::exception& e) {
        lang.showError(e.what());
        return false;
    }
    if (format == ExportDialog::Format::None || !count)
        return false;

    std::optional<std::string> chosen;
    if (chooser) {
        chosen = chooser(folder);
    } else if (!nonInteractive()) {
        // The overwrite question comes below, once the extension is known.
        const QString picked = QFileDialog::getSaveFileName(
            parent, QString(), q(folder), QStringLiteral("*.*;;*.txt;;*.csv;;*.xml;;*.jsonl"),
            nullptr, QFileDialog::DontConfirmOverwrite);
        if (!picked.isEmpty())
            chosen = picked.toStdString();
    }
    if (!chosen || chosen->empty())
        return false;

    Table& table = data.tbDataExport();
    const std::string name = withExtension(*chosen, extensionOf(format));
    const std::vector<std::string> names = format == ExportDialog::Format::Xml
                                               ? std::vector<std::string>{name}
                                               : exportFileNames(name, table.recordCount(), *count);
    // The question names the files (the first few of a long split).
    constexpr int kNamed = 10;
    std::string existing;
    int found = 0;
    for (const std::string& n : names)
        if (fileExists(n) && ++found <= kNamed)
            existing += "\n" + n;
    if (found > kNamed)
        existing += "\n(+" + std::to_string(found - kNamed) + ")";
    if (!existing.empty() && !lang.ask(lang.getText(texts::dataExport::kReplaceFilesQuestion,
                                                    "These files exist already. Replace them?") +
                                       existing))
        return false;

    bool written = false;
    switch (format) {
    case ExportDialog::Format::Text:
        written = data.exportText(table, name, *count, options, separator, progress);
        break;
    case ExportDialog::Format::Csv:
        written = data.exportCsv(table, name, *count, options, progress);
        break;
    case ExportDialog::Format::Xml:
        written = data.exportPacket(table, name, options, progress);
        break;
    case ExportDialog::Format::JsonLines:
        written = data.exportJsonLines(table, name, *count, options, progress);
        break;
    case ExportDialog::Format::None:
        break;
    }
    if (written) {
        std::string finished = lang.getText(texts::dataExport::kExportFinished);
        if (!data.exportWarning().empty())
            finished += "\n" + data.exportWarning();
        lang.prompt().information(lang.getText(texts::dataExport::kExportCaption), finished);
    } else
        lang.showError(lang.getText(texts::dataExport::kExportFailed, "The export failed:") + " " +
                       data.exportError());
    return true;
}

} // namespace varnel
