/*
 * Pass-throughs from the settings namespace to the company:: functions of the same names, with no
 * change to the arguments.
 */
#include "settings/CompanyRules.h"
#include "data/CompanyStore.h"

namespace settings {

void LoadCompany(vx::MemTable &copy) { company::LoadCompany(copy); }

void WriteCompany(const QStringList &columns, const QVariantList &values) { company::WriteCompany(columns, values); }

} // namespace settings
