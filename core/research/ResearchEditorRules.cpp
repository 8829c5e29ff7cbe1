#include "core/research/ResearchEditorRules.h"

#include "base/FieldChecks.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/research/Research.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <limits>

namespace varnel {

// ---- Capture list ----

const std::array<const char*, CaptureKeyCount>& captureKeys() {
    static const std::array<const char*, CaptureKeyCount> keys{
        "email",    "titulo",      "url",    "metatags", "telefone", "fax",
        "Endereço", "nomeEmpresa", "missao", "sobre",    "produtos"};
    return keys;
}

std::string encodeCaptureList(const CaptureFlags& flags) {
    std::string out;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) {
            out += captureKeys()[i];
            out += '\r';
        }
    return out;
}

CaptureFlags decodeCaptureList(const std::string& stored) {
    CaptureFlags flags{};
    for (const std::string& line : splitLines(stored))
        for (size_t i = 0; i < flags.size(); ++i)
            if (iequals(line, captureKeys()[i]))
                flags[i] = true;
    return flags;
}

// ---- Editor values ----

const std::array<const char*, 3>& fileTypes() {
    static const std::array<const char*, 3> types{"TXT", "CSV", "XML"};
    return types;
}

std::string shownInternalLevels(int value) {
    return value >= 20 ? "20" : std::to_string(value);
}
std::string shownExternalLevels(int value) {
    return value >= 3 ? "3" : std::to_string(value);
}
std::string shownLinksPerPage(int value) {
    return value < 1 ? "0" : std::to_string(value);
}

namespace {

std::vector<std::string> keywordLines(const std::string& text) {
    return splitLines(text);
}

// Each line followed by a line break, as a list's text is written.
std::string linesWithBreaks(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// A value the check has not seen may not fit the column: keep it inside.
template <typename T> T clampTo(long long v) {
    return static_cast<T>(
        std::clamp<long long>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

} // namespace

ResearchEditorValues valuesFromResearch(const Research& r) {
    ResearchEditorValues v;
    v.researchType = r.researchType();
    if (r.researchType() == Research::SiteList)
        v.siteList = r.searchSiteList();
    else
        v.engineList = r.searchSiteList();
    v.keywords = keywordLines(r.keywords());
    v.capture = decodeCaptureList(r.captureList());
    v.capture[CaptureUrl] = true; // its box is always checked
    v.internalLinks = shownInternalLevels(r.followIndoorLinks());
    v.externalLinks = shownExternalLevels(r.followExternalLinks());
    v.linksPerPage = shownLinksPerPage(r.maxLinks());
    v.splitEvery = std::to_string(r.splitCount());
    v.stopAtFirstEmail = r.stopAtEmail();
    v.urlMustHave = r.urlMustHave();
    v.urlMustNotHave = r.urlMustNotHave();
    v.emailMustHave = r.emailMustHave();
    v.emailMustNotHave = r.emailMustNotHave();
    v.siteMustHave = r.siteMustHave();
    v.siteMustNotHave = r.siteMustNotHave();
    v.domains = r.domains();
    v.requireValidDomains = r.requireValidDomains();
    v.revealHiddenEmails = r.revealHiddenEmails();
    v.dropFalseEmails = r.dropFalseEmails();
    v.binaryFiles = r.binaryFiles();
    v.shortName = r.shortName();
    v.description = r.researchDescription();
    v.fileType = r.fileType();
    return v;
}

ApplyOutcome applyValuesToResearch(const ResearchEditorValues& v, Research& r) {
    ApplyOutcome outcome;
    r.setResearchType(v.researchType);
    r.setSearchSiteList(v.researchType == Research::SiteList ? v.siteList : v.engineList);
    r.setKeywords(linesWithBreaks(v.keywords));
    r.setCaptureList(encodeCaptureList(v.capture));
    // A number that is not whole is stored as 0, with a notice.
    const auto number = [&](const std::string& text, TextKey notice) -> long long {
        if (auto n = parseInt(text))
            return *n;
        outcome.notices.push_back(notice);
        return 0;
    };
    namespace t = texts::researchEditor;
    r.setFollowIndoorLinks(
        clampTo<int16_t>(number(v.internalLinks, t::kInternalLevelsOrLinksNotWhole)));
    r.setFollowExternalLinks(clampTo<int16_t>(number(v.externalLinks, t::kExternalLevelsNotWhole)));
    r.setMaxLinks(clampTo<int32_t>(number(v.linksPerPage, t::kInternalLevelsOrLinksNotWhole)));
    if (auto split = parseInt(v.splitEvery))
        r.setSplitCount(clampTo<int32_t>(*split));
    else
        outcome.splitInvalid = true;
    r.setStopAtEmail(v.stopAtFirstEmail);
    r.setUrlMustHave(v.urlMustHave);
    r.setUrlMustNotHave(v.urlMustNotHave);
    r.setEmailMustHave(v.emailMustHave);
    r.setEmailMustNotHave(v.emailMustNotHave);
    r.setSiteMustHave(v.siteMustHave);
    r.setSiteMustNotHave(v.siteMustNotHave);
    r.setDomains(v.domains);
    r.setRequireValidDomains(v.requireValidDomains);
    r.setRevealHiddenEmails(v.revealHiddenEmails);
    r.setDropFalseEmails(v.dropFalseEmails);
    r.setBinaryFiles(v.binaryFiles);
    r.setShortName(v.shortName);
    r.setResearchDescription(v.description);
    r.setFileType(v.fileType);
    return outcome;
}

ResearchEditorValues newResearchValues(const std::string& binaryFiles, const std::string& domains) {
    ResearchEditorValues v;
    v.researchType = Research::Keywords;
    v.binaryFiles = binaryFiles;
    v.domains = domains;
    v.internalLinks = "2";
    v.externalLinks = "0";
    v.linksPerPage = "20";
    v.splitEvery = "1000";
    v.fileType = fileTypes()[1];
    v.stopAtFirstEmail = true;
    v.capture[CaptureEmail] = v.capture[CaptureTitle] = v.capture[CaptureUrl] =
        v.capture[CaptureMetaTags] = true;
    v.requireValidDomains = true;
    v.revealHiddenEmails = true;
    v.dropFalseEmails = true;
    return v;
}

void applyWizardLines(ResearchEditorValues& v, const std::vector<std::string>& lines) {
    const auto line = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    v.shortName = line(0);
    v.internalLinks = line(1);
    v.externalLinks = line(2);
    v.linksPerPage = line(3);
    v.stopAtFirstEmail = trim(line(4)) == "TRUE";
    v.researchType = trim(line(5)) == "TRUE" ? Research::SiteList : Research::Keywords;
}

// ---- Checks ----

EditorCheckResult checkResearchEditor(Language& lang, const ResearchEditorValues& v, bool editing,
                                      const std::function<bool(const std::string&)>& nameExists) {
    // These characters cannot stand in the folder and file names made from the name.
    // A name of dots alone would make the research folder the export folder
    // itself or the one above it.
    if (v.shortName.find_first_of("/\\:*?\"<>|") != std::string::npos ||
        (!v.shortName.empty() && v.shortName.find_first_not_of('.') == std::string::npos))
        return {lang.getText(texts::dialogs::kInvalidTextValue) + " / \\ : * \" ? < > |",
                EditorField::ShortName};
    if (v.researchType == Research::Keywords && v.keywords.empty())
        return {lang.getText(texts::researchEditor::kKeywordsNeeded), EditorField::Keywords};
    if (!editing && nameExists) {
        try {
            if (nameExists(v.shortName))
                return {lang.getText(texts::researchEditor::kNameTaken), EditorField::ShortName};
        } catch (const std::exception& e) {
            // Unchecked is not free: the editor stays open and says why.
            return {lang.getText(texts::researchEditor::kNameNotChecked) + e.what(),
                    EditorField::ShortName};
        }
    }
    if (auto msg = checkTextRule(lang, v.shortName, false,
                                 lang.getText(texts::researchEditor::kResearchNameLabel)))
        return {*msg, EditorField::ShortName};
    struct Range {
        const std::string& text;
        TextKey label;
        long long low, high;
        EditorField field;
    };
    const std::array<Range, 4> ranges{{
        {v.internalLinks, texts::researchEditor::kInternalLinksLabel, 1, 1000,
         EditorField::InternalLinks},
        {v.externalLinks, texts::researchEditor::kExternalLinksLabel, 1, 10,
         EditorField::ExternalLinks},
        {v.splitEvery, texts::researchEditor::kSplitEveryLabel, 10, 100000,
         EditorField::SplitEvery},
        {v.linksPerPage, texts::researchEditor::kLinksPerPageLabel, 1, 10000,
         EditorField::LinksPerPage},
    }};
    for (const Range& r : ranges)
        if (auto msg = checkNumberRule(lang, r.text, r.high, lang.getText(r.label), r.low))
            return {*msg, r.field};
    return {};
}

bool siteListAccepted(const std::string& text) {
    if (trim(text).empty())
        return true;
    // Addresses of secure sites count as well: most sites are only served so.
    return icontains(text, "http://") || icontains(text, "https://");
}

// ---- Engine list ----

std::vector<EngineChoice> engineChoices(const std::vector<EngineRow>& tableOrder,
                                        const std::string& storedList) {
    std::vector<long long> stored;
    for (const std::string& line : splitLines(storedList))
        if (auto n = parseInt(line))
            stored.push_back(*n);
    const bool none = trim(storedList).empty();
    std::vector<EngineChoice> out;
    for (size_t i = 0; i < tableOrder.size(); ++i) {
        const EngineRow& e = tableOrder[i];
        const bool chosen = none ? i < 3
                                 : std::find(stored.begin(), stored.end(),
                                             static_cast<long long>(e.id)) != stored.end();
        out.push_back({e.id, e.name, chosen});
    }
    std::stable_sort(out.begin(), out.end(), [](const EngineChoice& a, const EngineChoice& b) {
        return QString::fromStdString(a.name).compare(QString::fromStdString(b.name),
                                                      Qt::CaseInsensitive) < 0;
    });
    return out;
}

std::string chosenEngineList(const std::vector<EngineChoice>& displayOrder) {
    std::string out;
    for (const EngineChoice& e : displayOrder)
        if (e.chosen)
            out += std::to_string(e.id) + "\r\n";
    return out;
}

// ---- Address generation ----

std::optional<GenerationRange> parseGenerationRange(const std::string& from,
                                                    const std::string& to) {
    auto f = parseInt(trim(from));
    auto t = parseInt(trim(to));
    if (!f || !t)
        return std::nullopt;
    return GenerationRange{*f, *t};
}

std::string formatGeneratedAddress(const std::string& base, long long n) {
    // The user's text is never handed to printf as a format: each conversion
    // is parsed here and only a format built from its checked parts is used.
    std::string out;
    size_t i = 0;
    while (i < base.size()) {
        const char c = base[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < base.size() && base[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        size_t j = i + 1;
        std::string flags;
        while (j < base.size() && std::string_view("-0+ ").find(base[j]) != std::string_view::npos)
            flags += base[j++];
        const auto digits = [&](std::string& into) {
            while (j < base.size() && base[j] >= '0' && base[j] <= '9' && into.size() < 4)
                into += base[j++];
        };
        std::string width, precision;
        digits(width);
        bool dot = false;
        if (j < base.size() && base[j] == '.') {
            dot = true;
            ++j;
            digits(precision);
        }
        const bool conversion = j < base.size() && (base[j] == 'd' || base[j] == 'i') &&
                                (width.empty() || std::stoi(width) <= 1000) &&
                                (precision.empty() || std::stoi(precision) <= 1000);
        if (!conversion) {
            out += '%'; // not a conversion: kept as written
            ++i;
            continue;
        }
        const std::string format = "%" + flags + width + (dot ? "." + precision : "") + "lld";
        char buffer[2100];
        std::snprintf(buffer, sizeof buffer, format.c_str(), n);
        out += buffer;
        i = j + 1;
    }
    return out;
}

std::vector<std::string> generateAddresses(const std::string& base, const GenerationRange& range,
                                           const std::function<bool(long long)>& keepGoing,
                                           const std::function<void(long long)>& generated) {
    std::vector<std::string> out;
    for (long long n = range.from; n <= range.to; ++n) {
        if (keepGoing && !keepGoing(n))
            break;
        out.push_back(formatGeneratedAddress(base, n));
        if (generated)
            generated(n);
        if (n == LLONG_MAX)
            break;
    }
    return out;
}

std::string appendGeneratedAddresses(const std::string& memoText,
                                     const std::vector<std::string>& addresses) {
    const std::string added = trim(joinLines(addresses, "\n"));
    // Nothing generated still appends one line, an empty one.
    if (added.empty())
        return memoText + "\n";
    if (memoText.empty())
        return added;
    if (memoText.back() == '\n')
        return memoText + added;
    return memoText + "\n" + added;
}

// ---- Texts ----

std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string withLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace varnel
