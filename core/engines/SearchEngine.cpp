#include "core/engines/SearchEngine.h"

namespace varnel {

SearchEngine::SearchEngine(int32_t id, std::string mustNotHave, std::string linkTag,
                           std::string identificationText, std::string endSearchText,
                           std::string beginSearchText, std::string quoteStatement,
                           std::string unionStatement, std::string searchEngineName,
                           int16_t keywordFormat)
    : idSearchEngines_(id), searchEngineName_(std::move(searchEngineName)),
      unionStatement_(std::move(unionStatement)), quoteStatement_(std::move(quoteStatement)),
      beginSearchText_(std::move(beginSearchText)), endSearchText_(std::move(endSearchText)),
      mustNotHave_(std::move(mustNotHave)), linkTag_(std::move(linkTag)),
      identificationText_(std::move(identificationText)), keywordFormat_(keywordFormat) {}

} // namespace varnel
