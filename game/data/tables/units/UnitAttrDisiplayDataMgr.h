#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/singletons/DataMgrSingleton.h"

// Which attribute rows the unit pages show per unit code ("unitAttrDisplayData"): each row a
// UnitAttrType member name, or two joined by "*" or "-"; the army pages read them.
class UnitAttrDisiplayDataMgr : public DataMgrSingleton<UnitAttrDisiplayDataMgr> {
public:
    using DisplayList = std::shared_ptr<const std::vector<std::string>>;

    // Null (with the warning "<code>未配置") for a code not in the table.
    DisplayList GetDisplayList(const std::string& unitcode) const;
    DisplayList GetS1S2DisplayList(const std::string&) const { return nullptr; }

    void LoadData();

protected:
    void LoadConfig() override { LoadData(); }

private:
    std::unordered_map<std::string, DisplayList> _data;
};
