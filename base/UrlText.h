#pragma once
#include <optional>
#include <string>
#include <string_view>

// Text and address functions shared by many subsystems. Pure functions over
// UTF-8 text; safe on any thread.
namespace varnel {

// Replaces the named HTML entities of the accented Western letters, &nbsp;,
// &amp;, &gt; and &lt; (any letter case, with or without the semicolon) by
// their characters in UTF-8. The entries are applied one after another over
// the whole text, so "&amp;lt;" ends as "<".
std::string decodeEntities(std::string_view text);

// Scheme, host and "/" of an address, lower-cased: HTTP://Host.Name/a/b.html
// gives http://host.name/. An address without "http://" or "https://" is
// returned unchanged.
std::string siteRoot(std::string_view address);

// The folder part of an address, always ending in "/": the address is cut
// after its last "/" when the last segment holds a dot (so
// http://host.name/dir/page.html gives http://host.name/dir/), otherwise it is
// taken as a folder (http://host.name/dir gives http://host.name/dir/).
std::string urlFolder(std::string_view address);

// One line: CR LF, CR, LF and TAB each become one space; double quotes go.
std::string flattenText(std::string_view text);
// The same, double quotes kept.
std::string lineBreaksToSpaces(std::string_view text);

// A harvested address as a web page for the system's browser: http and https
// only (an address from the web must not open a local file or start another
// handler); without a scheme it is taken as http. nullopt for anything else.
std::optional<std::string> webAddressToOpen(const std::string& address);

} // namespace varnel
