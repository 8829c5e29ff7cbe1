#include "core/engines/EntSearchEngine.h"

namespace varnel {

EntSearchEngine::EntSearchEngine(int32_t id, std::string mustNotHave, std::string tagBuscaLink,
                                 std::string textoIdentificacao, std::string endSearchText,
                                 std::string beginSearchText, std::string quoteStatement,
                                 std::string unionStatement, std::string searchEngineName,
                                 int16_t tipoKeywordFormat)
    : idSearchEngines_(id),
      searchEngineName_(std::move(searchEngineName)),
      unionStatement_(std::move(unionStatement)),
      quoteStatement_(std::move(quoteStatement)),
      beginSearchText_(std::move(beginSearchText)),
      endSearchText_(std::move(endSearchText)),
      mustNotHave_(std::move(mustNotHave)),
      tagBuscaLink_(std::move(tagBuscaLink)),
      textoIdentificacao_(std::move(textoIdentificacao)),
      tipoKeywordFormat_(tipoKeywordFormat) {}

} // namespace varnel
