// Setupdesk's registered messages come from the station the program runs in:
// a program (a test) that links the library and chooses its station in
// main() finds them, and every other atom it registers, in that station, not
// in the user's default one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>

#include "CConfigDialogs.h"
#include "helm/sysdesc/CGeoEditCtrl.h"

namespace {

std::string station_atoms()
{
    const char* station = std::getenv("HELM_STATION");
    if (!station)
        return {};
    std::ifstream file(std::string(station) + "/atoms", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(SetupdeskMessages, AreRegisteredInTheStationTheProgramChose)
{
    const char own[] = "setupdesk-test-own-atom";
    ASSERT_NE(RegisterWindowMessage(own), 0u);
    const UINT messages[] = {F_GetGeoEditAcceptedMsg(), F_GetGeoEditCancelledMsg(), CConfigPageDlg::F_GetExpandMsg(),
                             CConfigPageDlg::F_GetUpdateMsg()};
    for (UINT message : messages)
        EXPECT_GE(message, 0xC000u);
    const std::string atoms = station_atoms();
    EXPECT_NE(atoms.find(own), std::string::npos) << "the atom table is not the station's the test chose";
    EXPECT_NE(atoms.find("Config%20Page%20Dialog%20Event%20:%20Expand"), std::string::npos);
    EXPECT_NE(atoms.find("{67E41710-2C7F-4413-8700-B2E54049ADC0}"), std::string::npos);
}

}  // namespace
