#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// Whether an e-mail candidate that passed the plain checks is something else
// written like an address:
//   - an image or other asset name: the domain ends in a file type
//     (logo@2x.png, icon@3x.webp, app@1.2.min.js);
//   - a package version or a numeric host: the last label is not a top-level
//     name of letters (lodash@4.17.21, user@10.0.0.1, pkg@1.0.0-beta);
//   - a placeholder or local name: the domain is a reserved example domain
//     (example.com, .net, .org and their subdomains) or ends in a name that is
//     never delegated (.example, .test, .invalid, .localhost, .local,
//     .localdomain, .internal, .lan, .home, .corp, .arpa).
// Letter case does not matter.
bool isFalseEmail(std::string_view address);

// Whether the domain of address (after its last "@") is a listed domain or
// ends in one. Entries are lower-case, as a research's valid-domain list is
// read; blanks and leading or trailing dots are ignored, empty entries never
// match. An entry matches whole labels: ".com" takes example.com and
// example.com.br, not example.company.
bool emailDomainListed(std::string_view address, const std::vector<std::string>& lowerEntries);

} // namespace varnel
