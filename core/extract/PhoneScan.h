#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The region of national numbers when neither a page's address, nor its
// language, nor the Phone_Region setting tells.
inline constexpr const char* kDefaultPhoneRegion = "US";

// The phone and fax labels of the lists the user edits (phones.txt, then
// fax.txt), made ready for the scan.
struct PhoneLabels {
    struct Label {
        std::string shown;  // as the list writes it, without a trailing ":" or "."
        std::string folded; // lower-case, accents taken off: what the scan looks for
        bool fax = false;   // the label holds a word of fax.txt
    };
    std::vector<Label> labels;
    // The labels by the first two bytes of their folded form: bucketOf[b0 *
    // 256 + b1] is 1 + the index into buckets, 0 for none.
    std::vector<uint16_t> bucketOf;
    std::vector<std::vector<uint32_t>> buckets;

    // From the two lists' texts (one label per line; a label that folds like
    // one before it is left out). A label is a fax label when it holds one of
    // the fax list's words, in any letter case.
    static PhoneLabels fromLists(std::string_view phonesList, std::string_view faxList);
};

// A number the scan found, once per page and kind.
struct FoundNumber {
    std::string label;  // as the page writes it, without a trailing ":" or "." ("Tel"
                        // for a tel: link, "Fax" for a fax: link)
    std::string number; // as the page wrote it
    std::string e164;   // "+4930123456"
    bool fax = false;
};

// Finds the numbers that follow a label, as a person reads the page: across
// tags, entities and line breaks (a label and its number in neighbouring
// table cells), labels matched as whole words without regard to letter case
// or accents; and the numbers of tel: and fax: links. Each candidate must be
// a possible number for the page's region (international numbers for their
// own), checked by libphonenumber, so that postcodes, dates, prices and other
// digit runs after a label are dropped. The same number (its E.164 form) is
// kept once per kind.
class PhoneScanner {
public:
    // region: a two-letter region code, used when neither the page's address
    // nor its language names one.
    PhoneScanner(const PhoneLabels& labels, std::string region);

    // The page's numbers, phones and faxes, in page order (links last).
    std::vector<FoundNumber> scan(std::string_view page, std::string_view url) const;

    // The region the page's national numbers belong to: the country-code
    // domain of its host ("uk" is GB; domains used as generic ones are not
    // countries), else the region of its <html lang>, else fallback.
    static std::string regionOf(std::string_view url, std::string_view page,
                                const std::string& fallback);
    // The text a reader sees: tags and comments as blanks, script and style
    // left out, entities decoded, runs of blanks as one space.
    static std::string visibleText(std::string_view html);
    // Lower-case, Latin accents taken off (UTF-8 in and out); at[i] is the
    // offset in text of the character that gave out[i].
    static std::string fold(std::string_view text, std::vector<uint32_t>* at = nullptr);

private:
    const PhoneLabels& labels_;
    std::string region_;
};

// The E.164 forms of the numbers of a stored phone or fax value ("label:
// number / label: number"), read as numbers of the region of the page at url
// (its country-code domain, else fallbackRegion); a part that is no possible
// number is left out.
std::vector<std::string> e164Numbers(std::string_view stored, std::string_view url,
                                     const std::string& fallbackRegion);

} // namespace varnel
