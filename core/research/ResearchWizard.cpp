#include "core/research/ResearchWizard.h"

namespace varnel {

namespace {

bool portuguese(const std::string& language) { return language == "pt_br"; }

struct KindTexts {
    const char* descriptionEn;
    const char* descriptionPt;
    const char* informationEn;
    const char* informationPt;
};

// The texts keep their spacing as written: they are shown as they stand.
const KindTexts kTexts[] = {
    {"This kind of extraction search generally gives the best result if used correctly. You define some "
     "keywords of your target and Varnel locate related sites, extracting the wanted information.",
     "Este é o tipo de pesquisa de extração que geralmente produz o melhor resultado se usado corretamente. "
     "Você define algumas palavras-chave referentes ao seu público-alvo e o Varnel, por meio dos engenhos de "
     "busca cadastrados, localiza os sites relacionados, fazendo em seguida uma varredura em cascata nestes "
     "sites, extraindo as informações desejadas.",
     " Define in the field above a name for the new extraction search. \r\n Clicking in the \"OK\" button, the "
     "dialog box \"New search\" will be opened.  You should define the keywords for the extraction search.  The "
     "Configuration tab will already be configured with indicated values for the type of the search you "
     "selected.  In case you don't have any specific configuration to do or have not still studied the manual "
     "of Varnel,  click in the \"OK\" button to begin the extraction search. ",
     "Defina no campo acima um nome para a sua pesquisa.\r\nClicando no botão OK, a caixa de diálogo \"Nova "
     "Pesquisa\" será aberta, já com as configurações indicadas para o tipo de pesquisa que você selecionou. "
     "Caso você não tenha nenhuma configuração específica para fazer ou não tenha estudado no manual do Varnel, "
     "apenas defina as palavras-chave no campo solicitado e em seguida clique no botão OK para iniciar a "
     "pesquisa de extração."},
    {"You should choose this option when you want to extract information of one or more predefined sites. In "
     "this case, you should just set the url addresses of the sites you want to extract data.",
     "Você deve escolher esta opção quando quiser extrair informações de um ou mais sites pré-definidos. Neste "
     "caso, você deverá informar apenas os endereços dos sites onde deseja fazer a pesquisa de extração, para "
     "que o Varnel faça o seu trabalho. ",
     " Define in the field above a name for the new extraction search. \r\n Clicking in the \"OK\" button, the "
     "dialog box \"New search\" will be opened.  You should define the addresses of the sites where the "
     "extraction search will be made.  The Configuration tab will already be configured with indicated values "
     "for the type of the search you selected.  In case you don't have any specific configuration to do or "
     "have not still studied the manual of Varnel,  click in the \"OK\" button to begin the extraction search. ",
     "Defina no campo acima um nome para a sua pesquisa.\r\nClicando no botão OK, a caixa de diálogo \"Nova "
     "Pesquisa\" será aberta. Você deve então definir os endereços dos sites onde a pesquisa de extração deverá "
     "ser feita. A guia de Configurações já estará configurada da forma indicada para o tipo de pesquisa que "
     "você selecionou.Caso você não tenha nenhuma configuração específica para fazer ou não tenha estudado "
     "ainda o manual do Varnel, clique no botão OK para iniciar a execução da pesquisa."},
    {"This option is indicated when you want to extract links information that are  inside of another site. "
     "For example, the result page of a search you made on any search site, or a page that lists links to the "
     "sites of one trade: copy its address into the list of sites and Varnel extracts the data of the sites it "
     "links to.",
     "Indicada quando você quiser extrair dados de links que estiverem listados no resultado de uma busca em um "
     "engenho de busca qualquer. Primeiro você executa a pesquisa no Site de busca que você quiser, depois, "
     "basta você copiar a URL (endereço) do resultado da pesquisa e inserir na lista de URLs para capturar. "
     "Você pode usar esta opção também, quando você quiser extrair dados de links que estiverem dentro de uma "
     "página qualquer na Internet.",
     " Define in the field above a name for the new Extraction search \r\n Clicking in the \"OK\" button, the "
     "dialog box \" New search \" will be opened,  already with the configurations indicated for the search "
     "type that you selected.  In case you don't have any specific configuration to do or don't have  studied "
     "the manual of Varnel, just define the list of site addresses   where the extraction will be made and "
     "press \"OK\" button to begin the processing. ",
     "Defina no campo acima um nome para a sua pesquisa.\r\nClicando no botão OK, a caixa de diálogo \"Nova "
     "Pesquisa\" será aberta, já com as configurações indicadas para o tipo de pesquisa que você selecionou. "
     "Caso você não tenha nenhuma configuração específica para fazer ou não tenha estudado no manual do Varnel, "
     "apenas defina a lista de endereços dos sites onde a pesquisa será feita e clique no botão OK, em seguida, "
     "para iniciar o processamento."},
    {"This option gives you access to navigate directly in the categories of some search directories, where "
     "you can easily select segmented addresses of sites. After selecting the links wanted, you can execute an "
     "extraction research.",
     "Esta opção lhe dá acesso a navegar diretamente nas categorias de alguns diretórios de busca, onde você "
     "pode selecionar com facilidade endereços segmentados de sites. Após selecionar os links desejados, você "
     "pode executar uma pesquisa de extração.",
     " Clicking in the \"OK\" button, the search directories module in  will be opened.  You can navigate in "
     "categories of the registered search directories  create a list of links for a extraction search. ",
     "Clicando no botão OK, o módulo de navegação em diretórios de busca será aberto.Nele, você poderá navegar "
     "pelas categorias dos diretórios de busca cadastrados, podendo criar uma lista de links para uma posterior "
     "pesquisa de extração nos mesmos. Após concluída a seleção dos links, clique no botão \"Criar pesquisa com "
     "os links selecionados\", para que a caixa de diálogo de uma nova pesquisa seja aberta, já com as "
     "configurações adequadas."},
};

const KindTexts* textsOf(WizardKind kind) {
    const int n = static_cast<int>(kind);
    return n >= 1 && n <= 4 ? &kTexts[n - 1] : nullptr;
}

} // namespace

WizardKind wizardKindFromNumber(int number) {
    return number >= 1 && number <= 4 ? static_cast<WizardKind>(number) : WizardKind::None;
}

std::string wizardDescription(WizardKind kind, const std::string& language) {
    const KindTexts* t = textsOf(kind);
    return t ? (portuguese(language) ? t->descriptionPt : t->descriptionEn) : std::string();
}

std::string wizardInformation(WizardKind kind, const std::string& language) {
    const KindTexts* t = textsOf(kind);
    return t ? (portuguese(language) ? t->informationPt : t->informationEn) : std::string();
}

std::vector<std::string> wizardPresetLines(WizardKind kind, const std::string& name) {
    switch (kind) {
    case WizardKind::Keywords:
        return {name, "2", "0", "15", "TRUE", "FALSE"};
    case WizardKind::UrlList:
        return {name, "15", "0", "0", "FALSE", "TRUE"};
    case WizardKind::ExternalSites:
        return {name, "3", "2", "500", "TRUE", "TRUE"};
    case WizardKind::None:
    case WizardKind::Categories:
        break;
    }
    return {};
}

} // namespace varnel
