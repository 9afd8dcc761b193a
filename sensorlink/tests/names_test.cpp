// The names the command sets copy into the settings they read come from
// Helmcore's string table, in the language of the toolkit's settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "helm/test/support.h"
#include "ins_fixture.h"
#include "helm/toolkit/WidgetryApp.h"
#include "tvr_fixture.h"

namespace {

// The toolkit's settings in a file of the test's own, with a language.
class LanguageSetting {
public:
    LanguageSetting() : m_previous(helm::toolkit::library_app().m_pszProfileName)
    {
        helm::toolkit::library_app().m_pszProfileName = strdup(m_dir.file("Widgetry.ini").c_str());
    }
    ~LanguageSetting()
    {
        std::free(const_cast<char*>(helm::toolkit::library_app().m_pszProfileName));
        helm::toolkit::library_app().m_pszProfileName = m_previous;
    }
    void choose(int id) { helm::toolkit::library_app().WriteProfileInt("LANGUAGE TOOLS", "LANGUAGE ID", id); }

private:
    helm::test::TempDir m_dir;
    const char* m_previous;
};

TEST(SystemNames, ComeInTheChosenLanguage)
{
    struct Case {
        int language;      // 0 French, 1 English
        bool talvor;
        const char* code;  // of the "EQP___" answer
        const char* name;
    };
    const Case cases[] = {
        {1, false, "QUIL9", "Unknown"}, {0, false, "QUIL9", "Inconnu"},
        {0, false, "SUBQU", "Subsea Quillo"}, {1, false, "PELNO", "Pelno"},
        {1, true, "TALV3", "Talvor3"}, {0, true, "TALV4", "Talvor4"},
    };
    PostRecorder posts;
    LanguageSetting setting;
    for (const Case& c : cases) {
        setting.choose(c.language);
        if (c.talvor) {
            C_Q_TvrCtrlCmd cmd;
            cmd.F_DecodeTvrCnf(sealed(std::string("$KVTXT,EQP___,E,1,0,") + c.code));
            EXPECT_STREQ(cmd.F_GetAllTvrCnfSys()->SystemName, c.name) << c.code << " " << c.language;
        } else {
            C_Q_InsCtrlCmd cmd;
            cmd.F_DecodeInsCnf(ins_sealed(std::string("$PVRNK,TEXT__,EQP___,3,1,") + c.code));
            EXPECT_STREQ(cmd.F_GetAllInsCnfSys()->SystemName, c.name) << c.code << " " << c.language;
        }
    }
}

}  // namespace
