// The real Mernix, headless, against pages and settings meant to hurt it: a
// gzip bomb under a page size setting that is not a number, and a page whose
// title and description hold line breaks, TABs and a spreadsheet formula.
#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "core/harvest/ExportColumns.h"
#include "core/harvest/HarvestStore.h"
#include "core/harvest/HarvestedData.h"
#include "core/research/Research.h"
#include "support/MernixProcess.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"
#include "support/StoredResearch.h"
#include "support/TestHttpServer.h"
#include "support/TmpfsMount.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>

using namespace varnel;
using namespace varnel::test;
namespace fs = std::filesystem;

namespace {

// An HTML page answered with status 200.
Reply html(std::string body) {
    Reply r;
    r.body = std::move(body);
    return r;
}

// bytes zero bytes, gzip-compressed (a thousandth of their size on the wire).
std::string gzipBomb(long long bytes) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    static const std::string zeros(1 << 20, '\0');
    std::string out;
    char buf[1 << 16];
    for (long long left = bytes; left > 0 || z.avail_in > 0;) {
        if (z.avail_in == 0 && left > 0) {
            const auto n =
                static_cast<uInt>(std::min<long long>(left, static_cast<long long>(zeros.size())));
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            z.avail_in = n;
            left -= n;
        }
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            deflate(&z, left > 0 ? Z_NO_FLUSH : Z_FINISH);
            out.append(buf, sizeof buf - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

// The peak resident memory of a process, in bytes (VmHWM); -1 once it is gone.
long long peakResidentBytes(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}

// Runs the research to its end, reading the peak memory all along.
long long runToTheEnd(MernixProcess& m, const Sandbox& box, int id, int seconds) {
    m.start(box, {QString::number(id)});
    const qint64 pid = m.process.processId();
    long long peak = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000LL) {
        peak = std::max(peak, peakResidentBytes(pid));
        m.process.waitForReadyRead(50);
        if (m.err().find("Research finished") != std::string::npos ||
            m.process.state() == QProcess::NotRunning)
            break;
    }
    peak = std::max(peak, peakResidentBytes(pid));
    return peak;
}

// Regression: with Max_Size 0 or not a number the page size had no limit, and
// a 1 GiB gzip bomb took the program past 5 GB.
TEST(HostileInputE2ETest, AGzipBombStaysSmallWhateverMaxSizeHolds) {
    static const std::string bomb = gzipBomb(1LL << 30);
    ASSERT_LT(bomb.size(), 2u << 20);
    for (const char* maxSize : {"abc", "0"}) {
        SCOPED_TRACE(std::string("Max_Size=") + maxSize);
        Sandbox box;
        IniFile config(box.path("config.ini"));
        config.writeString("SYS CONFIG", "Max_Size", maxSize);
        config.writeString("SYS CONFIG", "SimProcess_Capture", "2");
        TestHttpServer server;
        Reply reply = html(bomb);
        reply.headers.emplace_back("Content-Encoding", "gzip");
        server.reply("/bomb.html", reply);
        const int id = storeSiteListResearch(box, server.url("/bomb.html") + "\r\n", "bomb");

        MernixProcess m;
        const long long peak = runToTheEnd(m, box, id, 60);
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, 300LL << 20) << "peak resident memory " << (peak >> 20) << " MB";
        ASSERT_NE(m.err().find("Research finished"), std::string::npos) << m.err();
        RecordProperty(std::string("peak_rss_mb_max_size_") + maxSize, std::to_string(peak >> 20));
        std::cerr << "Max_Size=" << maxSize << ": peak resident memory " << (peak >> 20) << " MB\n";
        // The user is told once which setting was replaced.
        const std::string err = m.err();
        EXPECT_NE(err.find(std::string("Max_Size \"") + maxSize + "\" (512000)"), std::string::npos)
            << err;
        ASSERT_TRUE(m.terminate());
    }
}

std::vector<std::vector<std::string>> tableRows(Table& t) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < t.recordCount(); ++r) {
        std::vector<std::string> row;
        for (const char* f :
             {"url", "email", "title", "meta_tag_description", "meta_tag_keywords", "fone", "fax"})
            row.push_back(t.asString(r, f));
        rows.push_back(row);
    }
    return rows;
}

// Regression: inner line breaks of titles and descriptions split a row over
// several lines of the data file, which the browser then loaded as garbage
// records; the exports carried them too, and "=cmd" reached a CSV file as a
// formula. The round trip: harvested page, data file, browser load, the three
// exports, loaded again.
TEST(HostileInputE2ETest, LineBreaksTabsAndFormulasSurviveTheRoundTripAsOneLinePerRow) {
    Sandbox box;
    TestHttpServer server;
    server.reply("/hostile.html",
                 html("<html><head><title>\r\n  Widgets\r\nWe\tsell\rthings\n</title>"
                      "<meta name=\"description\" content=\"=cmd|' /C calc'!A0\r\nsecond\tline\">"
                      "<meta name=\"keywords\" content=\"+1 tools\n@home\">"
                      "</head><body>Mail sales@shop.test or\r\n\tinfo@shop.test</body></html>"));
    const int id = storeSiteListResearch(box, server.url("/hostile.html") + "\r\n", "hostile");
    MernixProcess m;
    runToTheEnd(m, box, id, 60);
    ASSERT_NE(m.err().find("Research finished"), std::string::npos) << m.err();
    ASSERT_TRUE(m.terminate());

    const auto files = researchDataFiles(box, "hostile");
    ASSERT_EQ(files.size(), 1u);
    const std::string text = readWholeFile(files[0].string());
    const std::string url = server.url("/hostile.html");
    const std::string rest = "\";\"Widgets We sell things\";\"=cmd|' /C calc'!A0 second line\";"
                             "\"+1 tools @home\";\"\";\"\"\r\n";
    EXPECT_EQ(text, "\"" + url + "\";\"info@shop.test" + rest + "\"" + url +
                        "\";\"sales@shop.test" + rest)
        << "one line per row, seven quoted values";

    // The browser's load, the three exports and their loads give the same values.
    RecordingPrompt prompt;
    Language lang(box.dir(), prompt);
    HarvestStore store;
    HarvestedData data(store, lang);
    NullProgress progress;
    data.loadCsvFiles(nullptr, {files[0].string()}, progress);
    const auto harvested = tableRows(data.tbDataExport());
    ASSERT_EQ(harvested.size(), 2u);
    EXPECT_EQ(harvested[0][2], "Widgets We sell things");
    EXPECT_EQ(harvested[0][3], "=cmd|' /C calc'!A0 second line");

    ExportColumns all;
    for (auto set : {&ExportColumns::setExportUrl, &ExportColumns::setExportEmail,
                     &ExportColumns::setExportTitle, &ExportColumns::setExportDescription,
                     &ExportColumns::setExportKeywords, &ExportColumns::setExportPhone,
                     &ExportColumns::setExportFax})
        (all.*set)(true);
    ExportColumns raw = all;
    raw.setNeutraliseFormulas(false);
    ASSERT_TRUE(data.exportCsv(data.tbDataExport(), box.path("out.csv"), 0, raw, progress));
    ASSERT_TRUE(data.exportCsv(data.tbDataExport(), box.path("safe.csv"), 0, all, progress));
    ASSERT_TRUE(data.exportText(data.tbDataExport(), box.path("out.txt"), 0, all, "TAB", progress));
    ASSERT_TRUE(data.exportPacket(data.tbDataExport(), box.path("out.xml"), all, progress));

    data.loadCsvFiles(nullptr, {box.path("out.csv")}, progress);
    EXPECT_EQ(tableRows(data.tbDataExport()), harvested) << "CSV";
    data.loadTextFiles(nullptr, {box.path("out.txt")}, "TAB", progress);
    EXPECT_EQ(tableRows(data.tbDataExport()), harvested) << "TXT";
    data.loadPacketFiles(nullptr, {box.path("out.xml")}, progress);
    EXPECT_EQ(tableRows(data.tbDataExport()), harvested) << "XML";
    data.resetBrowseTable(nullptr);

    // In the protected CSV every formula start is text for a spreadsheet.
    const std::string safe = readWholeFile(box.path("safe.csv"));
    EXPECT_THAT(safe,
                ::testing::HasSubstr("\"'=cmd|' /C calc'!A0 second line\";\"'+1 tools @home\""));
    EXPECT_EQ(std::count(safe.begin(), safe.end(), '\n'), 2);
}

// Regression: a server sending two bytes a second held a capture thread, and
// so the research, for ever. The fetch now ends at three read time-outs from
// its first byte and the research goes on to its end.
TEST(HostileInputE2ETest, AServerThatDripsCannotHoldTheResearch) {
    Sandbox box;
    IniFile config(box.path("config.ini"));
    config.writeString("SYS CONFIG", "Http_Time_Out", "5000");
    TestHttpServer server;
    server.handle("/drip.html", [&server](const httplib::Request&, httplib::Response& res) {
        // (Not text/*: the test server would compress it and hold the drops back.)
        res.set_chunked_content_provider(
            "application/octet-stream", [&server](size_t, httplib::DataSink& sink) {
                // Two bytes every half second, never done: more than the low-speed
                // rule asks for.
                return server.sleepFor(std::chrono::milliseconds(500)) && sink.write("<b", 2);
            });
    });
    server.reply("/fine.html", html("<html><title>Fine</title>ok@fine.test</html>"));
    const int id = storeSiteListResearch(
        box, server.url("/drip.html") + "\r\n" + server.url("/fine.html") + "\r\n", "drip");
    QElapsedTimer clock;
    clock.start();
    MernixProcess m;
    runToTheEnd(m, box, id, 60);
    const qint64 took = clock.elapsed();
    ASSERT_NE(m.err().find("Research finished"), std::string::npos) << m.err();
    EXPECT_GE(took, 14000) << "the drip is given three read time-outs";
    EXPECT_LT(took, 45000);
    ASSERT_TRUE(m.terminate());
    const auto files = researchDataFiles(box, "drip");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(readWholeFile(files[0].string()).find("ok@fine.test"), std::string::npos);
}

// Regression: on an export disk that filled up, 180 of 3,600 rows were written,
// the last line was cut in the middle of a row, and the run ended as if all
// was well. Now the first page that cannot be stored stops the run with the
// file and the reason, the data files hold whole rows only, the research stays
// in progress, and once there is room the resumed run stores every row.
TEST(HostileInputE2ETest, AnExportDiskThatFillsUpStopsTheRunAndTheResumeLosesNoRow) {
    TmpfsMount disk(2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    Sandbox box;
    IniFile config(box.path("config.ini"));
    config.writeString("SYS CONFIG", "Export_Path", disk.dir());
    config.writeString("SYS CONFIG", "SimProcess_Capture", "8");
    TestHttpServer server;
    // 120 pages of 10 rows of about 3 KB: some 3.6 MB for a 2 MB disk.
    std::string sites;
    const std::string longTitle(3000, 't');
    for (int p = 0; p < 120; ++p) {
        std::string body = "<html><title>" + longTitle + std::to_string(p) + "</title>";
        for (int e = 0; e < 10; ++e)
            body += " u" + std::to_string(e) + "p" + std::to_string(p) + "@full.test";
        const std::string path = "/p" + std::to_string(p) + ".html";
        server.reply(path, html(body + "</html>"));
        sites += server.url(path) + "\r\n";
    }
    const int id = storeSiteListResearch(box, sites, "full",
                                         [](Research& r) { r.setCaptureList("email\r\ntitulo"); });

    // Whole rows only, each row's e-mail counted.
    const auto rowsOnDisk = [&] {
        std::map<std::string, int> emails;
        for (const auto& e : fs::directory_iterator(disk.path("full")))
            if (e.path().extension() == ".csv") {
                const std::string text = readWholeFile(e.path().string());
                EXPECT_TRUE(text.empty() || text.substr(text.size() - 2) == "\r\n")
                    << e.path() << " ends in a cut row";
                for (size_t start = 0; start < text.size();) {
                    const size_t end = text.find("\r\n", start);
                    const std::string line = text.substr(start, end - start);
                    EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 14) << line.substr(0, 80);
                    EXPECT_NE(line.find(longTitle), std::string::npos) << "a row lost its title";
                    const size_t at = line.find("@full.test");
                    if (at != std::string::npos)
                        ++emails[line.substr(line.rfind('"', at) + 1,
                                             at - line.rfind('"', at) - 1)];
                    start = end == std::string::npos ? text.size() : end + 2;
                }
            }
        return emails;
    };

    {
        MernixProcess m;
        m.start(box, {QString::number(id)});
        ASSERT_TRUE(m.waitForError("varnel: error:", 60)) << m.err();
        EXPECT_NE(m.err().find(std::strerror(ENOSPC)), std::string::npos) << m.err();
        EXPECT_NE(m.err().find(disk.path("full/")), std::string::npos)
            << "the error names the file: " << m.err();
        ASSERT_TRUE(m.waitForError("varnel: information:", 60)) << m.err();
        EXPECT_EQ(m.err().find("Research finished"), std::string::npos) << m.err();
        ASSERT_TRUE(m.terminate());
    }
    const auto before = rowsOnDisk();
    EXPECT_GT(before.size(), 100u) << "the disk took rows before it was full";
    EXPECT_LT(before.size(), 1200u) << "not every row fits";
    EXPECT_EQ(storedStep(box, id), Research::InProgress) << "the research is to be resumed";

    ASSERT_TRUE(disk.resize(16 * 1024 * 1024));
    {
        MernixProcess m;
        m.start(box, {QString::number(id)});
        ASSERT_TRUE(m.waitForError("Research finished", 90)) << m.err();
        ASSERT_TRUE(m.terminate());
    }
    const auto after = rowsOnDisk();
    EXPECT_EQ(after.size(), 1200u) << "every row is stored once there is room";
    for (const auto& [email, count] : before)
        EXPECT_TRUE(after.count(email)) << email;
    EXPECT_EQ(storedStep(box, id), Research::Finished);
}

} // namespace
