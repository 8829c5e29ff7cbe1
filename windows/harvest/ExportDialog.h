#pragma once
#include "core/harvest/ExportColumns.h"
#include "windows/common/TranslatedWindow.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace varnel {

class HarvestedData;
class ProgressReporter;

// The export dialog: the columns to write, the file format, the separator of
// the text format and the number of records per file. Choosing XML writes the
// whole table, so the column boxes are ticked and locked and the count is 0.
class ExportDialog : public EditorDialog {
    Q_OBJECT
public:
    static constexpr int kSection = 700;
    enum class Format { None, Text, Csv, Xml, JsonLines };

    explicit ExportDialog(Language& lang, QWidget* parent = nullptr);

    // CSV at first; None when no format button is checked.
    Format format() const;
    // The seven column flags of the check boxes.
    ExportColumns options() const;
    // The count box as an integer; nullopt when it holds anything else.
    std::optional<int> recordsPerFile() const;
    std::string separator() const;

    void clearSplitCount();
    void chooseXmlFormat();
    // Text, CSV or JSON Lines: the column boxes and the count can be changed again.
    void chooseLineFormat();
    // Label, count and label after it are enabled while "do not split" is
    // off and the format is not XML; the switch itself is off for XML. The
    // separator is enabled for text only.
    void updateSplitRow();

    QLabel* lbEditorTitle = nullptr;
    QGroupBox* gbColumns = nullptr;
    QCheckBox* ckbURL = nullptr;
    QCheckBox* ckbEmail = nullptr;
    QCheckBox* ckbTitle = nullptr;
    QCheckBox* ckbDescription = nullptr;
    QCheckBox* ckbKeywords = nullptr;
    QCheckBox* ckbPhone = nullptr;
    QCheckBox* ckbFax = nullptr;
    QGroupBox* gbFormat = nullptr;
    QRadioButton* rdbTXT = nullptr;
    QRadioButton* rdbCSV = nullptr;
    QRadioButton* rdbXML = nullptr;
    QRadioButton* rdbJSONL = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbSeparator = nullptr;
    QLabel* lbSplit = nullptr;
    QLineEdit* edtSplit = nullptr;
    QLabel* lbRecords = nullptr;
    QCheckBox* ckbNoSplit = nullptr;
    // CSV only: values a spreadsheet would run as formulas are written as text.
    QCheckBox* ckbFormulas = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool validate() override;

private:
    void buildColumnBoxes();
    void buildFormatChoice();
    QHBoxLayout* buildSplitRow();
    void setColumnBoxes(bool lockedAndTicked);
};

// Asks for the name of the export file in the folder; nullopt when cancelled.
using ExportFileChooser = std::function<std::optional<std::string>(const std::string& folder)>;

// The name with the extension added when its file name has none ("out" and
// ".csv" give "out.csv"; "out.csv" and "report.txt" stay as they are).
std::string withExtension(const std::string& name, const std::string& extension);
// The files a CSV, text or JSON Lines export of `records` rows into `name` writes.
std::vector<std::string> exportFileNames(const std::string& name, int records, int recordsPerFile);

// The export command over the browsing table: shows the dialog (title texts::dataExport::kTitle),
// asks for a file name in folder (the save dialog, or chooser when given),
// adds the format's extension when the name has none, asks before replacing
// any existing file it would write (No: nothing is written), runs the writer
// and shows texts::dataExport::kExportFinished when it succeeded, else an error box with the
// reason. Without a format or with a count that is not an integer nothing is asked, written or
// shown. Returns true when a writer ran. Window thread only.
bool runExportCommand(HarvestedData& data, Language& lang, ProgressReporter& progress,
                      const std::string& folder, QWidget* parent = nullptr,
                      ExportFileChooser chooser = {});

} // namespace varnel
