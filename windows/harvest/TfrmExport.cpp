#include "windows/harvest/TfrmExport.h"

#include "base/AppPaths.h"
#include "base/CLLang.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "core/harvest/DataFolders.h"
#include "core/harvest/NegData.h"
#include "core/harvest/RepData.h"
#include "windows/main/WindowTranslator.h"
#include "windows/main/unUtilWindows.h"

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

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string extensionOf(TfrmExport::Format format) {
    switch (format) {
    case TfrmExport::Format::Text:
        return dataFileExtension(DataFileKind::Text);
    case TfrmExport::Format::Csv:
        return dataFileExtension(DataFileKind::Csv);
    case TfrmExport::Format::Xml:
        return dataFileExtension(DataFileKind::Xml);
    case TfrmExport::Format::JsonLines:
        return dataFileExtension(DataFileKind::JsonLines);
    case TfrmExport::Format::None:
        break;
    }
    return {};
}

} // namespace

TfrmExport::TfrmExport(CLLang& lang, QWidget* parent) : TfrmMatrizCadastro(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Exportar"));
    setTag(btnOK, 16);
    setTag(btnCancelar, 15);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    lbTituloCadastro = titleLabel(body());
    layout->addWidget(lbTituloCadastro);

    GroupBox1 = named(new QGroupBox(QStringLiteral(" Dados para exportar "), body()), "GroupBox1", 3);
    auto* columns = new QGridLayout(GroupBox1);
    auto box = [&](const char* name, int tag, int row, int col) {
        auto* c = named(new QCheckBox(QString::fromLatin1(name), GroupBox1), name, tag);
        c->setChecked(true);
        columns->addWidget(c, row, col);
        return c;
    };
    ckbURL = box("ckbURL", 4, 0, 0);
    ckbEmail = box("ckbEmail", 5, 0, 1);
    ckbTitulo = box("ckbTitulo", 6, 1, 0);
    ckbDescription = box("ckbDescription", 7, 1, 1);
    ckbKeywords = box("ckbKeywords", 8, 2, 0);
    ckbFone = box("ckbFone", 19, 2, 1);
    ckbFax = box("ckbFax", 20, 3, 0);
    layout->addWidget(GroupBox1);

    GroupBox2 = named(new QGroupBox(QStringLiteral(" Formato do arquivo "), body()), "GroupBox2", 9);
    auto* formats = new QGridLayout(GroupBox2);
    rdbTXT = named(new QRadioButton(QStringLiteral("texto (.txt)"), GroupBox2), "rdbTXT", 10);
    rdbCSV = named(new QRadioButton(QStringLiteral("CSV (.csv)"), GroupBox2), "rdbCSV", 11);
    rdbXML = named(new QRadioButton(QStringLiteral("XML (.xml)"), GroupBox2), "rdbXML", 12);
    rdbJSONL =
        named(new QRadioButton(QStringLiteral("JSON Lines (.jsonl)"), GroupBox2), "rdbJSONL", 1600);
    // CSV is what most users want: with a format chosen, OK always exports.
    rdbCSV->setChecked(true);
    formats->addWidget(rdbTXT, 0, 0);
    formats->addWidget(rdbCSV, 1, 0);
    formats->addWidget(rdbXML, 2, 0);
    formats->addWidget(rdbJSONL, 3, 0);
    Label1 = named(new QLabel(QStringLiteral("Separador"), GroupBox2), "Label1", 13);
    cmbSeparador = named(new QComboBox(GroupBox2), "cmbSeparador");
    cmbSeparador->setEditable(true);
    cmbSeparador->addItems({QStringLiteral("TAB"), QStringLiteral(";")});
    cmbSeparador->setCurrentIndex(0);
    formats->addWidget(Label1, 0, 1);
    formats->addWidget(cmbSeparador, 0, 2);
    // Values from pages are not to be trusted: a title "=HYPERLINK(...)" would
    // run as a formula in the spreadsheet that opens the file.
    ckbFormulas = named(
        new QCheckBox(QStringLiteral("Proteger contra fórmulas (' antes de = + - @)"), GroupBox2),
        "ckbFormulas", 21);
    ckbFormulas->setChecked(true);
    formats->addWidget(ckbFormulas, 1, 1, 1, 2);
    layout->addWidget(GroupBox2);

    auto* split = new QHBoxLayout;
    lbQuebrar = named(new QLabel(QStringLiteral("Quebrar arquivo a cada-"), body()), "lbQuebrar", 14);
    edtQuebra = named(new QLineEdit(QStringLiteral("0"), body()), "edtQuebra");
    edtQuebra->setEnabled(false);
    lbRegistros = named(new QLabel(QStringLiteral("registros-"), body()), "lbRegistros", 17);
    ckbQuebrar = named(new QCheckBox(QStringLiteral("ckbQuebrar"), body()), "ckbQuebrar", 18);
    split->addWidget(lbQuebrar);
    split->addWidget(edtQuebra);
    split->addWidget(lbRegistros);
    split->addWidget(ckbQuebrar);
    split->addStretch(1);
    layout->addLayout(split);

    connect(ckbQuebrar, &QCheckBox::clicked, this, [this] { ckbQuebrarClick(); });
    connect(rdbXML, &QRadioButton::clicked, this, [this] { rdbXMLClick(); });
    connect(rdbTXT, &QRadioButton::clicked, this, [this] { rdbLinesClick(); });
    connect(rdbCSV, &QRadioButton::clicked, this, [this] { rdbLinesClick(); });
    connect(rdbJSONL, &QRadioButton::clicked, this, [this] { rdbLinesClick(); });
}

void TfrmExport::showEvent(QShowEvent* event) {
    TfrmMatrizCadastro::showEvent(event);
    // "0" means one file: the switch says so.
    if (edtQuebra->text() == QStringLiteral("0"))
        ckbQuebrar->setChecked(true);
    updateSplitRow();
}

void TfrmExport::ckbQuebrarClick() {
    edtQuebra->setText(QStringLiteral("0"));
    updateSplitRow();
}

void TfrmExport::updateSplitRow() {
    // The separator is the text format's alone, the formula guard the CSV format's.
    Label1->setEnabled(rdbTXT->isChecked());
    cmbSeparador->setEnabled(rdbTXT->isChecked());
    ckbFormulas->setEnabled(rdbCSV->isChecked());
    // The count is offered only while splitting is asked for, and never for
    // XML, which is written as one packet.
    const bool xml = rdbXML->isChecked();
    ckbQuebrar->setEnabled(!xml);
    const bool splitting = !xml && !ckbQuebrar->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbQuebrar, edtQuebra, lbRegistros})
        w->setEnabled(splitting);
}

void TfrmExport::setColumnBoxes(bool lockedAndTicked) {
    for (QCheckBox* c : GroupBox1->findChildren<QCheckBox*>()) {
        if (lockedAndTicked)
            c->setChecked(true);
        c->setEnabled(!lockedAndTicked);
    }
}

void TfrmExport::rdbXMLClick() {
    setColumnBoxes(true);
    edtQuebra->setText(QStringLiteral("0"));
    updateSplitRow();
}

void TfrmExport::rdbLinesClick() {
    setColumnBoxes(false);
    updateSplitRow();
}

bool TfrmExport::validate() {
    // Leaves the count first, so that a value being typed is the one taken.
    btnOK->setFocus();
    return true;
}

TfrmExport::Format TfrmExport::format() const {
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

EntExportData TfrmExport::options() const {
    EntExportData o;
    o.setExportTitle(ckbTitulo->isChecked());
    o.setExportUrl(ckbURL->isChecked());
    o.setExportEmail(ckbEmail->isChecked());
    o.setExportDescription(ckbDescription->isChecked());
    o.setExportKeywords(ckbKeywords->isChecked());
    o.setExportFone(ckbFone->isChecked());
    o.setExportFax(ckbFax->isChecked());
    o.setNeutraliseFormulas(ckbFormulas->isChecked());
    return o;
}

std::optional<int> TfrmExport::recordsPerFile() const {
    return parseInt32(edtQuebra->text().toStdString());
}

std::string TfrmExport::separator() const {
    return cmbSeparador->currentText().toStdString();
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
        names.push_back(RepData::SplitFileName(name, done));
    return names;
}

bool runExportCommand(NegData& data, CLLang& lang, ProgressReporter& progress,
                      const std::string& folder, QWidget* parent, ExportFileChooser chooser) {
    TfrmExport::Format format = TfrmExport::Format::None;
    EntExportData options;
    std::optional<int> count;
    std::string separator;
    try {
        TfrmExport dialog(lang, parent);
        dialog.lbTituloCadastro->setText(q(lang.getText(texts::dataExport::kTitle)));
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
    if (format == TfrmExport::Format::None || !count)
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

    CLTable& table = data.tbDataExport();
    const std::string name = withExtension(*chosen, extensionOf(format));
    const std::vector<std::string> names = format == TfrmExport::Format::Xml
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
    case TfrmExport::Format::Text:
        written = data.ExportText(table, name, *count, options, separator, progress);
        break;
    case TfrmExport::Format::Csv:
        written = data.ExportCsv(table, name, *count, options, progress);
        break;
    case TfrmExport::Format::Xml:
        written = data.ExportPacket(table, name, options, progress);
        break;
    case TfrmExport::Format::JsonLines:
        written = data.ExportJsonLines(table, name, *count, options, progress);
        break;
    case TfrmExport::Format::None:
        break;
    }
    if (written)
        lang.prompt().information(lang.getText(texts::dataExport::kExportCaption),
                                  lang.getText(texts::dataExport::kExportFinished));
    else
        lang.showError(lang.getText(texts::dataExport::kExportFailed, "The export failed:") + " " +
                       data.ExportError());
    return true;
}

} // namespace varnel
