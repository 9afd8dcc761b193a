// The geometry model: offsets, measures, equipment, mobiles, the system
// and its two default systems.
#include <cmath>

#include "geo_list.h"
#include "helm/sysdesc/CGeoSystem.h"
#include "helm/sysdesc/GeoCodes.h"

using helm::sysdesc::add_copy;
using helm::sysdesc::clamped_at;
using helm::sysdesc::copy_all;

void CGeoOffset::P_reset()
{
    *this = CGeoOffset();
}

bool CGeoOffset::F_isEqual(const CGeoOffset& other) const
{
    // Offsets count as equal when every field differs by at most 0.00001; e.g. X values of
    // 1.000004 and 1.000012 match.
    constexpr double tolerance = 0.00001;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= tolerance; };
    return near(m_dX, other.m_dX) && near(m_dY, other.m_dY) && near(m_dZ, other.m_dZ) &&
           near(m_dRoll, other.m_dRoll) && near(m_dPitch, other.m_dPitch) && near(m_dYaw, other.m_dYaw) &&
           near(m_dLatency, other.m_dLatency);
}

CGeoEquipment::CGeoEquipment(const CGeoEquipment& other) : m_data(other.m_data)
{
    // The mesure list's elements are smart pointers, so the list is rebuilt through copy_all
    // rather than copied member by member.
    copy_all(m_mesures, other.m_mesures);
}

CGeoEquipment& CGeoEquipment::operator=(const CGeoEquipment& other)
{
    // Self-assignment is skipped, since clearing the list first would otherwise lose the source's
    // mesures.
    if (this != &other) {
        m_mesures.clear();
        m_data = other.m_data;
        copy_all(m_mesures, other.m_mesures);
    }
    return *this;
}

CGeoMesure* CGeoEquipment::F_getMesure(int index) const
{
    return clamped_at(m_mesures, index);
}

void CGeoEquipment::P_reset()
{
    // Resets every field except the name and drops all mesures.
    CString name = m_data.m_strName;
    m_data = CGeoEquipmentData();
    m_data.m_strName = name;
    m_mesures.clear();
}

bool CGeoEquipment::F_addMesure(const CGeoMesure& mesure)
{
    // Reports success whatever add_copy returns.
    add_copy(m_mesures, mesure);
    return true;
}

CGeoMobile::CGeoMobile(const CGeoMobile& other) : m_data(other.m_data)
{
    copy_all(m_equipments, other.m_equipments);
}

CGeoMobile& CGeoMobile::operator=(const CGeoMobile& other)
{
    if (this != &other) {
        // Same rebuild as for equipment: clear, copy the data, then copy each equipment through
        // copy_all.
        m_equipments.clear();
        m_data = other.m_data;
        copy_all(m_equipments, other.m_equipments);
    }
    return *this;
}

CGeoEquipment* CGeoMobile::F_getEquipment(int index) const
{
    return clamped_at(m_equipments, index);
}

void CGeoMobile::P_reset()
{
    // Keeps only the name; all other data and every equipment are dropped.
    CString name = m_data.m_strName;
    m_data = CGeoMobileData();
    m_data.m_strName = name;
    m_equipments.clear();
}

bool CGeoMobile::F_addEquipment(const CGeoEquipment& equipment)
{
    add_copy(m_equipments, equipment);
    return true;
}

CGeoEquipment* CGeoMobile::F_findEquipmentByType(int type, bool& found) const
{
    // Returns the first equipment of that type in list order; found is true exactly when the
    // pointer is non-null.
    for (const auto& equipment : m_equipments) {
        if (equipment->F_getData().m_nType == type) {
            found = true;
            return equipment.get();
        }
    }
    found = false;
    return nullptr;
}

CGeoMobile* CGeoSystem::F_getMobile(int index) const
{
    return clamped_at(m_mobiles, index);
}

void CGeoSystem::P_clear()
{
    // Clearing also marks the system unmodified.
    m_mobiles.clear();
    m_bModified = false;
}

bool CGeoSystem::F_addMobile(const CGeoMobile& mobile)
{
    // The system counts as modified only when add_copy reports an addition; the return value is
    // true either way.
    if (add_copy(m_mobiles, mobile))
        m_bModified = true;
    return true;
}

CGeoEquipment* CGeoSystem::F_findEquipmentByType(int type, bool& found) const
{
    for (const auto& mobile : m_mobiles) {
        // Each mobile's search sets found, and a miss sets it false before the next mobile is
        // tried; the false below also covers a system with no mobiles.
        if (CGeoEquipment* equipment = mobile->F_findEquipmentByType(type, found))
            return equipment;
    }
    found = false;
    return nullptr;
}

namespace {

// One table entry per default equipment, its fields in the order the tables list them.
struct DefaultEquipment {
    int id;
    const char* name;
    int type, mount, dual, position, attitude;
};

void make_default(CGeoSystem& system, const char* name, const DefaultEquipment* rows, size_t count)
{
    // The system is emptied first, so building a default replaces its content. Every default has
    // one ship with id 1, and each equipment's m_nIDmobile of 1 ties it to that ship.
    system.P_clear();
    system.F_getName() = name;
    CGeoMobile ship;
    ship.F_getData().m_nID = 1;
    ship.F_getData().m_bValid = true;
    ship.F_getData().m_nType = E_GEO_MOBILE_SHIP;
    ship.F_getData().m_strName = "ship";
    for (size_t i = 0; i < count; ++i) {
        CGeoEquipment equipment;
        CGeoEquipmentData& data = equipment.F_getData();
        data.m_bValid = true;
        data.m_nID = rows[i].id;
        data.m_nIDmobile = 1;
        data.m_strName = rows[i].name;
        data.m_nType = rows[i].type;
        data.m_nMount = rows[i].mount;
        // The dual, position and attitude ids are copied as given; e.g. the seismic receiver's
        // dual of 4 is the id of the source entry.
        data.m_nIDequipmentDual = rows[i].dual;
        data.m_nIDpositionMesure = rows[i].position;
        data.m_nIDattitudeMesure = rows[i].attitude;
        ship.F_addEquipment(equipment);
    }
    // The ship is added only once it is complete, so the system receives it with all its
    // equipment.
    system.F_addMobile(ship);
}

}  // namespace

void CGeoSystem::P_makeSeismicDefault()
{
    static constexpr DefaultEquipment rows[] = {
        {1, "GPS", E_GEO_EQUIPMENT_GPS, E_GEO_MOUNT_HULL, -1, 1, 2},
        {2, "MRU", E_GEO_EQUIPMENT_MSU, E_GEO_MOUNT_HULL, -1, 1, 2},
        {3, "Winch", E_GEO_EQUIPMENT_WINCH, E_GEO_MOUNT_HULL, -1, 1, -1},
        {4, "source", E_GEO_EQUIPMENT_SISMIC_SOURCE, E_GEO_MOUNT_HULL, -1, 1, 2},
        {5, "receiver", E_GEO_EQUIPMENT_SISMIC_RECEIVER, E_GEO_MOUNT_HULL, 4, 1, 2},
    };
    make_default(*this, "TressaSismic_default_system", rows, std::size(rows));
}

void CGeoSystem::P_makeSonarDefault()
{
    static constexpr DefaultEquipment rows[] = {
        {1, "GPS", E_GEO_EQUIPMENT_GPS, E_GEO_MOUNT_HULL, -1, 1, 2},
        {2, "MRU", E_GEO_EQUIPMENT_MSU, E_GEO_MOUNT_HULL, -1, 1, 2},
        {3, "Winch", E_GEO_EQUIPMENT_WINCH, E_GEO_MOUNT_HULL, -1, 1, -1},
        {4, "sonar", E_GEO_EQUIPMENT_SONAR, E_GEO_MOUNT_TOWED, 4, 3, 2},
    };
    make_default(*this, "TressaSonar_default_system", rows, std::size(rows));
}
