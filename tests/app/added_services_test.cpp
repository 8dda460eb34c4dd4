// The services folder: files named so that any service name makes one safe
// file, a folder read with its bad files reported and the rest loaded, and
// the examples the program ships, every one of which loads.

#include "app/added_services.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_folder.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;

// A leading dot becomes %2E, so "../x" cannot name a parent folder. Slashes, backslashes, colons,
// spaces and non-ASCII bytes are percent-encoded, while an inner dot stays. ".sxcu" is always
// appended.
TEST(AddedServicesTest, FileNamesKeepOnlySafeCharacters)
{
    EXPECT_EQ(DefinitionFileName("is.gd"), "is.gd.sxcu");
    EXPECT_EQ(DefinitionFileName("我的 短网址"), "%E6%88%91%E7%9A%84%20%E7%9F%AD%E7%BD%91%E5%9D%80.sxcu");
    EXPECT_EQ(DefinitionFileName("../x"), "%2E.%2Fx.sxcu");
    EXPECT_EQ(DefinitionFileName("a\\b:c"), "a%5Cb%3Ac.sxcu");
}

// A minimal valid definition with the placeholder NAME, which Named swaps for the name wanted.
const char* const Shlink = R"({"Version":"15.0.0","Name":"NAME","DestinationType":"URLShortener",
    "RequestURL":"https://s.example.org/rest/v3/short-urls","Body":"JSON","Data":"\\{\"longUrl\":\"{input}\"\\}",
    "URL":"{json:shortUrl}"})";

std::string Named(const std::string& name)
{
    std::string text = Shlink;
    // Replaces the first NAME only; the template holds it just once.
    text.replace(text.find("NAME"), 4, name);
    return text;
}

// a.sxcu's Alpha is kept and c.sxcu's ALPHA is reported, so names compare without regard to case.
// notes.txt is neither loaded nor reported. Each bad file gives exactly one problem line, prefixed
// by its file name.
TEST(AddedServicesTest, AFolderLoadsByNameAndReportsEachBadFileOnce)
{
    testing::TempFolder folder;
    const auto write = [&folder](const std::string& file, const std::string& text) {
        std::ofstream(folder.Path() / file, std::ios::binary) << text;
    };
    write("b.sxcu", Named("beta"));
    write("a.sxcu", Named("Alpha"));
    write("c.sxcu", Named("ALPHA"));            // the name again, letter case aside
    write("d.sxcu", Named("baidu"));            // a built-in one's
    write("e.sxcu", "{\"Version\":\"12.0\"}");  // refused
    write("notes.txt", "not a definition");
    const AddedServices added = LoadAddedServices(folder.Path());
    // Only two of the five definition files load: beta and Alpha.
    ASSERT_EQ(added.services.size(), 2U);
    EXPECT_EQ(added.services[0].definition.name, "Alpha");
    EXPECT_EQ(added.services[0].file, folder.Path() / "a.sxcu");
    EXPECT_EQ(added.services[1].definition.name, "beta");
    EXPECT_EQ(added.problems,
              (std::vector<std::string>{"“c.sxcu”：Name：名称 “ALPHA” 已有服务使用",
                                        "“d.sxcu”：Name：名称 “baidu” 已有服务使用",
                                        "“e.sxcu”：Version：版本 12.0 是旧版格式，请用新版的上传工具重新导出"}));
    // A folder that does not exist is no error, just no services.
    EXPECT_TRUE(LoadAddedServices(folder.Path() / "missing").services.empty());
}

TEST(AddedServicesTest, AddingCopiesTheCheckedFileAndReplacesOnlyWhenAsked)
{
    testing::TempFolder folder;
    const fs::path services = folder.Path() / "config" / "services";
    const fs::path source = folder.Path() / "mine.sxcu";
    std::ofstream(source, std::ios::binary) << Named("我的");
    // false: an existing service of the same name must not be replaced.
    const AddingOutcome first = AddDefinitionFile(source, services, false);
    EXPECT_EQ(first.name, "我的") << first.problem;
    // The copy is stored under the encoded file name, not the source's name.
    const fs::path kept = services / DefinitionFileName("我的");
    EXPECT_TRUE(fs::exists(kept));

    // The same name again is refused unless replace is true. Even with replace, a built-in
    // service's name is refused.
    EXPECT_EQ(AddDefinitionFile(source, services, false).problem, "已有名为 “我的” 的服务（用 --replace 替换）");
    EXPECT_EQ(AddDefinitionFile(source, services, true).name, "我的");
    std::ofstream(source, std::ios::binary) << Named("tamlo");
    EXPECT_EQ(AddDefinitionFile(source, services, true).problem, "名称 “tamlo” 是内置服务的名称");
    std::ofstream(source, std::ios::binary) << "{";
    // Only the start of the JSON problem is checked; the detail after it is not pinned down.
    EXPECT_EQ(AddDefinitionFile(source, services, true).problem.rfind("“mine.sxcu”：不是有效的 JSON", 0), 0U);

    // Success returns an empty string and deletes the stored file; an unknown name returns a
    // problem text.
    EXPECT_EQ(RemoveAddedService(services, "nobody"), "没有名为 “nobody” 的服务");
    EXPECT_EQ(RemoveAddedService(services, "我的"), "");
    EXPECT_FALSE(fs::exists(kept));
}

// Loads the folder given by TAMLO_EXAMPLE_SERVICES. The expected names are in alphabetical order
// without regard to case, and no file may report a problem.
TEST(AddedServicesTest, EveryShippedExampleLoads)
{
    const AddedServices examples = LoadAddedServices(TAMLO_EXAMPLE_SERVICES);
    EXPECT_EQ(examples.problems, std::vector<std::string>{});
    std::vector<std::string> names;
    for (const AddedService& service : examples.services) {
        names.push_back(service.definition.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Bitly", "is.gd", "Kutt", "Shlink", "TinyURL", "v.gd", "YOURLS"}));
}

}  // namespace
}  // namespace tamlo
