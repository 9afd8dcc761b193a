// The plug-ins a program's folder lists, registered at the program's start:
// once from that folder, again when another folder had registered them,
// never twice, and a damaged list cannot name files outside the folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "helm/com/com.h"
#include "helm/kernel/station_path.h"
#include "helm/test/support.h"
#include "helm/testcontrol/test_control.h"
#include "helm/testcontrol/test_plugin.h"

namespace {

namespace fs = std::filesystem;

std::string registered_file()
{
    auto entry = helm::com::find_class(CLSID_TestControl);
    return entry ? entry->file : std::string();
}

ino_t registry_inode()
{
    struct stat info {};
    return ::stat(helm::kernel::station_object_path("registry", "controls").c_str(), &info) == 0 ? info.st_ino : 0;
}

class ListedPlugins : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plug-in as an installation holds it: a file of the program's folder.
        m_copy = m_folder.file("libhelm_testcontrol.so");
        fs::copy_file(helm::testcontrol::plugin_file, m_copy);
    }
    void TearDown() override
    {
        helm::testcontrol::regsvr({"-u", m_copy});
        helm::testcontrol::regsvr({"-u", helm::testcontrol::plugin_file});
    }
    helm::test::TempDir m_folder;
    std::string m_copy;
};

TEST_F(ListedPlugins, AreRegisteredFromTheirFolderOnceAndAgainWhenAnotherFolderHadThem)
{
    std::string err;
    EXPECT_EQ(helm::com::register_listed_plugins(m_folder.path(), err), 2) << "no list: nothing to do";
    EXPECT_EQ(registered_file(), "");

    helm::test::write_file(m_folder.file("plugins.list"), "# the suite's controls\r\n\nlibhelm_testcontrol.so\r\n");
    EXPECT_EQ(helm::com::register_listed_plugins(m_folder.path(), err), 0) << err;
    EXPECT_EQ(registered_file(), fs::canonical(m_copy).string());
    EXPECT_EQ(helm::com::registered_classes().size(), 2u);

    // Registered already: the registry is not written again.
    const ino_t before = registry_inode();
    ASSERT_NE(before, 0u);
    EXPECT_EQ(helm::com::register_listed_plugins(m_folder.path(), err), 0);
    EXPECT_EQ(registry_inode(), before);

    // Another copy of the suite registered the same classes: this folder's take over.
    ASSERT_EQ(helm::testcontrol::regsvr({helm::testcontrol::plugin_file}), 0);
    EXPECT_NE(registered_file(), fs::canonical(m_copy).string());
    EXPECT_EQ(helm::com::register_listed_plugins(m_folder.path(), err), 0);
    EXPECT_EQ(registered_file(), fs::canonical(m_copy).string());
    EXPECT_EQ(helm::com::registered_classes().size(), 2u);
    EXPECT_EQ(err, "");
}

TEST_F(ListedPlugins, LinesThatAreNotFilesOfTheFolderAreSkippedAndFailuresTold)
{
    // Beside the listed plug-in: a missing file, paths out of the folder,
    // and an overlong name.
    helm::test::write_file(m_folder.file("plugins.list"),
                           "missing.so\n../libhelm_testcontrol.so\n/etc/passwd\n" +
                               std::string(300, 'a') + "\nlibhelm_testcontrol.so");
    std::string err;
    EXPECT_EQ(helm::com::register_listed_plugins(m_folder.path(), err), 3) << "the first failure's code";
    EXPECT_NE(err.find("cannot load " + m_folder.file("missing.so")), std::string::npos) << err;
    size_t skipped = 0;
    for (size_t at = err.find("skipped"); at != std::string::npos; at = err.find("skipped", at + 1))
        ++skipped;
    EXPECT_EQ(skipped, 3u) << err;
    // The good line still counts.
    EXPECT_EQ(registered_file(), fs::canonical(m_copy).string());

    // A list too long to be one is not read at all.
    helm::testcontrol::regsvr({"-u", m_copy});
    helm::test::write_file(m_folder.file("plugins.list"), "libhelm_testcontrol.so\n" + std::string(70000, '#'));
    err.clear();
    EXPECT_EQ(helm::com::register_listed_plugins(m_folder.path(), err), 2);
    EXPECT_NE(err.find("longer than"), std::string::npos) << err;
    EXPECT_EQ(registered_file(), "");
}

}  // namespace
