#pragma once
#include "base/TextKey.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The clean-up operations of the harvested-data browser. Each works on the
// browsing table (tbDataExport) in its current order and filter, record by
// record, reports through the shared progress window and asks and answers
// through the program's boxes. Window thread only.
namespace varnel {

class BrowseGrid;
class Language;
class Table;
class ProgressReporter;
class UserPrompt;

// ---- Pure rules -------------------------------------------------------------

// Scheme, host in small letters and "/": when the URL holds "http://" (or
// else "https://") in any letter case, the host is read from the small-letter
// form of the URL after that scheme, up to its first "/". Any other URL is its
// own key.
std::string siteKey(std::string_view url);

// The text after the first "@" of an e-mail; empty when there is none.
std::string emailDomain(std::string_view email);

// The syntax test of an e-mail: an atom or quoted local part (atoms may be
// joined by dots), "@", and at least two domain labels, each beginning with a
// letter and made of letters, digits and inner hyphens. Bytes 128-255 are atom
// characters, so a UTF-8 local part passes; a domain must be ASCII.
bool isValidEmailSyntax(std::string_view email);

// The salutation line a page title becomes: "Att: " and the company name cut
// from the title, or "Prezado Sr(a)" when no usable name is left or when no
// three characters of the title (taken from its first 200 start positions)
// occur in the URL. Letter case is ignored for ASCII letters only.
std::string salutationTitle(std::string_view title, std::string_view url);

// The e-mails of one site that keep their rows, at most `maximum` of them.
// When the group is larger than the maximum, or `mandatory` is set, e-mails
// whose part before "@" contains one of the preferred texts (exact
// characters, in the order of the group) are taken first; without
// `mandatory` the rest of the group follows them.
std::vector<std::string> chooseKeptEmails(const std::vector<std::string>& group, int maximum,
                                          const std::vector<std::string>& preferred,
                                          bool mandatory);

// Every occurrence of `from` in the text replaced by `to`, ASCII letter case
// ignored; the text unchanged when either is empty.
std::string replaceSeparator(const std::string& text, const std::string& from,
                             const std::string& to);

// The seven data fields of the browsing table in column order, each with its
// display label: its text (the grid's column title, texts::dataColumns), the
// design label where the language file lacks it.
struct DataColumn {
    const char* field;
    const char* label;
    TextKey textKey;
};
const std::vector<DataColumn>& dataColumns();
std::string dataColumnLabel(Language& lang, const DataColumn& column);

// ---- Operations -------------------------------------------------------------

// What every operation needs from the browser. Nothing is owned.
struct CleanupDeps {
    // Texts (sections 5000 and 6000; the operations' own progress texts and
    // messages too) and the captions of the boxes.
    Language& lang;
    // Confirmations (Yes runs the operation) and final messages.
    UserPrompt& prompt;
    // The shared progress window. An operation that can be stopped registers
    // a callback that sets `stop` and removes it when it ends.
    ProgressReporter& progress;
    // The browser's stop flag: cleared when a stoppable operation starts,
    // read between records. Stop reaches it while the operation lets window
    // events run (every few records).
    std::atomic<bool>& stop;
    // Suspended while an operation changes the table; may be null.
    BrowseGrid* grid = nullptr;
};

// What an operation did. `ran` is false when it was declined (question
// answered No, bad dialog input, unreadable file); `stopped` when Stop ended
// it early; `count` is what its final message counts (rows deleted, rows
// changed, e-mails listed), so far as it got.
//
// Every operation runs alike. Stop is read between records: the record begun
// is finished, those after it stay as they were. An error ends the operation:
// the records before it keep their changes, the rest stay as they were, the
// error box shows it and no final message follows. The progress window is
// closed before the final message.
struct CleanupResult {
    bool ran = false;
    bool stopped = false;
    int count = 0;
};

// Asks first, naming how many records would go (texts::browser::kDeleteRepeatedEmailsQuestion and
// the number). Then sorts the table by e-mail and deletes every record whose e-mail equals, without
// regard to ASCII letter case, that of a record kept before it; records without an e-mail are left
// alone. Ends with texts::browser::kRepeatedEmailsRemoved and the number deleted unless stopped.
// The table stays sorted by e-mail.
CleanupResult removeRepeatedEmails(Table& table, CleanupDeps& deps);

// Deletes the records whose e-mail fails isValidEmailSyntax. Stop shows a
// message and ends; otherwise the number deleted is shown when not zero.
CleanupResult removeInvalidEmails(Table& table, CleanupDeps& deps);

// Keeps a record when its URL (ASCII case ignored) contains the e-mail's
// domain, or the part before "@" when there is one; deletes the others, and
// so every record without e-mail. Cannot be stopped; no final message.
CleanupResult removeEmailsOfOtherSites(Table& table, CleanupDeps& deps);

// Replaces every URL by its site key. Works on every record (filtering, the
// filter and the record filter, is switched off and stays off); a record that
// cannot be changed is left as it is. Ends with texts::browser::kOperationFinished unless stopped.
CleanupResult urlToSiteKey(Table& table, CleanupDeps& deps);

// Among the records with an e-mail (within the current filter), deletes those
// whose e-mail has no "@", and sets the URL to "http://www." + the e-mail's
// domain: of every record (askFirst, the menu command, which asks
// texts::browser::kUrlToEmailDomainQuestion), or of the records without URL only. Filtering (the
// filter and the record filter) is switched off at the end. No final message.
CleanupResult urlFromEmailDomain(Table& table, CleanupDeps& deps, bool onlyEmptyUrls,
                                 bool askFirst);

// The answers of the e-mail limit dialog.
struct EmailLimit {
    std::string maximum;                // must read as an integer
    std::vector<std::string> preferred; // texts looked for before the "@"
    bool mandatory = false;             // keep only e-mails holding one of them
};
// Fills missing URLs from the e-mail domains, then, per site key of the
// records with an e-mail in URL order, keeps the rows of the e-mails
// chooseKeptEmails picks (compared without regard to case) and deletes the
// others; rows outside the current filter and record filter are left alone.
// A site is limited whole: after Stop, the site being read keeps all its
// rows. Does nothing when the maximum is not an integer. Ends with
// texts::browser::kOperationFinished unless stopped; filtering is switched off at the end, as in
// urlFromEmailDomain.
CleanupResult limitEmailsPerSite(Table& table, CleanupDeps& deps, const EmailLimit& limit);

// Replaces each title by salutationTitle(title, url) where the result differs
// (blanks around ignored). Afterwards, and also when the question is answered
// No, the table is sorted by title.
CleanupResult titleToSalutation(Table& table, CleanupDeps& deps);

// The answers of the replace-text dialog.
struct ReplaceTextRequest {
    std::string field; // one of the seven data fields; anything else does nothing
    std::string find;  // exact characters; empty changes nothing
    std::string replacement;
    bool firstOnly = false; // only the first occurrence in each value
};
// Ends with texts::browser::kRecordsChangedReport and the number of records changed unless stopped.
CleanupResult replaceText(Table& table, CleanupDeps& deps, const ReplaceTextRequest& request);

// Exchanges the values of two different data fields in every record; does
// nothing when they are equal or not both data fields. Ends with
// texts::browser::kOperationFinished, also after Stop.
CleanupResult swapColumns(Table& table, CleanupDeps& deps, const std::string& field1,
                          const std::string& field2);

// Asks the path of the list file after the question texts::browser::kDeleteListedEmailsQuestion;
// nullopt when cancelled.
using ListFileChooser = std::function<std::optional<std::string>()>;
// Deletes every record whose e-mail (blanks around cut) occurs anywhere in the
// chosen file's text. A file that is missing, unreadable or not text is
// reported in the error box and nothing is deleted. Cannot be stopped; no
// final message.
CleanupResult removeEmailsListedInFile(Table& table, CleanupDeps& deps,
                                       const ListFileChooser& chooseFile);

// The text of a file of e-mails: UTF-8 (a byte-order mark dropped), UTF-16
// with a byte-order mark, or Windows-1252 when it is not valid UTF-8. Throws
// varnel::Error when it cannot be read, or with notTextMessage followed by
// the path when it holds NUL bytes (not a text file).
std::string readEmailListFile(const std::string& path, const std::string& notTextMessage);

// Every non-empty e-mail of the table in its current order, joined by "; ".
// After an error (shown in the error box) it holds those read before it.
struct EmailList {
    std::string text;
    int count = 0;
    // texts::browser::kEmails, a space and the count.
    std::string status;
};
EmailList listEmails(Table& table, CleanupDeps& deps);

} // namespace varnel
