/*
 * Answers text lookups from a shared map; SetData turns null into an empty map so the other
 * methods can dereference it unchecked.
 */
#include "game/data/texts/LocalTxtContainer.h"

#include "engine/base/Log.h"
#include "game/core/base/Json.h"
#include "game/core/base/MyDebug.h"

void LocalTxtContainer::SetData(std::shared_ptr<Dictionary> map) {
    dataDic = map ? std::move(map) : std::make_shared<Dictionary>();
}

std::string LocalTxtContainer::operator[](const std::string& key) const {
    auto it = dataDic->find(key);
    if (it != dataDic->end()) return it->second;
    MyDebug::Debug::LogError(key + " 不存在,请配置");
    return key;
}

void LocalTxtContainer::AppendData(const Dictionary* map) {
    if (!map) return;
    // Writes into the shared map itself, so other holders of the pointer see the new pairs too.
    for (const auto& [k, v] : *map) (*dataDic)[k] = v;
}

void LocalTxtContainer::PrintDic() const {
    Json doc = Json::object();
    for (const auto& [k, v] : *dataDic) doc[k] = v;
    engine::Log::Info(JsonText(doc));
}
