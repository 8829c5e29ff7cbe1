// The example directory delivered in the program folder, crawled with its
// delivered definition the way the help page tells a new user to.
#include "base/AppPaths.h"
#include "base/Language.h"
#include "core/directory/DirectoryCrawler.h"
#include "core/directory/DirectoryDatabase.h"
#include "core/directory/DirectoryDefinitionFile.h"
#include "core/directory/DirectoryFetcher.h"
#include "core/extract/LoggedAddresses.h"
#include "core/extract/ResearchFilter.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"
#include "support/TestHttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::RecordingPrompt;
using test::Sandbox;
using test::TestHttpServer;
using ::testing::HasSubstr;

const std::string kDelivered = VARNEL_DELIVERED_DIR;
const std::string kExample = kDelivered + "/examples/directory";
// Where the documented command serves the example.
const std::string kServed = "http://127.0.0.1:8765/";
const std::string kServeCommand =
    "python3 -m http.server 8765 --bind 127.0.0.1 --directory examples/directory";

// Serves a folder as a static web server does: "/x/" is "x/index.html".
void serveFolder(TestHttpServer& server, const std::string& folder) {
    server.fallback([folder](const httplib::Request& req, httplib::Response& res) {
        std::string path = req.path;
        if (path.find("..") != std::string::npos) {
            res.status = 403;
            return;
        }
        if (path.back() == '/')
            path += "index.html";
        if (!fs::is_regular_file(folder + path)) {
            res.status = 404;
            return;
        }
        res.set_content(readWholeFile(folder + path), "text/html; charset=utf-8");
    });
}

// The example's file of a listed site's address.
std::string exampleFile(const std::string& address) {
    EXPECT_EQ(address.rfind(kServed, 0), 0u) << address;
    return kExample + "/" + address.substr(kServed.size()) + "index.html";
}

TEST(ExampleDirectoryTest, TheDeliveredDefinitionCrawlsTheExampleDirectory) {
    const std::vector<DirectoryDefinition> defined =
        readDirectoryDefinitions(kDelivered + "/config/directories.ini");
    ASSERT_EQ(defined.size(), 1u);
    EXPECT_EQ(defined[0].directoryName, "Example directory");
    EXPECT_EQ(defined[0].directoryUrl, kServed);

    Sandbox box;
    RecordingPrompt prompt;
    Language lang(box.dir(), prompt);
    TestHttpServer server;
    serveFolder(server, kExample);
    DirectoryDatabase database(DirectoryDatabase::defaultPath(box.dir()));
    DirectoryDefinition example = defined[0];
    example.directoryUrl = server.url("/");
    const int id = database.insertDirectory(example);
    CurlDirectoryFetcher fetcher{DirectoryFetchSettings{}};
    // A research made from the sites has the delivered lists of valid
    // domains and of binary endings: the example's addresses must pass them.
    LoggedAddresses logged;
    ResearchFilter filter(lang, logged, nullptr);
    filter.setResearch({.domains = readWholeFile(kDelivered + "/config/domains.txt"),
                        .binaryFiles = readWholeFile(kDelivered + "/config/binaries.txt"),
                        .requireValidDomains = true});
    DirectoryCrawler crawler(lang, database, fetcher, box.dir());
    ASSERT_FALSE(crawler.chooseDirectory(id));
    crawler.loadDirectory();
    crawler.expandAll();
    EXPECT_EQ(crawler.lastFailure(), "");
    EXPECT_EQ(crawler.tree().toText(), "Example directory\r\n"
                                       "\tArts\r\n\t\tMusic\r\n\t\tFilm and Video\r\n\t\tOther\r\n"
                                       "\tBusiness\r\n"
                                       "\tScience\r\n\t\tAstronomy\r\n\t\tOther\r\n");

    // Every category lists its own sites, with descriptions; the
    // advertisement is never taken.
    const std::map<std::vector<std::string>, std::vector<std::string>> sites{
        {{"Arts"}, {"gallery-lumen", "atelier-verde"}},
        {{"Arts", "Music"}, {"northside-strings", "harbour-records"}},
        {{"Arts", "Film and Video"}, {"lantern-cinema"}},
        {{"Arts", "Other"}, {"paper-and-ink"}},
        {{"Business"}, {"brightwell-accounting", "quayside-printers"}},
        {{"Science"}, {"field-notes"}},
        {{"Science", "Astronomy"}, {"dark-sky", "orbit-optics"}},
        {{"Science", "Other"}, {"tidepool-lab"}},
    };
    for (const auto& [path, names] : sites) {
        SCOPED_TRACE(path.back());
        DirectoryTree::Node* node = crawler.tree().firstRoot();
        for (const std::string& text : path)
            for (const auto& child : node->children)
                if (child->text == text)
                    node = child.get();
        ASSERT_EQ(node->text, path.back());
        crawler.selectNode(node);
        std::vector<std::string> shown;
        for (const DirectoryLink& link : crawler.linksOfSelected()) {
            shown.push_back(link.cUrl);
            EXPECT_TRUE(filter.filterUrl(link.cUrl)) << link.cUrl;
            EXPECT_FALSE(link.cDescription.empty()) << link.cUrl;
            EXPECT_EQ(link.cDescription.find('<'), std::string::npos) << link.cDescription;
            // Each listed site is there to be harvested: it has an e-mail on
            // its page or on the contact page it links to.
            const std::string page = readWholeFile(exampleFile(link.cUrl));
            const std::string contact =
                fs::path(exampleFile(link.cUrl)).replace_filename("contact.html");
            const bool mail = page.find("mailto:") != std::string::npos ||
                              (fs::exists(contact) &&
                               readWholeFile(contact).find("mailto:") != std::string::npos);
            EXPECT_TRUE(mail) << link.cUrl;
        }
        std::vector<std::string> expected;
        for (const std::string& name : names)
            expected.push_back(kServed + "sites/" + name + ".example.com/");
        EXPECT_EQ(shown, expected);
    }
}

TEST(ExampleDirectoryTest, TheServeCommandIsTheSameWhereverItIsDocumented) {
    for (const std::string file :
         {kDelivered + "/config/directories.ini", kDelivered + "/help/Navigation_module.html",
          kDelivered + "/help/Modulo_de_Navegacao_em_Diretorios.html",
          std::string(VARNEL_SOURCE_DIR) + "/README.md"}) {
        SCOPED_TRACE(file);
        EXPECT_THAT(readWholeFile(file), HasSubstr(kServeCommand));
    }
}

} // namespace
} // namespace varnel
