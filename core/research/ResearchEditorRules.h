#pragma once
#include "base/TextKey.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

class Language;
class Research;

// The rules of the research editor, kept apart from its widgets so that they
// can be driven without a screen: the capture-list vocabulary, the checks run
// on OK, the limits shown when a research is loaded, the address generation,
// the engine pre-choice and the mapping between a research and the editor.

// ---- Capture list ----

// The capture keys in the order the editor writes them. Only the first five
// have visible boxes; the others are kept as loaded.
enum CaptureKey {
    CaptureEmail,
    CaptureTitle,
    CaptureUrl,
    CaptureMetaTags,
    CapturePhone,
    CaptureFax,
    CaptureAddress,
    CaptureCompanyName,
    CaptureMission,
    CaptureAbout,
    CaptureProducts,
    CaptureKeyCount
};
using CaptureFlags = std::array<bool, CaptureKeyCount>;

// The key stored for each capture box ("email", "titulo", ... "produtos").
const std::array<const char*, CaptureKeyCount>& captureKeys();
// The key of every checked box in table order, each followed by a carriage
// return alone (byte 13).
std::string encodeCaptureList(const CaptureFlags& flags);
// A box is checked when its key is a line of the stored list, ignoring case.
CaptureFlags decodeCaptureList(const std::string& stored);

// ---- Editor values ----

// What the editor shows, in the form its controls hold it. Memo and list
// texts use "\r\n" between lines.
struct ResearchEditorValues {
    int16_t researchType = 0; // 0 search engines, 1 list of sites
    // Type 0: on loading, the stored engine-id list (empty for none); on
    // reading back, the chosen ids in display order, each followed by "\r\n".
    std::string engineList;
    std::string siteList; // the list-of-sites memo
    std::vector<std::string> keywords;
    CaptureFlags capture{};
    std::string internalLinks = "0";
    std::string externalLinks = "0";
    std::string linksPerPage = "0";
    std::string splitEvery = "0";
    bool stopAtFirstEmail = false;
    std::string urlMustHave, urlMustNotHave;
    std::string emailMustHave, emailMustNotHave;
    std::string siteMustHave, siteMustNotHave;
    std::string domains;
    bool requireValidDomains = false;
    // The e-mail scan's options, shown under the e-mail box.
    bool revealHiddenEmails = false;
    bool dropFalseEmails = false;
    std::string binaryFiles;
    std::string shortName;
    std::string description;
    std::string fileType; // "TXT", "CSV", "XML", or empty for none
};

// The file types the editor offers, in list order.
const std::array<const char*, 3>& fileTypes();

// The shown form of loaded numbers: the editor offers at most 20 internal
// and 3 external levels, and shows "0" (no limit) for fewer than 1 link per page.
std::string shownInternalLevels(int value);
std::string shownExternalLevels(int value);
std::string shownLinksPerPage(int value);

// A research as the editor shows it (limits applied, the URL box checked).
ResearchEditorValues valuesFromResearch(const Research& research);

// What writing the editor's values into a research met. Only values that no
// check has seen (the change confirmed by the closing question) can be bad.
struct ApplyOutcome {
    // Texts to show, in order: a level or links-per-page value that is not a
    // whole number was stored as 0.
    std::vector<TextKey> notices;
    // The split count is not a whole number: nothing may be stored.
    bool splitInvalid = false;
};
// Copies every mapped field into research; fields the editor does not show
// (id, state, dates, summary, visited list) are left as they are.
ApplyOutcome applyValuesToResearch(const ResearchEditorValues& values, Research& research);

// A new research: the given binary-file and domain lists, internal levels
// "2", external "0", links per page "20", split every "1000", file type
// "CSV", stop at the first e-mail, capture of e-mail, title, URL and meta
// tags, the engine kind with no stored engine list, valid domains required,
// hidden addresses revealed and false ones left out.
ResearchEditorValues newResearchValues(const std::string& binaryFiles, const std::string& domains);
// The wizard's six lines (name, internal levels, external levels, links per
// page, stop at e-mail, list of sites) over a new research's values. The two
// flags are on when their trimmed line is "TRUE"; missing lines read as empty.
void applyWizardLines(ResearchEditorValues& values, const std::vector<std::string>& lines);

// ---- Checks ----

// The control a failed check points at, so the window can focus it.
enum class EditorField {
    None,
    ShortName,
    Keywords,
    InternalLinks,
    ExternalLinks,
    SplitEvery,
    LinksPerPage
};

struct EditorCheckResult {
    std::string message; // empty when every check passed
    EditorField field = EditorField::None;
    bool passed() const { return message.empty(); }
};

// The checks of OK, in order; the first that fails gives its message.
// editing: the editor shows a stored research (the name is not looked up).
// A nameExists that throws fails the name check with
// texts::researchEditor::kNameNotChecked and the reason.
EditorCheckResult
checkResearchEditor(Language& lang, const ResearchEditorValues& values, bool editing,
                    const std::function<bool(const std::string& name)>& nameExists);

// A list of sites passes when it is blank or holds a web address anywhere.
bool siteListAccepted(const std::string& text);

// ---- Engine list ----

struct EngineChoice {
    int32_t id = 0;
    std::string name;
    bool chosen = false;
};
struct EngineRow {
    int32_t id = 0;
    std::string name;
};
// The rows of the engine list, sorted by name (ignoring case; equal names
// keep table order). Without a stored list (empty) the first three engines in
// table order are chosen; otherwise exactly those whose id is a line of it.
std::vector<EngineChoice> engineChoices(const std::vector<EngineRow>& tableOrder,
                                        const std::string& storedList);
// The ids of the chosen rows in the given order, each followed by "\r\n".
std::string chosenEngineList(const std::vector<EngineChoice>& displayOrder);

// ---- Address generation ----

struct GenerationRange {
    long long from = 0;
    long long to = 0;
};
// Both trimmed texts must be whole numbers.
std::optional<GenerationRange> parseGenerationRange(const std::string& from, const std::string& to);
// The base address with n written where a printf-style integer conversion
// ("%d", "%5d", "%05d", "%.3d", also "%i") stands; "%%" gives "%". Any
// other "%" (an escape such as "%20") is kept as it is.
std::string formatGeneratedAddress(const std::string& base, long long n);
// Generates from..to inclusive. Before each number keepGoing(n) is asked;
// false ends the run. generated(n, address) follows each address.
std::vector<std::string> generateAddresses(const std::string& base, const GenerationRange& range,
                                           const std::function<bool(long long n)>& keepGoing,
                                           const std::function<void(long long n)>& generated = {});
// The memo text with the generated addresses (trimmed as one text) added as
// new lines; nothing generated adds one empty line.
std::string appendGeneratedAddresses(const std::string& memoText,
                                     const std::vector<std::string>& addresses);

// ---- Texts ----

// "\r\n" between lines, whatever the line breaks of the input.
std::string withCrLf(const std::string& text);
// "\n" between lines, as the text boxes hold it.
std::string withLf(const std::string& text);

} // namespace varnel
