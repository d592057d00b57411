/*
 * Loads the zombie waves into a map by wave number, keeps the highest number beside it, and draws
 * unit codes by weight. The map and the highest number are reset and refilled together, so they
 * describe the same load.
 */
#include "game/data/tables/levels/ZombieWaveDataMgr.h"

#include <algorithm>
#include <numeric>

#include "engine/base/Format.h"
#include "engine/base/Random.h"
#include "game/core/json/DataUtil.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"
#include "game/data/tables/levels/LenientCell.h"

namespace {
const ConfigReloadList::Entry<ZombieWaveDataMgr> reloadZombie(ConfigReloadOrder::ZombieWaveDataMgr,
                                                              "ZombieWaveDataMgr");
}  // namespace

std::optional<std::string> ZombieWaveData::GetRandomUnit() const {
    const float sum = std::accumulate(unitsProb.begin(), unitsProb.end(), 0.0f);
    float r = engine::Random::Range(0.0f, sum);
    // Index 0 is also the fallback when no weight catches r, either because the weight list is
    // empty or because float rounding leaves a small rest after the last subtraction.
    std::size_t index = 0;
    for (std::size_t i = 0; i < unitsProb.size(); ++i) {
        // Each weight that r exceeds is taken off before the next test. With weights 1, 3 and 6
        // and r = 5, the rest goes 5, 4, 1, and 1 <= 6 picks index 2.
        if (r <= unitsProb[i]) {
            index = i;
            break;
        }
        r -= unitsProb[i];
    }
    // The codes and the weights come from separate columns, so their lengths can differ and the
    // index needs its own check.
    if (index >= units.size()) return std::nullopt;
    return units[index];
}

std::string ZombieWaveData::ToString() const {
    return engine::Format(
        "[ZombieWaveData: lev={0}, num={1}, intervalMin={2}, intervalMax={3}, rwd={4}, units={5}, "
        "unitsProb={6}]",
        lev, num, intervalMin, intervalMax, rwd, Json(units).dump(), Json(unitsProb).dump());
}

std::shared_ptr<const ZombieWaveData> ZombieWaveDataMgr::GetWaveData(int wave) const {
    auto it = dataDic.find(wave);
    return it == dataDic.end() ? nullptr : it->second;
}

void ZombieWaveDataMgr::LoadConfig() {
    dataDic.clear();
    maxWave = 0;
    auto table = ConfigTable::ReadObject("zombieWaveData");
    if (!table) return;
    ConfigTable::EachRow("zombieWaveData", *table, [&](const std::string& key, const Json& value) {
        const int wave = ConfigTable::DecimalKey(key);
        const Json& row = ConfigTable::Object(value, "the wave");
        auto data = std::make_shared<ZombieWaveData>();
        data->lev = LenientCell::Int(row, "lv", 0);
        data->num = LenientCell::Int(row, "num", 0);
        data->intervalMin = LenientCell::Float(row, "itvlMin", 0);
        data->intervalMax = LenientCell::Float(row, "itvlMax", 0);
        data->rwd = LenientCell::Int(row, "rwd", 0);
        data->units = DataUtil::ParseStringList(ConfigTable::Text(ConfigTable::Required(row, "units")), ',');
        data->unitsProb = ConfigTable::FloatList(ConfigTable::Required(row, "prob"), "prob");
        // If two keys give the same number, the later row replaces the earlier one.
        dataDic[wave] = std::move(data);
        // Compared row by row because the rows need not come in numeric order. The numbers may
        // have gaps, so a wave below the maximum can still be absent.
        maxWave = std::max(maxWave, wave);
    });
}
