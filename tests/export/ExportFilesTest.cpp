#include "ExportFixture.h"

#include "harvest/EntExportData.h"

#include <gmock/gmock.h>

namespace varnel {
namespace {

using test::ExportFixture;
using test::Row;

EntExportData allColumns() {
    EntExportData o;
    o.setExportUrl(true);
    o.setExportEmail(true);
    o.setExportTitle(true);
    o.setExportDescription(true);
    o.setExportKeywords(true);
    o.setExportFone(true);
    o.setExportFax(true);
    return o;
}

std::string csvOf(int i) {
    return "\"http://site/" + std::to_string(i) + "\";\"e" + std::to_string(i) +
           "@x.com\";\"\";\"\";\"\";\"\";\"\"";
}

struct ExportFilesTest : ExportFixture {
    std::string out() { return box.path("out/"); }
    void SetUp() override {
        ExportFixture::SetUp();
        std::filesystem::create_directory(out());
    }
    // The file holds exactly the numbered records first..last, in order.
    void expectRange(const std::string& file, int first, int last) {
        const auto lines = linesOf(out() + file);
        ASSERT_EQ(int(lines.size()), last - first + 1) << file;
        EXPECT_EQ(lines.front(), csvOf(first)) << file;
        EXPECT_EQ(lines.back(), csvOf(last)) << file;
    }
};

TEST_F(ExportFilesTest, TwelveHundredRecordsByFiveHundredMakeThreeNamedFiles) {
    addNumbered(1200);
    ASSERT_TRUE(data->ExportCsv(table(), out() + "clients.csv", 500, allColumns(), progress));
    EXPECT_THAT(filesIn(out()), ::testing::ElementsAre("clients.csv", "clients_0000500.csv",
                                                       "clients_0001000.csv"));
    expectRange("clients.csv", 1, 500);
    expectRange("clients_0000500.csv", 501, 1000);
    expectRange("clients_0001000.csv", 1001, 1200);
    EXPECT_FALSE(progress.visible);
    EXPECT_FALSE(progress.hasStopCallback());
}

TEST_F(ExportFilesTest, ACountOfZeroOrAboveTheRecordsMakesOneFile) {
    addNumbered(30);
    for (int count : {0, 30, 31, 5000, -4}) {
        std::filesystem::remove_all(out());
        std::filesystem::create_directory(out());
        ASSERT_TRUE(data->ExportCsv(table(), out() + "one.csv", count, allColumns(), progress));
        EXPECT_THAT(filesIn(out()), ::testing::ElementsAre("one.csv")) << count;
        expectRange("one.csv", 1, 30);
    }
}

TEST_F(ExportFilesTest, AnEmptyTableWritesNoFile) {
    EntExportData o = allColumns();
    EXPECT_TRUE(data->ExportCsv(table(), out() + "none.csv", 0, o, progress));
    EXPECT_TRUE(data->ExportText(table(), out() + "none.txt", 10, o, "TAB", progress));
    EXPECT_TRUE(filesIn(out()).empty());
}

TEST_F(ExportFilesTest, StopEndsTheCurrentFileAndTheExportGoesOn) {
    addNumbered(1200);
    // Each record is one step of the total bar: Stop arrives as record 101 starts.
    progress.onTotalStep = [&](int step) {
        if (step == 101)
            progress.stop();
    };
    ASSERT_TRUE(data->ExportCsv(table(), out() + "s.csv", 500, allColumns(), progress));
    EXPECT_THAT(filesIn(out()), ::testing::ElementsAre("s.csv", "s_0000100.csv", "s_0000600.csv",
                                                       "s_0001100.csv"));
    expectRange("s.csv", 1, 100);
    expectRange("s_0000100.csv", 101, 600);
    expectRange("s_0000600.csv", 601, 1100);
    expectRange("s_0001100.csv", 1101, 1200);
    EXPECT_FALSE(rep.stopRequested());
}

TEST_F(ExportFilesTest, TextWithTabAndOnlyTheEmailWritesTheEmailsAlone) {
    add({"http://a/", "a@a.com", "A", "", "", "", ""});
    add({"http://b/", "", "B", "d", "k", "1", "2"});
    add({"http://c/", " c@c.com ", "", "", "", "", ""});
    EntExportData o;
    o.setExportEmail(true);
    ASSERT_TRUE(data->ExportText(table(), out() + "mails.txt", 0, o, "TAB", progress));
    EXPECT_THAT(linesOf(out() + "mails.txt"), ::testing::ElementsAre("a@a.com", "c@c.com"));
}

TEST_F(ExportFilesTest, TextWithSemicolonAndEmailAndFax) {
    add({"http://a/", "a@a.com", "A", "", "", "1", "55 1234"});
    add({"http://b/", "b@b.com", "B", "", "", "", ""});
    EntExportData o;
    o.setExportEmail(true);
    o.setExportFax(true);
    ASSERT_TRUE(data->ExportText(table(), out() + "mf.txt", 0, o, ";", progress));
    EXPECT_THAT(linesOf(out() + "mf.txt"),
                ::testing::ElementsAre("\"a@a.com\";\"55 1234\"", "\"b@b.com\";\"\""));
}

TEST_F(ExportFilesTest, WritersFollowTheTableOrderAndFilter) {
    add({"http://b/", "b@b.com", "", "", "", "", ""});
    add({"http://c/", "", "", "", "", "", ""});
    add({"http://a/", "a@a.com", "", "", "", "", ""});
    table().setIndexName("url_desc");
    table().setFilter(TableFilter().where("email", TableFilter::Op::NotEqual, std::string()));
    EntExportData o;
    o.setExportUrl(true);
    ASSERT_TRUE(data->ExportText(table(), out() + "o.txt", 0, o, "TAB", progress));
    EXPECT_THAT(linesOf(out() + "o.txt"), ::testing::ElementsAre("http://b/", "http://a/"));
}

TEST_F(ExportFilesTest, AFileThatCannotBeCreatedFailsTheWriter) {
    addNumbered(3);
    const std::string missing = box.path("no-such-folder/");
    EXPECT_FALSE(data->ExportCsv(table(), missing + "x.csv", 0, allColumns(), progress));
    EXPECT_FALSE(data->ExportText(table(), missing + "x.txt", 0, allColumns(), ";", progress));
    EXPECT_FALSE(data->ExportPacket(table(), missing + "x.xml", allColumns(), progress));
    EXPECT_FALSE(progress.visible);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ExportFilesTest, PacketHoldsEveryRowAndFieldWhateverTheFilter) {
    add({"http://a/", "a@a.com", "T\xc3\xadtulo <&> \"q\"; r", "d\r\ne", "k", "1", "2"});
    add({"http://b/", "", "", "", "", "", ""});
    table().setFilter(TableFilter().where("email", TableFilter::Op::NotEqual, std::string()));
    ASSERT_TRUE(data->ExportPacket(table(), out() + "all.xml", EntExportData(), progress));
    CLTable back;
    back.setFileName(out() + "all.xml");
    back.open();
    ASSERT_EQ(back.recordCount(), 2);
    EXPECT_EQ(back.fields().size(), 10u);
    EXPECT_EQ(back.asString(0, "title"), "T\xc3\xadtulo <&> \"q\"; r");
    EXPECT_EQ(back.asString(0, "meta_tag_description"), "d\r\ne");
    EXPECT_EQ(back.asString(1, "url"), "http://b/");
}

} // namespace
} // namespace varnel
